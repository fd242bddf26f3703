#pragma once

#include "pages/UIComponent_Base.h"
#include "perform/PerformanceMixer_Channel.h"

namespace qvr_gui
{

/** The performance mixer: a strip of mixer channels whose controls and level range come from an
    options record. The edition builds one with a single channel whose only visible control is
    its level bar. Message thread only. */
class PerformanceMixer : public UIComponent_Base
{
public:
    /** What the mixer shows (copied at construction). */
    struct Options
    {
        bool show_labels = true;   ///< captions on "Pan", "Delay" and "Reverb" (not on the phone)
        int extra_knobs = 0;       ///< extra knobs per channel
        int level_min = 0;         ///< lower end of the level bar
        int level_max = 127;       ///< upper end of the level bar
        int further[6] = {-64, 63, 0, 127, 0, 127}; ///< carried, not read by the mixer
        juce::Array<int> list_a, list_b, list_c;    ///< carried, not read by the mixer
    };

    /** Channel 0, named when `names` holds a first name. */
    PerformanceMixer(qvr_app::AudioApp_Interface* owner, const juce::StringArray& names, const Options& options);
    ~PerformanceMixer() override;

    /** Fills 0xff202020 with skin 3, else leaves the parent's background. */
    void paint(juce::Graphics& g) override;
    /** One row of channels, each growing 1 with a right margin of 5 (2 on the phone). */
    void resized() override;

    Options options;
    juce::OwnedArray<PerformanceMixer_Channel> channels;
};

} // namespace qvr_gui
