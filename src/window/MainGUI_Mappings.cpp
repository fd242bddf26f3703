// The main window's mapping services for the controls' right-hand menus: custom assignments
// (held here until the performance controls take them), the XY sets of the XY panel and the
// macro and modulation routes of the parameter table.
#include "core/AppState.h"
#include "core/Layout.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "window/MainGUI_Base.h"
#include "window/PerformHooks.h"

namespace qvr_gui
{

namespace
{
/** After a macro or modulation mapping: on the touch layouts the "Map" mode ends; the mapped
    control shows its new mark. */
void mapping_done(MainGUI_Base& window, qvr_midi::Parameter* parameter)
{
    if (qvr_audio_app::is_mobile_layout())
    {
        if (auto* map = window.command_button(Bar_Command::map))
            map->setToggleState(false, juce::dontSendNotification);
        auto* app = window.get_app();
        if (auto* state = app != nullptr ? app->get_app_state() : nullptr)
            state->set_int_setting("select_map", 0);
    }
    if (auto* control = parameter != nullptr ? parameter->get_control() : nullptr)
        control->repaint();
}

Mappings::Routes routes_of(const qvr_midi::Parameters::Routes& r)
{
    Mappings::Routes out;
    out.names = r.names;
    out.texts = r.labels;
    out.targets = r.targets;
    out.unused = r.dest_parameters;
    out.ticks = r.is_target;
    return out;
}
} // namespace

void MainGUI_Base::map_custom(qvr_midi::Parameter* parameter, int index, bool save)
{
    if (index < 0 || index >= (int)custom_controls.size())
        return;
    custom_controls[(size_t)index] = parameter;
    if (save && app != nullptr)
        app->save_auto_save(true);
}

void MainGUI_Base::map_macro(qvr_midi::Parameter* parameter, int route, bool unmap)
{
    if (parameter != nullptr && parameter->owner != nullptr)
        parameter->owner->set_macro_route(route, parameter, unmap);
    // A new mapping opens the macro panel at its route.
    if (parameter != nullptr && !unmap)
        show_macro(route);
    mapping_done(*this, parameter);
}

void MainGUI_Base::map_mod(qvr_midi::Parameter* parameter, int route, bool unmap)
{
    if (parameter != nullptr && parameter->owner != nullptr)
        parameter->owner->set_mod_route(route, parameter, unmap);
    // A new mapping opens the modulation panel of its matrix at its route.
    if (parameter != nullptr && !unmap)
        show_mod(parameter->route_kind, route);
    mapping_done(*this, parameter);
}



Mappings MainGUI_Base::get_mappings(qvr_midi::Parameter* parameter)
{
    Mappings m;
    if (auto* xy = get_xy_sets())
    {
        m.global_xy = xy->get_assigned_parameters(true);
        m.patch_xy = xy->get_assigned_parameters(false);
    }
    m.custom = custom_controls;
    if (parameter != nullptr && parameter->owner != nullptr)
    {
        m.macro = routes_of(parameter->owner->get_macro_routes(*parameter));
        m.modulation = routes_of(parameter->owner->get_mod_routes(*parameter));
    }
    return m;
}

} // namespace qvr_gui
