/*
 * Decides the mapping colour of a slider and answers the skins' questions about sliders that may
 * or may not implement Skinned_Slider.
 */
#include "controls/skins/Skinned_Slider.h"

namespace qvr_gui
{

std::optional<juce::Colour> Skinned_Slider::mapping_colour(bool has_target, int kind, int map_state,
                                                          juce::Colour highlight)
{
    if (!has_target || kind == 6)
        return std::nullopt;
    // With `map_state` 0, kind 2 gives the grey and kind 5 still gives `highlight`.
    if ((kind == 1 || kind == 2 || kind == 3 || kind == 9) && map_state == 0)
        return juce::Colour(0xff555555);
    return highlight;
}

const Skinned_Slider* skinned(const juce::Slider& slider)
{
    // A cast across to an unrelated base, which works because both classes are polymorphic.
    return dynamic_cast<const Skinned_Slider*>(&slider);
}

bool is_bipolar(const juce::Slider& slider)
{
    const auto* info = skinned(slider);
    return info != nullptr && info->is_bipolar();
}

bool is_enabled_in_tree(const juce::Component& component)
{
    // juce::Component::isEnabled already asks every parent.
    return component.isEnabled();
}

} // namespace qvr_gui
