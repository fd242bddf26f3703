// The identity enquiry and handshake.
#include "MidiRig.h"

#include "platform/Clock.h"

using qvr_midi::MIDIPort;
using tq_test::MidiRig;
using tq_test::sysex;

TEST(SysexPattern, WildcardsEndMarkAndLength)
{
    // The patterns and replies are message bodies without the F0 and F7 frame. In a pattern 0xFF
    // accepts any byte, here the device ID and the last four bytes, and 0xFE ends the comparison.
    // The last argument asks for equal length as well.
    const std::vector<juce::uint8> vire{0x7E, 0xFF, 0x06, 0x02, 0x00, 0x20, 0x29, 0x7E,
                                        0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    const std::vector<juce::uint8> reply{0x7E, 0x10, 0x06, 0x02, 0x00, 0x20, 0x29, 0x7E,
                                         0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04};
    auto longer = reply;
    longer.push_back(0x05);
    auto zurezu = reply;
    zurezu[7] = 0x33;
    zurezu[8] = 0x01;
    EXPECT_TRUE(qvr_midi::match_sysex_pattern(reply, vire, true));
    EXPECT_FALSE(qvr_midi::match_sysex_pattern(longer, vire, true));
    EXPECT_FALSE(qvr_midi::match_sysex_pattern(zurezu, vire, true));
    const std::vector<juce::uint8> prefix{0x7E, 0xFF, 0x06, 0xFE};
    // The end mark stops the comparison after 7E, any byte, 06, so the 13 further bytes of the
    // reply do not matter. The next case fails because its third byte is 07.
    EXPECT_TRUE(qvr_midi::match_sysex_pattern(longer, prefix, false));
    EXPECT_FALSE(qvr_midi::match_sysex_pattern({0x7E, 0x00, 0x07}, prefix, false));
    EXPECT_TRUE(qvr_midi::match_sysex_pattern({0x7E, 0x00}, vire, false))
        << "a shorter reply matches its prefix";
}

TEST(Handshake, AMatchingReplyConnectsAndReportsTheDeviceId)
{
    // The clock is installed before the rig is built and, as locals go in reverse order, outlives
    // it, so the engine runs on manual time throughout. The rig's own answer is switched off so
    // that the test decides when the reply comes.
    qvr_platform::ManualClock clock(1000);
    qvr_platform::ScopedClock scoped(clock);
    MidiRig rig(MidiRig::Delivery::manual, false, false); // monitor off: only forced lines appear
    auto& m = rig.midi();

    rig.port(0).open_input_by_name("Vire MIDI", true);
    rig.port(0).open_output_by_name("Vire MIDI", true);
    // Opening both directions results in a single enquiry, and the handshake then stays pending
    // until something arrives or the time runs out.
    EXPECT_EQ(rig.sent(), juce::StringArray({"f0 7e 7f 06 01 f7"}));
    EXPECT_EQ(rig.port(0).get_status(), MIDIPort::status_handshake_sent);
    EXPECT_TRUE(m.is_enquiry_pending());
    EXPECT_FALSE(m.is_connected());

    clock.advance(37);
    rig.synth_in->send(tq_test::vire_reply());
    rig.deliver();
    EXPECT_TRUE(m.is_connected());
    EXPECT_TRUE(m.is_identity_confirmed());
    EXPECT_EQ(m.get_device_id(), 0x10);
    EXPECT_EQ(rig.port(0).get_status(), MIDIPort::status_open);
    // The 37 is the manual time that passed between enquiry and reply. The whole list is compared,
    // so an additional line or another order fails too.
    EXPECT_EQ(rig.monitor_texts(), juce::StringArray({"Sending handshake", "Enquiry", "Enquiry: pass (37)",
                                                      "Device ID: 16", "Handshake succeeded"}));
    const auto after = rig.sent();
    ASSERT_EQ(after.size(), 16) << "All Notes Off on every channel follows";
    // b0 is a controller on channel 1 and 7b is controller 123, All Notes Off.
    EXPECT_EQ(after[0], "b0 7b 00");
}

TEST(Handshake, AReplyOfTheOtherFamilyIsRefused)
{
    MidiRig rig(MidiRig::Delivery::manual, true, false);
    rig.port(0).open_input_by_name("Vire MIDI", true);
    rig.port(0).open_output_by_name("Vire MIDI", true);
    // The body differs from the accepted reply only in its bytes 7 and 8, which are 33 01 instead
    // of 7E 00. The refusal comes with the reply itself and does not wait for the time-out.
    rig.synth_in->send(sysex({0xF0, 0x7E, 0x10, 0x06, 0x02, 0x00, 0x20, 0x29, 0x33, 0x01, 0x00, 0x00, 0x01,
                              0x02, 0x03, 0x04, 0xF7}));
    rig.deliver();
    EXPECT_FALSE(rig.midi().is_connected());
    EXPECT_EQ(rig.port(0).get_status(), MIDIPort::status_handshake_failed);
    const auto texts = rig.monitor_texts();
    EXPECT_TRUE(texts.contains("Enquiry: fail"));
    EXPECT_TRUE(texts.contains("Handshake failed"));
}

TEST(Handshake, ALoopedBackEnquiryIsIgnoredAndTheRealReplyAnswers)
{
    MidiRig rig(MidiRig::Delivery::manual, true, false);
    rig.port(0).open_input_by_name("Vire MIDI", true);
    rig.port(0).open_output_by_name("Vire MIDI", true);
    // This is the engine's own request coming back on the input. It must count neither as a reply
    // nor as a failure, otherwise a loop in the cabling would end the handshake before the
    // synthesizer could answer.
    rig.synth_in->send(sysex({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
    rig.deliver();
    EXPECT_TRUE(rig.midi().is_enquiry_pending());
    EXPECT_EQ(rig.port(0).get_status(), MIDIPort::status_handshake_sent);
    rig.synth_in->send(tq_test::vire_reply());
    rig.deliver();
    EXPECT_TRUE(rig.midi().is_connected());
}

TEST(Handshake, NoReplyFailsAfterTheTimeOutAndALateReplyStillConnects)
{
    qvr_platform::ManualClock clock(50000);
    qvr_platform::ScopedClock scoped(clock);
    MidiRig rig(MidiRig::Delivery::manual, false, false);
    struct Status : MIDIPort::Listener
    {
        void status_changed(int, int status) override { seen.push_back(status); }
        std::vector<int> seen;
    } listener;
    rig.port(0).add_listener(&listener);

    rig.port(0).open_input_by_name("Vire MIDI", true);
    rig.port(0).open_output_by_name("Vire MIDI", true);
    // The time-out is 2000 ms on the manual clock, so this moves it from 50000 to 51999. Pumping
    // messages lets real time pass without moving that clock, and the step to 52000 below is what
    // makes the handshake fail.
    clock.advance(qvr_midi::MIDIProcessor::handshake_timeout_ms - 1);
    // The clock stands 1 ms short of the time-out: a bounded wait in which the handshake may not fail.
    tq_test::pump_messages(250);
    EXPECT_EQ(rig.port(0).get_status(), MIDIPort::status_handshake_sent) << "still inside the time-out";

    clock.advance(1);
    EXPECT_TRUE(tq_test::pump_messages_until(
        [&] { return rig.port(0).get_status() == MIDIPort::status_handshake_failed; }));
    const auto texts = rig.monitor_texts();
    EXPECT_TRUE(texts.contains("Enquiry: no reply (2000)"));
    EXPECT_TRUE(texts.contains("Handshake failed"));
    EXPECT_EQ(listener.seen.back(), MIDIPort::status_handshake_failed);
    EXPECT_FALSE(rig.midi().is_connected());

    // A failed handshake does not close the door: the port stays open, and a matching reply is
    // still accepted after the time-out.
    rig.synth_in->send(tq_test::vire_reply());
    rig.deliver();
    EXPECT_TRUE(rig.midi().is_connected());
    // The port is already connected here, but the listener may hear of it only in a later turn of
    // the message loop, so the test pumps until the report is in.
    tq_test::pump_messages_until([&] { return listener.seen.back() == MIDIPort::status_open; });
    EXPECT_EQ(listener.seen.back(), MIDIPort::status_open);
    // The listener is a local declared after the rig and is destroyed first, so it has to be
    // removed while both exist.
    rig.port(0).remove_listener(&listener);
}

TEST(Handshake, APortWithoutPatternConnectsAtOnceWithoutRequest)
{
    MidiRig rig(MidiRig::Delivery::manual, true, false);
    // With no pattern there is nothing to compare a reply with. Opening the output alone is enough
    // to connect, and no input is opened in this test.
    rig.port(0).identity_pattern.clear();
    rig.port(0).open_output_by_name("Vire MIDI", true);
    EXPECT_TRUE(rig.midi().is_connected());
    const auto sent = rig.sent();
    EXPECT_FALSE(sent.contains("f0 7e 7f 06 01 f7"));
    // All Notes Off goes to 16 channels twice, which makes 32 messages.
    ASSERT_EQ(sent.size(), 32) << "only All Notes Off, from the success and from the handshake itself";
    for (const auto& message : sent)
        EXPECT_TRUE(message.endsWith("7b 00")) << message;
}

TEST(Handshake, ThreadedReplyNotifiesListenersOnTheMessageThread)
{
    MidiRig rig(MidiRig::Delivery::threaded);
    struct Status : MIDIPort::Listener
    {
        void status_changed(int, int status) override
        {
            auto* mm = juce::MessageManager::getInstance();
            // The flag starts true and is combined with its earlier value, so one report on
            // another thread keeps it false whatever follows.
            on_message_thread = on_message_thread && mm->isThisTheMessageThread();
            last = status;
        }
        std::atomic<int> last{-1};
        bool on_message_thread = true;
    } listener;
    rig.port(0).add_listener(&listener);
    rig.port(0).open_input_by_name("Vire MIDI", true);
    rig.port(0).open_output_by_name("Vire MIDI", true);
    rig.deliver();
    // The connection is made by the time the devices are idle, before this test has pumped any
    // messages. The listener's report needs the message loop, which the next line runs.
    EXPECT_TRUE(rig.midi().is_connected());
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return listener.last.load() == MIDIPort::status_open; }));
    EXPECT_TRUE(listener.on_message_thread);
    rig.port(0).remove_listener(&listener);
}

TEST(VireIdentity, EachModeAcceptsOnlyItsOwnFamily)
{
    MidiRig rig;
    // The cast to a reference throws if the rig's engine is of another class, which fails the test
    // at once.
    auto& vire = dynamic_cast<qvr_tq::Vire::MIDIProcessor&>(rig.midi());
    const std::vector<juce::uint8> vire_reply{0x7E, 0x10, 0x06, 0x02, 0x00, 0x20, 0x29, 0x7E,
                                              0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04};
    auto zurezu_reply = vire_reply;
    zurezu_reply[7] = 0x33;
    zurezu_reply[8] = 0x01;
    auto longer = vire_reply;
    longer.push_back(0);

    EXPECT_FALSE(vire.is_zurezu_mode());
    EXPECT_TRUE(vire.check_identity(0, vire_reply));
    EXPECT_FALSE(vire.check_identity(0, zurezu_reply));
    EXPECT_FALSE(vire.check_identity(0, longer));
    // Switching the mode exchanges the accepted family instead of adding one: the reply that
    // passed before is refused from here on.
    vire.set_zurezu_mode(true);
    EXPECT_TRUE(vire.check_identity(0, zurezu_reply));
    EXPECT_FALSE(vire.check_identity(0, vire_reply));
}
