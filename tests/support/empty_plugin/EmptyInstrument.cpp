// An instrument that does nothing, built as a VST3 exactly like the product (same JUCE library, flags,
// bus layout, MIDI in and out, controller emulation and exported symbols): the yardstick the
// benchmarks and the test host compare instance creation, memory and block processing against.
// Built twice: without parameters, and with TQ_EMPTY_PARAMETERS plain float parameters, as many host
// parameters as the product's, so the cost the wrapper spends per parameter is on both sides.
// Its editor only fills the size of the product's editor page with one colour: the yardstick of
// opening an editor in a host.
#include <juce_audio_processors/juce_audio_processors.h>

#ifndef TQ_EMPTY_PARAMETERS
#define TQ_EMPTY_PARAMETERS 0
#endif

namespace
{

class EmptyEditor : public juce::AudioProcessorEditor
{
public:
    explicit EmptyEditor(juce::AudioProcessor& processor) : juce::AudioProcessorEditor(processor)
    {
        setOpaque(true);
        setSize(1700, 730);
    }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff2a5d8f)); }
};

class EmptyInstrument : public juce::AudioProcessor
{
public:
    EmptyInstrument()
        : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true))
    {
        for (int i = 0; i < TQ_EMPTY_PARAMETERS; ++i)
            addParameter(new juce::AudioParameterFloat(juce::ParameterID("p" + juce::String(i), 1),
                                                       "Parameter " + juce::String(i + 1),
                                                       juce::NormalisableRange<float>(0.0f, 1.0f), 0.0f));
    }

    const juce::String getName() const override { return "Empty Instrument"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        for (int ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
            buffer.clear(ch, 0, buffer.getNumSamples());
        midi.clear();
    }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return new EmptyEditor(*this); }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override
    {
        const auto out = layouts.getMainOutputChannelSet();
        return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
    }
};

} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new EmptyInstrument();
}
