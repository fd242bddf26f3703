// The audio thread's block handling must not allocate while thru is off.
#include "TestSupport.h"

#include "device/VireAudioProcessor.h"
#include "midi/MIDIProcessor.h"
#include "shell/AudioApp_Base.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
std::atomic<int> allocations{0};
} // namespace

// Kept out of line: inlined into the callers, the compiler would see std::free called on what
// operator new returned and warn of a mismatch.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}

__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

TEST(Realtime, ProcessBlockWithThruOffAllocatesNothing)
{
    tq_test::TempDataRoot root;
    qvr_tq::Vire::AudioProcessor processor;
    processor.post_create();
    processor.get_app()->get_midi_processor()->midi_thru = false;
    processor.prepareToPlay(48000.0, 512);

    juce::AudioBuffer<float> audio(2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    for (int i = 0; i < 8; ++i)
        midi.addEvent(juce::MidiMessage::noteOn(1, 60 + i, (juce::uint8) 100), i);

    allocations = 0;
    counting = true;
    for (int block = 0; block < 100; ++block)
        processor.processBlock(audio, midi);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
}
