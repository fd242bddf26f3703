#pragma once

#include <juce_core/juce_core.h>

namespace qvr_app
{

/** The abstract view of one synthesizer parameter that other subsystems use. */
class Parameter_Interface
{
public:
    virtual ~Parameter_Interface() = default;

    /** The registered path, such as "/osc0/drift" or "/t1/osc0/drift". */
    virtual const juce::String& get_name() const = 0;

    /** The group (section) number, 100 per part. */
    virtual int get_group() const = 0;

    /** A value was sent and the synthesizer has not confirmed it yet (read atomically). */
    virtual bool is_awaiting_update() const = 0;

    /** The host has written the parameter. */
    virtual bool is_host_changed() const = 0;
};

} // namespace qvr_app
