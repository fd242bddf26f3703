#pragma once

#include "presets/BrowserDB.h"
#include "presets/Preset.h"

#include <array>
#include <utility>

namespace qvr_tq::Vire
{

/** What a Vire preset needs of its application for its fixed wavetables. The edition's
    application implements it. */
class Wave_Host
{
public:
    virtual ~Wave_Host() = default;
    /** The wave browser database, or null. */
    virtual qvr_audio_app::BrowserDB* get_wave_db() const = 0;
    /** Reads the entry's wavetable file into the wave cache, names user wavetable `slot` after the
        entry and sends the file to that slot; false (nothing sent) when the file is refused. */
    virtual bool send_wave_entry(const qvr_audio_app::BrowserDB::Entry& entry, int slot) = 0;
    /** Posts a command message to the main window (dropped without one). */
    virtual void post_to_main_gui(int command) = 0;
    /** Writes a preset of the current store to its file (see App::save_preset_auto_save). */
    virtual bool save_preset_auto_save(int index, bool flag, bool c, bool d) = 0;
};

/** The user wavetable slot serving oscillator `n` (0 to 2) of a patch (part -1) or of part 0 or 1
    of a multi: a patch and Part A use slots 7 to 9 (so a patch copied into Part A keeps its
    waves), Part B slots 4 to 6. */
int user_wave_slot(int part, int n) noexcept;

/** The wave value of an oscillator that plays user slot `slot`. */
constexpr int wave_value_of_slot(int slot) noexcept
{
    return 64 + slot;
}

/** The key of an oscillator's wavetable in the store's attributes database: "osc1wave" for a
    patch, "part1osc1wave" for part 0 of a multi. */
juce::String wave_key(bool multi, int part, int n);

/** One Vire patch, or one Zurezu multi holding Part A ("/t1") and Part B ("/t2"): the framework
    preset with bank-letter labels, the rules for files of version 1, the renaming of old XML
    attribute names and fixed wavetables per oscillator. */
class Preset : public qvr_midi::Preset
{
public:
    /** Multis are created with index 512 and up; their own index is the creation index mod 512.
        With `notify` the MIDI processor's current kind and part follow the preset and the table
        returns to its defaults. */
    Preset(qvr_midi::MIDIProcessor* processor, int index, const juce::String& name, bool ignored,
           bool notify);
    ~Preset() override;

    /** Bank letter and slot ("B002") with `flag`, else the slot alone ("002"). */
    juce::String get_number_text(int index, bool flag) const override;
    /** Applies the preset, then shows the names of its fixed wavetables. */
    int load_gui(const LoadOptions& options) override;
    using qvr_midi::Preset::load_gui;
    /** The bank-letter form of `n` (-1: the own index). */
    juce::String get_number_label(int n, bool flag) const override;
    using qvr_midi::Preset::get_number_label;
    /** Version 1 files omit values whose defaults differed then. */
    int get_default_for_version(const qvr_midi::Parameter& p, int version) const override;
    /** Version 1 kept the chorus feedback unsigned. */
    int convert_value(const qvr_midi::Parameter& p, int version, int value) const override;
    /** Every parameter but the synthesizer's edit-mode switch "/synth/menu": it chooses between
        editing the patch and the multi and belongs to no patch or multi, so loading a multi
        never switches the synthesizer's mode. */
    bool includes_parameter(const qvr_midi::Parameter& p) const override;
    /** "Modb_depth" becomes "Mod2_depth", "Fxmodc_amount" "Fxmod3_amount". */
    juce::String map_xml_name(const juce::String& name) const override;

    /** Sends every fixed wavetable of the preset to its user slot, then posts -103. */
    void send_fixed_waves(qvr_midi::MIDIProcessor* processor);
    /** The wave browser name of oscillator n's wavetable (a patch); "[None]" when unknown. */
    juce::String get_wavetable_name(int n) const;
    /** Whether the attributes entry holds a wavetable for the oscillator. */
    bool has_wavetable(int part, int n) const;
    /** Assigns a wavetable (name and browser id) to oscillator n of a patch (part -1) or a part. */
    void set_wavetable(int part, int n, const juce::String& name, const juce::String& id);
    /** Removes oscillator n's wavetable of a patch. */
    void clear_wavetable(int n);
    /** Reads a whole wavetable file for oscillator n: (true, its name) or (false, ""). */
    std::pair<bool, juce::String> load_wave_data(int n, juce::InputStream& stream);

    /** Whether this is a multi. */
    const bool is_multi;
    /** Wavetable file contents loaded for oscillators 1 to 3, and whether each was loaded. */
    std::array<juce::MemoryBlock, 3> wave_data;
    std::array<bool, 3> wave_loaded{};

private:
    Wave_Host* wave_host() const;
    /** The part numbers the fixed wavetables use: {-1} for a patch, {0, 1} for a multi. */
    std::vector<int> wave_parts() const;
    /** The stored wavetable id of (part, n), or empty. */
    juce::String stored_wave_id(int part, int n) const;
};

} // namespace qvr_tq::Vire
