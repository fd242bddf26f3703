#pragma once

#include "controls/MyLabel.h"
#include "editor/VireSection.h"
#include "editor/VireSynthMain.h"

#include <atomic>

namespace qvr_tq::Vire
{

/** The oscillator's wave display: the current wave drawn as two cycles in the section colour
    over a faint centre line. The wave and shape values may be set from any thread; the display
    repaints on the message thread. */
class Osc_Wave_Display : public juce::Component, private juce::AsyncUpdater
{
public:
    Osc_Wave_Display();
    ~Osc_Wave_Display() override;
    /** The wave (0 to 63 built in, 64 on the stored wavetables) and the shape amount. */
    void set_wave(int wave);
    void set_shape(int shape);
    int get_wave() const noexcept { return wave.load(); }
    /** The drawing colour. */
    void set_colour(juce::Colour c);
    void paint(juce::Graphics& g) override;

private:
    void handleAsyncUpdate() override { repaint(); }
    std::atomic<int> wave{2}, shape{0};
    juce::Colour colour{0xffffffff};
};

/** One oscillator section: the knobs the control factory builds from "/osc1" to "/osc3", a wave
    column (wave selector, wave display, fixed-note control), the fixed wave's name label and
    the wavetable "Load" button; header buttons switch the page's views. The engine couples the
    selector's single wave numbering to the synthesizer's "/wave" and "/wavemore". */
class Osc : public UIComponent_Section
{
public:
    /** The oscillator `index` (0 to 2) of `page`. */
    Osc(qvr_gui::SynthMain_Interface& page, int index);
    ~Osc() override;

    /** The 64 built-in wave names. */
    static const juce::StringArray& wave_names();
    /** The built-in names, then the names of the stored wavetables. */
    juce::StringArray all_wave_names() const;
    /** Refills the wave selector with all_wave_names. */
    void update_wave_names();

    void resized() override;
    void colour_changed() override;
    void notify_owner(int page, bool on) override;
    void buttonClicked(juce::Button* button) override;
    /** Builds the header page buttons for the layout. */
    void build_pages(bool flag);

    int index;
    bool fixed_wave_on = false;
    Osc_Listener* listener = nullptr;
    juce::TextButton load_button{"Load"};
    qvr_gui::MyLabel name_label{"Name", "[None]", false, nullptr};
    Osc_Wave_Display display;

private:
    juce::Component* control_of(const juce::String& relative);
    void fixed_wave_changed();
};

} // namespace qvr_tq::Vire
