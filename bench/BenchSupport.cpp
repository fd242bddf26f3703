#include "BenchSupport.h"

#include "device/VireAudioProcessor.h"
#include "platform/Folders.h"

#include <cstdlib>

#include <unistd.h>

namespace tq_bench
{

namespace
{
/** A fresh folder of this process, removed when the process ends: what one run writes (databases,
    auto-saves, generated preset folders) never reaches the start-up of another run. */
struct ProcessDataRoot
{
    ProcessDataRoot()
    {
        dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                  .getChildFile("tq_bench_data_" + juce::String((int)getpid()));
        dir.deleteRecursively();
        dir.createDirectory();
        qvr_platform::Folders::set_data_root(dir);
        setenv("TONQUILL_DATA_ROOT", dir.getFullPathName().toRawUTF8(), 1);
    }
    ~ProcessDataRoot() { dir.deleteRecursively(); }

    juce::File dir;
};
} // namespace

const juce::File& bench_data_root()
{
    static const ProcessDataRoot root;
    return root.dir;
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
