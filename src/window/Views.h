#pragma once
// The views of the main window and the modes of its side panel. The numbers are the ones the
// window has always used for them (a log line or a debugger shows them), not stored anywhere.

namespace qvr_gui
{

/** What the main window shows in its page area (`MainGUI_Base::show_view`). */
enum class View
{
    synth = 0,           ///< the edition's synth editor page
    perform = 1,         ///< the performance page (it takes the view buttons over)
    seq_full_screen = 2, ///< the step sequencer over the whole window
    settings = 3,        ///< the touch layouts' settings view
    keyboard = 4,        ///< the on-screen keyboard
    drum_pads = 5,       ///< the drum pads
    mod = 6,             ///< the synth page with its modulation panel
    macro = 7,           ///< the synth page with its macro panel
    dozara = 8,          ///< the D-Ozara panel
    vmod = 9,            ///< the V-Mod panel
    user_layout = 10,    ///< the user's custom layout (it takes the view buttons over)
    pattern_seq = 11,    ///< the pattern sequencer
    motion = 12,         ///< the motion page
    tuning = 13,         ///< the tuning page
    seq = 14,            ///< the step sequencer
    motion_and_seq = 15, ///< the motion page above the step sequencer
    midi_monitor = 16,   ///< the MIDI monitor under the button bar
    back = 17,           ///< not a view: `show_view` returns to the view shown before
    organiser = 18       ///< the preset organiser
};

/** The side panel's mode (`MainGUI_Base::show_sub_panel`): what it shows under the synth page. */
enum class Side_Mode
{
    unchosen = -1,           ///< before the first choice
    hide = 0,                ///< closed
    settings = 1,            ///< the settings page
    xy = 2,                  ///< the XY pads
    perform_controls = 3,    ///< the performance controls
    xy_and_perform = 4,      ///< the XY pads beside the performance controls
    randomise = 5,           ///< the randomise panel
    morph = 6,               ///< the morph panel
    randomise_and_morph = 7, ///< both panels
    motion = 8,              ///< the window's motion page over the panel's place
    seq = 9,                 ///< the window's step sequencer over the panel's place
    favourites = 10,         ///< the favourites
    browse = 11,             ///< the preset browser
    midi_monitor = 12        ///< the MIDI monitor
};

/** Whether `view` shows the synth page (with or without its modulation or macro panel). */
constexpr bool is_synth_view(View view)
{
    return view == View::synth || view == View::mod || view == View::macro;
}

/** Whether `mode` shows the randomise or the morph panel. */
constexpr bool is_randomise_mode(Side_Mode mode)
{
    return mode == Side_Mode::randomise || mode == Side_Mode::morph || mode == Side_Mode::randomise_and_morph;
}

/** Whether `mode` shows the XY pads. */
constexpr bool shows_xy(Side_Mode mode)
{
    return mode == Side_Mode::xy || mode == Side_Mode::xy_and_perform;
}

/** Whether `mode` shows the performance controls. */
constexpr bool shows_perform_controls(Side_Mode mode)
{
    return mode == Side_Mode::perform_controls || mode == Side_Mode::xy_and_perform;
}

} // namespace qvr_gui
