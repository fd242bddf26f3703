// The main window's help overlay: the numbered usage tips, the conditions of each tip and the
// place of each line.
#include "window/MainGUI_Base.h"
#include "window/PresetsBarSeam.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "presets/Presets.h"

namespace qvr_gui
{

namespace
{
// Numbers the lines of the list being built; every window's list starts it again.
int help_line_counter = 0;
} // namespace

// The counter gives both the number and the height of a line: the first reads "1. " at y 10, the
// third "3. " at y 10 + 22 * 2 = 54.
void MainGUI_Base::add_help_line(const juce::String& text, bool first)
{
    // The counter is shared by all windows, so the first line of a list must pass true; otherwise
    // its numbers and positions carry on from the list built before. Only the counter restarts
    // here: lines already in help_lines stay.
    if (first)
        help_line_counter = 0;
    help_lines.add({juce::String(help_line_counter + 1) + ". " + text, 0, 10 + 22 * help_line_counter, false});
    ++help_line_counter;
}

// Prefers the store attached to the presets bar and falls back to the application's own presets.
// With neither it answers 1, which makes build_help() choose the wording without banks.
int MainGUI_Base::help_bank_count() const
{
    auto* bar = get_presets_bar_interface();
    auto* store = bar != nullptr ? bar->get_attached_store() : nullptr;
    // The cast leaves the store null when the application's object is not a qvr_midi::Presets.
    if (store == nullptr && app != nullptr)
        store = dynamic_cast<qvr_midi::Presets*>(app->get_presets());
    return store != nullptr ? store->get_num_banks() : 1;
}

// The order of the calls is the order on screen. Since add_help_line() numbers and places each
// line as it is added, a tip whose condition fails leaves no gap.
void MainGUI_Base::build_help(bool send_tip)
{
    // Without an application the tips still need a key name, so a fixed one stands in.
    const juce::String key = app != nullptr ? app->get_command_key_name() : juce::String("CTRL");

    // The desktop window has no FULL button: its settings are a page of the side panel, chosen in
    // the bar at the bottom of the window.
    if (qvr_audio_app::is_mobile_layout())
        add_help_line(
            "Settings can be located by selecting the FULL button and then selecting SETTINGS from the "
            "sub-menu.",
            true);
    else
        add_help_line("Settings can be located by selecting SETTINGS in the bar at the bottom of the window.",
                      true);
    // Both branches add exactly one line, so the choice never shifts the tips below; only the
    // mention of a bank differs.
    if (help_bank_count() < 2)
        add_help_line("FETCH, UPLOAD & INIT in the patches section open a menu to work on the current patch or all "
                      "patches.",
                      false);
    else
        add_help_line("FETCH, UPLOAD & INIT in the patches section open a menu to work on the current patch, all "
                      "patches or a bank.",
                      false);
    add_help_line(key + "-click STORE, FETCH or UPLOAD to work on the current patch straight away, without the menu.",
                  false);
    add_help_line("LOAD & SAVE operations in the patches section may have several alternatives - check out the "
                  "tooltips.",
                  false);
    add_help_line("Patches can be renamed from the STORE menu.", false);
    add_help_line("Start your journey by clicking FETCH and choosing ALL to fetch the current state of your synth.",
                  false);
    add_help_line("Holding " + key + " whilst adjusting a control allows for finer movements.", false);
    add_help_line("Hover over a control and use the up/down arrows to alter the value. Hold SHIFT to move in larger "
                  "increments.",
                  false);
    // An optional line moves everything after it: with this flag the SHIFT tip below is number 10
    // at y 208, without it number 9 at y 186.
    if (app_flag("has_control_rhm"))
        add_help_line("Right click a control to map/unmap to XY and performance controls and for MIDI learn; right "
                      "click XY pads/custom controls for options.",
                      false);
    add_help_line("SHIFT clicking a section header will randomise dials.", false);
    add_help_line(key + " clicking a section header will randomise all controls.", false);
    add_help_line("A section's OPT button can load, save, init, reset or randomise just that section.", false);
    // Either flag is enough, and having both still adds a single line.
    if (app_flag("has_rand") || app_flag("has_morph"))
        add_help_line("Morph between two patches, or randomise from several patches, in RAND MORPH.", false);
    add_help_line("Enable AUTO UPLOAD to upload patch changes to the synth whenever you STORE a patch.", false);
    // The caller decides on this tip; no application flag is consulted.
    if (send_tip)
        add_help_line("Any controls surrounded in [ ] do not have real-time updates on the synth and will need to be "
                      "sent via the SEND button - or enable AUTO-SEND.",
                      false);
    if (qvr_audio_app::ProcessWide::is_plugin())
        add_help_line("Enable LOAD AT STARTUP in settings to restore the current state of your synth the next time "
                      "you load your set/project.",
                      false);
    else
        add_help_line("Use the logo in the top-left corner of the editor to toggle full screen mode.", false);
    if (app_flag("has_patch_browse"))
    {
        add_help_line("In the Browser & Organiser, " + key +
                          "-click to add patch to selection, SHIFT-click to select range; right click on patches or "
                          "groups of patches for options.",
                      false);
        add_help_line("In the Organiser, SHIFT-drag to copy patches, " + key + "-drag to insert.", false);
    }
    // The tips from get_help_tips() continue the same numbering and come before the closing HELP
    // line.
    for (const auto& tip : get_help_tips())
        add_help_line(tip, false);
    add_help_line("Use the HELP button to toggle this display.", false);
    // Added directly rather than through add_help_line(), so the credits carry no number and do
    // not advance the counter. Their height is measured from the bottom: a design height of 700
    // with a status bar of 30 would give y 648, however many tips there are.
    if (credits_text.isNotEmpty())
        help_lines.add({credits_text, 0, design_size().y - status_bar_height - 22, false});
}

} // namespace qvr_gui
