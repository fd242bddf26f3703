#pragma once
// The edition's main window with its presets bar over the patch store, connected to the
// simulated instrument; dialogs scripted (name prompts included) and bulk jobs run on the test
// thread, each wait first delivering what the instrument sent.

#include "WindowRig.h"

#include "browser/Presets_UI.h"
#include "doubles/ScriptedDialogs.h"
#include "presets/BulkPresetLaunch.h"
#include "presets/Presets.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

namespace tq_bar
{

/** Scripted dialogs that also answer text and name prompts: the queued text with OK, else
    Cancel. A name prompt's answer is what typing the queued text into its field leaves there (a
    field restricted as the real dialog restricts it). */
class Name_Dialogs : public qvr_platform::ScriptedDialogs
{
public:
    struct Prompt
    {
        juce::String title, message, field, initial;
        int max_length = -1; ///< the name field's limit; -1 for a plain text prompt
    };
    void queue_text(const juce::String& text) { texts.push_back(text); }
    void ask_text(const juce::String& title, const juce::String& message, const juce::String& field,
                  const juce::String& initial, const juce::String& ok_text, const juce::String& cancel_text,
                  std::function<void(int result, juce::String text)> on_answer) override;
    void ask_name(const juce::String& title, const juce::String& message, const juce::String& field,
                  const juce::String& initial, int max_length, const juce::String& ok_text,
                  const juce::String& cancel_text,
                  std::function<void(int result, juce::String text)> on_answer) override;
    std::vector<Prompt> prompts;

private:
    void answer(int max_length, std::function<void(int, juce::String)> on_answer);
    std::deque<juce::String> texts;
};

/** Runs every launched bulk job at once on the calling thread. */
struct Sync_Jobs
{
    explicit Sync_Jobs(tq_window::Window_Rig& rig);
    ~Sync_Jobs();

    tq_window::Window_Rig& rig;
    juce::StringArray titles;     ///< title of every launched job
    int cancel_in_wait = 0;       ///< "Cancel" during this wait (counted from 1 per job); 0 never
    int waits = 0, timed_out_ms = 0, paused_ms = 0;
};

/** A connected Vire instance whose instrument holds "M<index>" patches, its window and bar. */
struct Bar_Rig
{
    explicit Bar_Rig(juce::StringPairArray settings = {});
    ~Bar_Rig();

    qvr_gui::Presets_UI& bar();
    qvr_midi::Presets& store() const { return *rig.app->get_presets(); }
    /** The dialogs shown so far. */
    std::vector<qvr_platform::ScriptedDialogs::Record> records() const { return dialogs.get_records(); }
    /** The SysEx messages the instrument received since the last call (and forgets them). */
    std::vector<std::vector<juce::uint8>> take_sysex();
    /** Messages of a dump command (0x00 edit buffer, 0x01 memory) among `messages`. */
    static std::vector<std::vector<juce::uint8>> dumps(const std::vector<std::vector<juce::uint8>>& messages,
                                                       juce::uint8 command);
    /** The 16 name bytes of a dump. */
    static juce::String dump_name(const std::vector<juce::uint8>& dump);
    /** Delivers the instrument's replies and runs the posted messages until the exchange has come
        to rest (a failure of the running test when it never does). */
    void settle();
    /** Selects `index` (applied and sent) through the bar's posted selection. */
    void select(int index);
    /** Changes one parameter, so that the edit buffer holds an edit. */
    void edit();

    Name_Dialogs dialogs;
    qvr_platform::ScopedDialogs scoped{dialogs};
    tq_window::Window_Rig rig;
    Sync_Jobs jobs{rig};
};

/** Requests for memory patches (command 0x41) among `messages`, as (bank byte, slot byte). */
std::vector<std::pair<int, int>> memory_requests(const std::vector<std::vector<juce::uint8>>& messages);

} // namespace tq_bar
