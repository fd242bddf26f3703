/*
 * Draws buttons, section headers and section titles with gradients, coloured accents and small
 * round lamps. Control colours pass through accent first, which keeps dark ones visible on the
 * dark bodies. The title painter and the query for its lamp area share layout_title, so the two
 * agree as long as they get the same arguments. Button bodies are painted through a picture store,
 * while the page lamp is drawn over them each time. For plain-style buttons the methods decline
 * with false or an empty optional and leave the work to the caller.
 */
#include "controls/skins/Base_Skin.h"

namespace qvr_gui
{

// A fully transparent colour stands for none and gives white. Otherwise hue and saturation stay,
// brightness is raised to at least 0.8 and the result is opaque: 0xff400000, brightness about
// 0.25, becomes 0xffcc0000.
juce::Colour Base_Skin::accent(juce::Colour c)
{
    if (c.getAlpha() == 0)
        return juce::Colour(0xffffffff);
    return juce::Colour::fromHSV(c.getHue(), c.getSaturation(), juce::jmax(0.8f, c.getBrightness()), 1.0f);
}

void Base_Skin::draw_led(juce::Graphics& g, juce::Point<float> centre, float d, bool on, juce::Colour c)
{
    if (on)
    {
        // The glow, 2.4 times the diameter at a quarter of full alpha, goes first so that the disc
        // lies on top; a lamp of 5 pixels glows over 12. An unlit lamp ignores the colour.
        g.setColour(c.withAlpha((juce::uint8)0x40));
        g.fillEllipse(juce::Rectangle<float>(2.4f * d, 2.4f * d).withCentre(centre));
        g.setColour(c);
    }
    else
    {
        g.setColour(juce::Colour(0xff2a2c2e));
    }
    g.fillEllipse(juce::Rectangle<float>(d, d).withCentre(centre));
}

// Lamp and text are placed as one unit. A font height of 20 becomes 16, so the lamp is 4.48 wide
// and the lead 10.88; with a text 60 wide the total is 70.88. Centred in bounds from 0 to 200, the
// lamp starts at 64.56 and the text at 75.44.
Base_Skin::Title_Layout Base_Skin::layout_title(juce::Rectangle<float> bounds, const juce::String& text,
                                                const juce::Font& font, juce::Justification justification)
{
    Title_Layout out;
    out.font = font.withHeight(font.getHeight() * 0.8f).boldened().withExtraKerningFactor(0.08f);
    const float h = out.font.getHeight();
    const float text_width = std::ceil(out.font.getStringWidthFloat(text));
    const float d = juce::jmax(0.28f * h, 4.0f);
    const float lead = 0.4f * h + d;
    const float total = text_width + lead;
    float start = bounds.getCentreX() - total / 2.0f;
    // Left is tested first and wins if both flags are set; with neither, the centred start stays.
    if (justification.testFlags(juce::Justification::left))
        start = bounds.getX() + 4.0f;
    else if (justification.testFlags(juce::Justification::right))
        start = bounds.getRight() - 4.0f - total;
    out.diameter = d;
    out.led = {start, bounds.getCentreY() - d / 2.0f, d, d};
    out.text = {start + lead, bounds.getY(), juce::jmax(total - lead, 0.0f), bounds.getHeight()};
    return out;
}

void Base_Skin::draw_button_body(juce::Graphics& g, juce::Rectangle<float> area, bool on, bool highlighted,
                                 bool down, juce::Colour body)
{
    // The inset leaves room for the shadow, which is shifted down by 1.5. An area of 30 by 20
    // gives a body of 27 by 17 with a corner radius of 2.38.
    auto rect = juce::Rectangle<float>(area.getX() + 1.5f, area.getY() + 1.5f,
                                       juce::jmax(0.0f, area.getWidth() - 3.0f),
                                       juce::jmax(0.0f, area.getHeight() - 3.0f));
    const float r = 0.14f * juce::jmin(rect.getWidth(), rect.getHeight());

    g.setColour(juce::Colours::black.withAlpha((juce::uint8)0x99));
    g.fillRoundedRectangle(rect.translated(0.0f, 1.5f), r);
    // Moved only after the shadow is drawn: the pressed body sinks towards a shadow that stays in
    // place.
    if (down)
        rect = rect.translated(0.0f, 1.0f);

    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3c3d40), rect.getX(), rect.getY(),
                                           juce::Colour(0xff151618), rect.getX(), rect.getBottom(), false));
    g.fillRoundedRectangle(rect, r);

    if (on)
    {
        // A radial glow, from 35 percent of the body colour's alpha at the centre to nothing at
        // half the width.
        const float inner_alpha = body.getFloatAlpha() * 0.35f;
        g.setGradientFill(juce::ColourGradient(body.withAlpha(inner_alpha), rect.getCentreX(), rect.getCentreY(),
                                               body.withAlpha((juce::uint8)0), rect.getX(), rect.getCentreY(),
                                               true));
        g.fillRoundedRectangle(rect, r);
    }
    if (highlighted)
    {
        g.setColour(juce::Colours::white.withAlpha((juce::uint8)0x0f));
        g.fillRoundedRectangle(rect, r);
    }

    g.setColour(juce::Colours::white.withAlpha((juce::uint8)0x24));
    // Shortened by the radius at both ends, so the highlight stays off the rounded corners.
    g.drawLine(rect.getX() + r, rect.getY() + 1.0f, rect.getRight() - r, rect.getY() + 1.0f, 1.0f);

    // Strokes are centred on their path, so the half-pixel inset keeps the 1 pixel outline within
    // the body.
    const auto outline = juce::Rectangle<float>(rect.getX() + 0.5f, rect.getY() + 0.5f,
                                                juce::jmax(0.0f, rect.getWidth() - 1.0f),
                                                juce::jmax(0.0f, rect.getHeight() - 1.0f));
    if (on)
    {
        g.setColour(body);
        g.drawRoundedRectangle(outline, r, 1.5f);
    }
    else
    {
        g.setColour(juce::Colour(0xff050505));
        g.drawRoundedRectangle(outline, r, 1.0f);
    }
}

bool Base_Skin::draw_flat_button(juce::Graphics& g, juce::Rectangle<float> bounds, bool on, bool highlighted,
                                 bool down, bool plain_style, bool enabled, bool page_button, bool in_header,
                                 juce::Colour colour)
{
    // False means nothing was drawn, and the caller has to paint the button itself.
    if (plain_style)
        return false;
    float h = bounds.getHeight();
    // Keeps a header button off the lowest 2 pixels, the height of the colour band in
    // paint_section_header; the minimum stops the height from going negative.
    if (in_header)
        h -= juce::jmin(h, 2.0f);
    const auto area = bounds.withHeight(h);

    // The layer fades body and lamp together. It must be closed before every return below this
    // point.
    if (!enabled)
        g.beginTransparencyLayer(0.45f);

    auto body = accent(colour);
    // accent returns an opaque colour, so a translucent one gets its alpha back; a fully
    // transparent one keeps the opaque white.
    if (colour.getAlpha() != 0)
        body = body.withAlpha(colour.getAlpha());
    // The body depends only on its size, place within a pixel, states and colour: drawn once, then copied.
    auto key = picture_key(picture_key(0x6275u, (juce::uint64)body.getARGB()),
                           (juce::uint64)((on ? 1 : 0) | (highlighted ? 2 : 0) | (down ? 4 : 0)));
    // The key must cover whatever draw_button_body depends on besides the area, or a stale picture
    // is copied. The states are bits: on and down without highlight give 5.
    button_pictures.draw(g, area.expanded(1.0f), key,
                         [&](juce::Graphics& painter) { draw_button_body(painter, area, on, highlighted, down, body); });

    if (page_button && on)
    {
        const float t = juce::jmax(0.11f * h, 3.0f);
        // Measured up from the body's lower edge, and moved with it when pressed. For h = 30 the
        // lamp is 3.3 wide with its centre 24.87 below the top.
        const float cy = bounds.getY() + h - 1.5f - 1.1f * t + (down ? 1.0f : 0.0f);
        draw_led(g, {bounds.getCentreX(), cy}, t, true, accent(colour));
    }

    if (!enabled)
        g.endTransparencyLayer();
    return true;
}

bool Base_Skin::paint_section_header(juce::Graphics& g, juce::Rectangle<float> header, juce::Colour colour)
{
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff1c1d1f), header.getX(), header.getY(),
                                           juce::Colour(0xff111213), header.getX(), header.getBottom(), false));
    g.fillRect(header);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8)0x0f));
    g.fillRect(header.withHeight(1.0f));
    // The minimum keeps the band inside a header less than 2 pixels high.
    const float band = juce::jmin(header.getHeight(), 2.0f);
    g.setColour(accent(colour).withAlpha((juce::uint8)0xcc));
    g.fillRect(header.withTop(header.getBottom() - band));
    return true;
}

bool Base_Skin::draw_section_title(juce::Graphics& g, juce::Rectangle<float> bounds, juce::String text,
                                   juce::Font font, juce::Justification justification, juce::Colour colour,
                                   bool marked, bool lit)
{
    const auto layout = layout_title(bounds, text, font, justification);
    const auto a = accent(colour);
    // Lit takes precedence over marked and shows a ring: the dark disc covers the middle of the
    // glow, and the inset of half the stroke width keeps the ring within the lamp's outline.
    if (lit)
    {
        g.setColour(a.withAlpha((juce::uint8)0x40));
        g.fillEllipse(layout.led.withSizeKeepingCentre(layout.led.getWidth() * 2.4f,
                                                       layout.led.getHeight() * 2.4f));
        g.setColour(juce::Colour(0xff111213));
        g.fillEllipse(layout.led);
        g.setColour(a);
        g.drawEllipse(layout.led.reduced(0.75f), 1.5f);
    }
    else
    {
        draw_led(g, layout.led.getCentre(), layout.diameter, marked, a);
    }
    g.setColour(a);
    g.setFont(layout.font);
    // The last argument turns off the ellipsis for text that does not fit.
    g.drawText(text, layout.text, juce::Justification::centredLeft, false);
    return true;
}

juce::Rectangle<float> Base_Skin::get_title_led_area(juce::Rectangle<float> bounds, juce::String text,
                                                     juce::Font font, juce::Justification justification)
{
    const auto layout = layout_title(bounds, text, font, justification);
    const float d = layout.diameter;
    // Three lamp diameters wide around the lamp and as high as the bounds: a lamp 4.48 wide at x
    // 64.56 gives 60.08 to 73.52.
    return {layout.led.getX() - d, layout.led.getCentreY() - bounds.getHeight() / 2.0f, 3.0f * d,
            bounds.getHeight()};
}

// The control's own colour is ignored; an empty result leaves the choice to the caller.
std::optional<juce::Colour> Base_Skin::get_button_text_colour(bool on, bool plain_style, juce::Colour)
{
    if (plain_style)
        return std::nullopt;
    return on ? juce::Colour(0xffffffff) : juce::Colour(0xffe8e8e8);
}

} // namespace qvr_gui
