// Grid pop-ups as a user sees them: every cell draws its text and the chosen one is marked; the
// grids laid out in columns open with those columns, on the page of the current value,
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
    tq_product::drain();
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

namespace
{
/** The showing combo box named `name` inside the showing component named `owner`, or null. */
qvr_gui::MultiCombo* combo_in(Started_Product& started, const juce::String& owner, const juce::String& name)
{
    for (auto* o : tq_product::find_all(started.frame(), [&](juce::Component& c)
                                        { return c.getName() == owner && c.isShowing(); }))
        for (auto* c : tq_product::find_all(
                 *o, [&](juce::Component& c)
                 { return dynamic_cast<qvr_gui::MultiCombo*>(&c) != nullptr && c.getName() == name; }))
            if (c->isShowing())
                return dynamic_cast<qvr_gui::MultiCombo*>(c);
    return nullptr;
}

/** The columns and rows the open grid shows: its visible cells' distinct left edges and tops. */
std::pair<int, int> columns_and_rows(qvr_gui::MultiCombo& combo)
{
    std::set<int> xs, ys;
    for (int i = 0; i < combo.popup.get_cell_count(); ++i)
        if (auto* cell = combo.popup.get_cell(i); cell != nullptr && cell->isShowing())
        {
            xs.insert(cell->getX());
            ys.insert(cell->getY());
        }
    return {(int)xs.size(), (int)ys.size()};
}

/** Checks that the combo opens its grid (not a list menu) on the screen, with `columns` columns,
    showing its value marked and readable. */
void expect_grid_of(Started_Product& started, qvr_gui::MultiCombo& combo, int columns)
{
    started.product().click(combo);
    const bool grid = tq_test::pump_messages_until([&] { return combo.popup.isShowing(); }, 2000);
    EXPECT_TRUE(grid) << "a click opens " << (open_menu() != nullptr ? "a list menu" : "nothing")
                      << ", not a grid";
    if (!grid)
    {
        if (auto* menu = open_menu())
            press_key(*menu, juce::KeyPress(juce::KeyPress::escapeKey));
        tq_product::drain();
        return;
    }
    EXPECT_EQ(columns_and_rows(combo).first, columns);
    EXPECT_EQ(tq_product::why_not_reachable(combo.popup), "") << "the grid is not wholly on the screen";
    // It opens on the page of the value, marked.
    const int shown = combo.getSelectedItemIndex() - combo.popup.first_item;
    auto* cell = combo.popup.get_cell(shown);
    ASSERT_NE(cell, nullptr) << "the value " << combo.getSelectedItemIndex() << " is not on the page shown";
    EXPECT_EQ(cell->getText(), combo.getText());
    const auto pixels = tq_product::screen_pixels(*cell);
    EXPECT_TRUE(ink_in(pixels).readable(6)) << ink_in(pixels).describe();
}
} // namespace

TEST(LegibleGrids, TheMorphAndRandomiseChoosersOpenAsGridsOfEightColumnsOnThePageOfTheirValue)
{
    NEEDS_DISPLAY();
    Started_Product started;
    ASSERT_TRUE(started.open("Randomise / Morph"));
    auto* morph_1 = combo_in(started, "MorphControls", "Preset 1");
    ASSERT_NE(morph_1, nullptr);
    ASSERT_GT(morph_1->getNumItems(), 96) << "the store's names, more than one page of 8 x 12";
    {
        SCOPED_TRACE("Morph Preset 1");
        expect_grid_of(started, *morph_1, 8);
    }
    // A page turned to, then the grid closed: it opens on the page of the value again.
    if (morph_1->popup.isShowing())
    {
        auto& grid = morph_1->popup;
        auto* next = grid.get_cell(grid.get_cell_count() - 1);
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(next->getText().startsWith(">>")) << next->getText();
        started.product().click(*next);
        ASSERT_GT(grid.first_item, 0);
        close_grid(*morph_1);
        SCOPED_TRACE("Morph Preset 1, opened again");
        expect_grid_of(started, *morph_1, 8);
        EXPECT_EQ(grid.first_item, 0);
        close_grid(*morph_1);
    }

    // The randomise panel's preset choosers show with its type "Preset", chosen in its own grid.
    auto* type = combo_in(started, "RandControls", "rand_type");
    ASSERT_NE(type, nullptr);
    {
        SCOPED_TRACE("Randomise type");
        expect_grid_of(started, *type, 1);
    }
    if (type->popup.isShowing())
    {
        auto* preset_cell = type->popup.get_cell(type->popup.items.indexOf("Preset"));
        ASSERT_NE(preset_cell, nullptr);
        started.product().click(*preset_cell);
    }
    else
        type->setSelectedItemIndex(2, juce::sendNotificationSync); // as the list menu would
    tq_product::drain();
    auto* rand_2 = combo_in(started, "RandControls", "Preset 2");
    ASSERT_NE(rand_2, nullptr) << "the type Preset shows the preset choosers";
    {
        SCOPED_TRACE("Randomise Preset 2");
        expect_grid_of(started, *rand_2, 8);
    }
    close_grid(*rand_2);
}

TEST(LegibleGrids, ATuningRowsTargetOpensAsAGridOfEightBySixteenNotes)
{
    NEEDS_DISPLAY();
    Started_Product started;
    ASSERT_TRUE(started.open("Tuning"));
    auto* target = combo_in(started, "Note60", "Combo");
    if (target == nullptr)
    {
        const auto found = tq_product::find_all(started.frame(), [](juce::Component& c)
                                                { return c.getName() == "Note60" && c.isShowing(); });
        ASSERT_FALSE(found.isEmpty()) << "the tuning page shows note 60's row";
        for (auto* c : found.getFirst()->getChildren())
            if (auto* combo = dynamic_cast<qvr_gui::MultiCombo*>(c))
                target = combo;
    }
    ASSERT_NE(target, nullptr);
    expect_grid_of(started, *target, 8);
    if (target->popup.isShowing())
    {
        EXPECT_EQ(columns_and_rows(*target).second, 16);
    }
    close_grid(*target);
}

TEST(LegibleGrids, TheSynthMidiDeviceGridOpensNextToItsCombo)
{
    NEEDS_DISPLAY();
    Started_Product started;
    ASSERT_TRUE(started.open("Settings"));
    auto* panel = started.product().window().get_setup_component();
    ASSERT_NE(panel, nullptr);
    qvr_gui::MultiCombo* synth_midi = nullptr;
    for (auto* c : tq_product::find_all(
             *panel, [](juce::Component& c)
             { return dynamic_cast<qvr_gui::MultiCombo*>(&c) != nullptr && c.getName() == "Synth MIDI"; }))
        synth_midi = dynamic_cast<qvr_gui::MultiCombo*>(c);
    ASSERT_NE(synth_midi, nullptr);
    started.product().click(*synth_midi);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return synth_midi->popup.isShowing(); }, 2000));
    const auto combo = synth_midi->getScreenBounds(), grid = synth_midi->popup.getScreenBounds();
    // Below the combo's box or above it, touching it, and beside it, not over other sections.
    const int gap =
        grid.getY() >= combo.getCentreY() ? grid.getY() - combo.getBottom() : combo.getY() - grid.getBottom();
    EXPECT_LE(std::abs(gap), 8) << "the grid " << grid.toString() << " opens " << gap
                                << " pixels away from its combo " << combo.toString();
    EXPECT_TRUE(grid.getX() < combo.getRight() && combo.getX() < grid.getRight())
        << "the grid " << grid.toString() << " is not beside its combo " << combo.toString();
    EXPECT_EQ(tq_product::why_not_reachable(synth_midi->popup), "");
    close_grid(*synth_midi);
}
