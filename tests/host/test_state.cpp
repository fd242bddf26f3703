// The host's saved state of the built plug-ins: it survives round trips into new instances, and
// empty, random, truncated or foreign data never crashes the plug-in nor changes its state.
#include "HostSupport.h"
#include "Vst2Loader.h"

namespace
{

juce::MemoryBlock get_state(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation(state);
    return state;
}

std::vector<char> to_chunk(const juce::MemoryBlock& block)
{
    auto* bytes = static_cast<const char*>(block.getData());
    return {bytes, bytes + block.getSize()};
}

juce::String chunk_text(const std::vector<char>& chunk)
{
    return juce::String::fromUTF8(chunk.data(), (int) chunk.size());
}

} // namespace

TEST(Vst3State, RoundTripsTwiceIntoNewInstances)
{
    tq_host::ScopedPluginDataRoot data;
    auto first = tq_host::load_vst3();
    ASSERT_NE(first, nullptr);
    const auto first_state = get_state(*first);
    const auto first_text = tq_host::component_state_text(first_state);
    ASSERT_TRUE(first_text.contains("<Tonquill-Vire")) << first_text;

    auto second = tq_host::load_vst3();
    ASSERT_NE(second, nullptr);
    second->setStateInformation(first_state.getData(), (int) first_state.getSize());
    const auto second_state = get_state(*second);

    auto third = tq_host::load_vst3();
    ASSERT_NE(third, nullptr);
    third->setStateInformation(second_state.getData(), (int) second_state.getSize());
    const auto third_state = get_state(*third);

    const auto expected = tq_host::comparable_state(first_text);
    ASSERT_TRUE(expected.isNotEmpty());
    EXPECT_EQ(tq_host::comparable_state(tq_host::component_state_text(second_state)), expected);
    EXPECT_EQ(tq_host::comparable_state(tq_host::component_state_text(third_state)), expected);

    // An instance given its own state keeps it exactly.
    third->setStateInformation(third_state.getData(), (int) third_state.getSize());
    EXPECT_EQ(get_state(*third), third_state);
}

TEST(Vst3State, MalformedAndForeignStatesChangeNothing)
{
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3();
    ASSERT_NE(instance, nullptr);
    const auto before = get_state(*instance);
    const auto valid_component = tq_host::component_state(before);
    ASSERT_GT(valid_component.getSize(), 0u);

    for (const auto& [name, payload] : tq_host::hostile_states(valid_component))
    {
        // Once as the plug-in's own state inside a well-formed host state, once as the host's
        // whole state (which the host's side must refuse without bothering the plug-in).
        const auto wrapped = tq_host::host_state_with_component(payload);
        instance->setStateInformation(wrapped.getData(), (int) wrapped.getSize());
        instance->setStateInformation(payload.getData(), (int) payload.getSize());
        EXPECT_EQ(tq_host::component_state(get_state(*instance)), valid_component) << name;
    }
}

TEST(Vst3State, StateCallsBetweenProcessCalls)
{
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3(48000.0, 256);
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000.0, 256);
    const auto saved = get_state(*instance);
    const auto hostile = tq_host::hostile_states(tq_host::component_state(saved));

    juce::Random random(21);
    for (size_t round = 0; round < 40; ++round)
    {
        ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, 256, random)) << round;
        const auto state = get_state(*instance);
        ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, 128, random)) << round;
        instance->setStateInformation(state.getData(), (int) state.getSize());
        ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, 256, random)) << round;
        const auto wrapped = tq_host::host_state_with_component(hostile[round % hostile.size()].second);
        instance->setStateInformation(wrapped.getData(), (int) wrapped.getSize());
        ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, 7, random)) << round;
    }
    EXPECT_EQ(tq_host::component_state(get_state(*instance)), tq_host::component_state(saved));
    instance->releaseResources();
}

TEST(Vst2State, ChunksRoundTripTwiceIntoNewInstances)
{
    tq_host::ScopedPluginDataRoot data;
    for (int index : {0, 1}) // the whole bank and the current program
    {
        tq_test::Vst2Loader first(tq_host::vst2_library());
        ASSERT_NE(first.effect(), nullptr) << first.error();
        const auto first_chunk = first.get_chunk(index);
        ASSERT_TRUE(chunk_text(first_chunk).contains("<Tonquill-Vire")) << index;

        tq_test::Vst2Loader second(tq_host::vst2_library());
        ASSERT_NE(second.effect(), nullptr) << second.error();
        second.set_chunk(first_chunk, index);
        const auto second_chunk = second.get_chunk(index);

        tq_test::Vst2Loader third(tq_host::vst2_library());
        ASSERT_NE(third.effect(), nullptr) << third.error();
        third.set_chunk(second_chunk, index);
        const auto third_chunk = third.get_chunk(index);

        const auto expected = tq_host::comparable_state(chunk_text(first_chunk));
        ASSERT_TRUE(expected.isNotEmpty());
        EXPECT_EQ(tq_host::comparable_state(chunk_text(second_chunk)), expected) << index;
        EXPECT_EQ(tq_host::comparable_state(chunk_text(third_chunk)), expected) << index;

        third.set_chunk(third_chunk, index);
        EXPECT_EQ(third.get_chunk(index), third_chunk) << index;
    }
}

TEST(Vst2State, MalformedAndForeignChunksChangeNothing)
{
    tq_host::ScopedPluginDataRoot data;
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    const auto before = plugin.get_chunk();
    ASSERT_FALSE(before.empty());

    juce::MemoryBlock valid(before.data(), before.size());
    for (const auto& [name, payload] : tq_host::hostile_states(valid))
        for (int index : {0, 1})
        {
            plugin.set_chunk(to_chunk(payload), index);
            EXPECT_EQ(plugin.get_chunk(), before) << name << ", index " << index;
        }
}

TEST(Vst2State, ChunkCallsBetweenProcessCalls)
{
    tq_host::ScopedPluginDataRoot data;
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    const auto saved = plugin.get_chunk();
    const auto hostile = tq_host::hostile_states(juce::MemoryBlock(saved.data(), saved.size()));

    plugin.start(44100.0, 256);
    juce::Random random(22);
    const auto process = [&](int frames)
    {
        auto outputs = tq_host::noise_channels<float>(plugin.effect()->numOutputs, frames, random);
        plugin.send_midi_buffer(tq_host::random_midi(random, frames));
        plugin.process(outputs, frames);
        return tq_host::is_silent(outputs, frames);
    };
    for (size_t round = 0; round < 40; ++round)
    {
        ASSERT_TRUE(process(256)) << round;
        const auto chunk = plugin.get_chunk();
        ASSERT_TRUE(process(64)) << round;
        plugin.set_chunk(chunk);
        ASSERT_TRUE(process(256)) << round;
        plugin.set_chunk(to_chunk(hostile[round % hostile.size()].second));
        ASSERT_TRUE(process(1)) << round;
    }
    plugin.stop();
    EXPECT_EQ(plugin.get_chunk(), saved);
    EXPECT_EQ(plugin.misplaced_midi_out(), 0);
}
