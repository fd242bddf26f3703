/*
 * Holds two sets of eight XY assignments, one belonging to the patch and one global, and shows one
 * of them at a time on four pads with their map buttons and range sliders. A set stores an
 * assignment as a position in the name list, so binding an axis goes from position to name, to
 * parameter, to the control that acts as XY source. Changes made on the pads are written into the
 * shown set; load_assignments runs the other way and rebuilds the pads from a set. The patch set
 * travels through the Preset, the global one through XML. An axis can be bound only once both the
 * engine and the name list are present.
 */
#include "modulation/XYPanel.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "midi/MIDIProcessor.h"
#include "midi/osc/OSCLink.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "presets/Preset.h"

#include <cstdlib>

namespace qvr_gui
{
namespace
{
/** Starts (target set) or ends (null) the pick-a-control mode on every mappable control. */
void set_mapping_target(qvr_midi::Parameters* table, qvr_app::Mapping_Interface* target)
{
    if (table == nullptr)
        return;
    // Parameters without a control drop out here as well, because dynamic_cast turns a null
    // pointer into null.
    for (auto* p : table->get_parameter_list())
        if (auto* ui = dynamic_cast<UIControl*>(p->get_control()))
            if (ui->mappable)
                ui->set_mapping(target, 0, false);
}

/** An attribute read as an integer; `fallback` when absent. */
int read_int(const juce::XmlElement& e, const juce::String& name, int fallback)
{
    return e.hasAttribute(name) ? e.getIntAttribute(name) : fallback;
}
} // namespace

//==================================================================================================
// XYPanel

XYPanel::XYPanel() : UIComponent_Base("XYPanel"), qvr_app::Storage_Base("XY")
{
    // The loop index becomes the unit's pad index, which the unit hands back in its calls to this
    // panel.
    for (int k = 0; k < 4; ++k)
    {
        units[(size_t)k] = std::make_unique<XYUI>();
        units[(size_t)k]->set_owner(this, k);
        addAndMakeVisible(*units[(size_t)k]);
    }
    for (auto* b : {&copy, &paste})
    {
        b->setClickingTogglesState(b == &copy);
        addAndMakeVisible(b);
        b->addListener(this);
    }
    paste.setVisible(false);
    copy.setVisible(false);
}

// During a pick the mappable controls hold a pointer to this panel as their target; it has to be
// withdrawn before the panel goes away.
XYPanel::~XYPanel()
{
    if (mapping_pad != -1)
        set_mapping_target(table(), nullptr);
}

qvr_midi::Parameters* XYPanel::table()
{
    auto* engine = get_midi_processor();
    return engine != nullptr ? engine->get_parameters() : nullptr;
}

// Searches the whole table for the display name and returns the first match, so of two parameters
// with the same name only the earlier one can be found. An empty name or a missing engine gives
// null.
qvr_midi::Parameter* XYPanel::find_named(const juce::String& name) const
{
    auto* engine = const_cast<XYPanel*>(this)->get_midi_processor();
    auto* t = engine != nullptr ? engine->get_parameters() : nullptr;
    if (t == nullptr || name.isEmpty())
        return nullptr;
    for (auto* p : t->get_parameter_list())
        if (p != nullptr && p->long_display_name == name)
            return p;
    return nullptr;
}

// The ids in both sets are positions in this list. A list in a different order would make the same
// stored ids mean other parameters.
void XYPanel::set_names(const juce::StringArray& new_names)
{
    names = new_names;
}

void XYPanel::visibilityChanged()
{
    // A window builds its pages after its places: the list is complete once the panel shows.
    auto* t = table();
    // A list that is already filled is kept, and without an engine there is no table to take names
    // from.
    if (!names.isEmpty() || t == nullptr || !isVisible())
        return;
    if (t->picker_names.isEmpty())
        t->build_name_list();
    set_names(t->picker_names);
}

void XYPanel::set_processor(qvr_app::MainGUI_Interface* gui, qvr_midi::MIDIProcessor* engine)
{
    UIComponent_Base::set_processor(gui, engine);
    for (auto& unit : units)
        unit->set_processor(gui, engine);
}

// Makes the given set the shown one and binds all eight axes again from it. With `notify` in a
// plug-in, the host is then sent the current parameter values too.
void XYPanel::load_assignments(bool global, bool notify)
{
    show_global = global;
    // This is a copy on purpose: assign_index writes ids back into the shown set while the loop is
    // still reading.
    const Set s = shown_set();
    for (int k = 0; k < 4; ++k)
    {
        auto& unit = *units[(size_t)k];
        auto& pad = unit.get_pad();
        const int ix = axis_index(k, 0), iy = axis_index(k, 1);
        assign_index(k, 0, s.ids[(size_t)ix], true);
        assign_index(k, 1, s.ids[(size_t)iy], true);
        // Setting the values here does not count as a drag, so sliderDragEnded does not run and
        // the pad has to be given the same range directly below.
        unit.get_range_slider(0).setMinAndMaxValues(s.min[(size_t)ix], s.max[(size_t)ix], juce::sendNotificationAsync);
        unit.get_range_slider(1).setMinAndMaxValues(s.min[(size_t)iy], s.max[(size_t)iy], juce::sendNotificationAsync);
        pad.set_range_x(s.min[(size_t)ix], s.max[(size_t)ix]);
        pad.set_range_y(s.min[(size_t)iy], s.max[(size_t)iy]);
        pad.set_invert_x(s.inv[(size_t)ix]);
        pad.set_invert_y(s.inv[(size_t)iy]);
        // Placed last, so that the new binding, range and inversion are all in force when the
        // dot's position is worked out.
        pad.update_positions();
    }
    if (!notify || qvr_audio_app::ProcessWide::is_standalone)
        return;
    auto* t = table();
    auto* engine = get_midi_processor();
    if (t == nullptr)
        return;
    // Parameters of part ten and those named "perf/..." are sent only in remote mode 2; those with
    // a host_index of -1 are skipped in every mode.
    const bool with_performance = engine != nullptr && engine->get_remote_mode() == 2;
    for (auto* p : t->get_parameter_list())
        if (p != nullptr && p->host_index != -1 && (with_performance || !(p->part_ten || p->get_name().startsWith("perf/"))))
            t->update_host_with_echo(p, p->get_current_value());
}

bool XYPanel::assign(bool global, int pad, int axis, const juce::String& name)
{
    const int position = names.indexOf(name);
    if (position < 0 || pad < 0 || pad > 3)
        return false;
    // assign_index writes only to the shown set. To reach the other one, that set is loaded onto
    // the pads, changed, and then the former set is loaded back, both times without telling the
    // host.
    const bool switching = global != show_global;
    const bool was_global = show_global;
    if (switching)
        load_assignments(global, false);
    const bool ok = assign_index(pad, axis, position, false);
    if (switching)
        load_assignments(was_global, false);
    return ok;
}

// Binds one axis of the shown set to the parameter at `position`; -1 clears the axis. `from_load`
// separates restoring a set from a change by the user: only the latter marks the patch edited.
// Returns false when nothing could be bound.
bool XYPanel::assign_index(int pad, int axis, int position, bool from_load)
{
    if (pad < 0 || pad > 3 || axis < 0 || axis > 1)
        return false;
    if (position == -1)
    {
        clear_assignment(pad, axis);
        return true;
    }
    auto& unit = *units[(size_t)pad];
    auto* p = position >= 0 && position < names.size() ? find_named(names[position]) : nullptr;
    auto* source = p != nullptr ? dynamic_cast<XYSource_Interface*>(p->get_control()) : nullptr;
    // Several cases end here: a position outside the list, a name no parameter carries, a
    // parameter without a control, and a control that is no XY source.
    if (source == nullptr)
    {
        // A stored assignment that no longer fits leaves the axis unbound (the set keeps its id),
        // so that the pad never drives the previous patch's parameter.
        if (from_load)
        {
            unit.get_pad().bind_axis(axis, nullptr, nullptr, true);
            axis == 0 ? unit.set_x_label(-1, "[None]") : unit.set_y_label(-1, "[None]");
        }
        return false;
    }
    axis == 0 ? unit.set_x_label(position, p->long_display_name) : unit.set_y_label(position, p->long_display_name);
    unit.get_pad().bind_axis(axis, source, p, from_load);
    // The id is stored only after the binding worked, so a failed attempt leaves the previous
    // assignment in the set.
    shown_set().ids[(size_t)axis_index(pad, axis)] = position;
    if (!from_load && !show_global)
    {
        unit.edited = true;
        dirty_changed();
    }
    return true;
}

// Unbinds the axis on the pad and stores -1 in the shown set. The slot's range and inversion stay,
// and the patch is not marked dirty here; the callers in XYUI do that themselves.
void XYPanel::clear_assignment(int pad, int axis)
{
    if (pad < 0 || pad > 3 || axis < 0 || axis > 1)
        return;
    auto& unit = *units[(size_t)pad];
    unit.get_pad().set_axis(axis, nullptr, {}, 0, 0, 0, juce::Colour(0x00000000), false);
    shown_set().ids[(size_t)axis_index(pad, axis)] = -1;
    axis == 0 ? unit.set_x_label(-1, "[None]") : unit.set_y_label(-1, "[None]");
}

// Clears an axis in either set, switching the pads over and back like assign. Unlike there, both
// loads ask for the host to be notified.
void XYPanel::clear_in_set(bool global, int pad, int axis)
{
    const bool shown = show_global;
    if (global != shown)
        load_assignments(global, true);
    clear_assignment(pad, axis);
    if (global != shown)
        load_assignments(shown, true);
}

// A null parameter means clear. An assignment that fails returns early, so the auto-save is not
// written for it.
void XYPanel::map_from_menu(qvr_midi::Parameter* parameter, bool global, int pad, int axis, bool save)
{
    if (pad < 0 || pad > 3 || axis < 0 || axis > 1)
        return;
    if (parameter != nullptr)
    {
        if (!assign(global, pad, axis, parameter->long_display_name))
            return;
    }
    else
        clear_in_set(global, pad, axis);
    // The global set lives in the window state, which the auto-save writes.
    if (save && global)
        if (auto* application = get_app())
            application->save_auto_save(true);
}

// Only records the flag in the shown set; the mirroring of the dot is the pad's own state. The
// indices are not checked here, so `pad` must be 0..3 and `axis` 0 or 1.
void XYPanel::set_invert(int pad, int axis, bool flag)
{
    shown_set().inv[(size_t)axis_index(pad, axis)] = flag;
    if (!show_global)
        dirty_changed();
}

// Records the range, in percent, in the shown set. The pad keeps its own copy, which the caller
// has to set as well, as sliderDragEnded does.
void XYPanel::set_range_x(int pad, int min, int max)
{
    shown_set().min[(size_t)axis_index(pad, 0)] = min;
    shown_set().max[(size_t)axis_index(pad, 0)] = max;
    if (!show_global)
        dirty_changed();
}

void XYPanel::set_range_y(int pad, int min, int max)
{
    shown_set().min[(size_t)axis_index(pad, 1)] = min;
    shown_set().max[(size_t)axis_index(pad, 1)] = max;
    if (!show_global)
        dirty_changed();
}

void XYPanel::dirty_changed()
{
    if (auto* t = table())
        t->update_dirty_state(true, nullptr);
}

// Replaces the patch set with the eight slots of the preset. Which set is shown does not change,
// but the pads are bound again in either case, and edit marks left from the previous patch are
// dropped.
void XYPanel::set_from_preset(const qvr_midi::Preset& preset)
{
    for (int i = 0; i < 8; ++i)
    {
        const auto slot = preset.get_xy(i);
        patch_set.ids[(size_t)i] = slot.id;
        patch_set.min[(size_t)i] = slot.min;
        patch_set.max[(size_t)i] = slot.max;
        patch_set.inv[(size_t)i] = slot.inv;
    }
    load_assignments(show_global, false);
    clear_edited();
}

// Always writes the patch set, even while the pads show the global one. The edit marks are cleared
// because the preset now holds the assignments.
void XYPanel::store_to_preset(qvr_midi::Preset& preset)
{
    for (int i = 0; i < 8; ++i)
        preset.set_xy(i, {patch_set.ids[(size_t)i], patch_set.min[(size_t)i], patch_set.max[(size_t)i],
                          patch_set.inv[(size_t)i]});
    clear_edited();
}

// Resolves the ids of a set directly, without going through the pads, so it also works for the set
// that is not shown. Unassigned or unresolvable slots stay null at their index.
std::array<qvr_midi::Parameter*, 8> XYPanel::get_assigned_parameters(bool global) const
{
    std::array<qvr_midi::Parameter*, 8> out{};
    const auto& s = global ? global_set : patch_set;
    for (size_t i = 0; i < 8; ++i)
        if (s.ids[i] >= 0 && s.ids[i] < names.size())
            out[i] = find_named(names[s.ids[i]]);
    return out;
}

// New assignments to the patch set raise this mark in assign_index; set_invert and the range
// setters mark the patch dirty without raising it.
bool XYPanel::any_edited() const
{
    for (const auto& unit : units)
        if (unit->edited)
            return true;
    return false;
}

void XYPanel::clear_edited()
{
    for (auto& unit : units)
        unit->edited = false;
}

// Entering edit mode also switches the range sliders off, and leaving it does not bring them back.
void XYPanel::set_display_mode(bool edit)
{
    show_mapping = edit;
    show_copy_paste = false;
    for (auto& unit : units)
    {
        unit->show_mapping = edit;
        if (edit)
            unit->show_ranges = false;
        // Called directly because the panel's own layout may give the unit the same bounds as
        // before, and JUCE calls resized only when the size changes.
        unit->resized();
    }
    resized();
    copy.setVisible(false);
}

// An axis with id -1 has no range to edit, so its slider stays hidden. The flag is kept in the
// unit because its resized applies the same rule again.
void XYPanel::show_ranges(bool flag)
{
    for (auto& unit : units)
    {
        unit->show_ranges = flag;
        unit->get_range_slider(0).setVisible(flag && unit->x_id != -1);
        unit->get_range_slider(1).setVisible(flag && unit->y_id != -1);
    }
}

// Four columns put all units in one row; any other number gives two rows of two.
void XYPanel::set_columns(int n)
{
    columns = n;
    resized();
}

// A coordinate of -1 takes the dot's present one, separately for each axis: set_home(-1, 0) keeps
// every pad's current x and sets y to 0.
void XYPanel::set_home(int x, int y)
{
    for (auto& unit : units)
    {
        auto& pad = unit->get_pad();
        pad.home_x = x == -1 ? pad.get_position().x : x;
        pad.home_y = y == -1 ? pad.get_position().y : y;
    }
}

void XYPanel::set_auto_return(bool flag)
{
    for (auto& unit : units)
        unit->get_pad().auto_return = flag;
}

// Stores dot coordinates, not parameter values. Recalling goes through move_to, so it drives the
// bound parameters as a drag would; a unit whose stored coordinates are negative is left alone.
void XYPanel::snapshot(bool store)
{
    for (auto& unit : units)
    {
        auto& pad = unit->get_pad();
        if (store)
        {
            unit->snapshot_x = pad.get_position().x;
            unit->snapshot_y = pad.get_position().y;
        }
        else if (unit->snapshot_x >= 0 && unit->snapshot_y >= 0)
            pad.move_to(unit->snapshot_x, unit->snapshot_y);
    }
}

//==================================================================================================
// Mapping

void XYPanel::start_mapping(int pad, int axis, bool random)
{
    // With `random` a parameter is drawn and assigned at once; otherwise the controls are given
    // this panel as target and the pick is finished later in set_mappable.
    if (pad < 0 || pad > 3 || axis < 0 || axis > 1)
        return;
    mapping_pad = pad;
    mapping_axis = axis == 1;
    // Leaves at most the chosen map button on. The others change silently, since a notification
    // would reach XYUI::buttonClicked, which could end the mapping being started.
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 2; ++a)
            if (k != pad || a != axis)
                units[(size_t)k]->get_map_button(a).setToggleState(false, juce::dontSendNotification);
    if (!random)
    {
        set_mapping_target(table(), this);
        return;
    }
    // The first name is never drawn; with fewer than two names there is nothing to draw from.
    mapping_pad = -1;
    const int n = names.size();
    if (n < 2)
        return;
    // The result lies in 1..n-1: with five names and a random number of 7, 7 % 4 + 1 gives
    // position 4.
    const int r = std::rand() % (n - 1) + 1;
    // The drawn parameter may have no control that is an XY source; then nothing is assigned and
    // nothing is saved.
    if (assign_index(pad, axis, r, false))
        save_if_global();
}

void XYPanel::end_mapping()
{
    mapping_pad = -1;
    for (auto& unit : units)
        for (int a = 0; a < 2; ++a)
            unit->get_map_button(a).setToggleState(false, juce::dontSendNotification);
    set_mapping_target(table(), nullptr);
}

// Takes the control picked during mapping and assigns its parameter to the waiting axis. False
// means no pick was running; once one is, the answer is true even if the control could not be
// assigned, and the pick ends either way.
bool XYPanel::set_mappable(juce::Component* control, int, int)
{
    if (mapping_pad == -1)
        return false;
    auto* t = table();
    auto* p = t != nullptr ? t->find_parameter_for_control(control) : nullptr;
    // Falls back on the parameter the control itself holds when the table finds none for it.
    if (p == nullptr)
        if (auto* ui = dynamic_cast<UIControl*>(control))
            p = ui->parameter;
    const int position = p != nullptr ? names.indexOf(p->long_display_name) : -1;
    // Has to come before end_mapping, which resets mapping_pad to -1.
    const bool ok = position >= 0 && assign_index(mapping_pad, mapping_axis ? 1 : 0, position, false);
    end_mapping();
    if (ok)
        save_if_global();
    return true;
}

// Only the global set needs this, as the patch set is stored with its preset.
void XYPanel::save_if_global()
{
    if (!show_global)
        return;
    if (auto* application = get_app())
        application->save_auto_save(true);
}

bool XYPanel::long_press_clicked(juce::Component* component)
{
    for (auto& unit : units)
        if (unit->get_pad().long_press_clicked(component))
            return true;
    return false;
}

void XYPanel::buttonClicked(juce::Button* button)
{
    if (button == &copy)
    {
        // The ids are taken at the moment the button goes on. Switching it off hides the paste
        // button but leaves the clipboard as it is.
        if (copy.getToggleState())
            clipboard = shown_set().ids;
        paste.setVisible(copy.getToggleState());
    }
    else if (button == &paste)
    {
        // Only the ids are pasted; the shown set keeps its ranges and inversions. They must be in
        // the set before load_assignments, which binds the pads from it.
        shown_set().ids = clipboard;
        copy.setToggleState(false, juce::dontSendNotification);
        paste.setVisible(false);
        load_assignments(show_global, true);
        dirty_changed();
    }
}

//==================================================================================================
// Persistence of the global set

void XYPanel::save_xml(juce::XmlElement& element)
{
    // Writes only assigned slots, with ids counted from 1 and zero values left out. Slot 3 with id
    // 4 and range 20 to 80 becomes id_3=5, min_3=20, max_3=80.
    auto* e = element.createNewChildElement("GlobalXY");
    for (int i = 0; i < 8; ++i)
    {
        const auto k = (size_t)i;
        if (global_set.ids[k] < 0)
            continue;
        e->setAttribute("id_" + juce::String(i), global_set.ids[k] + 1);
        if (global_set.min[k] != 0)
            e->setAttribute("min_" + juce::String(i), global_set.min[k]);
        // Zero is left out here too, so a missing "max_" has to be read back as 0, not as 100;
        // load_xml uses that fallback.
        if (global_set.max[k] != 0)
            e->setAttribute("max_" + juce::String(i), global_set.max[k]);
        if (global_set.inv[k])
            e->setAttribute("inv_" + juce::String(i), 1);
    }
}

// Fills the global set only and leaves the pads untouched; load_assignments is what brings the set
// onto them.
void XYPanel::load_xml(const juce::XmlElement& element)
{
    const auto* e = element.getChildByName("GlobalXY");
    if (e == nullptr)
        return;
    for (int i = 0; i < 8; ++i)
    {
        const auto k = (size_t)i;
        const auto n = juce::String(i);
        // A slot without an id attribute keeps what it holds in memory.
        if (!e->hasAttribute("id_" + n))
            continue;
        // Stored ids count from 1: anything else is no assignment. Ranges stay within 0..100
        // and in order.
        const int v = e->getIntAttribute("id_" + n);
        global_set.ids[k] = v > 0 ? v - 1 : -1;
        // Clamped first and then ordered: a stored minimum of 120 and maximum of 30 become 100 and
        // 30, and so the range 30 to 100.
        const int lo = juce::jlimit(0, 100, read_int(*e, "min_" + n, 0));
        const int hi = juce::jlimit(0, 100, read_int(*e, "max_" + n, 0));
        global_set.min[k] = juce::jmin(lo, hi);
        global_set.max[k] = juce::jmax(lo, hi);
        global_set.inv[k] = read_int(*e, "inv_" + n, 0) == 1;
    }
}

//==================================================================================================
// Layout

void XYPanel::resized()
{
    const bool touch = qvr_audio_app::is_mobile_layout();
    copy.setBounds(touch ? juce::Rectangle<int>(2, 0, 70, 21) : juce::Rectangle<int>(2, 152, 54, 16));
    paste.setBounds(touch ? juce::Rectangle<int>(2, 22, 70, 21) : juce::Rectangle<int>(2, 173, 54, 16));
    // The width set aside on the left for copy and paste, used only while they are shown: 76 on a
    // tablet, none when a main GUI is set, otherwise 60.
    int strip = 60;
    if (qvr_audio_app::Layout::tablet)
        strip = 76;
    else if (get_main_gui() != nullptr)
        strip = 0;
    auto area = getLocalBounds();
    if (show_copy_paste)
        area.removeFromLeft(juce::jmin(area.getWidth(), strip));

    // Horizontal margins (left, right) of the units 1 to 4, in one row or in two.
    const int margins[4][2] = {{0, 2}, {1, 1}, {1, 1}, {2, 0}};
    // Each unit's two margins add up to 2, so equal flex gives equal widths. In a single row the
    // gaps are 3, 2 and 3 pixels, with none at the outer edges.
    auto lay_row = [&](juce::Rectangle<int> row, int first, int count) {
        juce::FlexBox box;
        box.flexDirection = juce::FlexBox::Direction::row;
        for (int k = first; k < first + count; ++k)
            box.items.add(juce::FlexItem(*units[(size_t)k]).withFlex(1.0f).withMargin(
                juce::FlexItem::Margin(0.0f, (float)margins[k][1], 0.0f, (float)margins[k][0])));
        box.performLayout(row);
    };
    if (columns == 4)
        lay_row(area, 0, 4);
    else
    {
        // An odd height gives the extra pixel to the lower row: 101 splits into 50 and 51.
        auto top = area.removeFromTop(area.getHeight() / 2);
        lay_row(top, 0, 2);
        lay_row(area, 2, 2);
    }
}

//==================================================================================================
// XYUI

XYUI::XYUI() : UIComponent_Base("XYUI")
{
    for (auto* s : {&range_x, &range_y})
    {
        // An interval of 0 lets the thumbs move continuously; sliderDragEnded cuts the values to
        // whole percents.
        s->setRange(0.0, 100.0, 0.0);
        s->setMinAndMaxValues(0.0, 100.0, juce::dontSendNotification);
        s->setColour(juce::Slider::thumbColourId, juce::Colour(0xffffffff));
        s->addListener(this);
        addChildComponent(s);
    }
    addAndMakeVisible(pad);
    for (auto* b : {&map_x, &map_y})
    {
        b->setClickingTogglesState(true);
        b->setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xffffffff));
        b->set_lpo_text("Unmap");
        b->set_lpo_text2("Invert");
        b->set_lpo_text3("Rand");
        b->addListener(this);
        addChildComponent(b);
    }
    for (auto* l : {&x_label, &y_label})
    {
        l->setFont(juce::Font(15.0f, juce::Font::plain));
        l->setColour(juce::Label::textColourId, juce::Colour(0xffffffff));
        addChildComponent(l);
    }
}

XYUI::~XYUI() = default;

// Must run before set_processor, because the pad picks its host-side parameters by this index. In
// the mobile layout, long presses on the map buttons are reported to the panel.
void XYUI::set_owner(XYPanel* panel, int index)
{
    owner = panel;
    pad_index = index;
    if (qvr_audio_app::is_mobile_layout())
        for (auto* b : {&map_x, &map_y})
        {
            b->Touch_Base::listener = panel;
            b->long_press_enabled = true;
        }
}

// An id of -1 marks the axis as unassigned, which also keeps its range slider hidden. An empty
// text leaves the label as it was.
void XYUI::set_x_label(int id, const juce::String& text)
{
    x_id = id;
    if (text.isNotEmpty())
        x_label.setText(text, juce::dontSendNotification);
}

void XYUI::set_y_label(int id, const juce::String& text)
{
    y_id = id;
    if (text.isNotEmpty())
        y_label.setText(text, juce::dontSendNotification);
}

void XYUI::set_processor(qvr_app::MainGUI_Interface* gui, qvr_midi::MIDIProcessor* engine)
{
    UIComponent_Base::set_processor(gui, engine);
    pad.set_processor(this, engine);
    map_x.setEnabled(true);
    map_y.setEnabled(true);
}

void XYUI::buttonClicked(juce::Button* button)
{
    const int axis = button == &map_x ? 0 : button == &map_y ? 1 : -1;
    if (axis == -1 || owner == nullptr)
        return;
    const auto mods = juce::ModifierKeys::currentModifiers;
    const bool shift = mods.isShiftDown(), ctrl = mods.isCtrlDown();
    // The button toggles on click, so this is already the state after the click.
    const bool on = button->getToggleState();
    // Both modifiers are tested first; otherwise the Shift branch below would take this case.
    if (shift && ctrl)
    {
        // A click that switched the button off names no pad: nothing is drawn then.
        if (on)
            owner->start_mapping(pad_index, axis, true);
        button->setToggleState(false, juce::dontSendNotification);
    }
    else if (shift)
    {
        owner->clear_assignment(pad_index, axis);
        if (auto* t = owner->table())
            t->update_dirty_state(true, nullptr);
    }
    else if (ctrl)
    {
        bool& flag = axis == 0 ? x_invert : y_invert;
        flag = !flag;
        axis == 0 ? pad.set_invert_x(flag) : pad.set_invert_y(flag);
    }
    else if (on)
        owner->start_mapping(pad_index, axis, false);
    else
        owner->end_mapping();
}

// Acts when the drag ends rather than on each step, so the set is written and the patch marked
// dirty once per drag. Fractions are cut off: 33.9 is stored as 33.
void XYUI::sliderDragEnded(juce::Slider* slider)
{
    if (owner == nullptr || (slider != &range_x && slider != &range_y))
        return;
    const int lo = (int)slider->getMinValue(), hi = (int)slider->getMaxValue();
    if (slider == &range_x)
    {
        owner->set_range_x(pad_index, lo, hi);
        pad.set_range_x(lo, hi);
    }
    else
    {
        owner->set_range_y(pad_index, lo, hi);
        pad.set_range_y(lo, hi);
    }
    // A new range changes where the same value lies on the pad, so the dot is placed again.
    pad.update_positions();
}

bool XYUI::long_press_clicked(juce::Component* component)
{
    const int axis = component == &map_x ? 0 : component == &map_y ? 1 : -1;
    if (axis == -1 || owner == nullptr)
        return false;
    // Unmapping clears the axis itself, so that the pad stops driving the parameter at once.
    owner->clear_assignment(pad_index, axis);
    // clear_assignment leaves the range alone, so it is put back to full separately, both in the
    // set and on the pad.
    axis == 0 ? owner->set_range_x(pad_index, 0, 100) : owner->set_range_y(pad_index, 0, 100);
    axis == 0 ? pad.set_range_x(0, 100) : pad.set_range_y(0, 100);
    if (auto* t = owner->table())
        t->update_dirty_state(true, nullptr);
    return true;
}

// Chooses between three layouts: mapping on touch devices shows buttons and labels instead of the
// pad, mapping elsewhere puts the pad above its buttons, and normal mode gives the pad the whole
// area.
void XYUI::resized()
{
    const bool touch = qvr_audio_app::is_mobile_layout();
    map_x.setVisible(show_mapping);
    map_y.setVisible(show_mapping);
    x_label.setVisible(show_mapping && touch);
    y_label.setVisible(show_mapping && touch);
    auto area = getLocalBounds();
    if (show_mapping && touch)
    {
        pad.setVisible(false);
        auto top = area.removeFromTop(area.getHeight() / 2);
        // removeFromLeft also shrinks the rectangle, so the label gets what the button leaves: of
        // a width of 200, 60 and 140.
        map_x.setBounds(top.removeFromLeft((int)(top.getWidth() * 0.3f)));
        x_label.setBounds(top);
        map_y.setBounds(area.removeFromLeft((int)(area.getWidth() * 0.3f)));
        y_label.setBounds(area);
    }
    else if (show_mapping)
    {
        auto* application = get_app();
        auto* state = application != nullptr ? application->get_app_state() : nullptr;
        const bool rhm = state != nullptr && state->get_flag("has_control_rhm");
        pad.setVisible(true);
        if (rhm)
        {
            map_x.setVisible(false);
            map_y.setVisible(false);
            pad.setBounds(area.removeFromTop((int)(area.getHeight() * 0.8f)));
        }
        else
        {
            // The height is read before the area shrinks, so both fractions refer to the whole:
            // 200 splits into 160, 20 and the remaining 20. The last button also takes up any
            // rounding.
            const int h = area.getHeight();
            pad.setBounds(area.removeFromTop((int)(h * 0.8f)));
            map_x.setBounds(area.removeFromTop((int)(h * 0.1f)));
            map_y.setBounds(area);
        }
    }
    else
    {
        pad.setVisible(true);
        pad.setBounds(area);
    }
    if (!pad.isVisible())
        return;
    // Cuts the pad's area down to a centred square: 160 by 128 gives a side of 128 with t = 16 and
    // u = 0.
    const auto b = pad.getBounds();
    const int side = juce::jmin(b.getWidth(), b.getHeight());
    const int t = (b.getWidth() - side) / 2, u = (b.getHeight() - side) / 2;
    pad.set_size(side);
    pad.setBounds(b.getX() + t, b.getY() + u, side, side);
    range_x.setVisible(show_ranges && x_id != -1);
    range_y.setVisible(show_ranges && y_id != -1);
    // The offsets leave out the corner of b because the pad's area starts at the unit's top left.
    // With the side of 128 above, this slider sits at (56, 78) and is 78 wide; jmax keeps the
    // length from going negative below a side of 50.
    range_x.setBounds(t + 40, u + side - 50, juce::jmax(0, side - 50), 30);
    range_y.setBounds(t + 20, u, 30, juce::jmax(0, side - 50));
}

void XYUI::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff000000));
}

} // namespace qvr_gui
