// Host automation through the plug-in: the host's changes reach the parameter and the
// synthesizer once, echoes of the table's own writes are recognised, changes from other threads
// wait for the message thread, the synthesizer's values reach the host without a gesture, and the
// editor's writes are framed by one gesture per burst.
#include "BridgeRig.h"

#include "params/Host_Gestures.h"
#include "platform/Clock.h"

#include <thread>

using tq_bridge::BridgeRig;

namespace
{

float normalised(int v)
{
    return (float)v / 127.0f;
}

} // namespace

TEST(HostAutomation, TheHostMovesTheParameterAndTheSynthesizerHearsItOnce)
{
    BridgeRig rig;
    rig.connect();
    auto& drift = rig.param("/osc0/drift");
    auto& host = rig.host_of("/osc0/drift");

    host.setValue(normalised(100)); // what the host's wrapper does with automation
    EXPECT_EQ(drift.get_value(), 100);
    EXPECT_TRUE(drift.is_host_changed());
    EXPECT_EQ(rig.sent(), juce::StringArray({"b0 14 64"}));
    host.setValue(normalised(100)); // the same value again: the synthesizer has it
    EXPECT_TRUE(rig.sent().isEmpty());

    // An NRPN parameter goes out as its NRPN; an on/off as 0 or 1.
    rig.host_of("/filter/cutoff").setValue(normalised(3));
    EXPECT_EQ(rig.sent(), juce::StringArray({"b0 63 01", "b0 62 05", "b0 06 03"}));
    auto& sync = rig.host_of("/osc0/sync");
    sync.setValue(0.0f); // from off, whatever the start-up's patch left
    rig.sent();
    sync.setValue(1.0f);
    EXPECT_EQ(rig.param("/osc0/sync").get_value(), 1);
    sync.setValue(0.0f);
    EXPECT_EQ(rig.param("/osc0/sync").get_value(), 0);
    EXPECT_EQ(rig.sent(), juce::StringArray({"b0 15 01", "b0 15 00"}));

    // Reset to default from the host gives the real default, item 0 of a list included.
    auto& wave = rig.host_of("/osc0/wave");
    wave.setValue(1.0f);
    wave.setValue(wave.getDefaultValue());
    EXPECT_EQ(rig.param("/osc0/wave").get_value(), 0);
}

TEST(HostAutomation, EchoesOfTheTablesOwnWritesAreNotAutomation)
{
    qvr_platform::ManualClock clock(10000);
    qvr_platform::ScopedClock scoped_clock(clock);
    BridgeRig rig;
    rig.connect();
    auto& table = rig.table();
    auto& drift = rig.param("/osc0/drift");
    auto& host = rig.host_of("/osc0/drift");

    ASSERT_TRUE(table.update_host_with_echo(&drift, 30, false, 0, false));
    clock.advance(100);
    ASSERT_TRUE(table.update_host_with_echo(&drift, 40, false, 0, false));
    EXPECT_EQ(drift.get_value(), 40) << "the host's own callback applied the value written";
    EXPECT_TRUE(rig.sent().isEmpty()) << "a value written to the host is not sent to the synthesizer";

    clock.advance(100);
    host.setValue(normalised(30)); // an older write's echo arriving late
    EXPECT_EQ(drift.get_value(), 40);
    host.setValue(normalised(40)); // the echo of the latest write
    EXPECT_EQ(drift.get_value(), 40);
    EXPECT_TRUE(rig.sent().isEmpty());

    clock.advance(1001); // past the echo window: the same value is automation now
    host.setValue(normalised(30));
    EXPECT_EQ(drift.get_value(), 30);
    EXPECT_EQ(rig.sent(), juce::StringArray({"b0 14 1e"}));
}

TEST(HostAutomation, ChangesFromTheAudioThreadWaitForTheMessageThread)
{
    BridgeRig rig;
    rig.connect();
    auto& drift = rig.param("/osc0/drift");
    auto& host = rig.host_of("/osc0/drift");
    const int before = drift.get_value();

    // A burst on another thread: nothing is applied or sent there, the latest value wins.
    std::thread audio(
        [&host]
        {
            for (int v = 1; v <= 50; ++v)
                host.setValue(normalised(v));
        });
    audio.join();
    EXPECT_EQ(drift.get_value(), before);
    EXPECT_TRUE(rig.sent().isEmpty());

    ASSERT_TRUE(tq_test::pump_messages_until([&] { return drift.get_value() == 50; }));
    EXPECT_EQ(rig.sent(), juce::StringArray({"b0 14 32"}));
}

TEST(HostAutomation, ARestoredValueSupersedesAHostChangeStillWaitingForTheMessageThread)
{
    BridgeRig rig;
    rig.connect();
    auto& drift = rig.param("/osc0/drift");
    auto& host = rig.host_of("/osc0/drift");
    auto& table = rig.table();

    // The host moves the parameter from its own thread; the change waits for the message thread.
    std::thread audio([&host] { host.setValue(normalised(30)); });
    audio.join();
    int queued = -1;
    ASSERT_TRUE(table.get_queued_host_value(drift, queued));
    ASSERT_EQ(queued, 30);

    // A restore hands the host parameter the saved value before that change is applied: a save now
    // carries the restored value, and applying the older change neither brings 30 back nor sends.
    const auto told = table.take_host_values({{&drift, 90}}, true);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_NEAR(host.getValue(), normalised(90), 1.0e-4);
    ASSERT_TRUE(table.get_queued_host_value(drift, queued));
    EXPECT_EQ(queued, 90) << "a save would carry the host's older change";
    table.apply_queued_host_changes();
    EXPECT_NE(drift.get_value(), 30);
    EXPECT_NEAR(host.getValue(), normalised(90), 1.0e-4);
    const auto sent = rig.sent();
    EXPECT_TRUE(sent.isEmpty()) << "a restored value goes to nobody but the host: " << sent.joinIntoString(", ");
}

TEST(HostAutomation, TheSynthesizersValuesReachTheHostWithoutAGesture)
{
    juce::Component control; // the bound control, as the editor's knob; outlives the binding
    BridgeRig rig;
    rig.connect();
    auto& drift = rig.param("/osc0/drift");
    ASSERT_TRUE(rig.midi().map_param_to_cc(0, drift.index, &control, 1, false));
    rig.host.clear();

    rig.synth_in->send(juce::MidiMessage::controllerEvent(1, 20, 33));
    rig.devices->drain();

    EXPECT_EQ(drift.get_value(), 33);
    const int index = drift.host_parameter->getParameterIndex();
    ASSERT_EQ(rig.host.values.size(), 1u);
    EXPECT_EQ(rig.host.values[0].first, index);
    EXPECT_FLOAT_EQ(rig.host.values[0].second, normalised(33));
    EXPECT_TRUE(rig.host.begins.empty()) << "a change on the synthesizer is not the user's gesture";
    EXPECT_TRUE(rig.sent().isEmpty()) << "nor is it sent back";
}

TEST(HostAutomation, AnEditorBurstIsOneGestureClosedAfterThreeHundredQuietMilliseconds)
{
    qvr_platform::ManualClock clock(5000);
    qvr_platform::ScopedClock scoped_clock(clock);
    BridgeRig rig;
    rig.connect();
    auto& table = rig.table();
    auto& gestures = table.get_host_gestures();
    auto& drift = rig.param("/osc0/drift");
    const int index = drift.host_parameter->getParameterIndex();
    rig.host.clear();

    for (int v = 10; v < 15; ++v)
    {
        ASSERT_TRUE(table.update_host(&drift, v, false, 0, true));
        clock.advance(299);
        gestures.timerCallback(); // 299 ms of quiet: still open
    }
    EXPECT_EQ(rig.host.begins, std::vector<int>({index}));
    EXPECT_TRUE(rig.host.ends.empty());
    EXPECT_TRUE(gestures.isTimerRunning());

    clock.advance(1); // 300 ms after the last write
    gestures.timerCallback();
    EXPECT_EQ(rig.host.ends, std::vector<int>({index}));
    EXPECT_FALSE(gestures.is_open(drift.host_parameter));
    EXPECT_FALSE(gestures.isTimerRunning());

    // Writes from other threads reach the host without a gesture.
    std::thread([&] { table.update_host(&drift, 20, false, 0, true); }).join();
    EXPECT_EQ(rig.host.begins.size(), 1u);
}

TEST(HostAutomation, HostValuesReadBackAndEveryValueWrittenToTheHost)
{
    BridgeRig rig;
    rig.connect();
    auto& table = rig.table();
    auto& drift = rig.param("/osc0/drift");

    drift.set_val(10, false, false); // the table moved on without the host
    table.fetch_host_state();
    EXPECT_EQ(drift.get_value(), 64) << "the host's value is read back";

    drift.set_val(10, false, false);
    rig.host.clear();
    EXPECT_GE(table.send_all_to_host(false, -1), 1);
    EXPECT_FLOAT_EQ(drift.host_parameter->getValue(), normalised(10));
    EXPECT_EQ(table.send_all_to_host(false, -1), 0) << "nothing differs any more";
    EXPECT_EQ(table.send_all_to_host(true, -1), 5) << "forced: every host-indexed parameter";
    EXPECT_TRUE(rig.host.begins.empty());
    EXPECT_TRUE(rig.sent().isEmpty());
}
