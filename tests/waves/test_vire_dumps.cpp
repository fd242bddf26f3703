// Patch and multi dumps from the simulated instrument: memory dumps land in their store entries,
// edit-buffer dumps in the parameter table, only as answers to outstanding requests; dumps of the
// wrong length or of another header are refused and change nothing.
#include "WaveSupport.h"

#include "params/Parameter.h"
#include "platform/Clock.h"

#include <functional>

using qvr_tq::Vire::Mode;
using tq_sim::Synth_Simulator;
using tq_test::Sim_Instance;

namespace
{

// Runs the same sequence in both modes: fill chosen memories of the simulator, fetch them one at a
// time, compare the names in the store, then send two dumps nobody asked for. The second half
// depends on the first, because a dump is taken only while a request is outstanding, so both
// counters have to be back at zero before the intruders go out.
TEST(VireDumps, MemoryFetchesLandInTheirEntriesAndLaterUnaskedDumpsAreIgnored)
{
    for (const Mode mode : {Mode::vire, Mode::zurezu})
    {
        Sim_Instance s(mode);
        s.connect();
        const int kind = mode == Mode::zurezu ? 2 : 1;
        auto* store = kind == 2 ? s.app->get_multis() : s.app->get_presets();
        ASSERT_NE(store, nullptr);
        // These slots lie around the step between banks of 128: 127 is the last program of one
        // bank and 128 the first of the next, while 511 is the last slot of four banks (4 * 128 -
        // 1).
        const int slots[] = {0, 1, 2, 127, 128, 511};
        for (int i : slots)
        {
            if (kind == 1)
                s.sim->set_patch(i, Synth_Simulator::make_patch("Bulk " + juce::String(i), i));
            else
            {
                auto image = qvr_tq::Vire::Sysex_Processor::init_multi();
                // The name takes 16 bytes from offset 395. The ten spaces keep the index inside
                // the string: the shortest name, "Multi 0", has 7 characters and so 17 with the
                // padding. The store is expected to give the name back without them.
                for (int c = 0; c < 16; ++c)
                    image[(size_t)(395 + c)] = (juce::uint8)("Multi " + juce::String(i) + "          ")[c];
                s.sim->set_multi(i, image);
            }
        }

        // One request at a time, as a bulk fetch sends them.
        for (int i : slots)
        {
            auto done = std::make_shared<juce::WaitableEvent>();
            ASSERT_TRUE(s.sysex().fetch(kind, 0, true, i, done));
            s.deliver();
            // A timeout of zero does not wait at all, so the event must already have been
            // signalled while deliver() ran.
            EXPECT_TRUE(done->wait(0)) << i;
        }
        EXPECT_EQ(s.sysex().outstanding_requests(), 0);
        EXPECT_EQ(s.sysex().pending_requests.load(), 0);
        for (int i : slots)
            EXPECT_EQ(store->get_preset(i)->get_name(), (kind == 1 ? "Bulk " : "Multi ") + juce::String(i))
                << i;

        // Nothing asked for: neither a memory dump nor an edit-buffer dump is taken.
        const int length = kind == 1 ? 510 : 1022;
        // A payload filled with 5 would replace the name in slot 2 if it were stored, so the name
        // comparison below shows whether the dump got through.
        auto intruder = std::vector<juce::uint8>((size_t)length, 0x05);
        // Reading the monitor also empties it, so the "Ignored" looked for below can only come
        // from the two dumps that follow.
        s.monitor_texts();
        const int drift_before = s.param(kind == 1 ? "/osc0/drift" : "/t1/osc0/drift").get_value();
        // Bank byte 1 with number 2 addresses store slot 2, as the bank byte counts from 1. The
        // next line sends the edit-buffer form, which would reach the parameter table instead.
        s.sim->send_raw(s.sim->dump_of(kind == 1 ? 0x01 : 0x03, 1, 2, intruder));
        s.sim->send_raw(s.sim->dump_of(kind == 1 ? 0x00 : 0x02, 0, 0, intruder));
        s.deliver();
        s.settle();
        EXPECT_EQ(store->get_preset(2)->get_name(), (kind == 1 ? "Bulk " : "Multi ") + juce::String(2));
        EXPECT_EQ(s.param(kind == 1 ? "/osc0/drift" : "/t1/osc0/drift").get_value(), drift_before);
        EXPECT_TRUE(s.monitor_texts().contains("Ignored"));
    }
}

// Keeps one edit-buffer request open while five wrong dumps arrive. A refused dump must neither
// change a value nor use up the request; the correct dump at the end proves that the request was
// still waiting.
TEST(VireDumps, DumpsOfAnotherLengthOrHeaderAreRefusedAndLeaveTheEditBufferAlone)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    auto image = s.sim->edit_patch();
    // Offset 42 of the image holds /osc0/drift. The value 5 has to differ from the current one,
    // which the assertion below makes sure of, or an accepted dump would go unnoticed.
    tq_test::put(image, 42, {5});
    const int drift_before = s.param("/osc0/drift").get_value();
    ASSERT_NE(drift_before, 5);
    const auto patch_before = s.app->get_presets()->get_preset(0)->get_name();

    // With the simulator silent the request stays unanswered, so the replies can be made by hand.
    s.sim->set_silent(true);
    ASSERT_TRUE(s.midi().fetch_edit_buffer()); // a request waits for its answer
    s.deliver();
    ASSERT_EQ(s.sysex().outstanding_requests(), 1);
    s.monitor_texts();

    auto good = s.sim->dump_of(0x00, 0, 0, image);
    auto shorter = good;
    // Removing a byte from the middle keeps the header and the closing F7, leaving the length as
    // the one thing wrong: 526 bytes instead of 527. The inserted 0x00 further down is valid 7-bit
    // data and gives 528.
    shorter.erase(shorter.begin() + 100);
    auto longer = good;
    longer.insert(longer.begin() + 100, 0x00);
    auto zurezu = good;
    const auto zurezu_header = Synth_Simulator::header_of(tq_sim::Mode::zurezu);
    // Overwrites just the leading header bytes, so this dump has the right length and is told
    // apart by its header alone.
    std::copy(zurezu_header.begin(), zurezu_header.end(), zurezu.begin());
    auto other_maker = good;
    other_maker[3] = 0x30;
    auto memory_short = s.sim->dump_of(0x01, 1, 0, image);
    // Drops the F7 and turns the last remaining byte into a new one, so the message is one byte
    // short but still a complete SysEx. It is addressed to slot 0, whose name is checked below.
    memory_short.pop_back();
    memory_short.back() = 0xF7;
    for (const auto& message : {shorter, longer, zurezu, other_maker, memory_short})
        s.sim->send_raw(message);
    s.deliver();
    s.settle();

    EXPECT_EQ(s.param("/osc0/drift").get_value(), drift_before);
    EXPECT_EQ(s.app->get_presets()->get_preset(0)->get_name(), patch_before);
    EXPECT_EQ(s.sysex().outstanding_requests(), 1);
    const auto texts = s.monitor_texts().joinIntoString("\n");
    EXPECT_TRUE(texts.contains("Refused SysEx: patch dump of 526 bytes (a dump has 527)")) << texts;
    EXPECT_TRUE(texts.contains("Refused SysEx: patch dump of 528 bytes (a dump has 527)")) << texts;

    // The answer in its proper form is still taken.
    s.sim->send_raw(good);
    s.deliver();
    s.settle();
    EXPECT_EQ(s.param("/osc0/drift").get_value(), 5);
    EXPECT_EQ(s.sysex().outstanding_requests(), 0);
}

// Follows a refused reply through both places where it is reported: at once, as a single monitor
// entry with the reason and the bytes, and again when the request times out, where the same reason
// has to stand in place of "no reply".
TEST(VireDumps, ARefusedReplyIsReportedOnceWithWhatArrivedAndWhy)
{
    struct Case
    {
        const char* what;
        // A null function stands for the case where nothing is altered but the dump comes from
        // memory 6 instead of the requested 5.
        std::function<std::vector<juce::uint8>(std::vector<juce::uint8>)> reply; // from the right dump
        const char* reason;
    };
    const Case cases[] = {
        {"another slot", nullptr, "patch dump of memory 6, which was not asked for"},
        {"a status byte inside",
         [](std::vector<juce::uint8> m)
         {
             // 0x80 is the lowest value with the top bit set. The length stays 527, so the refusal
             // has to come from the byte itself.
             m[20] = 0x80;
             return m;
         },
         "byte 20 is 0x80, outside the 7-bit range of SysEx data"},
        {"cut short",
         [](std::vector<juce::uint8> m)
         {
             m.erase(m.begin() + 100);
             return m;
         },
         "patch dump of 526 bytes (a dump has 527)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Time stands still until advance() is called, so the request cannot expire while the
        // reply is being handled. The clock is declared before the instance and therefore outlives
        // it.
        qvr_platform::ManualClock clock(1000);
        qvr_platform::ScopedClock scoped(clock);
        Sim_Instance s(Mode::vire);
        s.connect();
        // A timeout of 1000 ms and no repeats: a single expiry ends the request, hence "after 1
        // attempt" in the text expected below.
        s.sysex().set_request_options({1000, 0});
        s.sim->set_silent(true);
        ASSERT_TRUE(s.sysex().fetch(1, 0, true, 5));
        s.deliver();
        s.midi().get_monitor().take();

        const auto image = Synth_Simulator::make_patch("Asked", 5);
        const auto reply = c.reply ? c.reply(s.sim->dump_of(0x01, 1, 5, image)) : s.sim->dump_of(0x01, 1, 6, image);
        s.sim->send_raw(reply);
        s.deliver();
        s.settle();

        std::vector<qvr_midi::MonitorEntry> refused;
        for (auto& e : s.midi().get_monitor().take())
        {
            EXPECT_NE(e.text, "Ignored");
            if (e.text.contains("Refused"))
                refused.push_back(e);
        }
        ASSERT_EQ(refused.size(), 1u) << "one report per reply";
        EXPECT_EQ(refused[0].text, juce::String("Refused SysEx: ") + c.reason);
        EXPECT_EQ(refused[0].bytes, reply) << "the report shows what arrived";

        // Moves the clock by exactly the timeout; check_timeouts() is then called by hand to end
        // the request.
        clock.advance(1000);
        s.sysex().check_timeouts();
        const auto texts = s.monitor_texts().joinIntoString("\n");
        EXPECT_TRUE(texts.contains(juce::String("Fetch patch 5: the synthesizer's reply was refused after 1 attempt (") +
                                   c.reason + ")"))
            << texts;
        EXPECT_FALSE(texts.contains("no reply")) << texts;
    }
}

// With threaded delivery the answer can arrive while fetch() is still running, so the waiter has
// to be known before the request goes out. Thirty rounds give that overlap many chances to happen.
TEST(VireDumps, AReplyFasterThanTheSendWakesItsWaiter)
{
    Sim_Instance s(Mode::vire, tq_sim::Mode::vire, Sim_Instance::Delivery::threaded);
    for (int i = 0; i < 30; ++i)
        s.sim->set_patch(i, Synth_Simulator::make_patch("Fast " + juce::String(i), i));
    s.connect();
    for (int i = 0; i < 30; ++i)
    {
        auto done = std::make_shared<juce::WaitableEvent>();
        ASSERT_TRUE(s.sysex().fetch(1, 0, true, i, done));
        // The 3000 ms are an upper limit, not a delay: the wait ends as soon as the event is
        // signalled, even if that happened before the wait began.
        ASSERT_TRUE(done->wait(3000)) << i;
        EXPECT_EQ(s.app->get_presets()->get_preset(i)->get_name(), "Fast " + juce::String(i));
    }
    // The event may wake this thread before the last request has been taken off the count, so the
    // count is polled rather than read once.
    EXPECT_TRUE(s.settle_until([&] { return s.sysex().outstanding_requests() == 0; }));
}

} // namespace
