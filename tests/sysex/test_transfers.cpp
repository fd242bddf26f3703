// Transfers between the dialect processor and the simulated instrument over in-memory devices.
#include "SysexTestSupport.h"

#include "SynthSimulator.h"
#include "SysexRig.h"
#include "midi/sysex/SysexPattern.h"
#include "TestSupport.h"
#include "platform/Clock.h"

using namespace qvr_midi;
using Outcome = Sysex_Processor::Request_Outcome;
using qvr_platform::InMemoryMidiDevices;
using tq_sim::Synth_Simulator;
using tq_test::to_hex;

namespace
{
/** The processor, the simulated instrument and the engine stand-in on one device pair. */
struct Transfer_Fixture
{
    // The members are built in the order they are declared, so the devices and their scoped
    // service exist before the simulator and the rig open on them. The processor's dialect and the
    // simulator's mode are separate arguments, which lets a test pair them wrongly on purpose.
    explicit Transfer_Fixture(bool zurezu = false, tq_sim::Mode sim_mode = tq_sim::Mode::vire,
                              InMemoryMidiDevices::Delivery delivery = InMemoryMidiDevices::Delivery::manual)
        : devices(delivery), scoped(devices), sim(devices, "Vire", sim_mode), processor(nullptr),
          rig(devices, "Vire", processor)
    {
        if (zurezu)
            processor.set_zurezu();
        else
            processor.set_vire();
        Sysex_Processor::Hooks hooks;
        hooks.store_dump = [this](int kind, int index, const juce::uint8* image, int length)
        {
            // With threaded delivery this hook runs outside the test's own thread, so a test that
            // reads the stored images there takes the same mutex.
            std::lock_guard<std::mutex> lock(store_mutex);
            // Only the upper bound is refused. A negative index must pass, because it stands for
            // the edit buffer on the next line.
            if (index >= Synth_Simulator::memory_slots)
                return false;
            // A negative index picks an edit buffer, the multi's for kind 2 and the patch's for
            // any other kind. Memory is keyed by kind and index together, so patch 5 and multi 5
            // do not overwrite each other.
            auto& slot = index < 0 ? (kind == 2 ? edit_multi : edit_patch) : memory[{kind, index}];
            slot.assign(image, image + length);
            return true;
        };
        hooks.store_tuning_dump = [this](int index, const juce::uint8* data, int length, bool)
        {
            std::lock_guard<std::mutex> lock(store_mutex);
            tuning[index].assign(data, data + length);
            return true;
        };
        processor.set_hooks(hooks);
        processor.add_listener(&listener);
    }

    // The listener is declared after the processor and so is destroyed before it. Taking it off
    // here keeps the processor from holding a pointer to a dead object.
    ~Transfer_Fixture() { processor.remove_listener(&listener); }

    // Collects what the processor announces. The announcements come through the message loop, so a
    // test pumps messages before it reads these lists.
    struct Recorder : Sysex_Processor::Listener
    {
        void sysex_received(const juce::String& name) override { names.add(name); }
        void tuning_received(int index) override { tunings.push_back(index); }
        juce::StringArray names;
        std::vector<int> tunings;
    };

    InMemoryMidiDevices devices;
    qvr_platform::ScopedMidiDeviceService scoped;
    Synth_Simulator sim;
    qvr_tq::Vire::Sysex_Processor processor;
    tq_sim::Sysex_Rig rig;
    Recorder listener;

    std::mutex store_mutex;
    // These stay empty until the store hook accepts a dump, which is how the tests show that a
    // reply was not taken.
    std::vector<juce::uint8> edit_patch, edit_multi;
    std::map<std::pair<int, int>, std::vector<juce::uint8>> memory;
    std::map<int, std::vector<juce::uint8>> tuning;
};
} // namespace

TEST(SysexTransfers, FetchOfTheCurrentPatch)
{
    Transfer_Fixture f;
    ASSERT_TRUE(f.rig.is_open());
    std::vector<Outcome> outcomes;
    auto done = std::make_shared<juce::WaitableEvent>();
    // Not from memory with index -1 asks for the edit buffer. The event and the callback are two
    // separate ways to learn of the reply, and they fire at different moments below.
    ASSERT_TRUE(f.processor.fetch(1, 0, false, -1, done, [&](Outcome o) { outcomes.push_back(o); }));

    // The request has reached the instrument already, without a drain. Manual delivery holds back
    // only the reply.
    const auto requests = f.sim.received_sysex();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(to_hex(requests[0]), "F0 00 20 29 01 10 00 7E 40 00 00 00 00 00 F7");
    EXPECT_FALSE(done->wait(0)) << "the reply waits in the input queue";

    EXPECT_EQ(f.sim.drain(), 1);
    EXPECT_EQ(f.rig.scans(), (std::vector<std::pair<bool, bool>>{{true, true}}));
    EXPECT_EQ(f.edit_patch, f.sim.edit_patch());
    // The event is set during the drain, once the image is in the store, so a thread woken by it
    // can read the image at once.
    EXPECT_TRUE(done->wait(0));
    EXPECT_EQ(f.processor.pending_requests.load(), 0);
    EXPECT_EQ(f.processor.outstanding_requests(), 0);

    const auto lines = f.rig.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Fetch current patch");
    EXPECT_TRUE(lines[1].incoming);
    EXPECT_EQ(lines[1].text, "Processed");
    // 16 bytes ahead of the image, 510 bytes of image and the closing F7 make 527.
    EXPECT_EQ(lines[1].bytes.size(), 527u);

    // The outcome callback and the listener's call arrive by the message loop, so the drain alone
    // is not enough to see them.
    EXPECT_TRUE(
        tq_test::pump_messages_until([&] { return !outcomes.empty() && !f.listener.names.isEmpty(); }));
    EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::replied});
    EXPECT_EQ(f.listener.names[0], "Sim 001");
}

TEST(SysexTransfers, TheReceivedDumpMatchesItsFormat)
{
    Transfer_Fixture f;
    f.processor.set_hooks({}); // no store: the image lands in the format's own data
    ASSERT_TRUE(f.processor.fetch(1, 0, false, -1));
    f.sim.drain();
    const auto* patch = f.processor.get_formats().get_sysex_format(1, 0);
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->data, f.sim.edit_patch());
    const auto message = f.rig.lines().back().bytes;
    // The message length counts the framing as well, 527 bytes, while the format's data holds just
    // the 510-byte image.
    EXPECT_EQ(static_cast<int>(message.size()), patch->message_length());
    EXPECT_TRUE(
        qvr_midi::match_sysex_pattern(message.data(), static_cast<int>(message.size()), patch->match_header));
}

TEST(SysexTransfers, FetchOfMemorySlotsLandsAtTheirIndexes)
{
    Transfer_Fixture f(true, tq_sim::Mode::zurezu);
    ASSERT_TRUE(f.processor.fetch(1, 0, true, 130));
    ASSERT_TRUE(f.processor.fetch(2, 0, true, 511));
    ASSERT_TRUE(f.processor.fetch(2, 0, false, -1));
    // All three requests are open at once, since nothing has been drained. Each reply must then
    // find its own request by kind and place.
    EXPECT_EQ(f.processor.pending_requests.load(), 3);
    // The bank byte counts from one: 130 is bank 1, slot 2, and goes out as 02 02.
    EXPECT_EQ(to_hex(f.sim.received_sysex()[0]), "F0 00 20 29 01 11 01 33 41 00 00 00 02 02 F7");
    f.sim.drain();
    EXPECT_EQ((f.memory[{1, 130}]), f.sim.patch(130));
    EXPECT_EQ((f.memory[{2, 511}]), f.sim.multi(511));
    EXPECT_EQ(f.edit_multi, f.sim.edit_multi());
    EXPECT_TRUE(f.edit_patch.empty()) << "memory dumps never reach the edit buffer";
    EXPECT_EQ(f.processor.pending_requests.load(), 0);
}

TEST(SysexTransfers, SilentInstrumentTimesOutAfterRetriesAndNothingChanges)
{
    // The clock is replaced before the fixture is built, and put back after the fixture is gone,
    // so everything inside it runs on the manual time.
    qvr_platform::ManualClock clock(5000);
    qvr_platform::ScopedClock scoped(clock);
    Transfer_Fixture f;
    f.sim.set_silent(true);
    // A time-out of 1000 and two retries, which makes three attempts in all.
    f.processor.set_request_options({1000, 2});
    std::vector<Outcome> outcomes;
    ASSERT_TRUE(f.processor.fetch(1, 0, false, -1, nullptr, [&](Outcome o) { outcomes.push_back(o); }));
    // A copy, not a reference, so the comparison at the end would show any change made to the
    // format's data in between.
    const auto format_before = f.processor.get_formats().get_sysex_format(1, 0)->data;

    for (int attempt = 0; attempt < 3; ++attempt)
    {
        f.sim.drain();
        clock.advance(1000);
        EXPECT_TRUE(tq_test::pump_messages_until(
            [&] {
                // Advancing the clock sends nothing by itself; the processor acts on the time-out
                // while messages are pumped. After the first round the count is 2, after the
                // second 3. The third round sends no more, so there the wait ends when no request
                // is outstanding.
                return f.sim.count_received(0x40) == attempt + 2 || f.processor.outstanding_requests() == 0;
            }));
    }
    EXPECT_EQ(f.sim.count_received(0x40), 3) << "one request and two retries";
    EXPECT_EQ(f.processor.outstanding_requests(), 0);
    EXPECT_EQ(f.processor.pending_requests.load(), 0);
    EXPECT_TRUE(f.rig.has_text("Fetch current patch: no reply from the synthesizer after 3 attempts"));
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::timed_out});
    EXPECT_TRUE(f.edit_patch.empty());
    EXPECT_EQ(f.processor.get_formats().get_sysex_format(1, 0)->data, format_before);
    EXPECT_TRUE(f.listener.names.isEmpty());
}

TEST(SysexTransfers, LateDroppedAndCutRepliesAreRetriedOrIgnored)
{
    qvr_platform::ManualClock clock(0);
    qvr_platform::ScopedClock scoped(clock);
    Transfer_Fixture f;
    // One retry only, so a request is given up at its second time-out. This test calls
    // check_timeouts itself instead of pumping messages.
    f.processor.set_request_options({1000, 1});

    // The first reply is lost: the retry gets the dump.
    f.sim.drop_next_replies(1);
    ASSERT_TRUE(f.processor.fetch(1, 0, true, 3));
    f.sim.drain();
    EXPECT_TRUE(f.memory.empty());
    clock.advance(1000);
    f.processor.check_timeouts();
    f.sim.drain();
    EXPECT_EQ((f.memory[{1, 3}]), f.sim.patch(3));

    // A cut reply is dropped by its length; the retry gets the dump.
    f.memory.clear();
    // The cut leaves 300 of the 527 bytes. The request must stay open after such a reply, or the
    // retry below would never be sent.
    f.sim.truncate_next_replies(1, 300);
    ASSERT_TRUE(f.processor.fetch(1, 0, true, 4));
    f.sim.drain();
    EXPECT_TRUE(f.memory.empty());
    // A whole dump gives true for both flags, as in the first test; the cut one loses the first.
    EXPECT_EQ(f.rig.scans().back(), std::make_pair(false, true));
    clock.advance(1000);
    f.processor.check_timeouts();
    f.sim.drain();
    EXPECT_EQ((f.memory[{1, 4}]), f.sim.patch(4));

    // A reply that arrives a drain later, but before the time-out, is taken.
    f.memory.clear();
    f.sim.delay_replies_by_drains(1);
    ASSERT_TRUE(f.processor.fetch(1, 0, true, 5));
    f.sim.drain();
    EXPECT_TRUE(f.memory.empty());
    // The clock has not moved since the fetch, so this is still the first attempt and no retry is
    // involved.
    f.sim.drain();
    EXPECT_EQ((f.memory[{1, 5}]), f.sim.patch(5));

    // A reply that arrives after the request gave up is ignored.
    f.memory.clear();
    f.sim.delay_replies_by_ms(5000);
    // The clock stands at 2000 here. The request and its repeat at 3000 bring replies due at 7000
    // and 8000, while the request is given up at 4000.
    ASSERT_TRUE(f.processor.fetch(1, 0, true, 6));
    clock.advance(1000);
    f.processor.check_timeouts(); // resent; its reply is late too
    clock.advance(1000);
    f.processor.check_timeouts(); // given up
    EXPECT_EQ(f.processor.outstanding_requests(), 0);
    // Moves the clock to 9000, past both replies, so the drain has them to deliver and the
    // processor has to turn them away.
    clock.advance(5000);
    f.sim.drain();
    EXPECT_TRUE(f.memory.empty());
    EXPECT_EQ(f.rig.lines().back().text, "Ignored");
}

TEST(SysexTransfers, UnaskedAndForeignDumpsChangeNothing)
{
    Transfer_Fixture f(false, tq_sim::Mode::zurezu);
    // A Zurezu instrument answers a Zurezu request; the processor speaks Vire.
    ASSERT_TRUE(f.processor.fetch(1, 0, false, -1));
    // The mode is switched just long enough to build the request bytes. It must be back before the
    // drain, because the reply is judged by the mode in force when it arrives.
    f.processor.set_zurezu_mode(true);
    const auto zurezu_request = f.processor.make_request(1, 0, false, -1);
    f.processor.set_zurezu_mode(false);
    // Sending through the rig goes round the processor's list of requests, so the pending count
    // stays at the one Vire fetch.
    f.rig.send_sysex(0, zurezu_request.data(), static_cast<int>(zurezu_request.size()), 0, 0);
    f.sim.drain();
    EXPECT_TRUE(f.edit_patch.empty());
    EXPECT_EQ(f.processor.pending_requests.load(), 1) << "still waiting for a Vire dump";

    // The right mode but nobody asked.
    Transfer_Fixture g;
    // make_request only builds the bytes and records no request. The instrument's dump is well
    // formed, but it matches nothing the processor is waiting for.
    const auto request = g.processor.make_request(1, 0, true, 9);
    g.rig.send_sysex(0, request.data(), static_cast<int>(request.size()), 0, 0);
    g.sim.drain();
    EXPECT_TRUE(g.memory.empty());
    EXPECT_EQ(g.rig.lines().back().text, "Ignored");
}

TEST(SysexTransfers, UploadsAndEditBufferSendsReachTheInstrument)
{
    Transfer_Fixture f(true, tq_sim::Mode::zurezu);
    const auto image = Synth_Simulator::make_patch("Uploaded", 77);
    // No drain is needed in this test: what the processor sends reaches the instrument at once,
    // and only the other direction is queued.
    ASSERT_TRUE(f.processor.upload(1, 0, image.data(), 5));
    EXPECT_EQ(f.sim.patch(5), image);
    ASSERT_TRUE(f.processor.send_current(1, 0, image.data()));
    EXPECT_EQ(f.sim.edit_patch(), image);

    std::vector<juce::uint8> multi(1022, 0x11);
    ASSERT_TRUE(f.processor.upload(2, 0, multi.data(), 511));
    EXPECT_EQ(f.sim.multi(511), multi);

    // Through a store's preset image.
    Sysex_Processor::Hooks hooks;
    hooks.preset_image = [&](int kind, int index, std::vector<juce::uint8>& out)
    {
        // Returning false means there is no image for that place, and upload_patch for index 13
        // then fails instead of sending something else.
        if (kind != 1 || index != 12)
            return false;
        out = Synth_Simulator::make_patch("Stored 12", 12);
        return true;
    };
    // This replaces the whole set of hooks, so the fixture's store hooks are gone from here on.
    f.processor.set_hooks(hooks);
    ASSERT_TRUE(f.processor.upload_patch(1, 0, true, 12, -1, 0, false));
    EXPECT_EQ(f.sim.patch(12), Synth_Simulator::make_patch("Stored 12", 12));
    EXPECT_FALSE(f.processor.upload_patch(1, 0, true, 13, -1, 0, false));
    const auto exported = f.processor.dump_message_for_index(12);
    EXPECT_EQ(exported.status, 0);
    EXPECT_EQ(exported.bytes.size(), 527u);
}

TEST(SysexTransfers, WavetableHeaderAndBlockRequestsAreAnswered)
{
    // One header request starts the chain: each answer requests the next block, block 4 the next
    // wavetable's header, up to wavetable 9.
    Transfer_Fixture f;
    std::vector<Outcome> outcomes;
    auto record = [&](Outcome o) { outcomes.push_back(o); };
    // With no header received yet, the fetch sends the header request for wavetable 3.
    ASSERT_TRUE(f.processor.fetch(4, 0, false, 3, nullptr, record));
    EXPECT_TRUE(f.processor.wave_fetch_active.load());
    EXPECT_FALSE(f.processor.wave_header_received.load());
    // One drain carries the whole chain, because the requests sent while a reply is handled are
    // answered within the same drain.
    f.sim.drain();
    EXPECT_FALSE(f.processor.wave_header_received.load()) << "block 4 of wavetable 9 ends the chain";
    EXPECT_FALSE(f.processor.wave_fetch_active.load());
    EXPECT_EQ(f.processor.outstanding_requests(), 0);
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return outcomes.size() == 1; }));
    // The callback belongs to the first request alone. The 41 requests that follow it in the chain
    // report nothing to it.
    EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::replied});
    EXPECT_EQ(f.sim.count_received(0x47), 7);     // wavetables 3 to 9
    EXPECT_EQ(f.sim.count_received(0x46), 7 * 5); // five blocks each
}

TEST(SysexTransfers, TuningDumpRequestedWithAndWithoutAWaiter)
{
    Transfer_Fixture f;
    auto event = std::make_shared<juce::WaitableEvent>();
    ASSERT_TRUE(f.processor.request_tuning_dump(2, event));
    // The tuning index goes out counted from one, so index 2 is sent as 03. The expected dump
    // below is built with 3 for the same reason.
    EXPECT_EQ(to_hex(f.sim.received_sysex().back()), "F0 7E 00 08 00 03 F7");
    f.sim.drain();
    EXPECT_TRUE(event->wait(0));
    ASSERT_EQ(f.tuning.count(2), 1u);
    EXPECT_EQ(f.tuning[2], tq_test::data_of(Synth_Simulator::make_tuning_dump(f.sim.tuning(2), 3)));

    // Without this the event of the first request would still be set as the waiter, and the second
    // reply would go to it.
    f.processor.set_reply_event(nullptr);
    ASSERT_TRUE(f.processor.request_tuning_dump(0));
    f.sim.drain();
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return !f.listener.tunings.empty(); }));
    // Just index 0 is listed: the reply for index 2 went to its waiter and was not announced to
    // the listener.
    EXPECT_EQ(f.listener.tunings, std::vector<int>{0});
    EXPECT_EQ(f.processor.outstanding_requests(), 0);
}

TEST(SysexTransfers, ThreadedDeliveryWakesAWaitingThread)
{
    Transfer_Fixture f(false, tq_sim::Mode::vire, InMemoryMidiDevices::Delivery::threaded);
    for (int i = 0; i < 20; ++i)
    {
        // A new event for each slot, so that a signal left from an earlier slot cannot end the
        // wait too soon.
        auto done = std::make_shared<juce::WaitableEvent>();
        ASSERT_TRUE(f.processor.fetch(1, 0, true, i, done));
        ASSERT_TRUE(done->wait(2000)) << "slot " << i;
        // Held to the end of this pass only. The store hook needs the mutex for the next slot's
        // dump.
        std::lock_guard<std::mutex> lock(f.store_mutex);
        EXPECT_EQ((f.memory[{1, i}]), f.sim.patch(i));
    }
    EXPECT_TRUE(f.devices.wait_until_idle());

    // A reply the instrument sends 30 ms late, from its own thread.
    f.sim.delay_replies_by_ms(30);
    // Nothing calls drain in this test, so the delayed reply needs a thread of the simulator's own
    // to let it go.
    f.sim.start_release_thread();
    auto done = std::make_shared<juce::WaitableEvent>();
    ASSERT_TRUE(f.processor.fetch(1, 0, false, -1, done));
    EXPECT_TRUE(done->wait(2000));
    // Declared after the fixture, so the mutex is released before the fixture that owns it is
    // destroyed.
    std::lock_guard<std::mutex> lock(f.store_mutex);
    EXPECT_EQ(f.edit_patch, f.sim.edit_patch());
}
