// Toggles as a user sees them in every skin: a tick box that is on shows a tick, one that is off
// (with the pointer over it or not) shows none, and what a toggle shows matches what it switches;
// the tuning page's toggle buttons look different on and off.
#include "Legibility.h"

#include "controls/MultiCombo.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

#include <iostream>
#include <algorithm>
#include <map>
#include <vector>

using namespace tq_legible;

namespace
{
#define NEEDS_DISPLAY()                                                                                      \
    if (std::getenv("DISPLAY") == nullptr)                                                                   \
    GTEST_SKIP() << "needs a display"

constexpr int skin_count = 7;

/** Moves the pointer to `local` in `c` as a user does, without pressing. */
void hover(juce::Component& c, juce::Point<int> local)
{
    auto* peer = c.getPeer();
    if (peer == nullptr)
        return;
    const auto screen = c.localPointToGlobal(local).toFloat();
    juce::Desktop::setMousePosition(screen.roundToInt());
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal(screen), {},
                           0.0f, 0.0f, juce::Time::currentTimeMillis());
    tq_product::drain();
}

/** The pointer away from every control: over the window's frame. */
void hover_away(juce::Component& frame)
{
    hover(frame, {frame.getWidth() / 2, 3});
}

/** What the tick box of a toggle shows: the box's fill, its bounds and the pixels inside it that
    stand out from the fill, and whether they form a tick (a stroke that runs down and up again
    across the box, not a frame or a filled square, whose marks lie level across the box). */
struct Tick_Box
{
    juce::Colour fill;
    juce::Rectangle<int> box;
    int marked = 0;    ///< pixels inside the box at 3:1 or more against its fill
    double rise = 0.0; ///< how far the marks' height changes across the box, in box heights
    bool shows_tick() const { return marked >= 6 && rise >= 0.25; }
    juce::String describe() const
    {
        return "box " + box.toString() + " filled " + fill.toDisplayString(false) + ", " +
               juce::String(marked) + " marked pixels rising " + juce::String(rise, 2);
    }
};

/** Reads the tick box at the left of a toggle from the screen: the first run of columns that
    differ from the panel is the box; its commonest colour is its fill. */
Tick_Box tick_box_of(juce::Component& toggle)
{
    Tick_Box out;
    const auto pixels = tq_product::screen_pixels(toggle);
    if (!pixels.isValid())
        return out;
    auto at = [&](int x, int y) { return pixels.getPixelAt(x, y).withAlpha((juce::uint8)255); };
    const auto panel = at(0, 0);
    auto column_differs = [&](int x)
    {
        for (int y = 0; y < pixels.getHeight(); ++y)
            if (contrast_ratio(at(x, y), panel) > 1.05)
                return true;
        return false;
    };
    int left = 0;
    while (left < pixels.getWidth() && !column_differs(left))
        ++left;
    int right = left;
    while (right < pixels.getWidth() && column_differs(right))
        ++right;
    int top = pixels.getHeight(), bottom = 0;
    for (int x = left; x < right; ++x)
        for (int y = 0; y < pixels.getHeight(); ++y)
            if (contrast_ratio(at(x, y), panel) > 1.05)
            {
                top = juce::jmin(top, y);
                bottom = juce::jmax(bottom, y + 1);
            }
    if (right <= left || bottom <= top)
        return out;
    out.box = {left, top, right - left, bottom - top};
    std::map<juce::uint32, int> counts;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            ++counts[at(x, y).getARGB()];
    int most = 0;
    for (const auto& [argb, n] : counts)
        if (n > most)
        {
            most = n;
            out.fill = juce::Colour(argb);
        }
    // The height of the marks column by column: a tick's falls and rises across the box.
    double lowest = 1e9, highest = -1e9;
    for (int x = left + 1; x < right - 1; ++x)
    {
        int n = 0;
        double sum = 0.0;
        for (int y = top + 1; y < bottom - 1; ++y)
            if (contrast_ratio(at(x, y), out.fill) >= 3.0)
            {
                ++n;
                sum += y;
            }
        out.marked += n;
        if (n > 0)
        {
            lowest = juce::jmin(lowest, sum / n);
            highest = juce::jmax(highest, sum / n);
        }
    }
    if (out.marked > 0)
        out.rise = (highest - lowest) / juce::jmax(1, bottom - top);
    return out;
}

/** The settings panel's combo box named `name`. */
qvr_gui::MultiCombo* settings_combo(Started_Product& started, const juce::String& name)
{
    auto* panel = started.product().window().get_setup_component();
    if (panel == nullptr)
        return nullptr;
    const auto found = tq_product::find_all(*panel,
                                            [&](juce::Component& c) {
                                                return dynamic_cast<qvr_gui::MultiCombo*>(&c) != nullptr &&
                                                       c.getName() == name && c.isShowing();
                                            });
    return found.isEmpty() ? nullptr : dynamic_cast<qvr_gui::MultiCombo*>(found.getFirst());
}

/** Chooses skin `index` in the settings panel's skin list, as a user does: its grid's cell. */
bool choose_skin(Started_Product& started, int index)
{
    auto* combo = settings_combo(started, "Skin");
    if (combo == nullptr)
        return false;
    started.product().click(*combo);
    if (!tq_test::pump_messages_until([&] { return combo->popup.isShowing(); }, 2000))
        return false;
    auto* cell = combo->popup.get_cell(index - combo->popup.first_item);
    if (cell == nullptr)
        return false;
    started.product().click(*cell);
    tq_test::pump_messages_until([&] { return !combo->popup.isShowing(); }, 2000);
    tq_product::drain();
    return combo->getSelectedItemIndex() == index;
}

/** The showing toggle (a tick box with a text) of the settings panel reading `text`. */
juce::ToggleButton* settings_toggle(Started_Product& started, const juce::String& text)
{
    auto* panel = started.product().window().get_setup_component();
    const auto found =
        tq_product::find_all(*panel,
                             [&](juce::Component& c)
                             {
                                 auto* t = dynamic_cast<juce::ToggleButton*>(&c);
                                 return t != nullptr && c.isShowing() && t->getButtonText() == text;
                             });
    return found.isEmpty() ? nullptr : dynamic_cast<juce::ToggleButton*>(found.getFirst());
}

/** Whether the editor page shows envelope displays now. */
bool envelopes_shown(Started_Product& started)
{
    return !tq_product::find_all(started.frame(), [](juce::Component& c)
                                 { return c.isShowing() && c.getName() == "Envelope" && c.getWidth() > 20; })
                .isEmpty();
}

/** The luminance of a button's face: the median over its inside (the text is the smaller part). */
double face_luminance(const juce::Image& face)
{
    std::vector<double> values;
    for (int y = 4; y < face.getHeight() - 4; ++y)
        for (int x = 4; x < face.getWidth() - 4; ++x)
            values.push_back(luminance(face.getPixelAt(x, y)));
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + (long)values.size() / 2, values.end());
    return values[values.size() / 2];
}
} // namespace

TEST(LegibleToggles, InEverySkinATickBoxShowsATickWhenOnAndNoneWhenOff)
{
    NEEDS_DISPLAY();
    Started_Product started;
    auto& product = started.product();
    ASSERT_TRUE(started.open("Settings"));
    for (int skin = 0; skin < skin_count; ++skin)
    {
        SCOPED_TRACE("skin " + std::to_string(skin));
        ASSERT_TRUE(choose_skin(started, skin));
        auto* toggle = settings_toggle(started, "Show Envelope");
        ASSERT_NE(toggle, nullptr);
        // What the toggle shows matches what it switches: the envelopes show after a first start.
        ASSERT_TRUE(envelopes_shown(started));
        hover_away(product.frame());
        const auto on = tick_box_of(*toggle);
        EXPECT_TRUE(on.shows_tick()) << "Show Envelope is on and shows no tick: " << on.describe();

        product.click(*toggle); // the pointer stays over it
        ASSERT_FALSE(toggle->getToggleState());
        EXPECT_FALSE(envelopes_shown(started));
        const auto off_hovered = tick_box_of(*toggle);
        EXPECT_FALSE(off_hovered.shows_tick()) << "off, under the pointer: " << off_hovered.describe();
        hover_away(product.frame());
        const auto off = tick_box_of(*toggle);
        EXPECT_FALSE(off.shows_tick()) << "off: " << off.describe();
        EXPECT_GE(contrast_ratio(on.fill, off.fill), 1.5)
            << "on and off boxes look alike: " << on.describe() << " / " << off.describe();

        product.click(*toggle);
        EXPECT_TRUE(toggle->getToggleState());
        EXPECT_TRUE(envelopes_shown(started));
        const auto on_hovered = tick_box_of(*toggle);
        EXPECT_TRUE(on_hovered.shows_tick()) << "on, under the pointer: " << on_hovered.describe();
        hover_away(product.frame());
        tq_product::save_screen(*started.product().window().get_setup_component(),
                                "toggles skin " + juce::String(skin));
    }
}

namespace
{
/** Checks that a toggle button that stands alone looks lit when on: its face at 3:1 or more
    against its face when off, its text readable on both; answers it switched off again. */
void expect_lit_when_on(tq_product::Product_Window& product, juce::Button& button)
{
    ASSERT_FALSE(button.getToggleState());
    hover_away(product.frame());
    const auto off = tq_product::screen_pixels(button);
    product.click(button);
    ASSERT_TRUE(button.getToggleState());
    hover_away(product.frame());
    const auto on = tq_product::screen_pixels(button);
    product.click(button);
    EXPECT_FALSE(button.getToggleState());
    const double lit = face_luminance(on), unlit = face_luminance(off);
    EXPECT_GE((juce::jmax(lit, unlit) + 0.05) / (juce::jmin(lit, unlit) + 0.05), 3.0)
        << "on and off look alike: face luminance " << lit << " on, " << unlit << " off";
    EXPECT_TRUE(ink_in(on).readable()) << "on: " << ink_in(on).describe();
    EXPECT_TRUE(ink_in(off).readable()) << "off: " << ink_in(off).describe();
}
} // namespace

TEST(LegibleToggles, InEverySkinTheToggleButtonsThatStandAloneLookLitWhenOn)
{
    NEEDS_DISPLAY();
    Started_Product started;
    auto& product = started.product();
    for (int skin = 0; skin < skin_count; ++skin)
    {
        SCOPED_TRACE("skin " + std::to_string(skin));
        ASSERT_TRUE(started.open("Settings"));
        ASSERT_TRUE(choose_skin(started, skin));
        ASSERT_TRUE(started.open("Hide"));
        // The tuning page's "Auto Upload" (the table) and "Auto Apply" (the octave pattern).
        ASSERT_TRUE(started.open("Tuning"));
        for (const char* text : {"Auto Upload", "Auto Apply"})
        {
            SCOPED_TRACE(text);
            auto* button = started.button(text);
            ASSERT_NE(button, nullptr);
            expect_lit_when_on(product, *button);
        }
        // The wavetable view's "Auto Upload" (the synth page's "Wave" button shows the view).
        ASSERT_TRUE(started.open("Synth"));
        ASSERT_TRUE(started.open("Wave"));
        auto* wave_upload = started.button("Auto Upload");
        ASSERT_NE(wave_upload, nullptr);
        {
            SCOPED_TRACE("Wave: Auto Upload");
            expect_lit_when_on(product, *wave_upload);
        }
        ASSERT_TRUE(started.open("Voice/Arp"));
    }
}
