/*
 * Measures how well drawn text stands out in a picture, and drives the standalone window the way a
 * user does. The picture half builds up from the luminance of one colour to the contrast of two,
 * and from there to a count of the pixels that stand out from the commonest colour. The window
 * half first brings the product to a settled state: engine running, controls wired, help closed,
 * window at the top of the screen. The helpers for menus, keys and alerts then act on whatever
 * shows at the moment of the call, so a caller has to open or await it first.
 */
#include "Legibility.h"
#include "WindowTicks.h"

#include <gtest/gtest.h>

#include "core/Interfaces.h"
#include "midi/MIDIProcessor.h"
#include "window/MainGUI_Base.h"

#include <cmath>
#include <map>

namespace tq_legible
{

// Turns each channel into linear light before weighting it, so mid grey (128) gives about 0.216,
// not 0.5. The weights add up to 1. Alpha is ignored.
double luminance(juce::Colour c)
{
    auto channel = [](juce::uint8 v)
    {
        const double s = v / 255.0;
        // Channel values 0 to 10 take the straight part of the sRGB curve, since 10 / 255 is just
        // below 0.03928; 11 and up take the power part.
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.getRed()) + 0.7152 * channel(c.getGreen()) + 0.0722 * channel(c.getBlue());
}

double contrast_ratio(juce::Colour a, juce::Colour b)
{
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps black from dividing by zero and sets the upper limit: 1.05 / 0.05 = 21.
    return (juce::jmax(la, lb) + 0.05) / (juce::jmin(la, lb) + 0.05);
}

juce::String Ink::describe() const
{
    return juce::String(pixels) + " pixels at 3:1 or more on the background " +
           background.toDisplayString(false) + " (strongest " + juce::String(strongest, 2) + ":1)";
}

Ink ink_in(const juce::Image& picture, juce::Rectangle<int> area)
{
    Ink ink;
    // The untouched result has 0 pixels, so a failed screen capture counts as unreadable.
    if (!picture.isValid())
        return ink;
    // An area wholly outside the picture is clipped to nothing and yields no ink; it does not fall
    // back to the whole picture.
    area = area.isEmpty() ? picture.getBounds() : area.getIntersection(picture.getBounds());
    std::map<juce::uint32, int> counts;
    // Alpha is forced to opaque, so pixels that differ only in alpha count as one colour.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[picture.getPixelAt(x, y).withAlpha((juce::uint8)255).getARGB()];
    juce::uint32 commonest = 0;
    int most = -1;
    // On a tie the smaller ARGB value wins, as the map is sorted: with equal black and white,
    // black is the background.
    for (const auto& [argb, n] : counts)
        if (n > most)
        {
            most = n;
            commonest = argb;
        }
    ink.background = juce::Colour(commonest);
    for (const auto& [argb, n] : counts)
    {
        const double ratio = contrast_ratio(juce::Colour(argb), ink.background);
        ink.strongest = juce::jmax(ink.strongest, ratio);
        // Faint edges of smoothed glyphs stay out: on black, grey 128 has about 5.3:1 and counts,
        // grey 64 has about 2:1 and does not.
        if (ratio >= 3.0)
            ink.pixels += n;
    }
    return ink;
}

// A channel may differ by exactly `tolerance`: with 8, a difference of 8 is equal and 9 is not. An
// invalid picture counts as wholly different.
double differing_share(const juce::Image& a, const juce::Image& b, int tolerance)
{
    if (!a.isValid() || !b.isValid() || a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return 1.0;
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            if (std::abs(p.getRed() - q.getRed()) > tolerance ||
                std::abs(p.getGreen() - q.getGreen()) > tolerance ||
                std::abs(p.getBlue() - q.getBlue()) > tolerance)
                ++differing;
        }
    return (double)differing / (double)juce::jmax(1, a.getWidth() * a.getHeight());
}

// `data` is declared before `window`, so the fresh folder is in place before the window starts and
// is released only after the window has gone.
Started_Product::Started_Product(const juce::StringPairArray& switches, bool fresh_data)
    : data(fresh_data ? std::make_unique<tq_test::TempDataRoot>() : nullptr),
      window(std::make_unique<tq_product::Product_Window>(switches))
{
    // The start-up has run (the MIDI processor runs); the window's clock runs on to where it
    // connects its controls to their parameters.
    auto& w = window->window();
    const bool started = tq_test::pump_messages_until(
        [&w]
        {
            auto* engine = w.get_app() != nullptr ? w.get_app()->get_midi_processor() : nullptr;
            return engine != nullptr && engine->is_started();
        },
        10000);
    // EXPECT, because googletest's ASSERT macros cannot be used in a constructor; the steps below
    // run even after a failure.
    EXPECT_TRUE(started) << "the product's engine did not start within 10 s";
    tq_test::run_to_control_wiring(w);
    tq_product::drain();
    if (auto* skip = button("Don't show Help at startup"); skip != nullptr && skip->isShowing())
        window->click(*skip);
    // The user moves the window to the top of the screen, so that the panels that open under the
    // editor stay on the screen.
    window->frame().setTopLeftPosition(0, 0);
    tq_product::drain();
}

juce::Button* Started_Product::button(const juce::String& text)
{
    return window->find_button(text);
}

// Looks only inside the bar, so a button with the same caption elsewhere is not taken; without a
// bar it searches the whole frame.
juce::Button* Started_Product::bar_button(const juce::String& caption)
{
    auto* bar = window->window().get_status_bar();
    const auto found =
        tq_product::find_all(bar != nullptr ? *bar : frame(),
                             [&](juce::Component& c)
                             {
                                 auto* b = dynamic_cast<juce::TextButton*>(&c);
                                 return b != nullptr && c.isShowing() && b->getButtonText() == caption;
                             });
    return found.isEmpty() ? nullptr : dynamic_cast<juce::Button*>(found.getFirst());
}

// True means the click was made, not that a view opened; the caller has to look for that.
bool Started_Product::open(const juce::String& caption)
{
    auto* door = button(caption);
    if (door == nullptr)
        return false;
    window->click(*door);
    return true;
}

juce::Component* open_menu()
{
    const auto windows = tq_product::menu_windows();
    return windows.isEmpty() ? nullptr : windows.getLast();
}

// Recognises an item by its accessibility role and exact title, as JUCE keeps the class of its
// menu items to itself.
juce::Component* menu_item(const juce::String& text)
{
    if (auto* window = open_menu())
        for (auto* item : window->getChildren())
            if (auto* handler = item->getAccessibilityHandler();
                handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem &&
                handler->getTitle() == text)
                return item;
    return nullptr;
}

bool choose_from_menu(tq_product::Product_Window& product, juce::Button& button, const juce::String& item)
{
    product.click(button);
    // The outcome of the wait is not needed: the lookup below decides.
    tq_test::pump_messages_until([&item] { return menu_item(item) != nullptr; }, 2000);
    auto* found = menu_item(item);
    if (found == nullptr)
        return false;
    product.click(*found);
    return true;
}

// Enters at the window's peer, as keys from the system do, so `c` only picks the window. Without a
// peer nothing happens.
void press_key(juce::Component& c, const juce::KeyPress& key)
{
    if (auto* peer = c.getPeer())
        peer->handleKeyPress(key);
}

void type_text(juce::Component& c, const juce::String& text)
{
    // The character serves as key code and as text character; a text editor inserts the latter.
    for (auto ch : text)
        press_key(c, juce::KeyPress((int)ch, {}, ch));
    tq_product::drain();
}

bool close_alert(tq_product::Product_Window& product)
{
    auto* alert = tq_test::modal_alert();
    if (alert == nullptr)
        return false;
    for (auto* child : alert->getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(child))
        {
            // Returns straight after the click, since closing may destroy the alert whose children
            // the loop walks.
            product.click(*b);
            return true;
        }
    // An alert without a text button is ended directly, with result 0.
    alert->exitModalState(0);
    return true;
}

} // namespace tq_legible
