#pragma once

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
class UIControl;

/** The graphical envelope: draws the shape of one envelope from its stage values (times and
    levels 0 to 127) and lets the user drag the handle of a stage; every drag step goes to its
    listener. It never writes a parameter itself. Message thread only. */
class EnvelopeDisplay : public juce::Component
{
public:
    /** The envelope types: which stages exist and into how many slots the width is divided. */
    enum Type
    {
        none = 0, ADSR = 1, AHD = 2, AHDSR = 3, AADDSR = 4, AD = 5, DAHDSR = 6, DADSR = 7, AR = 8
    };
    /** The stage kinds. */
    enum StageKind
    {
        delay_stage = 1, attack_stage = 2, ad_stage = 3, hold_stage = 4, decay_stage = 5, sustain_stage = 6,
        release_stage = 7
    };
    /** One stage in drawing order: its handle mode (0 none, 2 middle of the segment at its start
        height, 3 end point), its segment (drawing coordinates, set by every paint), its curve. */
    struct Stage
    {
        int kind = 0, handle = 3;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float curve = 0.0f;
        juce::Point<int> handle_point() const { return handle == 2 ? juce::Point<int>(x0 + (x1 - x0) / 2, y0) : juce::Point<int>(x1, y1); }
    };
    /** What the display reports during a drag (values 0 to 127). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void delay_changed(int value) = 0;
        virtual void attack_changed(int value) = 0;
        /** True when the change was taken (an attack-level parameter exists). */
        virtual bool attack_level_changed(int value) = 0;
        virtual void ad_time_changed(int value) = 0;
        virtual bool ad_level_changed(int value) = 0;
        virtual void hold_changed(int value) = 0;
        virtual void decay_changed(int value) = 0;
        virtual void sustain_changed(int value) = 0;
        virtual void release_changed(int value) = 0;
        /** Whether stage times are tempo-synced. */
        virtual bool is_sync() { return false; }
    };

    EnvelopeDisplay();
    ~EnvelopeDisplay() override;

    /** Replaces the stages by those of `type` (none outside 1 to 8). */
    void set_type(int type);
    int get_type() const noexcept { return type; }
    const std::vector<Stage>& get_stages() const noexcept { return stages; }
    /** Computes the stage segments for the current size and values (paint runs it too). */
    void layout_stages();

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    /** The stage whose handle the point hits (a 16 x 16 area from 4 pixels before the handle),
        taking the second hit one with `second`; -1 when none. */
    int hit_stage(juce::Point<int> p, bool second) const;

    // Stage values (0 to 127; curves -2 to 2, 0 straight), written by the owner.
    double delay = 0, attack = 0, ad_time = 127, hold = 0, decay = 0, release = 0;
    double attack_level = 127, ad_level = 127, sustain = 0;
    double attack_curve = 0, decay_curve = 0, release_curve = 0;

    juce::Colour background{0x00000000}, curve_colour{0xffffffff};
    Listener* listener = nullptr;

private:
    int type = none;
    std::vector<Stage> stages;
    int slot_width = 100, w = 0, h = 0;
    bool dragging = false;
    int dragged_kind = 0, drag_phase = 0, dragged_stage = -1;
    juce::Point<float> drag_start;
};

/** The envelope component a section embeds: its display bound to the stage parameters under a
    path prefix (the display follows them through value listeners), drags turned into moves of
    the bound controls (so they take the section's ordinary control path to the synthesizer),
    and the arrangement of the section's stage controls by the settings "show_env" and
    "show_env_controls". Message thread only; values from other threads are posted. */
class Envelope : public juce::Component, private EnvelopeDisplay::Listener
{
public:
    /** An envelope on `parameters`, reading the display settings from `settings` (either may be
        null). */
    explicit Envelope(qvr_midi::Parameters* parameters, qvr_app::AppState* settings = nullptr);
    ~Envelope() override;

    /** Binds the display to type `type` under `prefix` (stage suffix, then `index` unless -1). */
    void set_type(int type, const juce::String& prefix, int index);
    /** Sets one display value (kinds: 0 attack, 1 hold, 2 decay, 3 sustain, 4 release, 5 attack
        level, 6 AD level, 7 AD time, 8 delay) and repaints; posted when off the message thread. */
    void update_env(int kind, int value);
    /** Sets one curve (0 attack, 1 decay, 2 release); posted likewise. */
    void update_env(int kind, double value);
    /** The full path of a stage suffix. */
    juce::String get_path(const juce::String& suffix) const;

    /** Arranges the section's stage controls and this envelope: the controls at `order` (empty:
        0 .. count - 1) of `controls`, with the section's control margin. */
    void layout_envelope(const std::vector<std::unique_ptr<UIControl>>& controls, int count, int margin,
                         const std::vector<int>& order = {});
    /** Whether the settings show the envelope and the stage controls (missing: false). */
    bool show_env() const;
    bool show_env_controls() const;

    EnvelopeDisplay& get_display() noexcept { return display; }
    /** Takes the bound parameters' current values into the display (some model updates set
        values without telling listeners); answers whether one changed. */
    bool sync_values();
    /** Brings the display up to date, then fills the area with a faint tint. */
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void delay_changed(int v) override { set_stage_control("/delay", v); }
    void attack_changed(int v) override { set_stage_control("/attack", v); }
    bool attack_level_changed(int v) override { return set_control(get_path("/attacklevel"), v); }
    void ad_time_changed(int v) override { set_control(get_path("/adtime"), v); }
    bool ad_level_changed(int v) override { return set_control(get_path("/adlevel"), v); }
    void hold_changed(int v) override { set_stage_control("/hold", v); }
    void decay_changed(int v) override { set_stage_control("/decay", v); }
    void sustain_changed(int v) override { set_control(get_path("/sustain"), v); }
    void release_changed(int v) override { set_stage_control("/release", v); }
    void set_stage_control(const juce::String& suffix, int v);
    bool set_control(const juce::String& path, int v);

    EnvelopeDisplay display;
    qvr_midi::Parameters* table = nullptr;
    qvr_app::AppState* state = nullptr;
    juce::String prefix;
    int index = -1;
    std::vector<std::pair<qvr_midi::Parameter*, int>> bound; ///< stage parameters and their kinds
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace qvr_gui
