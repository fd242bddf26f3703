// The help overlay's tip list: texts, conditions, order, numbering and line places.
#include "WindowRig.h"
#include "FlagAccess.h"

#include "core/ProcessWide.h"
#include "presets/Presets.h"

#include <gtest/gtest.h>

using tq_window::Window_Rig;

namespace
{
// Takes the texts with their numbers, so comparing two lists checks wording, order and numbering
// at once.
juce::StringArray texts_of(const qvr_gui::MainGUI_Base& w)
{
    juce::StringArray texts;
    for (const auto& line : w.help_lines)
        texts.add(line.text);
    return texts;
}

/** The list a plug-in build of the Vire window shows with every optional tip's flag on. */
juce::StringArray full_plugin_list()
{
    // Commas separate the tips, while neighbouring literals without a comma join into one: tip 2
    // is made of two. The numbers are part of the texts, so a tip added in the middle means
    // renumbering all that follow.
    return {"1. Settings can be located by selecting SETTINGS in the bar at the bottom of the window.",
            "2. FETCH, UPLOAD & INIT in the patches section open a menu to work on the current patch, all patches or "
            "a bank.",
            "3. CTRL-click STORE, FETCH or UPLOAD to work on the current patch straight away, without the menu.",
            "4. LOAD & SAVE operations in the patches section may have several alternatives - check out the tooltips.",
            "5. Patches can be renamed from the STORE menu.",
            "6. Start your journey by clicking FETCH and choosing ALL to fetch the current state of your synth.",
            "7. Holding CTRL whilst adjusting a control allows for finer movements.",
            "8. Hover over a control and use the up/down arrows to alter the value. Hold SHIFT to move in larger "
            "increments.",
            "9. Right click a control to map/unmap to XY and performance controls and for MIDI learn; right click XY "
            "pads/custom controls for options.",
            "10. SHIFT clicking a section header will randomise dials.",
            "11. CTRL clicking a section header will randomise all controls.",
            "12. A section's OPT button can load, save, init, reset or randomise just that section.",
            "13. Morph between two patches, or randomise from several patches, in RAND MORPH.",
            "14. Enable AUTO UPLOAD to upload patch changes to the synth whenever you STORE a patch.",
            "15. Enable LOAD AT STARTUP in settings to restore the current state of your synth the next time you load "
            "your set/project.",
            "16. In the Browser & Organiser, CTRL-click to add patch to selection, SHIFT-click to select range; right "
            "click on patches or groups of patches for options.",
            "17. In the Organiser, SHIFT-drag to copy patches, CTRL-drag to insert.",
            "18. In WAVE, L loads and S saves a wave as a .syx file and the arrow uploads it; a highlighted slot has "
            "not been uploaded yet.",
            "19. In WAVE, UPLOAD ALL sends every wave; AUTO UPLOAD sends a wave as soon as it changes.",
            "20. In the Wave Editor, draw the wave or set its 128 harmonics with the LEVEL and PHASE bars.",
            "21. In TUNING, LOAD reads Scala .scl and .kbm files; AUTO UPLOAD sends the table as you edit it.",
            "22. A patch's tuning setting of 0 is standard tuning; 1-16 selects a tuning table.",
            "23. Tick PERFORM in Settings to show the PERFORM, USER and KEYS buttons.",
            "24. Use the HELP button to toggle this display."};
}

// Empties the list first, so that what a test reads comes from this build alone. With send_tip the
// list also gets the tip about controls in [ ] and the SEND button.
void rebuild(qvr_gui::MainGUI_Base& w, bool send_tip = false)
{
    w.help_lines.clear();
    w.build_help(send_tip);
}
} // namespace

TEST(HelpTexts, ThePluginListInOrderWithNumbersAndPlaces)
{
    Window_Rig rig;
    auto& w = rig.base_window();
    // The flags have to be set before the rebuild, which is when the tips are chosen. They govern
    // tips 9, 13, 16 and 17 of the full list.
    for (auto* flag : {"has_control_rhm", "has_rand", "has_morph", "has_patch_browse"})
        tq_winzoom::set_flag(rig.state(), flag, true);
    rebuild(w);
    EXPECT_EQ(texts_of(w), full_plugin_list());
    // Lines are 22 apart starting at 10, so the first is at 10 and the twenty-fourth at 10 + 22 *
    // 23 = 516.
    for (int i = 0; i < w.help_lines.size(); ++i)
    {
        EXPECT_EQ(w.help_lines[i].x, 0);
        EXPECT_EQ(w.help_lines[i].y, 10 + 22 * i);
        EXPECT_FALSE(w.help_lines[i].highlight);
    }
    // Late creation built the same list (the presets bar offers no "Send" in this edition).
    Window_Rig fresh;
    // No flag is set and rebuild is not called for this rig, so it checks the list the window
    // makes for itself and that the edition has the optional tips on by default.
    EXPECT_EQ(texts_of(fresh.base_window()), full_plugin_list());
}

TEST(HelpTexts, OptionalTipsFollowTheirConditionsAndTheNumbersFollowTheLines)
{
    Window_Rig rig;
    auto& w = rig.base_window();
    // Looks for a tip whatever its number: the text is cut after the first ". ", so "13. Morph
    // between" is compared from "Morph" on. A line without ". " gives an empty string and matches
    // none of the starts asked for here.
    auto has = [&](const juce::String& start)
    {
        for (const auto& line : w.help_lines)
            if (line.text.fromFirstOccurrenceOf(". ", false, false).startsWith(start))
                return true;
        return false;
    };

    // Neither randomise nor morph: the RAND MORPH tip goes and the following tips move up.
    tq_winzoom::set_flag(rig.state(), "has_rand", false);
    // Both flags have to be off for the tip to go, as turning has_morph back on below brings it
    // back with has_rand still off.
    tq_winzoom::set_flag(rig.state(), "has_morph", false);
    rebuild(w);
    EXPECT_FALSE(has("Morph between two patches"));
    // Index 12 is the thirteenth line. The AUTO UPLOAD tip is number 14 in the full list and takes
    // over the number and the place of the tip that went.
    EXPECT_EQ(w.help_lines[12].text, "13. Enable AUTO UPLOAD to upload patch changes to the synth whenever you STORE "
                                     "a patch.");
    EXPECT_EQ(w.help_lines[12].y, 10 + 22 * 12);
    tq_winzoom::set_flag(rig.state(), "has_morph", true);
    rebuild(w);
    EXPECT_TRUE(has("Morph between two patches")) << "either flag is enough";

    tq_winzoom::set_flag(rig.state(), "has_control_rhm", false);
    tq_winzoom::set_flag(rig.state(), "has_patch_browse", false);
    // Two flags off remove three tips, since has_patch_browse governs both the Browser and the
    // Organiser lines, while the argument adds the SEND tip.
    rebuild(w, true);
    EXPECT_FALSE(has("Right click a control"));
    EXPECT_FALSE(has("In the Browser & Organiser"));
    EXPECT_FALSE(has("In the Organiser"));
    EXPECT_TRUE(has("Any controls surrounded in [ ] do not have real-time updates on the synth and will need to be "
                    "sent via the SEND button - or enable AUTO-SEND."));
    // The edition's tips come right before the last line.
    const int n = w.help_lines.size();
    // Compared by its ending, because the number in front depends on how many optional tips are in
    // the list.
    EXPECT_TRUE(w.help_lines[n - 2].text.endsWith("Tick PERFORM in Settings to show the PERFORM, USER and KEYS "
                                                  "buttons."));
    // The last number equals the count of lines, so the numbering has neither gaps nor repeats
    // after tips have come and gone.
    EXPECT_EQ(w.help_lines[n - 1].text, juce::String(n) + ". Use the HELP button to toggle this display.");
}

TEST(HelpTexts, OneBankAndTheStandaloneBuildChangeTheirTips)
{
    Window_Rig rig;
    auto& w = rig.base_window();
    auto* store = dynamic_cast<qvr_midi::Presets*>(rig.app->get_presets());
    ASSERT_NE(store, nullptr);
    // Going from 4 to 1 in the second argument makes tip 2 offer "the current patch or all
    // patches" and drop the choice of a bank.
    store->set_size(512, 1, -1);
    qvr_audio_app::ProcessWide::is_vst3 = false;
    qvr_audio_app::ProcessWide::is_standalone = true;
    rebuild(w);
    // These flags are static and shared by the whole process. They are put back straight after the
    // rebuild, before any assertion, so that a failure cannot leave them changed for later tests.
    qvr_audio_app::ProcessWide::is_standalone = false;
    qvr_audio_app::ProcessWide::is_vst3 = true;
    store->set_size(512, 4, -1);

    // The lines were stored by the rebuild, so they still hold the standalone texts although the
    // flags and the size are back.
    const auto texts = texts_of(w);
    EXPECT_TRUE(texts.contains("2. FETCH, UPLOAD & INIT in the patches section open a menu to work on the current "
                               "patch or all patches."));
    // The standalone tip takes the place of the LOAD AT STARTUP tip, so number 15 stays and the
    // tips after it keep theirs.
    EXPECT_TRUE(texts.contains("15. Use the logo in the top-left corner of the editor to toggle full screen mode."));
    for (const auto& t : texts)
        EXPECT_FALSE(t.contains("LOAD AT STARTUP"));
}

TEST(HelpTexts, ACreditsLineEndsTheListWithoutANumber)
{
    Window_Rig rig;
    auto& w = rig.base_window();
    w.credits_text = "Made with care";
    rebuild(w);
    // Refers into the list itself, so it must not be used after the rebuild further down, which
    // empties the list.
    const auto& last = w.help_lines.getReference(w.help_lines.size() - 1);
    EXPECT_EQ(last.text, "Made with care");
    EXPECT_EQ(last.x, 0);
    // The credits are placed from the bottom, one line height of 22 above the status bar, and not
    // at the next 10 + 22 * i place of the tips.
    EXPECT_EQ(last.y, w.design_size().y - w.get_status_bar_height() - 22);
    // A second list starts its numbers again.
    w.credits_text = {};
    // With the credits empty again, a second build on the same window shows that the counter
    // starts at 1 each time and does not carry on from the first list.
    rebuild(w);
    EXPECT_TRUE(w.help_lines[0].text.startsWith("1. "));
}
