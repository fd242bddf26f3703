#pragma once

namespace qvr_gui
{

/** Registers the performance panels for the main window's places (`Page_Registry`): the MIDI
    monitor for "MIDI_Monitor" (attached to the MIDI processor's monitor queue, its buttons
    served by the window's engine), the custom controls' "Perform"
    panel for "Perform" (16 "/custom/" controls) and the performance mixer for
    "PerformanceMixer" (owned by the window, not shown), and the custom layout page
    (register_custom_layout_page). Called once by the composition. */
void register_perform_pages();

/** Registers the custom layout page for the place "CustomLayout" (the "User" view): the page
    with the user layouts it owns, built when the view is first shown, its buttons' clicks offered
    to the window first. Without an application the factory makes no page. */
void register_custom_layout_page();

} // namespace qvr_gui
