// The synth page base, the Vire main window and the Vire editor page: pages and modes, colours,
// section order and visibility per view, the sections' requests and the layout bounds.
#include "WindowRig.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "device/VirePreset.h"
#include "editor/VireSynthMain.h"
#include "presets/Presets.h"
#include "params/Parameters.h"
#include "window/SynthMain_Base.h"

#include <gtest/gtest.h>

using qvr_tq::Vire::Section;
using qvr_tq::Vire::SynthMain;
using tq_window::Layout_Scope;
using tq_window::Window_Rig;

namespace
{
// Lists the names in Section order, reading each section's own visibility flag. JUCE's isVisible
// does not look at the parents, so a section on a hidden page still counts as visible here.
juce::StringArray visible_sections(SynthMain& page)
{
    juce::StringArray names;
    for (int i = 0; i < qvr_tq::Vire::num_sections; ++i)
        if (page.section((Section)i).isVisible())
            names.add(page.section((Section)i).getName());
    return names;
}

// Builds the expected counterpart of visible_sections by taking names out of the full list.
// Comparing two StringArrays depends on order, so the result keeps the list's order. A misspelt
// name removes nothing, and the comparison that uses the result then fails.
juce::StringArray all_sections_except(std::initializer_list<const char*> hidden)
{
    // The 26 names must stand in the order of the Section values:
    // SectionsInListOrderAndDesktopVisibility compares them with the page's sections index by
    // index, and visible_sections walks the same numbering.
    const juce::StringArray order = {"Oscillator 1", "Oscillator 2", "Oscillator 3", "Osc", "Amp Env", "Mod Env 1",
                                     "Mod Env 2", "LFO 1", "LFO 2", "LFO 3", "LFO 4", "Filter", "Voice", "Arp",
                                     "Chorus", "Delay", "Reverb", "Mixer", "FX", "Dist", "FM 1", "FM 2", "FM 3",
                                     "Multi", "Wave", "Animate"};
    juce::StringArray out = order;
    for (const auto* name : hidden)
        out.removeString(name);
    return out;
}
} // namespace

TEST(SynthPageBase, NameEditorPartIndexAndPanels)
{
    Window_Rig rig;
    auto& page = *rig.window().get_single_page();
    EXPECT_EQ(page.getName(), "SynthMain");
    auto& editor = page.patch_name_editor;
    EXPECT_EQ(editor.getName(), "PatchName");
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.findColour(juce::TextEditor::textColourId), juce::Colours::white);
    EXPECT_EQ(editor.findColour(juce::TextEditor::backgroundColourId).getARGB(), 0xff202020u);
    EXPECT_FALSE(editor.getWantsKeyboardFocus());

    // The base answers page index minus the window's first part (here 0) and -1 below it.
    EXPECT_EQ(page.qvr_gui::SynthMain_Base::get_part_index(false), 0);
    EXPECT_EQ(page.qvr_gui::SynthMain_Base::get_part_index(true), -1) << "part mode 1 asks for -1";

    // Showing the second panel clears the first's overlay; its mod view hides the overlay.
    page.extra_shown = true;
    // The qualified name runs the base class's version even where the editor page has its own, so
    // the flags checked below are the base's doing. Setting extra_shown by hand first gives the
    // call something to clear.
    page.qvr_gui::SynthMain_Base::show_mods(true, 0, -1);
    EXPECT_FALSE(page.extra_shown);
    EXPECT_TRUE(page.mod_shown);
    page.set_mod_view(true);
    EXPECT_FALSE(page.mod_shown);

    // The page paints black.
    page.setBounds(0, 0, 40, 30);
    // The sections and the name editor are hidden so that their pixels cannot count as lit; the
    // snapshot is meant to show the page's own background.
    for (int i = 0; i < qvr_tq::Vire::num_sections; ++i)
        page.section((Section)i).setVisible(false);
    page.patch_name_editor.setVisible(false);
    EXPECT_EQ(tq_window::lit_pixels(tq_window::snapshot(page)), 0);
}

TEST(VireWindow, ModesPagesAndSizes)
{
    struct Case
    {
        bool zurezu;
        int pages, width, height, part_mode, first_part;
    };
    // The first case is the single-page window with part mode 1 and first part 0, the second the
    // three-page window with part mode 3 and first part 1. The remaining checks in the loop apply
    // the same rules to both.
    for (const auto& c : {Case{false, 1, 1700, 700, 1, 0}, Case{true, 3, 1750, 750, 3, 1}})
    {
        SCOPED_TRACE(c.zurezu ? "Zurezu" : "Vire");
        Window_Rig rig(c.zurezu);
        auto& w = rig.window();
        EXPECT_EQ(w.synth_pages.size(), c.pages);
        EXPECT_EQ(w.content_width(), c.width);
        EXPECT_EQ(w.content_height(), c.height);
        EXPECT_EQ(w.get_options().part_mode, c.part_mode);
        EXPECT_EQ(w.get_options().first_part, c.first_part);
        int nw = 0, nh = 0;
        // The natural size adds 30 pixels of height to the content and leaves the width alone:
        // 1700 by 700 becomes 1700 by 730, and 1750 by 750 becomes 1750 by 780.
        w.get_natural_size(nw, nh);
        EXPECT_EQ(nw, c.width);
        EXPECT_EQ(nh, c.height + 30);
        EXPECT_EQ(w.get_variant_name(), c.zurezu ? "zurezu" : "");
        // Page 0 answers -1 in both windows, and the three-page window goes on with 0 and 1. This
        // is the page's own answer; the base version, called by its qualified name in
        // NameEditorPartIndexAndPanels, gives 0 for the single page.
        for (int i = 0; i < w.synth_pages.size(); ++i)
            EXPECT_EQ(w.synth_pages[i]->get_part_index(false), i - 1) << "page " << i;
    }
}

TEST(VireWindow, ColoursTipsAndAnswers)
{
    Window_Rig rig;
    auto& w = rig.window();
    const auto& state = rig.state();
    const auto button = state.button_colour;
    // Indexes 0 and 10 take whatever button colour the state holds, so that colour is read first
    // instead of being written out here; the other four have fixed values.
    const std::pair<int, juce::uint32> colours[] = {
        {0, button}, {1, 0xff2f7cf6}, {3, 0xffc89ed1}, {7, 0xff00bdb4}, {10, button}, {11, 0xff007ff0}};
    for (const auto& [index, argb] : colours)
    {
        EXPECT_EQ(state.get_colours()[index], argb) << index;
        // Having the colour in the table is not enough: each one must also exist as a property of
        // its own, named by its index, such as "colour_3".
        EXPECT_TRUE(state.has_property("colour_" + juce::String(index))) << index;
    }
    // The two ends of the range behave differently. Index -1 falls back to the button colour,
    // while 12, one past the last of the twelve entries, gives 0.
    EXPECT_EQ(w.get_patch_colour(-1), button);
    EXPECT_EQ(w.get_patch_colour(12), 0u);
    EXPECT_EQ(w.get_accent_colour(), 0xffff5000u);
    EXPECT_EQ(w.get_metric_a(), 14);
    EXPECT_EQ(w.get_metric_b(), 16);
    EXPECT_EQ(w.get_text_height(), -15);
    EXPECT_EQ(w.get_vmacro_name(1024), "VMacro");
    EXPECT_EQ(w.get_vmacro_name(999), "Unknown");
    const auto tips = w.get_help_tips();
    ASSERT_EQ(tips.size(), 6);
    EXPECT_EQ(tips[0], "In WAVE, L loads and S saves a wave as a .syx file and the arrow uploads it; a highlighted "
                       "slot has not been uploaded yet.");
    EXPECT_EQ(w.help_font_height, 23);
}

TEST(VireWindow, ColoursOfAFilledTableKeepTheirIndexes)
{
    // A table that already holds entries gets the missing ones; the sections' indexes stay.
    Window_Rig rig;
    // Both entries are set before the first call to rig.window(), so the window meets a table that
    // is already partly filled.
    rig.state().set_colour(0, 0xff111111);
    rig.state().set_colour(1, 0xff222222);
    // The call is made for its effect on the colour table. The reference itself is not needed, and
    // ignoreUnused keeps the compiler from warning about it.
    auto& w = rig.window();
    juce::ignoreUnused(w);
    // Two entries were present and ten are added, which makes 12. Had the whole default set been
    // appended after the existing two, the colour expected at index 3 would sit at index 5 and the
    // size would be 14.
    EXPECT_EQ(rig.state().get_colours().size(), 12);
    EXPECT_EQ(rig.state().get_colours()[3], 0xffc89ed1u);
    EXPECT_EQ(rig.state().get_colours()[11], 0xff007ff0u);
}

TEST(VireWindow, ViewsShowAndHideTheSynthPages)
{
    Window_Rig rig(true);
    auto& w = rig.window();
    EXPECT_TRUE(w.get_single_page()->isVisible());
    EXPECT_FALSE(w.get_part_a_page()->isVisible());
    w.show_view(qvr_gui::View::keyboard);
    for (auto* page : w.synth_pages)
        EXPECT_FALSE(page->isVisible());
    // The part is chosen while the keyboard view hides the synth pages, so the next call has to
    // bring up part A's page instead of the single page shown at the start.
    w.select_part(1, true, false);
    w.show_view(qvr_gui::View::synth);
    EXPECT_TRUE(w.get_part_a_page()->isVisible());
    EXPECT_FALSE(w.get_single_page()->isVisible());
    EXPECT_EQ(rig.app->get_parameters()->get_current_part_path(), "/t1");
    // Setting the flag changes nothing on screen by itself; update_visibility has to run
    // afterwards to apply it. The view is still synth at this point, so the flag alone is what
    // hides the page.
    w.wave_shown = true;
    w.update_visibility();
    EXPECT_FALSE(w.get_part_a_page()->isVisible()) << "the Wave view shows no synth page";
}

TEST(VireEditorPage, SectionsInListOrderAndDesktopVisibility)
{
    Window_Rig rig;
    auto& page = *rig.window().get_single_page();
    ASSERT_EQ(page.sections.size(), 26);
    const auto expected = all_sections_except({});
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(page.sections[i]->getName(), expected[i]) << i;
    // Eight of the 26 sections start hidden, which leaves 18. LFO 3 and LFO 4 are among them
    // because they share their places with LFO 1 and LFO 2.
    EXPECT_EQ(visible_sections(page),
              all_sections_except({"LFO 3", "LFO 4", "FM 1", "FM 2", "FM 3", "Multi", "Wave", "Animate"}));
    EXPECT_FALSE(page.get_mod_matrix()->isVisible());
    EXPECT_FALSE(page.get_fx_mods()->isVisible());
    EXPECT_EQ(page.get_num_pages(), 5);
    EXPECT_EQ(page.get_page_button(4)->getButtonText(), "5");
}

TEST(VireEditorPage, SectionActionsSwitchTheDesktopViews)
{
    Window_Rig rig;
    auto& page = *rig.window().get_single_page();
    const auto normal = visible_sections(page);
    // The two lists name just the sections worth checking after a step, not the complete visible
    // set. The comparison with the starting set after the loop covers the rest.
    struct Step
    {
        const char* path;
        int action;
        std::initializer_list<const char*> shown, hidden;
    };
    // The steps run in order on one page, and each starts from the state the previous one left, so
    // they cannot be reordered freely. "/voice" 1 puts the FM sections in place of Voice and Arp,
    // and "/fm1" 0 brings those back. Action 0 is not a general close: on "/arp" it opens Wave.
    // The last step uses an unknown path, which must leave Voice showing.
    const Step steps[] = {
        {"/voice", 1, {"FM 1", "FM 2", "FM 3"}, {"Voice", "Arp"}},
        {"/fm1", 0, {"Voice", "Arp"}, {"FM 1"}},
        {"/arp", 0, {"Wave"}, {"Oscillator 1", "Oscillator 2", "Oscillator 3", "Voice", "Arp"}},
        {"/wave", 0, {"Voice", "Arp", "Oscillator 1"}, {"Wave"}},
        {"/voice", 2, {"Multi"}, {"Voice"}},
        {"/multi", 0, {"Voice"}, {"Multi"}},
        {"/osc2", 1, {"Animate"}, {"Arp"}},
        {"/animate", 0, {"Arp"}, {"Animate"}},
        {"/nothing", 3, {"Voice"}, {}},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(juce::String(s.path) + " " + juce::String(s.action));
        page.section_action(s.path, s.action);
        const auto now = visible_sections(page);
        for (const auto* name : s.shown)
            EXPECT_TRUE(now.contains(name)) << name;
        for (const auto* name : s.hidden)
            EXPECT_FALSE(now.contains(name)) << name;
    }
    EXPECT_EQ(visible_sections(page), normal) << "every view was left again";

    // The mod matrix lies over the voice section in single-slot mode; the effects panel at slot 3.
    page.section_action("/voice", 0);
    EXPECT_TRUE(page.get_mod_matrix()->isVisible());
    EXPECT_TRUE(page.get_mod_matrix()->single);
    // The second argument picks the panel, here 1 for the effects panel, and the third the
    // selected cell. The matrix was left in single-slot mode by the "/voice" action just before,
    // so this also shows that mode moving from one panel to the other.
    page.show_mods(true, 1, 3);
    EXPECT_TRUE(page.get_fx_mods()->isVisible());
    EXPECT_TRUE(page.get_fx_mods()->single);
    EXPECT_EQ(page.get_fx_mods()->selected_cell, 3);
    EXPECT_FALSE(page.get_mod_matrix()->single) << "single-slot mode goes to the panel chosen";
    page.show_mods(false, 0, -1);
    EXPECT_FALSE(page.get_fx_mods()->isVisible());
}

TEST(VireEditorPage, LfoSwappingOnTheDesktop)
{
    Window_Rig rig;
    auto& page = *rig.window().get_single_page();
    // Index 3 switches between LFO 1 and LFO 3, and index 4 between LFO 2 and LFO 4. With two
    // sections to a slot, a second call with the same index returns to the first.
    page.cycle_section(3);
    EXPECT_TRUE(page.section(Section::lfo3).isVisible());
    EXPECT_FALSE(page.section(Section::lfo1).isVisible());
    EXPECT_TRUE(page.section(Section::lfo2).isVisible()) << "the other slot is independent";
    page.cycle_section(3);
    EXPECT_TRUE(page.section(Section::lfo1).isVisible());
    page.cycle_section(4);
    EXPECT_TRUE(page.section(Section::lfo4).isVisible());
    EXPECT_FALSE(page.section(Section::lfo2).isVisible());
}

TEST(VireEditorPage, TabletSubPagesAndCycling)
{
    // The layout scope is declared before the rig, so the window is created under the tablet
    // layout, and it is destroyed after the rig, so the layout stays in force for the window's
    // whole life.
    Layout_Scope layout(true, false);
    Window_Rig rig;
    auto& page = *rig.window().get_single_page();
    page.setSize(1024, 700);
    page.set_tablet_page(2);
    page.update_visibility();
    EXPECT_EQ(visible_sections(page), juce::StringArray({"Amp Env", "Mod Env 1", "Mod Env 2", "Filter", "Mixer"}));
    page.cycle_section(0);
    EXPECT_EQ(page.osc_index, 0) << "sub-page 2 ignores cycling";

    page.set_tablet_page(0);
    // Three steps go from oscillator 1 through 2 and 3 and back to 1. The fourth, after the loop,
    // must land on oscillator 2, which shows that cycling works on this sub-page and that the wrap
    // was not simply a lack of movement.
    for (int i = 0; i < 3; ++i)
        page.cycle_section(0);
    EXPECT_TRUE(page.section(Section::osc1).isVisible()) << "three steps bring oscillator 1 back";
    page.cycle_section(0);
    EXPECT_TRUE(page.section(Section::osc2).isVisible());
    EXPECT_FALSE(page.section(Section::osc1).isVisible());
}

TEST(VireEditorPage, DesktopLayoutAt1200By800)
{
    Window_Rig rig;
    auto& page = *rig.window().get_single_page();
    page.setBounds(0, 0, 1200, 800);
    const auto voice = page.section(Section::voice).getBounds();
    const auto arp = page.section(Section::arp).getBounds();
    EXPECT_EQ(voice.getWidth(), 216);
    EXPECT_EQ(arp.getWidth(), 216);
    EXPECT_EQ(arp.getX() - voice.getRight(), 2);
    EXPECT_EQ(voice.getHeight(), 199);
    EXPECT_NEAR(page.section(Section::osc1).getHeight(), 198, 1);
    // Sections that replace one another share the same bounds, so switching between them needs a
    // change of visibility and no new layout.
    EXPECT_EQ(page.section(Section::lfo3).getBounds(), page.section(Section::lfo1).getBounds());
    EXPECT_EQ(page.section(Section::lfo4).getBounds(), page.section(Section::lfo2).getBounds());
    EXPECT_EQ(page.section(Section::multi).getBounds(), voice);
    EXPECT_EQ(page.section(Section::animate).getBounds(), arp);
    EXPECT_EQ(page.section(Section::wave).getBounds(),
              voice.getUnion(arp).getUnion(page.section(Section::osc3).getBounds()));
    const auto fm = page.section(Section::fm1).getBounds().getUnion(page.section(Section::fm3).getBounds());
    // The FM sections together fill the row of Voice and Arp: 216 + 2 + 216 = 434 pixels.
    EXPECT_EQ(fm.getWidth(), 434);
    EXPECT_EQ(fm.getPosition(), voice.getPosition());

    // The "Mod" view's row: mod matrix and effects modulation 4 : 1 with a 5-pixel gap.
    const auto mods = page.get_mod_matrix()->getBounds(), fx = page.get_fx_mods()->getBounds();
    EXPECT_EQ(fx.getX() - mods.getRight(), 5);
    // Widths are whole pixels, so the ratio is rarely exactly 4; the tolerance takes up the
    // rounding.
    EXPECT_NEAR((double)mods.getWidth() / fx.getWidth(), 4.0, 0.05);
}

TEST(VireEditorPage, PhoneLayoutAt568By320)
{
    Layout_Scope layout(false, true);
    Window_Rig rig(false, {});
    auto& w = rig.window();
    auto& page = *w.get_single_page();
    ASSERT_EQ(w.get_status_bar_height(), 20);
    page.setBounds(0, 0, 568, 320); // the strip is the status bar's height, 20
    const auto b1 = page.get_page_button(0)->getBounds(), b5 = page.get_page_button(4)->getBounds();
    // The buttons sit one pixel inside their row, so the checks add that pixel back on each side.
    // The row starts at 172 and is 395 wide, ending at 567 on a page 568 pixels wide.
    EXPECT_EQ(b1.getX() - 1, 172);
    EXPECT_EQ(b5.getRight() + 1 - 172, 395);
    const auto osc = page.section(Section::osc1).getBounds(), env = page.section(Section::env_amp).getBounds();
    // The two slots fill the height below the strip exactly: 20 + 149 + 2 + 149 = 320.
    EXPECT_EQ(osc.getY(), 20);
    EXPECT_EQ(env.getY() - osc.getBottom(), 2);
    EXPECT_EQ(osc.getHeight(), 149);
    EXPECT_EQ(env.getHeight(), 149);
    EXPECT_EQ(page.section(Section::osc3).getBounds(), osc);
    // On the phone LFO 4 shares its place with LFO 1, whereas on the desktop it shares with LFO 2.
    EXPECT_EQ(page.section(Section::lfo4).getBounds(), page.section(Section::lfo1).getBounds());
    page.update_visibility();
    EXPECT_EQ(visible_sections(page), juce::StringArray({"Oscillator 1", "Amp Env"}));
    page.show_page(3);
    EXPECT_EQ(visible_sections(page), juce::StringArray({"Chorus", "Delay", "Reverb", "Dist"}));
}

TEST(VireWindow, AWavetableFileLoadsForTheOscillatorOfItsIndex)
{
    Window_Rig rig;
    auto& w = rig.window();
    // A whole file as the synthesizer's wave dump of slot 2, in the file form.
    auto file = rig.sim->wave_header_of(2);
    // Byte 14 is set to 0 in the header and in each of the five blocks, which turns the
    // simulator's dump into the file form.
    file[14] = 0;
    for (int k = 0; k < 5; ++k)
    {
        auto block = rig.sim->wave_block_of(2, k);
        block[14] = 0;
        file.insert(file.end(), block.begin(), block.end());
    }
    // The lengths in the cases below are written for a file of exactly 2678 bytes. If the dump's
    // size changed, the test would stop here instead of failing later with a misleading result.
    ASSERT_EQ(file.size(), 2678u);
    struct Case
    {
        const char* what;
        int oscillator;
        size_t length;
        bool ok;
    };
    // The two accepted cases use different oscillators, because the preset is shared by all cases
    // and a flag set by an earlier load would make a repeated check pass without proving anything.
    const Case cases[] = {
        {"oscillator 1 (index 0), whole file", 0, 2678, true},
        {"oscillator 3 (index 2), whole file", 2, 2678, true},
        {"a byte short", 0, 2677, false},
        {"no fourth oscillator", 3, 2678, false},
    };
    auto* preset = dynamic_cast<qvr_tq::Vire::Preset*>(&rig.app->get_presets()->get_current(false));
    ASSERT_NE(preset, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The stream reads the vector's memory without copying it, so file has to outlive it. A
        // new stream for each case starts at the first byte and ends after the case's length,
        // which is how the short file is made.
        juce::MemoryInputStream stream(file.data(), c.length, false);
        const auto result = w.load_wavetable(c.oscillator, stream);
        EXPECT_EQ(result.first, c.ok);
        if (c.ok)
            EXPECT_TRUE(preset->wave_loaded[(size_t)c.oscillator]);
        else
            EXPECT_TRUE(result.second.isEmpty());
    }
}
