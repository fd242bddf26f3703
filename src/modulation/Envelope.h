#pragma once
// The envelope component a section embeds: binds an EnvelopeDisplay to the stage parameters
// under a path prefix, redraws it when they change, and turns drags into control changes.

#include "modulation/EnvelopeDisplay.h"

namespace qvr_gui
{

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

    /** An envelope over `parameters` (the MIDI processor's table; not owned), type 0. */
    explicit Envelope(qvr_midi::Parameters* parameters);
    ~Envelope() override;

    /** Sets the type, prefix and index, shows the display and binds the stage parameters. */
    void set_type(EnvelopeDisplay::Type type, const juce::String& prefix, int index);
    /** prefix + suffix, followed by the index when it is not -1. */
    juce::String get_path(const juce::String& suffix) const;
    /** Stores a stage value in the display and repaints it (posted when off the message thread). */
    void update_env(int kind, int value);
    /** Stores a curve value in the display and repaints it (posted when off the message thread). */
    void update_env(int kind, double value);
    /** Sets the control of the stage (its sync variant when synced) to `v`. */
    void set_stage_control(const juce::String& suffix, int v);
    /** Places the section's stage controls and the envelope from the "show_env" settings. */
    void layout_envelope(const juce::Array<juce::Component*>& controls, int count, int gap,
                         const juce::Array<int>& positions);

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
    /** Sets the labelled slider bound to `path`; answers whether the parameter exists. */
    bool set_control(const juce::String& path, int v);
    void bind(const juce::String& suffix, std::function<void(Envelope&, int)> action);

    qvr_midi::Parameters* table;
    EnvelopeDisplay display;
    juce::String prefix;
    int index = -1;

    JUCE_DECLARE_NON_COPYABLE(Envelope)
};

} // namespace qvr_gui
