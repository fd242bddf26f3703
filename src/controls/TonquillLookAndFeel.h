#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_app
{
class AppState;
}

namespace qvr_gui
{

/** What the look-and-feel reads from a synthesizer section (the section base implements it):
    the title is drawn through the skin, header buttons and the section colour change button
    faces. */
struct Section_Look
{
    juce::Label* title_label = nullptr; ///< the section's title
    juce::Colour colour;                ///< the section colour
    int colour_index = -1;              ///< colour-table index; -1 none
    bool dimmed = false;                ///< the title is drawn greyed
    bool ab_active = false;             ///< the compare (B) state is on
    bool header_visible = false;        ///< the header strip is shown
    bool header_vertical = false;       ///< the header runs down the left side
};

/** Implemented by sections so that the look-and-feel can read their Section_Look. */
class Section_Look_Source
{
public:
    virtual ~Section_Look_Source() = default;
    /** The section's current drawing state. */
    virtual Section_Look get_section_look() = 0;
};

/** What the look-and-feel reads from the edition's combo boxes (MultiCombo): room for the
    caption, the drop height and the arrow. */
struct Combo_Look
{
    bool has_visible_caption = false; ///< a caption is shown
    bool caption_at_left = false;     ///< the caption stands left of the box (else above)
    int caption_width = 0;            ///< width of a caption at the left
    int caption_height = 0;           ///< height of a caption above
    int caption_gap = 0;              ///< gap between caption and box
    int popup_drop = -1;              ///< when not -1, the drawn box and its text are this high
    bool show_arrow = true;           ///< the arrow is drawn
};

/** The plug-in's one look-and-feel. Each slider and button drawing is first offered to the
    current skin; what the skin declines is drawn through its fallback renderer, the shared
    Orig_Skin, or here. Pages change how single controls are drawn through component properties
    ("left_arrow", "right_arrow", "page_button", "alert", "in_use", "own_colour", "font_size",
    "square", and "switch": an on/off button that stands alone, whose face lights while it is on). The default
   sans-serif face is a typeface compiled into the program, so text widths are the same on every machine (the
   look-and-feel must be JUCE's default for that). */
class TonquillLookAndFeel : public juce::LookAndFeel_V3
{
public:
    /** Clears JUCE's typeface cache, so that sans-serif fonts resolve anew once this is the
        default look-and-feel. */
    TonquillLookAndFeel();
    TonquillLookAndFeel(const TonquillLookAndFeel&) = delete;
    TonquillLookAndFeel& operator=(const TonquillLookAndFeel&) = delete;

    /** Slider drawing through the skins (implemented by the skin library). */
    class Slider_Drawing
    {
    public:
        virtual ~Slider_Drawing() = default;
        /** The skin's whole-slider painter; otherwise background then thumb (bar styles: the
            look-and-feel's own bar). */
        virtual void draw_linear_slider(TonquillLookAndFeel& laf, juce::Graphics& g, int x, int y, int width,
                                        int height, float slider_pos, float min_slider_pos,
                                        float max_slider_pos, juce::Slider::SliderStyle style,
                                        juce::Slider& slider) = 0;
        /** The skin's track painter, else its fallback's. */
        virtual void draw_linear_slider_background(TonquillLookAndFeel& laf, juce::Graphics& g, int x, int y,
                                                   int width, int height, float slider_pos,
                                                   float min_slider_pos, float max_slider_pos,
                                                   juce::Slider::SliderStyle style, juce::Slider& slider) = 0;
        /** The skin's thumb painter, else its fallback's. */
        virtual void draw_linear_slider_thumb(TonquillLookAndFeel& laf, juce::Graphics& g, int x, int y,
                                              int width, int height, float slider_pos, float min_slider_pos,
                                              float max_slider_pos, juce::Slider::SliderStyle style,
                                              juce::Slider& slider) = 0;
        /** The skin's knob painter, else its fallback's. */
        virtual void draw_rotary_slider(juce::Graphics& g, int x, int y, int width, int height,
                                        float slider_pos, float rotary_start_angle, float rotary_end_angle,
                                        juce::Slider& slider) = 0;
    };

    /** The installed slider drawing (null until the skin library installs it). */
    static Slider_Drawing*& slider_drawing()
    {
        static Slider_Drawing* drawing = nullptr;
        return drawing;
    }

    /** The typeface compiled into the program (created on first use). */
    static juce::Typeface::Ptr get_embedded_typeface();

    /** Colours a main-window view button from `state`'s button colour: on colour a, off colour
        a / 1.9 (0xff202020 for white), contrasting texts. */
    static void colour_button(juce::Button& button, const qvr_app::AppState* state);

    /** The font a label or button text is drawn with in a `width` wide area that holds up to
        `lines` lines: `font` made smaller when the text (its widest word when it may wrap) would
        not fit even slightly squashed (its widest line unsquashed when it has line breaks), so
        that it is shown whole instead of cut short or broken; never below 7 pixels. */
    static juce::Font fitted_font(const juce::Font& font, const juce::String& text, int width, int lines);
    /** The font `text` is drawn with in the `room` pixels from `left`, as fitted_font gives it;
        when the text would get smaller there and the whole `width` (a pixel in from each side) is
        wider, the text takes that whole width first: `left` and `room` then become it. */
    static juce::Font fitted_font_or_whole_width(const juce::Font& font, const juce::String& text, int width,
                                                 int lines, int& left, int& room);
    /** How far a fitted text may be squashed sideways before its font gets smaller. */
    static constexpr float fitted_squash = 0.85f;

    /** The first ancestor that is a section, or null. */
    static Section_Look_Source* find_section(juce::Component& component);
    /** The drawing state of a MultiCombo; `is_multi_combo` false (and defaults) for any other
        combo box. */
    static Combo_Look get_combo_look(juce::ComboBox& box, bool& is_multi_combo);

    // juce::LookAndFeel
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;

    // Buttons
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                              bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int button_height) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted,
                          bool down) override;
    void drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                     bool ticked, bool enabled, bool highlighted, bool down) override;

    // Bubbles, alerts, tooltips, progress bars
    void drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                    const juce::Rectangle<float>& body) override;
    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2,
                                         const juce::String& button3, juce::MessageBoxIconType icon,
                                         int buttons, juce::Component* associated) override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;
    void drawProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                         const juce::String& text) override;

    // Combo boxes and labels
    void drawComboBox(juce::Graphics& g, int width, int height, bool down, int button_x, int button_y,
                      int button_w, int button_h, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
    void drawLabel(juce::Graphics& g, juce::Label& label) override;

    // Sliders
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                          float min_slider_pos, float max_slider_pos, juce::Slider::SliderStyle style,
                          juce::Slider& slider) override;
    void drawLinearSliderBackground(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                                    float min_slider_pos, float max_slider_pos,
                                    juce::Slider::SliderStyle style, juce::Slider& slider) override;
    void drawLinearSliderThumb(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                               float min_slider_pos, float max_slider_pos, juce::Slider::SliderStyle style,
                               juce::Slider& slider) override;
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float slider_pos,
                          float rotary_start_angle, float rotary_end_angle, juce::Slider& slider) override;
    /** min(7, height / 2, width / 2) + 2. */
    int getSliderThumbRadius(juce::Slider& slider) override;
    juce::Label* createSliderTextBox(juce::Slider& slider) override;
    int getSliderPopupPlacement(juce::Slider& slider) override;
    juce::Slider::SliderLayout getSliderLayout(juce::Slider& slider) override;

    /** The look-and-feel's own bar drawing (the bar styles no skin draws). */
    void draw_framework_linear_slider(juce::Graphics& g, int x, int y, int width, int height,
                                      float slider_pos, float min_slider_pos, float max_slider_pos,
                                      juce::Slider::SliderStyle style, juce::Slider& slider);

private:
    void draw_own_button_face(juce::Graphics& g, juce::Button& button, juce::Colour background,
                              bool highlighted, bool down);
    /** Lights the face of a button with the "switch" property while it is on, in `colour`. */
    static void light_switch(juce::Graphics& g, juce::Button& button, juce::Colour colour);
};

/** Installs for the process how core code resets JUCE's default look-and-feel
    (qvr_app::make_default_look_and_feel, qvr_app::reset_default_look_and_feel): the plug-in's
    composition root and the edition's window registration call it. */
void register_default_look_and_feel();

} // namespace qvr_gui
