#pragma once
// Shared helpers of the plug-in binary validation: where the built binaries are, a data root per
// test, loading the VST3 through JUCE's hosting classes, buffers of noise, random host MIDI and the
// checks every processing test makes.

#include "TestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <signal.h>

#include <memory>
#include <string>
#include <vector>

namespace tq_host
{

/** The built VST3 bundle and VST2 library. */
const juce::File& vst3_bundle();
const std::string& vst2_library();

/** Points the plug-in's data folders (TONQUILL_DATA_ROOT) at a fresh directory for one test. */
class ScopedPluginDataRoot
{
public:
    ScopedPluginDataRoot();
    ~ScopedPluginDataRoot();

    ScopedPluginDataRoot(const ScopedPluginDataRoot&) = delete;
    ScopedPluginDataRoot& operator=(const ScopedPluginDataRoot&) = delete;

    const juce::File& root() const noexcept { return data.root(); }

private:
    tq_test::TempDataRoot data;
};

/** The VST3 bundle's description (scanned once per process). */
const juce::PluginDescription& vst3_description();

/** A new instance of the VST3 (null on failure, with a test failure recorded). */
std::unique_ptr<juce::AudioPluginInstance> load_vst3(double rate = 44100.0, int block = 512);

/** The sample rates and fixed block sizes every processing test walks through. */
const std::vector<double>& sample_rates();
const std::vector<int>& block_sizes();

/** Fills every channel with noise in [-1, 1). */
template <typename T>
void fill_with_noise(juce::AudioBuffer<T>& buffer, juce::Random& random)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(ch, i, (T) (random.nextFloat() * 2.0f - 1.0f));
}

/** Success when every sample of every channel is exactly zero; names the first offender. */
template <typename T>
::testing::AssertionResult is_silent(const juce::AudioBuffer<T>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto sample = buffer.getSample(ch, i);
            if (sample != (T) 0 || std::isnan((double) sample))
                return ::testing::AssertionFailure()
                       << "channel " << ch << " sample " << i << " is " << sample;
        }
    return ::testing::AssertionSuccess();
}

/** The same check for plain channel vectors (the VST2 loader's buffers). */
template <typename T>
::testing::AssertionResult is_silent(const std::vector<std::vector<T>>& channels, int frames)
{
    for (size_t ch = 0; ch < channels.size(); ++ch)
        for (int i = 0; i < frames; ++i)
        {
            const auto sample = channels[ch][(size_t) i];
            if (sample != (T) 0 || std::isnan((double) sample))
                return ::testing::AssertionFailure()
                       << "channel " << ch << " sample " << i << " is " << sample;
        }
    return ::testing::AssertionSuccess();
}

/** Channels of noise for the VST2 loader. */
template <typename T>
std::vector<std::vector<T>> noise_channels(int channels, int frames, juce::Random& random)
{
    std::vector<std::vector<T>> result((size_t) juce::jmax(0, channels), std::vector<T>((size_t) frames));
    for (auto& channel : result)
        for (auto& sample : channel)
            sample = (T) (random.nextFloat() * 2.0f - 1.0f);
    return result;
}

/** Random host MIDI for one block of `frames` samples: notes on and off, controllers (bank select
    included), program changes, pitch bend, pressure, timing clock and SysEx, at random positions. */
juce::MidiBuffer random_midi(juce::Random& random, int frames, int count = 12);

/** Success when every event of `midi` lies inside a block of `frames` samples and has bytes. */
::testing::AssertionResult events_inside_block(const juce::MidiBuffer& midi, int frames);

/** Processes one block of noise with random MIDI through `instance` and checks the result:
    silent output, outgoing MIDI inside the block. */
template <typename T>
::testing::AssertionResult process_noise_block(juce::AudioPluginInstance& instance, int frames,
                                               juce::Random& random)
{
    juce::AudioBuffer<T> buffer(
        juce::jmax(instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), frames);
    fill_with_noise(buffer, random);
    auto midi = random_midi(random, frames);
    instance.processBlock(buffer, midi);
    auto silent = is_silent(buffer);
    if (!silent)
        return silent << " (" << frames << " frames)";
    return events_inside_block(midi, frames);
}

/** The plug-in's own state text inside the JUCE VST3 host's state ("IComponent", base64). */
juce::String component_state_text(const juce::MemoryBlock& host_state);

/** The raw component state bytes inside the JUCE VST3 host's state. */
juce::MemoryBlock component_state(const juce::MemoryBlock& host_state);

/** A JUCE VST3 host state that hands `payload` to the plug-in's component as its state. */
juce::MemoryBlock host_state_with_component(const juce::MemoryBlock& payload);

/** The plug-in's state text with what identifies the instance (its instance numbers) removed, so
    that the states of two instances can be compared. Empty when the text is not XML. */
juce::String comparable_state(const juce::String& state_text);

/** Malformed and foreign state payloads a host might hand over: empty, random binary, truncated
    and foreign XML. Each entry has a short description. */
std::vector<std::pair<std::string, juce::MemoryBlock>> hostile_states(const juce::MemoryBlock& valid_state);

/** Threads and open file descriptors of this process, and the names of the threads. */
int thread_count();
std::string thread_names();
int open_file_count();

/** Counts the programs this process starts that end while it lives (each ending sends SIGCHLD);
    the previous handler comes back after. One at a time. */
class EndedProgramCounter
{
public:
    EndedProgramCounter();
    ~EndedProgramCounter();

    EndedProgramCounter(const EndedProgramCounter&) = delete;
    EndedProgramCounter& operator=(const EndedProgramCounter&) = delete;

    int ended() const noexcept;

private:
    struct sigaction previous = {};
};

/** After one instance of the VST3 has shown its editor and gone (as a host's user opens and closes
    the plug-in), creates and deletes `cycles` fresh instances without their editors, as a host
    that scans plug-ins or whose user cancels an insert does; answers the number of programs that
    ended meanwhile (-1, and a failure of the running test, when an instance does not load). */
int programs_ended_by_fresh_vst3_instances(int cycles);

} // namespace tq_host
