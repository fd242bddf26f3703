#pragma once
// Records the scale of a component's transform each time it moves or is resized, while it lives:
// what a zoom applied to the component, in order.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <vector>

namespace tq_test
{

struct Scale_Recorder : juce::ComponentListener
{
    explicit Scale_Recorder(juce::Component& c) : component(c) { component.addComponentListener(this); }
    ~Scale_Recorder() override { component.removeComponentListener(this); }

    void componentMovedOrResized(juce::Component& c, bool, bool) override
    {
        // A uniform scale without rotation: the square root of the determinant.
        taken.push_back(std::sqrt(std::abs(c.getTransform().getDeterminant())));
    }

    juce::Component& component;
    std::vector<float> taken; ///< the scales, one per move or resize
};

} // namespace tq_test
