#pragma once

namespace qvr_gui
{

/** Registers the modulation pages for the main window's places (`Page_Registry`): the V-Mod
    page (`VMods`) for "VMods" and the D-Ozara panel (`VMacros`) for "VMacros", each built on the
    MIDI processor's parameter table with the window's colour index 0. Called once by the
    composition. */
void register_modulation_pages();

} // namespace qvr_gui
