#pragma once

#include "device/tables/Records.h"
#include "params/Parameters.h"

namespace qvr_tq::Vire
{

/** The texts of one record as the table's strings. */
struct RecordTexts
{
    juce::String builder_path, default_text, display, label, long_name, short_name;
};

/** The records of one mode with their texts, expanded and converted once per process and shared,
    unchanged, by every table built in that mode: the strings of every instance's records share
    their text. */
struct PreparedRecords
{
    std::vector<Record> records;
    std::vector<RecordTexts> texts; ///< one per record, same order
};

/** The prepared records of a mode (built on first use; any thread). */
const PreparedRecords& prepared_records(Mode mode, bool os21);

/** The parameter table of the Vire and the Zurezu: one record for every parameter of a patch
    (Vire mode) or of a patch and both parts of a multi (Zurezu mode), built from the checked row
    tables (build_records), with the destination lists of the modulation slots and the table's
    whole-patch variants of the editing operations.

    The operation mode comes from the edition's application state (its Zurezu flag) when the
    table is built; set_mode overrides it for a table without an application (tests). */
class Parameters : public qvr_midi::Parameters
{
public:
    Parameters();
    ~Parameters() override;

    /** Builds every record of the current operation mode (see the builders below). */
    void build_table() override;
    /** An empty table with this one's mode settings. */
    std::unique_ptr<qvr_midi::Parameters> make_template_table() const override;
    /** The operation mode and the 2.1 feature flag a build would use now. */
    juce::String get_build_inputs() const override;
    /** The mode and feature flag the source's build used. */
    void copy_build_state(const qvr_midi::Parameters& source) override;

    /** Builds the table for a mode regardless of the application state (tests, benchmarks). */
    void set_mode(Mode mode, bool os21);

    /** The mode and feature flag the last build used. */
    Mode get_mode() const noexcept { return built_mode; }
    bool get_os21() const noexcept { return built_os21; }

    // --- Editing operations: whole patches instead of single values -------------------------

    /** Each runs the table's operation without sending single values, then, with send: for
        the whole patch (group below 0) encodes the current values into the current image and
        sends it as the current patch; for one group (a section's Init, Reset, Paste) sends each
        value the operation changed as its controller (CC or NRPN), plus one patch image when a
        changed value has no controller. */
    int set_defaults(bool send, bool update_controls, juce::NotificationType notification, int group,
                     const juce::String& filter) override;
    int reset(bool send, bool update_controls, juce::NotificationType notification, int group,
              const juce::String& filter) override;
    int paste(bool send, bool update_controls, juce::NotificationType notification, int group,
              const juce::String& filter, Clipboard* clipboard = nullptr) override;
    /** Parameters with their values, in list order. */
    using Group_Values = std::vector<std::pair<qvr_midi::Parameter*, int>>;
    /** Whether an editing operation with these arguments sends single values (one group). */
    static bool single_sends(bool send, int group);
    /** The send that ends an editing operation (see set_defaults). */
    void send_edit(bool send, int group, const Group_Values& before);
    /** The current values of the parameters a group operation selects. */
    Group_Values group_values(int group, const juce::String& filter);
    /** Sends the values that differ from `before` as controllers (see set_defaults); answers
        the controllers sent. */
    int send_group_changes(const Group_Values& before);
    /** With send, the preset goes to the synthesizer as the current patch of `part`. */
    void load_from_preset(qvr_midi::PresetValues* preset, int part, int flag, bool send) override;

    /** A text button bound to a record shows the button text of the state; answers false. */
    bool update_ui_hook(qvr_midi::Parameter* parameter, int value) override;
    /** An oscillator's wave of 64 + s (user wavetable slot s) is held only while the
        application's wavetable store holds a wavetable in slot s; every other value is held. */
    bool holds_value(const qvr_midi::Parameter& parameter, int value) const override;
    /** An oscillator's wave from a preset's image: the synthesizer keeps it in two bytes, the wave
        (0-3, or 4 when the wavemore selects the waveform) and the wavemore, merged as the image
        codec merges them (Wave_Coupling::merge). Every other parameter as the base reads it. */
    int read_image_value(const qvr_midi::PresetValues& preset, const qvr_midi::Parameter& parameter) const override;
    /** Same as update_ui_hook. */
    bool update_button_text(qvr_midi::Parameter* parameter, int value)
    {
        return update_ui_hook(parameter, value);
    }

    /** Colour n of the application state for n up to 11 (0 when the list is shorter); opaque white
        above. */
    juce::uint32 get_colour(int n) const override;
    /** Same as get_colour. */
    int get_list_value(int n) const { return static_cast<int>(get_colour(n)); }

    /** Kind 0 "Mod " + (slot + 1), kind 1 "FX Mod " + (slot + 1), any other kind "Unknown". */
    juce::String get_mod_name(int kind, int slot) const override;
    /** Kind 0 "/mod" + (slot + 1) + "/" + member, kind 1 "/fxmod"..., any other kind "Unknown". */
    juce::String get_mod_path(int kind, int slot, const juce::String& member) const override;
    using qvr_midi::Parameters::get_mod_name;
    using qvr_midi::Parameters::get_mod_path;

    /** Builds the modulation (kind 0) and FX-modulation (kind 1) destination lists of a list part
        (-1 part 0, 0 and 1 the parts of a multi) and attaches them to the slots' "dest" records. */
    void set_dest_names(int part) override;

    /** The section flags of randomise (46, the first 24 on) and morph (46, all on). */
    const SectionMask& get_rand_sections() const noexcept { return randomise_sections; }
    const SectionMask& get_morph_sections() const noexcept { return morph_sections; }

    /** The four text lists that group the parameter picker's menu. */
    const std::array<juce::StringArray, 4>& get_picker_lists() const noexcept { return picker_lists; }

private:
    // The builders, in the order build_part runs them.
    void build_part(bool zurezu);
    void add_multi_name(bool zurezu);
    void add_synth_parameters(bool zurezu, int part);
    void add_zurezu_fm_parameters(int part);
    void add_vire_fm_parameters();
    void add_fx_parameters(bool zurezu, int part);
    void add_extra_parameters(bool zurezu, int part);
    void copy_wave_host_indices(bool zurezu);

    /** Adds the records one builder step makes: updates the builder defaults record by record
        and hands each built record to add_to. */
    void add_records(BuildStep step, int part);
    /** Configures one record from its row and adds it; `texts` are the row's texts as strings. */
    void add_record(const Record& record, const RecordTexts& texts);
    /** The destination list of a kind for a list part. */
    qvr_midi::ValueList make_destination_list(int kind, int part, bool zurezu);

    bool mode_from_state() const;
    bool os21_from_state() const;

    /** The records of the running build (shared by every table of the process, immutable). */
    const PreparedRecords* records = nullptr;
    Mode built_mode = Mode::vire;
    bool built_os21 = true;
    bool mode_forced = false;
    Mode forced_mode = Mode::vire;
    bool forced_os21 = true;
    std::array<juce::StringArray, 4> picker_lists;
};

} // namespace qvr_tq::Vire
