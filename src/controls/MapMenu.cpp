// The right-hand mapping menu: reset, macro and modulation routes, XY pads and custom controls,
// MIDI learn; and the route lists behind the marks.
#include "controls/MapMenu.h"

#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "core/Interfaces.h"

namespace qvr_gui
{

namespace
{
/** The port on which controllers are learned. */
constexpr int learn_port = 2;

// Turns a flat axis slot into its pad and axis: even slots are X, odd ones Y, so the eight slots
// cover four pads. Slot 5 gives 5 / 2 + 1 = 3 and an odd remainder, hence "3-Y". handle_main()
// splits ids with the same division and remainder, so the two must stay in step.
juce::String axis_text(int n)
{
    return juce::String(n / 2 + 1) + "-" + ((n % 2) == 0 ? "X" : "Y");
}

juce::String name_of(const qvr_midi::Parameter* p)
{
    return p != nullptr ? p->long_display_name : juce::String("<Empty>");
}
} // namespace

// Tolerates a control with no application: processor and port then stay null, and the methods that
// use them test for that. A null parameter or listener is turned away by the two build functions
// before they get here.
MapMenu::MapMenu(UIControl& c)
    : component(c.as_component()), control(&c), parameter(c.parameter), listener(c.listener)
{
    // Held as a weak pointer, so an open menu does not keep the parameter alive; handle() tests it
    // for expiry before touching the raw pointer.
    if (parameter != nullptr)
        parameter_alive = parameter->get_alive_token();
    if (auto* application = c.get_app())
        processor = application->get_midi_processor();
    if (processor != nullptr)
        port = processor->get_port(learn_port);
}

std::shared_ptr<MapMenu> MapMenu::build(UIControl& c)
{
    if (c.parameter == nullptr || c.listener == nullptr)
        return nullptr;
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<MapMenu> m(new MapMenu(c));
    m->build_main();
    return m;
}

std::shared_ptr<MapMenu> MapMenu::build_route_list(UIControl& c, bool modulation)
{
    if (c.parameter == nullptr || c.listener == nullptr)
        return nullptr;
    // An index of -1 marks a parameter that is no destination of that kind, so there is no list to
    // show.
    if ((modulation ? c.parameter->mod_dest_index : c.parameter->macro_dest_index) == -1)
        return nullptr;
    std::shared_ptr<MapMenu> m(new MapMenu(c));
    m->build_list(modulation);
    return m;
}

// Fills the menu group by group from one reading of the mappings. Each group also adds its "Unmap"
// entries to a shared submenu, which therefore goes into the menu after all of them.
void MapMenu::build_main()
{
    auto& p = *parameter;
    menu.addItem(reset_default, "Reset to default: " + juce::String(p.get_default_midi_val()));
    menu.addItem(reset_patch, "Reset to patch: " + juce::String(p.get_stored_value()));
    menu.addSeparator();

    const auto mappings = listener->get_mappings(parameter);
    juce::PopupMenu unmap;

    // An entry's id is its base plus the route's index, which handle_main() subtracts again: macro
    // route 3 gets 1024 + 3 = 1027 for mapping and 2048 + 3 = 2051 for unmapping. The bases lie
    // 1024 apart, so a longer macro list would run into the next range.
    const auto add_routes = [&](const Mappings::Routes& routes, int map_base, int unmap_base,
                                std::vector<int>& unmaps, const char* title)
    {
        juce::PopupMenu sub;
        for (int i = 0; i < routes.names.size(); ++i)
        {
            // The tick and target lists may be shorter than the names; a route without an entry
            // there is shown unticked and gets no unmap entry.
            const bool tick = i < (int)routes.ticks.size() && routes.ticks[(size_t)i];
            sub.addItem(map_base + i, "Map to " + routes.names[i] + ": " + routes.texts[i], true, tick);
            if (i < (int)routes.targets.size() && routes.targets[(size_t)i] == parameter)
            {
                unmap.addItem(unmap_base + i, "Unmap from " + routes.names[i]);
                // Remembered by index so that "Unmap all" can later undo exactly the routes that
                // reached the parameter when the menu was built.
                unmaps.push_back(i);
            }
        }
        menu.addSubMenu(title, sub);
        menu.addSeparator();
    };
    if (p.macro_dest_index != -1)
        add_routes(mappings.macro, map_macro, unmap_macro, macro_unmaps, "Map to Macro");
    if (p.mod_dest_index != -1)
        add_routes(mappings.modulation, map_mod, unmap_mod, mod_unmaps, "Map to Mod");

    if (p.listable2)
    {
        // Handles the eight slots of one set of pads. Slot n has the same offset in the map and
        // unmap ranges, so slot 5 of the global set is id 21 to map and 133 to unmap.
        const auto add_axes = [&](const std::array<qvr_midi::Parameter*, 8>& axes, int map_base,
                                  int unmap_base, const juce::String& map_text,
                                  const juce::String& unmap_text, const char* title)
        {
            juce::PopupMenu sub;
            for (int n = 0; n < 8; ++n)
            {
                sub.addItem(map_base + n, map_text + axis_text(n) + ": " + name_of(axes[(size_t)n]));
                if (axes[(size_t)n] == parameter)
                    unmap.addItem(unmap_base + n, unmap_text + axis_text(n));
            }
            menu.addSubMenu(title, sub);
        };
        add_axes(mappings.global_xy, map_global_xy, unmap_global_xy, "Map to global XY ",
                 "Unmap from global XY ", "Map to global XY");
        menu.addSeparator();
        add_axes(mappings.patch_xy, map_patch_xy, unmap_patch_xy, "Map to XY ", "Unmap from XY ",
                 "Map to XY");
        menu.addSeparator();
        juce::PopupMenu custom;
        for (int n = 0; n < 16; ++n)
        {
            custom.addItem(map_custom + n, "Map to custom " + juce::String(n + 1) + ": " +
                                               name_of(mappings.custom[(size_t)n]));
            if (mappings.custom[(size_t)n] == parameter)
                unmap.addItem(unmap_custom + n, "Unmap from custom " + juce::String(n + 1));
        }
        menu.addSubMenu("Map to custom", custom);
        // PopupMenu takes a submenu by value, so anything added to it after addSubMenu() would not
        // show; the separator and "Unmap all" go in first.
        if (unmap.getNumItems() > 0)
        {
            unmap.addSeparator();
            unmap.addItem(unmap_all, "Unmap all");
            menu.addSeparator();
            menu.addSubMenu("Unmap", unmap);
        }
    }

    menu.addSeparator();
    // Without a port the key is -1 as well and the learn entry is offered. Any other key implies a
    // port, and so a processor, which is why the last branch uses processor untested.
    controller_key = port != nullptr ? port->get_control_key(p.get_control()) : -1;
    if (controller_key == -1)
        menu.addItem(midi_learn, "MIDI Learn");
    else
        menu.addItem(midi_unlearn, "Unmap " + processor->describe_controller_key(controller_key, -1));
}

// Ids are the route index plus one, since 0 stands for a dismissed menu. If routes 0 and 5 reach
// the parameter, the ids are 1 and 6, and handle() takes the one off again.
void MapMenu::build_list(bool modulation)
{
    route_list = true;
    modulation_list = modulation;
    const auto mappings = listener->get_mappings(parameter);
    const auto& routes = modulation ? mappings.modulation : mappings.macro;
    for (int i = 0; i < (int)routes.targets.size() && i < routes.names.size(); ++i)
        if (routes.targets[(size_t)i] == parameter)
            menu.addItem(i + 1, routes.names[i]);
}

void MapMenu::handle(int id)
{
    // The control or its parameter may have gone while the menu was open.
    if (id == 0 || component == nullptr || parameter_alive.expired())
        return;
    // Route-list ids overlap those of the main menu (1 would be reset_default), so the kind of
    // menu has to be settled before the id is read.
    if (!route_list)
    {
        handle_main(id);
        return;
    }
    if (modulation_list)
        listener->show_mod(parameter->route_kind, id - 1);
    else
        listener->show_macro(id - 1);
}

// The order of the tests matters. The single ids from 10000 up come first, because the open-ended
// test against unmap_mod would take them for routes; the route ranges follow from the highest base
// down. For example, 2051 fails the tests for 4096 and 3072, passes the one for 2048 and unmaps
// macro route 3. The pad ranges are bounded on both sides: 21 - 16 = 5 gives pad 2, axis 1, shown
// in the menu as "3-Y".
void MapMenu::handle_main(int id)
{
    auto* p = parameter;
    if (id == midi_learn)
        start_learn();
    else if (id == midi_unlearn)
        forget_learned();
    else if (id == unmap_all)
    {
        for (int i : macro_unmaps)
            listener->map_macro(p, i, true);
        for (int i : mod_unmaps)
            listener->map_mod(p, i, true);
    }
    else if (id >= unmap_mod)
        listener->map_mod(p, id - unmap_mod, true);
    else if (id >= map_mod)
        listener->map_mod(p, id - map_mod, false);
    else if (id >= unmap_macro)
        listener->map_macro(p, id - unmap_macro, true);
    else if (id >= map_macro)
        listener->map_macro(p, id - map_macro, false);
    else if (id == reset_default || id == reset_patch)
        reset(id == reset_default);
    else if (id >= map_global_xy && id < map_patch_xy)
        listener->map_xy(p, true, (id - map_global_xy) / 2, (id - map_global_xy) % 2, true);
    else if (id >= map_patch_xy && id < map_custom)
        listener->map_xy(p, false, (id - map_patch_xy) / 2, (id - map_patch_xy) % 2, true);
    else if (id >= map_custom && id < map_custom + 16)
        listener->map_custom(p, id - map_custom, true);
    else if (id >= unmap_global_xy && id < unmap_patch_xy)
        listener->map_xy(nullptr, true, (id - unmap_global_xy) / 2, (id - unmap_global_xy) % 2, true);
    else if (id >= unmap_patch_xy && id < unmap_custom)
        listener->map_xy(nullptr, false, (id - unmap_patch_xy) / 2, (id - unmap_patch_xy) % 2, true);
    else if (id >= unmap_custom && id < unmap_custom + 16)
        listener->map_custom(nullptr, id - unmap_custom, true);
}

// Sets the parameter first and then passes the same value to the processor for output, so the
// parameter is reset even when there is no processor or port to send through.
void MapMenu::reset(bool to_default)
{
    auto& p = *parameter;
    const int value = to_default ? p.get_default_midi_val() : p.get_stored_value();
    p.set_val(value, true, true);
    p.set_awaiting_update(true, false);
    if (processor == nullptr)
        return;
    auto* out = processor->get_port(p.aux_number);
    if (out == nullptr)
        return;
    // A parameter of the current part (-2) has no entry in the port's table: part 0 then.
    const int channel = out->get_part_channel(p.part == -2 ? 0 : p.part);
    processor->output_cc(p.aux_number, channel, p.index, value, false, true);
}

// Only installs the callback and returns; the mapping is made when a key arrives, which may be
// after this menu object is gone. The closures therefore capture copies and never the menu itself.
void MapMenu::start_learn()
{
    if (port == nullptr)
        return;
    // The port calls back on the MIDI input thread: the key is taken there and everything else
    // (the port's tables, which the message thread reads, and the auto-save) happens on the
    // message thread.
    juce::Component::SafePointer<juce::Component> target = component;
    auto alive = parameter_alive;
    auto* p = parameter;
    port->set_learn_callback(
        [target, alive, p](int, int key)
        {
            juce::MessageManager::callAsync(
                [target, alive, p, key]
                {
                    // One test covers two cases, because dynamic_cast of a null pointer is null:
                    // the control has been deleted, or it is no UIControl. Only after the expiry
                    // test beside it may p be dereferenced.
                    auto* ui = dynamic_cast<UIControl*>(target.getComponent());
                    if (ui == nullptr || alive.expired())
                        return;
                    // The engine and port are looked up again through the control, since pointers
                    // taken when learning began could be stale by now.
                    auto* application = ui->get_app();
                    auto* engine = application != nullptr ? application->get_midi_processor() : nullptr;
                    auto* learn = engine != nullptr ? engine->get_port(learn_port) : nullptr;
                    if (learn == nullptr)
                        return;
                    // The key is entered in two places, as a controller target and as a parameter;
                    // forget_learned() clears the same pair. The save comes after both, so it
                    // includes the new mapping.
                    learn->set_controller_target(key, p->get_control());
                    learn->set_parameter(key, p);
                    application->save_auto_save(true);
                });
            return true;
        });
}

// Uses the key found when the menu was built, the one its "Unmap" entry named. The raw control
// pointer may be used here because handle() has just checked that the component still exists.
void MapMenu::forget_learned()
{
    if (port == nullptr || controller_key == -1)
        return;
    port->set_controller_target(controller_key, nullptr);
    port->set_parameter(controller_key, nullptr);
    if (auto* application = control->get_app())
        application->save_auto_save(true);
}

} // namespace qvr_gui
