// The three labelled controls: a slider, a combo box and a note slider with their captions,
// standing in for the inner control towards the parameter model.
#include "pages/LabeledControl.h"

#include "params/Parameters.h"

namespace qvr_gui
{

namespace
{
/** The mapping target a table's mapping display passes as a number: the inner control's table. */
qvr_app::Mapping_Interface* table_target(juce::int64 target, qvr_midi::Parameter* parameter)
{
    // The number serves only as a switch: any non-zero target selects the mapping side of the
    // parameter's owner, and zero or a missing parameter gives null, which ends the mapping.
    return target != 0 && parameter != nullptr ? static_cast<qvr_app::Mapping_Interface*>(parameter->owner)
                                               : nullptr;
}
} // namespace

//==================================================================================================
// LabelSlider

LabelSlider::LabelSlider(const juce::String& name, bool bipolar, qvr_midi::Parameter* p)
    : LabeledControl(name), UIControl(p), slider(this, name, bipolar, p)
{
    source_kind = 6;
    slots[1] = this;
    slider.setVisible(true);
    addAndMakeVisible(slider);
}

LabelSlider::~LabelSlider()
{
    // Detaches the slider while this component is still whole; the member itself is destroyed only
    // after this body.
    removeChildComponent(&slider);
}

void LabelSlider::set_label_options(bool show, int position, int width, int size, int height, int colour,
                                    const juce::String& short_text)
{
    LabeledControl::set_label_options(show, position, width, size, height, colour, short_text);
    // The base turns the caption only for position 2. A slider drawn as a vertical bar needs a
    // vertical caption at every position, so this check follows the base call.
    if (slider.getSliderStyle() == juce::Slider::LinearBarVertical)
        label.vertical_text = true;
}

void LabelSlider::set_mapping(juce::int64 target, int mode, bool state)
{
    // Both sides are mapped, the outer control here and the slider below. The outer parameter may
    // still be unset, as control_side() copies it only on demand, so the slider's own parameter
    // stands in to find the table.
    UIControl::set_mapping(table_target(target, parameter != nullptr ? parameter : slider.parameter), mode,
                           state);
    slider.set_mapping(target, mode, state);
}

void LabelSlider::update_mapping_status()
{
    // Passing true also tells the main window once the delayed refresh has run; the other two
    // labelled controls pass false and refresh only their marks. The repaint happens at once and
    // does not wait for that refresh.
    do_mapping_status_update(true);
    repaint();
}

//==================================================================================================
// LabelMultiCombo

LabelMultiCombo::LabelMultiCombo(const juce::String& name) : LabeledControl(name), combo(name)
{
    source_kind = 8;
    slots[4] = this;
    combo.setVisible(true);
    addAndMakeVisible(combo);
}

LabelMultiCombo::~LabelMultiCombo()
{
    removeChildComponent(&combo);
}

void LabelMultiCombo::update_mapping_status()
{
    do_mapping_status_update(false);
}

//==================================================================================================
// LabelNoteSlider

LabelNoteSlider::LabelNoteSlider(const juce::String& name, int octave_offset)
    : LabeledControl(name), note_slider(name, 0, octave_offset)
{
    // The note slider's constructor takes no owner, so the link back to this control, which
    // receives caption texts, is made here.
    note_slider.owner = this;
    note_slider.setVisible(true);
    addAndMakeVisible(note_slider);
}

LabelNoteSlider::~LabelNoteSlider()
{
    removeChildComponent(&note_slider);
}

void LabelNoteSlider::set_label_options(bool show, int position, int width, int size, int height, int colour,
                                        const juce::String& short_text)
{
    LabeledControl::set_label_options(show, position, width, size, height, colour, short_text);
    if (note_slider.getSliderStyle() == juce::Slider::LinearBarVertical)
        label.vertical_text = true;
}

void LabelNoteSlider::set_mapping(juce::int64 target, int mode, bool state)
{
    // As in LabelSlider, the inner parameter is the fallback while the outer one is unset.
    UIControl::set_mapping(table_target(target, parameter != nullptr ? parameter : note_slider.parameter),
                           mode, state);
    note_slider.set_mapping(target, mode, state);
}

void LabelNoteSlider::update_mapping_status()
{
    do_mapping_status_update(false);
}

} // namespace qvr_gui
