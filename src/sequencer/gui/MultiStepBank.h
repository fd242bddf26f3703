#pragma once

#include "controls/MultiCombo.h"
#include "controls/SelectionComponent.h"
#include "pages/LabeledControl.h"
#include "pages/UIComponent_Base.h"
#include "sequencer/SynthSeqData.h"
#include "sequencer/gui/MultiStep.h"

#include <vector>

namespace qvr_gui
{

/** The editing body of the step-sequencer page. It shows a step sequence it does not own: track
    buttons choose the track the step track editor shows, optional rows of per-step "On" and
    "Active" switches edit the shared step bits, and sliders and a combo box edit the global
    settings. The configuration decides the tracks, steps, shown controls, ranges and lanes.
    Every change is written into the shown sequence and reported to the listeners. Until a
    sequence is given, edits change nothing. Message thread only. */
class MultiStepBank : public UIComponent_Base,
                      public juce::ComboBox::Listener,
                      public SelectionComponent::Listener,
                      public MultiStep::Listener
{
public:
    /** Setting kinds reported by setting_changed. */
    enum Setting
    {
        length_setting = 0,
        gate_setting = 1,
        bpm_setting = 2,
        swing_setting = 3,
        res_setting = 4
    };

    /** Told of every change the bank made to the sequence (the step-sequencer page). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A step value changed in the track editor. */
        virtual void step_changed(int step, int field, int value) = 0;
        /** A global setting (`Setting`) took `value`. */
        virtual void setting_changed(int kind, int value) = 0;
        /** An "On" switch changed. */
        virtual void step_on_changed(int step, bool state) = 0;
        /** An "Active" switch changed. */
        virtual void step_active_changed(int step, bool state) = 0;
    };

    /** An unconfigured bank: no tracks, no steps, only "Len", the track buttons and the editor
        shown. */
    MultiStepBank();
    ~MultiStepBank() override;

    /** Applies a configuration (at most 4 tracks and 16 steps are used). */
    void configure(const qvr_midi::SynthSeqConfig& configuration);
    /** Shows `sequence` (not owned; null: none) without reporting anything. */
    void set_data(qvr_midi::SynthSeqData* sequence);
    /** Adds a listener once (not owned). */
    void add_listener(Listener* l);
    /** Removes a listener. */
    void remove_listener(Listener* l);

    void resized() override;
    void sliderValueChanged(juce::Slider* slider) override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void selection_clicked(juce::Component* grid, int index, const juce::String& text, int modifiers) override;
    void selection_released(juce::Component*, int, const juce::String&) override {}
    void step_changed(int step, int field, int value) override;

    qvr_midi::SynthSeqConfig config;                   ///< the configuration given to configure
    MultiStep editor{this};                            ///< the track editor
    qvr_midi::SynthSeqData* data = nullptr;            ///< the sequence shown and edited (not owned)
    SelectionComponent track_buttons{"Banks"};         ///< one button per track
    SelectionComponent on_row{"EnableSteps"};          ///< per-step "On" switches
    SelectionComponent active_row{"ActivateSteps"};    ///< per-step "Active" switches
    LabelSlider len_slider{"Len", false, nullptr};     ///< sequence length
    LabelSlider gate_slider{"Gate", false, nullptr};   ///< global gate
    LabelSlider swing_slider{"Swing", false, nullptr}; ///< swing
    LabelSlider bpm_slider{"BPM", false, nullptr};     ///< tempo
    MultiCombo res_combo{"Res"};                       ///< resolution
    int current_track = 0;                             ///< the track the editor shows

private:
    void show_track();
    void show_bits(SelectionComponent& row, const std::vector<bool>& bits);
    void notify_setting(int kind, int value);
    std::vector<Listener*> listeners;
};

} // namespace qvr_gui
