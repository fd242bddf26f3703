#pragma once

#include "perform/KeyboardModel.h"
#include "window/MainGUI_Base.h"

namespace qvr_gui
{

/** The keyboard page's options made from the main window's keyboard options: channels, names,
    colour indices (the window's per-part integers), own colours and the four flags (show "Mod",
    show "Bend", show "AT", enable "After Touch"). */
KeyboardModel::Keyboard_Options keyboard_options_of(const MainGUI_Base::KeyboardOptions& options);
/** The drum-pad page's options made from the main window's drum-pad options: one pad per note,
    named by the window's names, coloured by its colour texts (ARGB hex), its value as flags. */
KeyboardModel::Drumpad_Options drumpad_options_of(const MainGUI_Base::DrumpadOptions& options);

/** Registers the keyboard page for the main window's place "Keyboard" and the drum-pad page for
    "Drumpad" (`Page_Registry`): each is built with the window's keyboard listener and the
    application's settings, then given the window's options. Called once by the composition. */
void register_keyboard_pages();

} // namespace qvr_gui
