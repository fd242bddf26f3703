// The simulated instrument itself: identity, controllers, program changes, wavetable and tuning
// uploads, and its misbehaviour switches.
#include "SysexTestSupport.h"

#include "SimControllerMap.h"
#include "SynthSimulator.h"
#include "platform/Clock.h"

#include <set>

using qvr_platform::InMemoryMidiDevices;
using tq_sim::Synth_Simulator;
using tq_test::hex;
using tq_test::to_hex;

namespace
{
/** The plug-in's side of the device pair, opened directly. */
struct Plug_Side : qvr_platform::MidiInputReceiver
{
    explicit Plug_Side(InMemoryMidiDevices& devices)
    {
        // Takes the first device of each list, so the simulator must have been created before this
        // object. The input keeps a reference to this receiver, which therefore must not move.
        input = devices.open_input(devices.get_inputs()[0].identifier, *this);
        output = devices.open_output(devices.get_outputs()[0].identifier);
        input->start();
    }
    void midi_received(qvr_platform::MidiInputDevice&, const juce::MidiMessage& m) override
    {
        got.push_back(m);
    }
    void send(const std::vector<juce::uint8>& bytes)
    {
        output->send(juce::MidiMessage(bytes.data(), (int)bytes.size()));
    }
    void cc(int channel, int number, int value)
    {
        output->send(juce::MidiMessage::controllerEvent(channel, number, value));
    }
    std::vector<juce::uint8> last_bytes() const
    {
        // There must be at least one received message, since back() on an empty vector is
        // undefined. The bytes include F0 and F7.
        const auto& m = got.back();
        return std::vector<juce::uint8>(m.getRawData(), m.getRawData() + m.getRawDataSize());
    }

    std::unique_ptr<qvr_platform::MidiInputDevice> input;
    std::unique_ptr<qvr_platform::MidiOutputDevice> output;
    std::vector<juce::MidiMessage> got;
};
} // namespace

TEST(SynthSimulator, IdentityRepliesByMode)
{
    using Id = Synth_Simulator::Identity;
    struct Case
    {
        tq_sim::Mode mode;
        Id identity;
        const char* reply;
    };
    // The identity setting overrides the mode: own follows it, while zurezu answers with that
    // model's bytes even in vire mode. An empty reply text stands for silence.
    const Case cases[] = {
        {tq_sim::Mode::vire, Id::own, "F0 7E 10 06 02 00 20 29 7E 00 00 00 01 02 03 04 F7"},
        {tq_sim::Mode::zurezu, Id::own, "F0 7E 10 06 02 00 20 29 33 01 00 00 01 02 03 04 F7"},
        {tq_sim::Mode::vire, Id::zurezu, "F0 7E 10 06 02 00 20 29 33 01 00 00 01 02 03 04 F7"},
        {tq_sim::Mode::vire, Id::other_maker, "F0 7E 10 06 02 00 21 09 7E 00 00 00 01 02 03 04 F7"},
        {tq_sim::Mode::vire, Id::none, ""},
    };
    for (const auto& c : cases)
    {
        InMemoryMidiDevices devices;
        Synth_Simulator sim(devices, "Vire", c.mode);
        sim.set_identity(c.identity);
        Plug_Side plug(devices);
        plug.send(qvr_midi::identity_request.copy());
        // Replies reach the plug-in's side only when the devices are drained, so looking at got
        // before this would find nothing.
        devices.drain();
        if (*c.reply == 0)
            EXPECT_TRUE(plug.got.empty());
        else
        {
            ASSERT_EQ(plug.got.size(), 1u);
            EXPECT_EQ(to_hex(plug.last_bytes()), c.reply);
        }
    }
}

TEST(SynthSimulator, ControllersChangeTheEditBufferAndEcho)
{
    InMemoryMidiDevices devices;
    Synth_Simulator sim(devices, "Vire", tq_sim::Mode::zurezu);
    Plug_Side plug(devices);

    plug.cc(1, 79, 100);  // filter resonance
    // A value of two bytes uses two controllers, 29 for the first byte and 29 + 32 = 61 for the
    // second, which land next to each other at 129 and 130.
    plug.cc(1, 29, 0x64); // filter frequency, pair: first byte
    plug.cc(1, 61, 0x40); // and its second byte on CC 29 + 32
    // Controllers 99 and 98 choose the parameter, here 0 and 14, and controller 6 then sets its
    // value, so these three must be sent in this order. The value 37 ends up in byte 54.
    plug.cc(1, 99, 0);
    plug.cc(1, 98, 14);
    plug.cc(1, 6, 37);  // osc 1 wave
    plug.cc(2, 79, 11); // part A of the multi
    plug.cc(3, 79, 22); // part B
    EXPECT_EQ(sim.edit_patch()[128], 100);
    EXPECT_EQ(sim.edit_patch()[129], 0x64);
    EXPECT_EQ(sim.edit_patch()[130], 0x40);
    EXPECT_EQ(sim.edit_patch()[54], 37);
    EXPECT_EQ(sim.edit_multi()[128], 11);
    // Each part of the multi takes 512 bytes, so the same controller lands at 128 for part A and
    // at 512 + 128 = 640 for part B.
    EXPECT_EQ(sim.edit_multi()[512 + 128], 22);
    devices.drain();
    EXPECT_TRUE(plug.got.empty()) << "no echo unless asked";

    sim.set_echo_controllers(true);
    plug.cc(1, 80, 5);
    devices.drain();
    ASSERT_EQ(plug.got.size(), 1u);
    EXPECT_EQ(plug.got[0].getControllerNumber(), 80);

    // Every controller row stays inside the patch image, and no two rows share a byte.
    std::set<int> bytes;
    // insert() reports false for a byte that is already in the set, which is how two rows sharing
    // a byte are found. A pair claims two bytes, so its second one is checked as well.
    for (const auto& c : tq_sim::sim_controllers())
    {
        EXPECT_LT(c.offset + (c.pair ? 1 : 0), Synth_Simulator::patch_length);
        EXPECT_TRUE(bytes.insert(c.offset).second) << "byte " << c.offset;
        if (c.pair)
        {
            EXPECT_TRUE(bytes.insert(c.offset + 1).second) << "byte " << c.offset + 1;
        }
    }
}

TEST(SynthSimulator, ProgramChangesLoadMemoryBothWays)
{
    InMemoryMidiDevices devices;
    Synth_Simulator sim(devices, "Vire");
    Plug_Side plug(devices);
    // The bank goes first, since the program change uses the bank chosen before it. Banks count
    // from 1: bank 2 with program 5 is (2 - 1) * 128 + 5 = 133.
    plug.cc(1, 32, 2);
    plug.output->send(juce::MidiMessage::programChange(1, 5));
    EXPECT_EQ(sim.edit_patch(), sim.patch(133));

    sim.select_program(300);
    EXPECT_EQ(sim.edit_patch(), sim.patch(300));
    devices.drain();
    // The other way round, 300 is split into bank 3 and program 44, as 2 * 128 + 44 = 300, and
    // sent as bank first, program second.
    ASSERT_EQ(plug.got.size(), 2u);
    EXPECT_EQ(plug.got[0].getControllerValue(), 3);
    EXPECT_EQ(plug.got[1].getProgramChangeNumber(), 44);
}

TEST(SynthSimulator, WavetableAndTuningUploadsAreStored)
{
    InMemoryMidiDevices devices;
    Synth_Simulator sim(devices, "Vire");
    Plug_Side plug(devices);

    auto header = Synth_Simulator::header_of(tq_sim::Mode::vire);
    std::vector<juce::uint8> wave_header = header;
    // 06 is the table number, the seven bytes after it spell "NewWave", and the F7 closes the
    // message.
    for (auto b : hex("07 00 00 00 00 00 06 4E 65 77 57 61 76 65 F7"))
        wave_header.push_back(b);
    plug.send(wave_header);
    for (int block = 0; block < 5; ++block)
    {
        auto message = header;
        for (auto b : hex("06 00 00 00 00 00 06"))
            message.push_back(b);
        message.push_back(static_cast<juce::uint8>(block));
        // Each block is filled with its number plus one, so a block stored in the wrong place
        // would show. The five blocks make 2570 bytes, and the last one, at 4 * 514 + 513 = 2569,
        // must be 5.
        message.insert(message.end(), 514, static_cast<juce::uint8>(block + 1));
        message.push_back(0xF7);
        plug.send(message);
    }
    const auto table = sim.wavetable(6);
    EXPECT_EQ(table.name, "NewWave");
    EXPECT_EQ(table.data[0], 1);
    EXPECT_EQ(table.data[4 * 514 + 513], 5);

    Synth_Simulator::Tuning tuning;
    tuning.name = "Just";
    for (int n = 0; n < 128; ++n)
    {
        // Notes run backwards and offsets rise in steps of two up to 254, so entries that are
        // swapped or shifted on the way would not compare equal.
        tuning.note[static_cast<size_t>(n)] = 127 - n;
        tuning.offset[static_cast<size_t>(n)] = n * 2;
    }
    // Program 4 on the wire is table 3 in the simulator, which counts from 0.
    plug.send(Synth_Simulator::make_tuning_dump(tuning, 4));
    const auto stored = sim.tuning(3);
    EXPECT_EQ(stored.name, "Just");
    EXPECT_EQ(stored.note, tuning.note);
    EXPECT_EQ(stored.offset, tuning.offset);
}

TEST(SynthSimulator, TuningDumpLayout)
{
    Synth_Simulator::Tuning table;
    // Sixteen equal characters cancel out in an XOR, so the name does not affect the checksum
    // tested below.
    table.name = "                ";
    for (int n = 0; n < 128; ++n)
        table.note[static_cast<size_t>(n)] = n;
    auto dump = Synth_Simulator::make_tuning_dump(table, 1);
    ASSERT_EQ(dump.size(), 408u);
    EXPECT_EQ(dump[5], 0x01);
    // The checksum before the final F7 is the XOR of the bytes between F0 and itself. The name and
    // the notes 0 to 127 each cancel to zero, as do the two 01 bytes, which leaves 7E ^ 08 = 76.
    EXPECT_EQ(dump[406], 0x76);
    table.offset[0] = 128;
    table.offset[1] = 255;
    dump = Synth_Simulator::make_tuning_dump(table, 1);
    // The notes start after 6 bytes of prefix and 16 of name, with three bytes each: note, then
    // the offset as two 7-bit bytes. An offset of 128 is sent as 128 * 64 = 8192, or 40 00, and
    // 255 as 16320, or 7F 40.
    EXPECT_EQ(to_hex({dump.begin() + 22, dump.begin() + 28}), "00 40 00 01 7F 40");
}

TEST(SynthSimulator, LateRepliesWaitForDrainsOrTime)
{
    qvr_platform::ManualClock clock(100);
    qvr_platform::ScopedClock scoped(clock);
    InMemoryMidiDevices devices;
    Synth_Simulator sim(devices, "Vire");
    Plug_Side plug(devices);
    const auto request = hex("F0 00 20 29 01 10 00 7E 40 00 00 00 00 00 F7");

    // A delay of two lets two drains pass without a reply; the third delivers it.
    sim.delay_replies_by_drains(2);
    plug.send(request);
    sim.drain();
    sim.drain();
    EXPECT_TRUE(plug.got.empty());
    sim.drain();
    ASSERT_EQ(plug.got.size(), 1u);
    // 525 data bytes of a patch dump plus F0 and F7.
    EXPECT_EQ(plug.got[0].getRawDataSize(), 527);

    sim.delay_replies_by_ms(250);
    plug.send(request);
    // One millisecond short of the delay nothing may arrive; at exactly 250 ms the next drain
    // delivers the reply.
    clock.advance(249);
    sim.drain();
    EXPECT_EQ(plug.got.size(), 1u);
    clock.advance(1);
    sim.drain();
    EXPECT_EQ(plug.got.size(), 2u);
    EXPECT_EQ(sim.replies_sent(), 2);
}
