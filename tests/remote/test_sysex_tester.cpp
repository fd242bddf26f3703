// The SysEx test task against a synthesizer that answers every switched-on controller with a
// SysEx message, on in-memory devices and the scripted dialog layer.
#include "MidiRig.h"

#include "midi/gui/SysexTesterTask.h"
#include "doubles/ScriptedDialogs.h"

#include <gtest/gtest.h>

using qvr_gui::SysexTesterTask;

namespace
{
/** A synthesizer that sends a SysEx message for every controller message with value 1. */
struct AnsweringSynth
{
    explicit AnsweringSynth(tq_test::MidiRig& r) : rig(r)
    {
        rig.synth_out->set_on_receive(
            [this](const juce::MidiMessage& m)
            {
                // Goes by the value alone, so an NRPN address byte of 1 is answered as well:
                // controller 300 switched on is 63 01, 62 2c, 06 01 and draws two replies.
                // `replies` can therefore run ahead of the number of controllers.
                if (!m.isController() || m.getControllerValue() != 1 || silent)
                    return;
                if (!rig.midi().is_sysex_capture())
                    ++outside_capture;
                ++replies;
                // The counter is masked to seven bits because a SysEx data byte must stay below
                // 0x80: reply 130 carries 2. Between F0 and F7 lie seven bytes, the size the walk
                // test expects in the capture buffer; the opening message there has only six.
                rig.synth_in->send(
                    tq_test::sysex({0xF0, 0x00, 0x20, 0x29, 0x01, 0x10, 0x55, replies.load() & 0x7F, 0xF7}));
            });
    }
    tq_test::MidiRig& rig;
    std::atomic<int> replies{0}, outside_capture{0};
    std::atomic<bool> silent{false};
};

// Sets the pauses to 0 and leaves only the limit on the wait for a reply, so a walk over thousands
// of steps ends quickly.
SysexTesterTask::Timing quick(int timeout_ms)
{
    SysexTesterTask::Timing t;
    t.step_timeout_ms = timeout_ms;
    t.settle_ms = t.switch_ms = t.after_reply_ms = 0;
    return t;
}

bool monitor_has(tq_test::MidiRig& rig, const juce::String& text)
{
    for (const auto& e : rig.midi().get_monitor_entries())
        if (e.text.contains(text))
            return true;
    return false;
}
} // namespace

TEST(SysexTester, ControllerNumbersOnTheWire)
{
    tq_test::MidiRig rig;
    rig.connect();
    struct Case
    {
        int number;
        juce::StringArray wire;
    };
    // Up to 127 a number is a plain controller; from 128 on, number - 128 goes out as an NRPN in
    // three messages: high seven bits, low seven bits, value. For 300 that is 172 = 1 * 128 + 44,
    // so 63 01 and 62 2c; 2175 gives 2047 = 15 * 128 + 127, the last one.
    const Case cases[] = {
        {0, {"b0 00 01"}},
        {127, {"b0 7f 01"}},
        {128, {"b0 63 00", "b0 62 00", "b0 06 01"}},
        {300, {"b0 63 01", "b0 62 2c", "b0 06 01"}},
        {2175, {"b0 63 0f", "b0 62 7f", "b0 06 01"}},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(SysexTesterTask::send_controller(rig.midi(), c.number, 1)) << c.number;
        EXPECT_EQ(rig.sent(), c.wire) << c.number;
    }
    // 128 + 2048 = 2176 is the first number past the end. Numbers out of range are refused with
    // nothing sent.
    EXPECT_FALSE(SysexTesterTask::send_controller(rig.midi(), 2176, 1));
    EXPECT_FALSE(SysexTesterTask::send_controller(rig.midi(), -1, 1));
    EXPECT_TRUE(rig.sent().isEmpty());
}

TEST(SysexTester, WithoutASynthesizerTheFirstWaitEndsTheTest)
{
    tq_test::MidiRig rig;
    rig.connect();
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);

    // Nothing answers, so the wait for the opening SysEx runs out after 50 ms. That wait comes
    // before controller 0, hence the -1 in the monitor text and the empty wire.
    SysexTesterTask::launch(rig.midi(), quick(50));
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return dialogs.completed_progress_tasks() == 1; }, 5000));
    ASSERT_EQ(dialogs.count(), 1u);
    EXPECT_EQ(dialogs.get_records()[0].title, "Sysex Tester");
    EXPECT_TRUE(rig.sent().isEmpty());
    EXPECT_FALSE(rig.midi().is_sysex_capture());
    EXPECT_TRUE(monitor_has(rig, "Sysex Tester: no SysEx after controller -1"));
}

TEST(SysexTester, WalksEveryControllerWhileCapturing)
{
    tq_test::MidiRig rig(tq_test::MidiRig::Delivery::threaded);
    rig.connect();
    AnsweringSynth synth(rig);
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);

    SysexTesterTask::launch(rig.midi(), quick(3000));
    // The opening message goes out only once capture is on; sent sooner, it could pass before the
    // task waits for it.
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return rig.midi().is_sysex_capture(); }));
    rig.synth_in->send(tq_test::sysex({0xF0, 0x00, 0x20, 0x29, 0x01, 0x10, 0x01, 0xF7})); // the first message
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return dialogs.completed_progress_tasks() == 1; }, 60000));

    EXPECT_TRUE(monitor_has(rig, "Sysex Tester: done"));
    EXPECT_FALSE(rig.midi().is_sysex_capture());
    EXPECT_EQ(synth.outside_capture.load(), 0);

    // Every controller went out with 0, then every one with 1: 128 CCs and 2048 NRPNs each.
    const auto wire = rig.sent();
    // 2 * (128 + 6144) = 12544 messages. An NRPN takes three of them, so index 130 is the value of
    // the first NRPN and size - 3 the start of the last.
    ASSERT_EQ(wire.size(), 2 * (128 + 3 * 2048));
    EXPECT_EQ(wire[0], "b0 00 00");
    EXPECT_EQ(wire[127], "b0 7f 00");
    EXPECT_EQ(wire[128], "b0 63 00");
    EXPECT_EQ(wire[130], "b0 06 00");
    const int second = 128 + 3 * 2048;
    EXPECT_EQ(wire[second], "b0 00 01");
    EXPECT_EQ(wire[wire.size() - 3], "b0 63 0f");
    EXPECT_EQ(wire[wire.size() - 1], "b0 06 01");

    // The last captured message is in the capture buffer, and nothing was scanned as a dump.
    EXPECT_EQ(rig.midi().get_capture_buffer().size(), 7u);
}

TEST(SysexTester, CancelEndsTheWalkAfterTheCurrentStep)
{
    tq_test::MidiRig rig(tq_test::MidiRig::Delivery::threaded);
    rig.connect();
    AnsweringSynth synth(rig);
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);

    auto timing = quick(3000);
    // The pause after a reply stretches the walk, so that a cancel after 20 replies falls well
    // before its end.
    timing.after_reply_ms = 5;
    SysexTesterTask::launch(rig.midi(), timing);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return rig.midi().is_sysex_capture(); }));
    rig.synth_in->send(tq_test::sysex({0xF0, 0x00, 0x20, 0x29, 0x01, 0x10, 0x01, 0xF7}));
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return synth.replies >= 20; }, 20000));
    dialogs.cancel_progress();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return dialogs.completed_progress_tasks() == 1; }, 10000));
    EXPECT_TRUE(monitor_has(rig, "Sysex Tester: cancelled at controller"));
    // A full walk switches on 128 + 2048 = 2176 controllers with at least one reply each, so fewer
    // replies mean it stopped early.
    EXPECT_LT(synth.replies.load(), 2176);
    EXPECT_FALSE(rig.midi().is_sysex_capture());
}
