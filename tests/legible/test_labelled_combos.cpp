// Every combo box with its caption above it, on every view of the editor in both editions, draws
// its whole box on the screen: the top and the bottom edge, as far apart as its text is high, and
// its text readable inside.
#include "Legibility.h"

#include "controls/MultiCombo.h"
#include "pages/LabeledControl.h"
#include "pages/UIComponent_Section.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

#include <set>

using namespace tq_legible;

namespace
{
#define NEEDS_DISPLAY()                                                                                      \
    if (std::getenv("DISPLAY") == nullptr)                                                                   \
    GTEST_SKIP() << "needs a display"

/** A click a user makes to bring controls into view: the button with that text in every section
    whose title starts with `section` (outside the sections: a view button of the window). */
struct Reveal
{
    const char* section;
    const char* button;
};

/** The views of the editor and the clicks that show their controls in turn. */
const std::vector<std::pair<const char*, std::vector<Reveal>>> editor_stages = {
    {"Synth", {}},
    {"Synth", {{"LFO 1", "1/3"}, {"LFO 2", "2/4"}}},
    {"Synth", {{"Voice", "FM"}}},
    {"Synth", {{"FM 1", "Voice"}, {"Voice", "Mod"}}},
    {"Synth", {{"Mod 1", "FX Mod"}}},
    {"Mod", {}},
    {"D-Ozara", {}},
    {"D-Ozara", {{"D-Ozara", "B"}}},
    {"D-Ozara", {{"D-Ozara", "C"}}},
    {"D-Ozara", {{"D-Ozara", "D"}}},
};

/** Clicks the buttons reading `text` in the showing sections whose title starts with `section`. */
int click_in_sections(Started_Product& started, const juce::String& section, const juce::String& text)
{
    int clicked = 0;
    for (auto* c : tq_product::find_all(started.frame(),
                                        [&](juce::Component& c)
                                        {
                                            auto* b = dynamic_cast<juce::Button*>(&c);
                                            if (b == nullptr || !c.isShowing() || b->getButtonText() != text)
                                                return false;
                                            auto* s =
                                                c.findParentComponentOfClass<qvr_gui::UIComponent_Section>();
                                            return s != nullptr && s->title.startsWith(section);
                                        }))
    {
        started.product().click(*c);
        ++clicked;
    }
    return clicked;
}

/** What the screen shows of a combo box: where its drawn box's top and bottom edges are. */
struct Drawn_Box
{
    int top = -1, bottom = -1; ///< rows of the box's edges in the combo, -1 when not drawn
    juce::String describe() const
    {
        return "top edge at " + juce::String(top) + ", bottom edge at " + juce::String(bottom);
    }
};

/** Finds the rows of the combo's picture that are drawn across most of its width in its outline
    colour: the box's top and bottom edges. */
Drawn_Box drawn_box(const juce::Image& pixels, juce::Colour outline)
{
    Drawn_Box out;
    for (int y = 0; y < pixels.getHeight(); ++y)
    {
        int matching = 0;
        for (int x = 0; x < pixels.getWidth(); ++x)
        {
            const auto p = pixels.getPixelAt(x, y);
            matching += std::abs(p.getRed() - outline.getRed()) +
                                    std::abs(p.getGreen() - outline.getGreen()) +
                                    std::abs(p.getBlue() - outline.getBlue()) <=
                                24
                            ? 1
                            : 0;
        }
        if (matching * 10 >= pixels.getWidth() * 8)
        {
            if (out.top == -1)
                out.top = y;
            out.bottom = y;
        }
    }
    if (out.bottom == out.top)
        out.bottom = -1;
    return out;
}

/** Checks every showing combo box of the window with its caption above it; answers how many. */
int check_labelled_combos(Started_Product& started, const juce::String& where, std::set<juce::String>& seen)
{
    int checked = 0;
    for (auto* c : tq_product::find_all(started.frame(), [](juce::Component& c)
                                        { return dynamic_cast<qvr_gui::LabelMultiCombo*>(&c) != nullptr; }))
    {
        auto& labelled = dynamic_cast<qvr_gui::LabelMultiCombo&>(*c);
        auto& combo = labelled.combo;
        // Those a user sees: showing, with the caption above, and not under a panel laid over them.
        if (!combo.isShowing() || !labelled.is_label_visible() || labelled.get_label_position() != 0 ||
            tq_product::why_not_reachable(combo).isNotEmpty())
            continue;
        auto* section = labelled.findParentComponentOfClass<qvr_gui::UIComponent_Section>();
        const auto name =
            (section != nullptr ? section->title : juce::String("?")) + " / " + labelled.label.getText();
        seen.insert(name);
        ++checked;
        SCOPED_TRACE((where + ": " + name).toStdString());
        const auto pixels = tq_product::screen_pixels(combo);
        EXPECT_TRUE(pixels.isValid()) << "not on the screen";
        if (!pixels.isValid())
            continue;
        const auto box = drawn_box(pixels, combo.findColour(juce::ComboBox::outlineColourId));
        const int text_height = juce::roundToInt(combo.getLookAndFeel().getComboBoxFont(combo).getHeight());
        EXPECT_NE(box.top, -1) << "no top edge: " << box.describe();
        EXPECT_NE(box.bottom, -1) << "the box's bottom edge is not drawn (" << combo.getHeight()
                                  << " pixels high): " << box.describe();
        if (box.top != -1 && box.bottom != -1)
        {
            EXPECT_GE(box.bottom - box.top - 1, text_height)
                << "the box is lower than its " << text_height << "-pixel text: " << box.describe();
            const auto inside =
                juce::Rectangle<int>(1, box.top + 1, pixels.getWidth() - 18, box.bottom - box.top - 1);
            const auto ink = ink_in(pixels, inside);
            EXPECT_TRUE(ink.readable(6)) << "\"" << combo.getText() << "\": " << ink.describe();
        }
    }
    return checked;
}

/** Walks the editor's views and checks the labelled combo boxes each shows. */
void walk_views(Started_Product& started, const juce::String& edition, std::set<juce::String>& seen)
{
    for (const auto& [view, reveals] : editor_stages)
    {
        if (started.button(view) == nullptr)
            continue; // not a view of this edition
        ASSERT_TRUE(started.open(view));
        juce::String where = edition + " " + view;
        for (const auto& reveal : reveals)
            if (click_in_sections(started, reveal.section, reveal.button) > 0)
                where << " + " << reveal.section << " " << reveal.button;
        check_labelled_combos(started, where, seen);
    }
}
} // namespace

TEST(LegibleCombos, EveryComboWithItsCaptionAboveDrawsItsWholeBoxInBothEditions)
{
    NEEDS_DISPLAY();
    tq_test::TempDataRoot data;
    std::set<juce::String> vire, zurezu;
    {
        Started_Product started({}, false);
        walk_views(started, "Vire", vire);
        // The settings' mode list chooses the other edition for the next start.
        ASSERT_TRUE(started.open("Settings"));
        auto* mode = dynamic_cast<qvr_gui::MultiCombo*>(
            tq_product::find_all(started.frame(),
                                 [](juce::Component& c)
                                 {
                                     return dynamic_cast<juce::ComboBox*>(&c) != nullptr && c.isShowing() &&
                                            dynamic_cast<juce::ComboBox&>(c).getText() == "Vire";
                                 })
                .getFirst());
        ASSERT_NE(mode, nullptr);
        started.product().click(*mode);
        ASSERT_TRUE(tq_test::pump_messages_until([&] { return mode->popup.isShowing(); }, 2000));
        auto* cell = mode->popup.get_cell(mode->popup.items.indexOf("Zurezu") - mode->popup.first_item);
        ASSERT_NE(cell, nullptr);
        started.product().click(*cell);
        tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr; }, 2000);
        close_alert(started.product()); // "Please restart."
    }
    Started_Product started({}, false);
    walk_views(started, "Zurezu", zurezu);
    auto names = [](const std::set<juce::String>& seen)
    {
        juce::StringArray a;
        for (const auto& s : seen)
            a.add(s);
        return a.joinIntoString(", ");
    };
    // Among them the voice's mode, every D-Ozara's destination and the Zurezu filter's dual mode.
    EXPECT_EQ(vire.count("Voice / Mode"), 1u) << names(vire);
    EXPECT_EQ(vire.count("Dest A / Dest"), 1u) << names(vire);
    EXPECT_EQ(zurezu.count("Filter / Dual"), 1u) << names(zurezu);
}
