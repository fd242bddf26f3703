// The main window's side of the XY panel: the shown assignment set and mappings from the
// controls' menus.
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

void MainGUI_Base::set_xy_global(bool global)
{
    xy_global_set = global;
    if (auto* xy = get_xy_sets())
        xy->load_assignments(global, true);
}

void MainGUI_Base::map_xy(qvr_midi::Parameter* parameter, bool global, int pad, int axis, bool save)
{
    if (auto* xy = get_xy_sets())
        xy->map_from_menu(parameter, global, pad, axis, save);
}

} // namespace qvr_gui
