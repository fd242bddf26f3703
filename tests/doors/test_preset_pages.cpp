// The motion and step-sequencer pages along a user's journey in the standalone window: what they
// show follows the patch picked with "+" and "-", an edit on them marks the patch edited so that
// the next pick asks first, and "Send" lights red on the screen while an edit is unsent.
#include "StartedProduct.h"

#include "presets/Preset.h"
#include "presets/Presets.h"
#include "sequencer/gui/SequencerPages.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

#include <cstdlib>

using tq_product::alert_button;
using tq_product::bar_button;
using tq_product::combo_shows;
using tq_product::eventually;
using tq_product::label_shows;
using tq_product::menu_item;
using tq_product::Product_Window;

namespace
{
/** The number of pixels the display shows in red where `c` is (the lit "Send"). */
int red_pixels(juce::Component& c)
{
    const auto image = tq_product::screen_pixels(c);
    int red = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            red += p.getRed() > 140 && p.getGreen() < 80 && p.getBlue() < 80 ? 1 : 0;
        }
    return red;
}

/** What counts as lit: the skins light a button with a red rim and glow, one pixel in twenty
    of its face at least. */
int lit_threshold(juce::Component& c)
{
    return c.getWidth() * c.getHeight() / 20;
}

/** The number of bright pixels the display shows where `c` is (the lane's drawn bars). */
int bright_pixels(juce::Component& c)
{
    const auto image = tq_product::screen_pixels(c);
    int bright = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            bright += image.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
    return bright;
}

/** A click on bar `bar` of the lane near its top: the bar goes to its highest value. */
void draw_bar(Product_Window& product, qvr_gui::MultiSliderPanel& panel, int bar)
{
    ASSERT_LT((size_t)bar, panel.bar_left.size());
    const int x = (panel.bar_left[(size_t)bar] + panel.bar_right[(size_t)bar]) / 2;
    ASSERT_TRUE(product.click(panel, juce::Point<int>(x, 2)));
}

/** Clicks the alert's `text` button once the alert shows. */
void answer_alert(Product_Window& product, const juce::String& text)
{
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return alert_button(text) != nullptr; }, 3000))
        << "an alert with \"" << text << "\"";
    product.click(*alert_button(text));
    ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() == nullptr; }, 3000));
}
} // namespace

/** The product started in a data folder of the test's own. */
class ProductPresetPages : public tq_product::Started_Product
{
};

TEST_F(ProductPresetPages, TheMotionPageFollowsEveryPickItsEditsMarkThePatchAndSendLightsRedWhileUnsent)
{
    // The two settings the README tells a user to add to the settings file.
    juce::StringPairArray switches;
    switches.set("has_motion", "1");
    switches.set("has_synth_seq", "1");
    auto& product = launch_without_help(switches);
    auto& w = product.window();
    auto* door = product.find_button("Motion");
    ASSERT_NE(door, nullptr);
    product.click(*door);
    auto* motion = dynamic_cast<qvr_gui::Window_Motion*>(w.get_place_page("Motion"));
    ASSERT_NE(motion, nullptr);
    ASSERT_TRUE(eventually([&] { return motion->isShowing(); }));
    ASSERT_EQ(tq_product::why_not_reachable(*motion), "");
    auto& lane = motion->bank.lane.panel;
    auto& send = motion->send_button;
    ASSERT_TRUE(
        eventually([&] { return combo_shows(product, "A000: Init P1") && label_shows(product, "Init P1"); }));
    const int blank_lane = bright_pixels(lane);
    EXPECT_EQ(red_pixels(send), 0) << "nothing unsent yet";

    // Two bars drawn on A000: "Send" lights red and the patch is marked edited.
    draw_bar(product, lane, 2);
    draw_bar(product, lane, 5);
    EXPECT_TRUE(eventually([&] { return bright_pixels(lane) > blank_lane + 40; })) << "the bars are drawn";
    const int drawn_lane = bright_pixels(lane);
    EXPECT_TRUE(eventually([&] { return red_pixels(send) > lit_threshold(send); }))
        << "\"Send\" shows red on the screen";
    EXPECT_TRUE(eventually([&] { return label_shows(product, "Init P1 *"); }))
        << "the status bar marks the patch edited";

    // "Store" into A000 keeps the motion there: the patch is no longer edited.
    auto* store = bar_button(product, "Store");
    ASSERT_NE(store, nullptr);
    product.click(*store);
    ASSERT_TRUE(
        tq_test::pump_messages_until([] { return menu_item("Store: A000: Init P1") != nullptr; }, 3000));
    product.click(*menu_item("Store: A000: Init P1"));
    EXPECT_TRUE(eventually([&] { return label_shows(product, "Init P1"); })) << "stored: no edited mark";

    // "+" asks nothing and shows A001's motion: none.
    auto* next = bar_button(product, "+");
    auto* previous = bar_button(product, "-");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    product.click(*next);
    ASSERT_TRUE(eventually([&] { return combo_shows(product, "A001: Init P2"); }))
        << "a stored patch is no edit: the pick asks nothing";
    EXPECT_EQ(tq_test::modal_alert(), nullptr);
    EXPECT_TRUE(eventually([&] { return bright_pixels(lane) <= blank_lane; }))
        << "A001 holds no motion: the lane shows no bars";
    EXPECT_TRUE(eventually([&] { return red_pixels(send) == 0; })) << "the shown patch has nothing unsent";

    // An edit on A001, then "-": the patch is edited, so the pick asks first; "Ok" goes on and the
    // page shows the motion stored in A000.
    draw_bar(product, lane, 9);
    EXPECT_TRUE(eventually([&] { return label_shows(product, "Init P2 *"); }));
    product.click(*previous);
    answer_alert(product, "Ok");
    EXPECT_TRUE(
        eventually([&] { return combo_shows(product, "A000: Init P1") && label_shows(product, "Init P1"); }));
    EXPECT_TRUE(eventually([&] { return std::abs(bright_pixels(lane) - drawn_lane) <= drawn_lane / 10; }))
        << "A000's two bars are shown again";
    EXPECT_TRUE(eventually([&] { return red_pixels(send) == 0; }));

    // An edit and "Send": the red goes, the edit stays an edit of the patch until it is stored.
    draw_bar(product, lane, 12);
    EXPECT_TRUE(eventually([&] { return red_pixels(send) > lit_threshold(send); }));
    product.click(send);
    EXPECT_TRUE(eventually([&] { return red_pixels(send) == 0; })) << "sent";
    EXPECT_TRUE(label_shows(product, "Init P1 *"));
    tq_product::save_screen(product.frame(), "motion page after send");
}

TEST_F(ProductPresetPages, AnEditOnTheSequencePageMarksThePatchEditedAndTheNextPickAsksFirst)
{
    juce::StringPairArray switches;
    switches.set("has_motion", "1");
    switches.set("has_synth_seq", "1");
    auto& product = launch_without_help(switches);
    auto& w = product.window();
    auto* door = product.find_button("Motion");
    ASSERT_NE(door, nullptr);
    // The door steps through its views: motion, then the step sequencer.
    product.click(*door);
    product.click(*door);
    ASSERT_TRUE(eventually([&] { return door->getButtonText() == "Seq"; }));
    auto* seq = dynamic_cast<qvr_gui::Window_SynthSeq*>(w.get_place_page("SynthSeq"));
    ASSERT_NE(seq, nullptr);
    ASSERT_EQ(tq_product::why_not_reachable(*seq), "");
    auto* velocity = dynamic_cast<qvr_gui::MultiSlider*>(seq->bank.editor.lane_controls[1].get());
    ASSERT_NE(velocity, nullptr);
    const int blank_lane = bright_pixels(velocity->panel);

    draw_bar(product, velocity->panel, 3);
    EXPECT_TRUE(eventually([&] { return bright_pixels(velocity->panel) > blank_lane + 20; }))
        << "the step's velocity is drawn";
    EXPECT_TRUE(eventually([&] { return red_pixels(seq->send_button) > lit_threshold(seq->send_button); }));
    EXPECT_TRUE(eventually([&] { return label_shows(product, "Init P1 *"); }))
        << "the status bar marks the patch edited";

    // The next pick asks before the edit goes; "Ok" shows A001's sequence, unedited.
    auto* next = bar_button(product, "+");
    ASSERT_NE(next, nullptr);
    product.click(*next);
    answer_alert(product, "Ok");
    EXPECT_TRUE(
        eventually([&] { return combo_shows(product, "A001: Init P2") && label_shows(product, "Init P2"); }));
    EXPECT_TRUE(eventually([&] { return bright_pixels(velocity->panel) <= blank_lane; }))
        << "A001's sequence holds no such step";
    EXPECT_TRUE(eventually([&] { return red_pixels(seq->send_button) == 0; }));
}
