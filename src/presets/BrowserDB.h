#pragma once

#include "presets/BrowserDB_Interface.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace qvr_midi
{
class Preset;
class Preset_File_Reader;
}

namespace qvr_app
{
class AudioApp_Interface;
}

namespace qvr_audio_app
{

/** The browser database of one kind of preset ("browserdb", "multi_browserdb",
    "wave_browserdb"): it indexes the preset files of the user's folders (preset XML files, XML
    bank files, single SysEx dumps and SysEx bank files) by sound id and pack, keeps categories,
    genres, ratings and user attributes per sound, and persists them in "<name>.xml" in the
    user folder; the folder list lives in the application state under "<key prefix>_paths".

    Every file goes through the scratch preset (not owned); the database owns no presets.
    Everything runs on the message thread; there is no lock. */
class BrowserDB : public qvr_app::BrowserDB_Interface
{
public:
    /** A database for `application` with its scratch preset, its name and its key prefix. */
    BrowserDB(qvr_app::AudioApp_Interface* application, qvr_midi::Preset* scratch, juce::String name,
              juce::String key_prefix);
    /** The same, the application reached through the scratch preset's MIDI processor. The two
        texts are the key prefix and the database name in either order ("db", "browserdb"); the
        name may carry ".xml", and without a prefix the name gives it ("wave_browserdb" ->
        "wave_db"). */
    BrowserDB(qvr_midi::Preset* scratch, juce::String first, juce::String second);
    ~BrowserDB() override;

    BrowserDB(const BrowserDB&) = delete;
    BrowserDB& operator=(const BrowserDB&) = delete;

    /** The category names, index 0 to 17. */
    static const juce::StringArray& default_category_names();
    /** The genre names, index 0 to 14. */
    static const juce::StringArray& default_genre_names();

    //==============================================================================================
    // BrowserDB_Interface

    const juce::String& get_name() const override { return name; }
    void set_keeps_attributes(bool categories, bool genres) override;
    qvr_midi::Preset* load_random_entry() override;
    void scan_folders() override;
    bool is_scanning() const override { return scanning; }
    void add_folder(const juce::String& path) override;
    void remove_folder(int index) override;
    Query_Result query(const Query& q) override;
    Query_Result query(int first, int category, int genre, int rating, int pack, const juce::String& text,
                       const std::map<juce::String, int>& user) override;
    Entry* find_entry(int pack, const juce::String& id) override;
    const Entry* find_entry(int pack, const juce::String& id) const override;
    juce::StringArray get_pack_names(bool with_counts) const override;
    const juce::StringArray& get_folders() const override { return folders; }
    const std::vector<int>& get_folder_counts() const override { return folder_counts; }
    juce::String load_entry(const Entry* entry, bool send) override;
    void set_scan_hook(Scan_Hook hook, const juce::String& pattern) override;
    void set_entry_loader(Entry_Loader loader) override { entry_loader = std::move(loader); }
    void set_entry_menu(Entry_Menu menu) override { entry_menu = std::move(menu); }
    void set_menu_hooks(Menu_Builder builder, Menu_Handler handler) override;
    /** The hook that reads a scanned file the database cannot read itself, and its file pattern. */
    const Scan_Hook& get_scan_hook() const noexcept { return scan_hook; }
    /** The file pattern the scan hook was given. */
    const juce::String& get_scan_pattern() const noexcept { return scan_pattern; }
    /** The hook that loads an entry in place of the database's own loading. */
    const Entry_Loader& get_entry_loader() const noexcept { return entry_loader; }
    Entry_Menu get_entry_menu() const override { return entry_menu; }
    Menu_Builder get_menu_builder() const override { return menu_builder; }
    Menu_Handler get_menu_handler() const override { return menu_handler; }
    bool add_entry(qvr_app::Preset_Interface* preset, int index, const juce::String& path,
                   const juce::String& name, int offset, const juce::String& id) override;
    bool save() override;
    bool keeps_categories() const override { return keep_categories; }
    bool keeps_genres() const override { return keep_genres; }
    const juce::StringArray& get_category_names() const override { return category_names; }
    const juce::StringArray& get_genre_names() const override { return genre_names; }
    int get_attribute(int kind, const juce::String& id) const override;
    void set_attribute(int kind, const juce::String& id, int value, bool save) override;
    void set_category(const juce::String& id, int value, bool save) override
    {
        set_attribute(0, id, value, save);
    }
    void set_genre(const juce::String& id, int value, bool save) override
    {
        set_attribute(1, id, value, save);
    }
    void set_rating(const juce::String& id, int value, bool save) override
    {
        set_attribute(2, id, value, save);
    }
    int get_category(const juce::String& id) const override;
    int get_genre(const juce::String& id) const override { return get_attribute(1, id); }
    int get_rating(const juce::String& id) const override { return get_attribute(2, id); }
    void add_user_filter(const juce::String& name, int n, int number, std::vector<User_Filter::Slot> slots,
                         const juce::String& text) override;
    const std::vector<User_Filter>& get_user_filters() const override { return user_filters; }
    void set_user_filter(int index, const User_Filter& filter) override;
    void set_user_filter_values(int index, const juce::StringArray& values) override;
    void set_locations(const juce::StringArray& names, const juce::String& current) override;
    const juce::StringArray& get_locations() const override { return locations; }
    void set_location(const juce::String& name) override { location = name; }
    const juce::String& get_location() const override { return location; }
    int get_num_packs() const override { return (int)packs.size(); }

    /** Called by add_entry before a new entry is stored; does nothing here. */
    virtual void complete_entry(Entry& new_entry, qvr_app::Preset_Interface* preset) {}
    /** Extra description of an entry in query results; empty here. */
    virtual juce::String describe_entry(const Entry* entry) { return {}; }

    //==============================================================================================
    // Files and the rest

    /** Reads the folder list and then the database file, adding to what the database holds. */
    bool load();
    /** The database file: the user folder's child "<name>.xml". */
    juce::File get_file() const;
    /** Stores the folder list as the property "<key prefix>_paths". */
    void save_folder_list();
    /** Appends the folders of the property "<key prefix>_paths". */
    void load_folder_list();

    /** Drops every entry read from the file at `path` (its pack stays listed while it holds
        entries) and saves; answers how many went. */
    int remove_file_entries(const juce::String& path);

    /** The number of entries in every pack. */
    int get_count() const noexcept { return entry_count; }
    /** The preset every file goes through. */
    qvr_midi::Preset* get_scratch_preset() const noexcept { return scratch_preset; }
    /** Points the database at a new scratch preset (the old one was replaced by its store). */
    void set_scratch_preset(qvr_midi::Preset* preset) noexcept { scratch_preset = preset; }
    /** The property key of the folder list. */
    const juce::String& get_paths_key() const noexcept { return paths_key; }
    /** The packs: pack name -> (id -> entry), both in case-sensitive order. */
    const std::map<juce::String, std::map<juce::String, Entry>>& get_packs() const noexcept { return packs; }

    /** The lower-case hexadecimal SHA-256 of `size` bytes: a sound's id. */
    static juce::String sound_id(const void* data, size_t size);

private:
    /** Kept attributes of a sound carried across a rescan. */
    struct Kept
    {
        int category = 0, genre = 0, rating = -1;
        std::array<int, 16> user_values{};
        std::array<bool, 16> user_set{};
    };

    void load_entries(const juce::XmlElement& root);
    std::unique_ptr<juce::XmlElement> build_document() const;
    /** Empties entries, pack names and the name index. */
    void clear_entries();
    /** Adds a pack name to pack_names when it is new. */
    void note_pack(const juce::String& pack);
    /** Stores an entry in its pack (replacing one with its id), keeping the indexes current. */
    void store_entry(Entry entry);

    // Scanning
    int scan_file(const juce::File& file, int folder_index, juce::StringArray& skipped);
    int scan_xml_file(const juce::File& file, int folder_index, juce::StringArray& skipped);
    int scan_sysex_file(const juce::File& file, int folder_index, juce::StringArray& skipped);
    int scan_sysex_bank(const juce::File& file, int folder_index, juce::StringArray& skipped);
    int add_whole_file(const juce::File& file, int folder_index);
    juce::Array<juce::File> list_folder(const juce::File& folder) const;
    /** Loads an entry into the scratch preset (and sends it with `send`); answers whether it
        loaded, and the preset's name in `loaded_name`. */
    bool load_into_scratch(const Entry* entry, bool send, juce::String& loaded_name);
    /** Applies the scratch preset to the editor and sends its image to the edit buffer. */
    void send_scratch();
    /** Whether a path lies inside one of the folders (the only files load_entry opens). */
    bool is_in_folders(const juce::File& file) const;
    /** The scratch preset's image kind (the store's kind when it has one). */
    int scratch_kind() const;

    qvr_app::AudioApp_Interface* application;
    juce::String name;
    juce::StringArray folders;
    juce::StringArray pack_names;
    std::vector<int> folder_counts;
    std::map<juce::String, std::map<juce::String, Entry>> packs;
    /** The names in use per pack, so that making a name unique does not walk the pack. */
    std::map<juce::String, std::set<juce::String>> names_by_pack;
    int entry_count = 0;
    bool keep_categories = false, keep_genres = false;
    juce::StringArray category_names, genre_names;
    Scan_Hook scan_hook;
    Entry_Loader entry_loader;
    Entry_Menu entry_menu;
    Menu_Builder menu_builder;
    Menu_Handler menu_handler;
    juce::String scan_pattern;
    bool scanning = false;
    juce::String file_name;
    juce::String paths_key;
    std::vector<User_Filter> user_filters;
    juce::StringArray locations{"Internal", "Storage"};
    juce::String location{"Internal"};
    qvr_midi::Preset* scratch_preset;
    /** The scan's reader of single preset files, kept from file to file. */
    std::unique_ptr<qvr_midi::Preset_File_Reader> file_reader;
    bool loaded = false;
};

} // namespace qvr_audio_app
