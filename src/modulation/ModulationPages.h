#pragma once
// The modulation editors as pages of the main window.

namespace qvr_gui
{

/** Registers the modulation pages for the main window's places (`Page_Registry`): the XY panel
    ("XYPanel"), the V-Mod page (`VMods`) for "VMods" and the D-Ozara panel (`VMacros`) for
    "VMacros", each built on the MIDI processor's parameter table. Called once by the composition,
    before the first window is made. */
void register_modulation_pages();

} // namespace qvr_gui
