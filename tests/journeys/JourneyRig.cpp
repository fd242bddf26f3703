#include "JourneyRig.h"

#include "core/PropertyStore.h"
#include "midi/MIDIProcessor.h"
#include "window/MainGUI_Base.h"
#include "window/StatusBar.h"
#include "WindowTicks.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <algorithm>
#include <typeinfo>
#include <poll.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace tq_journey
{

namespace
{
/** A poll's step: waits up to a millisecond, and no longer than until the program has something
    to handle (an event from the X server, a message posted to its loop, a timer's callback). */
void await_program_input()
{
    std::vector<pollfd> fds;
    for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        fds.push_back({fd, POLLIN, 0});
    if (fds.empty() || ::poll(fds.data(), (nfds_t)fds.size(), 1) < 0)
        juce::Thread::sleep(1);
}
} // namespace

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

void Journey_Dialogs::choose_file_to_save(const juce::String&, const juce::File& start,
                                          const juce::String& pattern, FileChosen on_chosen)
{
    shown.add("save " + pattern);
    // A start that is a folder offers no name.
    offered = start.isDirectory() || start == juce::File() ? juce::String() : start.getFileName();
    auto file = next();
    if (file.getFileName() == offered_marker)
        file = offered.isEmpty() ? juce::File() : file.getSiblingFile(offered);
    juce::MessageManager::callAsync([file, on_chosen = std::move(on_chosen)] { on_chosen(file); });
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
// Times

void Times::add(const juce::String& part, double ms, int times)
{
    auto& [total, count] = parts[part];
    total += ms;
    count += times;
}

void Times::add(const Times& other)
{
    for (const auto& [part, spent] : other.parts)
    {
        auto& [total, count] = parts[part];
        total += spent.first;
        count += spent.second;
    }
}

juce::String Times::summary() const
{
    std::vector<std::pair<juce::String, std::pair<double, int>>> sorted(parts.begin(), parts.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
    juce::StringArray out;
    for (const auto& [part, spent] : sorted)
        out.add(part + " " + juce::String(spent.first / 1000.0, 2) + " s (" + juce::String(spent.second) +
                ")");
    return out.joinIntoString(", ");
}

Times::Scope::Scope(Times& t, juce::String p)
    : times(t), part(std::move(p)), started(juce::Time::getMillisecondCounterHiRes())
{
}

Times::Scope::~Scope()
{
    times.add(part, juce::Time::getMillisecondCounterHiRes() - started);
}

//==================================================================================================
// The product

Rig::Rig(const juce::StringPairArray& switches, tq_sim::Mode synth)
    : first_switches(switches), synth_mode(synth), devices(std::make_unique<qvr_platform::InMemoryMidiDevices>(
                                    qvr_platform::InMemoryMidiDevices::Delivery::manual)),
      scoped(std::make_unique<qvr_platform::ScopedMidiDeviceService>(*devices)),
      sim(std::make_unique<tq_sim::Synth_Simulator>(*devices, "Vire", synth)),
      scoped_dialogs(std::make_unique<qvr_platform::ScopedDialogs>(dialog_layer)),
      syncs_at_start(on_display::syncs()), sync_ms_at_start(on_display::sync_ms())
{
    files_folder().createDirectory();
    if (zurezu())
    {
        // What the settings panel's mode list writes when the user chooses the Zurezu (the
        // program reads it as it starts).
        qvr_app::PropertyStore store;
        auto options = store.get_options();
        options.applicationName = "Tonquill-Vire";
        options.filenameSuffix = ".startup";
        store.set_options(options);
        if (auto* file = store.get_user_settings())
        {
            file->setValue("startup", "Zurezu");
            if (!file->saveIfNeeded())
                throw Journey_Failure("the program's start-up settings cannot be written");
        }
        store.close_files();
    }
}

Rig::~Rig()
{
    // A journey that failed half-way through an input leaves nothing held on the display.
    try
    {
        on_display::release_all();
    }
    catch (const Journey_Failure&)
    {
    }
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

namespace
{
/** JUCE's standalone program keeps the plug-in's state in a settings file of its own (apart from
    the product's settings), under this key. */
const char* const state_key = "filterState";

juce::PropertiesFile::Options standalone_settings()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tonquill-Vire";
    options.filenameSuffix = ".settings";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}
} // namespace

juce::File Rig::standalone_file() const
{
    return data.root().getChildFile("Standalone").getChildFile("Tonquill-Vire.settings");
}

void Rig::start()
{
    const Times::Scope timed(timings, "program start");
    begin_action("the program starts" + juce::String(unplugged_start ? " (the synthesizer unplugged)" : ""));
    on_display::release_all();
    // The standalone reads back the state it kept when it quit last.
    juce::MemoryBlock state;
    {
        juce::PropertiesFile settings(standalone_file(), standalone_settings());
        if (const auto kept = settings.getValue(state_key);
            kept.isNotEmpty() && !state.fromBase64Encoding(kept))
            throw Journey_Failure("the standalone's settings hold a state that is not base64");
    }
    const int fetches = sim->count_received(0x40);
    // Unplugged, the synthesizer leaves the start-up fetch of its current patch unanswered (every
    // fetch, resends included, until the next start).
    sim->drop_replies_to(0x40, 1, unplugged_start ? 1 << 30 : 0);
    // The Zurezu's fetches of its current multi likewise.
    if (zurezu())
        sim->drop_replies_to(0x42, 1, unplugged_start ? 1 << 30 : 0);
    {
        const Times::Scope built(timings, "program start: window built");
        product = std::make_unique<tq_product::Product_Window>(
            started_once ? juce::StringPairArray() : first_switches, state, true);
    }
    // The program meets the synthesizer (handshake, then the fetch of its current patch) once its
    // start-up has run, and wires its controls a number of timer ticks later: the rig runs those
    // ticks at once.
    wait_for([&] { return sim->count_received(0x40) > fetches; },
             "the program asks the synthesizer for its patch", 10000);
    begin_action("the program gets ready");
    wait_for([&] { return main().are_presets_loaded() && prompt() == nullptr; }, "the program is ready",
             10000);
    tq_test::run_to_control_wiring(main());
    // An unplugged synthesizer stays so until the program is started again.
    running_unplugged = std::exchange(unplugged_start, false);
    started_once = true;
    await_focus(window().frame(), "the program's window to take the keyboard after its start");
    // The user's hand comes to the window from its title bar.
    begin_action("the pointer onto the program's window");
    pointer_to(window().frame().getScreenBounds().getTopLeft().translated(window().frame().getWidth() / 3, 8),
               &window().frame());
    // Each start shows the help over the pages (unless a setting skips it): the user puts it away.
    if (auto* help = window().find_button("Help"); help != nullptr && help->getToggleState())
        click(*help);
    settle();
}

void Rig::stop()
{
    if (product == nullptr)
        return;
    const Times::Scope timed(timings, "program stop");
    // What is still open goes with the program; the standalone keeps the plug-in's state in its
    // settings file as it quits, and its processor writes its own settings as it ends.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    juce::PopupMenu::dismissAllActiveMenus();
    settle();
    {
        standalone_file().getParentDirectory().createDirectory();
        juce::PropertiesFile settings(standalone_file(), standalone_settings());
        settings.setValue(state_key, product->kept_state().toBase64Encoding());
        if (!settings.saveIfNeeded())
            throw Journey_Failure("the standalone's settings file cannot be written");
    }
    product.reset();
    settle();
}

namespace
{
/** What the program made of the user's click on its window's close box: each press and release
    its window took (the component it went to, the close box's state then; a press a modal
    component blocked reaches no listener, and the state names the modal one), for the message of
    a window that does not close. */
class Close_Click_Witness : private juce::MouseListener
{
public:
    // A listener of the window's own (the desktop's global listeners would poll the pointer's
    // position from a timer, a round trip to the X server that can hold back the program's events).
    Close_Click_Witness(juce::DocumentWindow& w, juce::Button& close) : window(&w), close_box(&close)
    {
        w.addMouseListener(this, true);
    }
    ~Close_Click_Witness() override
    {
        if (window != nullptr)
            window->removeMouseListener(this);
    }
    Close_Click_Witness(const Close_Click_Witness&) = delete;
    Close_Click_Witness& operator=(const Close_Click_Witness&) = delete;

    /** The program's side of the close box: whether it takes a click now (JUCE's window dims
        and disables its title bar's buttons while it is not the active window). */
    juce::String state() const
    {
        juce::String out;
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        auto* modal = juce::Component::getCurrentlyModalComponent();
        auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        out << "the close box " << (close_box == nullptr ? juce::String("gone")
                                    : close_box->isEnabled() ? juce::String("enabled")
                                                             : juce::String("disabled (dimmed)"))
            << (close_box != nullptr && close_box->isDown() ? " and held down" : "")
            << ", the window " << (window == nullptr ? "gone" : window->isActiveWindow() ? "active" : "not active")
            << (window != nullptr && window->isVisible() ? " and shown" : " and hidden")
            << (window != nullptr && window->isMinimised() ? " (minimised)" : "")
            << ", the program " << (juce::Process::isForegroundProcess() ? "in front" : "not in front")
            << ", the keyboard focus on " << name_of(focused) << ", modal: " << name_of(modal)
            << ", under the pointer: " << name_of(under);
        return out;
    }
    /** The presses and releases the program took since. */
    juce::String events() const { return seen.isEmpty() ? juce::String("none") : seen.joinIntoString("; "); }

private:
    static juce::String name_of(juce::Component* c)
    {
        if (c == nullptr)
            return "nothing";
        return "\"" + c->getName() + "\" (" + typeid(*c).name() + ")";
    }
    void record(const char* what, const juce::MouseEvent& e)
    {
        seen.add(juce::String(what) + " on " + name_of(e.eventComponent) + " at " +
                 e.getScreenPosition().toString() + ", " + state());
    }
    void mouseDown(const juce::MouseEvent& e) override { record("press", e); }
    void mouseUp(const juce::MouseEvent& e) override { record("release", e); }

    juce::Component::SafePointer<juce::DocumentWindow> window;
    juce::Component::SafePointer<juce::Button> close_box;
    juce::StringArray seen;
};
} // namespace

void Rig::quit()
{
    if (product == nullptr)
        return;
    auto* close = window().frame().getCloseButton();
    if (close == nullptr)
        throw Journey_Failure(
            ("in step \"" + step + "\" the program's window shows no close box").toStdString());
    // What stands before the window when the user clicks (a question or a menu of the program
    // takes every click elsewhere, an inactive window's close box is dimmed), and what the program
    // made of the press and the release: named, should the window not close.
    const Close_Click_Witness witness(window().frame(), *close);
    const auto before = witness.state();
    click(*close);
    if (!wait_quietly([this] { return !window().frame().isVisible(); }, patience_ms))
        throw Journey_Failure(("time-out (" + juce::String(patience_ms) + " ms) in step \"" + step + "\" after \"" +
                               action + "\" waiting for: the program's window to close (before the click: " +
                               before + "; the program took: " + witness.events() + "; now: " + witness.state() +
                               "; " + tq_product::focus_report() + ")")
                                  .toStdString());
    stop();
}

void Rig::restart(bool unplugged)
{
    if (running())
        quit();
    unplugged_start = unplugged;
    start();
}

//==================================================================================================
// Waiting

void Rig::settle()
{
    // What the synthesizer answers arrives as the program's sends are delivered: both sides are
    // drained until neither has anything left.
    const Times::Scope timed(timings, "rig: settle");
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
                 "the controls to show the values applied");
}

void Rig::begin_action(const juce::String& what)
{
    action = what;
    rounds_in_action = 0;
}

Times Rig::times() const
{
    auto all = timings;
    all.add("rig: X syncs", on_display::sync_ms() - sync_ms_at_start,
            (int)(on_display::syncs() - syncs_at_start));
    return all;
}

Waits Rig::waits() const
{
    return Waits{on_display::syncs() - syncs_at_start,
                 deliveries,
                 rounds,
                 most_in_one_action,
                 most_where,
                 reactivations};
}

bool Rig::wait_quietly(const std::function<bool()>& done, int timeout_ms)
{
    settle();
    if (done())
        return true;
    // The condition does not hold yet: a wait round of the action under way.
    ++rounds;
    if (++rounds_in_action > most_in_one_action)
    {
        most_in_one_action = rounds_in_action;
        most_where = "\"" + action + "\" in step \"" + step + "\"";
    }
    if (rounds_in_action > max_rounds_per_action)
        throw Journey_Failure(("in step \"" + step + "\" the action \"" + action + "\" needs more than " +
                               juce::String(max_rounds_per_action) + " waits for the program")
                                  .toStdString());
    const Times::Scope timed(timings, "rig: wait rounds");
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeout_ms;
    for (;;)
    {
        {
            const Times::Scope slept(timings, "rig: poll sleeps");
            await_program_input();
        }
        settle();
        if (done())
            return true;
        if (juce::Time::getMillisecondCounter() > end)
            return false;
    }
}

void Rig::wait_for(const std::function<bool()>& done, const juce::String& what, int timeout_ms)
{
    if (!wait_quietly(done, timeout_ms))
        throw Journey_Failure(("time-out (" + juce::String(timeout_ms) + " ms) in step \"" + step +
                               "\" after \"" + action + "\" waiting for: " + what)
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

/** The X key name of a key code of JUCE's, or empty for a character key. */
juce::String key_name(int code)
{
    static const std::pair<int, const char*> names[] = {
        {juce::KeyPress::escapeKey, "Escape"}, {juce::KeyPress::returnKey, "Return"},
        {juce::KeyPress::upKey, "Up"},         {juce::KeyPress::downKey, "Down"},
        {juce::KeyPress::leftKey, "Left"},     {juce::KeyPress::rightKey, "Right"},
        {juce::KeyPress::deleteKey, "Delete"}, {juce::KeyPress::backspaceKey, "BackSpace"},
        {juce::KeyPress::tabKey, "Tab"},       {juce::KeyPress::homeKey, "Home"},
        {juce::KeyPress::endKey, "End"},       {juce::KeyPress::spaceKey, "space"},
    };
    for (const auto& [key, name] : names)
        if (key == code)
            return name;
    return {};
}
} // namespace

void Rig::deliver(const std::function<bool()>& taken, const juce::String& what)
{
    settle();
    if (taken())
        return;
    ++deliveries;
    const auto kind = what.upToFirstOccurrenceOf("\"", false, false).trim();
    const Times::Scope timed(timings, "rig: deliveries polled: " + kind);
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)patience_ms;
    while (!taken())
    {
        if (juce::Time::getMillisecondCounter() > end)
        {
            // The step fails either way; what follows only tells why: an event that another
            // arriving event brings out was held in the program's queue, not lost on the way.
            const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
            const auto report = tq_product::focus_report() + "; the program's pointer has " +
                                (mouse.isDragging() ? "a drag under way" : "no drag") +
                                (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() ? " (modifiers: down)" : " (modifiers: up)") +
                                ", last press at " + juce::String(mouse.getLastMouseDownPosition().toString());
            on_display::move(juce::Desktop::getMousePosition().translated(0, 1));
            settle();
            const auto held = taken() ? " (taken once another event arrived: it was held in the program's queue)"
                                      : " (not taken after another event either)";
            throw Journey_Failure(("in step \"" + step + "\" (" + action + ") the program did not take " +
                                   what + " from the X server within " + juce::String(patience_ms / 1000) +
                                   " s (" + report + ")" + held)
                                      .toStdString());
        }
        {
            const Times::Scope slept(timings, "rig: poll sleeps");
            await_program_input();
        }
        settle();
    }
}

void Rig::pointer_to(juce::Point<int> screen, juce::Component* over)
{
    const juce::Component::SafePointer<juce::Component> target(over);
    const auto taken = [&]
    {
        auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        return target == nullptr || under == target.getComponent() || target->isParentOf(under);
    };
    if (juce::Desktop::getMousePosition() == screen)
    {
        if (taken())
            return;
        // The pointer rests there since before the window showed: the hand moves it a little.
        on_display::move(screen.translated(1, 0));
    }
    on_display::move(screen);
    // The program sees the pointer over `over` once it has the pointer's events (a window just
    // shown is on the screen once the window manager has mapped it: until then the pointer is
    // over what lies beneath). Without `over`, a later event's arrival tells (the X server hands
    // a program its events in order).
    if (target != nullptr)
        deliver(taken, "the pointer over \"" + over->getName() + "\" at " + screen.toString());
    else
        settle();
}

void Rig::left_button(bool down)
{
    // The program's pointer knows the time of the last press it took, and whether a button is down.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto pressed_before = mouse.getLastMouseDownTime();
    on_display::button(1, down);
    deliver([&] { return down ? mouse.getLastMouseDownTime() != pressed_before : !mouse.isDragging(); },
            juce::String("the left button ") + (down ? "pressed" : "released"));
}

void Rig::modifier(const juce::String& name, juce::ModifierKeys::Flags flag, bool down)
{
    on_display::key(name, down);
    deliver([flag, down] { return juce::ModifierKeys::currentModifiers.testFlags(flag) == down; },
            name + (down ? " pressed" : " released"));
}

void Rig::named_key(const juce::String& name, int juce_code, bool down)
{
    on_display::key(name, down);
    deliver([juce_code, down] { return juce::KeyPress::isKeyCurrentlyDown(juce_code) == down; },
            "the key " + name + (down ? " pressed" : " released"));
}

void Rig::character_key(juce::juce_wchar c)
{
    const bool shift = on_display::needs_shift(c);
    if (shift)
        modifier("Shift_L", juce::ModifierKeys::shiftModifier, true);
    const auto what = "the key \"" + juce::String::charToString(c) + "\"";
    const int code = (int)juce::CharacterFunctions::toLowerCase(c);
    on_display::character(c, true);
    deliver([code] { return juce::KeyPress::isKeyCurrentlyDown(code); }, what + " pressed");
    on_display::character(c, false);
    deliver([code] { return !juce::KeyPress::isKeyCurrentlyDown(code); }, what + " released");
    if (shift)
        modifier("Shift_L", juce::ModifierKeys::shiftModifier, false);
}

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
        wait_quietly([&] { return why_not().isEmpty(); }, patience_ms);
    if (const auto why = why_not(); why.isNotEmpty())
    {
        juce::String where;
        if (target != nullptr)
            if (auto* top = c.getTopLevelComponent())
                where << " (" << top->getLocalArea(&c, c.getLocalBounds()).toString() << " in \""
                      << top->getName() << "\" at " << top->getScreenBounds().toString() << ", "
                      << juce::String(top->getNumChildComponents()) << " parts)";
        for (const auto& d : juce::Desktop::getInstance().getDisplays().displays)
            where << " [display " << d.totalArea.toString() << ", user area " << d.userArea.toString() << "]";
        throw Journey_Failure(
            ("in step \"" + step + "\" the user cannot click \"" + name + "\": " + why + where)
                .toStdString());
    }
    // A window just shown is where the user can click it once the window manager has mapped and
    // placed it.
    if (auto* top = c.getTopLevelComponent(); menus().indexOf(top) < 0)
        deliver([&] { return target == nullptr || on_display::placed(*top); },
                "the window \"" + top->getName() + "\" put on the screen by the window manager");
    if (target == nullptr)
        throw Journey_Failure(("in step \"" + step + "\" \"" + name + "\" went away").toStdString());
    bring_to_front(c);
    const auto at = c.localPointToGlobal(local.value_or(visible_area(c).getCentre()));
    const auto text = dynamic_cast<juce::Button*>(&c) != nullptr
                          ? dynamic_cast<juce::Button*>(&c)->getButtonText()
                          : juce::String();
    click_at(c, at, keys.isShiftDown(), "a click on \"" + (text.isNotEmpty() ? text : name) + "\"");
}

void Rig::bring_to_front(juce::Component& c)
{
    // The window manager may leave no window of the program active (a window of the program
    // closed, and the focus fell back to the window manager's own): the user then picks the
    // program's window in the task bar before clicking into it (a press into a window that is not
    // active is the window manager's, to activate it). The window manager's word on the active
    // window is asked of the X server: the program's own belief may be stale (a focused window of
    // it that closed never hears that it lost the focus).
    if (auto* top = c.getTopLevelComponent();
        menus().indexOf(top) < 0 &&
        (!juce::Process::isForegroundProcess() || !on_display::program_window_active()))
    {
        begin_action("the program's window picked in the task bar");
        ++reactivations;
        on_display::activate_window(*top);
        await_focus(*top, "the window picked in the task bar");
    }
}

void Rig::click_at(juce::Component& c, juce::Point<int> screen, bool shift, const juce::String& what)
{
    begin_action(what);
    // The pointer comes to rest first (the program sees it enter), then the button goes down and
    // up; the program handles each before the next, as it does a user's.
    pointer_to(screen, &c);
    if (shift)
        modifier("Shift_L", juce::ModifierKeys::shiftModifier, true);
    left_button(true);
    left_button(false);
    if (shift)
        modifier("Shift_L", juce::ModifierKeys::shiftModifier, false);
}

void Rig::await_focus(juce::Component& top, const juce::String& why)
{
    const auto focused = [&top] {
        return juce::Process::isForegroundProcess() && top.getPeer() != nullptr && top.getPeer()->isFocused();
    };
    if (!wait_quietly(focused, patience_ms))
        throw Journey_Failure(("in step \"" + step +
                               "\" the window manager does not give the keyboard to \"" + top.getName() +
                               "\" (" + why + "; " + tq_product::focus_report() + ")")
                                  .toStdString());
}

void Rig::drag(juce::Component& c, juce::Point<int> from, juce::Point<int> to)
{
    if (c.getPeer() == nullptr || !c.isShowing())
        throw Journey_Failure(
            ("in step \"" + step + "\": \"" + c.getName() + "\" is not on the desktop").toStdString());
    if (const auto why = tq_product::why_not_reachable_at(c, from); why.isNotEmpty())
        throw Journey_Failure(
            ("in step \"" + step + "\" the user cannot reach \"" + c.getName() + "\": " + why).toStdString());
    // As for a click: the window must have the size the program gave it (a side page just
    // opened widens it), or the press lands on the window manager's frame or the desktop beneath.
    if (auto* top = c.getTopLevelComponent(); menus().indexOf(top) < 0)
        deliver([top] { return on_display::placed(*top); },
                "the window \"" + top->getName() + "\" put on the screen by the window manager");
    begin_action("a drag on \"" + c.getName() + "\"");
    // The button stays down at the X server all the way, as the program checks while it drags.
    const auto start = c.localPointToGlobal(from), end = c.localPointToGlobal(to);
    pointer_to(start, &c);
    bring_to_front(c);
    begin_action("a drag on \"" + c.getName() + "\"");
    left_button(true);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
        pointer_to(start + (end - start) * i / steps);
    left_button(false);
}

void Rig::wheel(juce::Component& c, juce::Point<int> local, int notches)
{
    if (const auto why = tq_product::why_not_reachable_at(c, local); why.isNotEmpty())
        throw Journey_Failure(
            ("in step \"" + step + "\" the user cannot reach \"" + c.getName() + "\": " + why).toStdString());
    begin_action("the wheel on \"" + c.getName() + "\"");
    const auto at = c.localPointToGlobal(local);
    pointer_to(at, &c);
    for (int i = 0; i < std::abs(notches); ++i)
    {
        // X's wheel is buttons 4 (away from the user) and 5.
        const int button = notches > 0 ? 4 : 5;
        on_display::button(button, true);
        on_display::button(button, false);
    }
    settle();
}

void Rig::key(const juce::KeyPress& press)
{
    begin_action("the key " + press.getTextDescription());
    const auto mods = press.getModifiers();
    if (mods.isCtrlDown())
        modifier("Control_L", juce::ModifierKeys::ctrlModifier, true);
    if (mods.isShiftDown())
        modifier("Shift_L", juce::ModifierKeys::shiftModifier, true);
    if (const auto name = key_name(press.getKeyCode()); name.isNotEmpty())
    {
        named_key(name, press.getKeyCode(), true);
        named_key(name, press.getKeyCode(), false);
    }
    else
    {
        const auto c =
            press.getTextCharacter() != 0 ? press.getTextCharacter() : (juce::juce_wchar)press.getKeyCode();
        character_key(mods.isCtrlDown() ? juce::CharacterFunctions::toLowerCase(c) : c);
    }
    if (mods.isShiftDown())
        modifier("Shift_L", juce::ModifierKeys::shiftModifier, false);
    if (mods.isCtrlDown())
        modifier("Control_L", juce::ModifierKeys::ctrlModifier, false);
}

void Rig::type(const juce::String& text)
{
    for (auto c : text)
    {
        begin_action("typing \"" + juce::String::charToString(c) + "\"");
        character_key(c);
    }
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
    const auto name = opener.getName();
    const int before = menus().size();
    click(opener);
    wait_for([&] { return menus().size() > before; }, "the menu of \"" + name + "\" to open on the click");
    choose_in_open_menu(path);
}

void Rig::check_menu_open(const juce::Component::SafePointer<juce::Component>& menu, const juce::String& what)
{
    if (menu != nullptr && menu->isShowing())
        return;
    const auto message = "in step \"" + step + "\" the menu closed while the rig was " + what + " (" +
                         tq_product::focus_report() + ")";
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
            open_submenu(*menu, path[level]);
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
        begin_action("the pointer onto \"" + item.getAccessibilityHandler()->getTitle() + "\"");
        pointer_to(at, &item);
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
        const int was = highlighted(items);
        key(juce::KeyPress(code));
        // The key reaches the menu through the X server and the window that has the keyboard. In
        // a menu of one item the arrow keys keep that item highlighted: nothing to wait for.
        if (items.size() > 1 || was < 0)
            wait_quietly([&] { return safe == nullptr || highlighted(items) != was; }, patience_ms);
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

void Rig::open_submenu(juce::Component& menu, const juce::String& what)
{
    const juce::Component::SafePointer<juce::Component> safe(&menu);
    const int open = menus().size();
    key(juce::KeyPress(juce::KeyPress::rightKey));
    check_menu_open(safe, "opening the submenu \"" + what + "\"");
    wait_for([&] { return menus().size() > open; },
             "the submenu \"" + what + "\" to open on the right arrow key");
}

void Rig::trigger(juce::Component& menu, const juce::String& what)
{
    check_menu_open(&menu, "choosing \"" + what + "\"");
    key(juce::KeyPress(juce::KeyPress::returnKey));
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
            open_submenu(*menu, title);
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
    wait_for([&] { return !menus().isEmpty(); },
             "the menu of \"" + opener.getName() + "\" to open on the click");
    auto* menu = menus().getLast();
    const auto items = menu_items(*menu);
    key(juce::KeyPress(juce::KeyPress::escapeKey));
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
                    key(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0));
                    key(juce::KeyPress(juce::KeyPress::deleteKey));
                    type(text);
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
        // The key goes to the window that has the keyboard; the program hands a key meant for a
        // window its prompt blocks to the prompt.
        key(juce::KeyPress(juce::KeyPress::escapeKey));
        break;
    case Answer::close:
        begin_action("the prompt's close box");
        on_display::close_window(*alert);
        break;
    }
    wait_for([&] { return safe == nullptr || !safe->isShowing(); },
             "the prompt to close after " + to_string(how));
}

} // namespace tq_journey
