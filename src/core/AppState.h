#pragma once

#include "core/PropertyStore.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <map>
#include <unordered_map>
#include <vector>

namespace qvr_audio_app
{
class AudioProcessor_Base;
}

namespace qvr_app
{

/** Settings and feature flags of the framework.

    Feature flags are fixed by the constructors; nothing changes them later, and settings never
    turn into flags. Settings are properties: they live in the attached ".properties" store once
    one is attached, and in an in-memory set before that (and for the process-wide state, which
    never gets a store). Keys are lower case with underscores and case-sensitive.

    Flags may be read from any thread without a lock (they are never written after
    construction); the property sets guard themselves; everything else is message-thread only. */
class AppState
{
public:
    /** Builds the state with the application name (also the plug-in state's root tag), a second
        name and the synthesizer name. */
    AppState(juce::String app_name, juce::String second_name, juce::String synth_name);
    virtual ~AppState();

    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    /** Attaches the property store that settings are read from and written to from now on (not
        owned). When its file holds a readable store, writes the four display defaults that are
        missing and answers true; a missing, empty or unreadable file answers false and writes
        nothing, so the file is not created or replaced until a setting really changes. `status`
        is what opening the store found in its file (PropertyStore::get_opened_status); not_open
        has the file checked here. */
    virtual bool attach_properties(juce::PropertiesFile* store,
                                   PropertyStore::LoadStatus status = PropertyStore::LoadStatus::not_open);

    /** Writes the attached store now when `flag` is set and it has unsaved changes. */
    virtual void save(bool flag);

    // Feature flags ------------------------------------------------------------------------

    /** The flag's value; false for a name that was never set. No lock. */
    bool get_flag(const juce::String& name) const;

    /** Hashes a flag's name. */
    struct FlagNameHash
    {
        size_t operator()(const juce::String& name) const noexcept { return (size_t)name.hashCode64(); }
    };
    /** The flags by name. */
    using Flags = std::unordered_map<juce::String, bool, FlagNameHash>;

    /** The flags, for diagnostics and tests. */
    const Flags& get_flags() const noexcept { return flags; }

    // Properties ---------------------------------------------------------------------------

    /** Whether the key is stored (in the store or its all-users fall-back, else in memory). */
    bool has_property(const juce::String& name) const;

    /** The stored text, or an empty text when missing. */
    juce::var get_property(const juce::String& name) const;

    /** The stored text, or `def` converted to text when missing. */
    juce::var get_property_with_default(const juce::String& name, const juce::var& def) const;

    /** `def` itself when the key is missing, else get_property(name). */
    juce::var get_property_or(const juce::String& name, const juce::var& def) const;

    /** The stored text when it exists and is not empty, else `def`. */
    juce::String get_text_property(const juce::String& name, const juce::String& def) const;

    /** Stores `value` as text; with `save_now` writes the store at once if it changed. */
    void set_property(const juce::String& name, const juce::var& value, bool save_now = false);

    /** Stores `value` only when the key is absent, writing the store at once. */
    void set_property_if_missing(const juce::String& name, const juce::var& value);

    /** Removes the key and writes the store at once if it changed. */
    void remove_property(const juce::String& name);

    /** The attached store, or null. */
    juce::PropertiesFile* get_properties() const noexcept { return properties; }

    // Integer settings -----------------------------------------------------------------------

    /** An integer setting (kept apart from flags and properties); -1 when missing. */
    int get_int_setting(const juce::String& name) const;

    /** Sets an integer setting. */
    void set_int_setting(const juce::String& name, int value);

    /** Sets an integer setting only when it exists; answers whether it did. */
    bool set_existing_int_setting(const juce::String& name, int value);

    // Colours, names, version --------------------------------------------------------------

    /** Appends `defaults` to the colour table, then replaces entry i by the setting "colour_" i
        (a decimal ARGB value, signed or unsigned) where that key exists. */
    void add_colour_keys(const juce::Array<juce::uint32>& defaults);

    /** The colour table (ARGB). */
    const juce::Array<juce::uint32>& get_colours() const noexcept { return colours; }

    /** Sets colour-table entry `index` (an index at or past the end appends). */
    void set_colour(int index, juce::uint32 argb) { colours.set(index, argb); }

    /** Stores the pre-release tag; "b" + n sets the process-wide pre-release number to n,
        "rc" + n to 100 + n; any other tag leaves the number alone. */
    void set_version(const juce::String& tag);

    /** The pre-release tag ("" for a release build). */
    const juce::String& get_version_tag() const noexcept { return version_tag; }

    /** The process-wide pre-release number (0 for a release build). */
    static int get_prerelease_number() noexcept;

    /** The synthesizer's family name: with `map_names`, "Zurezu" gives "Vire", "Zolorin" "ZLR"
        and "Zodede" "Zoduduv"; every other name, and every name without `map_names`, as is. */
    juce::String get_synth_family_name(bool map_names) const;

    /** Appends "_auto_" + name to the auto keys for each name, in order. */
    void add_auto_keys(const juce::StringArray& names);

    /** The auto keys ("_auto_midi_thru", ...), duplicates kept. */
    const juce::StringArray& get_auto_keys() const noexcept { return auto_keys; }

    /** The application name ("Tonquill-Vire"): the plug-in state's root tag. */
    const juce::String& get_app_name() const noexcept { return app_name; }
    /** Replaces the application name (the edition's operation-mode switch does). */
    void set_app_name(const juce::String& name) { app_name = name; }
    /** The second name given to the constructor. */
    const juce::String& get_second_name() const noexcept { return second_name; }
    /** Replaces the second name and the synthesizer name (the operation mode switch does). */
    void set_second_name(const juce::String& name) { second_name = name; }
    void set_synth_name(const juce::String& name) { synth_name = name; }
    /** The synthesizer name ("Vire"). */
    const juce::String& get_synth_name() const noexcept { return synth_name; }

    /** Sets the screen area from this state's simulated-device flags ("ipad_sim", ...); without
        one, on the desktop, the area becomes the main display's user area (read when a page first
        asks for it). */
    void apply_layout_simulation() const;

    // Plain presentation values, read by other subsystems ------------------------------------

    /** Four one-byte options, 0 at construction. */
    std::array<juce::uint8, 4> option_bytes{};
    /** An integer option, 35 at construction. */
    int option_int = 35;
    /** The font height a control with font height -1 uses. */
    int default_font_height = 20;
    /** The installed version as a number (the edition sets 2100). */
    int installed_version = 0;
    /** Accent colour (ARGB): transparent black at construction. */
    juce::uint32 accent_colour = 0x00000000u;
    /** Colour of buttons added without a colour of their own: opaque white. */
    juce::uint32 button_colour = 0xFFFFFFFFu;
    /** Highlight colour: transparent black at construction. */
    juce::uint32 highlight_colour = 0x00000000u;
    /** Default face colour of controls: opaque white at construction. */
    juce::uint32 control_colour = 0xFFFFFFFFu;

protected:
    /** Sets a feature flag; only constructors call this. */
    void set_flag(const juce::String& name, bool value);

    /** The set used while no store is attached. */
    juce::PropertySet& memory_set() noexcept { return in_memory; }

private:
    juce::PropertySet& active_set() const;

    juce::String version_tag;
    juce::PropertiesFile* properties = nullptr;
    Flags flags;
    mutable juce::PropertySet in_memory{false};
    juce::Array<juce::uint32> colours;
    juce::String app_name, second_name, synth_name;
    juce::StringArray auto_keys;
    std::map<juce::String, int> int_settings;
};

} // namespace qvr_app

namespace qvr_audio_app
{

/** The audio framework's application state: adds its flags, the section snapshot table and the
    record of which processor owns the process-wide state. */
class AppState : public qvr_app::AppState
{
public:
    /** Number of section entries (sections 0 to 1024). */
    static constexpr int num_sections = 1025;
    /** Snapshot slots of a section that has any. */
    static constexpr int slots_per_section = 10;
    /** One snapshot slot's values: parameter name to value. */
    using SlotValues = std::map<juce::String, int>;

    /** Records `owner` as the owner of the process-wide state; `extra_auto_names` follow the
        framework's nine auto settings. */
    AppState(AudioProcessor_Base* owner, juce::String app_name, juce::String second_name,
             juce::String synth_name, const juce::StringArray& extra_auto_names);
    /** Deletes the process-wide custom scales. */
    ~AppState() override;

    /** The base attachment; then creates and loads the process-wide custom scales over this
        state when none exist yet. */
    bool attach_properties(juce::PropertiesFile* store,
                           qvr_app::PropertyStore::LoadStatus status = qvr_app::PropertyStore::LoadStatus::not_open) override;

    /** A boolean query of the framework; false here and in the edition. */
    virtual bool extra_query() const { return false; }

    /** Builds the section table: 46 sections, each of 0 to 45 and 1024 with ten empty slots. */
    void init_table();

    /** Replaces every "_section:" key of the attached store by the table's named slots and
        writes the store. Nothing without a store. */
    void save_sections();

    /** Reads every "_section:" key of the attached store into the table; keys for sections or
        slots that do not exist are ignored. Nothing without a store. */
    void load_sections();

    /** Replaces the values of slot j of section n (ignored when the slot does not exist). */
    void set_section_values(int n, int j, const SlotValues& values);

    /** Sets one value of slot j of section n (ignored when the slot does not exist). */
    void set_section_value(int n, int j, const juce::String& parameter, int value);

    /** Names slot j of section n (ignored when the slot does not exist). */
    void set_section_name(int n, int j, const juce::String& name);

    /** The name of slot j of section n, empty when it does not exist. */
    juce::String get_section_name(int n, int j) const;

    /** The values of slot j of section n, empty when it does not exist. */
    SlotValues get_section_values(int n, int j) const;

    /** The number of slots section n has (0 for sections without slots or out of range). */
    int get_num_slots(int n) const;

    /** The section count: -1 until init_table, then 46. */
    int get_section_count() const noexcept { return section_count; }

    /** A list of plain values, empty. */
    juce::Array<int> list_values;
    /** Randomise- and morph-exclusion editing switches, false. */
    bool exclude_rand_mode = false, exclude_morph_mode = false;
    /** The operation-mode names (the scan names of the port opening). */
    juce::StringArray mode_names;
    /** Texts the synthesizer's device names carry after the pair name (input and output), which
        the port opening hands to port 0; empty unless the edition sets them. */
    juce::String input_affix, output_affix;
    /** Seven texts, empty; index 3 is the product identifier the update check sends. */
    std::array<juce::String, 7> texts;
    /** The patch category names. */
    juce::StringArray category_names;
    /** The genre names, empty. */
    juce::StringArray genre_names;
    /** The number of parts the "Control All" chooser offers, 1. */
    int control_all_count = 1;
    /** The location the browser shows, "Internal". */
    juce::String browser_location{"Internal"};

    /** Index of the product identifier among `texts`. */
    static constexpr int product_id_text = 3;
    /** The product identifier the update check sends: the text at product_id_text, or the
        synthesizer name while the edition leaves that text empty. */
    juce::String get_product_id() const
    {
        const auto& text = texts[(size_t)product_id_text];
        return text.isNotEmpty() ? text : get_synth_name();
    }

private:
    bool slot_exists(int n, int j) const;

    int section_count = -1;
    std::vector<juce::StringArray> section_names;
    std::vector<std::vector<SlotValues>> section_values;
};

} // namespace qvr_audio_app
