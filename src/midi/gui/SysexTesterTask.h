#pragma once

#include "midi/sysex/Sysex_Processor.h"
#include "platform/Dialogs.h"

#include <atomic>
#include <memory>

namespace qvr_midi
{
class MIDIProcessor;
}

namespace qvr_gui
{

/** Waits and pauses of one SysEx test run. */
struct SysexTesterTiming
{
    int step_timeout_ms = 5000; ///< longest wait for a SysEx message
    int settle_ms = 1;          ///< after each controller of the first pass
    int switch_ms = 10;         ///< after switching one controller on
    int after_reply_ms = 200;   ///< after each step
};

/** A diagnostic that walks through every controller number the synthesizer might answer to:
    first it switches all of them to 0, then, one at a time, to 1, and after each it waits for
    the next SysEx message from the synthesizer. While it runs, the MIDI processor's SysEx
    capture flag is set, so received SysEx lands in the capture buffer and signals the task.

    Controller numbers 0 to 127 are CCs, 128 to 2175 the NRPNs 0 to 2047 (MSB number / 128 - 1,
    LSB number & 7F), all on port 0 and channel 1. Runs under the progress window "Sysex Tester"
    of the dialog layer, which deletes it afterwards. */
class SysexTesterTask : public qvr_platform::ProgressTask
{
public:
    /** Waits and pauses of one run; tests shorten them. */
    using Timing = SysexTesterTiming;

    static constexpr int first_controller = 0;
    static constexpr int end_controller = 2176; ///< one past the last controller number

    explicit SysexTesterTask(qvr_midi::MIDIProcessor& midi, Timing timing = {});
    ~SysexTesterTask() override;

    /** Creates a task and runs it under the dialog layer's progress window. */
    static void launch(qvr_midi::MIDIProcessor& midi, Timing timing = {});

    /** Sends controller `number` (0 to 2175) with `value` on port 0, channel 1. */
    static bool send_controller(qvr_midi::MIDIProcessor& midi, int number, int value);

    juce::String get_title() const override { return "Sysex Tester"; }
    void run(qvr_platform::ProgressControl& control) override;
    void stop_requested() override;
    void threadComplete(bool cancelled) override {}

    /** The controller under test; -1 before the first. */
    int get_current() const noexcept { return current.load(); }
    /** Whether the last wait for a SysEx message succeeded. */
    bool is_ok() const noexcept { return ok.load(); }

private:
    bool arm_and_wait(qvr_platform::ProgressControl& control, bool send_step);
    void pause(int ms);

    qvr_midi::MIDIProcessor& midi;
    const Timing timing;
    std::atomic<int> current{-1};
    std::atomic<bool> ok{false};
    qvr_midi::Sysex_Processor::Event_Ptr event = std::make_shared<juce::WaitableEvent>();
    juce::WaitableEvent stop_event{true};
};

} // namespace qvr_gui
