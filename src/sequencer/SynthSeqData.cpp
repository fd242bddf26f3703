/*
 * Turns a note sequence of four tracks into a "Seq" XML element and back, and fills the editor's
 * configuration from the settings record. Saving writes the shared switches and settings as
 * attributes, then a "Track" child for each track that holds something other than zeros. Loading
 * clamps the numbers it reads and hands each "Track" child to read_track, which finds the track by
 * its index attribute. The constructor runs reset() so that the switch rows have their size before
 * either direction is used.
 */
#include "sequencer/SynthSeqData.h"

#include "sequencer/SeqText.h"
#include "core/Interfaces.h"

#include <cmath>
#include <cstring>

namespace qvr_midi
{
namespace
{
constexpr auto steps_n = (size_t)SynthSeqData::num_steps;

/** Upper ends of what a stored sequence may hold. */
constexpr int max_midi = 127, max_percent = 100, max_res = 127;
constexpr double max_bpm = 999.0;

/** The element's names, pooled once: the state is saved often, and most of its presets hold a
    sequence. */
struct Seq_Names
{
    const juce::Identifier seq{"Seq"}, on{"on"}, active{"active"}, len{"len"}, gate{"gate"}, bpm{"bpm"},
        swing{"swing"}, res{"res"}, length{"length"}, track{"Track"}, index{"index"}, notes{"notes"},
        vels{"vels"}, gates{"gates"}, trigs{"trigs"}, flags{"flags"};
};

const Seq_Names& names()
{
    // Built on the first call, not during static initialisation; C++ makes that first construction
    // thread-safe.
    static const Seq_Names n;
    return n;
}

/** The tempo as XmlElement writes a double; the initial tempo's text is made once, for nearly
    every sequence keeps it. */
juce::String bpm_text(float bpm)
{
    static const juce::String initial = juce::var((double)SynthSeqData::initial_bpm).toString();
    // A bitwise match needs no float equality test; any other bit pattern is converted afresh.
    if (std::memcmp(&bpm, &SynthSeqData::initial_bpm, sizeof bpm) == 0)
        return initial;
    return juce::var((double)bpm).toString();
}

/** createNewChildElement for a pooled name. */
juce::XmlElement* add_child(juce::XmlElement& parent, const juce::Identifier& tag)
{
    // The parent takes ownership of the child, so the returned pointer is only for filling it in
    // and is valid as long as the parent keeps it.
    auto* child = new juce::XmlElement(tag);
    parent.addChildElement(child);
    return child;
}
} // namespace

SynthSeqConfig SynthSeqConfig::from_record(const qvr_app::SettingsRecord& record)
{
    SynthSeqConfig config;
    config.tracks = record.synth_sequence_setting;
    // The position in further_seq_ints decides the meaning: step count, note bounds, base note,
    // then tempo bounds.
    config.steps = record.further_seq_ints[0];
    config.note_min = record.further_seq_ints[1];
    config.note_max = record.further_seq_ints[2];
    config.note_base = record.further_seq_ints[3];
    config.bpm_min = record.further_seq_ints[4];
    config.bpm_max = record.further_seq_ints[5];
    config.bpm_interval = record.seq_factor;
    config.swing_min = record.last_seq_ints[0];
    config.swing_max = record.last_seq_ints[1];
    config.res_names = record.second_list;
    // With no tracks the lanes stay empty and every show_ switch keeps its default of false.
    if (config.tracks > 0)
    {
        // The edition's lanes: notes, velocities and gates of every step, then its triggers;
        // every optional control of the step bank is shown.
        config.lanes = {{2, 0, "Note", {}}, {3, 1, "Vel", {}}, {3, 2, "Gate", {}}, {0, 4, "Trig", {}}};
        config.show_on_row = config.show_active_row = config.show_bpm = config.show_swing = config.show_gate =
            config.show_res = true;
    }
    return config;
}

SynthSeqData::SynthSeqData()
{
    tracks.reserve(num_tracks);
    // Each index equals the track's place in the vector; read_track depends on that when it uses a
    // stored index as a subscript.
    for (int i = 0; i < num_tracks; ++i)
        tracks.push_back({i, std::vector<Step>(steps_n)});
    reset();
}

void SynthSeqData::reset()
{
    for (auto& track : tracks)
        track.steps.assign(steps_n, Step{});
    on.assign((size_t)steps, true);
    active.assign((size_t)steps, true);
}

bool SynthSeqData::operator==(const SynthSeqData& o) const noexcept
{
    return tracks == o.tracks && on == o.on && active == o.active && steps == o.steps && bpm == o.bpm &&
           length == o.length && res == o.res && swing == o.swing && gate == o.gate;
}

void SynthSeqData::save_xml(juce::XmlElement& element)
{
    const auto& n = names();
    auto* seq = add_child(element, n.seq);
    seq->setAttribute(n.on, seq_text::bits_text(on, on.size()));
    // Sized by `on` as well, so both rows have the same number of digits; a switch missing from
    // `active` is written as "0".
    seq->setAttribute(n.active, seq_text::bits_text(active, on.size()));
    seq->setAttribute(n.len, steps);
    seq->setAttribute(n.gate, gate);
    seq->setAttribute(n.bpm, bpm_text(bpm));
    seq->setAttribute(n.swing, swing);
    seq->setAttribute(n.res, res);
    // The user's length is kept only where it differs from the step count, so that sequences of
    // full length keep their long-standing form.
    if (length != steps)
        seq->setAttribute(n.length, length);

    for (const auto& track : tracks)
    {
        // Which rows the track uses is known before any text is made: most tracks are empty, and
        // the state is saved often.
        bool used[5] = {};
        // A row counts as used once a single step differs from zero or off. A track with only a
        // trigger on step 0 therefore gets trigs="1000000000000000" and no notes, vels, gates or
        // flags attribute.
        for (const auto& step : track.steps)
        {
            used[0] |= step.note != 0;
            used[1] |= step.velocity != 0;
            used[2] |= step.gate != 0;
            used[3] |= step.trig;
            used[4] |= step.flag;
        }
        if (!(used[0] || used[1] || used[2] || used[3] || used[4]))
            continue;
        juce::String notes, vels, gates, trigs, flags;
        for (const auto& step : track.steps)
        {
            if (used[0])
                seq_text::append_value(notes, step.note);
            if (used[1])
                seq_text::append_value(vels, step.velocity);
            if (used[2])
                seq_text::append_value(gates, step.gate);
            if (used[3])
                trigs << (step.trig ? "1" : "0");
            if (used[4])
                flags << (step.flag ? "1" : "0");
        }
        auto* t = add_child(*seq, n.track);
        // Empty tracks are left out, so the child's place in the document does not tell which
        // track it is; the index does.
        t->setAttribute(n.index, track.index);
        if (used[0])
            t->setAttribute(n.notes, notes);
        if (used[1])
            t->setAttribute(n.vels, vels);
        if (used[2])
            t->setAttribute(n.gates, gates);
        if (used[3])
            t->setAttribute(n.trigs, trigs);
        if (used[4])
            t->setAttribute(n.flags, flags);
    }
}

void SynthSeqData::load_xml(const juce::XmlElement& element)
{
    const auto* seq = seq_text::child_tagged(element, "Seq");
    if (seq == nullptr && element.getTagName() == "Seq")
        seq = &element;
    if (seq == nullptr)
        return;

    // A missing attribute reads as an empty text and turns the whole row off, unlike reset(),
    // which turns it on.
    on = seq_text::read_bits(seq->getStringAttribute("on"), (size_t)steps);
    active = seq_text::read_bits(seq->getStringAttribute("active"), (size_t)steps);
    gate = juce::jlimit(0, max_percent, seq_text::read_int(seq->getStringAttribute("gate")));
    swing = juce::jlimit(0, max_percent, seq_text::read_int(seq->getStringAttribute("swing")));
    res = juce::jlimit(0, max_res, seq_text::read_int(seq->getStringAttribute("res")));
    const double read_bpm = seq->getDoubleAttribute("bpm", 0.0);
    // The finite test comes first because clamping cannot repair a NaN. A stored 1200 becomes 999,
    // while NaN and infinity become 0.
    bpm = std::isfinite(read_bpm) ? (float)juce::jlimit(0.0, max_bpm, read_bpm) : 0.0f;
    if (seq->hasAttribute("length"))
        length = juce::jlimit(0, steps, seq_text::read_int(seq->getStringAttribute("length")));

    // Only tracks with a child are rewritten. As save_xml leaves out empty tracks, a track without
    // one keeps the steps it had before the call; reset() beforehand clears them.
    for (auto* child : seq_text::children_tagged(*seq, "Track"))
        read_track(*child);
}

void SynthSeqData::read_track(const juce::XmlElement& t)
{
    const int index = seq_text::read_int(t.getStringAttribute("index"));
    // Checked before the cast to size_t, which would turn a negative index into a huge one.
    if (index < 0 || index >= (int)tracks.size())
        return;
    // The readers return exactly steps_n entries however short the text is, so the loop below can
    // index them freely. For example, notes="60:200" gives 60, then 200 clamped to 127, then
    // zeros.
    const auto notes = seq_text::read_values(t.getStringAttribute("notes"), steps_n);
    const auto vels = seq_text::read_values(t.getStringAttribute("vels"), steps_n);
    const auto gates = seq_text::read_values(t.getStringAttribute("gates"), steps_n);
    const auto trigs = seq_text::read_bits(t.getStringAttribute("trigs"), steps_n);
    const bool has_flags = t.hasAttribute("flags");
    const auto flags = seq_text::read_bits(t.getStringAttribute("flags"), steps_n);
    auto& track = tracks[(size_t)index];
    track.steps.resize(steps_n);
    for (size_t p = 0; p < steps_n; ++p)
    {
        auto& step = track.steps[p];
        step.note = juce::jlimit(0, max_midi, notes[p]);
        step.velocity = juce::jlimit(0, max_midi, vels[p]);
        step.gate = juce::jlimit(0, max_midi, gates[p]);
        step.trig = trigs[p];
        // Without a flags attribute the flags already in the track stay, whereas other missing
        // rows read as zeros or off.
        if (has_flags)
            step.flag = flags[p];
    }
}

} // namespace qvr_midi
