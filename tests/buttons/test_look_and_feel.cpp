// The look-and-feel: the embedded face, button colouring and text contrast, metrics, tick boxes,
// the skin calls of buttons and section titles, the progress bar, and every control kind painted
// without a skin.
#include "ButtonsSupport.h"

#include "controls/EmbeddedTypeface.h"
#include "controls/Indicator.h"
#include "controls/MultiCombo.h"
#include "controls/MyLabel.h"
#include "controls/MySlider.h"
#include "controls/MyTextButton.h"
#include "controls/MyToggleButton.h"
#include "controls/PatchColourButton.h"
#include "controls/TonquillLookAndFeel.h"
#include "controls/TouchSelectButton.h"
#include "core/Helpers.h"
#include "controls/skins/Skin_Renderer.h"
#include "core/AppState.h"
#include "core/Skins.h"
#include "pages/Radio.h"

#include <gtest/gtest.h>

#include <cmath>

using qvr_gui::TonquillLookAndFeel;

namespace
{
/** Makes a look-and-feel JUCE's default for the scope (fonts resolve through it then). */
struct Default_Look_And_Feel
{
    Default_Look_And_Feel()
    {
        // Typefaces already resolved through the former default stay in JUCE's cache, so the cache
        // has to be emptied after the switch or fonts could still get the old face.
        juce::LookAndFeel::setDefaultLookAndFeel(&laf);
        juce::Typeface::clearTypefaceCache();
    }
    ~Default_Look_And_Feel()
    {
        // The destructor's body runs before the member laf is destroyed, so JUCE never holds a
        // pointer to a dead look-and-feel. The cache is cleared again so that faces resolved
        // through laf do not leak into later tests.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        juce::Typeface::clearTypefaceCache();
    }
    TonquillLookAndFeel laf;
};

/** A renderer that declines everything and records the calls the look-and-feel makes. */
struct Recording_Renderer : qvr_app::Skin_Renderer
{
    qvr_app::Skin_Renderer* get_fallback() override { return nullptr; }
    bool text_box_in_knob() const override { return false; }
    bool outline_mapped_controls() const override { return false; }
    qvr_gui::Skin_Images* get_images() override { return nullptr; }
    bool draw_linear_slider(juce::Slider::LookAndFeelMethods&, juce::Graphics&, int, int, int, int, float,
                            float, float, juce::Slider::SliderStyle, juce::Slider&) override
    {
        return false;
    }
    bool draw_rotary_slider(juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override
    {
        return false;
    }
    bool draw_linear_slider_background(juce::Slider::LookAndFeelMethods&, juce::Graphics&, int, int, int, int,
                                       float, float, float, juce::Slider::SliderStyle, juce::Slider&) override
    {
        return false;
    }
    bool draw_linear_slider_thumb(juce::Slider::LookAndFeelMethods&, juce::Graphics&, int, int, int, int,
                                  float, float, float, juce::Slider::SliderStyle, juce::Slider&) override
    {
        return false;
    }
    bool draw_button_background(juce::Graphics&, juce::Button&, bool, bool) override { return false; }
    // Returns true, as draw_section_title does, while the other bool methods return false. The
    // face counts as drawn by the skin, and the test reads what was asked for instead of looking
    // at pixels.
    bool draw_flat_button(juce::Graphics&, juce::Rectangle<float>, bool on, bool, bool, bool plain, bool,
                          bool page, bool in_header, juce::Colour colour) override
    {
        flat.push_back({on, plain, page, in_header, colour.getARGB()});
        return true;
    }
    bool paint_background(juce::Graphics&, juce::Rectangle<int>, juce::Rectangle<int>, bool) override
    {
        return false;
    }
    bool paint_section_header(juce::Graphics&, juce::Rectangle<float>, juce::Colour) override
    {
        return false;
    }
    // Builds one readable entry per title, such as "Filter marked FF4080C0": the text, the marks
    // that are set, then the colour as eight hex digits with alpha first.
    bool draw_section_title(juce::Graphics&, juce::Rectangle<float>, juce::String text, juce::Font,
                            juce::Justification, juce::Colour colour, bool marked, bool lit) override
    {
        titles.add(text + (marked ? " marked" : "") + (lit ? " lit" : "") + " " +
                   colour.toDisplayString(true));
        return true;
    }
    juce::Rectangle<float> get_title_led_area(juce::Rectangle<float> b, juce::String, juce::Font,
                                              juce::Justification) override
    {
        return b;
    }
    std::optional<juce::Colour> get_button_text_colour(bool, bool, juce::Colour) override { return {}; }

    // Filled by position in draw_flat_button, so the order of these fields must stay that of the
    // list there; swapping two of the bools would still compile.
    struct Flat
    {
        bool lit, plain, page, in_header;
        juce::uint32 colour;
    };
    std::vector<Flat> flat;
    juce::StringArray titles;
};

// Installs a renderer as the current skin for a scope and leaves no skin set afterwards, whatever
// was set before. The test keeps its own shared pointer to the renderer to read the records.
struct Current_Skin
{
    explicit Current_Skin(std::shared_ptr<qvr_app::Skin_Renderer> r)
    {
        qvr_app::set_current_skin({0, 7, std::move(r)});
    }
    ~Current_Skin() { qvr_app::set_current_skin({}); }
};

/** A section as the look-and-feel sees it. */
struct Test_Section : juce::Component, qvr_gui::Section_Look_Source
{
    // The title takes the top 20 pixels of a section 200 wide and 100 high, so a button placed at
    // y 0 lies beside the title and one at y 40 lies below it.
    Test_Section()
    {
        addAndMakeVisible(title);
        title.setBounds(0, 0, 100, 20);
        setBounds(0, 0, 200, 100);
    }
    // Hands out a copy of the look member with the title label filled in, so a test can change
    // look between two paints and the next paint sees the change.
    qvr_gui::Section_Look get_section_look() override
    {
        look.title_label = &title;
        return look;
    }
    juce::Label title{"Section:Filter"};
    qvr_gui::Section_Look look;
};

// Draws the component and its children into a transparent image of the component's own size. The
// look-and-feel is set just for the drawing and taken off again, so the component does not refer
// to it once the caller's look-and-feel is gone.
juce::Image paint(juce::Component& c, juce::LookAndFeel& laf)
{
    c.setLookAndFeel(&laf);
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    {
        juce::Graphics g(image);
        c.paintEntireComponent(g, false);
    }
    c.setLookAndFeel(nullptr);
    return image;
}

// Counts each pixel with any alpha, so the faint edges of antialiased shapes count as well. The
// right and bottom edges of the area are exclusive.
int drawn_pixels(const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt(x, y).getAlpha() != 0 ? 1 : 0;
    return n;
}
} // namespace

TEST(LookAndFeel, TheDefaultSansSerifIsTheEmbeddedFace)
{
    // Has to exist before the first font below is measured, as the default font finds its face
    // through the default look-and-feel.
    Default_Look_And_Feel scope;
    const auto embedded = TonquillLookAndFeel::get_embedded_typeface();
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(embedded->getName(), "DejaVu Sans");
    // Compares typeface pointers: the default font must resolve to the very same object, not just
    // to a face of the same name.
    EXPECT_EQ(scope.laf.getTypefaceForFont(juce::Font(20.0f)), embedded);

    const juce::String sample("Filter Envelope Attack 123");
    const float default_width = juce::Font(20.0f).getStringWidthFloat(sample);
    const float embedded_width = juce::Font(embedded).withHeight(20.0f).getStringWidthFloat(sample);
    // A control measurement: the monospaced face must differ by more than 5 pixels, which shows
    // that the width depends on the face and that the equality below means something.
    const float other_width = juce::Font(juce::Font::getDefaultMonospacedFontName(), 20.0f, juce::Font::plain)
                                  .getStringWidthFloat(sample);
    EXPECT_FLOAT_EQ(default_width, embedded_width);
    EXPECT_GT(std::abs(default_width - other_width), 5.0f);
    // The width comes from the embedded face's advance widths alone: the same on every machine.
    EXPECT_EQ((int)std::ceil(default_width), 226);

    // Text drawn with the default font is the embedded face's, pixel for pixel.
    const auto draw = [&](const juce::Font& font)
    {
        // The text starts at x 2 and is about 226 wide, so it ends near 228 and fits in the 300
        // pixels without being cut off.
        juce::Image image(juce::Image::ARGB, 300, 30, true);
        juce::Graphics g(image);
        g.setColour(juce::Colours::white);
        g.setFont(font);
        g.drawSingleLineText(sample, 2, 22);
        return image;
    };
    const auto a = draw(juce::Font(20.0f)), b = draw(juce::Font(embedded).withHeight(20.0f));
    int differing = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 300; ++x)
            differing += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // Two empty images would also have no differing pixels, so a minimum of drawn ones is asked
    // for.
    EXPECT_GT(drawn_pixels(a, {0, 0, 300, 30}), 200);
}

TEST(LookAndFeel, TheEmbeddedFaceDrawsAsJucesOwnLoaderOfTheSameFile)
{
    // The editor reads its face with a loader of its own; JUCE's reads the same file here.
    juce::MemoryBlock data;
    // The path is a macro set by the build. Nothing after this can be compared without the data,
    // so a failed load ends the test here.
    ASSERT_TRUE(juce::File(TQ_EMBEDDED_FONT_FILE).loadFileAsData(data));
    const auto juces = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
    const auto ours = TonquillLookAndFeel::get_embedded_typeface();
    ASSERT_NE(juces, nullptr);
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(ours->getName(), juces->getName());
    EXPECT_EQ(ours->getStyle(), juces->getStyle());
    EXPECT_FLOAT_EQ(ours->getAscent(), juces->getAscent());
    EXPECT_FLOAT_EQ(ours->getDescent(), juces->getDescent());

    // Kerned pairs (AV, To, Wa), accents and signs, a character the face lacks (its empty box).
    const juce::String texts[] = {"AVATAR Wave To Ty yo", "Filter 1 > Cutoff -12.5 dB", juce::CharPointer_UTF8("\xc3\x84\xc3\xb6\xc3\xbc \xc2\xb0 \xe2\x99\xaf \xe2\x80\xa6 \xe4\xb8\xad")};
    // Small, common and large heights, with 31.5 to cover a height that is not a whole number.
    for (const float height : {9.0f, 13.0f, 20.0f, 31.5f})
        for (const auto& text : texts)
        {
            const juce::Font a(juces), b(ours);
            EXPECT_FLOAT_EQ(b.withHeight(height).getStringWidthFloat(text), a.withHeight(height).getStringWidthFloat(text))
                << text << " " << height;
            const auto draw = [&](const juce::Font& font)
            {
                juce::Image image(juce::Image::ARGB, 600, 50, true);
                juce::Graphics g(image);
                g.setColour(juce::Colours::white);
                g.setFont(font.withHeight(height));
                g.drawSingleLineText(text, 3, 38);
                return image;
            };
            // Both images come from the same lambda, so the loader behind the font is the only
            // thing that differs between them.
            const auto ia = draw(a), ib = draw(b);
            int differing = 0;
            for (int y = 0; y < ia.getHeight(); ++y)
                for (int x = 0; x < ia.getWidth(); ++x)
                    differing += ia.getPixelAt(x, y) != ib.getPixelAt(x, y) ? 1 : 0;
            EXPECT_EQ(differing, 0) << text << " " << height;
            EXPECT_GT(drawn_pixels(ib, {0, 0, 600, 50}), 20) << text << " " << height;
        }

    // Data that is no face: not open, no glyph of its own (JUCE then measures with its fallback).
    const char junk[] = "not a font";
    // The size is 11 bytes, the ten characters and the closing zero. The raw pointer is kept for
    // the calls that the base type does not offer; the Ptr in the next line owns the object and
    // must live as long as the pointer is used.
    auto* broken = new qvr_gui::Embedded_Typeface(junk, sizeof(junk));
    const juce::Typeface::Ptr held(broken);
    EXPECT_FALSE(broken->is_open());
    EXPECT_FALSE(broken->loadGlyphIfPossible('a'));
}

TEST(LookAndFeel, ButtonColouringAndTextContrast)
{
    qvr_app::AppState state("Tonquill-Vire", "Tonquill-Zurezu", "Vire");
    juce::TextButton button;
    // Pure white is a case of its own: its off colour is a dark grey with white text. One step
    // away, 0xfffffffe, the general rule applies and each channel drops to a little over half: 255
    // becomes 134 (0x86), 254 becomes 133 (0x85) and 0 stays 0. That off colour is still bright
    // enough for black text.
    const struct
    {
        juce::uint32 colour, off, on_text, off_text;
    } cases[] = {
        {0xffffffffu, 0xff202020u, 0xff000000u, 0xffffffffu},
        {0xfffffffeu, 0xff868685u, 0xff000000u, 0xff000000u},
        {0xff0000ffu, 0xff000086u, 0xffffffffu, 0xffffffffu},
    };
    for (const auto& c : cases)
    {
        state.button_colour = c.colour;
        TonquillLookAndFeel::colour_button(button, &state);
        EXPECT_EQ(button.findColour(juce::TextButton::buttonOnColourId).getARGB(), c.colour);
        EXPECT_EQ(button.findColour(juce::TextButton::buttonColourId).getARGB(), c.off);
        EXPECT_EQ(button.findColour(juce::TextButton::textColourOnId).getARGB(), c.on_text);
        EXPECT_EQ(button.findColour(juce::TextButton::textColourOffId).getARGB(), c.off_text);
    }
    // For greys the text turns from white to black between 127 and 128. Red takes white text
    // although one of its channels is full, and yellow takes black, so the brightest channel alone
    // does not decide.
    const std::pair<juce::uint32, juce::uint32> contrast[] = {{0xff808080u, 0xff000000u},
                                                              {0xff7f7f7fu, 0xffffffffu},
                                                              {0xffff0000u, 0xffffffffu},
                                                              {0xffffff00u, 0xff000000u}};
    for (const auto& [face, text] : contrast)
        EXPECT_EQ(qvr_app::contrasting_text_colour(juce::Colour(face)).getARGB(), text);
}

TEST(LookAndFeel, MetricsByLayout)
{
    TonquillLookAndFeel laf;
    juce::ComboBox combo;
    combo.setSize(100, 20);
    juce::Slider slider;
    slider.setSize(10, 40);
    EXPECT_EQ(laf.getSliderThumbRadius(slider), 7);
    EXPECT_EQ(laf.getSliderPopupPlacement(slider), juce::BubbleComponent::above);
    EXPECT_FLOAT_EQ(laf.getComboBoxFont(combo).getHeight(), 14.0f);
    EXPECT_EQ(laf.getAlertWindowButtonHeight(), 32);
    EXPECT_FLOAT_EQ(laf.getAlertWindowMessageFont().getHeight(), 25.0f);
    EXPECT_FLOAT_EQ(laf.getAlertWindowFont().getHeight(), 20.0f);
    {
        // The scope covers this block only; the combo box font goes from 14 to 13 here, to 18 in
        // the tablet block, and the checks after the blocks run in the first layout again.
        tq_controls::Layout_Scope phone(false, true);
        EXPECT_FLOAT_EQ(laf.getComboBoxFont(combo).getHeight(), 13.0f);
        EXPECT_EQ(laf.getAlertWindowButtonHeight(), 24);
        EXPECT_FLOAT_EQ(laf.getAlertWindowMessageFont().getHeight(), 20.0f);
        EXPECT_FLOAT_EQ(laf.getAlertWindowFont().getHeight(), 15.0f);
    }
    {
        tq_controls::Layout_Scope tablet(true);
        EXPECT_FLOAT_EQ(laf.getComboBoxFont(combo).getHeight(), 18.0f);
    }
    // The property replaces the size chosen by layout, but it is not the final height: 10 gives a
    // font 8 high.
    combo.getProperties().set("font_size", 10);
    EXPECT_FLOAT_EQ(laf.getComboBoxFont(combo).getHeight(), 8.0f);

    // A combo box of the edition without a caption reads as a plain one; its arrow can go.
    qvr_gui::MultiCombo multi("Multi");
    multi.setSize(100, 20);
    // An output argument of get_combo_look; it starts as false so that the check for true proves
    // the call has set it.
    bool is_multi = false;
    const auto look = TonquillLookAndFeel::get_combo_look(multi, is_multi);
    EXPECT_TRUE(is_multi);
    EXPECT_FALSE(look.has_visible_caption);
    EXPECT_FLOAT_EQ(laf.getComboBoxFont(multi).getHeight(), 14.0f);
    juce::Label text;
    // The arrow takes 16 of the 100 pixels, which leaves 84 for the text. With show_arrow off the
    // text gets the full width.
    laf.positionComboBoxText(multi, text);
    EXPECT_EQ(text.getBounds(), juce::Rectangle<int>(0, 0, 84, 20));
    multi.show_arrow = false;
    laf.positionComboBoxText(multi, text);
    EXPECT_EQ(text.getBounds(), juce::Rectangle<int>(0, 0, 100, 20));

    qvr_gui::MyTextButton button("B");
    EXPECT_FLOAT_EQ(laf.getTextButtonFont(button, 40).getHeight(), 20.0f);
    EXPECT_FLOAT_EQ(laf.getTextButtonFont(button, 20).getHeight(), 14.0f);
    // The negative size gives a font 12 high on a button of height 40, where the button's height
    // alone gave 20.
    button.font_size = -12;
    EXPECT_FLOAT_EQ(laf.getTextButtonFont(button, 40).getHeight(), 12.0f);
}

TEST(LookAndFeel, SliderLayoutInsetsKnobsAndLeavesRoomForTheCaption)
{
    TonquillLookAndFeel laf;
    juce::Slider plain(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    // One pixel is taken off on every side, so 60 becomes 58 in both directions.
    plain.setSize(60, 60);
    EXPECT_EQ(laf.getSliderLayout(plain).sliderBounds, juce::Rectangle<int>(1, 1, 58, 58));

    // A captioned knob: the caption's 15 pixels plus 3 above the knob.
    qvr_gui::MySlider knob("Cutoff", false);
    knob.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // Of the 80 pixels in height, 1 goes to the inset and 18 to the caption, so the knob starts at
    // y 19. With 1 more left free at the bottom, 80 - 19 - 1 = 60 remain for it.
    knob.setSize(60, 80);
    knob.attach_label(true);
    EXPECT_EQ(laf.getSliderLayout(knob).sliderBounds, juce::Rectangle<int>(1, 19, 58, 60));

    // Bar styles keep the framework's layout.
    juce::Slider bar(juce::Slider::LinearBar, juce::Slider::NoTextBox);
    bar.setSize(100, 20);
    // The qualified call on the right goes past any override to the framework's own layout, so the
    // two sides can be compared on the same slider.
    EXPECT_EQ(laf.getSliderLayout(bar).sliderBounds,
              laf.juce::LookAndFeel_V2::getSliderLayout(bar).sliderBounds);
}

TEST(LookAndFeel, TickBoxesShowATickWhenOn)
{
    TonquillLookAndFeel laf;
    juce::ToggleButton toggle;
    toggle.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xffff0000u));
    toggle.setColour(juce::ToggleButton::tickColourId, juce::Colour(0xffffff00u));
    // The box is drawn in the top left corner of a 40 by 40 image, so anything painted beyond its
    // edge shows up on transparent ground. Colours are read from the toggle at each call, so
    // changing them between calls takes effect.
    const auto draw = [&](float w, bool ticked)
    {
        juce::Image image(juce::Image::ARGB, 40, 40, true);
        juce::Graphics g(image);
        laf.drawTickBox(g, toggle, 0.0f, 0.0f, w, w, ticked, true, false, false);
        return image;
    };
    const auto count = [](const juce::Image& image, juce::uint32 argb)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt(x, y).getARGB() == argb ? 1 : 0;
        return n;
    };
    // Off: a box of 18 (x 0..17) in the on colour at alpha 102, nothing in it.
    const auto off = draw(20.0f, false);
    // The box is nine tenths of the width asked for: 20 gives 18, and the 4 used further down
    // gives 3.6. Column 17 is therefore the last one painted and column 18 must be empty.
    EXPECT_EQ(tq_controls::argb(off, 17, 1), juce::Colour(0xffff0000u).withAlpha((juce::uint8)102).getARGB());
    EXPECT_EQ(tq_controls::argb(off, 18, 1), 0u);
    EXPECT_EQ(count(off, 0xffffff00u), 0);
    // On: the box in the opaque on colour with a tick in the tick colour across it; its corners
    // stay the box's.
    const auto on = draw(20.0f, true);
    EXPECT_EQ(tq_controls::argb(on, 17, 1), 0xffff0000u);
    EXPECT_EQ(tq_controls::argb(on, 1, 1), 0xffff0000u);
    EXPECT_EQ(tq_controls::argb(on, 16, 16), 0xffff0000u);
    // Only pixels in exactly the tick colour are counted; the blended ones at the tick's edges are
    // not, so the limit is kept low.
    EXPECT_GT(count(on, 0xffffff00u), 10);
    // A tick colour that would not stand out from the box gives way to the contrasting text colour.
    toggle.setColour(juce::ToggleButton::tickColourId, juce::Colour(0xffff2020u));
    // The tick colour 0xffff2020 is close to the red box, and the contrasting text colour for red
    // is white, so white pixels are what is counted.
    EXPECT_GT(count(draw(20.0f, true), 0xffffffffu), 10);
    // A box of 3.6 has no room for a tick.
    const auto small = draw(4.0f, true);
    EXPECT_EQ(drawn_pixels(small, {0, 0, 40, 40}), 16); // a 3.6 box covers 4 x 4 pixels, partly
    // The toggle still has the tick colour that gives way to white, so a tick would be white here
    // and finding no white pixel means that none was drawn.
    EXPECT_EQ(count(small, 0xffffffffu), 0);
}

TEST(LookAndFeel, ButtonFacesGoToTheSkinWithAlertInUseAndSectionColours)
{
    auto renderer = std::make_shared<Recording_Renderer>();
    Current_Skin skin(renderer);
    TonquillLookAndFeel laf;
    Test_Section section;
    qvr_gui::MyTextButton button("B");
    // Being a child of the section is the button's only link to it, and the section colour checked
    // further down reaches the button that way.
    section.addAndMakeVisible(button);
    button.setBounds(120, 40, 60, 20);

    // An alert wins over in_use and lights the face red even with the toggle off. A button in use
    // but not on is lit in white at alpha 0x66 (102 of 255, or 40 per cent), and one that is on in
    // full white. With none of the three the colour is full white too, so only the lit flag tells
    // the last two cases apart.
    const struct
    {
        bool alert, in_use, on;
        juce::uint32 fill;
        bool lit;
    } cases[] = {
        {true, true, false, 0xffff0000u, true},
        {false, true, false, 0x66ffffffu, true},
        {false, true, true, 0xffffffffu, true},
        {false, false, false, 0xffffffffu, false},
    };
    for (const auto& c : cases)
    {
        // Cleared for each case, so that the size check below proves exactly one face was drawn by
        // this paint.
        renderer->flat.clear();
        button.getProperties().set("alert", c.alert);
        button.getProperties().set("in_use", c.in_use);
        button.setToggleState(c.on, juce::dontSendNotification);
        paint(button, laf);
        ASSERT_EQ(renderer->flat.size(), 1u);
        EXPECT_EQ(renderer->flat[0].colour, c.fill) << c.alert << c.in_use << c.on;
        EXPECT_EQ(renderer->flat[0].lit, c.lit);
        EXPECT_FALSE(renderer->flat[0].in_header);
    }

    // The section colour (with a colour index) below the header; the header's buttons keep the
    // control colour; the own colour wins where asked for.
    button.getProperties().clear();
    button.setToggleState(false, juce::dontSendNotification);
    // From here on the section supplies a colour. The button is still at y 40, below the header,
    // and has no property set, so nothing competes with that colour.
    section.look.colour = juce::Colour(0xff4080c0u);
    section.look.colour_index = 3;
    section.look.header_visible = true;
    renderer->flat.clear();
    paint(button, laf);
    EXPECT_EQ(renderer->flat.back().colour, 0xff4080c0u);
    // Only the position changes, from y 40 to y 0. That puts the button in the header, and its
    // colour goes back to the white control colour.
    button.setBounds(120, 0, 60, 20);
    paint(button, laf);
    EXPECT_TRUE(renderer->flat.back().in_header);
    EXPECT_EQ(renderer->flat.back().colour, 0xffffffffu);
    // The property asks for the button's own colour and the member holds it. The button is still
    // in the header, so this also shows that the own colour wins over the rule for header buttons.
    button.getProperties().set("own_colour", true);
    button.own_colour = juce::Colour(0xff112233u);
    button.getProperties().set("page_button", true);
    paint(button, laf);
    EXPECT_EQ(renderer->flat.back().colour, 0xff112233u);
    EXPECT_TRUE(renderer->flat.back().page);
}

TEST(LookAndFeel, SectionTitlesGoToTheSkinWithTheirMark)
{
    auto renderer = std::make_shared<Recording_Renderer>();
    Current_Skin skin(renderer);
    TonquillLookAndFeel laf;
    Test_Section section;
    section.look.colour = juce::Colour(0xff4080c0u);
    // The leading star is a mark and not part of the title: the renderer gets the text "Filter"
    // with marked set. The second paint has no star but is lit through ab_active, and dimmed
    // replaces the section colour with grey.
    section.title.setText("*Filter", juce::dontSendNotification);
    paint(section.title, laf);
    section.title.setText("Filter", juce::dontSendNotification);
    section.look.ab_active = true;
    section.look.dimmed = true;
    paint(section.title, laf);
    EXPECT_EQ(renderer->titles.joinIntoString(";"), "Filter marked FF4080C0;Filter lit FF808080");
}

TEST(LookAndFeel, ArrowsProgressBarsAndFramedLabels)
{
    TonquillLookAndFeel laf;
    juce::TextButton arrow;
    arrow.setSize(40, 20);
    // Properties stay on the component from one paint to the next, so both are written on every
    // call, also when they are false.
    const auto with = [&](bool left, bool right)
    {
        arrow.getProperties().set("left_arrow", left);
        arrow.getProperties().set("right_arrow", right);
        return paint(arrow, laf);
    };
    const auto both = with(true, true), left = with(true, false), right = with(false, true);
    int same_as_left = 0, same_as_right = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
        {
            same_as_left += both.getPixelAt(x, y) == left.getPixelAt(x, y) ? 1 : 0;
            same_as_right += both.getPixelAt(x, y) == right.getPixelAt(x, y) ? 1 : 0;
        }
    // 800 is each pixel of the 40 by 20 button: with both properties set the picture is exactly
    // that of the left arrow. The next check shows that the right arrow looks different, without
    // which this one would prove little.
    EXPECT_EQ(same_as_left, 800);
    EXPECT_LT(same_as_right, 800);
    EXPECT_GT(drawn_pixels(left, {0, 0, 40, 20}), 10);

    // A finished task is a full bar, not the moving stripes.
    juce::Image image(juce::Image::ARGB, 100, 10, true);
    {
        juce::Graphics g(image);
        // The progress bar keeps a reference to this variable, so it has to be declared before the
        // bar and outlive it.
        double progress = 1.0;
        juce::ProgressBar bar(progress);
        bar.setColour(juce::ProgressBar::backgroundColourId, juce::Colour(0xff000000u));
        bar.setColour(juce::ProgressBar::foregroundColourId, juce::Colour(0xff00ff00u));
        laf.drawProgressBar(g, bar, 100, 10, 1.0, {});
        EXPECT_EQ(tq_controls::argb(image, 98, 5), 0xff00ff00u);
        EXPECT_EQ(tq_controls::argb(image, 0, 5), 0xff000000u);
        // Drawn over the full bar in the same image. Column 60 was green until now, so finding it
        // black shows that the background is painted again before the shorter bar.
        laf.drawProgressBar(g, bar, 100, 10, 0.5, {});
        EXPECT_EQ(tq_controls::argb(image, 48, 5), 0xff00ff00u);
        EXPECT_EQ(tq_controls::argb(image, 60, 5), 0xff000000u);
    }

    // A framed label draws its frame in its outline colour.
    qvr_gui::MyLabel label("L");
    label.rounded_frame = true;
    label.setSize(60, 20);
    label.setColour(juce::Label::outlineColourId, juce::Colour(0xff00ff00u));
    const auto framed = paint(label, laf);
    // The sample is at the middle of the top edge. The frame may cover that pixel only partly, so
    // the alpha is forced to opaque and just the colour is compared, with some tolerance.
    EXPECT_TRUE(tq_controls::near(tq_controls::argb(framed, 30, 2) | 0xff000000u, 0xff00ff00u));
}

TEST(LookAndFeel, EveryControlKindPaintsWithoutASkin)
{
    qvr_app::set_current_skin({});
    // Declared before all the components, so it is destroyed after them and the default
    // look-and-feel stays valid for as long as any of them exists.
    Default_Look_And_Feel scope;
    juce::Component sample;
    sample.setBounds(0, 0, 400, 300);

    qvr_gui::MyTextButton text_button("Text");
    qvr_gui::MyTextButton lit_button("Lit");
    lit_button.setClickingTogglesState(true);
    lit_button.setToggleState(true, juce::dontSendNotification);
    lit_button.show_selected_frame = true;
    lit_button.setRadioGroupId(3);
    qvr_gui::MyToggleButton toggle("Toggle");
    toggle.setToggleState(true, juce::dontSendNotification);
    qvr_gui::MyImageButton image_button("Logo", nullptr);
    juce::Image logo(juce::Image::ARGB, 8, 8, true);
    logo.clear(logo.getBounds(), juce::Colours::orange);
    image_button.setImages(false, true, true, logo, 1.0f, {}, logo, 1.0f, {}, logo, 1.0f, {});
    qvr_gui::Radio radio("Radio");
    for (auto name : {"A", "B", "C"})
        radio.add_button(new qvr_gui::MyTextButton(name));
    radio.set_values(0, {{1.0f, 1.0f, 1.0f}}, {});
    qvr_gui::Indicator lamp;
    qvr_gui::PatchColourButton swatch;
    swatch.colours.add(juce::Colours::red);
    qvr_gui::MySlider knob("Knob", false);
    knob.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    knob.setValue(100);
    qvr_gui::MySlider fader("Fader", false);
    fader.setSliderStyle(juce::Slider::LinearVertical);
    fader.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    qvr_gui::MySlider bar("Bar", true);
    bar.setSliderStyle(juce::Slider::LinearBar);
    bar.setValue(5.0);
    qvr_gui::MyLabel label("Label", "Caption", false, nullptr);
    juce::ComboBox combo;
    combo.addItem("One", 1);
    combo.setSelectedId(1);
    qvr_gui::MultiCombo multi("Multi");
    multi.addItem("Two", 1);
    multi.setSelectedId(1, juce::dontSendNotification);
    qvr_gui::TouchSelectButton touch("XY Patch");
    touch.configure_for_view();

    // The pointers own nothing. The controls are locals declared after sample, so they are
    // destroyed first and each takes itself out of its parent.
    struct Placed
    {
        juce::Component* c;
        juce::Rectangle<int> bounds;
    };
    // No two areas overlap and all lie inside the 400 by 300 sample, so the pixels counted in an
    // area belong to that control alone. A new entry has to keep to this.
    const Placed placed[] = {
        {&text_button, {0, 0, 80, 24}},    {&lit_button, {90, 0, 80, 24}}, {&toggle, {180, 0, 80, 24}},
        {&image_button, {270, 0, 24, 24}}, {&radio, {0, 30, 180, 24}},     {&lamp, {190, 30, 10, 10}},
        {&swatch, {210, 30, 20, 20}},      {&knob, {0, 60, 60, 60}},       {&fader, {70, 60, 30, 100}},
        {&bar, {110, 60, 100, 20}},        {&label, {110, 90, 100, 20}},   {&combo, {220, 60, 100, 24}},
        {&multi, {220, 90, 100, 24}},      {&touch, {220, 120, 80, 24}},
    };
    for (const auto& p : placed)
    {
        sample.addAndMakeVisible(p.c);
        p.c->setBounds(p.bounds);
    }
    // The plain parent paints nothing itself, so every pixel that is not transparent comes from
    // one of the controls.
    const auto image = paint(sample, scope.laf);
    // More than a twentieth of each area has to be drawn: over 180 of the knob's 3600 pixels, and
    // over 5 of the lamp's 100.
    for (const auto& p : placed)
        EXPECT_GT(drawn_pixels(image, p.bounds), p.bounds.getWidth() * p.bounds.getHeight() / 20)
            << p.c->getName();
    // The lit radio button is lit, the others not.
    EXPECT_NE(image.getPixelAt(30, 42), image.getPixelAt(90, 42));
    // The centre of the lamp, which is placed at (190, 30) with a size of 10; its state was never
    // set, so this is the grey it starts with.
    EXPECT_EQ(tq_controls::argb(image, 195, 35), 0xff555555u);
}
