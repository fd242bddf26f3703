// The first fetch after the handshake against the simulated instrument: the ten user wavetables
// read back into their store, then the edit buffer into the parameter table; lost messages time
// out, are sent again or end the read-back, and the edit buffer is fetched either way.
#include "WaveSupport.h"

#include "params/Parameter.h"

using qvr_tq::Vire::Mode;
using qvr_tq::Vire::Wavetable;
using qvr_tq::Vire::Wavetables;
using tq_test::Sim_Instance;

namespace
{

/** Commands (byte 8) of the dialect's messages the plug-in sent, in order. */
std::vector<int> sent_commands(Sim_Instance& s)
{
    std::vector<int> out;
    for (const auto& m : s.sim->received_sysex())
        if (m.size() == 15 && m[1] == 0x00 && m[2] == 0x20 && m[3] == 0x29)
            out.push_back(m[8]);
    return out;
}

/** The window's commands that tell of read-back wavetables. */
long read_back_commands(const tq_test::Fake_Window& window)
{
    return std::count(window.commands.begin(), window.commands.end(), -103);
}

namespace
{
/** The instance's start-up ran before the instrument was plugged in, and its fetch, finding no
    instrument, used the read-back up: it is armed again, as for an instrument that is there
    from the start, so that the handshake's fetch reads the wavetables back. The monitor forgets
    that abandoned attempt. */
void arm_read_back(Sim_Instance& s)
{
    s.midi().wave_fetch_pending = true;
    s.monitor_texts();
}
} // namespace

TEST(WaveReadback, HandshakeReadsTheTenWavetablesThenFetchesThePatchOnce)
{
    Sim_Instance s(Mode::vire);
    arm_read_back(s);
    auto& window = tq_test::install_window(s);
    auto image = s.sim->edit_patch();
    tq_test::put(image, 42, {77}); // /osc0/drift
    s.sim->set_edit_patch(image);
    auto& store = tq_test::wave_store(s);
    const auto known = tq_test::wave_file_of(*s.sim, 2);
    const auto known_id = Wavetables::digest_of(known.data() + 8, Wavetable::image_length);
    store.set_name_lookup([known_id](const juce::String& id) { return id == known_id ? "Glass Pad" : ""; });

    s.connect();
    ASSERT_TRUE(s.settle_until([&] { return read_back_commands(window) == 1; }));

    // Header of 0, its five blocks, header of 1, ..., then the edit buffer.
    std::vector<int> expected;
    for (int w = 0; w < 10; ++w)
    {
        expected.push_back(0x47);
        expected.insert(expected.end(), 5, 0x46);
    }
    expected.push_back(0x40);
    EXPECT_EQ(sent_commands(s), expected);
    EXPECT_EQ(read_back_commands(window), 1);
    EXPECT_EQ(s.param("/osc0/drift").get_value(), 77);
    EXPECT_FALSE(s.sysex().wave_fetch_active.load());
    EXPECT_FALSE(s.sysex().wave_header_received.load());
    EXPECT_EQ(s.sysex().outstanding_requests(), 0);

    for (int w = 0; w < 10; ++w)
    {
        auto* wave = store.get_wavetable(w);
        const auto file = tq_test::wave_file_of(*s.sim, w);
        EXPECT_TRUE(wave->has_data.load()) << w;
        EXPECT_EQ(wave->get_image(), std::vector<juce::uint8>(file.begin() + 8, file.end() - 1)) << w;
        EXPECT_EQ(wave->get_name(), w == 2 ? juce::String("Glass Pad") : "Wave " + juce::String(w)) << w;
    }

    // Only the first fetch reads the wavetables.
    s.sim->clear_received();
    s.midi().fetch_current(false);
    s.deliver();
    EXPECT_EQ(sent_commands(s), std::vector<int>{0x40});
}

TEST(WaveReadback, InZurezuModeTheMultiBeingEditedIsFetchedWithBothParts)
{
    Sim_Instance s(Mode::zurezu);
    arm_read_back(s);
    tq_test::vire_state(s).multi_view = true;
    auto image = qvr_tq::Vire::Sysex_Processor::init_multi();
    tq_test::put(image, 42, {11});       // /t1/osc0/drift
    tq_test::put(image, 512 + 42, {22}); // /t2/osc0/drift
    s.sim->set_edit_multi(image);

    s.open_port();
    ASSERT_TRUE(s.settle_until(
        [&] { return s.sim->count_received(0x42) == 1 && s.sysex().outstanding_requests() == 0; }));
    s.settle();
    EXPECT_EQ(s.sim->count_received(0x40), 0);
    EXPECT_EQ(s.sim->count_received(0x47), 10);
    EXPECT_EQ(s.param("/t1/osc0/drift").get_value(), 11);
    EXPECT_EQ(s.param("/t2/osc0/drift").get_value(), 22);
}

TEST(WaveReadback, LostMessagesAreSentAgainOrEndTheReadBackAndThePatchIsStillFetched)
{
    struct Case
    {
        const char* what;
        juce::uint8 command;
        int first, count;
        bool complete;
    };
    const Case cases[] = {
        {"header of wavetable 3 lost once", 0x47, 4, 1, true},
        {"block 2 of wavetable 0 lost once", 0x46, 3, 1, true},
        {"header of wavetable 5 never answered", 0x47, 6, 100, false},
        {"block 4 of wavetable 9 never answered", 0x46, 50, 100, false},
    };
    for (const auto& c : cases)
    {
        Sim_Instance s(Mode::vire);
        arm_read_back(s);
        auto& window = tq_test::install_window(s);
        s.sysex().set_request_options({40, 1});
        s.sim->drop_replies_to(c.command, c.first, c.count);
        s.open_port();
        ASSERT_TRUE(s.settle_until([&] { return s.sim->count_received(0x40) == 1; }, 5000)) << c.what;
        s.settle();

        EXPECT_EQ(s.sim->count_received(0x40), 1) << c.what;
        EXPECT_FALSE(s.sysex().wave_fetch_active.load()) << c.what;
        EXPECT_EQ(read_back_commands(window), 1) << c.what;
        const auto texts = s.monitor_texts();
        const bool abandoned = texts.joinIntoString("\n").contains("wavetable read-back abandoned");
        EXPECT_EQ(abandoned, !c.complete) << c.what;
        EXPECT_EQ(tq_test::wave_store(s).get_wavetable(9)->has_data.load(), c.complete) << c.what;
        if (c.complete)
        {
            EXPECT_EQ(s.sim->count_received(c.command), c.command == 0x47 ? 11 : 51) << c.what;
        }
    }
}

TEST(WaveReadback, OutOfOrderOrMalformedWaveMessagesAreRefusedAndTheTransferWaits)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    s.sim->drop_replies_to(0x46, 1, 100); // the header arrives, block 0 does not
    ASSERT_TRUE(s.sysex().start_wave_readback());
    s.deliver();
    ASSERT_TRUE(s.sysex().wave_header_received.load());
    const auto header_only = s.sysex().get_wave_buffer();
    ASSERT_EQ(header_only.size(), 23u);
    s.monitor_texts();

    auto short_block = s.sim->wave_block_of(0, 0);
    short_block.erase(short_block.begin() + 100);
    const std::vector<std::vector<juce::uint8>> bad = {
        s.sim->wave_block_of(0, 2), // block 2 before block 0
        s.sim->wave_block_of(1, 0), // another wavetable's block
        short_block,
        s.sim->wave_header_of(0), // the header again
    };
    for (const auto& message : bad)
        s.sim->send_raw(message);
    s.deliver();
    EXPECT_EQ(s.sysex().get_wave_buffer(), header_only);
    const auto texts = s.monitor_texts().joinIntoString("\n");
    EXPECT_TRUE(texts.contains("Refused SysEx: wavetable 0 block 2 out of order")) << texts;
    EXPECT_TRUE(texts.contains("Refused SysEx: wavetable 1 block 0 out of order")) << texts;
    EXPECT_TRUE(texts.contains("Refused SysEx: wavetable block of 530 bytes")) << texts;
    EXPECT_TRUE(texts.contains("Refused SysEx: wavetable header 0 out of order")) << texts;

    // The expected block still completes the transfer of wavetable 0.
    s.sim->drop_replies_to(0x46, 1, 0);
    s.sim->send_raw(s.sim->wave_block_of(0, 0));
    s.deliver();
    EXPECT_FALSE(s.sysex().wave_fetch_active.load());
    EXPECT_TRUE(tq_test::wave_store(s).get_wavetable(9)->has_data.load());
}

} // namespace
