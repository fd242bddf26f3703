#pragma once

#include "controls/MyLabel.h"
#include "controls/MySlider.h"
#include "controls/MyTextButton.h"
#include "pages/UIComponent_Base.h"

namespace qvr_gui
{
class PerformanceMixer;

/** One channel of the performance mixer: a name label, a vertical level bar, "Pan", "Reverb"
    and "Delay" knobs, a "Mute" button and the extra knobs "custom_0" ... of the options. Only the
    level bar and the extra knobs start visible. Message thread only. */
class PerformanceMixer_Channel : public UIComponent_Base, public juce::Button::Listener
{
public:
    /** Channel `index` of `mixer`, built from the mixer's options. */
    PerformanceMixer_Channel(PerformanceMixer* mixer, int index);
    ~PerformanceMixer_Channel() override;

    /** Shows `name` centred above the channel. */
    void set_name(const juce::String& name);

    void paint(juce::Graphics&) override {}
    void resized() override;
    void buttonClicked(juce::Button*) override {}

    PerformanceMixer* mixer;
    int index;
    MyLabel name_label{"Label", "Label", false, nullptr};
    MySlider level_slider{"Level", false};
    MySlider pan_slider{"Pan", true};
    MySlider reverb_slider{"Reverb", false};
    MySlider delay_slider{"Delay", false};
    MyTextButton mute_button{"Mute"};
    juce::OwnedArray<MySlider> extra_sliders;
};

} // namespace qvr_gui
