/*
 * Builds one mixer channel from the options of its mixer and stacks its controls in a column. The
 * constructor decides what starts visible, and resized gives room only to visible controls, so
 * showing or hiding one takes effect at the next layout. Phone and touch layouts change the
 * proportions and the grouping of the knobs.
 */
#include "perform/PerformanceMixer_Channel.h"

#include "core/Layout.h"
#include "perform/PerformanceMixer.h"

namespace qvr_gui
{

PerformanceMixer_Channel::PerformanceMixer_Channel(PerformanceMixer* owner, int channel_index)
    : UIComponent_Base("PerformanceMixer_Channel"), mixer(owner), index(channel_index)
{
    const auto& options = mixer->options;
    // The upper end is kept at least one step above the lower, so the range is never empty:
    // options of 0 and 0 give 0 to 1.
    level_slider.setRange((double)options.level_min, (double)juce::jmax(options.level_min + 1, options.level_max), 1.0);
    level_slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 80, 20);
    level_slider.setSliderStyle(juce::Slider::LinearBarVertical);
    addAndMakeVisible(level_slider);
    // These knobs and the mute button are added as hidden children; they take no space until
    // something makes them visible.
    for (auto* knob : {&pan_slider, &reverb_slider, &delay_slider})
    {
        knob->setTextBoxStyle(juce::Slider::NoTextBox, true, 80, 20);
        knob->setSliderStyle(juce::Slider::RotaryVerticalDrag);
        addChildComponent(knob);
    }
    addChildComponent(mute_button);
    if (options.show_labels && !qvr_audio_app::Layout::phone.load())
        for (auto* knob : {&pan_slider, &delay_slider, &reverb_slider})
            knob->attach_label(true);
    for (int i = 0; i < options.extra_knobs; ++i)
    {
        auto* knob = extra_sliders.add(new MySlider("custom_" + juce::String(i), false));
        knob->setTextBoxStyle(juce::Slider::NoTextBox, true, 80, 20);
        knob->setSliderStyle(juce::Slider::RotaryVerticalDrag);
        knob->setEnabled(false);
        addAndMakeVisible(knob);
    }
}

PerformanceMixer_Channel::~PerformanceMixer_Channel() = default;

// Making the label visible is what reserves its 24 pixels in resized. No layout is started here,
// so a name given after the channel has its size needs another resized call.
void PerformanceMixer_Channel::set_name(const juce::String& name)
{
    name_label.setJustificationType(juce::Justification::centred);
    name_label.setFont(juce::Font(20.0f));
    name_label.setText(name, juce::dontSendNotification);
    addAndMakeVisible(name_label);
}

void PerformanceMixer_Channel::resized()
{
    const bool phone = qvr_audio_app::Layout::phone.load();
    const bool touch = qvr_audio_app::is_mobile_layout();
    const bool any_knob = pan_slider.isVisible() || delay_slider.isVisible() || reverb_slider.isVisible() ||
                          mute_button.isVisible();

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    if (name_label.isVisible())
        column.items.add(juce::FlexItem(name_label).withHeight(24.0f));

    juce::FlexBox level_row;
    if (level_slider.isVisible())
    {
        // Empty items on both sides centre the bar. It gets 1.5 of 3.5 parts of the width, or 1.5
        // of 2.5 on the phone.
        level_row.items.add(juce::FlexItem().withFlex(phone ? 0.5f : 1.0f));
        level_row.items.add(juce::FlexItem(level_slider).withFlex(1.5f));
        level_row.items.add(juce::FlexItem().withFlex(phone ? 0.5f : 1.0f));
        const float below = phone && any_knob ? 2.0f : 5.0f;
        column.items.add(juce::FlexItem(level_row).withFlex(phone ? 3.0f : 4.0f).withMargin({5, 0, below, 0}));
    }

    const auto extra = [this](int i) -> juce::Component*
    { return i < extra_sliders.size() ? extra_sliders[i] : nullptr; };
    // A flex item keeps only a pointer to a nested box, so these rows and level_row must live
    // until performLayout has run.
    juce::FlexBox rows[3];
    const std::vector<std::vector<juce::Component*>> members = {
        {&pan_slider, extra(0)},
        {&delay_slider, extra(1), touch ? nullptr : &reverb_slider},
        {&reverb_slider, extra(2)}};
    // The touch layout gives reverb a third row of its own; otherwise it shares the second with
    // delay. A row with no visible member is left out, and its height goes to the others.
    for (int r = 0; r < (touch ? 3 : 2); ++r)
    {
        for (auto* c : members[(size_t)r])
            if (c != nullptr && c->isVisible())
                rows[r].items.add(juce::FlexItem(*c).withFlex(1.0f).withMargin({2, 0, 0, 0}));
        if (!rows[r].items.isEmpty())
            column.items.add(juce::FlexItem(rows[r]).withFlex(1.0f));
    }
    if (mute_button.isVisible())
        column.items.add(juce::FlexItem(mute_button).withFlex(1.0f).withMaxHeight(phone ? 25.0f : 50.0f));
    column.performLayout(getLocalBounds());
}

} // namespace qvr_gui
