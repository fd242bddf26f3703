// The built plug-ins' program list as hosts walk it, including indices outside it, and the latency
// and tail they report: every program can be selected and named, stray indices are harmless.
#include "HostSupport.h"
#include "Vst2Loader.h"

#include <cstring>

TEST(Vst3Programs, EveryProgramSelectableAndStrayIndicesHarmless)
{
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3();
    ASSERT_NE(instance, nullptr);
    // A count of 0 is accepted here: the loop is skipped, and the check after the stray indices
    // allows for it.
    const int count = instance->getNumPrograms();
    RecordProperty("programs", count);
    for (int program = 0; program < count; ++program)
    {
        instance->setCurrentProgram(program);
        EXPECT_EQ(instance->getCurrentProgram(), program);
        EXPECT_TRUE(instance->getProgramName(program).isNotEmpty()) << program;
    }
    // Just below, just past and far past the list: with one program, -1, 1 and 1001.
    for (int stray : {-1, count, count + 1000})
    {
        instance->setCurrentProgram(stray);
        (void) instance->getProgramName(stray);
        instance->changeProgramName(stray, "stray");
    }
    EXPECT_TRUE(count == 0 || juce::isPositiveAndBelow(instance->getCurrentProgram(), count));
    EXPECT_EQ(instance->getLatencySamples(), 0);
    EXPECT_EQ(instance->getTailLengthSeconds(), 0.0);

    // A block processed after the stray calls checks that the instance still works.
    juce::Random random(101);
    instance->prepareToPlay(44100.0, 256);
    EXPECT_TRUE(tq_host::process_noise_block<float>(*instance, 256, random));
    instance->releaseResources();
}

TEST(Vst2Programs, EveryProgramSelectableAndStrayIndicesHarmless)
{
    tq_host::ScopedPluginDataRoot data;
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    const int count = plugin.effect()->numPrograms;
    EXPECT_GE(count, 1) << "VST2 hosts expect at least one program";
    // Compared byte for byte after the walk, so nothing that selecting or renaming programs
    // touches may show up in the chunk.
    const auto before = plugin.get_chunk();

    char name[256] = {};
    for (int program = 0; program < count; ++program)
    {
        // The program number travels in the value argument here, whereas effGetProgramNameIndexed
        // below takes it as the index.
        plugin.dispatch(effSetProgram, 0, program);
        EXPECT_EQ(plugin.dispatch(effGetProgram), program);
        plugin.dispatch(effGetProgramName, 0, 0, name);
        plugin.dispatch(effGetProgramNameIndexed, program, 0, name);
    }
    for (int stray : {-1, count, count + 1000})
    {
        plugin.dispatch(effSetProgram, 0, stray);
        // Cleared for each index, so a call that writes nothing leaves an empty name and not the
        // previous one.
        std::memset(name, 0, sizeof(name));
        plugin.dispatch(effGetProgramNameIndexed, stray, 0, name);
        EXPECT_LT(std::strlen(name), 64u);
        // The dispatcher takes a non-const pointer, hence the cast; the plug-in may only read the
        // literal. The opcode carries no index, so it names the current program.
        plugin.dispatch(effSetProgramName, 0, 0, const_cast<char*>("stray"));
    }
    EXPECT_EQ(plugin.get_chunk(), before) << "walking the programs changes no state";
    EXPECT_EQ(plugin.effect()->initialDelay, 0);

    juce::Random random(102);
    plugin.start(44100.0, 256);
    auto outputs = tq_host::noise_channels<float>(plugin.effect()->numOutputs, 256, random);
    plugin.process(outputs, 256);
    EXPECT_TRUE(tq_host::is_silent(outputs, 256));
    plugin.stop();
}
