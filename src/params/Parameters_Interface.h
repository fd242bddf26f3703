#pragma once

#include "params/Parameter_Interface.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qvr_app
{

/** Switches a parameter's mapping or inclusion state from its bound control. */
class Mapping_Interface
{
public:
    virtual ~Mapping_Interface() = default;

    /** Kind 1 switches the randomise inclusion, kind 2 the morph inclusion of the parameter bound
        to `control` (or to its parent) to (state == 1). Answers false. */
    virtual bool set_mappable(juce::Component* control, int kind, int state) = 0;

    /** A click on `control` while a mapping mode runs, or on a label that carries an operation
        (mode = the label's operation, state = its operation value, modifiers = the modifier
        flags). The table switches the inclusion of kinds 1 and 2 (set_mappable); pages answer
        for their own operations. A label stops its pending long press when the answer is true. */
    virtual bool control_selected(juce::Component* control, int mode, int state, int modifiers)
    {
        juce::ignoreUnused(modifiers);
        return set_mappable(control, mode, state);
    }
};

/** The abstract face of a parameter table; also a listener of the host processor. */
class Parameters_Interface : public juce::AudioProcessorListener
{
public:
    ~Parameters_Interface() override = default;

    /** Recomputes the table's dirty state after `changed` changed (null: unknown); with `notify`
        the table's listeners are told. Answers the dirty state. */
    virtual bool update_dirty_state(bool notify, Parameter_Interface* changed) = 0;

    /** Shows every bound control's dirty mark. */
    virtual void show_dirty() = 0;

    /** Whether any parameter differs from the stored patch (the dirty state). */
    virtual bool is_edited() const = 0;

    /** Stores the edit target the device layer reads. */
    virtual void set_edit_target(int target) = 0;

    /** Carries the current values to the bound controls (only the updated ones when asked). */
    virtual void refresh_controls(bool updated_only) = 0;
};

} // namespace qvr_app
