/*
 * Paints two knob styles that share one placement routine, and the second style's backgrounds.
 * draw_rotary_slider checks the picture and the size, asks the concrete skin for its angles, fills
 * in a Knob and passes it to that skin's draw_knob. The first style layers a value arc, a pointer
 * and the embedded SVG picture; the second draws a black track with a coloured arc on it. The
 * parsed picture is shared between skins, while rendered knob pictures and section gradients are
 * cached for later repaints.
 */
#include "controls/skins/Classic_Skin.h"

#include "controls/skins/Skinned_Slider.h"

#include <SkinData.h>

namespace qvr_gui
{

std::unique_ptr<juce::Drawable> Real_Skin::parse_picture(const juce::String& svg_text)
{
    const auto xml = juce::parseXML(svg_text);
    if (xml == nullptr || !xml->hasTagName("svg"))
        return nullptr;
    return juce::Drawable::createFromSVG(*xml);
}

namespace
{
/** The embedded knob picture, parsed once while any real skin holds it: a process builds its skin
    list when its first instance starts, and most never draw a real skin. */
std::shared_ptr<const juce::Drawable> shared_knob_picture()
{
    static std::mutex mutex;
    static std::weak_ptr<const juce::Drawable> shared;
    // The lock is held through the parse, so two skins starting together do not both parse. The
    // static reference is weak: once the last skin lets go the picture is freed, and a later call
    // parses it again.
    const std::lock_guard<std::mutex> lock(mutex);
    auto picture = shared.lock();
    if (picture == nullptr)
    {
        picture = Real_Skin::parse_picture(
            juce::String::fromUTF8(tq_skin_data::knob_svg, tq_skin_data::knob_svgSize));
        shared = picture;
    }
    return picture;
}
} // namespace

const juce::Drawable* Real_Skin::get_picture() const
{
    // Parsing waits for the first request and runs once per skin object. A failed parse is
    // remembered as null, so later paints do not retry it.
    std::call_once(picture_parsed, [this] { picture = shared_knob_picture(); });
    return picture.get();
}

bool Real_Skin::draw_rotary_slider(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                                   float rotary_start_angle, float rotary_end_angle, juce::Slider& slider)
{
    const int m = juce::jmin(width, height);
    // Below 15 px the picture's scale would be zero or negative: leave such knobs to the fallback.
    const auto* picture = get_picture();
    if (picture == nullptr || m < 15)
        return false;
    const bool bipolar = is_bipolar(slider);
    float skin_start = 0.0f, skin_end = 0.0f;
    get_rotary_angles(bipolar, skin_start, skin_end);

    const int r = m / 2 - 2;
    Knob knob{g, slider};
    knob.place(x, y, width, height, r, slider_pos, rotary_start_angle, rotary_end_angle, skin_start, skin_end);
    knob.bipolar = bipolar;

    const auto size = picture->getDrawableBounds();
    // Moves the picture's corner to the origin, scales it to m - 14 pixels and centres it with a 7
    // px margin. For an 80 x 64 area at x = 0, m is 64, the picture is 50 px wide and starts at 8
    // + 7 = 15, leaving 15 px on the right too. The origin shift has to come before the scaling,
    // or the offset would be scaled as well.
    knob.picture_transform =
        juce::AffineTransform::translation(-size.getX(), -size.getY())
            .scaled((float)(m - 14) / size.getWidth(), (float)(m - 14) / size.getHeight())
            .translated((float)(width - m) * 0.5f + (float)x + 7.0f, (float)(height - m) * 0.5f + (float)y + 7.0f);
    draw_knob(knob);
    return true;
}

void Real1_Skin::get_rotary_angles(bool bipolar, float& start, float& end) const
{
    // Angles run clockwise from 12 o'clock in radians. This range spans 288 degrees and is centred
    // on 2 pi, so the middle of a bipolar knob points straight up.
    if (bipolar)
    {
        start = juce::MathConstants<float>::pi * 1.2f;
        end = juce::MathConstants<float>::pi * 2.8f;
        return;
    }
    // About 232 to 488 degrees, also centred on 2 pi but with a shorter sweep of about 256
    // degrees.
    start = 4.04697f;
    end = 8.51941f;
}

void Real2_Skin::get_rotary_angles(bool, float& start, float& end) const
{
    start = 4.04697f;
    end = 8.51941f;
}

void Real1_Skin::draw_knob(const Knob& knob)
{
    auto& g = knob.g;
    const bool enabled = is_enabled_in_tree(knob.slider);
    const auto fill = fill_colour(knob.slider);
    g.setColour(enabled ? fill : juce::Colour(0x80606060));

    float from = knob.start_angle + 0.2f;
    bool draw_arc = true;
    if (knob.bipolar)
        draw_arc = bipolar_arc(knob, from);
    if (draw_arc)
    {
        juce::Path arc;
        // The last argument is the inner radius as a share of the outer one: 0.97 leaves a thin
        // ring of 3% of the radius.
        arc.addPieSegment(knob.x, knob.y, knob.diameter, knob.diameter, from, knob.value_angle, 0.97f);
        g.fillPath(arc);
    }

    auto pointer_colour = juce::Colour(0x80606060);
    // Hovering darkens the pointer by dividing each colour channel by 1.2 (0.6 becomes 0.5) and
    // keeps the alpha. A disabled knob stays grey even when hovered.
    if (enabled)
        pointer_colour = is_hovered(knob.slider)
                             ? juce::Colour::fromFloatRGBA(fill.getFloatRed() / 1.2f, fill.getFloatGreen() / 1.2f,
                                                           fill.getFloatBlue() / 1.2f, fill.getFloatAlpha())
                             : fill;
    const float r = knob.radius;
    juce::Path pointer;
    // The triangle is built around the origin pointing up, so that value_angle can turn it
    // directly; moving it to the centre must come after the rotation. With r = 30 the base runs
    // from -15 to 15 and the tip is 34.5 px from the centre. The picture is painted afterwards and
    // so lies over the base.
    pointer.startNewSubPath(-0.5f * r, 0.0f);
    pointer.lineTo(0.0f, -1.15f * r);
    pointer.lineTo(0.5f * r, 0.0f);
    pointer.closeSubPath();
    pointer.applyTransform(
        juce::AffineTransform::rotation(knob.value_angle).translated(knob.centre_x, knob.centre_y));
    g.setColour(pointer_colour);
    g.fillPath(pointer);

    if (const auto* picture = get_picture(); picture != nullptr)
    {
        // The picture depends only on its scale and place within a pixel: drawn once per size, then copied.
        const auto& t = knob.picture_transform;
        // The key holds only the scaling part of the transform. The position reaches the cache
        // through the bounds, so equal knobs at different places have the same key.
        auto key = picture_key(picture_key(picture_key(picture_key(0x4ea1u, t.mat00), t.mat01), t.mat10), t.mat11);
        knob_pictures.draw(g, picture->getDrawableBounds().transformedBy(t).expanded(2.0f), key,
                           [&](juce::Graphics& painter) { picture->draw(painter, 1.0f, t); });
    }
}

void Real2_Skin::draw_knob(const Knob& knob)
{
    auto& g = knob.g;
    juce::Path track;
    track.addPieSegment(knob.x, knob.y, knob.diameter, knob.diameter, knob.start_angle + 0.2f,
                        knob.end_angle - 0.25f, 0.8f);
    g.setColour(juce::Colours::black);
    g.fillPath(track);

    g.setColour(is_enabled_in_tree(knob.slider) ? fill_colour(knob.slider) : juce::Colour(0x80606060));
    float from = knob.start_angle + 0.2f;
    // A unipolar knob at its minimum shows the bare track.
    bool draw_arc = knob.slider_pos != 0.0f;
    if (knob.bipolar)
        draw_arc = bipolar_arc(knob, from);
    if (draw_arc)
    {
        juce::Path arc;
        // An inset of 2.2 px on each side keeps the arc concentric with the track. At a diameter
        // of 60 the track covers radii 24 to 30 and the arc about 25.6 to 27.8, so black shows on
        // both sides.
        arc.addPieSegment(knob.x + 2.2f, knob.y + 2.2f, knob.diameter - 4.4f, knob.diameter - 4.4f, from,
                          knob.value_angle, 0.92f);
        g.fillPath(arc);
    }
}

bool Real2_Skin::paint_background(juce::Graphics& g, juce::Rectangle<int> bounds, juce::Rectangle<int> content,
                                  bool is_section)
{
    if (!is_section)
    {
        g.setColour(juce::Colour(0xff202020));
        g.fillRect(content);
        return true;
    }
    // Every repaint of a section fills the same gradient: its pixels are kept.
    if (section_backgrounds.size() >= max_section_backgrounds)
        section_backgrounds.clear();
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The key must hold whatever changes the pixels. The gradient is vertical, so of bounds only
    // top and bottom count. The scale is kept in thousandths (1.25 becomes 1250) to compare as an
    // integer. The size check runs before this lookup, so a full map is emptied even if it already
    // holds the key.
    const std::array<int, 7> key{bounds.getY(),      bounds.getBottom(), content.getX(),
                                 content.getY(),     content.getWidth(), content.getHeight(),
                                 juce::roundToInt(scale * 1000.0f)};
    section_backgrounds[key].fill(g,
                                  juce::ColourGradient(juce::Colour(0xff202020), (float)bounds.getCentreX(),
                                                       (float)bounds.getY(), juce::Colour(0xff101010),
                                                       (float)bounds.getCentreX(), (float)bounds.getBottom(),
                                                       false),
                                  content);
    return true;
}

} // namespace qvr_gui
