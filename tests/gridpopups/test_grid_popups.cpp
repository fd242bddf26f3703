// Every item of every value list of the editor's combo boxes can be chosen with the mouse: the
// standalone window as the product composes it, on a display; each combo's grid is opened by a
// click through the window's peer, every item is looked for where the grid shows it (turning the
// grid's pages as a user does), checked to lie inside the window and every ancestor and to be
// uncovered there, and clicked; the parameter must then hold the item's value.
#include "WindowTicks.h"
#include "ProductWindow.h"

#include "controls/MultiCombo.h"
#include "core/Interfaces.h"
#include "midi/MIDIProcessor.h"
#include "controls/MySlider.h"
#include "pages/UIComponent_Section.h"
#include "params/Parameter.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>

using tq_product::Product_Window;

namespace
{

bool has_display()
{
    return std::getenv("DISPLAY") != nullptr;
}

/** A combo box of a section whose value is chosen in its grid, and the parameter it sets. */
struct List_Control
{
    juce::String name; ///< "section / control (path)"
    qvr_gui::MultiCombo* combo = nullptr;
    qvr_midi::Parameter* parameter = nullptr;
};

/** What choosing every item of one list found. */
struct List_Walk
{
    int items = 0;
    int reachable = 0;
    juce::StringArray faults; ///< the first few
};

/** The parameter a combo stands for: its own, or that of the slider whose value combo it is. */
qvr_midi::Parameter* parameter_of(qvr_gui::MultiCombo& combo)
{
    if (combo.parameter != nullptr)
        return combo.parameter;
    if (auto* slider = dynamic_cast<qvr_gui::MySlider*>(combo.getParentComponent()))
        if (slider->value_combo.get() == &combo)
            return slider->parameter;
    return nullptr;
}

/** The section controls under `root` whose value is chosen in a grid (not in a menu); with
    `showing`, only those a user sees now. */
std::vector<List_Control> grid_controls(juce::Component& root, bool showing)
{
    std::vector<List_Control> out;
    for (auto* c : tq_product::find_all(root, [](juce::Component& c)
                                     { return dynamic_cast<qvr_gui::MultiCombo*>(&c) != nullptr; }))
    {
        auto& combo = dynamic_cast<qvr_gui::MultiCombo&>(*c);
        auto* section = combo.findParentComponentOfClass<qvr_gui::UIComponent_Section>();
        auto* p = parameter_of(combo);
        if (section == nullptr || p == nullptr || combo.popup.items.isEmpty() ||
            !combo.value_list.entries.empty() || combo.menu_builder || (showing && !combo.isShowing()))
            continue;
        out.push_back({section->title + " / " + combo.getName() + " (" + p->path + ")", &combo, p});
    }
    return out;
}

/** A click at the centre of `c` through the window's peer, and the messages it leads to. */
void click(juce::Component& c)
{
    Product_Window::press(c, c.getLocalBounds().getCentre());
    tq_product::drain();
}

/** Opens the combo's grid as a user does: a click on the combo. */
bool open_grid(qvr_gui::MultiCombo& combo)
{
    Product_Window::press(combo, combo.getLocalBounds().getCentre());
    return tq_test::pump_messages_until([&] { return combo.popup.isShowing(); }, 2000);
}

/** Closes an open grid without a choice: a click beside it, which the modal grid takes as a
    dismissal. */
void dismiss(qvr_gui::MultiCombo& combo)
{
    if (!combo.popup.isShowing())
        return;
    auto* top = combo.popup.getTopLevelComponent();
    const auto grid = top->getLocalArea(&combo.popup, combo.popup.getLocalBounds());
    Product_Window::press(*top, {grid.getX() > 10 ? 2 : top->getWidth() - 3, 2});
    tq_test::pump_messages_until([&] { return !combo.popup.isShowing(); }, 2000);
}

/** The cell of the open grid that shows `item` on the page it shows now, or -1. */
int cell_showing(qvr_gui::SelectionComponent& grid, int item)
{
    const int cell = item - grid.first_item;
    auto* label = grid.get_cell(cell);
    if (label == nullptr || !label->isVisible())
        return -1;
    const auto text = label->getText();
    return text.startsWith("<<") || text.startsWith(">>") ? -1 : cell;
}

/** Opens the grid, turns to the page of `item` with the grid's own page cells, checks that the
    item's cell can be seen and clicked where it shows, and clicks it: empty when the parameter
    then holds the item's value (its place in the list), else what went wrong. */
juce::String choose(const List_Control& control, int item)
{
    auto& combo = *control.combo;
    auto& grid = combo.popup;
    if (!open_grid(combo))
        return "the grid does not open";
    int cell = cell_showing(grid, item);
    for (int turns = 0; cell < 0 && turns < 100; ++turns)
    {
        // The page cells: "<<" on a page's first cell, ">>" on its last.
        const bool forward = item >= grid.first_item;
        auto* page_cell = grid.get_cell(forward ? grid.get_cell_count() - 1 : 0);
        if (page_cell == nullptr || !page_cell->isVisible() ||
            !page_cell->getText().startsWith(forward ? ">>" : "<<"))
        {
            dismiss(combo);
            return "no cell shows it and no page cell leads to it";
        }
        if (const auto why = tq_product::why_not_reachable_at(*page_cell, page_cell->getLocalBounds().getCentre());
            why.isNotEmpty())
        {
            dismiss(combo);
            return "its page cell " + page_cell->getText() + " is " + why;
        }
        Product_Window::press(*page_cell, page_cell->getLocalBounds().getCentre());
        cell = cell_showing(grid, item);
    }
    if (cell < 0)
    {
        dismiss(combo);
        return "no page shows it";
    }
    auto& label = *grid.get_cell(cell);
    if (const auto why = tq_product::why_not_reachable_at(label, label.getLocalBounds().getCentre());
        why.isNotEmpty())
    {
        dismiss(combo);
        return why;
    }
    Product_Window::press(label, label.getLocalBounds().getCentre());
    if (!tq_test::pump_messages_until(
            [&] { return !grid.isShowing() && control.parameter->get_value() == item; }, 2000))
    {
        dismiss(combo);
        return "a click on it leaves the value at " + juce::String(control.parameter->get_value());
    }
    return {};
}

/** Where a user finds each item of the control's list: the grid opened once and its pages
    turned with its own page cells; per item, empty when its cell shows inside the window, inside
    every ancestor and uncovered, else why not. */
std::vector<juce::String> survey(const List_Control& control)
{
    auto& combo = *control.combo;
    auto& grid = combo.popup;
    std::vector<juce::String> found((size_t)grid.items.size(), "no page shows it");
    if (!open_grid(combo))
    {
        std::fill(found.begin(), found.end(), "the grid does not open");
        return found;
    }
    for (int page = 0; page < 100; ++page)
    {
        qvr_gui::MyLabel* forward = nullptr;
        for (int i = 0; i < grid.get_cell_count(); ++i)
        {
            auto* cell = grid.get_cell(i);
            if (cell == nullptr || !cell->isVisible())
                continue;
            if (cell->getText().startsWith(">>"))
                forward = cell;
            const int item = grid.first_item + i;
            if (item < (int)found.size() && cell_showing(grid, item) == i)
                found[(size_t)item] = tq_product::why_not_reachable_at(*cell, cell->getLocalBounds().getCentre());
        }
        if (forward == nullptr)
            break;
        if (const auto why = tq_product::why_not_reachable_at(*forward, forward->getLocalBounds().getCentre());
            why.isNotEmpty())
        {
            for (int item = grid.first_item + grid.get_cell_count() - 1; item < (int)found.size(); ++item)
                found[(size_t)item] = "its page cell is " + why;
            break;
        }
        Product_Window::press(*forward, forward->getLocalBounds().getCentre());
    }
    dismiss(combo);
    return found;
}

/** Every item of the control's list: found where its grid shows it, then chosen by a click, in
    turn, the first one last, so that every click has to change the value. */
List_Walk walk(const List_Control& control)
{
    List_Walk out;
    out.items = control.combo->popup.items.size();
    auto found = survey(control);
    for (int k = 1; k <= out.items; ++k)
    {
        const int item = k % out.items;
        auto& why = found[(size_t)item];
        if (why.isEmpty())
            why = choose(control, item);
        if (why.isEmpty())
            ++out.reachable;
        else if (out.faults.size() < 3)
            out.faults.add("\"" + control.combo->popup.items[item] + "\" (" + juce::String(item) + ") " +
                           why);
    }
    return out;
}

/** The product after a first start, its help tips put away with their own button. */
struct Started_Product
{
    tq_test::TempDataRoot data;
    Product_Window product;

    Started_Product()
    {
        // The start-up has run (the MIDI processor runs); the window's clock runs on to where it
        // connects its controls to their parameters.
        auto& w = product.window();
        const bool started = tq_test::pump_messages_until(
            [&w]
            {
                auto* engine = w.get_app() != nullptr ? w.get_app()->get_midi_processor() : nullptr;
                return engine != nullptr && engine->is_started();
            },
            10000);
        EXPECT_TRUE(started) << "the product's engine did not start within 10 s";
        tq_test::run_to_control_wiring(w);
        tq_product::drain();
        if (auto* skip = find_button("Don't show Help at startup", {}))
            click(*skip);
    }

    /** The showing button with that text: in the sections whose title starts with `section`, or
        outside every section when `section` is empty. */
    juce::Array<juce::Button*> find_buttons(const juce::String& text, const juce::String& section)
    {
        juce::Array<juce::Button*> out;
        for (auto* c : tq_product::find_all(
                 product.window(),
                 [&](juce::Component& c)
                 {
                     auto* b = dynamic_cast<juce::Button*>(&c);
                     if (b == nullptr || !b->isShowing() || b->getButtonText() != text)
                         return false;
                     auto* s = c.findParentComponentOfClass<qvr_gui::UIComponent_Section>();
                     return section.isEmpty() ? s == nullptr : s != nullptr && s->title.startsWith(section);
                 }))
            out.add(dynamic_cast<juce::Button*>(c));
        return out;
    }
    juce::Button* find_button(const juce::String& text, const juce::String& section)
    {
        const auto found = find_buttons(text, section);
        return found.isEmpty() ? nullptr : found.getFirst();
    }
};

/** A click a user makes to bring controls into view: the button with that text in every section
    whose title starts with `section` (outside the sections: a view button of the window). */
struct Reveal
{
    const char* section;
    const char* button;
};

/** The views of the editor and the clicks that show each of their grid controls in turn. */
const std::vector<std::pair<const char*, std::vector<Reveal>>> editor_stages = {
    {"Synth", {}},
    // The LFOs' synchronised rate and the delay's synchronised time.
    {"Synth", {{"LFO 1", "Sync"}, {"LFO 2", "Sync"}, {"Delay", "Sync"}}},
    // LFO 3 and 4 in the places of LFO 1 and 2.
    {"Synth", {{"LFO 1", "1/3"}, {"LFO 2", "2/4"}}},
    {"Mod", {}},
    // The D-Ozaras' destinations are chosen in a menu by section (TheDOzaraDestinations... below).
};

} // namespace

TEST(GridPopups, EveryItemOfEveryListIsReachable)
{
    if (!has_display())
        GTEST_SKIP() << "needs a display";
    Started_Product started;
    auto& window = started.product.window();

    std::set<qvr_gui::MultiCombo*> walked;
    int lists = 0;
    for (const auto& [view, reveals] : editor_stages)
    {
        auto* door = started.find_button(view, {});
        ASSERT_NE(door, nullptr) << "no view button " << view;
        click(*door);
        for (const auto& reveal : reveals)
        {
            const auto buttons = started.find_buttons(reveal.button, reveal.section);
            ASSERT_FALSE(buttons.isEmpty())
                << view << ": no button " << reveal.button << " in " << reveal.section;
            for (auto* b : buttons)
                click(*b);
        }
        for (const auto& control : grid_controls(window, true))
        {
            if (!walked.insert(control.combo).second)
                continue;
            ++lists;
            const auto result = walk(control);
            EXPECT_EQ(result.reachable, result.items)
                << view << " | " << control.name << ": " << result.reachable << " of " << result.items
                << " items reachable; " << result.faults.joinIntoString("; ");
        }
    }

    // Every grid control of the editor's pages was shown and walked.
    juce::StringArray never_shown;
    for (const auto& control : grid_controls(window, false))
        if (walked.count(control.combo) == 0)
            never_shown.add(control.name);
    EXPECT_TRUE(never_shown.isEmpty()) << "never shown: " << never_shown.joinIntoString(", ");
    // Among them at least the three oscillators' wave and fixed note and the two sources of the 16
    // modulation and 4 effects modulation slots.
    EXPECT_GE(lists, 6 + 40);
}

TEST(GridPopups, TheDOzaraDestinationsAreChosenInAMenuThatOffersEveryDestinationOnce)
{
    if (!has_display())
        GTEST_SKIP() << "needs a display";
    Started_Product started;
    auto* door = started.find_button("D-Ozara", {});
    ASSERT_NE(door, nullptr);
    click(*door);

    qvr_gui::MultiCombo* dest = nullptr;
    for (auto* c :
         tq_product::find_all(started.product.window(), [](juce::Component& c)
                              { return dynamic_cast<qvr_gui::MultiCombo*>(&c) != nullptr && c.isShowing(); }))
        if (auto* combo = dynamic_cast<qvr_gui::MultiCombo*>(c);
            parameter_of(*combo) != nullptr && parameter_of(*combo)->path == "/vm1/desta/dest")
            dest = combo;
    ASSERT_NE(dest, nullptr) << "the first D-Ozara's destination A shows";
    // "None" and every parameter a D-Ozara can move.
    ASSERT_EQ(dest->popup.items.size(), 234);
    ASSERT_TRUE(dest->menu_builder);

    // A click opens the menu, not the grid; Escape closes it.
    click(*dest);
    ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_product::menu_item("None") != nullptr; }, 2000));
    EXPECT_FALSE(dest->popup.isShowing());
    auto* menu_window = tq_product::menu_item("None")->getTopLevelComponent();
    ASSERT_NE(menu_window->getPeer(), nullptr);
    menu_window->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(tq_test::pump_messages_until([] { return tq_product::menu_item("None") == nullptr; }, 2000));

    // The menu that click shows holds every place of the list once, "None" included.
    juce::PopupMenu menu;
    dest->menu_builder(menu);
    std::map<int, int> places;
    std::function<void(const juce::PopupMenu&)> collect = [&](const juce::PopupMenu& m)
    {
        for (juce::PopupMenu::MenuItemIterator it(m); it.next();)
        {
            const auto& item = it.getItem();
            if (item.subMenu != nullptr)
                collect(*item.subMenu);
            else if (item.itemID != 0)
                ++places[dest->menu_result_to_index(item.itemID)];
        }
    };
    collect(menu);
    EXPECT_EQ(places.count(-1), 0u) << "an item that chooses nothing";
    for (int i = 0; i < 234; ++i)
        EXPECT_EQ(places[i], 1) << "\"" << dest->popup.items[i] << "\" (" << i << ")";
}
