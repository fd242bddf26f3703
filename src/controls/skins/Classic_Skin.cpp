/*
 * Paints knobs, slider tracks and thumbs in code for the skins derived from Classic_Skin. For a
 * rotary slider it fills a Knob on the stack, sets the value colour in the graphics context and
 * calls the subclass's draw_knob; the painters of Orig_Skin and Tablet_Skin follow at the end. A
 * linear slider takes two separate calls, one for the track and one for the thumb, which share
 * thumb_colour and one unit of size, the thumb radius less 2, and ask the subclass's small
 * operations what to draw. Both knob painters take the start of a bipolar arc from bipolar_arc,
 * which rests on zero_position.
 */
#include "controls/skins/Classic_Skin.h"

#include "controls/skins/Skinned_Slider.h"

namespace qvr_gui
{
namespace
{
bool is_horizontal(juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar ||
           style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
}

void fill_bar(juce::Graphics& g, float x0, float y0, float w, float h)
{
    if (w > 0.0f && h > 0.0f)
        g.fillRect(x0, y0, w, h);
}
} // namespace

juce::Colour Classic_Skin::fill_colour(const juce::Slider& slider)
{
    return slider.findColour(juce::Slider::rotarySliderFillColourId);
}

bool Classic_Skin::is_hovered(const juce::Slider& slider)
{
    // juce::Slider's own isMouseOverOrDragging (which counts its drag) is not const.
    return is_enabled_in_tree(slider) && const_cast<juce::Slider&>(slider).isMouseOverOrDragging();
}

// Ranges whose ends sum to within 1.0 count as symmetric, so -64 to 63 gives 0.5 just like -12 to
// 12, and so does a range on one side of zero. Only a lopsided range is measured: without skew,
// -24 to 6 has its zero at 24 / 30 = 0.8.
double Classic_Skin::zero_position(const juce::Slider& slider)
{
    const double lo = slider.getMinimum(), hi = slider.getMaximum();
    if (std::abs(hi + lo) <= 1.0 || lo >= 0.0 || hi <= 0.0)
        return 0.5;
    return const_cast<juce::Slider&>(slider).valueToProportionOfLength(0.0);
}

double Classic_Skin::zero_position(const Knob& knob)
{
    return zero_position(knob.slider);
}

juce::Colour Classic_Skin::thumb_colour(const juce::Slider& slider)
{
    if (!is_enabled_in_tree(slider))
        return juce::Colour(0x80606060);
    auto k = slider.findColour(juce::Slider::thumbColourId);
    const float factor = slider.hasKeyboardFocus(false) ? 1.3f : 0.9f;
    k = k.withSaturation(juce::jmin(1.0f, k.getSaturation() * factor));
    // Tested before the hover case because a pressed slider normally has the mouse over it too; in
    // the other order it would get the weaker contrast of 0.1.
    if (slider.isMouseButtonDown())
        return k.contrasting(0.2f);
    if (const_cast<juce::Slider&>(slider).isMouseOverOrDragging())
        return k.contrasting(0.1f);
    return k;
}

// Sets `start` even when it answers false, so an angle preset by the caller does not survive.
// False marks a value so near zero that the arc would be a sliver.
bool Classic_Skin::bipolar_arc(const Knob& knob, float& start)
{
    const double z = zero_position(knob);
    const double lo = knob.slider.getMinimum(), hi = knob.slider.getMaximum();
    if (std::abs(hi + lo) > 1.0)
    {
        // A lopsided arc is measured in the range value_angle comes from, so it shrinks to nothing
        // at zero. With skin angles -2.4 to 2.4 and z = 0.8 it starts at -2.4 + 0.8 * 4.8 = 1.44.
        start = knob.skin_start + (float)z * (knob.skin_end - knob.skin_start);
        return std::abs(knob.slider_pos - z) > 0.004;
    }
    start = knob.start_angle + (float)z * (knob.end_angle - knob.start_angle);
    // z is 0.5 here, but a -64 to 63 slider without skew shows 0 at 64 / 127 = 0.5039. The window
    // from 0.499 to 0.504 takes in both, so neither draws an arc.
    return knob.slider_pos > 0.504f || knob.slider_pos < 0.499f;
}

void Classic_Skin::Knob::place(int box_x, int box_y, int width, int height, int r, float pos, float rotary_start,
                               float rotary_end, float from, float to)
{
    radius = (float)r;
    centre_x = (float)box_x + (float)width * 0.5f;
    centre_y = (float)box_y + (float)height * 0.5f;
    x = centre_x - radius;
    y = centre_y - radius;
    diameter = 2.0f * radius;
    slider_pos = pos;
    start_angle = rotary_start;
    end_angle = rotary_end;
    skin_start = from;
    skin_end = to;
    value_angle = from + pos * (to - from);
}

bool Classic_Skin::draw_rotary_slider(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                                      float rotary_start_angle, float rotary_end_angle, juce::Slider& slider)
{
    // Integer halves: a shorter side of 41 gives 20 - 2 = 18. At 7 the radius is 1 and nothing is
    // painted, at 8 it is 2 and the knob appears. The answer is true either way, which claims the
    // paint as done.
    const int r = juce::jmin(width, height) / 2 - 2;
    Knob knob{g, slider};
    knob.place(x, y, width, height, r, slider_pos, rotary_start_angle, rotary_end_angle, rotary_start_angle,
               rotary_end_angle);
    knob.bipolar = is_bipolar(slider);
    if (r <= 1)
        return true;
    // Must come before draw_knob: Orig_Skin fills its outer arc with whatever colour the context
    // holds when the slider has no inner ring.
    if (!is_enabled_in_tree(slider))
        g.setColour(juce::Colour(0x80808080));
    else
        g.setColour(fill_colour(slider).withAlpha((juce::uint8)(is_hovered(slider) ? 255 : 230)));
    draw_knob(knob);
    return true;
}

bool Classic_Skin::draw_linear_slider_background(juce::Slider::LookAndFeelMethods& laf, juce::Graphics& g, int x,
                                                 int y, int width, int height, float slider_pos, float, float,
                                                 juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The track's thickness. A thumb radius of 12 gives a track 10 wide and, inset by 2 on each
    // side, a value bar 6 wide; with l at 4 or less fill_bar drops the bar.
    const float l = (float)(laf.getSliderThumbRadius(slider) - 2);
    const bool enabled = is_enabled_in_tree(slider);
    const auto t = slider.findColour(juce::Slider::trackColourId);
    const auto g1 = t.overlaidWith(juce::Colours::black.withAlpha((juce::uint8)(enabled ? 0x13 : 0x09)));
    const auto g2 = t.overlaidWith(juce::Colours::black.withAlpha((juce::uint8)0x06));
    const bool horizontal = is_horizontal(style);

    juce::Rectangle<float> track;
    const float iy = (float)y + (float)height * 0.5f - l * 0.5f;
    const float ix = (float)x + (float)width * 0.5f - l * 0.5f;
    if (horizontal)
    {
        track = {(float)x, iy, (float)width, l};
        if (flat_track())
            g.setColour(juce::Colours::black);
        else
            g.setGradientFill(juce::ColourGradient(g1, 0.0f, iy, g2, 0.0f, iy + l, false));
    }
    else
    {
        track = {ix, (float)y, l, (float)height};
        if (flat_track())
            g.setColour(juce::Colours::black);
        else
            g.setGradientFill(juce::ColourGradient(g1, ix, 0.0f, g2, ix + l, 0.0f, false));
    }
    g.fillRect(track);
    if (!flat_track())
    {
        g.setColour(t.contrasting(0.5f));
        g.drawRect(track, 0.5f);
    }

    if (fill_track())
    {
        g.setColour(thumb_colour(slider));
        const bool bipolar = is_bipolar(slider);
        const double lo = slider.getMinimum(), hi = slider.getMaximum();
        const bool symmetric = std::abs(lo) == std::abs(hi);
        const float thickness = l - 4.0f;
        if (horizontal)
        {
            const float by = iy + 2.0f;
            if (!bipolar)
                fill_bar(g, (float)x + 1.0f, by, slider_pos - (float)x, thickness);
            else
            {
                const float mid = (float)(x + width / 2);
                if (slider_pos < mid)
                {
                    const float from = symmetric ? slider_pos + 1.0f : slider_pos;
                    fill_bar(g, from, by, mid - from, thickness);
                }
                else
                    fill_bar(g, mid, by, slider_pos - mid, thickness);
            }
        }
        else
        {
            const float bx = ix + 2.0f;
            const float bottom = (float)(y + height);
            if (!bipolar)
                fill_bar(g, bx, slider_pos - 1.0f, thickness, bottom - (slider_pos - 1.0f));
            else if (symmetric)
            {
                const float mid = (float)(y + height / 2);
                const float a = juce::jmin(slider_pos - 1.0f, mid), b = juce::jmax(slider_pos - 1.0f, mid);
                fill_bar(g, bx, a, thickness, b - a);
            }
            else
            {
                const double span = std::abs(hi) + std::abs(lo);
                // Zero lies below the top by the positive share of the range, taken as linear and
                // cut to a whole pixel: for -20 to 60 over a height of 100, (int)(100 * 60 / 80) =
                // 75. The span cannot be 0, since 0 to 0 took the symmetric branch.
                const float zero = (float)y + (float)(int)((double)height * std::abs(hi) / span);
                if (slider_pos < zero)
                {
                    // One unit of value in pixels, 100 / 80 = 1.25 in that example. A value above
                    // zero has the smaller y, and its bar runs down to 75 + 1.25.
                    const float step = (float)((double)height / span);
                    fill_bar(g, bx, slider_pos - 1.0f, thickness, zero + step - (slider_pos - 1.0f));
                }
                else
                    fill_bar(g, bx, zero, thickness, slider_pos - zero);
            }
        }
    }

    if (!horizontal)
        if (const auto* info = skinned(slider))
        {
            const auto marker = info->get_value_marker();
            if (marker.shown)
            {
                // The line starts half a track thickness below the box and rises with a value
                // scaled to 127. With y = 0, l = 10 and height 100, b is 105; value 64 lifts the
                // top by (int)(105 * 64 / 127) = 52 to 53, and 127 reaches 0.
                const float b = (float)(int)((float)y + l / 2.0f + (float)height);
                const float top = b - (float)(int)((l / 2.0f + (float)height) * ((float)marker.value / 127.0f));
                g.setColour(marker.in_step ? juce::Colours::white : juce::Colour(0xffff0000));
                g.drawLine(ix + l / 2.0f, b, ix + l / 2.0f, top, 1.0f);
            }
        }
    return true;
}

bool Classic_Skin::draw_linear_slider_thumb(juce::Slider::LookAndFeelMethods& laf, juce::Graphics& g, int x,
                                            int y, int width, int height, float slider_pos, float min_slider_pos,
                                            float max_slider_pos, juce::Slider::SliderStyle style,
                                            juce::Slider& slider)
{
    const float l = (float)(laf.getSliderThumbRadius(slider) - 2);
    const bool enabled = is_enabled_in_tree(slider);
    const float outline = enabled ? 0.8f : 0.3f;
    const auto k = thumb_colour(slider);

    // Every style but the two plain ones ends in this branch. The bar styles match none of its
    // cases, so they get no thumb, yet the answer is still true.
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
    {
        // The glass shapes of the framework's classic look.
        if (style == juce::Slider::ThreeValueVertical)
            juce::LookAndFeel_V2::drawGlassSphere(g, (float)x + (float)width * 0.5f - l, slider_pos - l, l * 2.0f,
                                                  k, outline);
        else if (style == juce::Slider::ThreeValueHorizontal)
            juce::LookAndFeel_V2::drawGlassSphere(g, slider_pos - l, (float)y + (float)height * 0.5f - l, l * 2.0f,
                                                  k, outline);
        if (dynamic_cast<juce::LookAndFeel_V2*>(&laf) != nullptr)
        {
            // The last argument turns an upward pointer clockwise in quarter turns. Upright, the
            // minimum's pointer sits left of the centre line pointing right (1) and the maximum's
            // right of it pointing left (3); lying, they sit above pointing down (2) and below
            // pointing up (4).
            if (style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical)
            {
                const float sr = juce::jmin(l, (float)width * 0.4f);
                juce::LookAndFeel_V2::drawGlassPointer(
                    g, juce::jmax(0.0f, (float)x + (float)width * 0.5f - l * 2.0f), min_slider_pos - l, l * 2.0f, k,
                    outline, 1);
                juce::LookAndFeel_V2::drawGlassPointer(
                    g, juce::jmin((float)(x + width) - l * 2.0f, (float)x + (float)width * 0.5f), max_slider_pos - sr,
                    l * 2.0f, k, outline, 3);
            }
            else if (style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal)
            {
                const float sr = juce::jmin(l, (float)height * 0.4f);
                juce::LookAndFeel_V2::drawGlassPointer(
                    g, min_slider_pos - sr, juce::jmax(0.0f, (float)y + (float)height * 0.5f - l * 2.0f), l * 2.0f,
                    k, outline, 2);
                juce::LookAndFeel_V2::drawGlassPointer(
                    g, max_slider_pos - l, juce::jmin((float)(y + height) - l * 2.0f, (float)y + (float)height * 0.5f),
                    l * 2.0f, k, outline, 4);
            }
        }
        return true;
    }

    if (!draw_thumb())
        return true;
    const bool vertical = style == juce::Slider::LinearVertical;
    juce::Rectangle<float> thumb;
    if (vertical)
        thumb = {(float)((double)x + (double)(width / 2) - 1.5 * l + 0.5), slider_pos - 1.0f, 3.0f * l,
                 juce::jmin(4.0f, 0.1f * (float)height)};
    else
        thumb = {slider_pos - 0.25f * l, (float)((double)y + (double)(height / 2) - l + 0.5), 0.5f * l, 2.0f * l};
    // map_colour runs last so that a skin can settle the final colour; Real1_Skin answers one
    // opaque grey, which also discards the hover transparency.
    g.setColour(map_colour(k.withAlpha((juce::uint8)(is_hovered(slider) ? 128 : 255))));
    g.fillRect(thumb);

    if (highlight_thumb())
    {
        const auto inner = vertical ? juce::Rectangle<float>(thumb.getX() + 1.0f, thumb.getY() + 1.0f,
                                                             3.0f * l - 2.0f, 0.5f * l - 2.0f)
                                    : juce::Rectangle<float>(thumb.getX() + 1.0f, thumb.getY() + 1.0f,
                                                             0.5f * l - 2.0f, 2.0f * l - 2.0f);
        g.setColour(enabled ? juce::Colour(0xffe0e0e0) : juce::Colour(0xff808080));
        if (!inner.isEmpty())
            g.fillRect(inner);
    }
    return true;
}

void Orig_Skin::draw_track_ring_and_pointer(const Knob& knob)
{
    auto& g = knob.g;
    const float r = knob.radius;
    juce::Path track;
    track.addPieSegment(knob.centre_x - r / 2.0f, knob.centre_y - r / 2.0f, r, r, knob.start_angle,
                        knob.end_angle, 0.6f);
    g.setColour(juce::Colour(0x80505050));
    g.fillPath(track);

    juce::Path pointer;
    // Built pointing up with its pivot at the origin, so rotating first and translating second
    // turns it around the knob's centre. For r = 20 the base is 4 wide and the tip lies 15.4 from
    // the pivot.
    pointer.startNewSubPath(-0.1f * r, 0.0f);
    pointer.lineTo(0.0f, -0.77f * r);
    pointer.lineTo(0.1f * r, 0.0f);
    pointer.closeSubPath();
    pointer.applyTransform(
        juce::AffineTransform::rotation(knob.value_angle).translated(knob.centre_x, knob.centre_y));
    g.setColour(fill_colour(knob.slider).withAlpha((juce::uint8)(is_hovered(knob.slider) ? 255 : 128)));
    g.fillPath(pointer);
}

void Orig_Skin::draw_knob(const Knob& knob)
{
    auto& g = knob.g;
    const auto& slider = knob.slider;
    const bool inner_ring = slider.getProperties().getWithDefault("has_inner_ring", true);
    const auto c = !is_enabled_in_tree(slider)
                       ? juce::Colour(0x80606060)
                       : fill_colour(slider).withAlpha((juce::uint8)(is_hovered(slider) ? 255 : 230));
    const float w = 0.9f * knob.radius;

    float from = knob.start_angle;
    bool draw_arc = true;
    if (knob.bipolar)
        draw_arc = bipolar_arc(knob, from);
    if (draw_arc)
    {
        juce::Path arc;
        arc.addPieSegment(knob.x, knob.y, knob.diameter, knob.diameter, from, knob.value_angle, 0.6f);
        // With an inner ring the outer arc is grey and the value colour moves to the rim below;
        // without one, the colour set by draw_rotary_slider still applies.
        if (inner_ring)
            g.setColour(juce::Colour(0xff808080));
        g.fillPath(arc);
    }
    if (inner_ring)
    {
        const bool symmetric = std::abs(slider.getMaximum() + slider.getMinimum()) <= 1.0;
        // Skipped only for a symmetric bipolar knob resting in its middle; a lopsided one keeps
        // its rim even at zero.
        if (!knob.bipolar || !symmetric || draw_arc)
        {
            juce::Path ring;
            // The hole's factor of 1.1 exceeds 1, so the segment lies outside its ellipse, from w
            // to 1.1 * w. For a radius of 20 that is 18 to 19.8, just inside the knob's edge.
            ring.addPieSegment(knob.centre_x - w, knob.centre_y - w, 2.0f * w, 2.0f * w, from, knob.value_angle,
                               1.1f);
            g.setColour(c);
            g.fillPath(ring);
        }
    }
    draw_track_ring_and_pointer(knob);
}

void Tablet_Skin::draw_knob(const Knob& knob)
{
    auto& g = knob.g;
    const auto& slider = knob.slider;
    const bool enabled = is_enabled_in_tree(slider);
    const bool inner_ring = slider.getProperties().getWithDefault("has_inner_ring", true);
    const auto c = !enabled ? juce::Colour(0x80606060)
                            : fill_colour(slider).withAlpha((juce::uint8)(is_hovered(slider) ? 255 : 230));
    const auto ring_colour = enabled ? juce::Colour(0xffe0e0e0) : juce::Colour(0xff808080);
    const float radius = knob.diameter / 2.0f;
    const float dash = knob.bipolar ? 4.8f : 5.6f;
    const float dashes[] = {dash, dash};

    // Each dashed arc depends only on its angles, thickness, colour and size: drawn once, then copied.
    auto stroke_dashed = [&](float from, float to, float thickness, juce::Colour colour)
    {
        // Whatever changes the look of the arc has to enter the key, or a knob would be given
        // another's picture. Bipolar enters through `dash`, enabled and hover through the colour.
        auto key = picture_key(picture_key(picture_key(picture_key(0x7ab1u, from), to), thickness),
                               (juce::uint64)colour.getARGB());
        key = picture_key(picture_key(key, radius), dash);
        const auto bounds = juce::Rectangle<float>(2.0f * radius, 2.0f * radius)
                                .withCentre({knob.centre_x, knob.centre_y})
                                .expanded(thickness + 2.0f);
        knob_pictures.draw(g, bounds, key,
                           [&](juce::Graphics& painter)
                           {
                               juce::Path arc, dashed;
                               arc.addCentredArc(knob.centre_x, knob.centre_y, radius, radius, 0.0f, from, to, true);
                               // createDashedStroke already yields outlines `thickness` wide, and
                               // stroking these again adds half a thickness on every side: at 3.0
                               // the dashes come out 6 wide and gaps of 5.6 shrink to 2.6.
                               juce::PathStrokeType(thickness).createDashedStroke(dashed, arc, dashes, 2);
                               painter.setColour(colour);
                               painter.strokePath(dashed, juce::PathStrokeType(thickness));
                           });
    };

    if (!knob.bipolar)
    {
        // Back to front: the dark track, the value, the thin light line. All three start at the
        // same angle, so their dashes line up.
        stroke_dashed(knob.start_angle, knob.end_angle, 3.0f, juce::Colour(0xff383838));
        stroke_dashed(knob.start_angle, knob.value_angle, 3.0f, c);
        if (inner_ring)
            stroke_dashed(knob.start_angle, knob.value_angle, 1.5f, ring_colour);
    }
    else
    {
        const float mid = knob.start_angle + (knob.end_angle - knob.start_angle) / 2.0f;
        // Two strokes outward from the middle, the second running backwards, keep the dashes
        // mirrored on both sides.
        stroke_dashed(mid, knob.end_angle, 3.0f, juce::Colour(0xff383838));
        stroke_dashed(mid, knob.start_angle, 3.0f, juce::Colour(0xff383838));
        float from = mid;
        if (bipolar_arc(knob, from))
        {
            stroke_dashed(from, knob.value_angle, 3.0f, c);
            if (inner_ring)
                stroke_dashed(from, knob.value_angle, 1.5f, ring_colour);
        }
    }
    Orig_Skin::draw_track_ring_and_pointer(knob);
}

} // namespace qvr_gui
