// Sending a checked backup file back to the synthesizer under a progress window.
#include "presets/RestoreBackup.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "platform/Dialogs.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/LogFile.h"

namespace qvr_midi
{
namespace
{
/** Sends the messages one by one on its own thread; stops at a failed send or on Cancel. */
class Restore_Task : public qvr_platform::ProgressTask
{
public:
    // Takes over the buffer together with its message list, since a message is just an offset and
    // length into those bytes. The processor is held by reference and must outlive the task.
    Restore_Task(MIDIProcessor& mp, std::vector<juce::uint8> data, FileIO::Raw_Messages list,
                 juce::String synth, int interval, Restore_Backup::Done on_done)
        : processor(mp), bytes(std::move(data)), messages(std::move(list)), synth_name(std::move(synth)),
          interval_ms(interval), done(std::move(on_done))
    {
    }

    juce::String get_title() const override { return "Restore Backup"; }

    // Returns early on Cancel, a lost connection or a refused send, leaving the verdict to
    // threadComplete, which compares sent with the total. The pause is slept in steps of at most
    // 10 ms, so 25 ms becomes 10, 10 and 5; none follows the last message.
    void run(qvr_platform::ProgressControl& control) override
    {
        auto* sysex = processor.get_sysex_processor();
        const auto total = messages.messages.size();
        for (size_t n = 0; n < total; ++n)
        {
            if (control.should_exit() || sysex == nullptr || !processor.is_connected())
                return;
            const auto [offset, length] = messages.messages[n];
            if (!sysex->send_message(bytes.data() + offset, (int)length))
                return;
            // Counted only after a successful send, so on an early return it is the number of
            // messages that went out.
            ++sent;
            control.set_progress(double(n + 1) / double(total));
            control.set_status("Message " + juce::String((juce::int64)n + 1) + " of " +
                               juce::String((juce::int64)total));
            // The synthesizer needs time to store each dump; the wait ends early on Cancel.
            for (int waited = 0; n + 1 < total && waited < interval_ms && !control.should_exit();
                 waited += 10)
                juce::Thread::sleep(juce::jmin(10, interval_ms - waited));
        }
    }

    // Success needs both no cancel and a full count. A cancelled run therefore shows the same
    // warning as a failed one. The log entry is written in either case, and done is told last.
    void threadComplete(bool cancelled) override
    {
        const bool ok = !cancelled && sent == messages.messages.size();
        qvr_app::LogFile::write("Restore Backup: " + juce::String((juce::int64)sent) + " of " +
                                juce::String((juce::int64)messages.messages.size()) + " messages sent");
        if (!ok)
            qvr_platform::dialogs().show_message(juce::MessageBoxIconType::WarningIcon, "Restore Backup",
                                                 "Failed to complete sysex dump to " + synth_name, {},
                                                 nullptr);
        if (done)
            done(ok);
    }

private:
    MIDIProcessor& processor;
    std::vector<juce::uint8> bytes;
    FileIO::Raw_Messages messages;
    juce::String synth_name;
    int interval_ms;
    Restore_Backup::Done done;
    size_t sent = 0;
};
} // namespace

int Restore_Backup::message_interval_ms(MIDIProcessor& processor)
{
    // The setting is limited to 0 to 10000 ms, so a stored -5 gives 0, meaning no pause. Without
    // an application or its state, the default of 100 applies.
    if (auto* app = processor.get_app())
        if (auto* state = app->get_app_state())
            return juce::jlimit(0, 10000, (int)state->get_property_with_default("bulk_upload_interval", 100));
    return 100;
}

void Restore_Backup::restore(qvr_app::AudioApp_Interface& app, Done done)
{
    auto* processor = app.get_midi_processor();
    if (processor == nullptr)
        return;
    auto* state = app.get_app_state();
    // Used only in the texts shown to the user; without a state it stays empty.
    const auto synth_name = state != nullptr ? state->get_synth_name() : juce::String();
    FileIO::load_sysex_file("syx", processor, false,
                            [processor, synth_name, done = std::move(done)](std::vector<juce::uint8> bytes)
                            {
                                // No bytes means there is nothing to send, which is reported as
                                // false without a further message from here.
                                if (bytes.empty())
                                {
                                    if (done)
                                        done(false);
                                    return;
                                }
                                confirm_and_send(*processor, std::move(bytes), synth_name, done);
                            });
}

// Splits the bytes again to get the offsets and the number shown in the question. An error from
// the split stops everything before the user is asked, so no part of a refused file is sent.
void Restore_Backup::confirm_and_send(MIDIProcessor& processor, std::vector<juce::uint8> bytes,
                                      const juce::String& synth_name, Done done)
{
    auto list = FileIO::split_sysex_messages(bytes.data(), bytes.size(), processor.get_sysex_processor());
    if (list.error.isNotEmpty())
    {
        qvr_platform::dialogs().show_message(juce::MessageBoxIconType::WarningIcon, "Restore Backup",
                                             "Not sent: " + list.error, {}, nullptr);
        if (done)
            done(false);
        return;
    }
    const auto count = list.messages.size();
    auto* mp = &processor;
    // The question's callback outlives this call, so the bytes and list move to shared ownership.
    // Copies of the callback then share one buffer instead of duplicating it.
    auto held = std::make_shared<std::vector<juce::uint8>>(std::move(bytes));
    auto held_list = std::make_shared<FileIO::Raw_Messages>(std::move(list));
    qvr_platform::dialogs().ask_ok_cancel(
        juce::MessageBoxIconType::QuestionIcon, "Restore Backup",
        "Send " + juce::String((juce::int64)count) + (count == 1 ? " SysEx message" : " SysEx messages") +
            " to the " + synth_name + "?",
        "Ok", "Cancel",
        [mp, held, held_list, synth_name, done = std::move(done)](bool ok)
        {
            if (!ok)
            {
                if (done)
                    done(false);
                return;
            }
            // The contents are moved out of the shared holders, which leaves them empty: the
            // callback can start one restore only. The task's offsets stay valid because they are
            // relative to the buffer's start. From here done is called by the task.
            qvr_platform::dialogs().run_with_progress(std::make_unique<Restore_Task>(
                *mp, std::move(*held), std::move(*held_list), synth_name, message_interval_ms(*mp), done));
        });
}

} // namespace qvr_midi
