#pragma once

#include "core/Storage.h"

#include <functional>
#include <optional>
#include <vector>

namespace qvr_app
{
struct SettingsRecord;
}

namespace juce
{
class Component;
}

namespace qvr_midi
{

/** Sizes and switches of the step-sequencer editors. */
struct SynthSeqConfig
{
    /** One lane of the track editor. */
    struct Lane
    {
        /** 0: on/off switches, 2: note sliders, 3: a multi-slider lane. */
        int kind = 0;
        /** Step value shown: 0 note, 1 velocity, 2 gate, 3 flag, 4 trig. */
        int field = 0;
        /** Text of every switch of a kind-0 lane. */
        juce::String label;
        /** Called before an edited value is stored (step, proposed value, control); a returned
            value is stored instead of the proposed one. */
        std::function<std::optional<int>(int, int, juce::Component*)> value_filter;
    };

    /** Tracks the step bank offers (at most 4; 0: no sequencer). */
    int tracks = 0;
    /** Step controls in every lane (at most 16). */
    int steps = 0;
    /** Bounds and base note of the note sliders. */
    int note_min = 0, note_max = 127, note_base = 0;
    /** Bounds and step of the "BPM" slider. */
    int bpm_min = 20, bpm_max = 240;
    float bpm_interval = 1.0f;
    /** Bounds of the "Swing" slider. */
    int swing_min = 50, swing_max = 75;
    /** Items of the "Res" combo box. */
    juce::StringArray res_names;
    /** Which rows and global controls the step bank shows. */
    bool show_on_row = false, show_active_row = false, show_bpm = false, show_swing = false,
         show_gate = false, show_res = false;
    /** The lanes of the track editor, top to bottom. */
    std::vector<Lane> lanes;

    /** The sequencer fields of the application's settings record. */
    static SynthSeqConfig from_record(const qvr_app::SettingsRecord& record);
};

/** A preset's note step sequence (or a working or clipboard copy of one): four tracks of 16
    steps, the shared "On" and "Active" step switches and the global settings. */
class SynthSeqData : public qvr_app::Storage_Interface
{
public:
    /** Tracks and steps of every sequence. */
    static constexpr int num_tracks = 4, num_steps = 16;

    /** One step of a track. */
    struct Step
    {
        int note = 0;
        int velocity = 0;
        int gate = 0;
        /** The trigger. */
        bool trig = false;
        /** A second per-step flag. */
        bool flag = false;
        bool operator==(const Step& o) const noexcept
        {
            return note == o.note && velocity == o.velocity && gate == o.gate && trig == o.trig && flag == o.flag;
        }
    };

    /** One track: its position and its steps. */
    struct Track
    {
        int index = 0;
        std::vector<Step> steps;
        bool operator==(const Track& o) const noexcept { return index == o.index && steps == o.steps; }
    };

    /** Four tracks of zero steps, every switch on, 20 BPM, length 16. */
    SynthSeqData();

    /** Zero steps and every switch on; the settings stay. */
    void reset();
    /** Every step, switch and setting the same. */
    bool operator==(const SynthSeqData& o) const noexcept;
    /** Reads the child "Seq" of `element`, or `element` itself when it is a "Seq"; without either
        the sequence stays as it was. Tracks outside 0 to 3 are ignored, values are clamped. */
    void load_xml(const juce::XmlElement& element) override;
    /** Appends a "Seq" child to `element` with the settings and every track that holds data. */
    void save_xml(juce::XmlElement& element) override;

    /** The four tracks. */
    std::vector<Track> tracks;
    /** Per-step "On" and "Active" switches, shared by all tracks. */
    std::vector<bool> on, active;
    /** Steps of every track (fixed). */
    int steps = num_steps;
    /** The tempo of a new sequence. */
    static constexpr float initial_bpm = 20.0f;
    /** Tempo. */
    float bpm = initial_bpm;
    /** Sequence length, 0 to steps. */
    int length = num_steps;
    /** Position in the configuration's resolution names. */
    int res = 0;
    /** Swing amount. */
    int swing = 0;
    /** Global gate, 0 to 100. */
    int gate = 0;

private:
    void read_track(const juce::XmlElement& track_element);
};

} // namespace qvr_midi
