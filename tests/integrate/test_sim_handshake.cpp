// The identity handshake and the first fetch against the simulated instrument, through the real
// engine, SysEx processor and parameter table; the requests and identity replies of each mode.
#include "IntegrationSupport.h"

#include "platform/Clock.h"

using qvr_tq::Vire::Mode;
using tq_sim::Synth_Simulator;
using tq_test::Sim_Instance;

namespace
{

int patch_fetches(Sim_Instance& s)
{
    return s.sim->count_received(0x40);
}

TEST(SimHandshake, MatchingReplyConnectsEnablesOutputAndFetchesTheCurrentPatchOnce)
{
    for (const Mode mode : {Mode::vire, Mode::zurezu})
    {
        Sim_Instance s(mode);
        s.open_port();
        ASSERT_TRUE(s.settle_until([&] { return s.midi().is_connected(); }));
        ASSERT_TRUE(
            s.settle_until([&] { return patch_fetches(s) == 1 && s.sysex().outstanding_requests() == 0; }));
        s.settle();
        EXPECT_EQ(patch_fetches(s), 1);
        EXPECT_EQ(s.midi().get_port(0)->get_status(), qvr_midi::MIDIPort::status_open);
        const auto texts = s.monitor_texts();
        EXPECT_TRUE(texts.contains("Sending handshake"));
        EXPECT_TRUE(texts.contains("Handshake succeeded"));
        EXPECT_FALSE(texts.contains("Handshake failed"));

        // Output is enabled: a control move reaches the instrument.
        s.sim->clear_received();
        auto& res = s.param("/filter/res");
        EXPECT_TRUE(s.midi().set_param_and_send(0, 1, res.index, 99, true, true));
        s.deliver();
        const auto midi = s.sim->received_midi();
        ASSERT_EQ(midi.size(), 1u);
        EXPECT_TRUE(midi[0].isControllerOfType(79));
        EXPECT_EQ(midi[0].getControllerValue(), 99);
    }
}

TEST(SimHandshake, AnotherFamilyIsRefusedAndNothingIsFetched)
{
    const std::pair<Mode, tq_sim::Mode> cases[] = {{Mode::vire, tq_sim::Mode::zurezu},
                                                   {Mode::zurezu, tq_sim::Mode::vire}};
    for (const auto& [mode, sim_mode] : cases)
    {
        Sim_Instance s(mode, sim_mode);
        s.open_port();
        ASSERT_TRUE(s.settle_until([&] { return s.monitor_texts().contains("Handshake failed"); }));
        s.settle();
        EXPECT_FALSE(s.midi().is_connected());
        EXPECT_EQ(s.midi().get_port(0)->get_status(), qvr_midi::MIDIPort::status_handshake_failed);
        EXPECT_EQ(patch_fetches(s), 0);
        // Nothing but SysEx goes out before the handshake.
        auto& res = s.param("/filter/res");
        EXPECT_FALSE(s.midi().set_param_and_send(0, 1, res.index, 99, true, true));
        EXPECT_TRUE(s.sim->received_midi().empty());
    }
}

TEST(SimHandshake, ADeviceThatFailsTheHandshakeGetsNoRequestAndALaterAnswerReadsTheWavesThenThePatchOnce)
{
    // A silent instrument and one of the other family, both there from the start.
    for (const auto identity : {Synth_Simulator::Identity::none, Synth_Simulator::Identity::zurezu})
    {
        SCOPED_TRACE(identity == Synth_Simulator::Identity::none ? "silent" : "other family");
        qvr_platform::ManualClock clock(1000);
        qvr_platform::ScopedClock scoped(clock);
        Sim_Instance s(Mode::vire, tq_sim::Mode::vire, Sim_Instance::Delivery::manual, true,
                       [identity](Synth_Simulator& sim) { sim.set_identity(identity); });
        auto* port = s.midi().get_port(0);
        // Long past the handshake's time-out and every retry a request could have had.
        for (int step = 0; step < 40; ++step)
        {
            clock.advance(250);
            // The engine's timer takes its turn at each step of the clock: a pace, not a wait.
            s.settle_until([] { return false; }, 10);
        }
        EXPECT_FALSE(s.midi().is_connected());
        EXPECT_EQ(port->get_status(), qvr_midi::MIDIPort::status_handshake_failed);
        const auto enquiry = tq_test::to_hex(std::vector<juce::uint8>(
            qvr_midi::identity_request.bytes, qvr_midi::identity_request.bytes + qvr_midi::identity_request.size));
        const auto sent = s.sim->received_sysex();
        EXPECT_FALSE(sent.empty());
        for (const auto& message : sent)
            EXPECT_EQ(tq_test::to_hex(message), enquiry) << "nothing but the enquiry reaches an unidentified device";

        // The instrument answers the next enquiry: the user wavetables are read back first, then
        // the current patch is asked for once.
        s.sim->set_identity(Synth_Simulator::Identity::own);
        s.sim->clear_received();
        port->close_output(true);
        port->open_output_by_name("Vire", true);
        ASSERT_TRUE(s.settle_until([&] { return s.midi().is_connected(); }));
        for (int step = 0; step < 40 && !(patch_fetches(s) > 0 && s.sysex().outstanding_requests() == 0); ++step)
        {
            clock.advance(100);
            s.settle_until([] { return false; }, 10); // the engine's timer takes its turn: a pace
        }
        EXPECT_EQ(patch_fetches(s), 1);
        EXPECT_GT(s.sim->count_received(0x47), 0) << "the user wavetables are read back";
        int last_wave = -1, first_patch = -1, position = 0;
        for (const auto& message : s.sim->received_sysex())
        {
            if (message.size() > 8 && message[8] == 0x47)
                last_wave = position;
            if (message.size() > 8 && message[8] == 0x40 && first_patch == -1)
                first_patch = position;
            ++position;
        }
        EXPECT_LT(last_wave, first_patch) << "the patch request ends the chain";
    }
}

TEST(SimHandshake, SilenceFailsAfterTheTimeOut)
{
    qvr_platform::ManualClock clock(1000);
    qvr_platform::ScopedClock scoped(clock);
    Sim_Instance s(Mode::vire);
    s.sim->set_identity(Synth_Simulator::Identity::none);
    s.open_port();
    s.deliver();
    // The clock stands still: a bounded wait in which the handshake may not fail.
    tq_test::pump_messages(150);
    EXPECT_FALSE(s.monitor_texts().contains("Handshake failed"));
    EXPECT_TRUE(s.midi().is_enquiry_pending());

    clock.advance(qvr_midi::MIDIProcessor::handshake_timeout_ms);
    EXPECT_TRUE(s.settle_until([&] { return s.monitor_texts().contains("Handshake failed"); }));
    EXPECT_FALSE(s.midi().is_connected());
    EXPECT_EQ(s.midi().get_port(0)->get_status(), qvr_midi::MIDIPort::status_handshake_failed);
    EXPECT_EQ(patch_fetches(s), 0);
}

TEST(SimHandshake, LoopedBackEnquiryIsIgnoredAndTheRealReplyAnswers)
{
    Sim_Instance s(Mode::vire);
    s.sim->delay_replies_by_drains(1);
    s.open_port();
    // Our own request comes back through a loop before the instrument answers.
    s.devices->find("Vire")->send(
        juce::MidiMessage(qvr_midi::identity_request.bytes, qvr_midi::identity_request.size));
    s.sim->drain();
    EXPECT_TRUE(s.midi().is_enquiry_pending());
    EXPECT_FALSE(s.midi().is_connected());
    EXPECT_FALSE(s.monitor_texts().contains("Handshake failed"));

    s.sim->delay_replies_by_drains(0);
    ASSERT_TRUE(s.settle_until([&] { return s.midi().is_connected(); }));
    EXPECT_EQ(s.midi().get_device_id(), 0x10);
}

TEST(SimHandshake, ALaterHandshakeThatFailsStopsEveryControllerToTheDevice)
{
    // The synthesizer was identified; then the port is opened again (a rescan, another device
    // behind the same name) and the device answers with another identity, or not at all.
    for (const auto identity : {Synth_Simulator::Identity::other_maker, Synth_Simulator::Identity::none})
    {
        SCOPED_TRACE(identity == Synth_Simulator::Identity::none ? "no answer" : "another maker's identity");
        qvr_platform::ManualClock clock(1000);
        qvr_platform::ScopedClock scoped(clock);
        Sim_Instance s(Mode::vire);
        s.connect();
        ASSERT_TRUE(s.midi().is_connected());
        auto* port = s.midi().get_port(0);
        // A CC parameter and an NRPN parameter: moves of them reach the identified device.
        auto moves = [&](int step)
        {
            auto& cc = s.param("/filter/res");
            auto& nrpn = s.param("/voice/octave");
            s.midi().set_param_and_send(cc.aux_number, 1, cc.index, 40 + step, true, true);
            s.midi().set_param_and_send(nrpn.aux_number, 1, nrpn.index, step % 2 == 0 ? 2 : -2, true, true);
            s.deliver();
        };
        s.sim->clear_received();
        moves(0);
        ASSERT_EQ(s.sim->received_midi().size(), 4u) << "one CC and the three controllers of an NRPN";

        s.sim->set_identity(identity);
        s.sim->clear_received();
        port->close_output(true);
        port->open_output_by_name("Vire", true);
        s.settle();
        moves(1); // while the enquiry waits for its answer
        if (identity == Synth_Simulator::Identity::none)
            clock.advance(qvr_midi::MIDIProcessor::handshake_timeout_ms);
        ASSERT_TRUE(s.settle_until([&] { return s.monitor_texts().contains("Handshake failed"); }));
        EXPECT_EQ(port->get_status(), qvr_midi::MIDIPort::status_handshake_failed);
        EXPECT_FALSE(s.midi().is_connected());
        moves(2);
        moves(3);

        // The device got the enquiry and nothing else: no controller, no NRPN.
        for (const auto& message : s.sim->received_midi())
            ADD_FAILURE() << "sent to the device: "
                          << tq_test::to_hex(std::vector<juce::uint8>(
                                 message.getRawData(), message.getRawData() + message.getRawDataSize()));
        const auto enquiry = tq_test::to_hex(
            std::vector<juce::uint8>(qvr_midi::identity_request.bytes,
                                     qvr_midi::identity_request.bytes + qvr_midi::identity_request.size));
        for (const auto& message : s.sim->received_sysex())
            EXPECT_EQ(tq_test::to_hex(message), enquiry);
    }
}

TEST(SimRequests, ExactRequestBytesPerMode)
{
    struct Case
    {
        Mode mode;
        int kind;
        int bank, number;
        const char* bytes;
    };
    const Case cases[] = {
        {Mode::vire, 1, 1, 2, "F0 00 20 29 01 10 00 7E 41 00 00 00 02 02 F7"},
        {Mode::vire, 1, 0, -1, "F0 00 20 29 01 10 00 7E 40 00 00 00 00 00 F7"},
        {Mode::zurezu, 2, 0, -1, "F0 00 20 29 01 11 01 33 42 00 00 00 00 00 F7"},
        {Mode::zurezu, 1, 1, 2, "F0 00 20 29 01 11 01 33 41 00 00 00 02 02 F7"},
        {Mode::zurezu, 2, 3, 127, "F0 00 20 29 01 11 01 33 43 00 00 00 04 7F F7"},
    };
    for (const auto& c : cases)
    {
        Sim_Instance s(c.mode);
        s.connect();
        s.sim->clear_received();
        EXPECT_TRUE(s.midi().fetch(c.kind, c.bank, c.number));
        s.deliver();
        const auto sent = s.sim->received_sysex();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(tq_test::to_hex(sent.front()), c.bytes);
    }
}

TEST(SimRequests, IdentityAcceptancePerMode)
{
    const std::vector<juce::uint8> vire{0x7E, 0x10, 0x06, 0x02, 0x00, 0x20, 0x29, 0x7E,
                                        0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04};
    auto zurezu = vire;
    zurezu[7] = 0x33;
    zurezu[8] = 0x01;
    auto longer = vire;
    longer.push_back(0);
    for (const Mode mode : {Mode::vire, Mode::zurezu})
    {
        Sim_Instance s(mode);
        const bool z = mode == Mode::zurezu;
        EXPECT_EQ(s.midi().check_identity(0, vire), !z);
        EXPECT_EQ(s.midi().check_identity(0, zurezu), z);
        EXPECT_FALSE(s.midi().check_identity(0, longer));
    }
}

TEST(SimModes, ZurezuModePutsThePartsOnTheirChannelsAndRegistersTheMulti)
{
    Sim_Instance s(Mode::zurezu);
    auto* port = s.midi().get_port(0);
    EXPECT_EQ(port->get_part_channel(0), 1);
    EXPECT_EQ(port->get_part_channel(1), 2);
    EXPECT_EQ(port->get_part_channel(2), 3);
    EXPECT_EQ(s.app->get_app_state()->get_app_name(), "Tonquill-Zurezu");
    auto lock = s.sysex().lock_formats();
    EXPECT_NE(s.sysex().get_formats().get_sysex_format(2, 0), nullptr);
    // The Zurezu patch image carries its two fixed bytes.
    const auto* patch = s.sysex().get_formats().get_sysex_format(1, 0);
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->raw_ranges.size(), 2u);
    tq_test::Map_Values empty;
    std::vector<juce::uint8> image(510, 0);
    s.sysex().build_outgoing_sysex(empty, image.data(), 1, false);
    EXPECT_EQ(image[412], 0x7F);
    EXPECT_EQ(image[414], 0x3C);
    s.sysex().store_live_values(image.data(), 1, 0, false);
    EXPECT_EQ(image[412], 0x7F);
    EXPECT_EQ(image[414], 0x3C);
}

TEST(SimModes, SelectOperationModeReadsTheStartupValueWithTheOneRule)
{
    struct Case
    {
        const char* startup;
        bool zurezu;
        const char* written;
    };
    const Case cases[] = {
        {"", false, "vire"}, {"Vire", false, "vire"}, {"zurezu", true, "zurezu"}, {"other", true, "zurezu"}};
    for (const auto& c : cases)
    {
        Sim_Instance s(Mode::vire);
        s.app->set_startup_property("startup", juce::String(c.startup));
        s.midi().select_operation_mode();
        EXPECT_EQ(s.midi().is_zurezu_mode(), c.zurezu) << c.startup;
        EXPECT_EQ(s.app->get_startup_property("startup", {}), c.written) << c.startup;
        EXPECT_TRUE(s.monitor_texts().contains(c.zurezu ? "Operation mode: Zurezu" : "Operation mode: Vire"));
        auto lock = s.sysex().lock_formats();
        EXPECT_EQ(s.sysex().get_formats().get_sysex_format(2, 0) != nullptr, c.zurezu) << c.startup;
        const auto* patch = s.sysex().get_formats().get_sysex_format(1, 0);
        ASSERT_NE(patch, nullptr);
        // The engine's own header pattern names its family.
        EXPECT_EQ(patch->match_header[5], c.zurezu ? 0x11 : 0x10);
    }
}

} // namespace

TEST(SimHandshake, RoutingOnWithoutProcessingStillAnswersAHandshakeStartedAfterTheStart)
{
    // The settings page, a reconnect or the reopening after a state restore opens port 0 after
    // the engine started: the identity reply must complete the handshake, not be routed away.
    Sim_Instance s(Mode::vire);
    auto* state = s.app->get_app_state();
    state->set_property("enable_midi_routing", true);
    state->set_property("process_midi_routing", false);
    s.midi().start();
    s.open_port();
    ASSERT_TRUE(s.settle_until([&] { return s.midi().is_connected(); }));
    EXPECT_EQ(s.midi().get_port(0)->get_status(), qvr_midi::MIDIPort::status_open);
    EXPECT_TRUE(s.monitor_texts().contains("Handshake succeeded"));

    // Controllers go out once connected.
    s.settle_until([&] { return s.sysex().outstanding_requests() == 0; }, 500);
    s.sim->clear_received();
    auto& res = s.param("/filter/res");
    EXPECT_TRUE(s.midi().set_param_and_send(0, 1, res.index, 99, true, true));
    s.deliver();
    const auto midi = s.sim->received_midi();
    ASSERT_EQ(midi.size(), 1u);
    EXPECT_TRUE(midi[0].isControllerOfType(79));
}
