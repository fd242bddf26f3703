#pragma once

namespace qvr_gui
{

/** Registers the tuning page for the main window's place "Tuning" (`Page_Registry`): the page of
    the window's MIDI engine, whose live tuning table the engine itself receives, completed at
    once. Called once by the composition. */
void register_tuning_pages();

} // namespace qvr_gui
