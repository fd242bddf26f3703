#pragma once
// The envelope component a section embeds: binds an EnvelopeDisplay to the stage parameters
// under a path prefix, redraws it when they change, and turns drags into control changes.

#include "pages/EnvelopeDisplay.h"

#include <memory>
#include <vector>

namespace qvr_gui
{
class UIControl;

/** The display bound to the stage parameters under a path prefix (it follows them through value
    listeners), drags turned into moves of the bound controls (so they take the section's ordinary
    control path to the synthesizer), and the arrangement of the section's stage controls by the
    settings "show_env" and "show_env_controls". Message thread only; values from other threads
    are posted. */
class Envelope : public UIComponent_Base, public EnvelopeDisplay::Listener
{
public:
    /** Answers whether stage times are currently tempo-synced. */
    class SyncSource
    {
    public:
        virtual ~SyncSource() = default;
        /** Whether stage times are synced now. */
        virtual bool is_synced() = 0;
    };

    /** Stage-value kinds of update_env(int, int). */
    enum ValueKind
    {
        attack_time = 0, hold_time, decay_time, sustain_level, release_time, attack_level, ad_level, ad_time,
        delay_time
    };
    /** Curve kinds of update_env(int, double). */
    enum CurveKind { attack_curve = 0, decay_curve, release_curve };

    /** An envelope over `parameters` (the MIDI processor's table; not owned), type 0. The display
        settings come from `settings` when given, else from the application found through the
        parents. */
    explicit Envelope(qvr_midi::Parameters* parameters, qvr_app::AppState* settings = nullptr);
    ~Envelope() override;

    /** Sets the type, prefix and index, shows the display and binds the stage parameters. */
    void set_type(int type, const juce::String& prefix, int index);
    /** prefix + suffix, followed by the index when it is not -1. */
    juce::String get_path(const juce::String& suffix) const;
    /** Stores a stage value in the display and repaints it (posted when off the message thread). */
    void update_env(int kind, int value);
    /** Stores a curve value in the display and repaints it (posted when off the message thread). */
    void update_env(int kind, double value);
    /** Takes the bound parameters' current values into the display (the model stores some values
        without telling listeners); answers whether one changed. Every paint runs it. */
    bool sync_values();
    /** Sets the control of the stage (its sync variant when synced) to `v`. */
    void set_stage_control(const juce::String& suffix, int v);
    /** Where controls are to go: a control and its bounds, in the section's coordinates. */
    using Planned_Bounds = std::vector<std::pair<juce::Component*, juce::Rectangle<int>>>;

    /** Places the section's stage controls (at `positions` of `controls`; empty: 0 .. count - 1)
        and the envelope from the "show_env" settings. With `planned` (the section's layout not
        applied yet) the stage controls start from their planned places, and every planned control
        then moves once, to its last place. */
    void layout_envelope(const juce::Array<juce::Component*>& controls, int count, int gap,
                         const juce::Array<int>& positions, Planned_Bounds* planned = nullptr);
    /** The same over a section's control list. */
    void layout_envelope(const std::vector<std::unique_ptr<UIControl>>& controls, int count, int gap,
                         const std::vector<int>& positions = {}, Planned_Bounds* planned = nullptr);

    /** Whether the settings show the envelope (missing: false). */
    bool show_env() { return setting("show_env"); }
    /** Whether the settings show the stage controls with it (missing: false). */
    bool show_env_controls() { return setting("show_env_controls"); }

    /** The embedded display. */
    EnvelopeDisplay& get_display() noexcept { return display; }
    /** The sync source, not owned; null: never synced. */
    SyncSource* sync_source = nullptr;
    /** Text height given to the stage sliders. */
    int text_height = 15;

    void handleCommandMessage(int id) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // EnvelopeDisplay::Listener
    void delay_changed(int v) override { set_stage_control("/delay", v); }
    void attack_changed(int v) override { set_stage_control("/attack", v); }
    bool attack_level_changed(int v) override { return set_control(get_path("/attacklevel"), v); }
    void ad_time_changed(int v) override { set_control(get_path("/adtime"), v); }
    bool ad_level_changed(int v) override { return set_control(get_path("/adlevel"), v); }
    void hold_changed(int v) override { set_stage_control("/hold", v); }
    void decay_changed(int v) override { set_stage_control("/decay", v); }
    void sustain_changed(int v) override { set_control(get_path("/sustain"), v); }
    void release_changed(int v) override { set_stage_control("/release", v); }
    bool is_sync() override { return sync_source != nullptr && sync_source->is_synced(); }

private:
    /** Sets the slider bound to `path`; answers whether the parameter exists. */
    bool set_control(const juce::String& path, int v);
    /** The display field a binding row drives, or null when the row does not apply now. */
    double* field_of(int row);
    /** The display value of a parameter value for a binding row. */
    static double display_value(int row, int v);
    bool setting(const char* key);

    qvr_midi::Parameters* table;
    qvr_app::AppState* state;
    EnvelopeDisplay display;
    juce::String prefix;
    int index = -1;
    std::vector<std::pair<qvr_midi::Parameter*, int>> bound; ///< stage parameters and their binding rows
    /** Parameters outlive envelopes and keep their listeners: each checks this token first. */
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    JUCE_DECLARE_NON_COPYABLE(Envelope)
};

} // namespace qvr_gui
