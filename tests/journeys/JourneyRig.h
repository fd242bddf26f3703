#pragma once
// The product a journey drives: the standalone window as the program composes it (ProductWindow.h)
// on the in-memory MIDI devices with the simulated synthesizer on them, in a data folder of its own
// that outlives restarts. Input goes through the peers of the windows on the display, as a user's
// clicks and keys do; waiting is always for a condition, and a time-out fails the step by name.

#include "ProductWindow.h"
#include "SynthSimulator.h"

#include "platform/Dialogs.h"
#include "doubles/InMemoryMidiDevices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>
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

/** Every pop-up menu closed while the rig was walking one (JUCE closes a program's menus when
    the window manager gives the focus elsewhere): the user opens the menu again. */
struct Menu_Gone : Journey_Failure
{
    using Journey_Failure::Journey_Failure;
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
    /** Forgets files queued and not asked for. */
    void clear() { files.clear(); }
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
    juce::File next();
    std::deque<juce::File> files;
    juce::StringArray shown;
};

/** Presses (down) or releases the Shift key of the display's keyboard, as a user holds it. */
void hold_shift_on_display(bool down);

/** One product under a journey. */
class Rig
{
public:
    /** A data folder, the in-memory devices and the synthesizer; `switches` go into the settings
        before the first start (the optional pages, as the README tells a user to switch them on). */
    explicit Rig(const juce::StringPairArray& switches);
    ~Rig();

    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    /** Starts the program and waits until it has met the synthesizer and is ready for input. */
    void start();
    /** Closes the program as a user quits it (the standalone keeps the plug-in state) and starts
        it again on the same data folder, with the synthesizer left running. */
    void restart();
    /** Closes the program as a user quits it (the standalone keeps the plug-in state). */
    void stop();
    /** Whether the program runs. */
    bool running() const { return product != nullptr; }

    tq_product::Product_Window& window() const;
    qvr_gui::MainGUI_Base& main() const;
    tq_sim::Synth_Simulator& synth() { return *sim; }
    Journey_Dialogs& dialogs() { return dialog_layer; }
    /** The data folder (settings, stores, the journey's files). */
    juce::File data_folder() const { return data.root(); }
    /** The folder where the journey saves and loads its files. */
    juce::File files_folder() const { return data.root().getChildFile("journey files"); }

    /** Names the step under way (for the messages of failures and time-outs). */
    void set_step(const juce::String& description) { step = description; }
    const juce::String& current_step() const { return step; }

    // Input ----------------------------------------------------------------------------------
    /** A left click at the centre of `c` (or at `local`); fails the step when `c` cannot be
        reached. Pumps until the program is idle. */
    void click(juce::Component& c, std::optional<juce::Point<int>> local = {}, juce::ModifierKeys keys = {});
    /** Activates the program's window `top` (as a click on it does) and waits until it is. */
    void bring_to_front(juce::Component& top);
    /** A press at `from` in `c`, a drag to `to` and the release there. */
    void drag(juce::Component& c, juce::Point<int> from, juce::Point<int> to);
    /** A key press delivered to the window that has the keyboard focus (or `target`'s window). */
    void key(const juce::KeyPress& press, juce::Component* target = nullptr);
    /** Types `text` key by key into the focused text field. */
    void type(const juce::String& text);

    // Waiting --------------------------------------------------------------------------------
    /** Delivers what the synthesizer sent and runs the message loop until nothing is pending. */
    void settle();
    /** Settles, then runs the loop until `done`; a time-out fails the step naming `what`. */
    void wait_for(const std::function<bool()>& done, const juce::String& what, int timeout_ms = 4000);
    /** Settles, then runs the loop until the controls show every value applied to the
        parameters (the window's next tick brings them there). */
    void await_controls();
    /** Settles, then runs the loop until `done` or the time-out; answers `done`. */
    bool wait_quietly(const std::function<bool()>& done, int timeout_ms);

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
    /** Runs `open_and_walk` (a click that opens a menu, then a walk through it) again when every
        menu closed on its way (Menu_Gone), as a user opens a vanished menu again; at most three
        tries. Each retry is kept among the step's notes. */
    template <typename Walk> auto with_menu_reopened(Walk&& open_and_walk)
    {
        for (int attempt = 1;; ++attempt)
        {
            try
            {
                return open_and_walk();
            }
            catch (const Menu_Gone& gone)
            {
                if (attempt == 3)
                    throw;
                notes.add("      the menus closed by themselves (" + juce::String(gone.what()) +
                          "); opened again");
            }
        }
    }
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
    /** Opens the submenu of the highlighted item (the right arrow key). */
    void open_submenu(juce::Component& menu, const juce::Array<juce::Component*>& items, int index,
                      const juce::String& what);
    /** Rests the pointer on a menu's item. */
    void point_at(juce::Component& item);
    /** Throws Menu_Gone when `menu` has closed, naming `what` the rig was doing. */
    void check_menu_open(const juce::Component::SafePointer<juce::Component>& menu, const juce::String& what);
    /** Triggers the highlighted item (Return) and waits until the menus close. */
    void trigger(juce::Component& menu, const juce::String& what);

    tq_test::TempDataRoot data;
    juce::StringPairArray first_switches;
    std::unique_ptr<qvr_platform::InMemoryMidiDevices> devices;
    std::unique_ptr<qvr_platform::ScopedMidiDeviceService> scoped;
    std::unique_ptr<tq_sim::Synth_Simulator> sim;
    Journey_Dialogs dialog_layer;
    std::unique_ptr<qvr_platform::ScopedDialogs> scoped_dialogs;
    std::unique_ptr<tq_product::Product_Window> product;
    juce::MemoryBlock kept_state;
    bool started_once = false;
    juce::String step;
    juce::String typed;
    juce::StringArray notes;
};

} // namespace tq_journey
