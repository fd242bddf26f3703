#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace qvr_gui
{

/** What the skins ask of a slider beyond juce::Slider. The edition's slider (MySlider) implements
    it; the skins find it with a dynamic_cast and treat any other slider as unipolar, unmapped
    and without parameter flags. */
class Skinned_Slider
{
public:
    virtual ~Skinned_Slider() = default;

    /** The bipolar flag: the knob and track show their value from the zero point. */
    virtual bool is_bipolar() const = 0;

    /** While a mapping mode marks this control: the colour to draw it with (the image skin draws
        its pictures with that colour's alpha); nothing otherwise. See mapping_colour. */
    virtual std::optional<juce::Colour> get_skin_mapping_colour() const { return {}; }

    /** The bound parameter's display flag: a vertical fader of the image skin shows a VU scale. */
    virtual bool shows_vu_scale() const { return false; }

    /** The bound parameter's value marker (drawn along vertical classic tracks). */
    struct Value_Marker
    {
        bool shown = false;  ///< the parameter's marker flag
        int value = 0;       ///< 0 to 127
        bool in_step = true; ///< the synthesizer holds the sent value (white), else red
    };

    /** The bound parameter's value marker; not shown by default. */
    virtual Value_Marker get_value_marker() const { return {}; }

    /** The drawing colour of a control in a mapping mode: nothing without a mapping target or
        for kind 6; kinds 1, 2, 3 and 9 use `highlight` only while `map_state` is non-zero and a
        dark grey otherwise; other kinds always use `highlight`. */
    static std::optional<juce::Colour> mapping_colour(bool has_target, int kind, int map_state,
                                                      juce::Colour highlight);
};

/** The slider's bipolar flag when it is a Skinned_Slider, else false. */
bool is_bipolar(const juce::Slider& slider);

/** The slider's Skinned_Slider face, or null. */
const Skinned_Slider* skinned(const juce::Slider& slider);

/** True when the component and all its parents are enabled. */
bool is_enabled_in_tree(const juce::Component& component);

} // namespace qvr_gui
