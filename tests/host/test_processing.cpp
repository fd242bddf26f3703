// Block processing of the built plug-ins at every rate and block size a host may use, with random
// host MIDI and noise in the buffers: the output is always exactly silent, outgoing MIDI stays
// inside its block, and nothing breaks across release/prepare cycles or in double precision.
#include "HostSupport.h"
#include "Vst2Loader.h"

namespace
{

// The limit handed to prepareToPlay or start by the tests that mix sizes. Entries of block_sizes()
// must not exceed it, since those tests send them without preparing again.
constexpr int largest_block = 4096;

/** Blocks of random sizes from 1 up to `maximum`, as hosts with variable buffers send them. */
std::vector<int> varying_sizes(juce::Random& random, int maximum, int count)
{
    std::vector<int> sizes;
    // Every fifth size, from the first on, is the maximum itself, so 60 sizes hold at least 12
    // full blocks. nextInt(maximum) gives 0 to maximum - 1 and the added 1 shifts that to 1 to
    // maximum: with 256, a draw of 255 gives 256. The maximum must be at least 1.
    for (int i = 0; i < count; ++i)
        sizes.push_back(i % 5 == 0 ? maximum : 1 + random.nextInt(maximum));
    return sizes;
}

::testing::AssertionResult process_vst2_block(tq_test::Vst2Loader& plugin, int frames, juce::Random& random)
{
    // The outputs are sized from the plug-in's own channel count and start as noise, so silence
    // afterwards means the plug-in wrote it. The MIDI goes in before process, since VST2 events
    // apply to the block that follows.
    auto outputs = tq_host::noise_channels<float>(plugin.effect()->numOutputs, frames, random);
    plugin.send_midi_buffer(tq_host::random_midi(random, frames));
    plugin.process(outputs, frames);
    return tq_host::is_silent(outputs, frames);
}

} // namespace

TEST(Vst3Processing, SilentAtEveryRateAndBlockSizeWithRandomMidi)
{
    tq_host::ScopedPluginDataRoot data;
    juce::Random random(31);
    for (double rate : tq_host::sample_rates())
    {
        auto instance = tq_host::load_vst3(rate, largest_block);
        ASSERT_NE(instance, nullptr);
        // Prepared once for the largest size, then run with smaller ones: a host may send fewer
        // frames than it announced without preparing again.
        instance->prepareToPlay(rate, largest_block);
        for (int frames : tq_host::block_sizes())
            for (int repeat = 0; repeat < 3; ++repeat)
                ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, frames, random)) << rate << " Hz";
        for (int frames : varying_sizes(random, largest_block, 60))
            ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, frames, random))
                << rate << " Hz, varying";
        instance->releaseResources();
    }
}

TEST(Vst3Processing, KeepsWorkingAcrossReleaseAndPrepareCycles)
{
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3();
    ASSERT_NE(instance, nullptr);
    juce::Random random(32);
    for (int cycle = 0; cycle < 12; ++cycle)
    {
        // Rates advance by one entry per cycle and sizes by three, both wrapping round, so the
        // pairing varies. With eight sizes, for example, the cycles would take entries 0, 3, 6, 1
        // and so on. A stride of three skips entries if the length of the list is a multiple of
        // three.
        const auto rate = tq_host::sample_rates()[(size_t) cycle % tq_host::sample_rates().size()];
        const auto block = tq_host::block_sizes()[(size_t) (cycle * 3) % tq_host::block_sizes().size()];
        instance->prepareToPlay(rate, block);
        // Bounded by this cycle's own block and not by largest_block, because that is what was
        // just prepared.
        for (int frames : varying_sizes(random, block, 6))
            ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, frames, random)) << "cycle " << cycle;
        instance->releaseResources();
        // True for cycles 3, 7 and 11.
        if (cycle % 4 == 3)
            instance->releaseResources(); // a host may release twice
    }
    instance->prepareToPlay(44100.0, 512);
    instance->prepareToPlay(48000.0, 256); // and prepare twice
    // The second prepare replaces the first, so 256 is the longest block allowed here although 512
    // was announced before.
    EXPECT_TRUE(tq_host::process_noise_block<float>(*instance, 256, random));
    instance->releaseResources();
}

TEST(Vst3Processing, DoublePrecisionWhereOffered)
{
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3();
    ASSERT_NE(instance, nullptr);
    juce::Random random(33);
    if (!instance->supportsDoublePrecisionProcessing())
    {
        // Not offered (the plug-in refuses 64-bit samples): a host stays in single precision.
        EXPECT_FALSE(instance->isUsingDoublePrecision());
        instance->prepareToPlay(48000.0, 512);
        EXPECT_TRUE(tq_host::process_noise_block<float>(*instance, 512, random));
        instance->releaseResources();
        // GTEST_SKIP returns from the test, so it comes after the single-precision check and the
        // release. A failed EXPECT above still makes the test count as failed.
        GTEST_SKIP() << "the VST3 does not offer 64-bit processing; single precision checked instead";
    }
    // JUCE wants the precision chosen before prepareToPlay, which sets up for that sample type.
    instance->setProcessingPrecision(juce::AudioProcessor::doublePrecision);
    ASSERT_TRUE(instance->isUsingDoublePrecision());
    for (double rate : tq_host::sample_rates())
    {
        instance->prepareToPlay(rate, largest_block);
        for (int frames : tq_host::block_sizes())
            ASSERT_TRUE(tq_host::process_noise_block<double>(*instance, frames, random)) << rate << " Hz";
        instance->releaseResources();
    }
}

TEST(Vst3Processing, EmptyBlocksAndBlocksWithoutMidi)
{
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(44100.0, 512);
    juce::Random random(34);
    for (int round = 0; round < 20; ++round)
    {
        juce::AudioBuffer<float> empty(2, 0);
        juce::MidiBuffer midi;
        instance->processBlock(empty, midi); // some hosts flush parameters with empty blocks

        juce::AudioBuffer<float> buffer(2, 512);
        tq_host::fill_with_noise(buffer, random);
        // Silence must not hang on incoming events, so this block carries none.
        juce::MidiBuffer none;
        instance->processBlock(buffer, none);
        ASSERT_TRUE(tq_host::is_silent(buffer)) << round;
    }
    instance->releaseResources();
}

TEST(Vst2Processing, SilentAtEveryRateAndBlockSizeWithRandomMidi)
{
    tq_host::ScopedPluginDataRoot data;
    juce::Random random(41);
    for (double rate : tq_host::sample_rates())
    {
        // A fresh loader per rate, so the count of misplaced MIDI read after stop covers the
        // blocks of this rate alone.
        tq_test::Vst2Loader plugin(tq_host::vst2_library());
        ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
        plugin.start(rate, largest_block);
        for (int frames : tq_host::block_sizes())
            for (int repeat = 0; repeat < 3; ++repeat)
                ASSERT_TRUE(process_vst2_block(plugin, frames, random)) << rate << " Hz";
        for (int frames : varying_sizes(random, largest_block, 60))
            ASSERT_TRUE(process_vst2_block(plugin, frames, random)) << rate << " Hz, varying";
        plugin.stop();
        EXPECT_EQ(plugin.misplaced_midi_out(), 0) << rate << " Hz";
    }
}

TEST(Vst2Processing, KeepsWorkingAcrossSuspendAndResumeCycles)
{
    tq_host::ScopedPluginDataRoot data;
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    juce::Random random(42);
    for (int cycle = 0; cycle < 12; ++cycle)
    {
        const auto rate = tq_host::sample_rates()[(size_t) cycle % tq_host::sample_rates().size()];
        const auto block = tq_host::block_sizes()[(size_t) (cycle * 3) % tq_host::block_sizes().size()];
        plugin.start(rate, block);
        for (int frames : varying_sizes(random, block, 6))
            ASSERT_TRUE(process_vst2_block(plugin, frames, random)) << "cycle " << cycle;
        plugin.stop();
        if (cycle % 4 == 3)
            plugin.stop();
    }
    // Started twice with no stop between; the next blocks keep to the 256 of the second start.
    plugin.start(44100.0, 512);
    plugin.start(48000.0, 256);
    EXPECT_TRUE(process_vst2_block(plugin, 256, random));
    // With no frames there is no sample to be wrong, so this checks that the call returns.
    EXPECT_TRUE(process_vst2_block(plugin, 0, random));
    plugin.stop();
}

TEST(Vst2Processing, DoublePrecisionWhereOffered)
{
    tq_host::ScopedPluginDataRoot data;
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    juce::Random random(43);
    const bool offered = (plugin.effect()->flags & effFlagsCanDoubleReplacing) != 0;
    // Demanded whether or not the flag is set, because the loop below calls this entry point in
    // both cases.
    ASSERT_NE(plugin.effect()->processDoubleReplacing, nullptr);

    // Sent before start, since VST2 hosts set the precision while the plug-in is suspended.
    plugin.dispatch(effSetProcessPrecision, 0, offered ? kVstProcessPrecision64 : kVstProcessPrecision32);
    plugin.start(48000.0, largest_block);
    for (int frames : tq_host::block_sizes())
    {
        // Without the flag a careless host may still call the 64-bit entry point: it must stay
        // silent and harmless.
        auto outputs = tq_host::noise_channels<double>(plugin.effect()->numOutputs, frames, random);
        plugin.send_midi_buffer(tq_host::random_midi(random, frames));
        plugin.process_double(outputs, frames);
        ASSERT_TRUE(tq_host::is_silent(outputs, frames)) << frames;
    }
    plugin.stop();
    if (!offered)
    {
        // Started afresh to check that single precision still works after the 64-bit calls.
        plugin.start(48000.0, 512);
        EXPECT_TRUE(process_vst2_block(plugin, 512, random));
        plugin.stop();
        GTEST_SKIP() << "the VST2 does not offer 64-bit processing; its entry point was checked for safety";
    }
}
