// The processor's message building, scan, tuning dumps, reply event and tracked requests.
#include "SysexTestSupport.h"

#include "SynthSimulator.h"
#include "TestSupport.h"
#include "platform/Clock.h"

using namespace qvr_midi;
using Outcome = Sysex_Processor::Request_Outcome;
using tq_test::hex;
using tq_test::to_hex;

namespace
{
// Notifications are posted, not called from within scan(), so a test must pump the message loop
// before it looks at these lists.
struct Recorder : Sysex_Processor::Listener
{
    void sysex_received(const juce::String& name) override { names.add(name); }
    void tuning_received(int index) override { tunings.push_back(index); }
    juce::StringArray names;
    std::vector<int> tunings;
};

struct Tuning_Store
{
    std::vector<int> stored, saved;
    void install(Sysex_Processor& p)
    {
        Sysex_Processor::Hooks hooks;
        // The hook keeps a pointer to this store, so the store must stay in place as long as the
        // processor may still scan a tuning dump.
        hooks.store_tuning_dump = [this](int index, const juce::uint8* data, int length, bool save)
        {
            if (index >= 16 || length != 406 || data[0] != 0x7E)
                return false;
            // Every accepted dump is listed in stored; saved gets it as well only when the
            // processor asks for saving, which the tests below see while a reply is awaited.
            stored.push_back(index);
            if (save)
                saved.push_back(index);
            return true;
        };
        p.set_hooks(hooks);
    }
};

// Key n plays note n, an even table. The program number counts from 1, so program 3 reaches the
// hook as index 2.
std::vector<juce::uint8> tuning_dump(int program)
{
    tq_sim::Synth_Simulator::Tuning table;
    table.name = "T";
    for (int n = 0; n < 128; ++n)
        table.note[static_cast<size_t>(n)] = n;
    return tq_sim::Synth_Simulator::make_tuning_dump(table, program);
}

// Passes the message on without its F0 and F7, as scan() expects it. The first half of the answer
// says whether the message was taken; in these tests the second half is false only for input of
// length zero.
std::pair<bool, bool> scan_message(Sysex_Processor& p, const std::vector<juce::uint8>& message,
                                   Scan_Result* out = nullptr)
{
    Scan_Result result;
    const auto data = tq_test::data_of(message);
    auto answer = p.scan(result, 0, data.data(), static_cast<int>(data.size()), false);
    if (out != nullptr)
        *out = result;
    return answer;
}
} // namespace

TEST(SysexProcessor, BuildMessageAddsHeaderAndOneF7)
{
    tq_test::Vire_Fixture f;
    auto& p = f.processor;
    EXPECT_EQ(to_hex(p.build_message(cmd_fetch_current_patch, true, true)),
              "F0 00 20 29 01 10 00 7E 40 00 00 00 00 00 F7");
    // This body already ends in F7, and no second one may follow it.
    EXPECT_EQ(to_hex(p.build_message(hex("40 00 F7"), true, true)), "F0 00 20 29 01 10 00 7E 40 00 F7");
    // With both flags off the result has neither F0 nor F7, which is the form scan() works on.
    EXPECT_EQ(to_hex(p.build_message(cmd_current_patch_dump, false, false)),
              "00 20 29 01 10 00 7E 00 00 00 00 00 00 00 00");
}

TEST(SysexProcessor, SendMessageSendsOnlyWholeSysexMessages)
{
    tq_test::Vire_Fixture f;
    const auto good = hex("F0 00 20 29 01 10 00 7E 40 00 00 00 00 00 F7");
    EXPECT_TRUE(f.processor.send_message(good.data(), static_cast<int>(good.size())));
    EXPECT_EQ(f.link.sent.back(), good);
    // Each one breaks a different rule: no F7 at the end, no F0 at the start, a byte above 7F in
    // between, and an F0 with nothing after it.
    for (const char* bad : {"F0 00 20 29 01 10 00 7E 40", "00 20 29 F7", "F0 00 90 29 F7", "F0"})
    {
        const auto bytes = hex(bad);
        EXPECT_FALSE(f.processor.send_message(bytes.data(), static_cast<int>(bytes.size()))) << bad;
    }
    // Only the good message is there, so the refused ones were stopped before they reached the
    // link.
    EXPECT_EQ(f.link.sent.size(), 1u);
}

TEST(SysexProcessor, ScanWithoutAPatchFormatDoesNothing)
{
    qvr_tq::Vire::Sysex_Processor p(nullptr);
    EXPECT_EQ(scan_message(p, hex("F0 00 20 29 01 10 00 7E 00 00 F7")), std::make_pair(false, true));
    const juce::uint8 one = 0x7E;
    Scan_Result result;
    // A length of zero gives the same answer with a null pointer as with a valid one.
    EXPECT_EQ(p.scan(result, 0, nullptr, 0, false), std::make_pair(false, false));
    EXPECT_EQ(p.scan(result, 0, &one, 0, false), std::make_pair(false, false));
}

TEST(SysexProcessor, TuningDumpsAreRecognisedStoredAndAnnounced)
{
    tq_test::Vire_Fixture f;
    Tuning_Store store;
    store.install(f.processor);
    Recorder recorder;
    f.processor.add_listener(&recorder);

    // Nobody waits for a reply yet, so the dump is stored as index 2 but not saved, and the
    // listeners hear of it.
    EXPECT_EQ(scan_message(f.processor, tuning_dump(3)), std::make_pair(true, true));
    EXPECT_EQ(store.stored, std::vector<int>{2});
    EXPECT_TRUE(store.saved.empty());
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return !recorder.tunings.empty(); }));
    EXPECT_EQ(recorder.tunings, std::vector<int>{2});

    // Someone waits for it: saved and the event signalled instead of the listeners.
    auto event = std::make_shared<juce::WaitableEvent>();
    f.processor.awaiting_reply = true;
    f.processor.set_reply_event(event);
    EXPECT_EQ(scan_message(f.processor, tuning_dump(1)), std::make_pair(true, true));
    // A wait of zero succeeds only if scan() itself has already set the event; no message loop
    // runs in between.
    EXPECT_TRUE(event->wait(0));
    EXPECT_EQ(store.saved, std::vector<int>{0});
    f.processor.set_reply_event(nullptr);
    f.processor.awaiting_reply = false;

    // Malformed tuning dumps are not read at all.
    auto short_dump = tuning_dump(3);
    // Ten bytes are cut from the middle, so the start and the F7 are still right and only the
    // length, 396 instead of 406 data bytes, gives the dump away.
    short_dump.erase(short_dump.begin() + 100, short_dump.begin() + 110);
    // Programs count from 1, so 0 would lie before the first table, and 40 below lies beyond the
    // sixteenth.
    auto program_zero = tuning_dump(0);
    auto no_table = tuning_dump(40);
    for (const auto& message : {short_dump, program_zero, no_table})
        EXPECT_EQ(scan_message(f.processor, message), std::make_pair(false, true));
    // The count still stands at the two good dumps, so none of the malformed ones was stored.
    EXPECT_EQ(store.stored.size(), 2u);

    // Another device ID is not a tuning dump: it goes to the dispatcher, which ignores it.
    auto other_device = tuning_dump(3);
    other_device[2] = 0x7F;
    Scan_Result result;
    EXPECT_EQ(scan_message(f.processor, other_device, &result), std::make_pair(false, true));
    EXPECT_EQ(f.link.in_labels.size(), 1);
    EXPECT_EQ(f.link.in_labels[0], "Ignored");
    // The recorder is destroyed before the fixture, so it has to be taken off the processor's list
    // first.
    f.processor.remove_listener(&recorder);
}

TEST(SysexProcessor, FetchBytesKeepOnlyMessagesLongerThanTheHeader)
{
    tq_test::Vire_Fixture f;
    std::vector<juce::uint8> message{0xF0};
    // The data bytes equal their own positions, which makes the result readable: with 18 of them,
    // 0F 10 11 are those at 15 to 17, so the first 15 have been dropped.
    for (int i = 0; i < 17; ++i)
        message.push_back(static_cast<juce::uint8>(i));
    message.push_back(0xF7);
    scan_message(f.processor, message);
    EXPECT_TRUE(f.processor.get_fetch_bytes().empty()) << "17 data bytes";
    message.insert(message.end() - 1, 0x11);
    scan_message(f.processor, message);
    EXPECT_EQ(to_hex(f.processor.get_fetch_bytes()), "0F 10 11");
}

TEST(SysexProcessor, BytesAbove7FMakeAMessageMalformed)
{
    tq_test::Vire_Fixture f;
    // The 90 stands at position 9 counted from F0 as position 0, and that is how the refusal text
    // below counts.
    auto message = hex("F0 00 20 29 01 10 00 7E 00 90 00 F7");
    EXPECT_EQ(scan_message(f.processor, message), std::make_pair(false, true));
    EXPECT_TRUE(f.processor.get_fetch_bytes().empty());
    // Refused, and said once: what arrived and why.
    ASSERT_EQ(f.link.in_labels.size(), 1);
    EXPECT_EQ(f.link.in_labels[0], "Refused SysEx: byte 9 is 0x90, outside the 7-bit range of SysEx data");
}

TEST(SysexProcessor, ReplyEventOutlivesAWaiterThatGaveUp)
{
    tq_test::Vire_Fixture f;
    auto event = std::make_shared<juce::WaitableEvent>();
    // The weak pointer watches the event without keeping it alive, so it shows exactly when the
    // processor lets go of it.
    std::weak_ptr<juce::WaitableEvent> watch = event;
    f.processor.set_reply_event(event);
    event.reset(); // the waiter timed out and let go
    EXPECT_FALSE(watch.expired()) << "the processor still holds it";
    EXPECT_TRUE(f.processor.signal_reply_event());
    f.processor.set_reply_event(nullptr);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(f.processor.signal_reply_event());

    // Signalling from another thread while waiters come and go.
    std::atomic<bool> stop{false};
    std::thread midi(
        [&]
        {
            while (!stop)
                f.processor.signal_reply_event();
        });
    // Each round installs an event and takes it away again while the other thread signals. The
    // processor's shared ownership must keep an event alive through a signal that is already under
    // way.
    for (int i = 0; i < 2000; ++i)
    {
        auto waiter = std::make_shared<juce::WaitableEvent>();
        f.processor.set_reply_event(waiter);
        waiter->wait(0);
        f.processor.set_reply_event(nullptr);
    }
    // The flag must be set before join(), or the other thread would never leave its loop; joining
    // here also ends its use of the fixture before that is destroyed.
    stop = true;
    midi.join();
}

TEST(SysexRequests, UnansweredRequestIsSentAgainThenGivenUp)
{
    qvr_platform::ManualClock clock(1000);
    qvr_platform::ScopedClock scoped(clock);
    tq_test::Vire_Fixture f;
    // A timeout of 1000 ms and two repeats make three sends in all, so the request is given up
    // 3000 ms after the first.
    f.processor.set_request_options({1000, 2});
    std::vector<Outcome> outcomes;
    auto event = std::make_shared<juce::WaitableEvent>();

    ASSERT_TRUE(f.processor.fetch(1, 0, false, -1, event, [&](Outcome o) { outcomes.push_back(o); }));
    EXPECT_EQ(f.processor.pending_requests.load(), 1);
    EXPECT_EQ(f.link.sent.size(), 1u);

    clock.advance(999);
    f.processor.check_timeouts();
    EXPECT_EQ(f.link.sent.size(), 1u) << "not yet overdue";
    // At exactly 1000 ms the request counts as overdue. Sending it again starts a new period of
    // the same length.
    clock.advance(1);
    f.processor.check_timeouts();
    ASSERT_EQ(f.link.sent.size(), 2u);
    EXPECT_EQ(f.link.sent[1], f.link.sent[0]) << "the same request again";
    clock.advance(1000);
    f.processor.check_timeouts();
    EXPECT_EQ(f.link.sent.size(), 3u);
    EXPECT_EQ(f.processor.outstanding_requests(), 1);
    clock.advance(1000);
    f.processor.check_timeouts();
    EXPECT_EQ(f.link.sent.size(), 3u);
    EXPECT_EQ(f.processor.outstanding_requests(), 0);
    EXPECT_EQ(f.processor.pending_requests.load(), 0);
    EXPECT_EQ(f.link.texts_containing("Fetch current patch: no reply from the synthesizer after 3 attempts"),
              1);
    EXPECT_TRUE(f.link.forced.back()) << "shown even with the monitor off";
    // Giving up does not set the event, so a waiter cannot mistake a timeout for a reply.
    EXPECT_FALSE(event->wait(0));
    // The outcome callback comes through the message loop, not from within check_timeouts().
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::timed_out});
}

TEST(SysexRequests, TheProcessorsTimerEndsOverdueRequests)
{
    // The counter wraps after 256 ms, so 500 ms later it reads 244. Comparing the readings
    // directly would go wrong here; only their unsigned difference still gives 500.
    qvr_platform::ManualClock clock(0xFFFFFF00u); // across the counter's wrap-around
    qvr_platform::ScopedClock scoped(clock);
    tq_test::Vire_Fixture f;
    f.processor.set_request_options({500, 0});
    ASSERT_TRUE(f.processor.fetch(1, 0, true, 7));
    tq_test::pump_messages(120); // a bounded wait: the clock stands still, the request stays
    EXPECT_EQ(f.processor.outstanding_requests(), 1) << "time stands still";
    clock.advance(500);
    // Nothing here calls check_timeouts(), so only the processor's own timer can end the request,
    // and it needs a running message loop.
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return f.processor.outstanding_requests() == 0; }));
    EXPECT_EQ(f.link.texts_containing("Fetch patch 7: no reply from the synthesizer after 1 attempt"), 1);
}

TEST(SysexRequests, RefusedSendsAndCancellationsCountNothing)
{
    tq_test::Vire_Fixture f;
    std::vector<Outcome> outcomes;
    auto record = [&](Outcome o) { outcomes.push_back(o); };

    f.link.accept = false;
    // A refused send returns false and leaves no request behind, but its callback still gets an
    // outcome.
    EXPECT_FALSE(f.processor.fetch(1, 0, false, -1, nullptr, record));
    EXPECT_EQ(f.processor.pending_requests.load(), 0);
    EXPECT_EQ(f.processor.outstanding_requests(), 0);
    EXPECT_EQ(f.link.texts_containing("Fetch current patch: not sent"), 1);

    f.link.accept = true;
    EXPECT_FALSE(f.processor.fetch(1, 0, true, -5, nullptr, record)) << "no such memory slot";
    EXPECT_TRUE(f.processor.fetch(1, 0, false, -1, nullptr, record));
    EXPECT_TRUE(f.processor.fetch(2, 0, true, 3, nullptr, record));
    EXPECT_EQ(f.processor.pending_requests.load(), 2);
    // One call for kind 1 ends the patch request and the multi request together, and no request is
    // left afterwards.
    EXPECT_EQ(f.processor.reply_received(1), 0);
    EXPECT_EQ(f.processor.pending_requests.load(), 0);
    EXPECT_EQ(f.processor.outstanding_requests(), 0);
    // All four outcomes are posted and arrive in the order of the calls: two sends that failed,
    // then the two cancelled requests.
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return outcomes.size() == 4; }));
    EXPECT_EQ(outcomes, (std::vector<Outcome>{Outcome::send_failed, Outcome::send_failed, Outcome::cancelled,
                                              Outcome::cancelled}));
}

TEST(SysexRequests, FetchKindZeroOnlyArmsTheEvent)
{
    tq_test::Vire_Fixture f;
    auto event = std::make_shared<juce::WaitableEvent>();
    // Kind 0 succeeds without sending anything: it only installs the event and sets
    // awaiting_reply, for a caller who expects a message it did not request through fetch().
    EXPECT_TRUE(f.processor.fetch(0, 0, true, 0, event));
    EXPECT_TRUE(f.link.sent.empty());
    EXPECT_TRUE(f.processor.awaiting_reply.load());
    EXPECT_TRUE(f.processor.signal_reply_event());
    EXPECT_TRUE(event->wait(0));
}
