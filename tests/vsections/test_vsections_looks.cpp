// The controls the editor page's sections build carry their parameters' own settings: the
// button rows' rows, weights, font, colour, text margin and exclusivity, the toggles' font and
// colour, the knobs' value texts and caption colour, the note sliders' base note; the button
// rows light in the window's radio colour; a labelled combo's box is as high as its text.
#include "VSectionsSupport.h"

#include "controls/MyTextButton.h"
#include "core/AppState.h"
#include "pages/LabeledControl.h"
#include "pages/Radio.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

#include <gtest/gtest.h>

using namespace tq_vsections;
using tq_window::Window_Rig;

namespace
{
qvr_midi::Parameter& param(Window_Rig& rig, const juce::String& path)
{
    auto* p = rig.app->get_parameters()->find(path);
    if (p == nullptr)
        throw std::runtime_error(("no parameter " + path).toStdString());
    return *p;
}

juce::uint32 colour_of(juce::Component& c, int id)
{
    return c.findColour(id).getARGB();
}
} // namespace

TEST(VireSectionControls, TheControlsCarryTheirParametersOwnSettings)
{
    Window_Rig rig;
    // The parameters' settings, before the window builds its sections.
    auto& wave = param(rig, "/lfo1/wave"); // a row of value buttons
    auto& wave_radio = wave.edit_extras().radio_layout;
    wave_radio.direction = 1;
    wave_radio.rows = {{1.0f, 2.0f}, {1.0f, 1.0f}};
    wave_radio.row_weights = {1.0f, 2.0f};
    wave_radio.colour = 0xff2f7cf6u;
    wave_radio.font_height = 13;
    wave_radio.text_margin = 6;
    wave_radio.exclusive = false;
    auto& fade = param(rig, "/lfo1/fade"); // a toggle
    fade.button_font_height = 12;
    fade.button_colour = 0xffc89ed1u;
    auto& rate = param(rig, "/lfo1/rate"); // a knob
    rate.caption_colour = true;
    rate.colour_index = 3;
    rate.display_kind = 3;                   // "v : max - v"
    auto& phase = param(rig, "/lfo1/phase"); // a knob with names of its own
    phase.edit_extras().slider_texts = {"Zero", "One", "Two"};
    auto& repeats = param(rig, "/lfo1/repeats"); // a knob in tenths over a display range
    repeats.display_kind = 2;
    repeats.display_min = 0;
    repeats.display_max = 1000;

    page_of(rig);

    auto* radio = dynamic_cast<qvr_gui::Radio*>(control_of(rig, "/lfo1/wave"));
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->direction, 1);
    EXPECT_EQ(radio->rows, wave.extras().radio_layout.rows);
    EXPECT_EQ(radio->row_weights, wave.extras().radio_layout.row_weights);
    EXPECT_TRUE(radio->auto_size) << "a text margin limits the buttons to the widest text";
    EXPECT_EQ(radio->text_margin, 6);
    EXPECT_GT(radio->max_text_width, 0);
    EXPECT_FALSE(radio->exclusive);
    ASSERT_EQ(radio->buttons.size(), 4u);
    for (auto& b : radio->buttons)
    {
        SCOPED_TRACE(b->getButtonText());
        EXPECT_EQ(b->font_size, 13);
        EXPECT_EQ(b->own_colour.getARGB(), 0xff2f7cf6u);
        EXPECT_EQ(colour_of(*b, juce::TextButton::buttonOnColourId), 0xff2f7cf6u);
        EXPECT_EQ(colour_of(*b, juce::TextButton::textColourOnId), 0xffffffffu) << "luminance 0.45";
        EXPECT_EQ(b->getRadioGroupId(), 0) << "not exclusive: no radio group";
    }

    auto* toggle = dynamic_cast<qvr_gui::MyTextButton*>(control_of(rig, "/lfo1/fade"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->font_size, 12);
    EXPECT_EQ(toggle->own_colour.getARGB(), 0xffc89ed1u);
    EXPECT_EQ(colour_of(*toggle, juce::TextButton::buttonOnColourId), 0xffc89ed1u);
    EXPECT_EQ(colour_of(*toggle, juce::TextButton::textColourOnId), 0xff000000u) << "luminance 0.70";

    auto* knob = dynamic_cast<qvr_gui::LabelSlider*>(control_of(rig, "/lfo1/rate"));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->colour_index, 3) << "the caption takes the parameter's colour";
    const int max = (int)knob->slider.getMaximum();
    EXPECT_TRUE(knob->slider.getTextFromValue(40).startsWith("40 : " + juce::String(max - 40)))
        << knob->slider.getTextFromValue(40);

    auto* named = dynamic_cast<qvr_gui::LabelSlider*>(control_of(rig, "/lfo1/phase"));
    ASSERT_NE(named, nullptr);
    EXPECT_TRUE(named->slider.getTextFromValue(1).startsWith("One"));
    EXPECT_TRUE(named->slider.getTextFromValue(3).startsWith("N/A"));
    EXPECT_EQ(named->colour_index, -1) << "no caption colour of its own";

    auto* tenths = dynamic_cast<qvr_gui::LabelSlider*>(control_of(rig, "/lfo1/repeats"));
    ASSERT_NE(tenths, nullptr);
    ASSERT_EQ(repeats.min, 0);
    EXPECT_TRUE(tenths->slider.getTextFromValue(repeats.max).startsWith("100.0"))
        << tenths->slider.getTextFromValue(repeats.max);
}

TEST(VireSectionControls, ANoteSliderCountsOctavesFromItsParametersBaseNote)
{
    Window_Rig rig(true); // the Zurezu's multi section has the split note
    param(rig, "/multi/split").note_base = 1;
    page_of(rig, 1);
    auto* split = dynamic_cast<qvr_gui::LabelNoteSlider*>(control_of(rig, "/multi/split"));
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->note_slider.getTextFromValue(60), "C4");
    EXPECT_EQ(split->note_slider.getTextFromValue(0), "C-1");
}

TEST(VireSectionControls, ButtonRowsLightInTheWindowsRadioColourAndTogglesInItsControlColour)
{
    Window_Rig rig;
    page_of(rig);
    const juce::Colour control(rig.state().control_colour);
    const auto radio_colour = control.getARGB(); // the window's radio colour: the control colour
    const auto toggle_colour =
        juce::Colour((juce::uint8)(int)(control.getRed() * 0.71428573f),
                     (juce::uint8)(int)(control.getGreen() * 0.71428573f),
                     (juce::uint8)(int)(control.getBlue() * 0.71428573f), control.getAlpha())
            .getARGB();
    for (const char* path : {"/lfo1/wave", "/lfo2/range", "/lfo3/wave"})
    {
        SCOPED_TRACE(path);
        auto* radio = dynamic_cast<qvr_gui::Radio*>(control_of(rig, path));
        ASSERT_NE(radio, nullptr);
        for (auto& b : radio->buttons)
        {
            EXPECT_EQ(colour_of(*b, juce::TextButton::buttonOnColourId), radio_colour) << b->getButtonText();
            EXPECT_EQ(b->own_colour.getARGB(), radio_colour);
        }
    }
    auto* toggle = dynamic_cast<qvr_gui::MyTextButton*>(control_of(rig, "/lfo1/fade"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(colour_of(*toggle, juce::TextButton::buttonOnColourId), toggle_colour);
}

TEST(VireSectionControls, ALabelledCombosBoxIsAsHighAsItsText)
{
    Window_Rig rig;
    auto& page = page_of(rig);
    auto& voice = page.section(Section::voice); // its rows lay out its mode and unison combos
    voice.setBounds(0, 0, 360, 200);
    voice.resized();
    for (const char* path : {"/voice/mode", "/voice/unison"})
    {
        SCOPED_TRACE(path);
        auto* labelled = dynamic_cast<qvr_gui::LabelMultiCombo*>(control_of(rig, path));
        ASSERT_NE(labelled, nullptr);
        auto& combo = labelled->combo;
        // The window sets no combo font size: the text is 19 high, and the box drawn around it.
        ASSERT_FALSE(combo.getProperties().contains("font_size"));
        EXPECT_EQ(combo.popup_drop, 19);
        EXPECT_GT(combo.getHeight(), 19);
    }
}
