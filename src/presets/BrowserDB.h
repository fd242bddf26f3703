#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <utility>

namespace qvr_midi
{
class Preset;
}

namespace qvr_app
{
class Preset_Interface;
}

namespace qvr_audio_app
{

/** The preset browser's database of one kind of preset ("BrowserDB"). */
class BrowserDB
{
public:
    /** One indexed preset. */
    struct Entry
    {
        int index = 0;           ///< position of the scanned folder in the folder list
        int type = 0;            ///< 1: one item of a bank file at `offset`; 0: a whole file
        juce::String id;         ///< lower-case hexadecimal SHA-256 of the patch's SysEx bytes
        juce::String path;       ///< full path of the file
        juce::String name;       ///< display name
        int offset = -1;         ///< dump offset or child index in a bank file; -1 a whole file
        juce::String pack;       ///< cached pack name
        int patch_category = -1; ///< category read from the patch
        int patch_genre = -1;    ///< genre read from the patch
        int category = 0;        ///< category kept by the database
        int genre = 0;           ///< genre kept by the database
        int rating = -1;         ///< -1 unrated, 0 to 4
        std::array<int, 16> user_values{};
        std::array<bool, 16> user_set{};

        /** The pack: the folder holding a whole file, or a bank file's name without extension. */
        const juce::String& get_pack();
    };

    /** Called for every scanned file before the database's own handling: (handled, entries added). */
    using Scan_Hook = std::function<std::pair<bool, int>(
        const juce::File& file, qvr_app::Preset_Interface* scratch, int folder_index)>;
    /** Called by load_entry first: true when it loaded the entry itself. */
    using Entry_Loader =
        std::function<bool(const Entry* entry, qvr_app::Preset_Interface* scratch, int offset)>;
    /** The browser shows it for an entry (index, name, entry). */
    using Entry_Menu = std::function<void(int index, const juce::String& name, const Entry* entry)>;
    /** The browser calls it to add items to an entry's menu (name, index, text, entry, menu). */
    using Menu_Builder = std::function<void(const juce::String& name, int index, const juce::String& text,
                                            const Entry* entry, juce::PopupMenu& menu)>;
    /** The browser calls it with the chosen item of such a menu. */
    using Menu_Handler = std::function<void(int id)>;

    BrowserDB(qvr_midi::Preset* preset, juce::String name, juce::String file_name);
    ~BrowserDB();

    BrowserDB(const BrowserDB&) = delete;
    BrowserDB& operator=(const BrowserDB&) = delete;

    /** Reads the database file. */
    bool load();

    /** Number of entries. */
    int get_count() const noexcept;

    /** The preset every load goes through (not owned). */
    qvr_midi::Preset* get_scratch_preset() const noexcept { return preset; }

    /** Whether categories and genres are attributes kept by the database. */
    void set_keeps_attributes(bool categories, bool genres) noexcept;
    bool keeps_categories() const noexcept { return keep_categories; }
    bool keeps_genres() const noexcept { return keep_genres; }

    /** The locations the browser offers; the current one becomes `current`, or the first name
        when `current` is empty. */
    void set_locations(const juce::StringArray& names, const juce::String& current);
    const juce::StringArray& get_locations() const noexcept { return locations; }
    void set_location(const juce::String& name) { location = name; }
    const juce::String& get_location() const noexcept { return location; }

    /** The hooks the edition installs. */
    void set_scan_hook(Scan_Hook hook, const juce::String& pattern);
    void set_entry_loader(Entry_Loader loader) { entry_loader = std::move(loader); }
    void set_entry_menu(Entry_Menu menu) { entry_menu = std::move(menu); }
    void set_menu_hooks(Menu_Builder builder, Menu_Handler handler);
    Scan_Hook get_scan_hook() const { return scan_hook; }
    const juce::String& get_scan_pattern() const noexcept { return scan_pattern; }
    Entry_Loader get_entry_loader() const { return entry_loader; }
    Entry_Menu get_entry_menu() const { return entry_menu; }
    Menu_Builder get_menu_builder() const { return menu_builder; }
    Menu_Handler get_menu_handler() const { return menu_handler; }

    /** Adds an entry for a preset read from `path` (its pack taken from the path); false when
        the pack already holds that id. */
    bool add_entry(qvr_app::Preset_Interface* preset, int index, const juce::String& path,
                   const juce::String& name, int offset, const juce::String& id);
    /** The entry with `id` in pack number `pack` (in pack-name order), or in any pack when `pack`
        is negative; null when none. */
    Entry* find_entry(int pack, const juce::String& id);
    const Entry* find_entry(int pack, const juce::String& id) const;
    /** Loads an entry into the scratch preset (the entry loader first); answers the preset's name,
        empty when nothing was loaded. `send` is not used here. */
    juce::String load_entry(const Entry* entry, bool send);

private:
    qvr_midi::Preset* preset;
    juce::String name, file_name;
    std::map<juce::String, std::map<juce::String, Entry>> packs;
    bool keep_categories = false, keep_genres = false;
    juce::StringArray locations{"Internal", "Storage"};
    juce::String location{"Internal"};
    Scan_Hook scan_hook;
    juce::String scan_pattern;
    Entry_Loader entry_loader;
    Entry_Menu entry_menu;
    Menu_Builder menu_builder;
    Menu_Handler menu_handler;
};

} // namespace qvr_audio_app
