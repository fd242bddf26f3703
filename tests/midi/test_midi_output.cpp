// Sending: wire bytes, channels, the repeat check, gates, program changes, notes and SysEx.
#include "MidiRig.h"

#include "core/ProcessWide.h"

using tq_test::cc;
using tq_test::cc_param;
using tq_test::MidiRig;
using tq_test::nrpn_param;

namespace
{
// Connects the rig before the test body, because channel messages are refused until the handshake
// is done. GoogleTest builds a new fixture for each test, so no sent values carry over from one to
// the next. rig.sent() returns what went out since the last call, so the lists compared below hold
// new messages alone.
struct OutputFixture : public ::testing::Test
{
    OutputFixture() { rig.connect(); }
    MidiRig rig;
};
} // namespace

// Runs output_cc for a plain CC, a CC pair and three NRPN forms, and compares the raw bytes.
// Channel 1 gives status b0 and channel 16 gives bf, so an error of one in the channel shows up at
// either end.
TEST_F(OutputFixture, WireBytesOfEveryParameterFormOnChannelsOneAndSixteen)
{
    // A CC pair splits an 8-bit value over CC 7 and CC 39 (7 + 32). 255 gives 255 / 2 = 127 (7f),
    // and the odd bit goes out as 64 (40); 200 gives 100 (64) and 0.
    auto pair = cc_param(7, 0, 255);
    pair.cc_pair = true;
    pair.type = 10;
    auto data_msb = nrpn_param(1, 9, true);
    // A fixed data MSB replaces the upper half of the value: 300 = 2 * 128 + 44 goes out as 05 2c,
    // where the ordinary 14-bit form sends 02 2c.
    data_msb.nrpn_data_msb = 5;
    struct Case
    {
        qvr_midi::ParamMidi info;
        int channel, value;
        juce::StringArray bytes;
    };
    const Case cases[] = {
        {cc_param(74), 1, 100, {"b0 4a 64"}},
        {cc_param(74), 16, 100, {"bf 4a 64"}},
        {pair, 1, 255, {"b0 07 7f", "b0 27 40"}},
        {pair, 16, 200, {"bf 07 64", "bf 27 00"}},
        {nrpn_param(1, 5, false), 1, 64, {"b0 63 01", "b0 62 05", "b0 06 40"}},
        {nrpn_param(1, 5, false), 16, 64, {"bf 63 01", "bf 62 05", "bf 06 40"}},
        {nrpn_param(2, 3, true), 1, 300, {"b0 63 02", "b0 62 03", "b0 06 02", "b0 26 2c"}},
        {nrpn_param(2, 3, true), 16, 16383, {"bf 63 02", "bf 62 03", "bf 06 7f", "bf 26 7f"}},
        {data_msb, 1, 300, {"b0 63 01", "b0 62 09", "b0 06 05", "b0 26 2c"}},
    };
    for (const auto& c : cases)
    {
        // The index that output_cc needs is given by add, so it is read back from the stored
        // parameter.
        auto& p = rig.params->add(c.info);
        EXPECT_TRUE(rig.midi().output_cc(0, c.channel, p.info.index, c.value, false, false)) << c.bytes[0];
        EXPECT_EQ(rig.sent(), c.bytes);
    }
}

// The output_cc calls that must fail are forced, so the repeat check cannot be what stops them.
// The range or the index has to be the reason.
TEST_F(OutputFixture, ChannelsOutsideOneToSixteenAndOutOfRangeValuesAreRefused)
{
    auto& p = rig.params->add(cc_param(74));
    for (int channel : {0, 17, -5})
        EXPECT_FALSE(rig.midi().output_cc(0, channel, p.info.index, 10, true, false)) << channel;
    EXPECT_FALSE(rig.midi().output_cc(0, 1, p.info.index, 130, true, false))
        << "above the largest transmitted number";
    EXPECT_FALSE(rig.midi().output_cc(0, 1, 999, 1, true, false)) << "no parameter at that index";
    EXPECT_FALSE(rig.midi().send_nrpn(0, 0, 1, 1, 5, false, false));
    EXPECT_TRUE(rig.sent().isEmpty());

    // -1 is a request for the port's own channel and not an invalid number, unlike the -5 above.
    // With the port on 16 the status byte is bf.
    rig.port(0).channel = 16;
    EXPECT_TRUE(rig.midi().output_cc(0, -1, p.info.index, 10, false, false))
        << "-1 takes the port's own channel";
    EXPECT_EQ(rig.sent(), juce::StringArray({"bf 4a 0a"}));
}

// The last sent value is remembered per port, channel and controller or NRPN number. An equal
// value returns false and sends nothing until it is forced or the memory is reset.
TEST_F(OutputFixture, RepeatCheckSuppressesTheSameValueUntilResetOrForced)
{
    auto& a = rig.params->add(cc_param(74));
    auto& n = rig.params->add(nrpn_param(3, 4, true));
    auto& m = rig.midi();

    EXPECT_TRUE(m.output_cc(0, 1, a.info.index, 50, false, false));
    EXPECT_FALSE(m.output_cc(0, 1, a.info.index, 50, false, false));
    EXPECT_TRUE(m.output_cc(0, 2, a.info.index, 50, false, false)) << "another channel is another key";
    EXPECT_TRUE(m.output_cc(0, 1, a.info.index, 50, true, false)) << "forced";
    EXPECT_TRUE(m.output_nrpn(0, 1, n.info.index, 1000, false));
    EXPECT_FALSE(m.output_nrpn(0, 1, n.info.index, 1000, false));
    // Three of the four CC calls went out with one message each, and one of the two NRPN calls
    // with four.
    EXPECT_EQ(rig.sent().size(), 3 + 4);

    m.reset_sent_values(0);
    EXPECT_TRUE(m.output_cc(0, 1, a.info.index, 50, false, false));
    EXPECT_TRUE(m.output_nrpn(0, 1, n.info.index, 1000, false));

    // reset_sent_value gets a parameter handle and no channel. Part 0 is therefore put on channel
    // 1 first, so that the value forgotten is the one sent there.
    a.info.part = 0;
    rig.port(0).set_midi_channel(0, 1, false);
    m.output_cc(0, 1, a.info.index, 51, false, false);
    m.reset_sent_value(rig.params->handle(a));
    EXPECT_TRUE(m.output_cc(0, 1, a.info.index, 51, false, false)) << "one parameter's last value forgotten";

    // The last argument turns the repeat check on. With true the second 7 is held back; with false
    // the same 7 goes out again.
    EXPECT_TRUE(m.send_nrpn(0, 1, 4, 3, 7, false, true));
    EXPECT_FALSE(m.send_nrpn(0, 1, 4, 3, 7, false, true));
    EXPECT_TRUE(m.send_nrpn(0, 1, 4, 3, 7, false, false));
}

TEST_F(OutputFixture, AValueReceivedFromTheSynthesizerIsNotSentBack)
{
    auto info = cc_param(74);
    info.part = 0;
    auto& p = rig.params->add(info);
    rig.port(0).set_midi_channel(0, 1, false);
    p.value = 90;
    // Records 90 as the last value for the parameter's port and channel, as if it had been sent,
    // so the output_cc that follows is treated as a repeat. The part needs its channel before this
    // call, since the handle alone names none.
    rig.midi().remember_param_value(rig.params->handle(p), 90);
    EXPECT_FALSE(rig.midi().output_cc(0, 1, p.info.index, 90, false, false));
    EXPECT_TRUE(rig.sent().isEmpty());
}

// If a refused message were recorded, the same value would later be held back as a repeat although
// the synthesizer never got it. A result of -1 means that no value is recorded for the key.
TEST_F(OutputFixture, ASendThatFailsIsNotRecordedAsSent)
{
    auto& p = rig.params->add(cc_param(74));
    rig.devices->remove_device("Vire MIDI Out"); // unplugged: the device refuses messages
    EXPECT_FALSE(rig.midi().output_cc(0, 1, p.info.index, 33, false, false));
    EXPECT_EQ(rig.midi().get_sent_value(0, 1, 74, -1, -1), -1);

    auto& n = rig.params->add(nrpn_param(1, 1, false));
    EXPECT_FALSE(rig.midi().output_nrpn(0, 1, n.info.index, 5, false));
    EXPECT_EQ(rig.midi().get_sent_value(0, 1, 1, 1, -1), -1);
}

// Walks one port through its states: closed, where nothing goes out, then open without an answer,
// where SysEx passes and channel messages are refused. The CC calls are forced, so the gate and
// not the repeat check refuses them.
TEST(OutputGates, BeforeTheHandshakeOnlySysexGoesOutAndClosedPortsTakeNothing)
{
    MidiRig rig(MidiRig::Delivery::manual, true, false); // the synthesizer never answers
    auto& m = rig.midi();
    auto& p = rig.params->add(cc_param(74));
    const auto note = juce::MidiMessage::noteOn(1, 60, (juce::uint8)100);

    EXPECT_FALSE(m.output_cc(0, 1, p.info.index, 5, true, false)) << "port closed";
    EXPECT_FALSE(m.send_note_on_port(0, note));

    rig.port(0).open_input_by_name("Vire MIDI", true);
    rig.port(0).open_output_by_name("Vire MIDI", true);
    EXPECT_EQ(rig.sent(), juce::StringArray({"f0 7e 7f 06 01 f7"})) << "the enquiry goes out at once";
    EXPECT_FALSE(m.is_connected());
    EXPECT_FALSE(m.output_cc(0, 1, p.info.index, 5, true, false));
    EXPECT_FALSE(m.send_note_on_port(0, note));
    EXPECT_FALSE(m.send_midi(0, cc(1, 7, 1), false, false, {}));
    EXPECT_FALSE(m.forward(0, cc(1, 7, 1)));
    const juce::uint8 request[] = {0xF0, 0x00, 0x20, 0x29, 0x01, 0x10, 0x00, 0x7E, 0x40, 0xF7};
    EXPECT_TRUE(m.send_sysex(0, request, 10, 0, 0));
    // One message in total: the request itself. The four refused calls before it left nothing on
    // the wire.
    EXPECT_EQ(rig.sent().size(), 1);
    EXPECT_FALSE(m.send_sysex(5, request, 10, 0, 0)) << "a port without output";
}

// The rig is not connected here, and the three sends still succeed, because host MIDI takes them
// before the port and handshake gates. Each adds one message to the host queue, hence 3.
TEST(OutputGates, WithHostMidiEverythingGoesToTheHostQueueAtAnyTimeWithoutMonitorLines)
{
    MidiRig rig;
    auto& m = rig.midi();
    auto& p = rig.params->add(cc_param(74));
    m.use_host_midi = true;
    rig.monitor_texts();

    EXPECT_TRUE(m.output_cc(0, 1, p.info.index, 5, false, false));
    EXPECT_TRUE(m.send_note_on_port(0, juce::MidiMessage::noteOn(2, 60, (juce::uint8)100)));
    EXPECT_TRUE(m.send_midi(0, juce::MidiMessage::programChange(1, 3), false, false, {}));
    EXPECT_EQ(rig.processor->get_host_midi_queue().size(), 3u);
    EXPECT_TRUE(rig.monitor_texts().isEmpty());
    EXPECT_TRUE(rig.sent().isEmpty()) << "nothing reaches the device";
}

TEST_F(OutputFixture, NotesProgramChangesAndAllNotesOff)
{
    auto& m = rig.midi();
    // Channel 16 gives status 9f. A note-on with velocity 0 is sent as a real note-off (8f 3d 00),
    // and a note-off keeps its release velocity.
    EXPECT_TRUE(m.send_note_on_port(0, juce::MidiMessage::noteOn(16, 60, (juce::uint8)100)));
    EXPECT_TRUE(m.send_note_on_port(0, juce::MidiMessage::noteOn(16, 61, (juce::uint8)0)));
    EXPECT_TRUE(m.send_note_on_port(0, juce::MidiMessage::noteOff(16, 62, (juce::uint8)5)));
    EXPECT_FALSE(m.send_midi(0, juce::MidiMessage::noteOn(1, 60, (juce::uint8)1), false, false, {}))
        << "notes go through send_note";
    EXPECT_EQ(rig.sent(), juce::StringArray({"9f 3c 64", "8f 3d 00", "8f 3e 05"}));

    rig.port(0).set_midi_channel(0, 3, false);
    // Part 0 sits on channel 3, so both messages carry that channel (b2 and c2). The bank 2 goes
    // first, because a bank select takes effect with the program change that follows it.
    EXPECT_TRUE(m.send_program_change(2, 17, -1, true));
    EXPECT_EQ(rig.sent(), juce::StringArray({"b2 20 02", "c2 11"})) << "CC 32 then the program; no CC 0";

    m.all_notes_off(true);
    EXPECT_TRUE(rig.sent().isEmpty());
    rig.monitor_texts();
    m.all_notes_off(false);
    const auto off = rig.sent();
    // With midi_ch not set, CC 123 (7b) goes to channels 1 to 16 in order. Setting midi_ch to 3
    // below reduces this to one message on that channel.
    ASSERT_EQ(off.size(), 16);
    EXPECT_EQ(off[0], "b0 7b 00");
    EXPECT_EQ(off[15], "bf 7b 00");
    EXPECT_TRUE(rig.monitor_texts().isEmpty()) << "All Notes Off is never logged";
    m.midi_ch = 3;
    m.all_notes_off(false);
    EXPECT_EQ(rig.sent(), juce::StringArray({"b2 7b 00"}));
}

TEST_F(OutputFixture, HostProgramChangeSendsTheHostBankLsbOnCC32)
{
    // The framework engine's own selection (the Vire engine's is tested with the simulator).
    auto& m = rig.midi();
    m.host_bank_msb = 5; // CC 0 from the host
    m.host_bank = 3;     // CC 32 from the host
    // The qualified call runs the base class version even where the processor's class overrides
    // on_pc. The return value does not say whether something was sent: it is false here although
    // two messages go out, and true below where a favourite is chosen.
    EXPECT_FALSE(m.qvr_midi::MIDIProcessor::on_pc(1, 9, false, true));
    EXPECT_EQ(rig.sent(), juce::StringArray({"b0 20 03", "c0 09"}));

    m.qvr_midi::MIDIProcessor::on_pc(1, 9, true, true);
    m.qvr_midi::MIDIProcessor::on_pc(1, 9, false, false);
    EXPECT_TRUE(rig.sent().isEmpty()) << "skip_echo or no echo: nothing sent";

    // A program change the synthesizer just sent is not echoed back.
    rig.synth_in->send(juce::MidiMessage::programChange(1, 4));
    // The program change has to be delivered before on_pc is called, since it is the received
    // program 4 that makes the equal one from the host an echo.
    rig.deliver();
    m.qvr_midi::MIDIProcessor::on_pc(1, 4, false, true);
    EXPECT_TRUE(rig.sent().isEmpty());

    // Bank MSB 32 with LSB 0 selects favourites instead of sending.
    m.host_bank = 0;
    m.host_bank_msb = 32;
    EXPECT_TRUE(m.qvr_midi::MIDIProcessor::on_pc(2, 7, false, true));
    EXPECT_TRUE(rig.sent().isEmpty());
}

// Between F0 and F7 a SysEx may hold data bytes up to 7F. The first array has FF inside and the
// second has no closing F7; both are refused before a byte goes out.
TEST_F(OutputFixture, SysexWithStatusBytesInsideIsRefused)
{
    const juce::uint8 bad[] = {0xF0, 0x00, 0x20, 0x29, 0xFF, 0xF7};
    const juce::uint8 open_ended[] = {0xF0, 0x00, 0x20};
    EXPECT_FALSE(rig.midi().send_sysex(0, bad, 6, 0, 0));
    EXPECT_FALSE(rig.midi().send_sysex(0, open_ended, 3, 0, 0));
    EXPECT_TRUE(rig.sent().isEmpty());
}

// The parameter keeps its signed value while the wire carries the distance from the minimum, -64:
// -64 goes out as 00, 0 as 40 and 10 as 74 (4a).
TEST_F(OutputFixture, SetParamAndSendStoresTheValueAndSendsItsTransmittedNumber)
{
    auto bipolar = cc_param(20, -64, 63);
    bipolar.part = 0;
    auto& p = rig.params->add(bipolar);
    rig.port(0).set_midi_channel(0, 1, false);
    auto& m = rig.midi();
    EXPECT_TRUE(m.set_param_and_send(0, 1, p.info.index, -64, true, true));
    EXPECT_EQ(p.value.load(), -64);
    EXPECT_EQ(rig.sent(), juce::StringArray({"b0 14 00"}));
    EXPECT_TRUE(m.set_param_and_send(0, 1, p.info.index, 0, true, true));
    EXPECT_EQ(rig.sent(), juce::StringArray({"b0 14 40"}));

    // Writes the value without sending it. send_param then takes the value from the parameter and
    // the channel from its part, so part 0 must be on channel 1 already.
    p.value = 10;
    EXPECT_TRUE(m.send_param(rig.params->handle(p), false, false, false));
    EXPECT_EQ(rig.sent(), juce::StringArray({"b0 14 4a"}));
    EXPECT_FALSE(m.send_param(rig.params->handle(p), false, false, false)) << "unchanged";
    EXPECT_TRUE(m.send_param(rig.params->handle(p), false, false, true)) << "forced";
    EXPECT_EQ(rig.sent().size(), 1);
}

TEST_F(OutputFixture, HostRoutedParametersGoToTheHostFirstInAPlugin)
{
    auto& p = rig.params->add(cc_param(30));
    // Marks are stored by number, so the enum value is cast to an index. In a plugin this mark
    // makes set_param_and_send offer the value to the host first.
    p.marks[(int)qvr_midi::ParameterSeam::Mark::host_routed] = true;
    ASSERT_TRUE(qvr_audio_app::ProcessWide::is_plugin());
    // Returns true although no bytes were sent: the host accepted the value, and sending it here
    // as well would put it on the wire twice.
    EXPECT_TRUE(rig.midi().set_param_and_send(0, 1, p.info.index, 12, true, true));
    EXPECT_TRUE(rig.sent().isEmpty()) << "the host's echo sends it";
    ASSERT_EQ(rig.params->host_values.size(), 1u);
    EXPECT_EQ(rig.params->host_values[0].second, 12);

    rig.params->host_takes = false;
    EXPECT_TRUE(rig.midi().set_param_and_send(0, 1, p.info.index, 13, true, true));
    EXPECT_EQ(rig.sent(), juce::StringArray({"b0 1e 0d"})) << "the host refused: sent directly";
}

TEST_F(OutputFixture, HostBlocksReachTheSynthesizerAndItsOwnControllersAreNotEchoed)
{
    juce::AudioBuffer<float> audio(2, 64);
    // Passes one message through processBlock at sample 0, the way a host hands over a block.
    auto run = [&](const juce::MidiMessage& message)
    {
        juce::MidiBuffer buffer;
        buffer.addEvent(message, 0);
        rig.processor->processBlock(audio, buffer);
    };
    run(juce::MidiMessage::noteOn(1, 60, (juce::uint8)0));
    EXPECT_EQ(rig.sent(), juce::StringArray({"80 3c 00"}));

    rig.synth_in->send(cc(1, 7, 100)); // the synthesizer's own controller...
    rig.deliver();
    // The controller received from the synthesizer holds back one equal message from the host and
    // is then used up. The identical second call therefore goes out.
    run(cc(1, 7, 100)); // ...comes back from the host: held back
    EXPECT_TRUE(rig.sent().isEmpty());
    run(cc(1, 7, 100)); // a second one is the host's own
    EXPECT_EQ(rig.sent(), juce::StringArray({"b0 07 64"}));
}
