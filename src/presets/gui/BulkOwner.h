#pragma once

#include "presets/BulkPresetLaunch.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** A component as the owner of a bulk job: the progress window is shown over it, and it gets
    the command message 0 when the job changed the store, unless it has been deleted by then. */
class Component_Bulk_Owner : public Bulk_Owner
{
public:
    /** Watches `component` (message thread). */
    explicit Component_Bulk_Owner(juce::Component* component) : component(component) {}

    /** Posts the command message 0 to the component when it still exists. */
    void store_changed() override
    {
        if (auto* c = component.getComponent())
            c->postCommandMessage(0);
    }

    /** The component, or null once it has been deleted. */
    juce::Component* get_component() const { return component.getComponent(); }

private:
    juce::Component::SafePointer<juce::Component> component;
};

/** The owner handle of a component; null for a null component. */
inline std::shared_ptr<Bulk_Owner> bulk_owner_of(juce::Component* component)
{
    return component != nullptr ? std::make_shared<Component_Bulk_Owner>(component) : nullptr;
}

/** The component behind an owner handle made by bulk_owner_of, or null. */
inline juce::Component* component_of(const Bulk_Owner* owner)
{
    auto* wrapped = dynamic_cast<const Component_Bulk_Owner*>(owner);
    return wrapped != nullptr ? wrapped->get_component() : nullptr;
}

} // namespace qvr_gui
