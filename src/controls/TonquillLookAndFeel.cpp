// The look-and-feel: skin delegation for buttons and section titles, component properties,
// caption room in combo boxes and sliders, short texts, the embedded typeface and the alert,
// tooltip, bubble and progress-bar drawing.
#include "controls/TonquillLookAndFeel.h"

#include "controls/TextPictures.h"

#include "controls/ComponentColours.h"
#include "controls/EmbeddedTypeface.h"

#include "controls/MultiCombo.h"
#include "controls/MyLabel.h"
#include "controls/MySlider.h"
#include "controls/MyTextButton.h"
#include "controls/skins/Skin_Images.h"
#include "controls/skins/Skin_Renderer.h"
#include "core/AppState.h"
#include "core/DefaultLookAndFeel.h"
#include "core/Helpers.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "core/Skins.h"

#include <FontData.h>

#include <cmath>

namespace qvr_gui
{

namespace
{
// A property that was not set reads as false, so callers need not test for it first.
bool property(juce::Component& c, const char* name)
{
    return (bool)c.getProperties().getWithDefault(name, false);
}

/** The "font_size" property, or -1. */
int font_size_property(juce::Component& c)
{
    return (int)c.getProperties().getWithDefault("font_size", -1);
}

// Callers ask this before they use the value, so that the -1 which stands for a missing property
// does not enter a size calculation.
bool has_font_size(juce::Component& c)
{
    return c.getProperties().contains("font_size");
}

bool is_enabled_with_parents(juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (!p->isEnabled())
            return false;
    return true;
}

bool phone_layout()
{
    return qvr_audio_app::Layout::phone.load();
}

Combo_Look combo_look(juce::ComboBox& box, bool& is_captioned)
{
    return TonquillLookAndFeel::get_combo_look(box, is_captioned);
}

/** A 14 x 14 solid triangle pointing left or right, pale blue-white. */
std::unique_ptr<juce::Drawable> make_arrow(bool left)
{
    juce::Path p;
    if (left)
        p.addTriangle(1.0f, 7.0f, 13.0f, 1.0f, 13.0f, 13.0f);
    else
        p.addTriangle(13.0f, 7.0f, 1.0f, 1.0f, 1.0f, 13.0f);
    auto d = std::make_unique<juce::DrawablePath>();
    d->setPath(p);
    d->setFill(juce::Colour(212, 228, 255));
    return d;
}

const juce::Drawable& arrow_image(bool left)
{
    // Both drawables are built at the first call and then shared by all arrow buttons; callers get
    // a const reference and must not keep a changed copy in mind of them.
    static const auto left_arrow = make_arrow(true);
    static const auto right_arrow = make_arrow(false);
    return left ? *left_arrow : *right_arrow;
}

/** The framework's version 3 button shape with a flat fill. */
void draw_button_shape(juce::Graphics& g, const juce::Path& outline, juce::Colour colour, float height)
{
    const float main_alpha = colour.getFloatAlpha();
    g.setColour(colour);
    g.fillPath(outline);
    // The light line fades with the square of the fill's brightness: an opaque fill of brightness
    // 1 gets an alpha of 0.4, one of 0.5 only 0.1, so dark buttons show hardly any shine.
    g.setColour(
        juce::Colours::white.withAlpha(0.4f * main_alpha * colour.getBrightness() * colour.getBrightness()));
    // The outline is moved down by one and then squeezed vertically, which keeps the light line
    // inside the shape at both ends. At a height of 20 the factor is 0.92, so y 0 goes to 0.92 and
    // y 20 to 19.32. The height is a divisor and must not be 0.
    g.strokePath(outline, juce::PathStrokeType(1.0f),
                 juce::AffineTransform::translation(0.0f, 1.0f).scaled(1.0f, (height - 1.6f) / height));
    // The dark outline goes over the light line. Its colour also stays set in the context after
    // the return, and draw_own_button_face draws its selection frame with it.
    g.setColour(juce::Colours::black.withAlpha(0.4f * main_alpha));
    g.strokePath(outline, juce::PathStrokeType(1.0f));
}

// May be null; callers fall back to a fixed colour then.
qvr_app::AppState* process_state()
{
    return qvr_audio_app::ProcessWide::get_app_state();
}

/** The relative luminance of a colour (0 black to 1 white). */
float relative_luminance(juce::Colour c)
{
    // Undoes the sRGB curve, with its straight part near black, because luminance has to be summed
    // from linear light.
    auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * channel(c.getFloatRed()) + 0.7152f * channel(c.getFloatGreen()) +
           0.0722f * channel(c.getFloatBlue());
}

/** The tick's colour on a box filled with `fill`: `preferred` where it stands out from the fill
    (3:1 or more), else the contrasting text colour. */
juce::Colour tick_colour(juce::Colour preferred, juce::Colour fill)
{
    const float a = relative_luminance(preferred), b = relative_luminance(fill);
    // The ratio runs from 1 for equal luminances to 21 for white against black; the 0.05 keeps the
    // divisor above 0.
    const float ratio = (juce::jmax(a, b) + 0.05f) / (juce::jmin(a, b) + 0.05f);
    return ratio >= 3.0f ? preferred : qvr_app::contrasting_text_colour(fill);
}

/** A tick drawn in `area`: a short stroke down to the lower third, then a long one up to the top
    right. */
juce::Path tick_path(juce::Rectangle<float> area)
{
    juce::Path tick;
    tick.startNewSubPath(area.getRelativePoint(0.0f, 0.55f));
    tick.lineTo(area.getRelativePoint(0.38f, 0.9f));
    tick.lineTo(area.getRelativePoint(1.0f, 0.1f));
    return tick;
}
} // namespace

//==================================================================================================

TonquillLookAndFeel::TonquillLookAndFeel()
{
    // JUCE caches the typeface it found for a font. Clearing the cache makes it ask
    // getTypefaceForFont again for fonts that were resolved before this object existed.
    juce::Typeface::clearTypefaceCache();
}

// The face is made once, at the first call, and shared from then on.
juce::Typeface::Ptr TonquillLookAndFeel::get_embedded_typeface()
{
    // Read by a loader of our own: JUCE's would first scan every font folder of the machine.
    static const juce::Typeface::Ptr face = []() -> juce::Typeface::Ptr
    {
        auto own = std::make_unique<Embedded_Typeface>(tq_font_data::DejaVuSans_ttf,
                                                       (size_t)tq_font_data::DejaVuSans_ttfSize);
        // Typeface::Ptr counts references and takes over the object, so the unique_ptr has to let
        // go of it. If the loader could not open the data, the unique_ptr deletes it and JUCE's
        // own loader gets the same bytes.
        if (own->is_open())
            return own.release();
        return juce::Typeface::createSystemTypefaceFor(tq_font_data::DejaVuSans_ttf,
                                                       (size_t)tq_font_data::DejaVuSans_ttfSize);
    }();
    return face;
}

juce::Typeface::Ptr TonquillLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    // Only fonts that ask for JUCE's default sans-serif name get the embedded face; a font with
    // another name is looked up by the base class.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        return get_embedded_typeface();
    return juce::LookAndFeel_V3::getTypefaceForFont(font);
}

// Stores fixed colours on the button, so it has to be called again when the state's button_colour
// changes. The full colour is used for on and a darker one for off, each with a text colour that
// contrasts with it.
void TonquillLookAndFeel::colour_button(juce::Button& button, const qvr_app::AppState* state)
{
    const juce::Colour a(state != nullptr ? state->button_colour : 0xffffffffu);
    // Opaque white counts as no chosen colour, as does a missing state, and gets a fixed dark grey
    // for off. Other colours are scaled to a little over half: a channel of 200 becomes 105.
    const juce::Colour e =
        a.getARGB() == 0xffffffffu
            ? juce::Colour(0xff202020u)
            : juce::Colour((juce::uint8)(a.getRed() * 0.5263158f), (juce::uint8)(a.getGreen() * 0.5263158f),
                           (juce::uint8)(a.getBlue() * 0.5263158f), a.getAlpha());
    button.setColour(juce::TextButton::buttonOnColourId, a);
    button.setColour(juce::TextButton::buttonColourId, e);
    button.setColour(juce::TextButton::textColourOnId, qvr_app::contrasting_text_colour(a));
    button.setColour(juce::TextButton::textColourOffId, qvr_app::contrasting_text_colour(e));
}

// Copies what the drawing needs out of a MultiCombo, so the combo methods below share one source
// for the caption's geometry. For another kind of box it returns the default look and sets the
// flag to false.
Combo_Look TonquillLookAndFeel::get_combo_look(juce::ComboBox& box, bool& is_multi_combo)
{
    auto* combo = dynamic_cast<MultiCombo*>(&box);
    is_multi_combo = combo != nullptr;
    if (combo == nullptr)
        return {};
    Combo_Look look;
    look.has_visible_caption = combo->has_visible_caption();
    look.caption_at_left = combo->caption_at_left();
    // A negative width would push the box out to the left of its component, so it counts as 0.
    look.caption_width = juce::jmax(0, combo->caption_width);
    look.caption_height = combo->get_caption_height();
    look.caption_gap = combo->caption_gap;
    look.popup_drop = combo->popup_drop;
    look.show_arrow = combo->show_arrow;
    return look;
}

// Starts at the parent, so a component that is itself a section gets the one around it. The
// nearest section wins, and null means there is none.
Section_Look_Source* TonquillLookAndFeel::find_section(juce::Component& component)
{
    for (auto* c = component.getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* section = dynamic_cast<Section_Look_Source*>(c))
            return section;
    return nullptr;
}

//==================================================================================================
// Buttons

void TonquillLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                               const juce::Colour& background, bool highlighted, bool down)
{
    // Arrow buttons are drawn the same under every skin, so they are handled before the renderer
    // is asked. Left wins where both properties are set.
    const bool left = property(button, "left_arrow");
    if (left || property(button, "right_arrow"))
    {
        const auto& image = arrow_image(left);
        const int image_height = 14;
        // The 14 pixel image is drawn at half size, so 7 pixels are centred: a button 20 high
        // gives an offset of 6.
        const int dy = (button.getHeight() - image_height / 2) / 2;
        image.draw(g, is_enabled_with_parents(button) ? 1.0f : 0.5f,
                   juce::AffineTransform::scale(0.5f).translated(10.0f, (float)dy));
        return;
    }

    const auto skin = qvr_app::get_current_skin();
    if (skin.renderer != nullptr)
    {
        // The renderer gets two chances: to draw the button by itself, or to draw a flat button
        // with the fill worked out below. If it declines both, the button's own face is drawn. The
        // switch light is added in the last two cases only, so a renderer that draws everything
        // must show that state itself.
        if (skin.renderer->draw_button_background(g, button, highlighted, down))
            return;
        auto* text_button = dynamic_cast<MyTextButton*>(&button);
        const bool plain = text_button != nullptr && text_button->style == 1;
        const bool page = property(button, "page_button");
        const bool alert = property(button, "alert");
        const bool in_use = property(button, "in_use");
        const bool on = button.getToggleState();
        const bool enabled = button.isEnabled();

        bool in_header = false;
        juce::Colour c(0x00000000u);
        if (auto* section = find_section(button))
        {
            const auto look = section->get_section_look();
            auto* section_component = dynamic_cast<juce::Component*>(section);
            // Only a direct child of the section can count as a header button, because the two
            // bounds compared below must share one coordinate space.
            if (look.header_visible && !look.header_vertical &&
                button.getParentComponent() == section_component && look.title_label != nullptr)
            {
                const auto b = button.getBounds(), l = look.title_label->getBounds();
                // The two vertical ranges must overlap. A button from 2 to 18 beside a title from
                // 0 to 20 is in the header; one that starts at 20 is not.
                in_header = b.getY() < l.getBottom() && l.getY() < b.getBottom();
            }
            // Header buttons do not take the section's colour, and a colour_index of -1 means the
            // section has none.
            if (look.colour_index != -1 && !in_header)
                c = look.colour;
        }
        // Alpha 0 means that no colour has been found so far. A section colour that is fully
        // transparent ends up here too and is replaced by the application's control colour, or by
        // white without a state.
        if (c.getAlpha() == 0)
        {
            auto* state = process_state();
            c = juce::Colour(state != nullptr ? state->control_colour : 0xffffffffu);
        }
        // The button's own colour replaces the section's, except on a plain button that is on.
        if (text_button != nullptr && property(button, "own_colour") && !(plain && on))
            c = text_button->own_colour;
        juce::Colour fill = alert ? juce::Colour(0xffff0000u) : c;
        // In use but not on is shown at 40% strength (102 of 255). An alert keeps its full red.
        if (!alert && in_use && !on)
            fill = fill.withAlpha((juce::uint8)102);
        if (skin.renderer->draw_flat_button(g, button.getLocalBounds().toFloat(), on || alert || in_use,
                                            highlighted, down, plain, enabled, page, in_header, fill))
        {
            light_switch(g, button, fill);
            return;
        }
    }
    draw_own_button_face(g, button, background, highlighted, down);
    light_switch(g, button, background);
}

void TonquillLookAndFeel::light_switch(juce::Graphics& g, juce::Button& button, juce::Colour colour)
{
    if (!button.getToggleState() || !property(button, "switch"))
        return;
    // The colour at a lit strength (as a skin lights an accent) over most of the face: a switch
    // that stands alone has no neighbour to tell its state by, so its face must.
    const auto lit = colour.getAlpha() == 0
                         ? juce::Colours::white
                         : juce::Colour::fromHSV(colour.getHue(), colour.getSaturation(),
                                                 juce::jmax(0.8f, colour.getBrightness()), 1.0f);
    const auto face = button.getLocalBounds().toFloat().reduced(2.0f);
    g.setColour(lit.withAlpha(button.isEnabled() ? 0.45f : 0.2f));
    // The corner follows the shorter side: a face of 50 by 20 gets a radius of 2.8.
    g.fillRoundedRectangle(face, 0.14f * juce::jmin(face.getWidth(), face.getHeight()));
}

void TonquillLookAndFeel::draw_own_button_face(juce::Graphics& g, juce::Button& button,
                                               juce::Colour background, bool highlighted, bool down)
{
    // Keyboard focus shows as a stronger saturation and a disabled button as a lower alpha.
    // Pressed or hovered then moves the result away from its own brightness, with pressed the
    // stronger of the two.
    auto base = background.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f)
                    .withMultipliedAlpha(button.isEnabled() ? 0.9f : 0.5f);
    if (down)
        base = base.contrasting(0.2f);
    else if (highlighted)
        base = base.contrasting(0.1f);

    // One pixel less than the button, because the outline starts at 0.5: its one-pixel line then
    // falls on whole pixels and stays inside the button.
    const float w = (float)button.getWidth() - 1.0f, h = (float)button.getHeight() - 1.0f;
    if (w <= 0.0f || h <= 0.0f)
        return;
    const auto skin = qvr_app::get_current_skin();
    const float corner = (float)skin.corner_size;
    const bool flat_left = button.isConnectedOnLeft(), flat_right = button.isConnectedOnRight();
    const bool flat_top = button.isConnectedOnTop(), flat_bottom = button.isConnectedOnBottom();

    juce::Path outline;
    // A corner is rounded only if neither of its two sides touches a neighbour. A button connected
    // on the right has both right corners square, so that a row of buttons looks like one strip.
    outline.addRoundedRectangle(0.5f, 0.5f, w, h, corner, corner, !(flat_left || flat_top),
                                !(flat_right || flat_top), !(flat_left || flat_bottom),
                                !(flat_right || flat_bottom));
    draw_button_shape(g, outline, juce::Colour(0xff202020u), h);

    juce::Path inner;
    inner.addRoundedRectangle(1.5f, 1.5f, w - 2.0f, h - 2.0f, corner, corner, !(flat_left || flat_top),
                              !(flat_right || flat_top), !(flat_left || flat_bottom),
                              !(flat_right || flat_bottom));
    // The face lies one pixel inside the dark shape drawn before it, which leaves a dark rim
    // around it.
    draw_button_shape(g, inner, base, h - 2.0f);

    if (auto* text_button = dynamic_cast<MyTextButton*>(&button);
        text_button != nullptr && text_button->show_selected_frame && button.getRadioGroupId() != 0 &&
        button.getToggleState())
    {
        juce::Path frame;
        // Only a button of a radio group that is on gets this frame. No colour is set for it: it
        // takes the translucent black that draw_button_shape left in the context, so a drawing
        // step put in between would change its colour.
        frame.addRoundedRectangle(3.5f, 3.5f, w - 6.0f, h - 6.0f, corner);
        g.strokePath(frame, juce::PathStrokeType(2.0f));
    }
}

// Returns the font unchanged where the text fits, else a lower one. The result is not taller than
// the font passed in, even where that font is below the smallest size. Without a width or a text
// there is nothing to measure and the font comes back as it is.
juce::Font TonquillLookAndFeel::fitted_font(const juce::Font& font, const juce::String& text, int width, int lines)
{
    if (width <= 0 || text.isEmpty())
        return font;
    float needed = 0.0f;
    const bool breaks = text.containsAnyOf("\r\n");
    // Text on one line, or with its own breaks, needs room for its widest line. Text that may wrap
    // needs it only for its widest word, since lines can break between words; whether the wrapped
    // lines fit the height is not tested here.
    if (lines <= 1 || breaks)
    {
        for (const auto& line : juce::StringArray::fromLines(text))
            needed = juce::jmax(needed, font.getStringWidthFloat(line.trim()));
    }
    else
        for (const auto& word : juce::StringArray::fromTokens(text, " ", ""))
            needed = juce::jmax(needed, font.getStringWidthFloat(word));
    // Text with its own line breaks is drawn line by line and never squashed: a line wider than
    // the room would be broken inside a word.
    const float squash = breaks ? 1.0f : fitted_squash;
    // A little room for rounding of the glyph positions.
    const float room = (float)width - 1.0f;
    if (needed * squash <= room)
        return font;
    constexpr float smallest = 7.0f;
    // The width is taken to shrink in step with the height. For text with its own breaks, a font
    // of 20 that needs 200 pixels in a width of 101 has a room of 100 and becomes 10 high; in a
    // width of 51 it would be 5 and stops at 7.
    const float height = juce::jmax(smallest, font.getHeight() * room / (needed * squash));
    return font.withHeight(juce::jmin(font.getHeight(), height));
}

// `left` and `room` go in as the preferred place and come out changed only if the text would have
// to shrink there. The caller must draw with the values that come back, since the font was
// measured for them.
juce::Font TonquillLookAndFeel::fitted_font_or_whole_width(const juce::Font& font, const juce::String& text,
                                                           int width, int lines, int& left, int& room)
{
    auto fitted = fitted_font(font, text, room, lines);
    // The retry is made only where it gains room. In a button 40 wide with an indent of 8, the
    // room grows from 24 to 38 with one pixel left free on each side.
    if (fitted.getHeight() < font.getHeight() && room < width - 2)
    {
        left = 1;
        room = juce::jmax(0, width - 2);
        fitted = fitted_font(font, text, room, lines);
    }
    return fitted;
}

juce::Font TonquillLookAndFeel::getTextButtonFont(juce::TextButton& button, int button_height)
{
    float size = 20.0f;
    // -1 means no size was set, and any other negative size counts by its magnitude. The cap of
    // 0.7 of the height applies either way: a button 20 high gets at most 14.
    if (auto* b = dynamic_cast<MyTextButton*>(&button); b != nullptr && b->font_size != -1)
        size = (float)std::abs(b->font_size);
    return juce::Font(juce::jmin(0.7f * (float)button_height, size));
}

void TonquillLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont(button, button.getHeight());
    g.setFont(font);
    const bool on = button.getToggleState();
    // The colour is settled in steps, each overriding the one before: the button's own on or off
    // colour, the skin's image colour while on, and last the renderer's answer.
    auto colour =
        button.findColour(on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);

    auto* my = dynamic_cast<MyTextButton*>(&button);
    const auto skin = qvr_app::get_current_skin();
    if (my != nullptr && on && skin.has_button_image(my->style))
        colour = skin.get_button_image(my->style).text_colour;
    if (skin.renderer != nullptr)
    {
        const bool plain = my != nullptr && my->style == 1;
        // These rules repeat those of drawButtonBackground (plain style, own colour, 40% for in
        // use), so that the renderer picks a text colour for the fill the button was drawn with. A
        // change to one belongs in the other as well.
        const bool lit = plain && !on && property(button, "in_use");
        juce::Colour fill(0x00000000u);
        if (my != nullptr && property(button, "own_colour") && !(plain && on))
            fill = my->own_colour;
        if (lit && !fill.isTransparent())
            fill = fill.withAlpha((juce::uint8)102);
        // An empty answer keeps the colour found so far.
        if (const auto skin_colour = skin.renderer->get_button_text_colour(lit || on, plain, fill))
            colour = *skin_colour;
    }
    const auto text_colour = colour.withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f);
    g.setColour(text_colour);

    const int width = button.getWidth(), height = button.getHeight();
    // A button 10 high gets 3 pixels above and below, and from about 13 upwards it is 4. A
    // y_indent other than -1 replaces this.
    int y_indent = juce::jmin(4, juce::roundToInt(0.3f * (float)height));
    if (my != nullptr && my->y_indent != -1)
        y_indent = my->y_indent;
    // The smaller of a limit by font and a limit by size. For a font of 14 in a button of 80 by 24
    // both give 8; connected on the left, the second gives 2 + 3 = 5, since a joined button needs
    // less room at its edge.
    int x_indent = juce::jmin(juce::roundToInt(0.6f * font.getHeight()),
                              2 + juce::jmin(width, height) / 2 / (button.isConnectedOnLeft() ? 4 : 2));
    if (my != nullptr && my->x_indent != -1)
        x_indent = my->x_indent;
    const int text_width = width - 2 * x_indent;
    if (text_width <= 0)
        return;
    auto text = button.getButtonText();
    // The short text is chosen by the width at the full font size, before shrinking or wrapping is
    // considered.
    if (my != nullptr && my->short_text.isNotEmpty() &&
        (int)std::ceil(font.getStringWidthFloat(text)) > text_width)
        text = my->short_text;
    const int text_height = height - 2 * y_indent;
    // One or two lines, by how many font heights fit: 32 pixels with a font of 14 give 2, 16
    // pixels give 1. A room lower than the font still counts as one line.
    const int lines = juce::jmax(1, juce::jmin(2, (int)((float)text_height / font.getHeight())));
    int left = x_indent, room = text_width;
    // A narrow button gives its text the whole width before the text gets smaller, unless it
    // sets its own indent.
    const auto fitted = my == nullptr || my->x_indent == -1
                            ? fitted_font_or_whole_width(font, text, width, lines, left, room)
                            : fitted_font(font, text, room, lines);
    g.setFont(fitted);
    draw_fitted_text(g, text, {left, y_indent, room, text_height}, fitted, text_colour,
                     juce::Justification::centred, 2, fitted_squash);
}

void TonquillLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted,
                                           bool down)
{
    if (button.hasKeyboardFocus(true))
    {
        g.setColour(button.findColour(juce::TextEditor::focusedOutlineColourId));
        g.drawRect(0, 0, button.getWidth(), button.getHeight());
    }
    // The property sets the size outright. Without it a button 16 high gets 12, and from 20
    // upwards the size stays at 15.
    const float fs = has_font_size(button) ? (float)font_size_property(button)
                                           : juce::jmin(0.75f * (float)button.getHeight(), 15.0f);
    const bool has_text = button.getButtonText().isNotEmpty();
    float tw, th;
    if (has_text)
        tw = th = 1.1f * fs;
    else
    {
        // Without a text the box takes the button's whole area less 4 pixels; "square" then limits
        // it by the height as well.
        tw = (float)button.getWidth() - 4.0f;
        th = (float)button.getHeight() - 4.0f;
        if (property(button, "square"))
            tw = th = juce::jmin((float)button.getWidth() - 4.0f, (float)button.getHeight());
    }
    drawTickBox(g, button, 4.0f, ((float)button.getHeight() - th) / 2.0f, tw, th, button.getToggleState(),
                button.isEnabled(), highlighted, down);
    if (!has_text)
        return;
    g.setColour(button.findColour(juce::ToggleButton::textColourId));
    g.setFont(fs);
    if (!button.isEnabled())
        g.setOpacity(0.5f);
    // The text starts right of the box: with a font of 12 the box side is 13.2, so in a button 100
    // wide the text begins at 18 and has 80 pixels, which leaves 2 at the right.
    g.drawFittedText(button.getButtonText(), (int)tw + 5, 0, button.getWidth() - (int)tw - 7,
                     button.getHeight(), juce::Justification::centredLeft, 10);
}

void TonquillLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y,
                                      float w, float h, bool ticked, bool enabled, bool, bool)
{
    // The square's side comes from the width alone and the height only centres it: 20 by 30 gives
    // a box of 18, placed 6 pixels down. A caller must therefore pass a width that also fits the
    // height.
    const float box = 0.9f * w;
    const juce::Rectangle<float> square(x, y + (h - box) / 2.0f, box, box);
    // Off, the box is faint; under the pointer a little stronger, but never as strong as on,
    // which also shows a tick: on and off never look alike, with the pointer over them or not.
    const auto face = component.findColour(juce::TextButton::buttonOnColourId);
    juce::Colour fill(0xff181818u);
    // The strength tells the states apart: 255 when ticked, 170 under the pointer and 102
    // otherwise. A disabled box keeps the fixed dark fill.
    if (enabled)
        fill = face.withAlpha((juce::uint8)(ticked ? 255 : component.isMouseOverOrDragging() ? 170 : 102));
    g.setColour(fill);
    g.fillRect(square);
    // Below 4 pixels a tick could not be made out, so only the fill shows the state.
    if (!ticked || box < 4.0f)
        return;
    // The tick is compared with the face at full alpha, which is how a ticked box is filled. When
    // disabled, the grey has a contrast of about 4.5 to the dark fill and so passes the 3:1 test
    // in tick_colour.
    g.setColour(tick_colour(enabled ? component.findColour(juce::ToggleButton::tickColourId)
                                    : juce::Colour(0xff808080u),
                            enabled ? face.withAlpha((juce::uint8)255) : fill));
    // Inset and stroke grow with the box: 18 pixels give a line of 2.52, while a box of 10 would
    // give 1.4 and gets the minimum of 1.5.
    g.strokePath(tick_path(square.reduced(box * 0.18f)),
                 juce::PathStrokeType(juce::jmax(1.5f, box * 0.14f), juce::PathStrokeType::curved,
                                      juce::PathStrokeType::rounded));
}

//==================================================================================================
// Bubbles, alerts, tooltips, progress bars

void TonquillLookAndFeel::drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble,
                                     const juce::Point<float>&, const juce::Rectangle<float>& body)
{
    juce::Path p;
    // The pointer's base shrinks with a small bubble so that it does not take up a whole side: a
    // body of 100 by 40 gets 8 instead of 15.
    const float pointer = juce::jmin(15.0f, 0.2f * body.getWidth(), 0.2f * body.getHeight());
    p.addBubble(body.reduced(0.5f), body.getUnion(juce::Rectangle<float>(0.0f, 0.0f, 1.0f, 1.0f)),
                {0.0f, 0.0f}, 5.0f, pointer);
    g.setColour(bubble.findColour(juce::BubbleComponent::backgroundColourId));
    g.fillPath(p);
    g.setColour(bubble.findColour(juce::BubbleComponent::outlineColourId));
    g.strokePath(p, juce::PathStrokeType(1.0f));
}

juce::AlertWindow*
TonquillLookAndFeel::createAlertWindow(const juce::String& title, const juce::String& message,
                                       const juce::String& button1, const juce::String& button2,
                                       const juce::String& button3, juce::MessageBoxIconType icon,
                                       int buttons, juce::Component* associated)
{
    // The base class creates the window with its buttons already added, so they can be recoloured
    // afterwards. Buttons added to the window later keep their own colour, and the caller takes
    // over the window as from the base class.
    auto* window = juce::LookAndFeel_V3::createAlertWindow(title, message, button1, button2, button3, icon,
                                                           buttons, associated);
    for (auto* child : window->getChildren())
        if (auto* b = dynamic_cast<juce::Button*>(child))
            b->setColour(juce::TextButton::buttonColourId, juce::Colour(0xff505050u));
    return window;
}

// The three alert sizes read the layout at each call, so a window opened after a layout change
// gets the new ones.
int TonquillLookAndFeel::getAlertWindowButtonHeight()
{
    return phone_layout() ? 24 : 32;
}

juce::Font TonquillLookAndFeel::getAlertWindowMessageFont()
{
    return juce::Font(phone_layout() ? 20.0f : 25.0f);
}

juce::Font TonquillLookAndFeel::getAlertWindowFont()
{
    return juce::Font(phone_layout() ? 15.0f : 20.0f);
}

void TonquillLookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll(findColour(juce::TooltipWindow::backgroundColourId));
    g.setColour(findColour(juce::TooltipWindow::outlineColourId));
    g.drawRect(0, 0, width, height, 1);
    juce::AttributedString s;
    s.setJustification(juce::Justification::centred);
    s.append(text, juce::Font(13.0f, juce::Font::bold), findColour(juce::TooltipWindow::textColourId));
    juce::TextLayout layout;
    // The text is laid out again here at up to 400 pixels a line. Font and limit have to agree
    // with the layout that measured the tooltip's window, or the lines would break differently
    // from the size given.
    layout.createLayoutWithBalancedLineLengths(s, 400.0f);
    layout.draw(g, juce::Rectangle<float>((float)width, (float)height));
}

void TonquillLookAndFeel::drawProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                          double progress, const juce::String& text)
{
    g.fillAll(bar.findColour(juce::ProgressBar::backgroundColourId));
    // A finished task shows a full bar; only an unknown progress (negative or beyond 1) moves.
    if (progress >= 0.0 && progress <= 1.0)
    {
        g.setColour(bar.findColour(juce::ProgressBar::foregroundColourId));
        // One pixel is left free on each side: at a width of 102, a progress of 0.5 fills 50
        // pixels. The limit keeps a rounded value inside the bar.
        g.fillRect(1, 1, juce::jlimit(0, width - 2, (int)((width - 2) * progress)), height - 2);
    }
    else
    {
        const auto foreground = bar.findColour(juce::ProgressBar::foregroundColourId);
        const int stripe = height * 2;
        // The pattern moves one pixel every 15 milliseconds and starts over after one stripe: a
        // bar 10 high has stripes of 20 and repeats every 300 milliseconds. It is taken from the
        // clock, so it moves only as often as the bar is repainted. The test avoids a remainder by
        // 0 when the height is 0.
        const int position = stripe > 0 ? (int)(juce::Time::getMillisecondCounter() / 15) % stripe : 0;
        juce::Path p;
        // Starting left of the bar and ending one stripe beyond it keeps both ends covered while
        // the pattern slides. The step of at least 1 lets the loop end even when the height is 0.
        for (float x = (float)-position; x < (float)(width + stripe); x += (float)juce::jmax(1, stripe))
            p.addQuadrilateral(x, 0.0f, x + (float)stripe * 0.5f, 0.0f, x, (float)height,
                               x - (float)stripe * 0.5f, (float)height);
        // The glossy bar is drawn into an image and then used as the fill of the stripes, so the
        // shading stays in place while the stripes move over it. An image needs at least one pixel
        // each way.
        juce::Image im(juce::Image::ARGB, juce::jmax(1, width), juce::jmax(1, height), true);
        {
            // The inner block ends this context, so its drawing is finished before the image is
            // used as a fill.
            juce::Graphics g2(im);
            drawGlassLozenge(g2, 1.0f, 1.0f, (float)(width - 2), (float)(height - 2), foreground, 0.5f, 0.0f,
                             true, true, true, true);
        }
        g.setTiledImageFill(im, 0, 0, 0.85f);
        g.fillPath(p);
    }
    if (text.isNotEmpty())
    {
        g.setColour(juce::Colour(0xffffffffu));
        g.setFont((float)height * 0.6f);
        g.drawText(text, 0, 0, width, height, juce::Justification::centred, false);
    }
}

//==================================================================================================
// Combo boxes and labels

void TonquillLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox& box)
{
    bool captioned = false;
    const auto look = combo_look(box, captioned);
    int x0 = 0, y0 = 0;
    // The caption takes its room on one side only, at the left or at the top; the box and its
    // arrows are drawn in what remains.
    if (captioned && look.has_visible_caption)
    {
        if (look.caption_at_left)
            x0 = look.caption_width;
        else
            y0 = look.caption_height + look.caption_gap;
    }
    // The box's height comes from the first of these that is set: popup_drop, the "font_size"
    // property plus the gap, or what the caption leaves. positionComboBoxText chooses in the same
    // order, and the two must stay in step or the text leaves its box.
    int bh;
    if (captioned && look.popup_drop != -1)
        bh = look.popup_drop;
    else if (has_font_size(box))
        bh = font_size_property(box) + look.caption_gap;
    else
        bh = juce::jmax(0, box.getHeight() - y0);

    const juce::Rectangle<int> area(x0, y0, width - x0, bh);
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRect(area);
    juce::Colour edge;
    // Focus shows as a frame of 2 pixels in the button colour. The colour set here stays in force
    // for the arrow field's frame further down.
    if (box.isEnabled() && box.hasKeyboardFocus(false))
    {
        edge = box.findColour(juce::ComboBox::buttonColourId);
        g.setColour(edge);
        g.drawRect(area, 2);
    }
    else
    {
        edge = box.findColour(juce::ComboBox::outlineColourId);
        g.setColour(edge);
        g.drawRect(area, 1);
    }
    // Only a MultiCombo can do without the arrows; another box has no such setting and gets them.
    if (captioned && !look.show_arrow)
        return;
    // The arrow field is at most 16 pixels wide, at the right edge.
    const int aw = height < 0 ? 0 : juce::jmin(height, 16);
    const int ax = width - aw;
    g.drawRect(ax, y0, aw, bh, 1);
    const float fx = (float)ax, fy = (float)y0, fw = (float)aw, fh = (float)bh;
    juce::Path arrows;
    // Two triangles back to back, an upper one pointing up and a lower one pointing down. In a
    // field of 16 by 20 their tips are at y 5 and 15 and their bases at 9 and 11.
    arrows.addTriangle(fx + 0.5f * fw, fy + 0.25f * fh, fx + 0.2f * fw, fy + 0.45f * fh, fx + 0.8f * fw,
                       fy + 0.45f * fh);
    arrows.addTriangle(fx + 0.5f * fw, fy + 0.75f * fh, fx + 0.2f * fw, fy + 0.55f * fh, fx + 0.8f * fw,
                       fy + 0.55f * fh);
    g.setColour(
        box.findColour(juce::ComboBox::arrowColourId).withMultipliedAlpha(box.isEnabled() ? 1.0f : 0.3f));
    g.fillPath(arrows);
}

juce::Font TonquillLookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    bool captioned = false;
    const auto look = combo_look(box, captioned);
    float size = has_font_size(box) ? (float)font_size_property(box) : -1.0f;
    float available = (float)box.getHeight();
    // A caption above the box takes height from the text; one at the left does not.
    if (captioned && look.has_visible_caption && !look.caption_at_left)
        available -= (float)(look.caption_height + look.caption_gap);
    if (!qvr_audio_app::is_mobile_layout())
    {
        if (size == -1.0f)
            size = 16.0f;
        available *= 0.85f;
    }
    else if (size == -1.0f)
        size = phone_layout() ? 15.0f : 20.0f;
    // With the desktop layout, a box 24 high offers 20.4, the default size of 16 is smaller, and
    // the font becomes 14.
    float height = juce::jmin(available, size) - 2.0f;
    // A low box (a section header's selector, 11 pixels) keeps a text of 9 pixels where it has
    // room for one: smaller, its digits blur into the box.
    if (!qvr_audio_app::is_mobile_layout() && height < 9.0f && size >= 11.0f)
        height = juce::jmax(height, juce::jmin(9.0f, available / 0.85f - 2.0f));
    return juce::Font(height);
}

void TonquillLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    bool captioned = false;
    const auto look = combo_look(box, captioned);
    const bool caption = captioned && look.has_visible_caption;
    const int x = caption && look.caption_at_left ? look.caption_width : 0;
    const int y = caption && !look.caption_at_left ? look.caption_height + look.caption_gap : 0;
    int w = box.getWidth() - x;
    // The height is chosen in the same order as in drawComboBox, so that the label covers the box
    // drawn there and not the caption.
    int lh;
    if (captioned && look.popup_drop != -1)
        lh = look.popup_drop;
    else if (has_font_size(box))
        lh = font_size_property(box) + look.caption_gap;
    else
        lh = box.getHeight() - y;
    // Keeps the text clear of the arrow field, which a MultiCombo may leave out.
    if (!captioned || look.show_arrow)
        w -= juce::jmin(lh, 16);
    label.setBounds(x, y, w, lh);
    label.setFont(getComboBoxFont(box));
}

void TonquillLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    auto* my = dynamic_cast<MyLabel*>(&label);
    const bool vertical = my != nullptr && my->vertical_text;
    bool dimmed_title = false;
    if (auto* section = dynamic_cast<Section_Look_Source*>(label.getParentComponent()))
    {
        const auto look = section->get_section_look();
        // Other labels in a section, and a title that is vertical or being edited, are drawn by
        // the ordinary code below.
        if (look.title_label == &label)
        {
            dimmed_title = look.dimmed;
            const auto skin = qvr_app::get_current_skin();
            if (!label.isBeingEdited() && !vertical && skin.renderer != nullptr)
            {
                auto text = label.getText();
                // A leading "*" is a mark, not part of the title: it is cut off and handed to the
                // renderer as a flag. Only this copy of the text is changed, so the ordinary
                // drawing still shows the star.
                const bool marked = text.startsWith("*");
                if (marked)
                    text = text.substring(1);
                juce::Colour colour = look.colour;
                if (look.dimmed)
                {
                    // A dimmed title is drawn grey into a layer that is blended in at 60%. The
                    // layer has to be closed whether or not the renderer drew, hence before the
                    // test of `drawn`; left open, it would also take in the drawing that follows.
                    g.beginTransparencyLayer(0.6f);
                    colour = juce::Colour(0xff808080u);
                }
                const bool drawn = skin.renderer->draw_section_title(
                    g, label.getLocalBounds().toFloat(), text, getLabelFont(label),
                    label.getJustificationType(), colour, marked, look.ab_active);
                if (look.dimmed)
                    g.endTransparencyLayer();
                if (drawn)
                    return;
            }
        }
    }

    if (const auto background = label.findColour(juce::Label::backgroundColourId);
        !background.isTransparent())
        g.fillAll(background);
    if (my != nullptr && my->rounded_frame)
    {
        // The frame takes the label's outline colour (the context's colour is not defined here).
        g.setColour(label.findColour(juce::Label::outlineColourId));
        g.drawRoundedRectangle(5.5f, 2.5f, (float)label.getWidth() - 11.0f, (float)label.getHeight() - 5.0f,
                               2.0f, 1.0f);
    }
    if (!label.isBeingEdited())
    {
        // The factors multiply: a dimmed title in a disabled component is drawn at 0.4 times 0.5,
        // which is 0.2.
        float alpha = dimmed_title ? 0.4f : 1.0f;
        if (!is_enabled_with_parents(label))
            alpha *= 0.5f;
        const auto font = getLabelFont(label);
        const auto text_colour = label.findColour(juce::Label::textColourId).withMultipliedAlpha(alpha);
        g.setColour(text_colour);
        g.setFont(font);
        if (vertical)
        {
            // The saved state undoes the rotation when the block ends, so the outline further down
            // is drawn upright.
            juce::Graphics::ScopedSaveState state(g);
            // A quarter turn clockwise about the label's top left corner: text at (0, -5) runs
            // downwards from the top, with its baseline 5 pixels from the left edge.
            g.addTransform(juce::AffineTransform::rotation(1.5708f));
            // A caption lying on a bar slider is over the bar's fill as often as not (a light fill
            // behind white text): an outline in the colour that contrasts with the text keeps it
            // readable over the fill and over the empty bar alike.
            g.setColour(qvr_app::contrasting_text_colour(text_colour).withMultipliedAlpha(alpha));
            // Four copies shifted by one pixel each way make the outline; the text itself goes
            // over them last.
            for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
                g.drawSingleLineText(label.getText(), dx, -5 + dy, juce::Justification::left);
            g.setColour(text_colour);
            g.drawSingleLineText(label.getText(), 0, -5, juce::Justification::left);
        }
        else
        {
            auto area = label.getBorderSize().subtractedFrom(label.getLocalBounds());
            auto text = label.getText();
            // Only mobile layouts swap in the short text, and only if the full one is too wide at
            // the label's own font size. drawButtonText does so in every layout.
            if (qvr_audio_app::is_mobile_layout() && my != nullptr && my->short_text.isNotEmpty() &&
                (int)std::ceil(font.getStringWidthFloat(text)) > area.getWidth())
                text = my->short_text;
            // As many lines as the height holds, but at least one: 40 pixels with a font of 14
            // give 2.
            const int lines = juce::jmax(1, (int)((float)area.getHeight() / font.getHeight()));
            juce::Font fitted;
            if (my != nullptr && my->whole_width_when_narrow)
            {
                // The label may give up its border to keep the font size, so the area has to
                // follow the place that comes back.
                int left = area.getX(), room = area.getWidth();
                fitted = fitted_font_or_whole_width(font, text, label.getWidth(), lines, left, room);
                area = area.withX(left).withWidth(room);
            }
            else
                fitted = fitted_font(font, text, area.getWidth(), lines);
            g.setFont(fitted);
            draw_fitted_text(g, text, area, fitted, text_colour, label.getJustificationType(), lines,
                             fitted.getHeight() < font.getHeight() ? fitted_squash
                                                                   : label.getMinimumHorizontalScale());
        }
        g.setColour(label.findColour(juce::Label::outlineColourId).withMultipliedAlpha(alpha));
    }
    else if (label.isEnabled())
        g.setColour(label.findColour(juce::Label::outlineColourId));
    // A transparent outline (the usual one) draws nothing: it is not drawn at all.
    if (!label.findColour(juce::Label::outlineColourId).isTransparent())
        g.drawRect(label.getLocalBounds());
}

//==================================================================================================
// Sliders

void TonquillLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height,
                                           float slider_pos, float min_slider_pos, float max_slider_pos,
                                           juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // An installed slider drawing takes over all styles and gets this object, so that it can call
    // back into it. Without one, the bar styles are drawn by draw_framework_linear_slider and the
    // others as a track with the thumb on top of it.
    if (auto* drawing = slider_drawing())
        drawing->draw_linear_slider(*this, g, x, y, width, height, slider_pos, min_slider_pos, max_slider_pos,
                                    style, slider);
    else if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
        draw_framework_linear_slider(g, x, y, width, height, slider_pos, min_slider_pos, max_slider_pos,
                                     style, slider);
    else
    {
        drawLinearSliderBackground(g, x, y, width, height, slider_pos, min_slider_pos, max_slider_pos, style,
                                   slider);
        drawLinearSliderThumb(g, x, y, width, height, slider_pos, min_slider_pos, max_slider_pos, style,
                              slider);
    }
}

void TonquillLookAndFeel::drawLinearSliderBackground(juce::Graphics& g, int x, int y, int width, int height,
                                                     float slider_pos, float min_slider_pos,
                                                     float max_slider_pos, juce::Slider::SliderStyle style,
                                                     juce::Slider& slider)
{
    // Each part asks for the slider drawing by itself, since it can also be called alone. The base
    // class is named in the other branch because an unqualified call would come back to this
    // method.
    if (auto* drawing = slider_drawing())
        drawing->draw_linear_slider_background(*this, g, x, y, width, height, slider_pos, min_slider_pos,
                                               max_slider_pos, style, slider);
    else
        juce::LookAndFeel_V3::drawLinearSliderBackground(g, x, y, width, height, slider_pos, min_slider_pos,
                                                         max_slider_pos, style, slider);
}

void TonquillLookAndFeel::drawLinearSliderThumb(juce::Graphics& g, int x, int y, int width, int height,
                                                float slider_pos, float min_slider_pos, float max_slider_pos,
                                                juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (auto* drawing = slider_drawing())
        drawing->draw_linear_slider_thumb(*this, g, x, y, width, height, slider_pos, min_slider_pos,
                                          max_slider_pos, style, slider);
    else
        juce::LookAndFeel_V3::drawLinearSliderThumb(g, x, y, width, height, slider_pos, min_slider_pos,
                                                    max_slider_pos, style, slider);
}

void TonquillLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                           float slider_pos, float rotary_start_angle, float rotary_end_angle,
                                           juce::Slider& slider)
{
    if (auto* drawing = slider_drawing())
        drawing->draw_rotary_slider(g, x, y, width, height, slider_pos, rotary_start_angle, rotary_end_angle,
                                    slider);
    else
        juce::LookAndFeel_V3::drawRotarySlider(g, x, y, width, height, slider_pos, rotary_start_angle,
                                               rotary_end_angle, slider);
}

void TonquillLookAndFeel::draw_framework_linear_slider(juce::Graphics& g, int x, int y, int width, int height,
                                                       float slider_pos, float, float,
                                                       juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // A bar grows from its start, or from the middle for a vertical MySlider that is bipolar.
    // `slider_pos` is a pixel position, not the slider's value.
    auto* my = dynamic_cast<MySlider*>(&slider);
    const bool centred = my != nullptr && my->bipolar;
    const int pos = (int)slider_pos;
    juce::Rectangle<int> bar;
    if (style == juce::Slider::LinearBar)
        bar = {x, y, pos - x, height};
    else if (centred)
    {
        // With a height of 100 the middle is 50: a position of 30 fills from 30 to 50 and one of
        // 70 from 50 to 70. At the middle the bar is empty.
        const int m = height / 2;
        bar = pos < m ? juce::Rectangle<int>(x, pos, width, m - pos)
                      : juce::Rectangle<int>(x, m, width, pos - (height - m));
    }
    else
        bar = {x, pos, width, height + 1 - pos};

    const auto base = slider.findColour(juce::Slider::thumbColourId)
                          .withMultipliedSaturation(slider.isEnabled() ? 1.0f : 0.5f)
                          .withMultipliedAlpha(0.8f);
    // The gradient spans the slider's whole height, not the bar's, so the shading does not shift
    // as the value changes.
    g.setGradientFill(
        juce::ColourGradient::vertical(base.brighter(0.08f), 0.0f, base.darker(0.08f), (float)height));
    g.fillRect(bar);
    g.setColour(slider.isEnabled() ? base.darker(0.2f) : juce::Colour(0x80606060u));
    // A thin darker line marks the value at the end of the bar; a bipolar bar has none.
    if (style == juce::Slider::LinearBar)
        g.fillRect(pos, y, 1, height);
    else if (!centred)
        g.fillRect(x, pos, width, 1);
}

int TonquillLookAndFeel::getSliderThumbRadius(juce::Slider& slider)
{
    // The result lies between 2 and 9: a slider 20 high and wide enough gets 9, one 8 high gets 6.
    // getSliderLayout uses this value to widen the slider's bounds, so a change here moves the
    // sliders too.
    return juce::jmin(7, slider.getHeight() / 2, slider.getWidth() / 2) + 2;
}

juce::Label* TonquillLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    // The label is handed over to the slider, which JUCE lets own and delete its text box.
    auto* label = new MyLabel({});
    const auto style = slider.getSliderStyle();
    const bool bar = style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
    if (auto* my = dynamic_cast<MySlider*>(&slider))
    {
        // A slider without its own keyboard target uses its reference component for both.
        label->keyboard_reference = my->keyboard_reference;
        label->keyboard_target =
            my->keyboard_target != nullptr ? my->keyboard_target : my->keyboard_reference;
    }
    if (!bar)
    {
        // The label keeps a plain pointer to the slider. This holds because the slider owns the
        // label and so outlives it.
        label->owner_slider = &slider;
        label->setMouseCursor(slider.getMouseCursor());
    }
    label->setJustificationType(juce::Justification::centred);
    label->setKeyboardType(juce::TextInputTarget::decimalKeyboard);
    namespace colours = component_colours;
    const auto text = colours::find(slider, juce::Slider::textBoxTextColourId);
    // The label's colours apply while the value is only shown, and the TextEditor colours to the
    // editor that the label opens for typing. The resting label has no background or outline, so
    // what lies under it shows through.
    colours::set(*label, juce::Label::textColourId, text);
    colours::set(*label, juce::TextEditor::textColourId, text);
    colours::set(*label, juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    colours::set(*label, juce::Label::outlineColourId, juce::Colours::transparentBlack);
    // Over a bar the editor stays slightly see-through, at 0.7, so that the bar can still be seen
    // behind it; elsewhere it is opaque.
    colours::set(*label, juce::TextEditor::backgroundColourId,
                 colours::find(slider, juce::Slider::textBoxBackgroundColourId).withAlpha(bar ? 0.7f : 1.0f));
    colours::set(*label, juce::TextEditor::outlineColourId, colours::find(slider, juce::Slider::textBoxOutlineColourId));
    colours::set(*label, juce::TextEditor::highlightColourId,
                 colours::find(slider, juce::Slider::textBoxHighlightColourId));
    label->setBorderSize(juce::BorderSize<int>(1));
    label->setFont(juce::Font(14.0f, juce::Font::bold));
    return label;
}

int TonquillLookAndFeel::getSliderPopupPlacement(juce::Slider&)
{
    return juce::BubbleComponent::above;
}

// Starts from JUCE's layout and then makes room for a MySlider's caption and value combo. `r` is
// the height kept free at the top, and each slider style applies it in its own way; the bar styles
// return before that, with JUCE's layout unchanged.
juce::Slider::SliderLayout TonquillLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    auto layout = juce::LookAndFeel_V2::getSliderLayout(slider);
    int r = 0;
    auto* my = dynamic_cast<MySlider*>(&slider);
    if (my != nullptr)
    {
        // label_size has two meanings by its type: a floating-point value is a share of
        // text_height, an integer is a height in pixels. With a text height of 16, both 0.75 and
        // 12 give 12.
        const int t =
            my->label_size.isDouble() ? (int)(my->text_height * (double)my->label_size) : (int)my->label_size;
        const bool shows_label = my->label != nullptr && my->show_label && !my->label->vertical_text;
        const bool combo = my->combo_mode && my->value_combo != nullptr;
        // For a caption height of 12 this keeps 15 pixels free, or 29 when a value combo is shown
        // as well. A value combo without a visible caption takes 15.
        if (shows_label)
            r = t + 3 + (combo ? t + 2 : 0);
        else if (my->value_combo != nullptr)
            r = t + 3;
    }
    const auto style = slider.getSliderStyle();
    auto& s = layout.sliderBounds;
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
        return layout;
    const int tr = getSliderThumbRadius(slider);
    if (style == juce::Slider::IncDecButtons)
    {
        // The buttons reach out by the thumb's radius beside a text box at the side, never past
        // the slider: a part outside it would be cut off (the last step's "+" at the window's edge).
        s = s.withX(s.getX() - tr)
                .withWidth(juce::jmax(0, s.getWidth() + 2 * tr))
                .getIntersection(slider.getLocalBounds());
        return layout;
    }
    if (slider.isHorizontal())
    {
        // JUCE's layout has drawn the bounds in by the thumb's radius on both sides. This takes
        // the inset back, and a fixed one of 8 pixels is applied at the end: a slider 100 wide
        // with a radius of 9 and no text box goes from 82 to 100 and then to 84.
        s.setX(s.getX() - tr);
        s.setWidth(juce::jmax(0, s.getWidth() + 2 * tr));
        s.setY(s.getY() + r);
        // The part taken off is limited to the height there is, so a caption taller than the
        // slider leaves 0 and not a negative height.
        s.setHeight(juce::jmax(0, s.getHeight()) - juce::jmin(s.getHeight(), r));
        if (my != nullptr && my->combo_mode && my->value_combo != nullptr)
        {
            const int left = juce::jmin(s.getWidth(), 3);
            s.setX(s.getX() + left);
            s.setWidth(s.getWidth() - left);
            s.setWidth(s.getWidth() - juce::jmin(s.getWidth(), 3));
        }
        // Three pixels keep the track away from a text box at the side. The smaller value guards a
        // slider that has less than that left.
        const int side = juce::jmin(s.getWidth(), 3);
        if (slider.getTextBoxPosition() == juce::Slider::TextBoxLeft)
        {
            s.setX(s.getX() + side);
            s.setWidth(s.getWidth() - side);
        }
        else if (slider.getTextBoxPosition() == juce::Slider::TextBoxRight)
            s.setWidth(s.getWidth() - side);
        s.setX(s.getX() + 8);
        s.setWidth(juce::jmax(0, s.getWidth() - 16));
        return layout;
    }
    if (slider.isVertical())
    {
        if (my != nullptr)
        {
            // With a caption room of 15 the track moves down by 5 and loses 2 in height; with none
            // it moves up by 10 and gains 13, which takes back part of the inset JUCE left for the
            // thumb.
            s.setY(s.getY() + r - 10);
            s.setHeight(s.getHeight() - juce::jmin(s.getHeight(), r - 13));
        }
        s = juce::Rectangle<int>(s.getX() + 1, s.getY() + 1, juce::jmax(0, s.getWidth() - 2),
                                 juce::jmax(0, s.getHeight() - 2));
        return layout;
    }
    if (slider.isRotary())
    {
        s.setY(s.getY() + r);
        s.setHeight(s.getHeight() - juce::jmin(s.getHeight(), r));
        const auto box = slider.getTextBoxPosition();
        if (box == juce::Slider::TextBoxAbove || box == juce::Slider::TextBoxBelow)
        {
            const auto skin = qvr_app::get_current_skin();
            if (skin.renderer != nullptr && skin.renderer->text_box_in_knob())
            {
                // The skin wants the value inside the knob, so the text box is moved to start at
                // the middle of the knob's bounds: with 15 pixels kept free and a height of 60 it
                // starts at 45.
                layout.textBoxBounds.setY(r + s.getHeight() / 2);
                s.setY(r);
            }
            else if (box == juce::Slider::TextBoxAbove)
            {
                s.setY(s.getY() - 5);
                s.setHeight(s.getHeight() - juce::jmin(s.getHeight(), 3));
            }
            // The knob grows by the text box's height, but by no more than its own height less 15.
            // For a text box of 20, a knob 60 high becomes 80 and one 25 high becomes 35; at 15 or
            // less it stays as it is.
            const int grow = juce::jmin(layout.textBoxBounds.getHeight(), s.getHeight() - 15);
            if (grow > 0)
                s.setHeight(s.getHeight() + grow);
        }
        // One pixel is left free all round, with sizes held at 0 for very small sliders.
        s = juce::Rectangle<int>(s.getX() + 1, s.getY() + 1, juce::jmax(0, s.getWidth() - 2),
                                 juce::jmax(0, s.getHeight() - 2));
    }
    return layout;
}

namespace
{
/** JUCE's process-wide default look-and-feel: an application's, or JUCE's own again. */
class Juce_Default_Look_And_Feel : public qvr_app::Default_Look_And_Feel
{
public:
    void make_default(juce::LookAndFeel& look) const override
    {
        // JUCE keeps only the pointer, so the look-and-feel has to stay alive until reset is
        // called or another one is made the default.
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
    }
    void reset() const override { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }
};
} // namespace

void register_default_look_and_feel()
{
    // The object is static because only its address is handed over, and it must stay valid after
    // this function returns. A second call installs the same object again.
    static const Juce_Default_Look_And_Feel implementation;
    qvr_app::install_default_look_and_feel(&implementation);
}

} // namespace qvr_gui
