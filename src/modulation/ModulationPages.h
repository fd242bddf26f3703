#pragma once
// The modulation editors as pages of the main window.

namespace qvr_gui
{

/** Registers the modulation pages the main window shows in its places: the XY panel ("XYPanel").
    Call before the first window is made. */
void register_modulation_pages();

} // namespace qvr_gui
