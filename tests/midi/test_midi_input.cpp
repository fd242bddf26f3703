// Receiving: controller decoding into parameters, routing, program changes, learn, threads.
#include "MidiRig.h"

#include "device/VireSysexProcessor.h"
#include "core/ProcessWide.h"

using tq_test::cc;
using tq_test::cc_param;
using tq_test::FakeParam;
using tq_test::MidiRig;
using tq_test::nrpn_param;

namespace
{
// Each test gets a connected engine whose synthesizer traffic is delivered by hand. A test binds
// parameters with bound(), sends through from_synth() and can check values straight away, because
// the messages have been delivered when it returns.
struct InputFixture : public ::testing::Test
{
    InputFixture()
    {
        // Received values are set directly (no host index); a standalone-like path.
        rig.connect();
    }

    /** Adds a parameter and binds it to a control on port `port` for channel 1. */
    FakeParam& bound(qvr_midi::ParamMidi info, int port = 0, int channel = 1, bool with_pair = true)
    {
        // Overrides any part the caller has set. A parameter of another part has to be added and
        // mapped by hand, as the test with two channels does.
        info.part = 0;
        auto& p = rig.params->add(info);
        // Each int has its own heap block, so a growing vector does not move those already handed
        // out as controls.
        tokens.push_back(std::make_unique<int>(0));
        EXPECT_TRUE(rig.midi().map_param_to_cc(port, p.info.index, tq_test::fake_control(*tokens.back()),
                                               channel, with_pair));
        return p;
    }

    void from_synth(std::initializer_list<juce::MidiMessage> messages)
    {
        for (const auto& m : messages)
            rig.synth_in->send(m);
        rig.deliver();
    }

    MidiRig rig;
    // Keeps the ints behind the fake controls alive for the length of a test.
    std::vector<std::unique_ptr<int>> tokens;
};
} // namespace

TEST_F(InputFixture, PlainControllersNrpnAndPairsDecodeIntoTheirParameters)
{
    auto& plain = bound(cc_param(74));
    auto& seven = bound(nrpn_param(1, 5, false));
    auto& fourteen = bound(nrpn_param(2, 6, true));
    auto pair_info = cc_param(7, 0, 255);
    pair_info.cc_pair = true;
    pair_info.type = 10;
    auto& pair = bound(pair_info);

    from_synth({cc(1, 74, 99)});
    EXPECT_EQ(plain.value.load(), 99);

    // CC 99 and CC 98 select the parameter by MSB and LSB, here 1 and 5, and CC 6 carries the
    // value. A 7-bit parameter takes it immediately and ends the sequence.
    from_synth({cc(1, 99, 1), cc(1, 98, 5), cc(1, 6, 64)});
    EXPECT_EQ(seven.value.load(), 64);
    from_synth({cc(1, 6, 3)});
    EXPECT_EQ(seven.value.load(), 64) << "the decoder is idle again: CC 6 alone is a plain controller";

    from_synth({cc(1, 99, 2), cc(1, 98, 6), cc(1, 6, 64)});
    EXPECT_EQ(fourteen.value.load(), 0) << "a 14-bit value waits for CC 38";
    from_synth({cc(1, 38, 3)});
    // CC 6 gives the upper seven bits and CC 38 the lower: 64 * 128 + 3 = 8195.
    EXPECT_EQ(fourteen.value.load(), 64 * 128 + 3);

    // CC 39 is the second half of CC 7, 32 numbers higher. The first half counts double and the
    // second adds one from 64 upwards: 100 * 2 + 1 = 201, while 63 leaves 200.
    from_synth({cc(1, 7, 100), cc(1, 39, 64)});
    EXPECT_EQ(pair.value.load(), 201);
    from_synth({cc(1, 7, 100), cc(1, 39, 63)});
    EXPECT_EQ(pair.value.load(), 200);
    from_synth({cc(1, 7, 10), cc(1, 7, 50)});
    EXPECT_EQ(pair.value.load(), 50) << "two first halves: the second applies unchanged";
    EXPECT_EQ(pair.pending_pair.load(), 10) << "and the first stays the pending half";

    EXPECT_TRUE(rig.sent().isEmpty()) << "received values are not echoed";
}

TEST_F(InputFixture, BipolarAndOffsetRangesTakeTheirOwnConversionOnce)
{
    auto& bipolar = bound(cc_param(20, -64, 63));
    auto& offset = bound(cc_param(21, 10, 100));
    // The bipolar range is sent with its minimum taken off, so 64 - 64 = 0 and 0 gives -64. The
    // range from 10 to 100 travels as it is, and 10 stays 10.
    from_synth({cc(1, 20, 64), cc(1, 21, 10)});
    EXPECT_EQ(bipolar.value.load(), 0) << "the centre of -64..63 is 0, not -64";
    EXPECT_EQ(offset.value.load(), 10) << "min is not added twice";
    from_synth({cc(1, 20, 0), cc(1, 21, 100)});
    EXPECT_EQ(bipolar.value.load(), -64);
    EXPECT_EQ(offset.value.load(), 100);
    // What is remembered is the number on the wire, 0, and not the parameter's value of -64.
    EXPECT_EQ(rig.midi().get_sent_value(0, 1, 20, -1, -1), 0) << "the received number is remembered";
}

TEST_F(InputFixture, NrpnSequencesOnTwoChannelsDoNotMix)
{
    rig.port(0).set_midi_channel(1, 2, false);
    // bound() forces part 0, so the parameter of part 1 is mapped by hand to channel 2.
    auto& a = bound(nrpn_param(1, 1, false));
    auto info = nrpn_param(3, 3, false);
    info.part = 1;
    auto& b = rig.params->add(info);
    int token = 0;
    ASSERT_TRUE(rig.midi().map_param_to_cc(0, b.info.index, tq_test::fake_control(token), 2, false));

    // The sequences are interleaved on purpose. With one decoder state for both channels the
    // selection would end at 3/3, and the value 11 for parameter 1/1 would not reach it. Each
    // channel therefore needs a state of its own.
    from_synth({cc(1, 99, 1), cc(2, 99, 3), cc(1, 98, 1), cc(2, 98, 3), cc(2, 6, 22), cc(1, 6, 11)});
    EXPECT_EQ(a.value.load(), 11);
    EXPECT_EQ(b.value.load(), 22);
}

TEST_F(InputFixture, UnconfiguredChannelsAndUnboundControllersAreOnlyLogged)
{
    auto& plain = bound(cc_param(74));
    // Reading the texts also empties the monitor, so the comparisons below see only what the next
    // messages add.
    rig.monitor_texts();
    from_synth({cc(9, 74, 5)});
    EXPECT_EQ(plain.value.load(), 0);
    EXPECT_EQ(rig.monitor_texts(), juce::StringArray({"MIDI Channcel not configured"}));

    rig.params->add(cc_param(75)); // not bound to a control
    // A known parameter without a control leaves one entry with empty text. CC 0 and CC 32 are
    // logged as the two halves of a bank selection.
    from_synth({cc(1, 75, 5), cc(1, 0, 2), cc(1, 32, 3)});
    EXPECT_EQ(rig.monitor_texts(),
              juce::StringArray({"", "Prog Change Bank MSB 2", "Prog Change Bank LSB 3"}));
}

TEST_F(InputFixture, AChannelAPartLeftNoLongerDecodesAsThatPart)
{
    auto& plain = bound(cc_param(74));
    ASSERT_EQ(rig.port(0).get_part_channel(0), 1);
    // Moving part 0 from channel 1 to 3 must also clear the lookup from channel to part. A stale
    // entry would go on steering channel 1 into part 0.
    rig.port(0).set_midi_channel(0, 3, false);
    rig.monitor_texts();

    from_synth({cc(1, 74, 5)});
    EXPECT_EQ(plain.value.load(), 0) << "nobody listens on channel 1 any more";
    EXPECT_EQ(rig.monitor_texts(), juce::StringArray({"MIDI Channcel not configured"}));
    EXPECT_EQ(rig.port(0).get_channel_part(1), -1);

    from_synth({cc(3, 74, 6)});
    EXPECT_EQ(plain.value.load(), 6) << "part 0 listens on channel 3 now";

    // A part left to no channel frees it too; a part still on a shared channel keeps it.
    rig.port(0).set_midi_channel(1, 3, false);
    // Parts 0 and 1 share channel 3 at this point. When part 1 leaves, the lookup has to name part
    // 0, and only after part 0 has left as well does it give -1.
    rig.port(0).set_midi_channel(1, -1, false);
    EXPECT_EQ(rig.port(0).get_channel_part(3), 0);
    rig.port(0).set_midi_channel(0, -1, false);
    EXPECT_EQ(rig.port(0).get_channel_part(3), -1);
}

TEST_F(InputFixture, ChangeCallbacksCanVetoAValue)
{
    auto& p = bound(cc_param(74));
    // A callback that returns false refuses the value before it is stored, so 120 leaves the
    // earlier 50 in place.
    p.change_callbacks.push_back([](int v) { return v < 100; });
    from_synth({cc(1, 74, 50), cc(1, 74, 120)});
    EXPECT_EQ(p.value.load(), 50);
}

TEST_F(InputFixture, ControlSurfaceScalesToTheRangeAndLearnsOnce)
{
    rig.devices->add_device("Surface");
    auto& port2 = rig.port(2);
    // The device was added after the rig had been set up, so the port scans again before it opens
    // the device by name.
    port2.refresh_devices(true, false);
    ASSERT_TRUE(port2.open_input_by_name("Surface", false));
    auto& p = bound(cc_param(30, 0, 255), 2, 1, false);
    auto* surface = rig.devices->find("Surface");

    // A surface sends 0 to 127 whatever the parameter's range is, so the value is stretched to
    // 0..255 and rounded: 64 * 255 / 127 = 128.5 becomes 129.
    for (auto [in, out] : {std::pair{64, 129}, {0, 0}, {127, 255}})
    {
        surface->send(cc(1, 30, in));
        rig.deliver();
        EXPECT_EQ(p.value.load(), out) << in;
    }

    std::vector<int> learned;
    port2.set_learn_callback(
        [&](int, int key)
        {
            learned.push_back(key);
            // The callback refuses the first controller and accepts the second. Its answer decides
            // whether the learn goes on and whether the controller travels further.
            return learned.size() == 2;
        });
    surface->send(cc(1, 40, 1));
    surface->send(cc(3, 41, 1));
    surface->send(cc(1, 30, 0));
    rig.deliver();
    // The keys include the channel: CC 41 on channel 3 is 2 * 8192 + 41 = 16425.
    EXPECT_EQ(learned, (std::vector<int>{40, 2 * 8192 + 41}));
    EXPECT_FALSE(port2.has_learn_callback()) << "a learn that answered true is finished";
    EXPECT_EQ(p.value.load(), 0) << "after the learn, controllers apply again";
    // The list covers everything since the connection. CC 40, 28 in hex, went out after its
    // refusal, the accepted CC 41 was used up by the learn, and the bound CC 30 was not forwarded.
    EXPECT_EQ(rig.sent(), juce::StringArray({"b0 28 01"})) << "a refused learn passes the controller on";
}

TEST_F(InputFixture, ProgramChangesFromTheSynthAreRecordedAndForgetLastValues)
{
    struct Pc : qvr_midi::MIDIProcessor::Listener
    {
        void program_change_received(int channel, int program) override
        {
            seen.add(juce::String(channel) + ":" + juce::String(program));
        }
        juce::StringArray seen;
    } listener;
    rig.midi().add_listener(&listener);
    auto& p = bound(cc_param(74));
    // Sends CC 74 so that there is a last value to forget. Without it the later check for -1 would
    // prove nothing.
    rig.midi().output_cc(0, 1, p.info.index, 5, false, false);
    rig.monitor_texts();

    from_synth({juce::MidiMessage::programChange(1, 5)});
    EXPECT_EQ(rig.monitor_texts(), juce::StringArray({"Prog Change 5"}));
    // The program is in the low byte and the channel above it: 5 + 1 * 256 = 261.
    EXPECT_EQ(rig.midi().get_last_program_change(), 5 | 1 << 8);
    EXPECT_EQ(rig.midi().get_sent_value(0, 1, 74, -1, -1), -1);
    EXPECT_EQ(listener.seen, juce::StringArray({"1:5"}));
    rig.midi().remove_listener(&listener);
}

TEST_F(InputFixture, ClockFromThePassThroughPortIsForwardedAlwaysAndLoggedEvery200th)
{
    rig.devices->add_device("Keys");
    auto& port4 = rig.port(4);
    port4.filtered = false;
    ASSERT_TRUE(port4.open_input_by_name("Keys", false));
    auto* keys = rig.devices->find("Keys");
    rig.monitor_texts();
    // The clock count is process-wide: any 400 clocks in a row hold exactly two logged ones.
    for (int i = 0; i < 400; ++i)
        keys->send(juce::MidiMessage::midiClock());
    keys->send(juce::MidiMessage::noteOn(1, 60, (juce::uint8)90));
    rig.deliver();
    const auto sent = rig.sent();
    // All 400 clocks and the note reach the synthesizer. Only the logging is thinned out, and the
    // note comes last because the order is kept.
    EXPECT_EQ(sent.size(), 401);
    EXPECT_EQ(sent[400], "90 3c 5a");
    const auto texts = rig.monitor_texts();
    EXPECT_EQ(texts.size(), 3) << "two clocks and the note";
    EXPECT_EQ(texts[0], "Routing msg from Keys to synth");
}

TEST(InputThreads, ControllersFromTheSynthArriveOnTheDeviceThread)
{
    MidiRig rig(MidiRig::Delivery::threaded);
    rig.connect();
    auto& p = rig.params->add(cc_param(74));
    int token = 0;
    ASSERT_TRUE(rig.midi().map_param_to_cc(0, p.info.index, tq_test::fake_control(token), 1, false));
    for (int i = 0; i < 500; ++i)
        rig.synth_in->send(cc(1, 74, i % 128));
    rig.deliver();
    // The last value sent is 499 % 128 = 115. The 500 calls show that no controller was merged
    // with another or dropped on the way.
    EXPECT_EQ(p.value.load(), 499 % 128);
    EXPECT_EQ(p.set_val_calls.load(), 500);
}

namespace
{
/** A SysEx processor whose scan blocks until released: the input thread holds the input lock. */
class SlowSysex : public qvr_tq::Vire::Sysex_Processor
{
public:
    SlowSysex() : qvr_tq::Vire::Sysex_Processor(nullptr) {}
    // Signals that the scan has begun, then holds the calling thread until the test releases it.
    // The limit of 5 seconds lets a failed test end instead of hanging.
    void process_sysex(qvr_midi::Scan_Result&, int, const juce::uint8*, int, bool) override
    {
        scanning.signal();
        release.wait(5000);
    }
    juce::WaitableEvent scanning, release;
};

// An engine built around a given SysEx processor, which is how the blocking scan gets into the
// input path.
class SlowEngine : public qvr_midi::MIDIProcessor
{
public:
    SlowEngine(qvr_app::AudioApp_Interface* app, SlowSysex* sysex)
        : MIDIProcessor(app, nullptr, nullptr, sysex)
    {
    }
};
} // namespace

TEST(InputThreads, TheAudioThreadNeverWaitsForAScanAndItsControllersFollowLater)
{
    MidiRig rig(MidiRig::Delivery::threaded);
    auto* sysex = new SlowSysex;
    sysex->set_vire(); // the scan hands only messages of a registered device to the dispatcher
    auto* engine = new SlowEngine(rig.app, sysex); // replaces the instance's engine
    rig.app->publish_midi_processor();
    engine->set_parameter_seam(std::make_unique<tq_test::FakeParameterSeam>());
    // rig.params belongs to the seam of the engine that was replaced, so the parameters are taken
    // from the new engine's seam.
    auto* params = static_cast<tq_test::FakeParameterSeam*>(engine->get_parameter_seam());
    auto& p = params->add(cc_param(74));
    int token = 0;
    engine->get_port(0)->set_midi_channel(0, 1, false);
    ASSERT_TRUE(engine->map_param_to_cc(0, p.info.index, tq_test::fake_control(token), 1, false));
    // Lets the engine take controllers from the buffer the host passes to processBlock, which is
    // the path under test.
    engine->use_host_midi = true;
    rig.port(0).open_input_by_name("Vire MIDI", true);
    rig.port(0).open_output_by_name("Vire MIDI", true);
    rig.deliver();
    ASSERT_TRUE(engine->is_connected());
    engine->start();

    rig.synth_in->send(tq_test::sysex({0xF0, 0x00, 0x20, 0x29, 0x01, 0xF7}));
    // The block must not run before the scan has really begun, or the input path would still be
    // free and the test would pass without any contention.
    ASSERT_TRUE(sysex->scanning.wait(2000));

    juce::AudioBuffer<float> audio(2, 64);
    juce::MidiBuffer host;
    host.addEvent(cc(1, 74, 77), 0);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // The release is signalled only after this call returns. A block that waited for the scan
    // would sit out its 5000 ms, far beyond the 200 ms allowed.
    rig.processor->processBlock(audio, host);
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - start, 200.0)
        << "the block did not wait for the scan";
    EXPECT_EQ(p.value.load(), 0) << "not applied while the scan runs";

    sysex->release.signal();
    rig.deliver();
    juce::MidiBuffer empty;
    // The second block brings no events of its own, so the 77 can only come from the first block.
    // It was kept while the scan ran and decoded once the input was free.
    rig.processor->processBlock(audio, empty);
    EXPECT_EQ(p.value.load(), 77) << "decoded once the input path was free";
}

TEST(InputThreads, HostControllersOfHostParametersReachTheHostOnTheMessageThread)
{
    MidiRig rig(MidiRig::Delivery::threaded);
    rig.connect();
    auto info = cc_param(74);
    // A host index makes this a parameter the host knows, so a received value has to be reported
    // to the host as well.
    info.host_index = 3;
    auto& p = rig.params->add(info);
    int token = 0;
    ASSERT_TRUE(rig.midi().map_param_to_cc(0, p.info.index, tq_test::fake_control(token), 1, false));
    rig.synth_in->send(cc(1, 74, 42));
    rig.deliver();
    // The device thread has finished here, but the report to the host is made from the message
    // loop, so the test pumps until it appears. The size is asserted before the first entry is
    // read.
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return !rig.params->host_echo_values.empty(); }));
    ASSERT_EQ(rig.params->host_echo_values.size(), 1u);
    EXPECT_EQ(rig.params->host_echo_values[0].second, 42);
    EXPECT_TRUE(rig.params->host_echo_on_message_thread[0]);
    EXPECT_TRUE(p.marks[(int)qvr_midi::ParameterSeam::Mark::from_midi].load());
}
