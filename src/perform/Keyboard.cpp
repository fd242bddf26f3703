// The keyboard page: its pads and piano keys, and the end of every note it started.
#include "perform/Keyboard.h"

#include "perform/KeyboardTables.h"
#include "tuning/CustomScales.h"
#include "core/Layout.h"

namespace qvr_gui
{

Keyboard::Pad::Pad(Keyboard& owner, int i) : juce::TextButton("Pad" + juce::String(i)), page(owner), index(i)
{
    setClickingTogglesState(false);
}

void Keyboard::Pad::mouseDown(const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown(e);
    page.keys.pad_pressed(index, KeyboardModel::position_of(e.position.y, (float)getHeight()));
    if (page.keys.is_latch_taken() && !page.isTimerRunning())
        page.startTimer((int)KeyboardModel::velocity_latch_ms);
}

void Keyboard::Pad::mouseDrag(const juce::MouseEvent& e)
{
    juce::TextButton::mouseDrag(e);
    page.keys.pad_dragged(index, KeyboardModel::position_of(e.position.y, (float)getHeight()));
}

void Keyboard::Pad::mouseUp(const juce::MouseEvent& e)
{
    juce::TextButton::mouseUp(e);
    page.keys.pad_released(index);
}

Keyboard::Keyboard(Mode mode, Listener* listener, qvr_app::AppState* settings)
    : keys(mode, listener, settings),
      piano(piano_state, juce::MidiKeyboardComponent::horizontalKeyboard)
{
    setName(mode == KeyboardModel::drum_pads ? "Drumpad" : "Keyboard");
    KeyboardTables::fill_chord_names(qvr_audio_app::is_mobile_layout());
    piano_state.addListener(this);
    addChildComponent(piano);
    for (int i = 0; i < KeyboardModel::num_pads; ++i)
    {
        pads[(size_t)i] = std::make_unique<Pad>(*this, i);
        addChildComponent(*pads[(size_t)i]);
        auto slider = std::make_unique<MySlider>("PadSlider" + juce::String(i), false);
        slider->setSliderStyle(juce::Slider::LinearVertical);
        slider->setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
        slider->setRange(0.0, 127.0, 1.0);
        slider->addListener(this);
        addChildComponent(*slider);
        pad_sliders[(size_t)i] = std::move(slider);
    }
    scale_editor = std::make_unique<CustomScaleEditor>(*qvr_audio_app::CustomScales::get_instance(nullptr));
    scale_editor->show_scale(keys.get_custom_scale_row(), false);
    scale_editor->add_listener(&keys);
    keys.on_pads_changed = [this] { show_pads(); };
    keys.on_layout_changed = [this] { resized(); };
    show_pads();
}

Keyboard::~Keyboard()
{
    stopTimer();
    piano_state.removeListener(this);
    keys.on_pads_changed = nullptr;
    keys.on_layout_changed = nullptr;
    scale_editor->remove_listener(&keys);
    keys.release_everything();
}

void Keyboard::parentHierarchyChanged()
{
    // Leaving the window the page was shown in (the editor closed): no note may keep sounding,
    // since the mouse-up that would end it goes elsewhere.
    auto* top = getTopLevelComponent();
    if (top_level != nullptr && top != top_level)
    {
        piano_state.allNotesOff(0);
        keys.release_everything();
        show_pads();
    }
    top_level = top != this ? top : nullptr;
}

void Keyboard::handleCommandMessage(int id)
{
    keys.controls().tempo = id;
}

void Keyboard::handleNoteOn(juce::MidiKeyboardState*, int, int note, float velocity)
{
    keys.key_on(note, velocity);
}

void Keyboard::handleNoteOff(juce::MidiKeyboardState*, int, int note, float)
{
    keys.key_off(note);
}

void Keyboard::sliderValueChanged(juce::Slider* slider)
{
    for (int i = 0; i < KeyboardModel::num_pads; ++i)
        if (pad_sliders[(size_t)i].get() == slider)
            return keys.pad_slider_moved(i, (int)slider->getValue());
}

void Keyboard::timerCallback()
{
    stopTimer();
    keys.latch_expired();
}

void Keyboard::show_pads()
{
    const bool visible = keys.get_pads_visible();
    piano.setVisible(!visible);
    const int columns = keys.get_mode() == KeyboardModel::drum_pads ? keys.get_drum_columns() : keys.get_visible_columns();
    for (int i = 0; i < KeyboardModel::num_pads; ++i)
    {
        auto& button = *pads[(size_t)i];
        const auto& p = keys.get_pad(i);
        const auto colour = juce::Colour(p.colour);
        button.setButtonText(p.text);
        button.setColour(juce::TextButton::buttonColourId, colour);
        const float k = 1.0f / (1.0f + p.dim);
        button.setColour(juce::TextButton::buttonOnColourId,
                         juce::Colour((juce::uint8)(colour.getRed() * k), (juce::uint8)(colour.getGreen() * k),
                                      (juce::uint8)(colour.getBlue() * k), colour.getAlpha()));
        button.setToggleState(p.on || p.lit, juce::dontSendNotification);
        const bool placed = keys.get_mode() == KeyboardModel::drum_pads
                                ? i < keys.get_drum_columns() * keys.get_drum_rows()
                                : i % 8 < columns;
        button.setVisible(visible && placed);
        auto& slider = *pad_sliders[(size_t)i];
        slider.setValue(p.slider_value, juce::dontSendNotification);
        slider.setVisible(visible && placed && p.slider_shown);
    }
    resized();
}

void Keyboard::resized()
{
    auto area = getLocalBounds();
    piano.setBounds(area);
    if (area.isEmpty())
        return;
    const bool drums = keys.get_mode() == KeyboardModel::drum_pads;
    const int columns = juce::jmax(1, drums ? keys.get_drum_columns() : keys.get_visible_columns());
    const int rows = drums ? juce::jmax(1, keys.get_drum_rows()) : 8;
    const float w = (float)area.getWidth() / (float)columns, h = (float)area.getHeight() / (float)rows;
    for (int i = 0; i < KeyboardModel::num_pads; ++i)
    {
        const int col = drums ? i % columns : i % 8;
        const int row = drums ? i / columns : i / 8;
        if (col >= columns || row >= rows)
            continue;
        const auto bounds = juce::Rectangle<float>(col * w, row * h, w, h).toNearestInt().reduced(1);
        pads[(size_t)i]->setBounds(bounds);
        // The slider takes the pad's right 30 %, none of a pad too narrow to share.
        const int slider_width = bounds.getWidth() < 10 ? 0 : bounds.getWidth() * 3 / 10;
        pad_sliders[(size_t)i]->setBounds(bounds.getRight() - slider_width, bounds.getY(), slider_width,
                                          bounds.getHeight());
    }
}

} // namespace qvr_gui
