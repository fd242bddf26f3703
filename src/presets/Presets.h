#pragma once

#include "params/NamedItemState.h"
#include "presets/AttributesDB.h"
#include "presets/Preset.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace qvr_midi
{
class MIDIProcessor;

/** A pack of the browser database as the store queries read it: a name, its values (the n-th
    value is base + n - 1) and the condition sets that tell which value a preset has. */
struct Preset_Pack
{
    /** One condition set: the path whose value selects the pack value, and conditions of the form
        path + "," + value that must hold as well. */
    struct Condition_Set
    {
        juce::String path;
        juce::StringArray conditions;
    };

    juce::String name;
    int num_values = 0;
    int base = 0;
    std::vector<Condition_Set> condition_sets;
};

/** What the listing takes from the browser database: where category and genre come from and the
    packs. */
struct Preset_Query_Source
{
    bool categories_from_attributes = false; ///< else from the preset's "/patch/category" value
    bool genres_from_attributes = false;     ///< else from the preset's "/patch/genre" value
    std::vector<Preset_Pack> packs;
    /** The known categories and genres (the browser database's name lists; -1: its default
        lists): only values 0 .. count - 1 are counted. */
    int num_categories = -1, num_genres = -1;
};

/** The filtered listing of a store with its counts (vectors in store order). */
struct Preset_Listing
{
    std::vector<int> matches;                  ///< positions of the presets that pass every filter
    juce::StringArray names;                   ///< numbered name of each match
    juce::StringArray duplicate_notes;         ///< "" or "Duplicate of: " + the earlier preset's label
    std::vector<int> category_counts;          ///< per category over the whole store
    std::vector<int> genre_counts;             ///< per genre over the whole store
    std::vector<int> rating_counts;            ///< six entries: not rated, then one to five stars
    std::vector<std::vector<int>> pack_counts; ///< per pack, one count per pack value
};

/** A preset store: the synthesizer's patch memory, the multis, the wavetables, the favourites,
    the tuning tables. It owns its presets in index order and three working presets (0 and 1 the
    edit buffers), keeps a name cache and an attributes database, writes and reads itself as XML,
    builds menus and labels that split it into banks, and reads each preset's cache file the
    first time the preset is asked for under the lock. Slots added with add_made_on_demand get
    their preset the first time anything asks for it (on any thread, under the lock).

    Threads. `get` with the lock, `size`, `add`, `clear` and `set_size` hold the store lock, so a
    "Load Presets" thread and a bulk task may walk the store while the message thread uses it. The
    lock is not held while a returned preset is used (the preset guards its own values).
    Everything else runs on the message thread. */
class Presets : public qvr_app::Presets_Interface, public qvr_app::Storage_Base, public NamedItemStore
{
public:
    /** A store named by its folder, item and list names, standing for `capacity` slots in
        `banks` banks of which `user_banks` may be written (-1: all). */
    Presets(juce::String folder_name, juce::String item_name, juce::String list_name, int capacity,
            int kind = 1, int banks = 1, int user_banks = -1);
    ~Presets() override;

    Presets(const Presets&) = delete;
    Presets& operator=(const Presets&) = delete;

    //==============================================================================================
    // Presets_Interface

    int size() const override;
    Preset* get_work_preset(int slot) const override;
    Preset* get_extra_work_preset() const override;
    const Preset& get(int index, bool lock) const override;
    Preset& get(int index, bool select, bool lock, bool alert) override;
    Preset& get_current(bool select) override;
    void set_size(int capacity, int banks, int user_banks) override;
    int get_capacity() const override { return capacity; }
    int get_num_banks() const override { return banks; }
    int get_num_user_banks() const override { return user_banks == -1 ? banks : user_banks; }
    int get_kind() const override { return kind; }
    void set_kind(int k) override { kind = k; }
    /** A name of the store changed (a rename, a store, a swap, a load): the cache is made again
        when next read, and the store's name watchers hear of it on the message thread. Any
        thread. */
    void names_changed(bool refresh_now) override;
    /** Tells its change listeners, on the message thread, after names of the store or its
        current slot changed (several changes in a row tell once). */
    juce::ChangeBroadcaster& get_name_changes() noexcept { return name_changes; }
    juce::String get_bank_slot_text(int bank, int slot, bool edition_label) override;
    juce::String get_bank_name(int bank) const override;
    const juce::String& get_item_name() const override { return item_name; }
    const juce::String& get_list_name() const override { return list_name; }
    juce::StringArray get_names(int bank, bool labelled) override;
    int get_current_index() const override { return current_index.load(); }
    /** Makes `index` the current slot (-1: none) without touching its preset. */
    /** Makes slot `index` the current one; the store's change listeners hear of a change. */
    void set_current_index(int index)
    {
        if (current_index.exchange(index) != index)
            name_changes.sendChangeMessage();
    }

    /** Whether the store handles a preset element itself during load_xml (none does). */
    virtual bool handles_element(const juce::XmlElement&) { return false; }
    /** The path of the category value ("/patch/category"). */
    virtual juce::String get_category_path() const { return "/patch/category"; }
    /** The path of the genre value ("/patch/genre"). */
    virtual juce::String get_genre_path() const { return "/patch/genre"; }

    // Storage: the store as an XML element (save_xml writes every preset)
    void load_xml(const juce::XmlElement& node) override;
    void save_xml(juce::XmlElement& node) override { save_range_xml(node, 0, size()); }

    //==============================================================================================
    // Filling

    /** Installs `preset` (owned) in working slot 0, 1 or 2, deleting the one there. */
    void set_work_preset(Preset* preset, int slot);
    /** Appends `preset` (owned); with `init` it is first reset to the defaults. */
    void add(Preset* preset, bool init = false);
    /** Makes the preset of a slot (its index), owned by the caller until the store takes it. */
    using SlotMaker = std::function<Preset*(int index)>;
    /** Appends `count` slots whose presets `make` makes, each the first time it is asked for;
        with `init` each is reset to the defaults once the store owns it, as add() does. A store
        of hundreds of placeholders that its loader replaces costs nothing until then. */
    void add_made_on_demand(int count, SlotMaker make, bool init = false);
    /** Forgets the maker of the slots not made yet: they stay empty (what owns the maker is going). */
    void stop_making_slots();
    /** Deletes every preset (and forgets the maker of slots not made yet). */
    void clear();
    /** Number of slots whose preset has been made (tests and diagnostics). */
    int made_count() const;

    //==============================================================================================
    // Access by other names

    /** The preset at `index`, or null when out of range; with `lock` its cache file is read. */
    Preset* get_preset(int index, bool select, bool lock, bool alert);
    /** The preset at `index` as it is (no cache file read), or null when out of range. */
    Preset* get_preset(int index) const;
    /** The number of slots the store stands for. */
    int get_size() const noexcept { return capacity; }
    /** Slots per bank. */
    int get_per_bank() const noexcept { return banks >= 2 ? capacity / banks : capacity; }

    //==============================================================================================
    // Links, names and folders

    /** Links the MIDI processor, then reads the attributes file from the user folder. */
    void set_midi_processor(MIDIProcessor* processor);
    MIDIProcessor* get_midi_processor() const noexcept { return midi_processor; }
    /** Points the attributes database at "<folder name>_custom.xml" in `folder` and reads it. */
    void load_attributes(const juce::File& folder);
    /** The attributes database in use: another store's while one is shared, else the own. */
    AttributesDB& get_attributes() noexcept { return shared_attributes != nullptr ? *shared_attributes : *attributes; }
    const AttributesDB& get_attributes() const noexcept
    {
        return shared_attributes != nullptr ? *shared_attributes : *attributes;
    }
    /** Uses `other`'s attributes database (its categories, genres and ratings by name) until
        called with null; the sharing store must stop before `other` goes. */
    void share_attributes(Presets* other) noexcept
    {
        shared_attributes = other != nullptr && other != this ? &other->get_attributes() : nullptr;
    }

    /** Rebuilds the name cache when stale. */
    void refresh_name_cache();
    /** The cached names (refresh_name_cache first). */
    const juce::StringArray& get_name_cache() const noexcept { return name_cache; }

    /** Label of a slot: its bank and slot text (or number), ": ", then `name` or the preset's. */
    juce::String get_slot_label(int index, const juce::String& name);

    /** Writes presets [first, first + count) into `node`. */
    void save_range_xml(juce::XmlElement& node, int first, int count);

    //==============================================================================================
    // SysEx loads (message thread)

    /** Told whether a single SysEx load succeeded, with the loaded preset's name. */
    using Sysex_Loaded = std::function<void(bool ok, const juce::String& name)>;
    /** Lets the user pick a single SysEx file, reads it into working preset 0, applies it to the
        editor (part `part`, `listener` told), sends it to the synthesizer's edit buffer and
        refreshes the editor; a failed or cancelled load changes nothing. */
    void load_single_sysex(int part, qvr_app::Preset_Interface::Listener* listener, Sysex_Loaded loaded = {});
    /** Lets the user pick a folder of dumps or a SysEx bank file and loads it into the slots
        (into `target_bank` when not -1); once loaded, the current preset is applied to the editor.
        `done` gets 1 when something was loaded. */
    void load_sysex_bank(bool from_folder, int part, qvr_app::Preset_Interface::Listener* listener,
                         int target_bank, std::function<void(int)> done = {});

    //==============================================================================================
    // Attributes by name

    void set_category_by_name(const juce::String& name, int value, bool to_parameters, bool save);
    void set_genre_by_name(const juce::String& name, int value, bool to_parameters, bool save);
    /** Also what a received dump's remembered rating goes through (`save`: write the file). */
    void set_rating_by_name(const juce::String& name, int value, bool save) override;
    // NamedItemStore (category and genre go into the attributes database, which is written)
    bool find_named_item_state(const juce::String& name, NamedItemState& state) const override;
    void set_category_by_name(const juce::String& name, int category) override;
    void set_genre_by_name(const juce::String& name, int genre) override;
    /** Attributes by preset name that a received dump takes (-1: not set). */
    std::map<juce::String, NamedItemState> name_attributes;

    //==============================================================================================
    // Queries

    /** Per preset the index of the nearest earlier preset of the same name (-1: none), or only
        the positions of the duplicates. Names starting with "Init" or holding "[Empty]" are
        never duplicates. */
    std::vector<int> find_duplicates(bool per_entry);
    /** The filtered listing of the store with its counts. */
    Preset_Listing get_duplicate_info(const Preset_Query_Source& source, int bank, int category, int genre,
                                      int rating, const juce::String& text,
                                      const std::map<juce::String, int>& pack_selection);
    /** Whether every condition ("path,value") holds for the preset. */
    static bool conditions_hold(const Preset& preset, const juce::StringArray& conditions);
    /** Whether the pack selection lets the preset through. */
    static bool packs_allow(const Preset& preset, const std::vector<Preset_Pack>& packs,
                            const std::map<juce::String, int>& pack_selection);

    //==============================================================================================
    // Cache files

    /** The cache folder (an empty File: no cache files). */
    const juce::File& get_cache_folder() const noexcept { return cache_folder; }
    void set_cache_folder(const juce::File& folder) { cache_folder = folder; }
    /** The word cache file names start with (the item name unless set). */
    juce::String get_cache_name() const { return cache_name.isNotEmpty() ? cache_name : item_name; }
    void set_cache_name(const juce::String& word) { cache_name = word; }
    /** The cache folder's files are still being made (a first start made the folder): the files
        it lacks are those of the store's placeholders,
        made again whenever one is missing. The loader's walk writes them without a flush to
        disk; a preset asked for on another thread meanwhile stays as the store made it, and
        read_before_write leaves the caller's own write to it. The loader clears the mark once
        every preset has its file. Any thread. */
    void set_fresh_cache_folder(bool fresh) noexcept { fresh_cache_folder = fresh; }
    bool has_fresh_cache_folder() const noexcept { return fresh_cache_folder; }
    /** The cache file of preset `index`. */
    juce::File get_cache_file(int index) const;
    /** Writes preset `index` (-1: every preset) to its cache file in the cache folder, creating
        the folder; answers whether every file was written. */
    bool write_cache_file(int index);
    /** Writes every preset's cache file. */
    bool write_store_files() { return write_cache_file(-1); }
    /** Preset `index` about to be written to `target`: read from its own cache file first when
        it was not yet, so that the write never replaces data not yet read. `written` tells
        whether that read found no file at `target` and wrote the preset there itself, so that
        the write would only repeat it. Null when the slot has no preset. */
    Preset* read_before_write(int index, const juce::File& target, bool& written);

    /** The defaults its presets' init built last, when their fingerprint matches; else null. */
    std::shared_ptr<const Preset::Defaults> find_defaults(juce::uint64 fingerprint) const;
    /** Keeps a set of defaults for the store's presets (any thread). */
    void keep_defaults(std::shared_ptr<const Preset::Defaults> defaults);

    //==============================================================================================
    // Fields

    const juce::String& get_folder_name() const noexcept { return folder_name; }
    /** The format version the store writes into its elements (attribute "version"). */
    int get_version() const noexcept { return version; }
    /** Sets the version the store writes. `first` is the earliest version this program's store
        wrote (`v` when not given): elements of `first` to `v` left out the values at the
        parameters' own defaults, so those are the defaults they read back with. */
    void set_version(int v, int first = 0) noexcept
    {
        version = v;
        first_version = first > 0 ? first : v;
    }
    /** Whether an element of `file_version` takes the parameters' own defaults for the values it
        leaves out (a version the store wrote itself). */
    bool writes_plain_defaults(int file_version) const noexcept
    {
        return file_version >= first_version && file_version <= version;
    }

    juce::String bank_word = "Bank";
    juce::String type_name;
    juce::String bank_file_name;
    juce::String auto_save_folder = "patches";
    juce::String bank_prefix;
    /** -1: load_xml places presets by their "index"; else the bank they are loaded into. */
    int load_bank = -1;
    /** load_xml asks the application to auto-save every preset it loads. */
    bool auto_save_on_load = false;
    /** Stores of this kind keep the editor data of fetched presets. */
    bool keep_editor_data = false;

private:
    /** Reads the preset's cache file, or writes it when there is none (store lock held). */
    void cache_step(Preset& preset, int index, bool alert);
    /** A setting of the application state (false without one). */
    bool app_flag(const juce::String& name) const;
    /** Applies an operation to every preset named `name`. */
    void for_each_named(const juce::String& name, const std::function<void(Preset&)>& fn);

    MIDIProcessor* midi_processor = nullptr;
    juce::String folder_name, item_name, list_name, cache_name;
    juce::File cache_folder;
    std::atomic<bool> fresh_cache_folder{false};
    mutable std::recursive_mutex lock;
    int kind;
    std::atomic<int> current_index{0};
    int capacity, banks, user_banks;
    int version = 1;
    int first_version = 1;
    std::array<std::unique_ptr<Preset>, 3> work_presets;
    std::atomic<bool> names_stale{true};
    juce::StringArray name_cache;
    juce::ChangeBroadcaster name_changes;
    std::unique_ptr<AttributesDB> attributes;
    AttributesDB* shared_attributes = nullptr; // another store's, while shared (not owned)
    /** The preset of slot `index` (inside the store), made now when it was not yet; null when
        its maker made none. Takes the lock. */
    Preset* slot_at(int index) const;

    // A slot added with add_made_on_demand stays null until slot_at makes its preset.
    mutable std::vector<std::unique_ptr<Preset>> presets;
    SlotMaker slot_maker;
    bool init_made_slots = false; ///< slots the maker makes are reset to the defaults
    std::unique_ptr<Preset> stand_in; // what get answers for an index outside the store or an unmade slot
    mutable std::mutex defaults_mutex;
    std::shared_ptr<const Preset::Defaults> defaults;

    // A window's browser may follow a store the application deletes before the window.
    JUCE_DECLARE_WEAK_REFERENCEABLE(Presets)
};

} // namespace qvr_midi
