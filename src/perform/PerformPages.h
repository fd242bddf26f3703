#pragma once

namespace qvr_gui
{

/** Registers the performance panels for the main window's places (`Page_Registry`): the MIDI
    monitor for "MIDI_Monitor" (attached to the MIDI processor's monitor queue, its buttons
    served by the window's engine), the custom controls' "Perform"
    panel for "Perform" (16 "/custom/" controls) and the performance mixer for
    "PerformanceMixer" (owned by the window, not shown). Called once by the composition. */
void register_perform_pages();

} // namespace qvr_gui
