/*
 * Switches the controllers one by one and waits after each for SysEx to come back. A run first
 * waits for a message without sending anything, then sets the controllers to 0, then sets each to
 * 1 in turn; the first failed wait ends it. A stop request signals both the reply event and the
 * pause event, so it can wake the run from either kind of wait.
 */
#include "midi/gui/SysexTesterTask.h"

#include "midi/MIDIProcessor.h"

namespace qvr_gui
{

SysexTesterTask::SysexTesterTask(qvr_midi::MIDIProcessor& processor, Timing t) : midi(processor), timing(t) {}

SysexTesterTask::~SysexTesterTask() = default;

void SysexTesterTask::launch(qvr_midi::MIDIProcessor& midi, Timing timing)
{
    qvr_platform::dialogs().run_with_progress(std::make_unique<SysexTesterTask>(midi, timing));
}

bool SysexTesterTask::send_controller(qvr_midi::MIDIProcessor& midi, int number, int value)
{
    if (number < first_controller || number >= end_controller)
        return false;
    if (number < 128)
        return midi.send_midi(0, juce::MidiMessage::controllerEvent(1, number, value), false, false,
                              "Sysex Tester");
    // Number 300 gives LSB 44 (300 & 7F) and MSB 1 (300 / 128 - 1), which is NRPN 172.
    return midi.send_nrpn(0, 1, number & 0x7F, (number >> 7) - 1, value, false, false);
}

void SysexTesterTask::pause(int ms)
{
    // The event is manual-reset: once a stop has signalled it, later pauses return at once.
    if (ms > 0)
        stop_event.wait(ms);
}

bool SysexTesterTask::arm_and_wait(qvr_platform::ProgressControl& control, bool send_step)
{
    auto* sysex = midi.get_sysex_processor();
    if (sysex == nullptr)
        return false;
    // Armed before the controller goes out, so that a quick answer is not lost.
    event->reset();
    sysex->fetch(0, 0, false, 0, event);
    if (send_step)
    {
        send_controller(midi, current.load(), 1);
        pause(timing.switch_ms);
    }
    const bool signalled = event->wait(timing.step_timeout_ms);
    // A stop signals the same event as a reply, so waking up is no proof of a message; the exit
    // flag decides.
    return signalled && !control.should_exit();
}

void SysexTesterTask::run(qvr_platform::ProgressControl& control)
{
    ok = true;
    midi.set_sysex_capture(true);

    ok = arm_and_wait(control, false);

    for (int n = first_controller; n < end_controller && ok && !control.should_exit(); ++n)
    {
        send_controller(midi, n, 0);
        pause(timing.settle_ms);
    }

    for (int n = first_controller; n < end_controller && ok && !control.should_exit(); ++n)
    {
        current = n;
        control.set_progress((double)(n - first_controller) / (double)(end_controller - first_controller));
        ok = arm_and_wait(control, true);
        if (ok)
            pause(timing.after_reply_ms);
    }

    midi.set_sysex_capture(false);
    if (auto* sysex = midi.get_sysex_processor())
        sysex->set_reply_event(nullptr);
    juce::String result = "Sysex Tester: done";
    // Cancelling is tested first because a cancelled wait also leaves ok false. The number shown
    // is -1 when the run ended before the second pass.
    if (control.should_exit())
        result = "Sysex Tester: cancelled at controller " + juce::String(current.load());
    else if (!ok)
        result = "Sysex Tester: no SysEx after controller " + juce::String(current.load());
    midi.log_text(result, true);
}

void SysexTesterTask::stop_requested()
{
    stop_event.signal();
    event->signal();
}

} // namespace qvr_gui
