#pragma once

#include "controls/MyLabel.h"
#include "editor/VireOscWaveDisplay.h"
#include "editor/VireSection.h"
#include "editor/VireSynthMain.h"

namespace qvr_tq::Vire
{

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
    /** The section, then the wave display brought up to the model's wave and shape. */
    void paint(juce::Graphics& g) override;
    void colour_changed() override;
    void notify_owner(int page, bool on) override;
    void buttonClicked(juce::Button* button) override;
    /** Builds the header page buttons for the layout. */
    void build_pages(bool flag) override;
    /** The section's parameters, and the wave: the synthesizer's wave record is kept out of
        the table's dirty tracking (its coupled numbering moves it on its own), but a wave the
        user chose is an edit of the patch. */
    bool is_dirty(bool full) override;

    int index;
    bool fixed_wave_on = false;
    Osc_Listener* listener = nullptr;
    juce::TextButton load_button{"Load"};
    qvr_gui::MyLabel name_label{"Name", "[None]", false, nullptr};
    OscWaveDisplay display;

private:
    juce::Component* control_of(const juce::String& relative);
    /** Whether the wave differs from the patch's stored wave. */
    bool wave_edited();
    /** Counts wave_edited in the patch's edited mark (the table keeps a weak reference). */
    std::shared_ptr<std::function<bool()>> wave_probe;
    void sync_display();
    void fixed_wave_changed();
};

} // namespace qvr_tq::Vire
