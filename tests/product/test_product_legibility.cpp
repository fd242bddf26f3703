// The product walk's legibility check: the standalone window as the program composes it, started
// as a user first starts it (its help put away), every page a door of the window leads to, in the
// image skin of a first start and the editor page in every skin, with the pop-ups and choosers its
// controls open. Every text shown is checked on the pixels the display shows (LegibilityCheck.h);
// the failures name the page, the component and its text, with a picture of the window.
#include "Legibility.h"
#include "LegibilityCheck.h"

#include "controls/MultiCombo.h"
#include "pages/UIComponent_Section.h"
#include "platform/Folders.h"
#include "window/Doors.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

using namespace tq_legibility;
using tq_legible::Started_Product;

namespace
{
class XlibEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { tq_test::ignore_x_errors(); }
};
const auto* const xlib_environment = ::testing::AddGlobalTestEnvironment(new XlibEnvironment);

#define NEEDS_DISPLAY()                                                                                      \
    if (std::getenv("DISPLAY") == nullptr)                                                                   \
    GTEST_SKIP() << "needs a display with a window manager (scripts/test.sh runs the walk under Xvfb with "  \
                    "openbox)"

/** The folder of a walk's pictures, emptied. */
juce::File picture_folder(const juce::String& walk)
{
    auto folder = juce::File(TQ_WALK_PICTURE_DIR).getChildFile("legibility").getChildFile(walk);
    folder.deleteRecursively();
    return folder;
}

/** Every finding fails the test; the pages covered are listed. */
void report(const Legibility_Check& check)
{
    for (const auto& f : check.findings())
        ADD_FAILURE() << f.describe();
    std::cout << "Covered " << check.texts_checked()
              << " texts on: " << check.covered_pages().joinIntoString("; ") << std::endl;
}

/** The showing button `caption` of the window (the main selector's view buttons and the side
    panel's row; not the settings panel's tick box of the same text), or null. */
juce::Button* door_button(Started_Product& started, const juce::String& caption)
{
    const auto found = tq_product::find_all(started.frame(),
                                            [&](juce::Component& c)
                                            {
                                                auto* b = dynamic_cast<juce::Button*>(&c);
                                                return b != nullptr &&
                                                       dynamic_cast<juce::ToggleButton*>(b) == nullptr &&
                                                       c.isShowing() && b->getButtonText() == caption;
                                            });
    return found.isEmpty() ? nullptr : dynamic_cast<juce::Button*>(found.getFirst());
}

/** The showing section whose title starts with `title`. */
juce::Array<qvr_gui::UIComponent_Section*> sections_titled(juce::Component& root, const juce::String& title)
{
    juce::Array<qvr_gui::UIComponent_Section*> out;
    for (auto* c :
         tq_product::find_all(root, [](juce::Component& c)
                              { return dynamic_cast<qvr_gui::UIComponent_Section*>(&c) != nullptr; }))
        if (auto* s = dynamic_cast<qvr_gui::UIComponent_Section*>(c);
            s->isShowing() && s->title.startsWith(title))
            out.add(s);
    return out;
}

/** The walk through the window: the check, and the ways a user opens and closes what it checks. */
class Walk
{
public:
    Walk(Started_Product& s, Legibility_Check& c) : started(s), check(c) {}

    Started_Product& started;
    Legibility_Check& check;

    tq_product::Product_Window& product() { return started.product(); }
    juce::Component& frame() { return started.frame(); }

    /** The screen follows a click a moment later: what the click set off has run and is drawn. */
    static void settle() { tq_product::drain(); }

    /** A click as a user's: through the peer of the window clicked, the pointer moved there. */
    void click(juce::Component& c) { product().click(c); }

    /** Clicks the door `caption` with the display's pointer; false when the window shows none. */
    bool open(const juce::String& caption)
    {
        auto* door = door_button(started, caption);
        if (door == nullptr)
            return false;
        tq_product::user_click(*door);
        settle();
        return true;
    }

    /** Clicks the buttons reading `text` in the showing sections whose title starts with `section`;
        answers how many. */
    int reveal(const juce::String& section, const juce::String& text)
    {
        int clicked = 0;
        for (auto* s : sections_titled(frame(), section))
            for (auto* c : tq_product::find_all(*s,
                                                [&](juce::Component& c)
                                                {
                                                    auto* b = dynamic_cast<juce::Button*>(&c);
                                                    return b != nullptr && c.isShowing() &&
                                                           b->getButtonText() == text;
                                                }))
            {
                click(*c);
                ++clicked;
            }
        settle();
        return clicked;
    }

    /** A question or notice a click raised, answered with its first button. */
    void answer_alerts()
    {
        for (int i = 0; i < 3 && tq_test::modal_alert() != nullptr; ++i)
            tq_legible::close_alert(product());
    }

    /** Checks every text the window shows now, as page `page`. */
    void check_page(const juce::String& page)
    {
        settle();
        check.check_window(frame(), page);
    }

    /** The showing pop-up menu windows, the newest last. */
    static juce::Array<juce::Component*> menus() { return tq_product::menu_windows(); }

    /** What a menu window shows: its place and its items' texts. */
    static juce::String signature(juce::Component& menu)
    {
        juce::String s = menu.getScreenBounds().toString();
        for (auto* item : menu.getChildren())
            if (auto* handler = item->getAccessibilityHandler())
                s << "|" << handler->getTitle();
        return s;
    }

    /** The item of `menu` whose text is `text`, or null. */
    static juce::Component* item_of(juce::Component& menu, const juce::String& text)
    {
        for (auto* item : menu.getChildren())
            if (auto* handler = item->getAccessibilityHandler();
                handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem &&
                handler->getTitle() == text)
                return item;
        return nullptr;
    }

    /** The ticked item of `menu` (the combo's current choice), or null. */
    static juce::Component* ticked_item(juce::Component& menu)
    {
        for (auto* item : menu.getChildren())
            if (auto* handler = item->getAccessibilityHandler();
                handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem &&
                handler->getCurrentState().isChecked())
                return item;
        return nullptr;
    }

    /** Moves the display's pointer onto `c`, as a user's hand does (menus follow the pointer). */
    static void point_at(juce::Component& c)
    {
        const auto at = c.localPointToGlobal(c.getLocalBounds().getCentre());
        juce::Desktop::setMousePosition(at);
        if (auto* peer = c.getPeer())
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                                   peer->globalToLocal(at.toFloat()), {}, 0.0f, 0.0f,
                                   juce::Time::currentTimeMillis());
    }

    /** Checks the open menu `menu` that `owner` opened and, pointing at each of its items that
        opens a menu of its own, that menu too. */
    void check_menu(juce::Component& menu, juce::Component& owner, const juce::String& name,
                    bool sub_menus = true)
    {
        check.check_popup(menu, owner, name, 40);
        if (!sub_menus)
            return;
        for (auto* item : menu.getChildren())
        {
            auto* handler = item->getAccessibilityHandler();
            if (handler == nullptr || handler->getRole() != juce::AccessibilityRole::menuItem ||
                !handler->getCurrentState().isExpandable())
                continue;
            // A menu window may take the place (and the address) of the one it replaces: it is
            // told by what it shows.
            juce::StringArray before;
            for (auto* m : menus())
                before.add(signature(*m));
            point_at(*item);
            juce::Component* sub_menu = nullptr;
            tq_test::pump_messages_until(
                [&]
                {
                    for (auto* m : menus())
                        if (!before.contains(signature(*m)))
                            sub_menu = m;
                    return sub_menu != nullptr;
                },
                1500);
            if (sub_menu == nullptr)
            {
                check.note(name, item, handler->getTitle(), "pointing at it opens no menu");
                continue;
            }
            settle();
            check.check_popup(*sub_menu, *item, name + " > " + handler->getTitle(), 40);
        }
    }

    /** Closes every open menu with Escape, as a user does, and checks that the window shows its
        page again where `area` (screen coordinates) was covered. */
    void close_menus(const juce::String& page, const juce::String& name, juce::Rectangle<int> area)
    {
        for (int i = 0; i < 4 && !menus().isEmpty(); ++i)
        {
            tq_product::user_key("Escape");
            tq_test::pump_messages_until([&] { return menus().isEmpty(); }, 300);
        }
        check.expect_page_restored(frame(), area, {}, page, name);
    }

    /** Where a user clicks a combo box to open its choices: its arrow when its text can be typed
        into, else its middle. */
    static juce::Point<int> opening_point(juce::ComboBox& box)
    {
        auto* multi = dynamic_cast<qvr_gui::MultiCombo*>(&box);
        const bool typed = box.isTextEditable() || (multi != nullptr && multi->is_editable());
        return typed ? juce::Point<int>(box.getWidth() - 6, box.getHeight() / 2)
                     : box.getLocalBounds().getCentre();
    }

    /** Opens the pop-up of every combo box shown now, checks it and closes it again with Escape:
        a grid opens beside its combo, a list menu under the pointer that clicked it. Combos whose
        items were already seen in a pop-up of the same width are left out. */
    void check_combo_pop_ups(const juce::String& page)
    {
        // A choice may rebuild a page: the combos are held weakly.
        juce::Array<juce::Component::SafePointer<juce::Component>> combos;
        for (auto* c :
             tq_product::find_all(frame(), [](juce::Component& c)
                                  { return dynamic_cast<juce::ComboBox*>(&c) != nullptr && c.isShowing(); }))
            combos.add(c);
        for (auto& combo : combos)
        {
            if (combo == nullptr || !combo->isShowing() || !combo->isEnabled())
                continue;
            auto& box = dynamic_cast<juce::ComboBox&>(*combo);
            juce::Component::SafePointer<qvr_gui::MultiCombo> multi(dynamic_cast<qvr_gui::MultiCombo*>(&box));
            juce::StringArray items;
            const int count = multi != nullptr ? multi->getNumItems() : box.getNumItems();
            for (int i = 0; i < count; ++i)
                items.add(multi != nullptr ? multi->getItemText(i) : box.getItemText(i));
            const auto key = items.joinIntoString("|") + "#" + juce::String(box.getWidth());
            if (seen_items.contains(key))
                continue;
            const auto at = opening_point(box);
            if (tq_product::why_not_reachable_at(box, at).isNotEmpty())
                continue;
            seen_items.add(key);
            const auto name =
                page + ", pop-up of " + (box.getName().isNotEmpty() ? box.getName() : box.getText());
            tq_product::Product_Window::press(box, at);
            juce::Component::SafePointer<juce::Component> shown;
            tq_test::pump_messages_until(
                [&]
                {
                    if (multi != nullptr && multi->popup.isShowing())
                        shown = &multi->popup;
                    else
                        shown = menus().isEmpty() ? nullptr : menus().getLast();
                    return shown != nullptr;
                },
                1500);
            if (shown == nullptr || combo == nullptr)
            {
                answer_alerts();
                continue;
            }
            settle();
            if (shown == nullptr || combo == nullptr)
            {
                check.note(name, combo, box.getText(), "its pop-up closed by itself at once");
                continue;
            }
            ++pop_ups;
            const auto area = shown->getScreenBounds();
            if (multi != nullptr && shown == &multi->popup)
            {
                // A grid opens beside its combo: touching it, or a row of its height away (below
                // the caption of the box under it).
                check.check_popup(*shown, *combo, name, juce::jmax(8, combo->getHeight()));
                if (shown != nullptr)
                    tq_product::user_key("Escape");
                tq_test::pump_messages_until([&] { return multi == nullptr || !multi->popup.isShowing(); },
                                             1500);
                check.expect_page_restored(frame(), area, {}, page, name);
            }
            else
            {
                check_menu(*shown, *combo, name, false);
                // The list closes as a user's pick of the item already chosen (ticked), through
                // the menu's own window, the pointer staying where it clicked; a list without one
                // closes with Escape.
                if (auto* ticked = ticked_item(*shown))
                {
                    tq_product::Product_Window::press(*ticked, ticked->getLocalBounds().getCentre());
                    tq_test::pump_messages_until([] { return menus().isEmpty(); }, 2000);
                }
                close_menus(page, name, area);
            }
        }
    }

    /** Turns every toggle shown (one of each look) on and off again and checks its faces. */
    void check_toggles(const juce::String& page)
    {
        check.check_toggles(
            frame(), page,
            [](juce::Component& c) { tq_product::Product_Window::press(c, c.getLocalBounds().getCentre()); },
            [this] { answer_alerts(); }, looks_seen,
            // The browser's "Organise" shows the organiser in the window: a page of its own.
            [](juce::Button& b) { return b.getButtonText() == "Organise"; });
    }

    /** Checks page `page`: its texts, its combos' pop-ups and its toggles. */
    void check_all(const juce::String& page, bool pop_ups_too = true, bool toggles_too = true)
    {
        auto start = std::chrono::steady_clock::now();
        auto lap = [&start]
        {
            const auto now = std::chrono::steady_clock::now();
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
            start = now;
            return ms;
        };
        check_page(page);
        std::cout << page << ": texts " << lap() << " ms";
        const int before = pop_ups;
        if (pop_ups_too)
            check_combo_pop_ups(page);
        std::cout << ", " << pop_ups - before << " pop-ups " << lap() << " ms";
        if (toggles_too)
            check_toggles(page);
        std::cout << ", toggles " << lap() << " ms" << std::endl;
    }

    juce::StringArray seen_items, looks_seen;
    int pop_ups = 0;
};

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

/** Chooses skin `index` in the settings panel's skin grid, as a user does. */
bool choose_skin(Walk& walk, int index)
{
    if (!walk.open("Settings"))
        return false;
    auto* combo = settings_combo(walk.started, "Skin");
    if (combo == nullptr)
        return false;
    walk.click(*combo);
    if (!tq_test::pump_messages_until([&] { return combo->popup.isShowing(); }, 2000))
        return false;
    auto* cell = combo->popup.get_cell(index - combo->popup.first_item);
    if (cell == nullptr)
        return false;
    walk.click(*cell);
    tq_test::pump_messages_until([&] { return !combo->popup.isShowing(); }, 2000);
    Walk::settle();
    return combo->getSelectedItemIndex() == index;
}

/** The editor page's views that its sections' header buttons show, each as the clicks that show
    it from the plain editor page and those that lead back. */
struct Editor_View
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> show, back; ///< (section, button)
};
const Editor_View editor_views[] = {
    {"Synth", {}, {}},
    {"Synth, LFO 3 and 4", {{"LFO 1", "1/3"}, {"LFO 2", "2/4"}}, {{"LFO 3", "1/3"}, {"LFO 4", "2/4"}}},
    {"Synth, FM", {{"Voice", "FM"}}, {{"FM", "Voice"}}},
    {"Synth, Mod", {{"Voice", "Mod"}}, {{"Mod", "Voice"}}},
    {"Synth, FX Mod", {{"Voice", "Mod"}, {"Mod 1", "FX Mod"}}, {{"FX Mod", "Mod"}, {"Mod", "Voice"}}},
    {"Synth, Wave", {{"Arp", "Wave"}}, {{"Wave", "Voice/Arp"}}},
};

/** The doors this edition does not offer (the door table says when each is offered), and the
    step sequencer's own door, offered with flag "has_seq", which the walk leaves off: its page
    shows through the "Motion" door. */
const juce::StringArray doors_not_offered{"Drumpad", "Macro", "Seq"};

/** The D-Ozara page's four D-Ozaras, each shown by its letter in the page's header. */
const char* const dozara_letters[] = {"B", "C", "D", "A"};

/** Waits for the side panel's "Browse", which opens once the presets are loaded. */
void wait_for_browse(Started_Product& started)
{
    tq_test::pump_messages_until(
        [&]
        {
            auto* browse = door_button(started, "Browse");
            return browse != nullptr && browse->isEnabled();
        },
        10000);
}
} // namespace

// Every page a door of the window leads to, in the image skin a first start chooses: the main
// selector's views (the optional ones switched on as the README and the settings panel tell a
// user: the motion and step-sequencer switches, V-Mod and the MIDI monitor in the settings file,
// "Perform" ticked in the settings panel) with the views their buttons show (the editor page's
// section views, the D-Ozaras, the User view's edit face, the motion door's three views), and the
// side panel's pages; on each, the pop-up of every combo box and every toggle.
TEST(ProductLegibility, EveryPageADoorLeadsToInTheImageSkin)
{
    NEEDS_DISPLAY();
    juce::StringPairArray switches;
    switches.set("has_motion", "1");
    switches.set("has_synth_seq", "1");
    switches.set("has_vmod", "1");
    switches.set("show_midi_monitor", "1");
    Started_Product started(switches);
    Legibility_Check check(picture_folder("doors"));
    Walk walk(started, check);
    ASSERT_TRUE(walk.open("Settings"));
    auto* perform = started.button("Perform");
    ASSERT_NE(perform, nullptr) << "the settings panel offers \"Perform\"";
    if (!perform->getToggleState())
        walk.click(*perform);
    ASSERT_TRUE(walk.open("Hide"));
    wait_for_browse(started);

    // The settings panel last: its toggles switch what the other doors show.
    // The tabs are the touch layouts' (their "Extra" combo clicks them): the desktop window shows
    // the side panel's row instead.
    std::vector<qvr_gui::Door> doors;
    for (const auto& door : qvr_gui::window_doors())
        if (door.kind != qvr_gui::Door_Kind::tab && door.id != qvr_gui::Door_Id::side_settings)
            doors.push_back(door);
    doors.push_back(qvr_gui::door(qvr_gui::Door_Id::side_settings));
    for (const auto& door : doors)
    {
        const juce::String caption = door.caption;
        if (door_button(started, caption) == nullptr)
        {
            EXPECT_TRUE(doors_not_offered.contains(caption))
                << "the window offers no door \"" << caption << "\"";
            continue;
        }
        if (caption == "Hide")
            continue; // it hides the side panel: the page under it is the view's
        if (caption == "Motion")
        {
            // Each click shows the next of its views, the door reading its name: motion, step
            // sequencer, both.
            auto* button = door_button(started, caption);
            for (const char* view : {"Motion", "Seq", "M/S"})
            {
                walk.click(*button);
                Walk::settle();
                EXPECT_EQ(button->getButtonText(), view);
                walk.check_all(juce::String("Motion door, ") + view);
            }
            continue;
        }
        ASSERT_TRUE(walk.open(caption));
        walk.check_all(caption);
        if (caption == "Synth")
            for (const auto& view : editor_views)
            {
                if (view.show.empty())
                    continue;
                for (const auto& [section, button] : view.show)
                    walk.reveal(section, button);
                walk.check_all(view.name);
                for (const auto& [section, button] : view.back)
                    walk.reveal(section, button);
            }
        if (caption == "D-Ozara")
            for (const char* letter : dozara_letters)
                if (walk.reveal("D-Ozara", letter) > 0 && juce::String(letter) != "A")
                    walk.check_all(caption + " " + letter);
        if (caption == "Browse" && walk.open("Organise"))
        {
            walk.check_all("Browse, Organiser");
            walk.open("Organise");
        }
        if (caption == "User" && walk.open("Edit"))
        {
            walk.check_all("User, Edit");
            walk.open("Edit");
        }
        if (door.kind == qvr_gui::Door_Kind::side_panel)
            walk.open("Hide");
        // Back to the editor page, whose bottom bar holds the side panel's doors (a view that
        // takes the window's selector row has its own way back).
        if (door.kind == qvr_gui::Door_Kind::view && !walk.open("Synth"))
        {
            walk.open("Back");
            walk.open("Synth");
        }
    }
    report(check);
}

// The editor page and the views its sections' header buttons show, in each of the seven skins a
// user chooses in the settings panel's skin grid.
TEST(ProductLegibility, TheEditorPageInEverySkin)
{
    NEEDS_DISPLAY();
    Started_Product started;
    Legibility_Check check(picture_folder("skins"));
    Walk walk(started, check);
    for (int skin = 0; skin < 7; ++skin)
    {
        ASSERT_TRUE(choose_skin(walk, skin)) << "skin " << skin;
        ASSERT_TRUE(walk.open("Hide"));
        walk.seen_items.clear();
        walk.looks_seen.clear();
        for (const auto& view : editor_views)
        {
            for (const auto& [section, button] : view.show)
                walk.reveal(section, button);
            walk.check_all(juce::String(view.name) + ", skin " + juce::String(skin));
            for (const auto& [section, button] : view.back)
                walk.reveal(section, button);
        }
    }
    report(check);
}

namespace
{
/** The chooser window shown now (JUCE's, behind the dialog layer), or null. */
juce::Component* shown_chooser()
{
    return tq_legible::desktop_window<juce::FileChooserDialogBox>();
}

/** The showing button `text` inside `root`, or null. */
juce::Button* button_in(juce::Component& root, const juce::String& text)
{
    const auto found =
        tq_product::find_all(root,
                             [&](juce::Component& c)
                             {
                                 auto* b = dynamic_cast<juce::Button*>(&c);
                                 return b != nullptr && c.isShowing() && b->getButtonText() == text;
                             });
    return found.isEmpty() ? nullptr : dynamic_cast<juce::Button*>(found.getFirst());
}

/** The presets bar's buttons that open a menu. */
const char* const bar_menus[] = {"Store", "Load", "Save", "Init", "Fetch"};

/** Opens the menu of `button` with a click, as a user does; answers it, or null. */
juce::Component* open_menu_of(Walk& walk, juce::Button& button)
{
    walk.click(button);
    if (!tq_test::pump_messages_until([] { return !Walk::menus().isEmpty(); }, 2000))
        return nullptr;
    // A menu takes a click only once it has been open for a moment (a quarter of a second).
    Walk::settle();
    auto* menu = Walk::menus().getLast();
    if (menu != nullptr)
        tq_product::wait_until_menu_takes_clicks(*menu);
    return menu;
}

/** Chooses `item` in the menu of `button`: checks the menu, clicks the item and answers the
    area the menu covered (empty when the item was not there). */
juce::Rectangle<int> choose(Walk& walk, juce::Button& button, const juce::String& item,
                            const juce::String& name)
{
    auto* menu = open_menu_of(walk, button);
    if (menu == nullptr)
    {
        walk.check.note(name, &button, button.getButtonText(), "a click opens no menu");
        return {};
    }
    const auto area = menu->getScreenBounds();
    auto* entry = Walk::item_of(*menu, item);
    if (entry == nullptr)
    {
        walk.check.note(name, menu, item, "the menu does not offer it");
        walk.close_menus(name, name, area);
        return {};
    }
    // The click goes through the menu's own window and the pointer stays where it clicked: the
    // window under the menu gets no pointer event that would make it draw the area again.
    tq_product::Product_Window::press(*entry, entry->getLocalBounds().getCentre());
    tq_test::pump_messages_until([] { return Walk::menus().isEmpty(); }, 2000);
    return area;
}

/** Chooses item `index` of the menu that the item `sub_menu` of the menu of `button` opens;
    answers the area the menus covered (empty when either was missing). */
juce::Rectangle<int> choose_in_sub_menu(Walk& walk, juce::Button& button, const juce::String& sub_menu,
                                        int index, const juce::String& name)
{
    auto* menu = open_menu_of(walk, button);
    auto* entry = menu != nullptr ? Walk::item_of(*menu, sub_menu) : nullptr;
    if (entry == nullptr)
    {
        walk.check.note(name, &button, sub_menu, "the menu does not offer it");
        return {};
    }
    auto area = menu->getScreenBounds();
    Walk::point_at(*entry);
    tq_test::pump_messages_until([] { return Walk::menus().size() > 1; }, 1500);
    Walk::settle();
    auto* items = Walk::menus().size() > 1 ? Walk::menus().getLast() : nullptr;
    if (items != nullptr)
        tq_product::wait_until_menu_takes_clicks(*items);
    juce::Array<juce::Component*> entries;
    if (items != nullptr)
        for (auto* item : items->getChildren())
            if (auto* h = item->getAccessibilityHandler();
                h != nullptr && h->getRole() == juce::AccessibilityRole::menuItem)
                entries.add(item);
    if (index >= entries.size())
    {
        walk.check.note(name, entry, sub_menu, "it opens no menu of " + juce::String(index + 1) + " items");
        walk.close_menus(name, name, area);
        return {};
    }
    area = area.getUnion(items->getScreenBounds());
    tq_product::user_click(*entries[index]);
    tq_test::pump_messages_until([] { return Walk::menus().isEmpty(); }, 2000);
    return area;
}

/** Checks the file chooser a menu item opened, then cancels it; checks that the window shows its
    page again where the menu and the chooser were. */
void check_chooser(Walk& walk, const juce::String& name, juce::Rectangle<int> menu_area)
{
    tq_test::pump_messages_until([] { return shown_chooser() != nullptr; }, 10000);
    auto* chooser = shown_chooser();
    if (chooser == nullptr)
    {
        walk.check.note(name, nullptr, {}, "no file chooser opened");
        return;
    }
    // The list shows the folder's rows once the folder has been read.
    tq_test::pump_messages_until(
        [&]
        {
            return !tq_product::find_all(*chooser,
                                         [](juce::Component& c)
                                         {
                                             auto* h = c.getAccessibilityHandler();
                                             return c.isShowing() && h != nullptr &&
                                                    h->getRole() == juce::AccessibilityRole::listItem &&
                                                    h->getTitle().isNotEmpty();
                                         })
                        .isEmpty();
        },
        5000);
    Walk::settle();
    walk.check.covered(name);
    const auto area = chooser->getScreenBounds();
    if (!screen_bounds().contains(area))
        walk.check.note(name, chooser, {}, "opens off the screen: " + area.toString());
    walk.check.check_window(*chooser, name);
    // A click the display lost (a loaded machine) is clicked again, as a user would.
    for (int attempt = 0; attempt < 3 && shown_chooser() != nullptr; ++attempt)
    {
        if (auto* cancel = button_in(*shown_chooser(), "Cancel"))
            tq_product::user_click(*cancel);
        tq_test::pump_messages_until([] { return shown_chooser() == nullptr; }, 5000);
    }
    if (shown_chooser() != nullptr)
        walk.check.note(name, shown_chooser(), {}, "three clicks on \"Cancel\" did not close it");
    walk.check.expect_page_restored(walk.frame(), menu_area, {}, name, "the menu");
    walk.check.expect_page_restored(walk.frame(), area, {}, name, "the chooser");
}

/** Checks the prompt a menu item opened, then cancels it; checks that the window shows its page
    again where the menu and the prompt were. */
void check_prompt(Walk& walk, const juce::String& name, juce::Rectangle<int> menu_area)
{
    tq_test::pump_messages_until([] { return tq_test::modal_alert() != nullptr; }, 5000);
    auto* prompt = tq_test::modal_alert();
    if (prompt == nullptr)
    {
        walk.check.note(name, nullptr, {}, "no prompt opened");
        return;
    }
    Walk::settle();
    const auto area = prompt->getScreenBounds();
    if (!screen_bounds().contains(area))
        walk.check.note(name, prompt, {}, "opens off the screen: " + area.toString());
    walk.check.check_window(*prompt, name);
    // A click the display lost (a loaded machine) is clicked again, as a user would.
    for (int attempt = 0; attempt < 3 && tq_test::modal_alert() != nullptr; ++attempt)
    {
        if (auto* cancel = button_in(*tq_test::modal_alert(), "Cancel"))
            tq_product::user_click(*cancel);
        else
            tq_legible::close_alert(walk.product());
        tq_test::pump_messages_until([] { return tq_test::modal_alert() == nullptr; }, 5000);
    }
    if (tq_test::modal_alert() != nullptr)
        walk.check.note(name, tq_test::modal_alert(), {}, "three clicks on \"Cancel\" did not close it");
    walk.check.expect_page_restored(walk.frame(), menu_area, {}, name, "the menu");
    walk.check.expect_page_restored(walk.frame(), area, {}, name, "the prompt");
}
} // namespace

// The presets bar's menus (with the menus their items open), the file choosers of "Load Patch"
// and "Save Patch...", and the name prompts of a store and of "Rename"; the tuning page's bar
// likewise with its table chooser. After each closes, the window shows its page again.
TEST(ProductLegibility, ThePresetsBarsMenusChoosersAndPrompts)
{
    NEEDS_DISPLAY();
    Started_Product started;
    Legibility_Check check(picture_folder("presets_bar"));
    Walk walk(started, check);
    // A user's patch beside the program's folder in Documents: the chooser lists a file and a folder.
    const auto documents = qvr_platform::Folders::documents();
    ASSERT_TRUE(documents.getChildFile("Lead.xml").replaceWithText("<Lead/>"));

    auto bar_walk = [&](const juce::String& bar, juce::Component& root)
    {
        for (const char* caption : bar_menus)
        {
            auto* button = button_in(root, caption);
            if (button == nullptr)
                continue;
            const auto name = bar + " " + caption + " menu";
            auto* menu = open_menu_of(walk, *button);
            if (menu == nullptr)
            {
                walk.answer_alerts(); // "Fetch" without a synthesizer may say so
                continue;
            }
            const auto area = menu->getScreenBounds();
            walk.check_menu(*menu, *button, name);
            walk.close_menus(bar, name, area);
        }
    };
    bar_walk("presets bar", *started.product().window().get_status_bar());
    auto* load = started.bar_button("Load");
    auto* save = started.bar_button("Save");
    auto* store = started.bar_button("Store");
    ASSERT_TRUE(load != nullptr && save != nullptr && store != nullptr);
    check_chooser(walk, "Load Patch chooser", choose(walk, *load, "Load Patch", "presets bar Load menu"));
    check_chooser(walk, "Save Patch chooser", choose(walk, *save, "Save Patch...", "presets bar Save menu"));
    // "Store: A000" stores at once; a slot of a bank's menu asks for the name first.
    const auto stored = choose(walk, *store, "Store: A000: Init P1", "presets bar Store menu");
    walk.check.expect_page_restored(walk.frame(), stored, {}, "presets bar", "Store menu, after Store: A000");
    check_prompt(walk, "Store prompt",
                 choose_in_sub_menu(walk, *store, "Bank A", 1, "presets bar Store menu"));
    check_prompt(walk, "Rename prompt", choose(walk, *store, "Rename", "presets bar Store menu"));

    // The tuning page's own bar: its tables.
    ASSERT_TRUE(walk.open("Tuning"));
    auto* tuning = started.product().window().get_place_page("Tuning");
    ASSERT_NE(tuning, nullptr);
    bar_walk("tuning bar", *tuning);
    if (auto* tables = button_in(*tuning, "Load"))
        check_chooser(walk, "Load Table chooser",
                      choose(walk, *tables, "Load Table...", "tuning bar Load menu"));
    report(check);
}
