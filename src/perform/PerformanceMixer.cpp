/*
 * Builds a one-channel mixer strip, paints its background by the engine's skin and shares its
 * width among the channels. Each channel lays out its own controls once it is given its bounds.
 */
#include "perform/PerformanceMixer.h"

#include "core/Interfaces.h"
#include "core/Layout.h"
#include "midi/MIDIProcessor.h"

namespace qvr_gui
{

PerformanceMixer::PerformanceMixer(qvr_app::AudioApp_Interface* owner, const juce::StringArray& names,
                                   const Options& given)
    : UIComponent_Base("PerformanceMixer"), options(given)
{
    app = owner;
    // The channel reads this mixer's options while it is being built, so they have to be copied
    // before this point.
    channels.add(new PerformanceMixer_Channel(this, 0));
    addAndMakeVisible(channels.getFirst());
    for (int i = 0; i < channels.size(); ++i)
        if (i < names.size())
            channels[i]->set_name(names[i]);
}

PerformanceMixer::~PerformanceMixer() = default;

void PerformanceMixer::paint(juce::Graphics& g)
{
    auto* engine = get_midi_processor();
    // Without an engine the skin is unknown and nothing visible is painted.
    if (engine != nullptr && engine->skin.load() == 3)
        g.fillAll(juce::Colour(0xff202020u));
    else
        g.fillAll(juce::Colours::transparentBlack);
}

void PerformanceMixer::resized()
{
    juce::FlexBox row;
    const float margin = qvr_audio_app::Layout::phone.load() ? 2.0f : 5.0f;
    for (auto* channel : channels)
        row.items.add(juce::FlexItem(*channel).withFlex(1.0f).withMargin({0, margin, 0, 0}));
    row.performLayout(getLocalBounds());
}

} // namespace qvr_gui
