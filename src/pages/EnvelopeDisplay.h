#pragma once
// The graphical envelope: draws one envelope from its stage values, lets the user drag the
// handle of a stage and reports every drag step to its listener. It never writes a parameter.

#include "pages/UIComponent_Base.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace qvr_midi
{
class Parameter;
class Parameters;
}

namespace qvr_app
{
class AppState;
}

namespace qvr_gui
{

class EnvelopeDisplay : public UIComponent_Base
{
public:
    /** Envelope types; the type fixes the stages and the number of slots. */
    enum Type
    {
        None = 0,
        ADSR = 1,
        AHD = 2,
        AHDSR = 3,
        AADDSR = 4,
        AD = 5,
        DAHDSR = 6,
        DADSR = 7,
        AR = 8
    };

    /** Stage kinds. */
    enum StageKind
    {
        Delay = 1,
        Attack = 2,
        AttackDecay = 3,
        Hold = 4,
        Decay = 5,
        Sustain = 6,
        Release = 7
    };

    /** One stage in drawing order; the coordinates are rewritten by every paint. */
    struct Stage
    {
        int kind = 0;
        int handle_mode = 3; ///< 0 none, 1 start, 2 middle at start height, 3 end
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float curve = 0.0f;
        /** The handle point in drawing coordinates. */
        juce::Point<int> handle() const;
    };

    /** Receives the drag steps. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The delay time was dragged to `value`. */
        virtual void delay_changed(int value) = 0;
        /** The attack time was dragged to `value`. */
        virtual void attack_changed(int value) = 0;
        /** The attack level was dragged; answers whether the level exists and was taken. */
        virtual bool attack_level_changed(int value) = 0;
        /** The attack-decay time was dragged to `value`. */
        virtual void ad_time_changed(int value) = 0;
        /** The attack-decay level was dragged; answers whether it was taken. */
        virtual bool ad_level_changed(int value) = 0;
        /** The hold time was dragged to `value`. */
        virtual void hold_changed(int value) = 0;
        /** The decay time was dragged to `value`. */
        virtual void decay_changed(int value) = 0;
        /** The sustain level was dragged to `value`. */
        virtual void sustain_changed(int value) = 0;
        /** The release time was dragged to `value`. */
        virtual void release_changed(int value) = 0;
        /** Whether stage times are shown as tempo-synced values. */
        virtual bool is_sync() { return false; }
    };

    /** The floating value bubble. */
    class PopupDisplayComponent : public juce::BubbleComponent, public juce::Timer
    {
    public:
        explicit PopupDisplayComponent(EnvelopeDisplay& owner);
        void getContentSize(int& width, int& height) override;
        void paintContent(juce::Graphics& g, int width, int height) override;
        void timerCallback() override;
        /** Stores the text, points the bubble at the display and repaints. */
        void set_text(const juce::String& text);
        /** The text shown. */
        const juce::String& get_text() const noexcept { return text; }

    private:
        EnvelopeDisplay& display;
        juce::Font font{15.0f, juce::Font::bold};
        juce::String text;
    };

    /** A display over `parameters` (looked up by full path; not owned), type 0, no stages. */
    explicit EnvelopeDisplay(qvr_midi::Parameters* parameters);
    ~EnvelopeDisplay() override;

    /** Stores the type and rebuilds the stages (none outside 1..8). */
    void set_type(int type);
    /** The type. */
    int get_type() const noexcept { return type; }
    /** The stages in drawing order. */
    const std::vector<Stage>& get_stages() const noexcept { return stages; }

    /** The label of a stage kind (of its level with `level`). */
    static juce::String stage_label(int kind, bool level);
    /** The path suffix of a stage kind. */
    static juce::String stage_suffix(int kind);
    /** The value of a stage kind as text, named through its parameter when it has names. */
    juce::String value_text(int kind, bool level);
    /** Shows the bubble with `text` (see the settings rule). */
    void show_popup(const juce::String& text);
    /** Refreshes the bubble's text after a drag step. */
    void update_popup(int kind, bool level);
    /** The bubble, or null. */
    PopupDisplayComponent* get_popup() const noexcept { return popup.get(); }

    /** Recomputes the slot width and every stage's points from the values and the size. */
    void layout_stages();
    /** The value a stage takes from a mouse x `position`: 0 when it is not above 0, else
        (position - the stage's start x) / `width` × `maximum`, truncated and clamped to
        0 .. maximum. */
    static int value_from_position(const Stage& stage, double position, double width, double maximum);
    /** The stage whose handle `p` hits (in drawing order; with `second` the second hit one when
        two are hit), or -1. */
    int hit_stage(juce::Point<float> p, bool second) const;

    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

    // Stage values (0..127; curves as curve parameter / 64). The owner writes them and repaints.
    double delay = 0, attack = 0, ad_time = 127, hold = 0, decay = 0, release = 0;
    double attack_level = 127, ad_level = 127, sustain = 0;
    double attack_curve = 0, decay_curve = 0, release_curve = 0;

    juce::String prefix;                     ///< path prefix of the stage parameters
    qvr_app::AppState* settings = nullptr;   ///< settings read instead of the application's when set
    juce::Colour background{0x00000000};    ///< fill behind the curve
    juce::Colour curve_colour{0xffffffff};  ///< curve, frame and gradient colour
    Listener* listener = nullptr;            ///< not owned, may be null

    /** The slot width of the last layout. */
    int get_slot_width() const noexcept { return slot_width; }
    /** The drawing height h' of the last layout. */
    int get_draw_height() const noexcept { return draw_h; }

private:
    bool setting(const char* key);
    qvr_midi::Parameter* stage_parameter(int kind);
    juce::Colour handle_colour(const Stage& stage);
    bool hits(const Stage& stage, juce::Point<float> p) const;
    double& value_of(int kind, bool level);

    qvr_midi::Parameters* table;
    int type = 0;
    std::vector<Stage> stages;
    int slot_width = 100, draw_w = 0, draw_h = 0;
    bool dragging = false;
    int drag_kind = 0, drag_phase = 0;
    juce::Point<float> drag_start;
    std::unique_ptr<PopupDisplayComponent> popup;

    JUCE_DECLARE_NON_COPYABLE(EnvelopeDisplay)
};

} // namespace qvr_gui
