#pragma once
// The plug-in instance with the pages its entry point registers for the main window, scripted
// dialogs, and helpers to read what the simulated instrument received.

#include "WindowRig.h"

#include "platform/Dialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tq_winkeys
{

/** Dialogs that record what they show and answer "Ok". */
struct Recording_Dialogs : qvr_platform::Dialogs
{
    void show_message(juce::MessageBoxIconType, const juce::String& title, const juce::String& message,
                      const juce::String&, std::function<void()> on_close) override;
    void ask_ok_cancel(juce::MessageBoxIconType, const juce::String& title, const juce::String&,
                       const juce::String&, const juce::String&, std::function<void(bool)> on_answer) override;
    void ask_text(const juce::String& title, const juce::String&, const juce::String&, const juce::String&,
                  const juce::String&, const juce::String&, std::function<void(int, juce::String)> on_answer) override;
    void run_with_progress(std::unique_ptr<qvr_platform::ProgressTask>) override {}

    juce::StringArray shown; ///< "title|message" of every message and question
};

/** Registers the pages the plug-in's entry point registers (presets bar, keyboard, performance
    panels) and removes them again. */
struct Plugin_Pages
{
    Plugin_Pages();
    ~Plugin_Pages();
};

/** A started, connected plug-in instance in Vire mode (or Zurezu) with its pages. */
struct Keys_Rig
{
    explicit Keys_Rig(bool zurezu = false, juce::StringPairArray settings = {});

    qvr_gui::MainGUI_Base& window() { return rig.base_window(); }
    /** Delivers what the instrument sent and what the engine sent to it. */
    void deliver() { rig.sim->drain(); }

    Plugin_Pages pages;
    Recording_Dialogs dialogs;
    qvr_platform::ScopedDialogs dialog_scope{dialogs};
    tq_window::Window_Rig rig;
};

/** The three bytes of a short message as "94 3c 7f". */
juce::String hex(const juce::MidiMessage& m);
/** The short messages (not SysEx) the instrument received, as hex(). */
juce::StringArray short_messages(const std::vector<juce::MidiMessage>& messages);
/** Mouse event on `c` at `at` with `mods`. */
juce::MouseEvent mouse_event(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods);

} // namespace tq_winkeys
