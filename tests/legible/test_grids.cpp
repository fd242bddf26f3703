// Grid pop-ups as a user sees them: every cell draws its text and the chosen one is marked; the
// grids the Parts lay out in columns open with those columns, on the page of the current value,
// next to the combo box that opened them.
#include "Legibility.h"

#include "controls/MultiCombo.h"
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

/** The showing section whose title is `title`, or null. */
qvr_gui::UIComponent_Section* section_titled(Started_Product& started, const juce::String& title)
{
    for (auto* c :
         tq_product::find_all(started.frame(), [](juce::Component& c)
                              { return dynamic_cast<qvr_gui::UIComponent_Section*>(&c) != nullptr; }))
        if (auto* s = dynamic_cast<qvr_gui::UIComponent_Section*>(c); s->isShowing() && s->title == title)
            return s;
    return nullptr;
}

/** The showing button reading `text` in the section titled `title`, or null. */
juce::Button* section_button(Started_Product& started, const juce::String& title, const juce::String& text)
{
    auto* section = section_titled(started, title);
    if (section == nullptr)
        return nullptr;
    for (auto* c : tq_product::find_all(*section, [](juce::Component& c)
                                        { return dynamic_cast<juce::Button*>(&c) != nullptr; }))
        if (c->isShowing() && dynamic_cast<juce::Button*>(c)->getButtonText() == text)
            return dynamic_cast<juce::Button*>(c);
    return nullptr;
}

/** The header combo box of the section titled `title` (the slot selector of a modulation slot). */
qvr_gui::MultiCombo* header_combo(Started_Product& started, const juce::String& title)
{
    auto* section = section_titled(started, title);
    if (section == nullptr)
        return nullptr;
    for (auto* c : section->getChildren())
        if (auto* combo = dynamic_cast<qvr_gui::MultiCombo*>(c); combo != nullptr && combo->isShowing())
            return combo;
    return nullptr;
}

/** Opens a combo's grid with a click, as a user does. */
bool open_grid(Started_Product& started, qvr_gui::MultiCombo& combo)
{
    started.product().click(combo);
    return tq_test::pump_messages_until([&] { return combo.popup.isShowing(); }, 2000);
}

/** Closes an open grid with Escape. */
void close_grid(qvr_gui::MultiCombo& combo)
{
    if (!combo.popup.isShowing())
        return;
    press_key(combo.popup, juce::KeyPress(juce::KeyPress::escapeKey));
    tq_test::pump_messages_until([&] { return !combo.popup.isShowing(); }, 2000);
}

/** Checks that every cell of an open grid draws its text readably and that the cell of the combo's
    value is marked: its face stands out from the other cells' faces. */
void expect_cells_drawn_and_choice_marked(qvr_gui::MultiCombo& combo)
{
    auto& grid = combo.popup;
    tq_test::pump_messages(100);
    const int chosen = combo.getSelectedItemIndex() - grid.first_item;

    juce::Colour chosen_face;
    std::vector<juce::Colour> other_faces;
    for (int i = 0; i < grid.get_cell_count(); ++i)
    {
        auto* cell = grid.get_cell(i);
        if (cell == nullptr || !cell->isVisible() || cell->getText().isEmpty())
            continue;
        SCOPED_TRACE(("cell " + cell->getText()).toStdString());
        const auto pixels = tq_product::screen_pixels(*cell);
        ASSERT_TRUE(pixels.isValid());
        const auto ink = ink_in(pixels);
        EXPECT_TRUE(ink.readable(6)) << "the cell " << cell->getText() << " (" << cell->getWidth() << " x "
                                     << cell->getHeight() << ") draws no text: " << ink.describe();
        (i == chosen ? chosen_face : other_faces.emplace_back()) = ink.background;
    }
    ASSERT_FALSE(other_faces.empty());
    for (const auto& face : other_faces)
        EXPECT_GE(contrast_ratio(face, chosen_face), 2.0)
            << "the chosen cell " << chosen + grid.first_item + 1
            << " looks like the others: " << chosen_face.toDisplayString(false) << " and "
            << face.toDisplayString(false);
}
} // namespace

TEST(LegibleGrids, TheModulationSlotSelectorsDrawEveryNumberAndMarkTheChosenSlot)
{
    NEEDS_DISPLAY();
    Started_Product started;
    ASSERT_TRUE(started.open("Synth"));
    auto* mod = section_button(started, "Voice", "Mod");
    ASSERT_NE(mod, nullptr);
    started.product().click(*mod);
    // The matrix's slot: "1" to "16" in 4 x 4.
    auto* matrix = header_combo(started, "Mod 1");
    ASSERT_NE(matrix, nullptr) << "the Voice section's Mod button shows the first modulation slot";
    ASSERT_TRUE(open_grid(started, *matrix));
    {
        SCOPED_TRACE("Mod 1");
        expect_cells_drawn_and_choice_marked(*matrix);
    }
    close_grid(*matrix);
    // The effects matrix's slot: "1" to "4" in one row.
    auto* fx = section_button(started, "Mod 1", "FX Mod");
    ASSERT_NE(fx, nullptr);
    started.product().click(*fx);
    auto* effects = header_combo(started, "FX Mod 1");
    ASSERT_NE(effects, nullptr) << "the FX Mod button shows the first effects modulation slot";
    ASSERT_TRUE(open_grid(started, *effects));
    {
        SCOPED_TRACE("FX Mod 1");
        EXPECT_EQ(effects->popup.items.size(), 4);
        expect_cells_drawn_and_choice_marked(*effects);
        tq_product::save_screen(effects->popup, "fx mod slots");
    }
    // Choosing slot 3 shows it, and its grid marks it.
    auto* third = effects->popup.get_cell(2 - effects->popup.first_item);
    ASSERT_NE(third, nullptr);
    started.product().click(*third);
    auto* slot3 = header_combo(started, "FX Mod 3");
    ASSERT_NE(slot3, nullptr) << "choosing 3 shows the third slot";
    ASSERT_TRUE(open_grid(started, *slot3));
    {
        SCOPED_TRACE("FX Mod 3");
        EXPECT_EQ(slot3->getSelectedItemIndex(), 2);
        expect_cells_drawn_and_choice_marked(*slot3);
    }
    close_grid(*slot3);
}
