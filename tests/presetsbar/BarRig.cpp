/*
 * Lets the presets bar be tested without a user or a worker thread. Queued texts answer the
 * prompts, a launched bulk job finishes inside the launch call, and Bar_Rig brings the window, the
 * simulated instrument and the bar to a quiet starting state. The bulk launcher and the bar
 * factory are global hooks, set up on construction and cleared by the destructors. Bar actions
 * post messages, so call settle() before checking their effect.
 */
#include "BarRig.h"

#include "browser/PresetsBarFactory.h"
#include "window/MainGUI_Base.h"
#include "window/PresetsBarSeam.h"

namespace tq_bar
{

// Recorded with a limit of -1, which makes answer() pass the text on unfiltered.
void Name_Dialogs::ask_text(const juce::String& title, const juce::String& message, const juce::String& field,
                            const juce::String& initial, const juce::String&, const juce::String&,
                            std::function<void(int, juce::String)> on_answer)
{
    prompts.push_back({title, message, field, initial, -1});
    answer(-1, std::move(on_answer));
}

void Name_Dialogs::ask_name(const juce::String& title, const juce::String& message, const juce::String& field,
                            const juce::String& initial, int max_length, const juce::String&, const juce::String&,
                            std::function<void(int, juce::String)> on_answer)
{
    prompts.push_back({title, message, field, initial, max_length});
    answer(max_length, std::move(on_answer));
}

void Name_Dialogs::answer(int max_length, std::function<void(int, juce::String)> on_answer)
{
    // An empty queue means Cancel: result 0 and an empty text. Otherwise one text is used up per
    // prompt.
    const bool ok = !texts.empty();
    auto text = ok ? texts.front() : juce::String();
    if (ok)
        texts.pop_front();
    if (ok && max_length != -1)
    {
        // Typed into the field the real dialog shows: what the field refuses never gets there.
        juce::TextEditor field;
        qvr_platform::restrict_to_name(field, max_length);
        // insertTextAtCaret() goes through the field's input filter as typing does; setText()
        // would bypass it.
        field.insertTextAtCaret(text);
        text = field.getText();
    }
    // Answered later on the message thread, as a real prompt is.
    juce::MessageManager::callAsync([on_answer, ok, text] { on_answer(ok ? 1 : 0, text); });
}

namespace
{
/** The waits of a job run on the test thread. */
struct Drain : qvr_gui::BulkPresetJob::Runner
{
    explicit Drain(Sync_Jobs& j) : jobs(j) {}
    bool should_exit() override { return stop; }
    bool wait_for(juce::WaitableEvent& event, int ms) override
    {
        // `waits` adds up over all jobs, while own_waits starts at 0 for each one and decides the
        // cancelling. It is raised first, so a cancel_in_wait of 0 never matches.
        ++jobs.waits;
        ++own_waits;
        if (jobs.cancel_in_wait == own_waits)
        {
            stop = true;
            return false;
        }
        // Replies are delivered before the event is looked at, since nothing else would signal it.
        // wait(0) does not block: a timeout is only added up, costing no real time.
        jobs.rig.sim->drain();
        if (event.wait(0))
            return true;
        jobs.timed_out_ms += ms;
        return false;
    }
    void pause(int ms) override { jobs.paused_ms += ms; }
    void progress_changed(const qvr_gui::Bulk_Progress&) override {}

    Sync_Jobs& jobs;
    bool stop = false;
    int own_waits = 0;
};
} // namespace

Sync_Jobs::Sync_Jobs(tq_window::Window_Rig& r) : rig(r)
{
    // The launcher captures `this`, so it must not outlive this object; the destructor replaces it
    // with an empty one.
    qvr_gui::set_bulk_launcher(
        [this](std::unique_ptr<qvr_gui::BulkPresetJob> job, const juce::String& title, std::shared_ptr<qvr_gui::Bulk_Owner> owner,
               qvr_gui::BulkPresetJob::Completion completion)
        {
            titles.add(title);
            Drain runner(*this);
            job->run(runner);
            qvr_gui::complete_bulk_job(*job, runner.stop, owner.get(), completion);
        });
}

Sync_Jobs::~Sync_Jobs()
{
    qvr_gui::set_bulk_launcher({});
}

Bar_Rig::Bar_Rig(juce::StringPairArray settings) : rig(false, settings)
{
    qvr_gui::register_presets_bar();
    rig.base_window().setSize(1200, 800);
    rig.connect();
    // Start from slot A000 applied (not sent): the edit buffer holds no edits.
    bar().select_preset(0, false, false, true);
    // Everything sent while starting up has to arrive before it is thrown away, or it would appear
    // in a test's first take_sysex().
    settle();
    take_sysex();
}

Bar_Rig::~Bar_Rig()
{
    qvr_gui::set_presets_bar_factory({});
}

qvr_gui::Presets_UI& Bar_Rig::bar()
{
    // The cast to a reference throws if the window holds another kind of bar.
    return dynamic_cast<qvr_gui::Presets_UI&>(rig.base_window().get_presets_bar());
}

std::vector<std::vector<juce::uint8>> Bar_Rig::take_sysex()
{
    rig.sim->drain();
    auto messages = rig.sim->received_sysex();
    rig.sim->clear_received();
    return messages;
}

std::vector<std::vector<juce::uint8>> Bar_Rig::dumps(const std::vector<std::vector<juce::uint8>>& messages,
                                                     juce::uint8 command)
{
    std::vector<std::vector<juce::uint8>> out;
    // The size test comes first and keeps the byte reads in range; it also drops short messages
    // such as the 15-byte requests.
    for (const auto& m : messages)
        if (m.size() > 100 && m[1] == 0x00 && m[2] == 0x20 && m[3] == 0x29 && m[8] == command)
            out.push_back(m);
    return out;
}

juce::String Bar_Rig::dump_name(const std::vector<juce::uint8>& dump)
{
    // Reads bytes 16 to 31, so the dump needs at least 32; those from dumps() have over 100.
    // Padding is kept.
    return juce::String(reinterpret_cast<const char*>(dump.data()) + 16, 16);
}

void Bar_Rig::settle()
{
    rig.settle();
}

void Bar_Rig::edit()
{
    auto* table = rig.app->get_parameters();
    auto* res = table->find("/filter/res");
    // Switches between 10 and 11, so the value changes on every call, even twice in a row.
    res->set_val(res->get_value() == 10 ? 11 : 10, true, true);
    table->update_dirty_state(true, nullptr);
}

void Bar_Rig::select(int index)
{
    bar().set_selected_preset(index, true, false);
    settle();
}

std::vector<std::pair<int, int>> memory_requests(const std::vector<std::vector<juce::uint8>>& messages)
{
    std::vector<std::pair<int, int>> out;
    // The exact length of 15 makes bytes 12 and 13 valid to read.
    for (const auto& m : messages)
        if (m.size() == 15 && m[8] == 0x41)
            out.emplace_back(m[12], m[13]);
    return out;
}

} // namespace tq_bar
