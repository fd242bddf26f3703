// The parameter model under load: values arriving from the MIDI thread and carried to a page,
// path lookups and building a table of the device's size.
#include "params/Parameters.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace juce
{
// Declared by hand because JUCE defines it without a public header; the signature must match
// JUCE's. With true it returns instead of blocking when no message waits.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
using qvr_midi::Parameter;
using qvr_midi::Parameters;

/** Stands for the MIDI input thread: runs a job on its own thread and waits for it. */
class MidiThread
{
public:
    MidiThread() : thread([this] { loop(); }) {}
    // `quit` is set under the lock, so the worker cannot miss it between testing its condition and
    // going to sleep. The join keeps the members alive until loop() has returned.
    ~MidiThread()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_all();
        thread.join();
    }

    // Returns only after the job has finished, so the job may capture the caller's locals by
    // reference. An empty function returns at once. A job must not call run() on the same object,
    // since the mutex is held while it runs.
    void run(std::function<void()> fn)
    {
        std::unique_lock<std::mutex> lock(mutex);
        job = std::move(fn);
        wake.notify_all();
        // Waiting releases the mutex, which lets the worker take the job. An empty `job` is the
        // sign that it is done.
        wake.wait(lock, [this] { return !job; });
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;)
        {
            // Both sides wait on the same condition variable, so each tests its own condition and
            // goes back to sleep when a wake-up was meant for the other.
            wake.wait(lock, [this] { return quit || job; });
            if (quit)
                return;
            job();
            // Cleared before the notification; otherwise run() would find the job still set and
            // sleep on.
            job = nullptr;
            wake.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> job;
    bool quit = false;
    // Declared last so that the mutex, the condition variable, `job` and `quit` exist before the
    // thread starts using them.
    std::thread thread;
};

// The counters are plain longs without a lock, so the callbacks must arrive on the thread that
// reads them, the one running the benchmark.
struct CountingPage : qvr_midi::UIListener
{
    void value_updated(int, Parameter*, int value) override
    {
        ++updates;
        sum += value;
    }
    long updates = 0;
    long sum = 0;
};

/** A table of `count` parameters in sections of 16, as the device layer builds them. */
void build(Parameters& table, int count)
{
    table.get_defaults().set_device(1, 0);
    for (int i = 0; i < count; ++i)
    {
        // Parameter 130, for example, goes to section 8 as "/sec8/member_2" with controller 10 and
        // offset 130. Controller numbers repeat after 120 parameters, while paths and offsets stay
        // unique.
        table.get_defaults().set_section(i / 16);
        Parameter("/sec" + juce::String(i / 16) + "/member_" + juce::String(i % 16))
            .set_cc(i % 120)
            .set_sysex_offset(i)
            .add_to(table);
    }
    // Comes last, when all the parameters are in the table.
    table.build_section_map();
}

// Each iteration covers the hand-over to the other thread and back, storing all the values, and
// their delivery. handleUpdateNowIfNeeded() runs a pending update directly, so no message loop is
// needed.
void BM_MidiValuesThroughQueuedControlUpdates(benchmark::State& state)
{
    const int count = (int)state.range(0);
    Parameters table("Bench");
    build(table, count);
    CountingPage page;
    for (int i = 0; i < count; ++i)
        table.get_parameter(i)->set_value_updated_callback(&page, i, false);
    MidiThread midi;

    int n = 0;
    for (auto _ : state)
    {
        // Differs from the previous iteration's number, so every parameter gets a new value each
        // time.
        n = (n + 1) % 128;
        // MIDI thread: store each received number and tell the page's listener, which queues.
        midi.run(
            [&]
            {
                // front() needs at least one listener, which the registration loop above provides
                // for every parameter.
                for (auto* p : table.get_parameter_list())
                    if (p->set_from_midi(n, false, false))
                        p->value_listeners.front()(p->value.load());
            });
        // Message thread: the asynchronous update delivers the queue.
        table.handleUpdateNowIfNeeded();
    }
    benchmark::DoNotOptimize(page.sum);
    // A rate counter is divided by the measured time and so shows updates per second. It counts
    // what reached the page, whereas the items count the values sent.
    state.counters["updates"] = benchmark::Counter((double)page.updates, benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MidiValuesThroughQueuedControlUpdates)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_MidiValuesThroughPostedListenerCalls(benchmark::State& state)
{
    const int count = (int)state.range(0);
    Parameters table("Bench");
    build(table, count);
    CountingPage page;
    for (int i = 0; i < count; ++i)
        table.get_parameter(i)->set_value_updated_callback(&page, i, false);
    MidiThread midi;

    int n = 0;
    for (auto _ : state)
    {
        n = (n + 1) % 128;
        // Page updates add up over the whole run, so the target is relative: after 1000 updates
        // with 500 parameters it is 1500.
        const long expected = page.updates + count;
        // MIDI thread: set_val with notification posts one call per parameter.
        midi.run(
            [&]
            {
                for (auto* p : table.get_parameter_list())
                    p->set_val(n, false, true);
            });
        // Ends only when every parameter has been reported, so it relies on each set_val() leading
        // to one callback. The dispatch call does not block, and the count is tested again after
        // each message.
        while (page.updates < expected)
            juce::dispatchNextMessageOnSystemQueue(true);
    }
    benchmark::DoNotOptimize(page.sum);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MidiValuesThroughPostedListenerCalls)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_LookupPaths(benchmark::State& state)
{
    // 920 parameters fill 57 sections of 16 and leave 8 in the last one.
    Parameters table("Bench");
    build(table, 920);
    juce::StringArray paths, xml_names;
    for (auto* p : table.get_parameter_list())
    {
        paths.add(p->get_name());
        xml_names.add(p->joined_name);
    }
    const int lookups = (int)state.range(0);
    for (auto _ : state)
    {
        // 10000 lookups make ten full passes over the 920 paths and 800 more. Each path comes from
        // the table itself, so only successful lookups are timed.
        for (int i = 0; i < lookups; ++i)
            benchmark::DoNotOptimize(table.find(paths[i % paths.size()]));
    }
    state.SetItemsProcessed(state.iterations() * lookups);
}
BENCHMARK(BM_LookupPaths)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Differs from BM_LookupPaths in the key, `joined_name`, and in the flags given to find(), so the
// two times can be set side by side.
void BM_LookupXmlNames(benchmark::State& state)
{
    Parameters table("Bench");
    build(table, 920);
    juce::StringArray names;
    for (auto* p : table.get_parameter_list())
        names.add(p->joined_name);
    const int lookups = (int)state.range(0);
    for (auto _ : state)
    {
        for (int i = 0; i < lookups; ++i)
            benchmark::DoNotOptimize(table.find(names[i % names.size()], false, true));
    }
    state.SetItemsProcessed(state.iterations() * lookups);
}
BENCHMARK(BM_LookupXmlNames)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_BuildTable(benchmark::State& state)
{
    const int count = (int)state.range(0);
    for (auto _ : state)
    {
        // Made inside the loop, so each iteration starts from an empty table and its destruction
        // is timed as well.
        Parameters table("Bench");
        build(table, count);
        benchmark::DoNotOptimize(table.size());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BuildTable)->Arg(920)->Unit(benchmark::kMillisecond);

} // namespace
