// The main window's side of the XY panel and of the performance view: the shown assignment set,
// mappings from the controls' menus, the global set in the window state ("xy_global") and the
// view of view 1.
#include "core/AppState.h"
#include "core/Storage.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "window/MainGUI_Base.h"
#include "window/PerformHooks.h"

namespace qvr_gui
{

XY_Sets_Interface* MainGUI_Base::get_xy_sets() const
{
    return dynamic_cast<XY_Sets_Interface*>(xy_panel.get_page());
}

bool MainGUI_Base::xy_global_shown() const
{
    if (auto* xy = get_xy_sets())
        return xy->is_global_shown();
    return xy_global_set;
}

void MainGUI_Base::refresh_xy_names()
{
    auto* xy = get_xy_sets();
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    if (xy == nullptr || table == nullptr)
        return;
    table->build_name_list();
    xy->set_names(table->picker_names);
    // Assignments read before the list was complete bind now.
    xy->load_assignments(xy->is_global_shown(), false);
}

void MainGUI_Base::set_xy_global(bool global)
{
    xy_global_set = global;
    if (auto* xy = get_xy_sets())
        xy->load_assignments(global, true);
}

void MainGUI_Base::map_xy(qvr_midi::Parameter* parameter, bool global, int pad, int axis, bool save)
{
    if (pad < 0 || pad > 3 || axis < 0 || axis > 1)
        return;
    auto* xy = get_xy_sets();
    if (xy == nullptr)
        return;
    if (parameter != nullptr)
    {
        if (!xy->assign(global, pad, axis, parameter->long_display_name))
            return;
    }
    else
        xy->clear_in_set(global, pad, axis);
    if (save && global && app != nullptr)
        app->save_auto_save(true);
}

void MainGUI_Base::save_xy_state(juce::PropertiesFile& properties)
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    auto* storage = dynamic_cast<qvr_app::Storage_Interface*>(xy_panel.get_page());
    if (state == nullptr || !state->get_flag("has_xy") || storage == nullptr)
        return;
    juce::XmlElement element("xy_global");
    storage->save_xml(element);
    properties.setValue("xy_global", element.toString());
}

void MainGUI_Base::restore_xy_state(juce::PropertiesFile& properties)
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    auto* storage = dynamic_cast<qvr_app::Storage_Interface*>(xy_panel.get_page());
    if (state == nullptr || !state->get_flag("has_xy") || storage == nullptr ||
        !properties.containsKey("xy_global"))
        return;
    if (auto xml = juce::parseXML(properties.getValue("xy_global")))
    {
        storage->load_xml(*xml);
        // The pads show the set they showed, now with the restored global assignments.
        if (auto* xy = get_xy_sets())
            xy->load_assignments(xy->is_global_shown(), false);
    }
}

Performance_Page_Interface* MainGUI_Base::get_performance_page() const
{
    auto* place = dynamic_cast<Panel_Slot*>(perform_panel.get());
    return place != nullptr ? dynamic_cast<Performance_Page_Interface*>(place->get_page()) : nullptr;
}

void MainGUI_Base::update_performance_view()
{
    if (perform_panel == nullptr)
        return;
    const bool on = current_view == View::perform;
    perform_panel->setVisible(on);
    auto* page = get_performance_page();
    if (page == nullptr)
        return;
    if (page->is_shown() != on)
        page->show(on);
    else if (on)
        page->refresh_visibility();
}

} // namespace qvr_gui
