#include "BenchSupport.h"

#include "device/VireAudioProcessor.h"
#include "platform/Folders.h"

#include <cstdlib>

namespace tq_bench
{

const juce::File& bench_data_root()
{
    static const juce::File root = []
    {
        auto dir = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("tq_bench_data");
        dir.createDirectory();
        qvr_platform::Folders::set_data_root(dir);
        setenv("TONQUILL_DATA_ROOT", dir.getFullPathName().toRawUTF8(), 1);
        return dir;
    }();
    return root;
}

EmptyProcessor::EmptyProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
}

void EmptyProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    for (int ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear(ch, 0, buffer.getNumSamples());
}

std::unique_ptr<juce::AudioProcessor> make_empty_processor()
{
    return std::make_unique<EmptyProcessor>();
}

std::unique_ptr<juce::AudioProcessor> make_vire_processor()
{
    bench_data_root();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    auto processor = std::make_unique<qvr_tq::Vire::AudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    processor->post_create();
    return processor;
}

} // namespace tq_bench
