// The note slider: note-name texts and its own look-and-feel for the text box.
#include "controls/NoteSlider.h"

namespace qvr_gui
{

namespace
{
const char* const note_names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
} // namespace

juce::Label* NoteSliderLAF::createSliderTextBox(juce::Slider& slider)
{
    auto* box = TonquillLookAndFeel::createSliderTextBox(slider);
    box->setFont(juce::Font(juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::bold));
    box->setColour(juce::Label::textColourId, juce::Colours::white);
    return box;
}

NoteSlider::NoteSlider(const juce::String& name, int index, int offset)
    : MySlider(name, false), octave_offset(offset)
{
    note_laf = std::make_unique<NoteSliderLAF>(this, index);
    setLookAndFeel(note_laf.get());
}

// The base destructor runs after this body, so the slider must let go of the look-and-feel before
// the object it points to is deleted.
NoteSlider::~NoteSlider()
{
    setLookAndFeel(nullptr);
    note_laf.reset();
}

juce::String NoteSlider::note_text(int note, int base, int offset)
{
    // There is no note below 0; -1 stands for "no note".
    if (note < 0)
        return {};
    // The guard above keeps note % 12 within the table. With base -2 and offset 0, note 61 gives
    // index 1 and 61 / 12 - 2 = 3, so "C#3".
    const auto text = juce::String(note_names[note % 12]) + juce::String(note / 12 + base + offset);
    return text.substring(0, 5);
}

// The cast drops the fraction, so 60.9 still reads as note 60, and -1 gives an empty text.
juce::String NoteSlider::getTextFromValue(double value)
{
    return note_text((int)value, octave_base, octave_offset);
}

double NoteSlider::getValueFromText(const juce::String& text)
{
    return juce::Slider::getValueFromText(text);
}

} // namespace qvr_gui
