#pragma once
// The product a journey drives: the standalone window as the program composes it (ProductWindow.h)
// on the in-memory MIDI devices with the simulated synthesizer on them, in a data folder of its own
// that outlives restarts.
//
// Input goes through the X server only (XTest): pointer moves, clicks, drags, wheel notches and
// keys at screen coordinates, taken by the window under the pointer or by the window the window
// manager focused. The rig never hands an event to a window itself and never chooses where a key
// goes. Nothing is tried twice: a click that opens nothing (a menu, a combo's choices, a prompt
// that stays), a submenu that does not open on the right arrow key, a menu that closes by itself
// fails the journey with what the user did and what did not happen. Two things the user does on
// a desktop stay: a window just shown is clicked once the window manager has mapped and placed
// it, and when the window manager left no window of the program active the user picks the
// program's window in the task bar (_NET_ACTIVE_WINDOW) before clicking into it (counted).
//
// Waiting, in three kinds, all counted per journey and printed with its result:
// - X syncs: every event sent returns once the X server has handled it.
// - Deliveries: after each event the rig runs the program until it has taken the event (the
//   pointer over what it was moved onto, the last press's time changed, no button down after a
//   release, the key down or up as sent). One that has to poll is counted; one that does not
//   arrive within two seconds fails the journey.
// - Wait rounds: each input (and each phase of a start) opens an *action*; what the program then
//   has to show is waited for by a condition. A wait whose condition already holds once the
//   message loop has run dry costs nothing; one that has to poll (the program still busy, a timer
//   still to fire) is a wait round of that action. An action that needs more than two wait
//   rounds before the next input (max_rounds_per_action) fails the journey: the product keeps a
//   user waiting, or the rig is looking for the wrong thing.

#include "ProductWindow.h"
#include "SynthSimulator.h"

#include "platform/Dialogs.h"
#include "doubles/InMemoryMidiDevices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace qvr_gui
{
class MainGUI_Base;
}

namespace tq_journey
{

/** A broken invariant or a step that could not be taken; the journey ends with its message. */
struct Journey_Failure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

/** How the user answers a prompt or a file chooser. */
enum class Answer
{
    ok,     ///< the first button (OK, Store, ...), or the file offered
    cancel, ///< the "Cancel" button
    escape, ///< the Escape key
    close   ///< the window's close request (the window manager's close button)
};

/** The answer's name in a journey's listing. */
juce::String to_string(Answer answer);

/** The platform's dialogs as the standalone shows them (JUCE alert windows, answered on the
    screen), with the file choosers answered from a script: a chooser hands back the file queued
    for it, and counts as cancelled when none is. */
class Journey_Dialogs : public qvr_platform::JuceDialogs
{
public:
    /** The file the next chooser hands back (an empty File: the user cancels). */
    void queue_file(const juce::File& file) { files.push_back(file); }
    /** The next save chooser hands back the name it offers, in `folder` (the user goes to the
        folder and keeps the name). */
    void queue_offered_name_in(const juce::File& folder)
    {
        files.push_back(folder.getChildFile(offered_marker));
    }
    /** The file name the last save chooser offered (empty when it offered only a folder). */
    const juce::String& last_offered() const { return offered; }
    /** Forgets files queued and not asked for, and the name last offered. */
    void clear()
    {
        files.clear();
        offered.clear();
    }
    /** The choosers shown so far ("load" or "save", a space, then the wildcard). */
    const juce::StringArray& choosers() const { return shown; }

    void choose_file_to_save(const juce::String& title, const juce::File& start, const juce::String& pattern,
                             FileChosen on_chosen) override;
    void choose_file_to_load(const juce::String& title, const juce::File& start, const juce::String& pattern,
                             FileChosen on_chosen) override;
    void choose_files_to_load(const juce::String& title, const juce::File& start, const juce::String& pattern,
                              FilesChosen on_chosen) override;
    void choose_folder(const juce::String& title, const juce::File& start, const juce::String& pattern,
                       FileChosen on_chosen) override;

private:
    static constexpr const char* offered_marker = "<the name offered>";
    juce::File next();
    std::deque<juce::File> files;
    juce::StringArray shown;
    juce::String offered;
};

/** The display's own pointer and keyboard (XTest). Each call returns once the X server has
    handled what it sent (an X sync, counted by syncs()). */
namespace on_display
{
/** Moves the pointer to `screen` (the desktop's logical coordinates). */
void move(juce::Point<int> screen);
/** Presses (down) or releases pointer button `number` (1 left, 4 and 5 the wheel's notches). */
void button(int number, bool down);
/** Presses or releases the key of X key name `name` ("Escape", "Return", "Down", "Shift_L"). */
void key(const juce::String& name, bool down);
/** Whether the printable character `c` is on a key's second level (it takes Shift). */
bool needs_shift(juce::juce_wchar c);
/** Presses or releases the key of the printable character `c` (without its Shift). */
void character(juce::juce_wchar c, bool down);
/** Asks the window manager to close `top`, as a click on its close box does. */
void close_window(juce::Component& top);
/** Asks the window manager to activate `top`, as a click on its entry in a task bar does. */
void activate_window(juce::Component& top);
/** Whether the window manager has put the top-level window `top` on the screen where and as
    big as the program believes it is. */
bool placed(juce::Component& top);
/** Whether the window manager names a window of this program the active one (the root window's
    _NET_ACTIVE_WINDOW, what a task bar shows highlighted) and the X server gives it the keyboard,
    as the X server has it now. */
bool program_window_active();
/** Releases every button and key the display holds down. */
void release_all();
/** The X syncs made so far by this program. */
long syncs();
/** The milliseconds this program has spent in its X syncs so far. */
double sync_ms();
} // namespace on_display

/** Where a journey's time went: the milliseconds and the number of times of each part of its
    work (a kind of step, the checks after each, the program's starts, the rig's waits). Parts
    may hold others (a step's time holds its waits). */
class Times
{
public:
    /** Adds `ms` milliseconds spent in `part`, `times` times. */
    void add(const juce::String& part, double ms, int times = 1);
    /** Adds the parts of `other`. */
    void add(const Times& other);
    /** One line: each part's seconds and count, the longest first. */
    juce::String summary() const;

    /** Times the scope it lives in as `part` of `times`. */
    class Scope
    {
    public:
        Scope(Times& times, juce::String part);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Times& times;
        juce::String part;
        double started;
    };

private:
    std::map<juce::String, std::pair<double, int>> parts;
};

/** What a journey waited for: X syncs, wait rounds, and the most rounds one action needed. */
struct Waits
{
    long syncs = 0;
    int deliveries = 0; ///< input events the rig had to wait for the program to take
    int rounds = 0;
    int most_in_one_action = 0;
    juce::String most_where; ///< the action that needed them
    int reactivations = 0;   ///< the program's window picked in the task bar (no window was active)
};

/** One product under a journey. */
class Rig
{
public:
    /** A data folder, the in-memory devices and the synthesizer; `switches` go into the settings
        before the first start (the optional pages, as the README tells a user to switch them on).
        With the Zurezu as `synth` the simulated synthesizer is a Zurezu and the program starts as
        one, as after the user chose "Zurezu" in the settings panel's mode list on an earlier run
        (the door tests walk that choice). */
    explicit Rig(const juce::StringPairArray& switches, tq_sim::Mode synth = tq_sim::Mode::vire);
    ~Rig();

    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    /** Starts the program and waits until it has met the synthesizer and is ready for input. */
    void start();
    /** Quits the program as a user does (quit(), or stop() when it does not run) and starts it
        again on the same data folder; with `unplugged` the synthesizer leaves the fetch of its
        patch unanswered until the next start (the user plugs it in for that). */
    void restart(bool unplugged = false);
    /** The user closes the program's window (the close box of its title bar, a click on the
        display): the standalone quits as it does then, keeping the plug-in's state in its
        settings file in the data folder, and the next start reads it back from there. */
    void quit();
    /** The synthesizer leaves the fetches of the next run of the program unanswered. */
    void unplug_for_next_start() { unplugged_start = true; }
    /** Whether the program runs with the synthesizer unplugged (its fetches unanswered). */
    bool runs_unplugged() const { return running_unplugged; }
    /** Ends the program as its quit does, without the click (what is still open goes with it). */
    void stop();
    /** Whether the program runs. */
    bool running() const { return product != nullptr; }

    tq_product::Product_Window& window() const;
    qvr_gui::MainGUI_Base& main() const;
    tq_sim::Synth_Simulator& synth() { return *sim; }
    /** Whether the program and the synthesizer are the Zurezu. */
    bool zurezu() const { return synth_mode == tq_sim::Mode::zurezu; }
    Journey_Dialogs& dialogs() { return dialog_layer; }
    /** The data folder (settings, stores, the journey's files). */
    juce::File data_folder() const { return data.root(); }
    /** The settings file of JUCE's standalone program (where it keeps the plug-in's state). */
    juce::File standalone_file() const;
    /** The folder where the journey saves and loads its files. */
    juce::File files_folder() const { return data.root().getChildFile("journey files"); }

    /** Names the step under way (for the messages of failures and time-outs). */
    void set_step(const juce::String& description) { step = description; }
    const juce::String& current_step() const { return step; }

    // Input ----------------------------------------------------------------------------------
    /** A left click of the display's pointer at the centre of what shows of `c` (or at `local`),
        with Shift held on the display's keyboard when `keys` has it; fails the step when `c`
        cannot be reached there. */
    void click(juce::Component& c, std::optional<juce::Point<int>> local = {}, juce::ModifierKeys keys = {});
    /** A press at `from` in `c`, a drag to `to` and the release there, with the display's pointer. */
    void drag(juce::Component& c, juce::Point<int> from, juce::Point<int> to);
    /** `notches` of the wheel (positive: away from the user) with the pointer at `local` in `c`. */
    void wheel(juce::Component& c, juce::Point<int> local, int notches);
    /** A key of the display's keyboard (with its Shift and Ctrl), taken by the focused window. */
    void key(const juce::KeyPress& press);
    /** Types `text` key by key on the display's keyboard. */
    void type(const juce::String& text);
    /** Picks the window of `c` in the task bar when the window manager has no window of the
        program active (a press into it would only activate it). */
    void bring_to_front(juce::Component& c);
    /** Waits until the window manager has given the keyboard to the window `top` (a new window
        it focuses, or one the user clicked); fails the step naming `why` when it does not. */
    void await_focus(juce::Component& top, const juce::String& why);

    // Waiting --------------------------------------------------------------------------------
    /** How long the rig waits for the program, the X server or the window manager before it
        calls a step failed. Generous, since a loaded machine may keep either waiting for
        seconds; a wait whose condition comes true ends at once, so passing journeys cost no
        more, and a click the program does not take fails all the same, only later. */
    static constexpr int patience_ms = 10000;
    /** Delivers what the synthesizer sent and runs the message loop until nothing is pending. */
    void settle();
    /** Settles, then runs the loop until `done`; a time-out fails the step naming `what`. */
    void wait_for(const std::function<bool()>& done, const juce::String& what, int timeout_ms = patience_ms);
    /** Settles, then runs the loop until the controls show every value applied to the
        parameters (the window's next tick brings them there). */
    void await_controls();
    /** Settles, then runs the loop until `done` or the time-out; answers `done`. A wait that has
        to poll is a wait round of the action under way. */
    bool wait_quietly(const std::function<bool()>& done, int timeout_ms);

    /** The most wait rounds an action may need. */
    static constexpr int max_rounds_per_action = 2;
    /** Opens an action named `what` (an input, a phase of the start): the wait rounds until the
        next one are its own. */
    void begin_action(const juce::String& what);
    /** The waits of this rig's program so far. */
    Waits waits() const;
    /** Where this rig's time went so far (the rig's own parts, those the journey added, and the
        X syncs). */
    Times times() const;
    /** The rig's times, for a scope of the journey to add to. */
    Times& own_times() { return timings; }
    // Menus and prompts ------------------------------------------------------------------------
    /** The showing pop-up menu windows, the first opened first. */
    juce::Array<juce::Component*> menus() const;
    /** The item texts of a menu window (separators left out). */
    static juce::StringArray menu_items(juce::Component& menu);
    /** Clicks `opener`, then walks the menu it opens by the user's keys along `path` (item
        texts, slot labels the item texts start with, or "#k" for the k-th item; each one before
        the last opens a submenu) and triggers the last. Fails the step
        when the menu does not open or an item is missing. */
    void choose_in_menu(juce::Component& opener, const juce::StringArray& path);
    /** Walks the menu that shows along `path`, as choose_in_menu. */
    void choose_in_open_menu(const juce::StringArray& path);
    /** Walks the menu that shows by the user's keys to an item that does something, taking at
        each level the item `choice` picks (from a submenu on, a further item of it); answers the
        texts of the items taken, the one triggered last. */
    juce::StringArray choose_anything_in_open_menu(int choice);
    /** Keeps `text` among the step's notes. */
    void note(const juce::String& text) { notes.add(text); }
    /** What happened in the step beside what it did (menus opened again); cleared on reading. */
    juce::StringArray take_notes() { return std::exchange(notes, {}); }
    /** Clicks `opener` and answers the texts of the menu it opens, then closes it with Escape. */
    juce::StringArray read_menu(juce::Component& opener);
    /** The prompt (alert window) showing, or null. */
    juce::AlertWindow* prompt() const;
    /** Answers the showing prompt: `text` (when given) typed into its field first for OK. */
    void answer(Answer how, const juce::String& text = {});
    /** What the prompt's field showed when the last answer was given after typing. */
    const juce::String& last_typed() const { return typed; }

private:
    /** Highlights item `index` of `items` of the menu window `menu` by the arrow keys. */
    void highlight(juce::Component& menu, const juce::Array<juce::Component*>& items, int index,
                   const juce::String& what);
    /** Opens the submenu of the highlighted item (the right arrow key); fails when none opens. */
    void open_submenu(juce::Component& menu, const juce::String& what);
    /** Rests the pointer on a menu's item. */
    void point_at(juce::Component& item);
    /** A click of the display's pointer at `screen`, once the pointer is over `c` there (Shift
        held with `shift`). */
    void click_at(juce::Component& c, juce::Point<int> screen, bool shift, const juce::String& what);
    /** Runs the program until it has taken the input event the X server handled (`taken`),
        named `what` for a failure. */
    void deliver(const std::function<bool()>& taken, const juce::String& what);
    /** The pointer moved to `screen`, a left button or a key pressed or released, each delivered. */
    void pointer_to(juce::Point<int> screen, juce::Component* over = nullptr);
    void left_button(bool down);
    void modifier(const juce::String& name, juce::ModifierKeys::Flags flag, bool down);
    void named_key(const juce::String& name, int juce_code, bool down);
    /** Presses and releases the key of a printable character (with Shift when it takes it). */
    void character_key(juce::juce_wchar c);
    /** Fails the step when `menu` has closed, naming `what` the rig was doing. */
    void check_menu_open(const juce::Component::SafePointer<juce::Component>& menu, const juce::String& what);
    /** Triggers the highlighted item (Return) and waits until the menus close. */
    void trigger(juce::Component& menu, const juce::String& what);

    tq_test::TempDataRoot data;
    juce::StringPairArray first_switches;
    tq_sim::Mode synth_mode;
    std::unique_ptr<qvr_platform::InMemoryMidiDevices> devices;
    std::unique_ptr<qvr_platform::ScopedMidiDeviceService> scoped;
    std::unique_ptr<tq_sim::Synth_Simulator> sim;
    Journey_Dialogs dialog_layer;
    std::unique_ptr<qvr_platform::ScopedDialogs> scoped_dialogs;
    std::unique_ptr<tq_product::Product_Window> product;
    bool started_once = false;
    bool unplugged_start = false;
    bool running_unplugged = false;
    long syncs_at_start = 0;
    int deliveries = 0, reactivations = 0, rounds = 0, rounds_in_action = 0, most_in_one_action = 0;
    juce::String action, most_where;
    juce::String step;
    juce::String typed;
    juce::StringArray notes;
    Times timings;
    double sync_ms_at_start = 0;
};

} // namespace tq_journey
