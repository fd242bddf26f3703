/*
 * Paints knobs inside a ring of LEDs, linear sliders as a row of LEDs and buttons of the plain
 * style as keys. The painters work out value, anchor, colour and layout, then call the subclass,
 * Slate_Skin or Carbon_Skin, for the knob's face, the key's face and the text colour. Rings and
 * the still parts of a knob go through knob_pictures and the metal caps through cap_cache, while
 * the pointer is drawn afresh at each paint. Disabled controls go whole into a transparency layer
 * at 0.45, so no path may leave between its begin and its end.
 */
#include "controls/skins/Hardware_Skin.h"

#include "controls/skins/Skinned_Slider.h"
#include "core/AppState.h"
#include "core/ProcessWide.h"

namespace qvr_gui
{
namespace
{
juce::Point<float> at_angle(juce::Point<float> centre, float distance, float angle)
{
    return {centre.x + distance * std::sin(angle), centre.y - distance * std::cos(angle)};
}

constexpr float ring_half_angle = 2.35619f;
} // namespace

// The 0.5 covers a slider that is not bipolar, a range on one side of zero and ends that sum to
// within 1.0. Otherwise zero is measured: -10 to 30 without skew gives 10 / 40 = 0.25.
float Hardware_Skin::zero_position(const juce::Slider& slider, bool bipolar)
{
    const double lo = slider.getMinimum(), hi = slider.getMaximum();
    if (bipolar && std::abs(lo + hi) > 1.0 && lo < 0.0 && hi > 0.0)
        return (float)const_cast<juce::Slider&>(slider).valueToProportionOfLength(0.0);
    return 0.5f;
}

// The first colour found wins. isColourSpecified sees only colours set on the slider itself, which
// keeps the look-and-feel's defaults from hiding the application's accent; an accent with alpha 0
// counts as not set.
juce::Colour Hardware_Skin::knob_colour(const juce::Slider& slider)
{
    if (slider.isColourSpecified(juce::Slider::rotarySliderFillColourId))
        return slider.findColour(juce::Slider::rotarySliderFillColourId);
    if (slider.isColourSpecified(juce::Slider::thumbColourId))
        return slider.findColour(juce::Slider::thumbColourId);
    if (const auto* state = qvr_audio_app::ProcessWide::get_app_state();
        state != nullptr && juce::Colour(state->accent_colour).getAlpha() != 0)
        return juce::Colour(state->accent_colour);
    return slider.getLookAndFeel().findColour(juce::Slider::rotarySliderFillColourId);
}

float Hardware_Skin::led_brightness(float p, float v, float anchor, float fade)
{
    const float distance = std::abs(v - anchor);
    if (distance < 0.0005f)
        return 0.0f;
    // The LED on the anchor belongs to both sides: its product below is 0, which would otherwise
    // switch it off.
    const bool at_anchor = std::abs(p - anchor) < 0.0001f;
    const bool same_side = (p - anchor) * (v - anchor) > 0.0f;
    if (!at_anchor && !same_side)
        return 0.0f;
    return juce::jlimit(0.0f, 1.0f, (distance - std::abs(p - anchor)) / fade + 1.0f);
}

void Hardware_Skin::draw_dot(juce::Graphics& g, juce::Point<float> centre, float d, float b, juce::Colour colour)
{
    if (b > 0.0f)
    {
        g.setColour(colour.withAlpha((juce::uint8)juce::roundToInt(b * 0.25f * 255.0f)));
        g.fillEllipse(juce::Rectangle<float>(2.4f * d, 2.4f * d).withCentre(centre));
    }
    g.setColour(juce::Colour(0xff2a2c2e).interpolatedWith(colour, b));
    g.fillEllipse(juce::Rectangle<float>(d, d).withCentre(centre));
}

void Hardware_Skin::draw_led_ring(juce::Graphics& g, juce::Point<float> centre, float size, float v, float anchor,
                                  juce::Colour colour)
{
    // 21 LEDs, 270 / 20 = 13.5 degrees apart, with number 10 at the top. The fade of 0.05 equals
    // one step, so an LED begins to glow as the value passes its neighbour and is full when the
    // value reaches it.
    for (int i = 0; i <= 20; ++i)
    {
        const float p = (float)i / 20.0f;
        const float angle = -ring_half_angle + p * 2.0f * ring_half_angle;
        draw_dot(g, at_angle(centre, 0.46f * size, angle), 0.045f * size, led_brightness(p, v, anchor, 0.05f),
                 colour);
    }
}

void Hardware_Skin::draw_led_row(juce::Graphics& g, juce::Rectangle<float> area, bool vertical, bool bipolar,
                                 float v, float anchor, juce::Colour colour)
{
    const float length = vertical ? area.getHeight() : area.getWidth();
    const float cross = vertical ? area.getWidth() : area.getHeight();
    const float u = juce::jlimit(3.0f, 8.0f, 0.35f * cross);
    const float dmax = juce::jlimit(1.5f, 4.0f, 0.175f * cross);
    // For a 200 by 20 area u = 7 and dmax = 3.5, so n = 1 + (int)(196.5 / 7.7) = 26. The floor of
    // 5 keeps the divisions by n - 1 away from zero.
    int n = juce::jmax(5, 1 + (int)((length - dmax) / (1.1f * u)));
    // An odd count puts one LED exactly at 0.5, the anchor of a symmetric range; the 26 above
    // become 25.
    if (bipolar && n % 2 == 0)
        --n;
    const float d = juce::jmin(dmax, length / (2.0f * (float)n));
    const float travel = juce::jmax(length - d, 1.0f);
    const float fade = 1.0f / (float)(n - 1);
    for (int i = 0; i < n; ++i)
    {
        const float p = (float)i / (float)(n - 1);
        const float along = p * travel + d / 2.0f;
        const auto centre = vertical ? juce::Point<float>(area.getX() + area.getWidth() / 2.0f, area.getBottom() - along)
                                     : juce::Point<float>(area.getX() + along, area.getY() + area.getHeight() / 2.0f);
        draw_dot(g, centre, d, led_brightness(p, v, anchor, fade), colour);
    }
}

bool Hardware_Skin::draw_rotary_slider(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                                       float, float, juce::Slider& slider)
{
    const bool bipolar = is_bipolar(slider);
    const auto colour = knob_colour(slider);
    const float anchor = bipolar ? zero_position(slider, true) : 0.0f;
    const juce::Point<float> centre((float)x + (float)width * 0.5f, (float)y + (float)height * 0.5f);
    const float s = (float)juce::jmin(width, height);
    const bool enabled = is_enabled_in_tree(slider);
    if (!enabled)
        g.beginTransparencyLayer(0.45f);
    // The ring depends only on its size, value, anchor and colour: drawn once, then copied.
    const float ring_extent = 0.46f * s + 1.2f * 0.045f * s + 2.0f;
    // The area must hold the outermost glow: LED centres at 0.46 * s, a glow radius of 1.2 LED
    // diameters and a margin of 2, so 46 + 5.4 + 2 = 53.4 for s = 100. The centre is not in the
    // key, as moving a knob does not change its ring.
    knob_pictures.draw(g, juce::Rectangle<float>(2.0f * ring_extent, 2.0f * ring_extent).withCentre(centre),
                       picture_key(picture_key(picture_key(picture_key(0x21a9u, s), slider_pos), anchor),
                                   (juce::uint64)colour.getARGB()),
                       [&](juce::Graphics& painter) { draw_led_ring(painter, centre, s, slider_pos, anchor, colour); });
    // Maps 0 to 1 onto the ring's own -135 to 135 degrees, so the pointer aims at the LED of the
    // value; the angles passed in are ignored.
    draw_knob_face(g, centre, s, slider_pos * 4.712389f - 2.3561945f);
    if (!enabled)
        g.endTransparencyLayer();
    return true;
}

bool Hardware_Skin::draw_linear_slider(juce::Slider::LookAndFeelMethods&, juce::Graphics& g, int x, int y,
                                       int width, int height, float, float, float, juce::Slider::SliderStyle style,
                                       juce::Slider& slider)
{
    // Declines the bars and the styles with two or three values: a row of LEDs shows a single
    // value.
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
        return false;
    const bool bipolar = is_bipolar(slider);
    const float v = (float)slider.valueToProportionOfLength(slider.getValue());
    const auto colour = knob_colour(slider);
    const float anchor = bipolar ? zero_position(slider, true) : 0.0f;
    const bool enabled = is_enabled_in_tree(slider);
    if (!enabled)
        g.beginTransparencyLayer(0.45f);
    draw_led_row(g, {(float)x, (float)y, (float)width, (float)height}, style == juce::Slider::LinearVertical,
                 bipolar, v, anchor, colour);
    if (!enabled)
        g.endTransparencyLayer();
    return true;
}

void Hardware_Skin::draw_key_outline(juce::Graphics& g, juce::Rectangle<float> key, float corner, float thickness,
                                     juce::Colour colour, bool lit)
{
    // The glow is twice the line's width and drawn first. At thickness 2 it spans from 1 outside
    // the key's edge to 3 inside, and the line over it from 1 to 3 inside.
    if (lit)
    {
        g.setColour(colour.withAlpha((juce::uint8)0x4c));
        g.drawRoundedRectangle(key.reduced(thickness / 2.0f), corner, 2.0f * thickness);
        g.setColour(colour);
    }
    else
    {
        g.setColour(juce::Colour(0xff3a3b3f));
    }
    g.drawRoundedRectangle(key.reduced(thickness), corner, thickness);
}

bool Hardware_Skin::draw_flat_button(juce::Graphics& g, juce::Rectangle<float> bounds, bool on, bool highlighted,
                                     bool down, bool plain_style, bool enabled, bool page_button, bool in_header,
                                     juce::Colour colour)
{
    if (!plain_style)
        return Base_Skin::draw_flat_button(g, bounds, on, highlighted, down, plain_style, enabled, page_button,
                                           in_header, colour);
    if (!enabled)
        g.beginTransparencyLayer(0.45f);
    const auto c = accent(colour);
    const bool lit = on || down;
    const juce::Rectangle<float> key(bounds.getX() + 2.0f, bounds.getY() + 2.0f,
                                     juce::jmax(0.0f, bounds.getWidth() - 4.0f),
                                     juce::jmax(0.0f, bounds.getHeight() - 4.0f));
    const float m = juce::jmin(key.getWidth(), key.getHeight());
    const float r = 0.08f * m;
    // The dark body has to lie under the face, since Carbon_Skin draws only an outline and an
    // unlit Slate_Skin face is nearly transparent.
    g.setColour(juce::Colour(0xff111214));
    g.fillRoundedRectangle(key, r);
    draw_button_face(g, key, r, juce::jmax(0.05f * m, 1.5f), lit, c);
    if (highlighted)
    {
        g.setColour(juce::Colours::white.withAlpha((juce::uint8)0x0d));
        g.fillRoundedRectangle(key, r);
    }
    if (!enabled)
        g.endTransparencyLayer();
    return true;
}

std::optional<juce::Colour> Hardware_Skin::get_button_text_colour(bool on, bool plain_style, juce::Colour colour)
{
    if (!plain_style)
        return on ? juce::Colour(0xffffffff) : juce::Colour(0xffe8e8e8);
    if (on && colour.getAlpha() != 0)
    {
        // The text contrasts with the key's blended colour. At full alpha pure yellow has a
        // perceived brightness near 0.97 and gets dark text, pure blue about 0.26 and gets white.
        const auto face = juce::Colour(0xff111214).interpolatedWith(accent(colour), colour.getFloatAlpha());
        return face.getPerceivedBrightness() > 0.55f ? juce::Colour(0xff1a1a1a) : juce::Colour(0xffffffff);
    }
    return text_colour(on);
}

juce::Rectangle<float> Hardware_Skin::face_bounds(juce::Point<float> centre, float size, float r)
{
    // The body with its shadow (0.03 * size lower and larger) and the cap's outline, with a margin.
    const float extent = r + 0.06f * size + juce::jmax(0.008f * size, 1.0f) + 2.0f;
    return juce::Rectangle<float>(2.0f * extent, 2.0f * extent).withCentre(centre);
}

void Hardware_Skin::draw_body(juce::Graphics& g, juce::Point<float> centre, float size, float r)
{
    g.setColour(juce::Colours::black.withAlpha((juce::uint8)0x8c));
    g.fillEllipse(juce::Rectangle<float>(2.0f * r + 0.03f * size, 2.0f * r + 0.03f * size)
                      .withCentre(centre.translated(0.0f, 0.03f * size)));
    const auto body = juce::Rectangle<float>(2.0f * r, 2.0f * r).withCentre(centre);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3a3a3c), 0.0f, body.getY(), juce::Colour(0xff0c0c0d),
                                           0.0f, body.getBottom(), false));
    g.fillEllipse(body);
}

void Hardware_Skin::draw_pointer(juce::Graphics& g, juce::Point<float> centre, float size, float inner, float outer,
                                 float angle, juce::Colour colour)
{
    juce::Path line;
    line.startNewSubPath(at_angle(centre, inner, angle));
    line.lineTo(at_angle(centre, outer, angle));
    g.setColour(colour);
    g.strokePath(line, juce::PathStrokeType(juce::jmax(0.035f * size, 1.5f), juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
}

juce::Image Hardware_Skin::make_cap_image(int n, int style)
{
    juce::Image image(juce::Image::ARGB, n, n, true);
    const float h = (float)n / 2.0f;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            const float x = (float)j + 0.5f - h, y = (float)i + 0.5f - h;
            const float f = std::sqrt(x * x + y * y);
            if (f > h)
                continue;
            const float a = std::atan2(y, x);
            // Adding 270 degrees turns the cosine into sin(2a): two bright and two dark sectors,
            // 0.58 plus or minus 0.26. The effect grows from nothing at the centre to full
            // strength at 0.35 * h, which hides the point where the sectors meet.
            float shade = std::cos(2.0f * a + 4.712389f) * 0.26f * juce::jmin(f / (0.35f * h), 1.0f) + 0.58f;
            // Hashes the number of the ring, not the pixel, so all pixels of a ring share one
            // offset of at most 0.0175 either way: the grain runs in circles and comes out the
            // same at each build.
            auto t = (juce::uint32)(int)(1.5f * f) * 0x9e3779b1u;
            t ^= t >> 13;
            t *= 0x5bd1e995u;
            t ^= t >> 15;
            shade += ((float)(t & 0xffffu) / 65535.0f - 0.5f) * 0.035f;
            if (style == 1)
                shade *= 1.0f - 0.12f * (f / h) * (f / h);
            if (f > 0.9f * h)
                shade *= 0.82f;
            shade = juce::jlimit(0.0f, 1.0f, shade);
            // Softens the last pixel before the edge: at a distance of h - 0.4 the alpha is 0.4,
            // and from one pixel inwards it is 1.
            const float alpha = juce::jlimit(0.0f, 1.0f, h - f);
            image.setPixelAt(j, i, juce::Colour::fromFloatRGBA(0.97f * shade, 0.98f * shade, shade, alpha));
        }
    return image;
}

void Hardware_Skin::draw_cap(juce::Graphics& g, juce::Point<float> centre, float size, float r, int style)
{
    // Sized in physical pixels to stay sharp on scaled displays: r = 26.64 at scale 2 gives
    // 106.56, rounded to 107.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int n = juce::jmax(1, juce::roundToInt(2.0f * r * scale));
    // The key is the pixel size alone, without the style, so a cache may serve one style only;
    // Slate_Skin passes 0 throughout and Carbon_Skin 1.
    auto found = cap_cache.find(n);
    if (found == cap_cache.end())
        found = cap_cache.emplace(n, make_cap_image(n, style)).first;
    const auto square = juce::Rectangle<float>(2.0f * r, 2.0f * r).withCentre(centre);
    g.setOpacity(1.0f); // images take the context's alpha: the ticks' faint white must not carry over
    g.drawImage(found->second, square, juce::RectanglePlacement::stretchToFit);
    g.setColour(juce::Colours::black.withAlpha((juce::uint8)0x99));
    g.drawEllipse(square, juce::jmax(0.008f * size, 1.0f));
}

std::vector<int> Hardware_Skin::get_cached_cap_sizes() const
{
    std::vector<int> sizes;
    for (const auto& entry : cap_cache)
        sizes.push_back(entry.first);
    return sizes;
}

void Slate_Skin::draw_button_face(juce::Graphics& g, juce::Rectangle<float> key, float corner, float thickness,
                                  bool lit, juce::Colour colour)
{
    const auto face = key.reduced(thickness / 2.0f);
    if (lit)
    {
        // Both move a channel by the factor 1.3: 100 becomes 255 - (int)(155 / 1.3) = 136 in
        // `light` and (int)(100 / 1.3) = 76 in `dark`. The gradient is radial, light in the centre
        // and dark at the distance of the key's corner.
        auto lighten = [](juce::uint8 c) { return (juce::uint8)(255 - (int)((255 - c) / 1.3f)); };
        auto darken = [](juce::uint8 c) { return (juce::uint8)((int)(c / 1.3f)); };
        const auto light = juce::Colour(lighten(colour.getRed()), lighten(colour.getGreen()),
                                        lighten(colour.getBlue()), colour.getAlpha());
        const auto dark = juce::Colour(darken(colour.getRed()), darken(colour.getGreen()), darken(colour.getBlue()),
                                       colour.getAlpha());
        g.setGradientFill(juce::ColourGradient(light, key.getCentreX(), key.getCentreY(), dark, key.getX(),
                                               key.getY(), true));
    }
    else
    {
        g.setColour(colour.withAlpha((juce::uint8)0x1a));
    }
    g.fillRoundedRectangle(face, corner);
    draw_key_outline(g, key, corner, thickness, colour, lit);
}

juce::Colour Slate_Skin::text_colour(bool on) const
{
    // get_button_text_colour asks with `on` true only for a transparent colour; accent then gives
    // white, so the lit face is bright and needs dark text.
    return on ? juce::Colour(0xff1a1a1a) : juce::Colour(0xffd0d0d0);
}

void Slate_Skin::draw_knob_face(juce::Graphics& g, juce::Point<float> centre, float size, float angle)
{
    const float c = 0.36f * size;
    const float e = 0.74f * c;
    // The body, its ticks and the cap do not move with the value: drawn once per size, then copied.
    knob_pictures.draw(g, face_bounds(centre, size, c), picture_key(0x5e1au, size),
                       [&](juce::Graphics& painter)
                       {
                           draw_body(painter, centre, size, c);
                           painter.setColour(juce::Colours::white.withAlpha((juce::uint8)0x17));
                           // 20 ticks, 18 degrees apart, between the body and the cap. At size 100
                           // the body's radius is 36 and the cap's 26.64, and the ticks run from
                           // 27.7 to 34.9.
                           for (int i = 0; i < 40; i += 2)
                           {
                               const float a = (float)i * juce::MathConstants<float>::twoPi / 40.0f;
                               const auto from = at_angle(centre, 0.7696f * c, a), to = at_angle(centre, 0.97f * c, a);
                               painter.drawLine(from.x, from.y, to.x, to.y, juce::jmax(0.008f * size, 1.0f));
                           }
                           draw_cap(painter, centre, size, e, 0);
                       });
    // Kept out of the picture because it turns with the value. It lies in the gap between the cap
    // and the body's edge, 27.2 to 34.2 at size 100.
    draw_pointer(g, centre, size, 1.02f * e, 0.95f * c, angle, juce::Colour(0xffe6e6e6));
}

void Carbon_Skin::draw_button_face(juce::Graphics& g, juce::Rectangle<float> key, float corner, float thickness,
                                   bool lit, juce::Colour colour)
{
    // Leaves the inside of the key to the dark body that draw_flat_button has painted, lit or not.
    draw_key_outline(g, key, corner, thickness, colour, lit);
}

juce::Colour Carbon_Skin::text_colour(bool on) const
{
    return on ? juce::Colour(0xffffffff) : juce::Colour(0xffd0d0d0);
}

void Carbon_Skin::draw_knob_face(juce::Graphics& g, juce::Point<float> centre, float size, float angle)
{
    const float c = 0.36f * size;
    const float d = 0.9f * c;
    knob_pictures.draw(g, face_bounds(centre, size, c), picture_key(0xcab0u, size),
                       [&](juce::Graphics& painter)
                       {
                           draw_body(painter, centre, size, c);
                           draw_cap(painter, centre, size, d, 1);
                       });
    // This pointer lies on the cap itself, from 14.6 to 29.8 at size 100 with a cap radius of
    // 32.4, so it is dark against the metal.
    draw_pointer(g, centre, size, 0.45f * d, 0.92f * d, angle, juce::Colour(0xff121212));
}

} // namespace qvr_gui
