// The section core: options and numbering, registration with the main window, parts, the title
// with its dirty mark, and colours.
#include "SectionSupport.h"

#include "controls/MySlider.h"
#include "core/AppState.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using qvr_gui::UIComponent_Section;
using qvr_tq::Vire::Mode;
using tq_sections::options;
using tq_sections::Window_Instance;

// Each section here is built against a real window, so the test covers both the values derived
// from the options and what the constructor leaves in the window's lists. Sections made inside the
// loop are destroyed at the end of each pass and must not count in the size checks at the end.
TEST(SectionCore, OptionsNumberTitlePathAndGroupAndTheHeaderPartsAreNamed)
{
    Window_Instance w(Mode::vire, false);
    struct Case
    {
        int instance;
        bool number_path;
        const char* title;
        const char* path;
        int group;
    };
    // The instance counts from 0 while the shown number counts from 1: instance 2 gives "Osc 3"
    // and moves group 7 to 7 + 2 = 9. The path takes the number only with number_path, giving
    // "/osc3". Instance -1 means unnumbered, so title, path and group stay as passed even though
    // number_path is true.
    for (const auto& c : {Case{-1, true, "Osc", "/osc", 7}, Case{0, false, "Osc 1", "/osc", 7},
                          Case{2, false, "Osc 3", "/osc", 9}, Case{2, true, "Osc 3", "/osc3", 9}})
    {
        auto o = options(c.instance, 1);
        o.number_path = c.number_path;
        UIComponent_Section section(w.s->app, "/osc", "Osc", 7, o);
        EXPECT_EQ(section.title, c.title);
        EXPECT_EQ(section.path, c.path);
        EXPECT_EQ(section.group_index, c.group);
        EXPECT_EQ(section.getName(), c.title);
        EXPECT_EQ(section.title_label->getText(), c.title);
        EXPECT_EQ(section.slot_kind, 7); // Load and Save use the unnumbered group
    }
    auto o = options();
    o.space_before_number = false;
    o.instance = 0;
    // This section lives until the end of the test, so it is one of the two that the window's
    // lists are expected to hold below.
    UIComponent_Section joined(w.s->app, "/env", "Env", 3, o);
    EXPECT_EQ(joined.title, "Env1");
    EXPECT_EQ(joined.path, "/env1");

    UIComponent_Section section(w.s->app, "/osc", "Osc", 7, options());
    EXPECT_EQ(section.title_label->getName(), "Section:Osc");
    EXPECT_EQ(section.ab_button->getButtonText(), "A/B");
    EXPECT_EQ(section.rand_button->getButtonText(), "Rand");
    EXPECT_EQ(section.init_button->getButtonText(), "Init");
    EXPECT_EQ(section.reset_button->getButtonText(), "Reset");
    EXPECT_EQ(section.opt_button->getButtonText(), "Opt");
    EXPECT_EQ(section.header_combo->getName(), "Combo");
    EXPECT_EQ(section.select_popup->getName(), "Select");
    EXPECT_TRUE(section.ab_button->isVisible());
    EXPECT_TRUE(section.ab_button->getClickingTogglesState());
    EXPECT_TRUE(section.opt_button->isVisible());
    EXPECT_FALSE(section.rand_button->isVisible()); // desktop: no Rand, Init, Reset in the header
    EXPECT_EQ(section.ab_button->findColour(juce::TextButton::buttonColourId).getARGB(), 0xff303030u);
    EXPECT_EQ(section.opt_button->findColour(juce::TextButton::buttonColourId).getARGB(), 0xff303030u);

    // Registered with the window: section list, randomise labels, slot pop-up in the content.
    auto& window = w.window();
    EXPECT_TRUE(window.sections.contains(&section));
    EXPECT_TRUE(window.rand_labels.contains(section.title_label.get()));
    EXPECT_EQ(section.title_label->operation, 5);
    EXPECT_EQ(section.title_label->operation_value, 7);
    EXPECT_EQ(section.select_popup->getParentComponent(), window.get_content_component());
    EXPECT_FALSE(section.select_popup->isVisible());
    {
        // The window keeps plain pointers to sections and title labels, so the destructor has to
        // take both out again. If it did not, the two counts below would be one higher and the
        // lists would point at a dead section.
        UIComponent_Section gone(w.s->app, "/lfo", "LFO", 5, options());
    }
    EXPECT_EQ(window.sections.size(), w.own_sections + 2); // this one and "Env1"
    EXPECT_EQ(window.rand_labels.size(), w.own_rand_labels + 2);
    // getIndexOfChildComponent gives -1 for a component that is not a child, so this shows that
    // the other section's destruction left this pop-up in place.
    EXPECT_GE(window.get_content_component()->getIndexOfChildComponent(section.select_popup.get()), 0);
}

TEST(SectionCore, APartPrefixesThePathAndMovesTheGroup)
{
    Window_Instance w(Mode::vire, false);
    UIComponent_Section section(w.s->app, "/osc1", "Osc", 4, options());
    // Parts count from 0 but the path prefix counts from 1, so part 1 becomes "/t2". The group
    // moves from 4 to 204, while part_index keeps the number as passed.
    section.set_section_part(1);
    EXPECT_EQ(section.path, "/t2/osc1");
    EXPECT_EQ(section.group_index, 204);
    EXPECT_EQ(section.part_index, 1);
}

using tq_sections::Slider_Section;

TEST(SectionCore, MovingAControlMarksTheTitleDirtyAndMovingItBackClearsIt)
{
    Window_Instance w;
    Slider_Section s(w, {"/filter/res", "/filter/overdrive"});
    auto& section = *s.section;
    auto& res = *s.list[0];
    section.reset(); // the synthesizer's values may differ from the stored patch: start clean
    EXPECT_EQ(section.title_label->getText(), "Filter");

    const int stored = res.get_stored_value();
    // Picks a neighbour of the stored value that stays in range: one below at the maximum,
    // otherwise one above. Always adding one would be clamped back to the stored value at the
    // maximum, and nothing would become dirty.
    const int other = stored == res.max ? stored - 1 : stored + 1;
    // The synchronous notification runs the listeners before setValue returns, so the parameter
    // and title can be checked without pumping messages.
    s.slider(0).setValue(other, juce::sendNotificationSync);
    EXPECT_EQ(res.get_value(), other);
    EXPECT_EQ(section.title_label->getText(), "*Filter");
    EXPECT_TRUE(section.dirty_shown);
    EXPECT_TRUE(section.is_dirty(true));
    EXPECT_FALSE(section.is_dirty(false));
    EXPECT_TRUE(w.window().check_dirty(false));

    // The dirty state compares the current value with the stored one and does not remember that an
    // edit took place, so returning to the stored value is enough to clear the mark.
    s.slider(0).setValue(stored, juce::sendNotificationSync);
    EXPECT_EQ(res.get_value(), stored);
    EXPECT_EQ(section.title_label->getText(), "Filter");
    EXPECT_FALSE(section.dirty_shown);

    // A parameter excluded from dirty tracking never marks the title.
    res.no_dirty = true;
    s.slider(0).setValue(other, juce::sendNotificationSync);
    EXPECT_EQ(section.title_label->getText(), "Filter");
    // Tracking is switched on again before the value goes back, so the title is up to date and
    // unmarked when the threaded part starts.
    res.no_dirty = false;
    s.slider(0).setValue(stored, juce::sendNotificationSync);

    // Off the message thread the state is shown only once the posted command ran.
    auto& cutoff = *s.list[1];
    const int c_stored = cutoff.get_stored_value();
    // Changes the parameter without its slider, so the title has not followed yet. The assertion
    // matters because without a real change the wait at the end could not succeed.
    ASSERT_TRUE(cutoff.set_val(c_stored == cutoff.max ? c_stored - 1 : c_stored + 1, false, false));
    std::thread worker([&] { section.update_dirty_state(true); });
    // The test itself is the message thread and has not pumped since the worker posted its
    // command, so the title must still be unmarked after the join.
    worker.join();
    EXPECT_EQ(section.title_label->getText(), "Filter");
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return section.title_label->getText() == "*Filter"; }));
}

TEST(SectionCore, ColoursComeFromTheColourTableDimmedForTheTitle)
{
    Window_Instance w(Mode::vire, false);
    auto* state = w.s->app->get_app_state();
    UIComponent_Section section(w.s->app, "/osc", "Osc", 7, options());
    // Entries 0 and 3 must exist before they are set. Writing at the index equal to the size
    // appends an entry, which is what ends this loop.
    while (state->get_colours().size() < 4)
        state->set_colour(state->get_colours().size(), 0xff000000u);
    state->set_colour(0, 0xff00ff00u);
    state->set_colour(3, 0xff4080c0u);

    // The colour entries were set after the section was built, and this call makes it pick them
    // up.
    section.ui_post_create(); // no colour index: entry 0
    EXPECT_EQ(section.colour_index, 0);
    EXPECT_EQ(section.colour.getARGB(), 0xff00ff00u);

    section.set_colour_index(3, 0.1f);
    EXPECT_EQ(section.colour.getARGB(), 0xff4080c0u);
    // Each colour channel is halved, 0x40 to 0x20, 0x80 to 0x40 and 0xc0 to 0x60, while alpha
    // drops from 0xff to 0xbf. The section's own colour stays undimmed.
    EXPECT_EQ(section.title_label->base_colour.getARGB(), 0xbf204060u); // ui_dim 1.0: halved
    EXPECT_EQ(section.ab_button->findColour(juce::TextButton::textColourOffId).getARGB(), 0xffd3d3d3u);
    EXPECT_EQ(section.ab_button->findColour(juce::TextButton::textColourOnId).getARGB(), 0xff000000u);

    // An index beyond the table is white, not a read past its end.
    section.set_colour_index(state->get_colours().size() + 5, 0.1f);
    EXPECT_EQ(section.colour.getARGB(), 0xffffffffu);
    // Halving 0xff gives 127.5, which is cut to 0x7f.
    EXPECT_EQ(section.title_label->base_colour.getARGB(), 0xbf7f7f7fu);
}
