#pragma once

#include "browser/Presets_UI.h"

namespace qvr_gui
{

/** The options of the main window's presets bar over the patch store. */
Presets_UI::Options main_bar_options();

/** Registers the main window's presets bar (a wide Presets_UI over the application's patch
    store) as the window's bar factory, for the process. */
void register_presets_bar();

} // namespace qvr_gui
