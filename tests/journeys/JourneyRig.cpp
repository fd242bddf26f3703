#include "JourneyRig.h"

#include "midi/MIDIProcessor.h"
#include "window/MainGUI_Base.h"
#include "window/StatusBar.h"
#include "WindowTicks.h"

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace tq_journey
{

juce::String to_string(Answer answer)
{
    switch (answer)
    {
    case Answer::ok:
        return "OK";
    case Answer::cancel:
        return "Cancel";
    case Answer::escape:
        return "Escape";
    case Answer::close:
        return "close";
    }
    return {};
}

//==================================================================================================
// The dialog layer

juce::File Journey_Dialogs::next()
{
    if (files.empty())
        return {};
    auto file = files.front();
    files.pop_front();
    return file;
}

void Journey_Dialogs::choose_file_to_save(const juce::String&, const juce::File&, const juce::String& pattern,
                                          FileChosen on_chosen)
{
    shown.add("save " + pattern);
    juce::MessageManager::callAsync([file = next(), on_chosen = std::move(on_chosen)] { on_chosen(file); });
}

void Journey_Dialogs::choose_file_to_load(const juce::String&, const juce::File&, const juce::String& pattern,
                                          FileChosen on_chosen)
{
    shown.add("load " + pattern);
    juce::MessageManager::callAsync([file = next(), on_chosen = std::move(on_chosen)] { on_chosen(file); });
}

void Journey_Dialogs::choose_files_to_load(const juce::String&, const juce::File&,
                                           const juce::String& pattern, FilesChosen on_chosen)
{
    shown.add("load " + pattern);
    juce::Array<juce::File> chosen;
    if (auto file = next(); file != juce::File())
        chosen.add(file);
    juce::MessageManager::callAsync([chosen, on_chosen = std::move(on_chosen)] { on_chosen(chosen); });
}

void Journey_Dialogs::choose_folder(const juce::String&, const juce::File&, const juce::String& pattern,
                                    FileChosen on_chosen)
{
    shown.add("folder " + pattern);
    juce::MessageManager::callAsync([file = next(), on_chosen = std::move(on_chosen)] { on_chosen(file); });
}

//==================================================================================================
// The product

Rig::Rig(const juce::StringPairArray& switches)
    : first_switches(switches), devices(std::make_unique<qvr_platform::InMemoryMidiDevices>(
                                    qvr_platform::InMemoryMidiDevices::Delivery::manual)),
      scoped(std::make_unique<qvr_platform::ScopedMidiDeviceService>(*devices)),
      sim(std::make_unique<tq_sim::Synth_Simulator>(*devices, "Vire")),
      scoped_dialogs(std::make_unique<qvr_platform::ScopedDialogs>(dialog_layer))
{
    files_folder().createDirectory();
}

Rig::~Rig()
{
    // Whatever is still open (a menu, a prompt) goes with the program.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    juce::PopupMenu::dismissAllActiveMenus();
    tq_test::settle();
    stop();
    scoped_dialogs.reset();
    sim.reset();
    scoped.reset();
    devices.reset();
}

tq_product::Product_Window& Rig::window() const
{
    if (product == nullptr)
        throw Journey_Failure("the program is not running");
    return *product;
}

qvr_gui::MainGUI_Base& Rig::main() const
{
    return window().window();
}

void Rig::start()
{
    const int fetches = sim->count_received(0x40);
    product = std::make_unique<tq_product::Product_Window>(
        started_once ? juce::StringPairArray() : first_switches, kept_state, true);
    // The program meets the synthesizer (handshake, then the fetch of its current patch) once its
    // start-up has run, and wires its controls a number of timer ticks later: the rig runs those
    // ticks at once.
    wait_for([&] { return sim->count_received(0x40) > fetches; },
             "the program asks the synthesizer for its patch", 10000);
    wait_for([&] { return main().are_presets_loaded() && prompt() == nullptr; }, "the program is ready",
             10000);
    tq_test::run_to_control_wiring(main());
    bring_to_front(window().frame());
    started_once = true;
    // Each start shows the help over the pages (unless a setting skips it): the user puts it away.
    if (auto* help = window().find_button("Help"); help != nullptr && help->getToggleState())
        click(*help);
    settle();
}

void Rig::stop()
{
    if (product == nullptr)
        return;
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    juce::PopupMenu::dismissAllActiveMenus();
    settle();
    kept_state = product->kept_state();
    product.reset();
    settle();
}

void Rig::restart()
{
    stop();
    start();
}

//==================================================================================================
// Waiting

void Rig::settle()
{
    // What the synthesizer answers arrives as the program's sends are delivered: both sides are
    // drained until neither has anything left.
    for (int round = 0; round < 1000; ++round)
    {
        bool any = sim->drain() > 0;
        while (juce::dispatchNextMessageOnSystemQueue(true))
            any = true;
        if (!any)
            return;
    }
}

void Rig::await_controls()
{
    // Values applied to the parameters off the controls' own path (a macro's destination, a
    // patch taken from the synthesizer) reach the controls at the window's next tick.
    auto* app = main().get_app();
    auto* mp = app != nullptr ? app->get_midi_processor() : nullptr;
    if (mp != nullptr)
        wait_for([mp] { return !mp->refresh_enabled.load() || !mp->get_controller_applied(); },
                 "the controls to show the values applied", 2000);
}

bool Rig::wait_quietly(const std::function<bool()>& done, int timeout_ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeout_ms;
    for (;;)
    {
        settle();
        if (done())
            return true;
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep(1); // the poll's step
    }
}

void Rig::wait_for(const std::function<bool()>& done, const juce::String& what, int timeout_ms)
{
    if (!wait_quietly(done, timeout_ms))
        throw Journey_Failure(
            ("time-out (" + juce::String(timeout_ms) + " ms) in step \"" + step + "\" waiting for: " + what)
                .toStdString());
}

//==================================================================================================
// Input

namespace
{
/** The part of `c` its ancestors and its window leave on the screen, in its own coordinates. */
juce::Rectangle<int> visible_area(juce::Component& c)
{
    auto* top = c.getTopLevelComponent();
    auto area = top->getLocalArea(&c, c.getLocalBounds());
    for (auto* a = c.getParentComponent(); a != nullptr; a = a->getParentComponent())
        area = area.getIntersection(top->getLocalArea(a, a->getLocalBounds()));
    return c.getLocalArea(top, area);
}
} // namespace

void Rig::click(juce::Component& c, std::optional<juce::Point<int>> local, juce::ModifierKeys keys)
{
    // The user clicks what shows of a component: its centre, or the centre of the part that its
    // ancestors do not cut off. A window that has just opened may still be laying itself out:
    // the user waits until the button is where it shows.
    juce::Component::SafePointer<juce::Component> target(&c);
    const auto why_not = [&]
    {
        if (target == nullptr || !c.isShowing())
            return juce::String("not showing");
        return tq_product::why_not_reachable_at(c, local.value_or(visible_area(c).getCentre()));
    };
    const auto name = c.getName();
    if (why_not().isNotEmpty())
        wait_quietly([&] { return why_not().isEmpty(); }, 2000);
    if (const auto why = why_not(); why.isNotEmpty())
    {
        juce::String where;
        if (target != nullptr)
            if (auto* top = c.getTopLevelComponent())
                where << " (" << top->getLocalArea(&c, c.getLocalBounds()).toString() << " in \"" << top->getName()
                      << "\" at " << top->getScreenBounds().toString() << ", " << juce::String(top->getNumChildComponents())
                      << " parts)";
        for (const auto& d : juce::Desktop::getInstance().getDisplays().displays)
            where << " [display " << d.totalArea.toString() << ", user area " << d.userArea.toString() << "]";
        throw Journey_Failure(
            ("in step \"" + step + "\" the user cannot click \"" + name + "\": " + why + where).toStdString());
    }
    if (!local.has_value())
        local = visible_area(c).getCentre();
    // Pop-up menus take no focus of their own: they follow the window they opened from.
    if (menus().indexOf(c.getTopLevelComponent()) < 0)
        bring_to_front(*c.getTopLevelComponent());
    auto* peer = c.getPeer();
    if (peer == nullptr)
        throw Journey_Failure(
            ("in step \"" + step + "\": \"" + c.getName() + "\" is not on the desktop").toStdString());
    const auto at = local.value_or(c.getLocalBounds().getCentre());
    const auto screen = c.localPointToGlobal(at).toFloat();
    const auto in_peer = peer->globalToLocal(screen);
    juce::Desktop::setMousePosition(screen.roundToInt());
    const auto time = juce::Time::currentTimeMillis();
    const auto type = juce::MouseInputSource::InputSourceType::mouse;
    // Shift is held on the display's keyboard too: the program may ask the display for it.
    const bool shift = keys.isShiftDown();
    if (shift)
        hold_shift_on_display(true);
    auto& held = juce::ModifierKeys::currentModifiers;
    held = keys.withoutMouseButtons();
    peer->handleMouseEvent(type, in_peer, held, 0.0f, 0.0f, time);
    held = held.withFlags(juce::ModifierKeys::leftButtonModifier);
    peer->handleMouseEvent(type, in_peer, held, 1.0f, 0.0f, time + 1);
    held = held.withoutMouseButtons();
    peer->handleMouseEvent(type, in_peer, held, 0.0f, 0.0f, time + 60);
    held = juce::ModifierKeys();
    if (shift)
        hold_shift_on_display(false);
    settle();
}

void Rig::bring_to_front(juce::Component& top)
{
    // A click on a window that is not the active one activates it first, as the window manager
    // does: the keys then go to it (and a pop-up menu of an inactive program closes at once).
    auto active = [&top] {
        return juce::Process::isForegroundProcess() && top.getPeer() != nullptr && top.getPeer()->isFocused();
    };
    if (active())
        return;
    const auto started = juce::Time::getMillisecondCounter();
    for (int attempt = 0; attempt < 48 && !active(); ++attempt)
    {
        // A window manager may refuse a program's own request (its focus stealing prevention),
        // or be slow to grant it after a prompt closed: the user then clicks the window's title
        // bar, and again a while later.
        if (attempt % 8 == 7)
            tq_product::activate_on_display(top);
        else
            top.toFront(true);
        wait_quietly(active, 250);
    }
    // The focus can be in passing between the program's windows (a pop-up that just closed): the
    // window counts as not active only when it stays so for a while.
    if (!wait_quietly(active, 2000))
        throw Journey_Failure(("in step \"" + step + "\" the window manager does not activate the window \"" +
                               top.getName() + "\" (" + tq_product::focus_report() + ")")
                                  .toStdString());
    if (const auto waited = juce::Time::getMillisecondCounter() - started; waited > 1000)
        notes.add("      the window \"" + top.getName() + "\" became active after " + juce::String(waited) + " ms");
}

void Rig::drag(juce::Component& c, juce::Point<int> from, juce::Point<int> to)
{
    auto* peer = c.getPeer();
    if (peer == nullptr || !c.isShowing())
        throw Journey_Failure(
            ("in step \"" + step + "\": \"" + c.getName() + "\" is not on the desktop").toStdString());
    if (const auto why = tq_product::why_not_reachable_at(c, from); why.isNotEmpty())
        throw Journey_Failure(
            ("in step \"" + step + "\" the user cannot reach \"" + c.getName() + "\": " + why).toStdString());
    const auto type = juce::MouseInputSource::InputSourceType::mouse;
    auto time = juce::Time::currentTimeMillis();
    auto& held = juce::ModifierKeys::currentModifiers;
    auto send = [&](juce::Point<int> local, bool down)
    {
        const auto screen = c.localPointToGlobal(local).toFloat();
        juce::Desktop::setMousePosition(screen.roundToInt());
        held = down ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        peer->handleMouseEvent(type, peer->globalToLocal(screen), held, down ? 1.0f : 0.0f, 0.0f, time);
        time += 20;
    };
    send(from, false);
    send(from, true);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
        send(from + (to - from) * i / steps, true);
    send(to, false);
    held = juce::ModifierKeys();
    settle();
}

void Rig::key(const juce::KeyPress& press, juce::Component* target)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* into = target != nullptr ? target : focused;
    if (into == nullptr)
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            into = modal;
    if (into == nullptr)
        into = &window().frame();
    auto* peer = into->getPeer();
    if (peer == nullptr)
        throw Journey_Failure(
            ("in step \"" + step + "\": no window takes the key " + press.getTextDescription())
                .toStdString());
    peer->handleKeyPress(press);
    settle();
}

void Rig::type(const juce::String& text)
{
    for (auto c : text)
        key(juce::KeyPress((int)c, juce::ModifierKeys(), c));
}

//==================================================================================================
// Menus and prompts

juce::Array<juce::Component*> Rig::menus() const
{
    return tq_product::menu_windows();
}

juce::StringArray Rig::menu_items(juce::Component& menu)
{
    juce::StringArray items;
    for (auto* item : menu.getChildren())
        if (auto* handler = item->getAccessibilityHandler();
            handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem)
            items.add(handler->getTitle());
    return items;
}

namespace
{
/** The menu's items the arrow keys stop at (enabled items and submenus), in order. */
juce::Array<juce::Component*> selectable_items(juce::Component& menu)
{
    juce::Array<juce::Component*> out;
    for (auto* item : menu.getChildren())
        if (auto* handler = item->getAccessibilityHandler();
            handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem &&
            !handler->getCurrentState().isIgnored() && item->isEnabled())
            out.add(item);
    return out;
}
/** The position in `items` of the item the menu highlights, or -1. */
int highlighted(const juce::Array<juce::Component*>& items)
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->getAccessibilityHandler()->getCurrentState().isSelected())
            return i;
    return -1;
}
} // namespace

void Rig::choose_in_menu(juce::Component& opener, const juce::StringArray& path)
{
    const juce::Component::SafePointer<juce::Component> safe(&opener);
    const auto name = opener.getName();
    with_menu_reopened(
        [&]
        {
            if (safe == nullptr)
                throw Journey_Failure(("in step \"" + step + "\" \"" + name + "\" is gone").toStdString());
            const int before = menus().size();
            click(*safe);
            wait_for([&] { return menus().size() > before; }, "the menu of \"" + name + "\" to open");
            choose_in_open_menu(path);
        });
}

void Rig::check_menu_open(const juce::Component::SafePointer<juce::Component>& menu, const juce::String& what)
{
    if (menu != nullptr && menu->isShowing())
        return;
    const auto message = "in step \"" + step + "\" the menu closed while the rig was " + what + " (" +
                         tq_product::focus_report() + ")";
    if (menus().isEmpty())
        throw Menu_Gone(message.toStdString());
    throw Journey_Failure(message.toStdString());
}

void Rig::choose_in_open_menu(const juce::StringArray& path)
{
    for (int level = 0; level < path.size(); ++level)
    {
        auto* menu = menus().getLast();
        check_menu_open(menu, "looking for \"" + path[level] + "\"");
        const auto items = selectable_items(*menu);
        // An item is named by its text, by the slot label its text starts with ("A012" for
        // "A012: Init P13") or by its place among the items ("#3").
        int index = -1;
        const auto& wanted = path[level];
        for (int i = 0; i < items.size() && index < 0; ++i)
        {
            const auto title = items[i]->getAccessibilityHandler()->getTitle();
            if (title == wanted || title.startsWith(wanted + ":") ||
                (wanted.startsWith("#") && wanted.substring(1).getIntValue() % items.size() == i))
                index = i;
        }
        if (index < 0)
        {
            const auto shown = menu_items(*menu).joinIntoString(" | ");
            juce::PopupMenu::dismissAllActiveMenus();
            settle();
            throw Journey_Failure(("in step \"" + step + "\" the menu offers no \"" + path[level] +
                                   "\" (it shows: " + shown + ")")
                                      .toStdString());
        }
        highlight(*menu, items, index, path[level]);
        if (level + 1 < path.size())
            open_submenu(*menu, items, index, path[level]);
        else
            trigger(*menu, path[level]);
    }
}

void Rig::point_at(juce::Component& item)
{
    // A menu highlights the item under the pointer whenever the pointer seems to move (JUCE
    // compares with where it last looked, not where it last was): a user choosing by the keys
    // rests the pointer on the item the keys go to, so the two agree.
    const auto at = item.getScreenBounds().getCentre();
    auto* menu = item.getTopLevelComponent();
    if (menu == nullptr || !menu->getScreenBounds().contains(at))
        return; // scrolled out of the menu's window: the keys bring it in first
    if (juce::Desktop::getMousePosition() != at)
    {
        juce::Desktop::setMousePosition(at);
        settle();
    }
}

void Rig::highlight(juce::Component& menu, const juce::Array<juce::Component*>& items, int index,
                    const juce::String& what)
{
    // The pointer rests on the item wanted; the first arrow key stops the menu following the
    // pointer, and the keys then go from the item highlighted to the one wanted. Any key may be
    // the moment the menus close (the program lost the focus): the menu is checked before each.
    const juce::Component::SafePointer<juce::Component> safe(&menu);
    point_at(*items[index]);
    const auto press = [&](int code)
    {
        check_menu_open(safe, "highlighting \"" + what + "\"");
        key(juce::KeyPress(code), &menu);
        check_menu_open(safe, "highlighting \"" + what + "\"");
    };
    press(juce::KeyPress::downKey);
    for (int guard = 0; guard < 2 * items.size() + 2; ++guard)
    {
        const int at = highlighted(items);
        if (at == index)
            break;
        press(at < 0 || at < index ? juce::KeyPress::downKey : juce::KeyPress::upKey);
    }
    point_at(*items[index]);
    if (highlighted(items) != index)
        throw Journey_Failure(
            ("in step \"" + step + "\" the arrow keys do not reach \"" + what + "\"").toStdString());
}

void Rig::open_submenu(juce::Component& menu, const juce::Array<juce::Component*>& items, int index,
                       const juce::String& what)
{
    const juce::Component::SafePointer<juce::Component> safe(&menu);
    const int open = menus().size();
    const auto waiting = "waiting for the submenu \"" + what + "\" to open";
    for (int press = 1;; ++press)
    {
        key(juce::KeyPress(juce::KeyPress::rightKey), &menu);
        if (wait_quietly([&] { return menus().size() > open; }, 1500))
            return;
        check_menu_open(safe, waiting);
        // The menu shows, its submenu does not: the user goes back to the item and presses again.
        const int at = highlighted(items);
        const auto now = at < 0 ? juce::String("nothing")
                                : "\"" + items[at]->getAccessibilityHandler()->getTitle() + "\"";
        if (press == 3)
            throw Journey_Failure(("in step \"" + step + "\" the submenu \"" + what +
                                   "\" does not open on the right arrow key (the menu highlights " + now + ")")
                                      .toStdString());
        notes.add("      the right arrow key did not open the submenu \"" + what + "\" (the menu highlighted " +
                  now + "); pressed again");
        highlight(menu, items, index, what);
    }
}

void Rig::trigger(juce::Component& menu, const juce::String& what)
{
    key(juce::KeyPress(juce::KeyPress::returnKey), &menu);
    wait_for([&] { return menus().isEmpty(); }, "the menu to close after \"" + what + "\"");
}

juce::StringArray Rig::choose_anything_in_open_menu(int choice)
{
    juce::StringArray taken;
    for (int level = 0; level < 8; ++level)
    {
        auto* menu = menus().getLast();
        check_menu_open(menu, "walking the menus");
        const auto items = selectable_items(*menu);
        if (items.isEmpty())
            throw Journey_Failure(("in step \"" + step + "\" a menu offers nothing to choose").toStdString());
        const int index = (choice / (level == 0 ? 1 : 7 * level) + level) % items.size();
        auto* handler = items[index]->getAccessibilityHandler();
        const auto title = handler->getTitle();
        taken.add(title);
        highlight(*menu, items, index, title);
        if (handler->getCurrentState().isExpandable())
            open_submenu(*menu, items, index, title);
        else
        {
            trigger(*menu, title);
            return taken;
        }
    }
    throw Journey_Failure(("in step \"" + step + "\" the menus nest without end").toStdString());
}

juce::StringArray Rig::read_menu(juce::Component& opener)
{
    click(opener);
    wait_for([&] { return !menus().isEmpty(); }, "the menu of \"" + opener.getName() + "\" to open");
    auto* menu = menus().getLast();
    const auto items = menu_items(*menu);
    key(juce::KeyPress(juce::KeyPress::escapeKey), menu);
    wait_for([&] { return menus().isEmpty(); }, "the menu of \"" + opener.getName() + "\" to close");
    return items;
}

juce::AlertWindow* Rig::prompt() const
{
    return tq_test::modal_alert();
}

void Rig::answer(Answer how, const juce::String& text)
{
    auto* alert = prompt();
    if (alert == nullptr)
        throw Journey_Failure(("in step \"" + step + "\" no prompt shows to answer").toStdString());
    juce::Component::SafePointer<juce::AlertWindow> safe(alert);
    typed = {};
    juce::Array<juce::Button*> buttons;
    for (auto* child : alert->getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(child); b != nullptr && b->isShowing())
            buttons.add(b);
    switch (how)
    {
    case Answer::ok:
    {
        if (text.isNotEmpty())
            for (auto* child : alert->getChildren())
                if (auto* field = dynamic_cast<juce::TextEditor*>(child))
                {
                    // The prompt is a window of its own: the keys go to its field once the
                    // window manager has activated it and the field has the focus.
                    click(*field);
                    wait_for([field] { return field->hasKeyboardFocus(false); },
                             "the prompt's field to take the keys");
                    key(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0), field);
                    key(juce::KeyPress(juce::KeyPress::deleteKey), field);
                    for (auto c : text)
                        key(juce::KeyPress((int)c, juce::ModifierKeys(), c), field);
                    typed = field->getText();
                    break;
                }
        if (buttons.isEmpty())
            throw Journey_Failure(
                ("in step \"" + step + "\" the prompt \"" + alert->getName() + "\" has no button")
                    .toStdString());
        click(*buttons.getFirst());
        break;
    }
    case Answer::cancel:
    {
        juce::Button* cancel = nullptr;
        for (auto* b : buttons)
            if (b->getButtonText().equalsIgnoreCase("Cancel"))
                cancel = b;
        // A notice with one button has no Cancel: its one button is the answer.
        click(cancel != nullptr ? *cancel : *buttons.getLast());
        break;
    }
    case Answer::escape:
    {
        // The window manager may leave the keys with the window that had them before (a pop-up
        // that closed as the prompt opened hands them back): the user clicks into the prompt,
        // away from its buttons, before the key.
        const auto focused = [alert] { return alert->getPeer() != nullptr && alert->getPeer()->isFocused(); };
        if (!wait_quietly(focused, 500))
            click(*alert, juce::Point<int>(alert->getWidth() / 2, 6));
        wait_for(focused, "the prompt to take the keys");
        key(juce::KeyPress(juce::KeyPress::escapeKey), alert);
        break;
    }
    case Answer::close:
        if (auto* peer = alert->getPeer())
            peer->handleUserClosingWindow();
        settle();
        break;
    }
    wait_for([&] { return safe == nullptr || !safe->isShowing(); },
             "the prompt to close after " + to_string(how));
}

} // namespace tq_journey
