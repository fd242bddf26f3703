// The main window's operations over its registered sections and randomise labels, and the
// audition window it shows modally for the presets bar.
#include "KeysRig.h"

#include "browser/Audition.h"
#include "browser/Presets_UI.h"
#include "editor/VireOsc.h"
#include "controls/MyLabel.h"
#include "params/Parameters.h"
#include "pages/UIComponent_Section.h"
#include "perform/MorphControls.h"
#include "perform/SubPanel.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using tq_winkeys::Keys_Rig;

namespace
{
// ARGB values compared exactly, so a change in alpha alone also fails the test.
constexpr juce::uint32 excluded_colour = 0xa0c080ffu, included_colour = 0xb0404040u;

juce::uint32 background(qvr_gui::MyLabel& label)
{
    return label.findColour(juce::Label::backgroundColourId).getARGB();
}

/** The registered randomise labels that name a section group. */
std::vector<qvr_gui::MyLabel*> group_labels(qvr_gui::MainGUI_Base& w)
{
    // An entry whose label is gone reads as null and is skipped. Leaving out negative values also
    // matters to the callers, which cast operation_value % 100 to size_t: a negative remainder
    // would become a huge index.
    std::vector<qvr_gui::MyLabel*> out;
    for (auto& entry : w.rand_labels)
        if (auto* label = entry.getComponent(); label != nullptr && label->operation_value >= 0)
            out.push_back(label);
    return out;
}

// Null sections and controls are skipped, so the count also works while a test keeps an empty
// entry in the list. isEnabled() is false under a disabled parent too, so disabling a whole
// section counts for each of its controls.
int count_enabled_controls(qvr_gui::MainGUI_Base& w)
{
    int n = 0;
    for (auto* s : w.sections)
        if (s != nullptr)
            for (auto& c : s->controls)
                n += c != nullptr && c->as_component()->isEnabled() ? 1 : 0;
    return n;
}
} // namespace

TEST(SectionBroadcasts, ExclusionMarksFollowTheRandomiseSetInMode1AndTheMorphSetOtherwise)
{
    Keys_Rig r;
    auto& w = r.window();
    auto* table = r.rig.app->get_parameters();
    const auto labels = group_labels(w);
    // One label serves each set, and a third leaves room for one that both include.
    ASSERT_GE(labels.size(), 3u);
    // Section of the first label out of the randomise set, of the second out of the morph set.
    const auto first = (size_t)(labels[0]->operation_value % 100), second = (size_t)(labels[1]->operation_value % 100);
    // If both labels named the same section, the two sets would be identical and the marks could
    // not tell which one a mode reads.
    ASSERT_NE(first, second);
    table->randomise_sections.assign(table->randomise_sections.size(), true);
    table->morph_sections.assign(table->morph_sections.size(), true);
    table->randomise_sections[first] = false;
    table->morph_sections[second] = false;
    // The backgrounds are read before any marking, since these are the colours that hiding the
    // marks must bring back.
    std::vector<juce::uint32> own;
    for (auto* label : labels)
        own.push_back(background(*label));

    struct Case
    {
        int mode;
        size_t excluded;
    };
    // Each case expects its one excluded section and no other. Mode 7 stands for a value other
    // than 1 and 2, and must fall back to the morph set like mode 2.
    for (const auto& c : {Case{1, first}, Case{2, second}, Case{7, second}})
    {
        w.show_excluded_controls(true, c.mode);
        for (auto* label : labels)
        {
            const bool out = (size_t)(label->operation_value % 100) == c.excluded;
            EXPECT_EQ(background(*label), out ? excluded_colour : included_colour)
                << "mode " << c.mode << " " << label->getText();
        }
        // Every label must be back to its own colour before the next case, or a leftover mark
        // could pass for a new one.
        w.show_excluded_controls(false, c.mode);
        for (size_t i = 0; i < labels.size(); ++i)
            EXPECT_EQ(background(*labels[i]), own[i]) << "mode " << c.mode << " " << labels[i]->getText();
    }

    // The morph panel's "Exclude Morph" toggle marks the morph set.
    auto* panel = dynamic_cast<qvr_gui::SubPanel*>(w.get_place_page("SubPanel"));
    ASSERT_NE(panel, nullptr);
    auto* morph = &panel->morph_controls;
    // The synchronous notification runs the button's listeners before the call returns, so the
    // colours can be read without settling.
    morph->exclude_button.setToggleState(true, juce::sendNotificationSync);
    for (auto* label : labels)
        EXPECT_EQ(background(*label),
                  (size_t)(label->operation_value % 100) == second ? excluded_colour : included_colour);
    morph->exclude_button.setToggleState(false, juce::sendNotificationSync);
    EXPECT_EQ(background(*labels[1]), own[1]);
}

TEST(SectionBroadcasts, TheBroadcastsReachEveryRegisteredSectionAndSkipEmptyEntries)
{
    Keys_Rig r;
    auto& w = r.window();
    const int enabled = count_enabled_controls(w);
    // With no control enabled at the start, the comparisons below would hold even if the
    // broadcasts did nothing.
    ASSERT_GT(enabled, 0);
    // The null entry stays in the list through both tablet_perform_all() calls and
    // build_section_pages(), so each of them has to step over it.
    w.sections.add(nullptr);
    w.tablet_perform_all(true);
    EXPECT_EQ(count_enabled_controls(w), 0);
    w.tablet_perform_all(false);
    EXPECT_EQ(count_enabled_controls(w), enabled);
    w.build_section_pages();
    // The list is back to real sections before the rig is destroyed.
    w.sections.removeAllInstancesOf(nullptr);
    EXPECT_EQ(count_enabled_controls(w), enabled);
}

TEST(SectionBroadcasts, TheSectionsPageButtonsFollowTheTabletPage)
{
    // Declared before the rig, so the tablet layout is in force while the window is built and is
    // released only after the window is gone.
    tq_window::Layout_Scope tablet(true, false);
    Keys_Rig r;
    auto& w = r.window();
    qvr_gui::UIComponent_Section* osc = nullptr;
    // The first match is kept. A null entry is harmless here, because dynamic_cast of a null
    // pointer yields null.
    for (auto* s : w.sections)
        if (osc == nullptr && dynamic_cast<qvr_tq::Vire::Osc*>(s) != nullptr)
            osc = s;
    ASSERT_NE(osc, nullptr);
    // The compact header of the tablet pages other than 1 offers "1->3"; page 1 shows all three.
    EXPECT_NE(osc->find_page_button("1->3"), nullptr);
    // Setting the layout is followed by build_section_pages() before the buttons are looked up
    // again. Each check calls find_page_button() anew rather than keeping a pointer across the
    // rebuild.
    w.set_tablet_layout(1);
    w.build_section_pages();
    EXPECT_EQ(osc->find_page_button("1->3"), nullptr);
    EXPECT_NE(osc->find_page_button("Fixed Wave"), nullptr);
    w.set_tablet_layout(0);
    w.build_section_pages();
    EXPECT_NE(osc->find_page_button("1->3"), nullptr);
}

TEST(AuditionWindow, ShownModallyForThePresetsBarAndHiddenWhateverEndsIt)
{
    Keys_Rig r;
    auto& w = r.window();
    auto* bar = dynamic_cast<qvr_gui::Presets_UI*>(&w.get_presets_bar());
    ASSERT_NE(bar, nullptr);
    auto* place = w.find_place("Audition");
    auto* page = dynamic_cast<qvr_gui::Audition*>(w.get_place_page("Audition"));
    ASSERT_NE(place, nullptr);
    ASSERT_NE(page, nullptr);
    // Preset 5 is the slot the audition page must report once the bar opens it.
    bar->select_preset(5, false, false, true);
    tq_test::settle();

    // The bar's audition entry: filled for the bar's store at its preset, in front, modal.
    bar->show_audition();
    tq_test::settle();
    EXPECT_TRUE(place->isVisible());
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->isCurrentlyModal(false));
    EXPECT_EQ(page->get_store(), bar->get_presets());
    EXPECT_EQ(page->get_bar(), bar);
    EXPECT_EQ(page->get_selected_slot(), 5);
    // JUCE draws later children on top, so the last child index means the window is in front.
    EXPECT_EQ(w.getIndexOfChildComponent(place), w.getNumChildComponents() - 1);

    // Any result ends it: the window is hidden, not deleted.
    page->exitModalState(42);
    tq_test::settle();
    EXPECT_FALSE(place->isVisible());
    EXPECT_EQ(w.get_place_page("Audition"), page);

    // It opens again with new contents, and Escape closes it the same way.
    w.browse_for_presets(bar->get_presets(), bar, 9, 0, {});
    tq_test::settle();
    EXPECT_TRUE(place->isVisible());
    EXPECT_TRUE(page->isCurrentlyModal(false));
    EXPECT_EQ(page->get_selected_slot(), 9);
    // Calling keyPressed() directly makes the test independent of keyboard focus, and the true
    // result shows that the page consumed the key.
    EXPECT_TRUE(page->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    tq_test::settle();
    EXPECT_FALSE(place->isVisible());
    EXPECT_FALSE(page->isCurrentlyModal(false));
}
