#pragma once

#include "controls/MySlider.h"
#include "controls/TonquillLookAndFeel.h"

#include <memory>

namespace qvr_gui
{
class NoteSlider;

/** The note slider's own look-and-feel: the editor's look-and-feel with a white bold text box. */
class NoteSliderLAF : public TonquillLookAndFeel
{
public:
    /** For `slider`; `index` is the slider's position in its row (kept, not read). */
    NoteSliderLAF(NoteSlider* slider, int index) : owner(slider), slider_index(index) {}

    /** The base text box with a bold font of height 14 and white text. */
    juce::Label* createSliderTextBox(juce::Slider& slider) override;

    NoteSlider* owner = nullptr; ///< the note slider that owns this look-and-feel
    int slider_index = 0;        ///< the note slider's index
};

/** A slider whose value is a MIDI note number, shown as the note's name and octave (60 is C3,
    0 is C-2). The labelled note sliders of sections and the note row of the keyboard page use
    it. It owns its look-and-feel. Message thread only. */
class NoteSlider : public MySlider
{
public:
    /** A note slider named `name`; `index` is its position in a row, `octave_offset` is added
        to every octave number. */
    NoteSlider(const juce::String& name, int index, int octave_offset);
    /** Leaves its own look-and-feel before deleting it. */
    ~NoteSlider() override;

    /** The note name and octave ("C#3"); empty below 0. */
    juce::String getTextFromValue(double value) override;
    /** The framework's number parse (a typed note name reads as 0). */
    double getValueFromText(const juce::String& text) override;

    /** The name of MIDI note `note` with `octave_base` + `offset` added to its octave. */
    static juce::String note_text(int note, int octave_base, int offset);

    std::unique_ptr<NoteSliderLAF> note_laf; ///< the slider's own look-and-feel
    int octave_base = -2;                    ///< octave number of note 0
    int octave_offset = 0;                   ///< added to every octave number
};

} // namespace qvr_gui
