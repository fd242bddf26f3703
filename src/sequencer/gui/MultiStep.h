#pragma once

#include "controls/NoteSlider.h"
#include "controls/SelectionComponent.h"
#include "pages/UIComponent_Base.h"
#include "sequencer/SynthSeqData.h"
#include "sequencer/gui/MultiSlider.h"

#include <memory>
#include <vector>

namespace qvr_gui
{
class MultiStepBank;

/** Holds the note sliders of one note lane side by side, `margin` pixels left and right of
    each. It owns nothing. */
class StepContainer : public juce::Component
{
public:
    StepContainer() = default;
    StepContainer(const StepContainer&) = delete;
    StepContainer& operator=(const StepContainer&) = delete;

    void resized() override;

    int margin = 0; ///< pixels left and right of every child
};

/** The step track editor: one track of a step sequence shown as a stack of lanes (a row of
    on/off switches, a row of note sliders or a multi-slider lane, each showing one value of
    every step), built from the lanes of the owning step bank's configuration. Every edit is
    written straight into the shown track and then reported to the listeners. Message thread
    only. */
class MultiStep : public UIComponent_Base, public SelectionComponent::Listener, public MultiSlider::Listener
{
public:
    /** Step value fields, as in a lane's `field`. */
    enum Field
    {
        note_field = 0,
        velocity_field = 1,
        gate_field = 2,
        flag_field = 3,
        trig_field = 4
    };

    /** Lane kinds, as in a lane's `kind`. */
    enum Kind
    {
        switch_lane = 0,
        note_lane = 2,
        slider_lane = 3
    };

    /** Told after every stored edit (the step bank). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Step `step`'s `field` now holds `value` (after the lane's value filter). */
        virtual void step_changed(int step, int field, int value) = 0;
    };

    /** An editor of 16 steps without lanes; `owner` holds the configuration. */
    explicit MultiStep(MultiStepBank* owner);
    /** Deletes the note sliders, then the lane controls. */
    ~MultiStep() override;

    /** Replaces the lane controls by one per lane of the owner's configuration. */
    void build_lanes();
    /** Sets the step count the lanes are built and laid out with (0: nothing is laid out). */
    void set_steps(int count) { steps = count; }
    /** Shows `shown` (null: none) in every lane; edits go into it from now on. */
    void set_track(qvr_midi::SynthSeqData::Track* shown);
    /** Adds a listener once (not owned). */
    void add_listener(Listener* l);
    /** Removes a listener. */
    void remove_listener(Listener* l);

    /** The value that field `field` of `step` holds (flag and trig as 0 or 1). */
    static int field_value(const qvr_midi::SynthSeqData::Step& step, int field);

    void resized() override;
    void sliderValueChanged(juce::Slider* slider) override;
    void selection_clicked(juce::Component* grid, int index, const juce::String& text, int modifiers) override;
    void selection_released(juce::Component*, int, const juce::String&) override {}
    using UIComponent_Base::value_changed;
    void value_changed(MultiSlider* lane, int bar, int value) override;
    void step_switched(MultiSlider*, bool, int, bool) override {}

    int steps = 16;                                            ///< step count set by the owner
    std::vector<std::unique_ptr<juce::Component>> lane_controls; ///< per configuration lane (null: none)
    std::vector<std::unique_ptr<NoteSlider>> note_sliders;     ///< every note slider, in creation order
    MultiStepBank* owner = nullptr;                            ///< holds the configuration
    qvr_midi::SynthSeqData::Track* track = nullptr;            ///< the track shown and edited

private:
    const qvr_midi::SynthSeqConfig& config() const;
    void set_step_value(int step, int lane, int value);
    void clear_lanes();
    std::vector<Listener*> listeners;
};

} // namespace qvr_gui
