// The system's MIDI devices (JUCE's, the ALSA sequencer here) as a plug-in meets them: the host
// builds an instance on its own thread while the plug-in's message thread refreshes the device
// lists of another, so lists, opening and closing come from several threads at once. The
// sequencer client they share must outlive every one of them; under the sanitizers a client
// deleted under another thread's feet is reported, in a plain build it corrupts the heap.
#include "platform/midi/MidiDevices.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
struct Ignore : qvr_platform::MidiInputReceiver
{
    void midi_received(qvr_platform::MidiInputDevice&, const juce::MidiMessage&) override {}
};
} // namespace

TEST(SystemMidiDevices, ListsOpensAndClosesFromSeveralThreadsAtOnce)
{
    qvr_platform::MidiDeviceService::install(nullptr);
    auto& service = qvr_platform::MidiDeviceService::get();
    const auto inputs = service.get_inputs();
    const auto outputs = service.get_outputs();

    constexpr int thread_count = 4;
    constexpr int rounds = 100;
    std::vector<int> differing(thread_count, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t)
        threads.emplace_back(
            [&, t]
            {
                Ignore receiver;
                for (int i = 0; i < rounds; ++i)
                {
                    differing[(size_t)t] += service.get_inputs().size() != inputs.size() ? 1 : 0;
                    differing[(size_t)t] += service.get_outputs().size() != outputs.size() ? 1 : 0;
                    // Open what is listed, and one name nothing has; each is closed again at once.
                    for (const auto& d : inputs)
                        if (auto input = service.open_input(d.identifier, receiver))
                        {
                            input->start();
                            input->stop();
                        }
                    for (const auto& d : outputs)
                        service.open_output(d.identifier);
                    EXPECT_EQ(service.open_output("no such device " + juce::String(i)), nullptr);
                    EXPECT_EQ(service.open_input("no such device " + juce::String(i), receiver), nullptr);
                }
            });
    for (auto& thread : threads)
        thread.join();

    // The lists stay what they were: nothing was plugged in or out meanwhile.
    for (int t = 0; t < thread_count; ++t)
        EXPECT_EQ(differing[(size_t)t], 0) << "thread " << t;
}
