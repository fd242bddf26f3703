// Loads the built plug-ins the way hosts do: the VST3 bundle through JUCE's own hosting classes
// and the VST2 library through VSTPluginMain, and checks them through their binary interfaces.
#include "HostSupport.h"
#include "Vst2Loader.h"

namespace
{

using tq_host::component_state_text;
using tq_host::load_vst3;
using tq_host::ScopedPluginDataRoot;

const juce::File& vst3_bundle = tq_host::vst3_bundle();
const std::string& vst2_library = tq_host::vst2_library();

bool all_zero(const juce::AudioBuffer<float>& buffer)
{
    return tq_host::is_silent(buffer);
}

// Both silence tests below run the full product of these lists, 3 rates times 6 sizes, so 18
// blocks each. A size above 1024 would also need the 1024 passed to load_vst3 raised.
const double rates[] = {44100.0, 48000.0, 96000.0};
const int blocks[] = {32, 64, 128, 256, 512, 1024};

} // namespace

TEST(Vst3Binary, DescribesAStereoInstrumentWithMidiInAndOut)
{
    ScopedPluginDataRoot data;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, vst3_bundle.getFullPathName());
    // OwnedArray gives a null pointer for an index outside it, so the count is asserted before
    // types[0] is dereferenced. Two entries fail as well: the bundle has to hold exactly one
    // plug-in.
    ASSERT_EQ(types.size(), 1) << vst3_bundle.getFullPathName();
    const auto& d = *types[0];
    EXPECT_EQ(d.name, "Tonquill-Vire");
    EXPECT_EQ(d.manufacturerName, "Quorlane");
    EXPECT_EQ(d.version, "2.1.0");
    EXPECT_TRUE(d.isInstrument);
    EXPECT_TRUE(d.category.contains("Instrument")) << d.category;
    EXPECT_TRUE(d.category.contains("Synth")) << d.category;

    auto instance = load_vst3();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getBusCount(true), 0);
    // An ASSERT, since getBus returns null for a bus that does not exist and the next line calls
    // through it.
    ASSERT_EQ(instance->getBusCount(false), 1);
    EXPECT_EQ(instance->getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(instance->getTotalNumOutputChannels(), 2);
    EXPECT_TRUE(instance->acceptsMidi());
    EXPECT_TRUE(instance->producesMidi());
}

TEST(Vst3Binary, SilencesNoiseAtEveryRateAndBlockSize)
{
    ScopedPluginDataRoot data;
    juce::Random random(1);
    for (double rate : rates)
    {
        auto instance = load_vst3(rate, 1024);
        ASSERT_NE(instance, nullptr);
        for (int block : blocks)
        {
            instance->prepareToPlay(rate, block);
            juce::AudioBuffer<float> buffer(2, block);
            // The buffer starts full of noise because the plug-in has to overwrite it: had it
            // started as zeros, a processBlock that did nothing would pass.
            tq_host::fill_with_noise(buffer, random);
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 90), 0);
            // Half the block is a valid offset for each size, 16 of 32 up to 512 of 1024, so this
            // event falls inside the block but not on its first sample.
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 64), block / 2);
            instance->processBlock(buffer, midi);
            EXPECT_TRUE(all_zero(buffer)) << rate << " Hz, " << block;
            instance->releaseResources();
        }
    }
}

TEST(Vst3Binary, StateRestoresIntoANewInstance)
{
    ScopedPluginDataRoot data;
    juce::MemoryBlock saved;
    {
        // The first instance is gone before the second is loaded, so the two never exist side by
        // side.
        auto first = load_vst3();
        ASSERT_NE(first, nullptr);
        first->getStateInformation(saved);
    }
    ASSERT_GT(saved.getSize(), 0u);
    EXPECT_TRUE(component_state_text(saved).contains("<Tonquill-Vire"))
        << "the plug-in's own state has its root element";

    auto second = load_vst3();
    ASSERT_NE(second, nullptr);
    second->setStateInformation(saved.getData(), (int) saved.getSize());
    juce::MemoryBlock again;
    second->getStateInformation(again);
    EXPECT_TRUE(component_state_text(again).contains("<Tonquill-Vire"));

    // sizeof counts the terminating zero, so 23 bytes are handed over. No check follows; the test
    // passes by getting through this call and the destruction of the instance.
    const char junk[] = "definitely not a state";
    second->setStateInformation(junk, (int) sizeof(junk)); // must be ignored, not crash
}

TEST(Vst3Binary, EditorCanBeCreatedAndDestroyedAndThePluginUnloads)
{
    ScopedPluginDataRoot data;
    for (int round = 0; round < 2; ++round)
    {
        auto instance = load_vst3();
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(instance->hasEditor());
        // createEditorIfNeeded leaves the caller to delete the editor. It is declared after the
        // instance, so an early return through a failed ASSERT also destroys it first.
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        // The plug-in runs its own message thread, which the host cannot watch: a pace.
        tq_test::pump_messages(20);
        // The editor goes before the instance, because it holds a reference to its processor and
        // JUCE expects it to be deleted first.
        editor.reset();
        instance.reset();
        tq_test::pump_messages(20); // nothing of it may run once it is gone: a bounded wait
    }
}

TEST(PluginBinaries, CarryTheImageSkinPictures)
{
    // The VST3 bundle holds them in Contents/Resources, the VST2 library and the standalone
    // program beside themselves: where the image skin looks on this platform.
    const juce::File vst2(tq_host::vst2_library());
    const juce::File roots[] = {tq_host::vst3_bundle().getChildFile("Contents/Resources/assets"),
                                vst2.getSiblingFile("assets")};
    for (const auto& root : roots)
        for (auto* name : {"knob_big.png", "knob_big_bipolar.png", "fader_back.png", "fader_slot.png",
                           "fader_fill.png", "fader.png", "vu_scale.png", "fader_back_h.png", "fader_slot_h.png",
                           "fader_fill_h.png", "fader_h.png"})
            EXPECT_TRUE(root.getChildFile("Veravorad").getChildFile(name).existsAsFile())
                << root.getFullPathName() << " " << name;
}

TEST(PluginBinaries, NoEnvironmentVariableTurnsTheirFlushesToDiskOff)
{
    // What keeps a saved file whole through a power cut is no switch a user's environment can
    // turn off: the shipped programs do not know the name of the tests' old one.
    const juce::File vst2(tq_host::vst2_library());
    // x86_64-linux is the folder the VST3 bundle layout uses for that platform; without it the
    // file would not load and the ASSERT would end the test.
    for (const auto& binary :
         {tq_host::vst3_bundle().getChildFile("Contents/x86_64-linux/Tonquill-Vire.so"), vst2})
    {
        juce::MemoryBlock bytes;
        // A file that could not be read would leave the text empty, and the search below would
        // then pass without having looked at anything.
        ASSERT_TRUE(binary.loadFileAsData(bytes)) << binary.getFullPathName();
        // The explicit length keeps zero bytes inside the binary from cutting the string short.
        const std::string text(static_cast<const char*>(bytes.getData()), bytes.getSize());
        EXPECT_EQ(text.find("TONQUILL_FAST_WRITES"), std::string::npos) << binary.getFullPathName();
    }
}

TEST(Vst2Binary, LoadsAsAStereoSynthWithMidi)
{
    ScopedPluginDataRoot data;
    tq_test::Vst2Loader plugin(vst2_library);
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    EXPECT_EQ(plugin.effect_name(), "Tonquill-Vire");
    EXPECT_EQ(plugin.vendor(), "Quorlane");
    EXPECT_EQ(plugin.effect()->numInputs, 0);
    EXPECT_EQ(plugin.effect()->numOutputs, 2);
    EXPECT_TRUE(plugin.can_do("receiveVstMidiEvent"));
    EXPECT_TRUE(plugin.can_do("sendVstMidiEvent"));
    EXPECT_EQ(plugin.dispatch(effGetPlugCategory), (intptr_t) kPlugCategSynth);
}

TEST(Vst2Binary, SilencesNoiseAtEveryRateAndBlockSize)
{
    ScopedPluginDataRoot data;
    tq_test::Vst2Loader plugin(vst2_library);
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    juce::Random random(2);
    for (double rate : rates)
        for (int block : blocks)
        {
            plugin.start(rate, block);
            std::vector<std::vector<float>> outputs(2, std::vector<float>((size_t) block));
            // The noise lies from -0.5 up to just under 0.5; a draw of 0.25 becomes -0.25. The
            // plug-in must replace it, as merely adding silence to the outputs would leave it
            // standing.
            for (auto& channel : outputs)
                for (auto& sample : channel)
                    sample = random.nextFloat() - 0.5f;
            // VST2 events belong to the process call that follows them, so they are sent first.
            plugin.send_midi({juce::MidiMessage::noteOn(1, 60, (juce::uint8) 90)});
            plugin.process(outputs, block);
            for (auto& channel : outputs)
                for (auto sample : channel)
                    ASSERT_EQ(sample, 0.0f) << rate << " Hz, " << block;
            plugin.stop();
        }
}

TEST(Vst2Binary, ChunkStateRestoresIntoANewInstance)
{
    ScopedPluginDataRoot data;
    std::vector<char> chunk;
    {
        tq_test::Vst2Loader first(vst2_library);
        ASSERT_NE(first.effect(), nullptr) << first.error();
        // The vector is declared outside this scope so that the bytes outlive the first loader.
        chunk = first.get_chunk();
    }
    ASSERT_FALSE(chunk.empty());
    const std::string text(chunk.begin(), chunk.end());
    EXPECT_NE(text.find("<Tonquill-Vire"), std::string::npos);

    tq_test::Vst2Loader second(vst2_library);
    ASSERT_NE(second.effect(), nullptr) << second.error();
    second.set_chunk(chunk);
    const auto again = second.get_chunk();
    EXPECT_NE(std::string(again.begin(), again.end()).find("<Tonquill-Vire"), std::string::npos);
    // Two bytes that are no state; nothing is checked afterwards beyond the plug-in surviving the
    // call and its unloading.
    second.set_chunk({'x', 'y'});
}
