/*
 * Drives a running product as a user would and supplies the answers a file chooser would otherwise
 * ask for. A test launches the product first; the helpers then look components up afresh in the
 * live window, click or drag them, and pump the message loop until the effect shows. File requests
 * are recorded and answered from one queue filled beforehand. The helpers that use fatal
 * assertions return void, and such a failure leaves only the helper: the test goes on unless it
 * checks for it.
 */
#include "StartedProduct.h"

#include "pages/UIComponent_Section.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "window/MainGUI_Base.h"

#include <cstdlib>

namespace tq_product
{

void Chosen_Files::choose_file_to_save(const juce::String& title, const juce::File& start,
                                       const juce::String& pattern, FileChosen on_chosen)
{
    saves.push_back({title, start, pattern});
    answer(std::move(on_chosen));
}

void Chosen_Files::choose_file_to_load(const juce::String& title, const juce::File& start,
                                       const juce::String& pattern, FileChosen on_chosen)
{
    loads.push_back({title, start, pattern});
    answer(std::move(on_chosen));
}

// Keeps the text as "title: message" for the test to read, then hands the call on to JuceDialogs,
// so `on_close` is left to that call.
void Chosen_Files::show_message(juce::MessageBoxIconType icon, const juce::String& title,
                                const juce::String& message, const juce::String& button_text,
                                std::function<void()> on_close)
{
    messages.add(title + ": " + message);
    JuceDialogs::show_message(icon, title, message, button_text, std::move(on_close));
}

// Saves and loads draw on the same queue in the order they are asked. With two files queued, the
// first two requests get them; a third gets an empty juce::File and raises `unanswered` by one.
void Chosen_Files::answer(FileChosen on_chosen)
{
    juce::File file;
    if (files.empty())
        ++unanswered;
    else
    {
        file = files.front();
        files.pop_front();
    }
    // The answer comes from the message loop, after the choosing call has returned, so a caller
    // never sees its callback run inside its own request. The file is captured by value because
    // the queue may have changed by then.
    juce::MessageManager::callAsync([file, on_chosen = std::move(on_chosen)] { on_chosen(file); });
}

Started_Product::~Started_Product()
{
    // The product goes before the dialogs it may still use and the folder it writes into.
    quit();
}

// A skip in SetUp keeps the test body from running, so no launch is tried without a display.
void Started_Product::SetUp()
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (scripts/test.sh runs this under Xvfb with a window manager)";
}

Product_Window& Started_Product::launch(const juce::StringPairArray& switches, const juce::MemoryBlock& state,
                                        bool quick)
{
    // The old product must be gone before the new one is built: assigning over `running` alone
    // would construct the second while the first still lives.
    quit();
    running = std::make_unique<Product_Window>(switches, state, quick);
    return *running;
}

Product_Window& Started_Product::launch_without_help(const juce::StringPairArray& switches)
{
    auto& started = launch(switches);
    close_help();
    return started;
}

// Does nothing when no product runs. References and component pointers taken from the old window
// are invalid afterwards.
void Started_Product::quit()
{
    running.reset();
}

// A fatal assertion needs a void function, so a missing product is reported by throwing, which
// GoogleTest turns into a failure of the test.
Product_Window& Started_Product::product()
{
    if (running == nullptr)
        throw std::logic_error("the product is not running");
    return *running;
}

// Starts the product anew, ending one that runs, and relies on the mode list still reading "Vire".
void Started_Product::choose_synth(const juce::String& synth)
{
    auto& started = launch();
    auto* settings = text_button("Settings");
    ASSERT_NE(settings, nullptr) << "the window offers \"Settings\"";
    started.click(*settings);
    auto* panel = started.window().get_setup_component();
    ASSERT_NE(panel, nullptr);
    wait_for([&] { return panel->isShowing(); }, "the settings panel to show");
    // The mode list shows the synthesizer of a first start; its grid offers the others.
    const auto lists = find_all(*panel,
                                [](juce::Component& c)
                                {
                                    auto* combo = dynamic_cast<juce::ComboBox*>(&c);
                                    return combo != nullptr && c.isShowing() && combo->getText() == "Vire";
                                });
    ASSERT_EQ(lists.size(), 1) << "the settings panel shows the mode list";
    started.click(*lists.getFirst());
    // Searches again on every call, since the grid's labels appear only after the click. The
    // search covers the whole frame, so the name must show in exactly one label there.
    const auto cells = [&]
    {
        return find_all(started.frame(),
                        [&](juce::Component& c)
                        {
                            auto* label = dynamic_cast<juce::Label*>(&c);
                            return label != nullptr && c.isShowing() && label->getText() == synth;
                        });
    };
    wait_for([&] { return !cells().isEmpty(); }, "the mode list's grid to open");
    ASSERT_EQ(cells().size(), 1) << "the mode list's grid offers " << synth;
    started.click(*cells().getFirst());
}

void Started_Product::tick_perform()
{
    auto* settings = product().find_button("Settings");
    ASSERT_NE(settings, nullptr) << "the window offers \"Settings\"";
    product().click(*settings);
    auto* perform_setting = product().find_button("Perform");
    ASSERT_NE(perform_setting, nullptr) << "the settings panel offers \"Perform\"";
    product().click(*perform_setting);
    // The User button appearing is taken as the sign that the setting has taken effect.
    wait_for([&] { return text_button("User") != nullptr; }, "the Perform setting to offer the User view");
}

void Started_Product::click_view(const juce::String& caption)
{
    wait_for([&] { return text_button(caption) != nullptr; }, "the view button \"" + caption + "\" to show");
    // A wait that times out records a failure but does not return from here, so the pointer is
    // still checked before use.
    auto* view = text_button(caption);
    ASSERT_NE(view, nullptr) << "the window offers the view \"" << caption << "\"";
    product().click(*view);
}

// Clicks only while the button is toggled on, so a start without the help open is left as it is.
void Started_Product::close_help()
{
    if (auto* help = product().find_button("Help"); help != nullptr && help->getToggleState())
        product().click(*help);
}

// Takes the first match, depth first, among showing juce::TextButton objects; other kinds of
// button are passed over. Without a `root` the whole frame is searched, which needs a running
// product.
juce::Button* Started_Product::text_button(const juce::String& caption, juce::Component* root)
{
    const auto found = find_all(root != nullptr ? *root : static_cast<juce::Component&>(product().frame()),
                                [&](juce::Component& c)
                                {
                                    auto* b = dynamic_cast<juce::TextButton*>(&c);
                                    return b != nullptr && c.isShowing() && b->getButtonText() == caption;
                                });
    return found.isEmpty() ? nullptr : dynamic_cast<juce::Button*>(found.getFirst());
}

// Both points are in the coordinates of `c`. Only the start is checked for being reachable; the
// end may lie outside `c`.
void Started_Product::drag(juce::Component& c, juce::Point<int> from, juce::Point<int> to, int steps)
{
    // A control greyed out takes no drag: the user waits until it is usable.
    ASSERT_TRUE(wait_for([&] { return c.isEnabled(); }, "the control to be enabled"));
    ASSERT_EQ(why_not_reachable_at(c, from), "") << "a drag from " << from.toString();
    ASSERT_TRUE(drag_on_display(c, from, to, steps)) << "the display takes no pointer input (XTest)";
}

void Started_Product::drag_by(juce::Component& c, int dy)
{
    const auto centre = c.getLocalBounds().getCentre();
    drag(c, centre, centre.translated(0, dy), 6);
}

// Positive `pixels` drag upwards: on a 40 by 40 knob, 30 pixels go from (20, 20) to (20, -10),
// past its upper edge.
void Started_Product::turn(juce::Slider& knob, int pixels)
{
    const auto centre = knob.getLocalBounds().getCentre();
    drag(knob, centre, centre.translated(0, -pixels), 10);
}

// Looks through the newest menu first, so an entry in an open submenu is found before one of the
// same title in its parent.
juce::Component* Started_Product::menu_item_where(const std::function<bool(const juce::String&)>& match)
{
    const auto menus = menu_windows();
    for (int i = menus.size(); --i >= 0;)
        for (auto* item : menus[i]->getChildren())
            if (auto* handler = item->getAccessibilityHandler();
                handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem &&
                match(handler->getTitle()))
                return item;
    return nullptr;
}

juce::StringArray Started_Product::menu_items()
{
    juce::StringArray items;
    const auto menus = menu_windows();
    for (int i = menus.size(); --i >= 0;)
        for (auto* item : menus[i]->getChildren())
            if (auto* handler = item->getAccessibilityHandler();
                handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem)
                items.add(handler->getTitle());
    return items;
}

// Clicks up to three times, waiting up to a second after each for a matching item. An item that
// already shows is returned without a click, as another click could close its menu.
juce::Component* Started_Product::open_menu(juce::Component& c, juce::Point<int> local,
                                            const std::function<bool(const juce::String&)>& match)
{
    for (int attempt = 0; attempt < 3 && menu_item_where(match) == nullptr; ++attempt)
    {
        product().click(c, local);
        tq_test::pump_messages_until([&] { return menu_item_where(match) != nullptr; }, 1000);
    }
    return menu_item_where(match);
}

// A box 120 wide and 24 high is clicked at (116, 12).
void Started_Product::pick_in_box(juce::ComboBox& box, const juce::String& entry)
{
    // The box's text takes a click to rename what it names: its menu opens from the arrow side.
    const juce::Point<int> arrow(box.getWidth() - 4, box.getHeight() / 2);
    ASSERT_EQ(why_not_reachable_at(box, arrow), "");
    const auto is_entry = [&entry](const juce::String& title) { return title == entry; };
    auto* item = open_menu(box, arrow, is_entry);
    ASSERT_NE(item, nullptr) << "the box's menu offers \"" << entry << "\"";
    product().click(*item);
    // Waiting for the entry to vanish keeps a following search from finding this menu's item.
    wait_for([&] { return menu_item_where(is_entry) == nullptr; }, "the box's menu to close");
}

// A wrong title is recorded but the question is still answered, so that it does not stay open and
// block the window. It must be the last one: the end waits until no alert is modal.
void Started_Product::answer_question(const juce::String& title, const juce::String& caption)
{
    ASSERT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr; }, 3000))
        << "no question was asked";
    auto* alert = tq_test::modal_alert();
    EXPECT_EQ(alert->getName(), title);
    const auto buttons = find_all(*alert,
                                  [&](juce::Component& c)
                                  {
                                      auto* b = dynamic_cast<juce::TextButton*>(&c);
                                      return b != nullptr && b->getButtonText() == caption;
                                  });
    ASSERT_EQ(buttons.size(), 1) << "the question offers \"" << caption << "\"";
    // The search above also counts hidden buttons, so the one found may not be clickable yet.
    wait_for([&] { return why_not_reachable(*buttons.getFirst()).isEmpty(); },
             "the question's button to be on the screen");
    product().click(*buttons.getFirst());
    EXPECT_TRUE(tq_test::pump_messages_until([] { return tq_test::modal_alert() == nullptr; }, 3000))
        << "the question stayed open";
    drain();
}

void Started_Product::click_bar(const juce::String& caption)
{
    auto* b = bar_button(product(), caption);
    ASSERT_NE(b, nullptr) << caption;
    ASSERT_EQ(why_not_reachable(*b), "") << caption;
    product().click(*b);
}

// The first menu must already be opening. Each text is waited for up to three seconds, then
// clicked, which for a parent entry brings up the submenu holding the next text.
void Started_Product::choose_in_menu(const juce::StringArray& path)
{
    for (const auto& text : path)
    {
        // The result can be ignored: the lookup below decides, and its failure lists the items
        // that do show.
        tq_test::pump_messages_until([&] { return menu_item(text) != nullptr; }, 3000);
        auto* item = menu_item(text);
        ASSERT_NE(item, nullptr) << "no menu item " << text << " in " << menu_items().joinIntoString(" | ");
        product().click(*item);
    }
    wait_for([] { return menu_windows().isEmpty(); }, "the menus to close", 3000);
    drain();
}

void Started_Product::answer_prompt(const juce::String& title, const juce::String& caption)
{
    tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr; }, 3000);
    auto* alert = tq_test::modal_alert();
    ASSERT_NE(alert, nullptr) << "no \"" << title << "\" shows";
    EXPECT_EQ(alert->getName(), title);
    auto* button = alert_button(caption);
    ASSERT_NE(button, nullptr) << caption;
    product().click(*button);
    // Unlike answer_question(), this accepts another alert taking the place of the first. The old
    // pointer is only compared, never followed, as the alert may be deleted by now.
    wait_for([&] { return tq_test::modal_alert() != alert; }, "the prompt to close", 3000);
    drain();
}

// Gives a readable placeholder when the bar or the label is missing, so a failed comparison tells
// which one it was.
juce::String status_name(Product_Window& product)
{
    auto* bar = product.window().get_status_bar();
    if (bar == nullptr)
        return "<no status bar>";
    const auto found = find_all(
        *bar, [](juce::Component& c)
        { return c.isShowing() && c.getName() == "Name" && dynamic_cast<juce::Label*>(&c) != nullptr; });
    return found.isEmpty() ? juce::String("<no name field>")
                           : dynamic_cast<juce::Label*>(found.getFirst())->getText();
}

// Null when there is no parameter table or nothing is found at `path`; callers check before use.
juce::Slider* Started_Product::knob_at(const juce::String& path)
{
    auto* table = product().window().get_app()->get_parameters();
    auto* p = table != nullptr ? table->find(path) : nullptr;
    return p != nullptr ? qvr_gui::get_labelled_slider(p->get_control()) : nullptr;
}

void Started_Product::turn_knob(const juce::String& path, int pixels)
{
    auto* k = knob_at(path);
    ASSERT_NE(k, nullptr) << path;
    // Checks the knob's centre, the point where turn() starts its drag.
    ASSERT_EQ(why_not_reachable(*k), "") << path;
    turn(*k, pixels);
}

} // namespace tq_product
