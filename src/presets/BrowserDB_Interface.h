#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace juce
{
class PopupMenu;
}

namespace qvr_midi
{
class Preset;
}

namespace qvr_app
{
class Preset_Interface;

/** The preset browser's view of a database of preset files: entries grouped into packs, their
    kept categories, genres, ratings and user attributes, the folder list, the filtered and
    counted query, and the hooks the edition installs. Implemented by qvr_audio_app::BrowserDB.
    Everything runs on the message thread. */
class BrowserDB_Interface
{
public:
    /** One indexed preset. */
    struct Entry
    {
        int index = 0;           ///< position in the folder list of the folder whose scan made it
        int type = 0;            ///< 1: one item of a bank file (see offset); 0: a whole file
        juce::String id;         ///< SHA-256 of the sound's data bytes, 64 lower-case hex digits
        juce::String path;       ///< full path of the file
        juce::String name;       ///< display name, unique within its pack
        int offset = -1;         ///< byte offset in a SysEx bank, child index in an XML bank; -1 whole file
        juce::String pack;       ///< cached pack name (see get_pack)
        int patch_category = -1; ///< category read from the patch; -1 none
        int patch_genre = -1;    ///< genre read from the patch; -1 none
        int category = 0;        ///< category kept by the database
        int genre = 0;           ///< genre kept by the database
        int rating = -1;         ///< -1 unrated, 0 to 4
        std::array<int, 16> user_values{}; ///< user attributes 0 to 15
        std::array<bool, 16> user_set{};   ///< whether user attribute k is present

        /** The pack, computed from the path and cached on first use: the name of the folder that
            holds a whole file, or a bank file's name without its extension. */
        const juce::String& get_pack();
        /** The pack of a path for an entry type, as get_pack computes it (either separator). */
        static juce::String pack_of(const juce::String& path, int type);
    };

    /** A user-defined filter list: the browser shows one selector per list. */
    struct User_Filter
    {
        /** One attribute the filter looks at. */
        struct Slot
        {
            juce::String label;
            int attribute = 0; ///< user attribute 0 to 15
            juce::StringArray value_names;
        };

        juce::String name;
        juce::StringArray value_names; ///< "[All]", "User 1", "User 2", ...
        int number = 0;                ///< kept for the caller
        juce::String text;             ///< kept for the caller
        std::vector<Slot> slots;
    };

    /** What the browser asks for. */
    struct Query
    {
        int first = 0;                    ///< the caller's own value
        int category = -1;                ///< -1 all, else the category to keep
        bool keeps_categories = false;    ///< the caller's copy; not read
        int genre = -1;                   ///< -1 all, else the genre to keep
        bool keeps_genres = false;        ///< the caller's copy; not read
        int rating = -3;                  ///< -3 all, -2 rated, -1 unrated, 0 to 4 that rating
        int pack = -1;                    ///< -1 all packs, else an index into the pack names
        juce::String text;                ///< the name must contain it, ignoring case
        std::map<juce::String, int> user; ///< selection per user filter name (0 = "[All]")
    };

    /** The listed entries (three parallel lists in display-name order) and the counts. */
    struct Query_Result
    {
        juce::StringArray ids;
        juce::StringArray names;        ///< the name, or a "[DUPL] " form for a repeated name
        juce::StringArray descriptions; ///< "Pack: " + pack [+ "; " + extra description]
        std::vector<int> category_counts;
        std::vector<int> genre_counts;
        std::vector<int> rating_counts;            ///< six: unrated, then ratings 0 to 4
        std::vector<std::vector<int>> user_counts; ///< per user filter, by attribute value
    };

    /** Handles a file before the scan does: (handled, entries added). */
    using Scan_Hook = std::function<std::pair<bool, int>(const juce::File& file, Preset_Interface* scratch,
                                                         int folder_index)>;
    /** Loads an entry before load_entry does: true when it loaded it into the scratch preset. */
    using Entry_Loader = std::function<bool(const Entry* entry, Preset_Interface* scratch, int offset)>;
    /** An entry's own menu, handed to the browser. */
    using Entry_Menu = std::function<void(int, const juce::String&, const Entry*)>;
    /** Adds items to an entry's menu. */
    using Menu_Builder =
        std::function<void(const juce::String&, int, const juce::String&, const Entry*, juce::PopupMenu&)>;
    /** Handles the chosen menu item. */
    using Menu_Handler = std::function<void(int)>;

    virtual ~BrowserDB_Interface() = default;

    /** The database name ("browserdb", ...). */
    virtual const juce::String& get_name() const = 0;
    /** Whether categories and genres are attributes kept by the database. */
    virtual void set_keeps_attributes(bool categories, bool genres) = 0;
    /** Loads a random entry into the scratch preset; null when there is none or it failed. */
    virtual qvr_midi::Preset* load_random_entry() = 0;
    /** Rebuilds every entry from the folders. */
    virtual void scan_folders() = 0;
    /** Whether a scan runs. */
    virtual bool is_scanning() const = 0;
    /** Appends a folder (count 0) and saves. */
    virtual void add_folder(const juce::String& path) = 0;
    /** Removes a folder inside the list and saves. */
    virtual void remove_folder(int index) = 0;
    /** The filtered and counted listing. */
    virtual Query_Result query(const Query& q) = 0;
    /** The same with the fields one by one. */
    virtual Query_Result query(int first, int category, int genre, int rating, int pack,
                               const juce::String& text, const std::map<juce::String, int>& user) = 0;
    /** The entry with the id in pack k - 1 (0: the first pack that holds it), or null. */
    virtual Entry* find_entry(int pack, const juce::String& id) = 0;
    virtual const Entry* find_entry(int pack, const juce::String& id) const = 0;
    /** The pack names, with " (count)" when asked. */
    virtual juce::StringArray get_pack_names(bool with_counts) const = 0;
    /** The folders in the user's order. */
    virtual const juce::StringArray& get_folders() const = 0;
    /** Entries per folder of the last scan. */
    virtual const std::vector<int>& get_folder_counts() const = 0;
    /** Loads an entry into the scratch preset (with `send` also into the editor and the
        synthesizer's edit buffer); answers the preset's name, or empty on failure. */
    virtual juce::String load_entry(const Entry* entry, bool send) = 0;
    /** Installs the scan hook and the extra file pattern of every scan. */
    virtual void set_scan_hook(Scan_Hook hook, const juce::String& pattern) = 0;
    virtual void set_entry_loader(Entry_Loader loader) = 0;
    virtual void set_entry_menu(Entry_Menu menu) = 0;
    virtual void set_menu_hooks(Menu_Builder builder, Menu_Handler handler) = 0;
    virtual Entry_Menu get_entry_menu() const = 0;
    virtual Menu_Builder get_menu_builder() const = 0;
    virtual Menu_Handler get_menu_handler() const = 0;
    /** Stores a new entry for the preset; false when its pack already holds the id. */
    virtual bool add_entry(Preset_Interface* preset, int index, const juce::String& path,
                           const juce::String& name, int offset, const juce::String& id) = 0;
    /** Writes the folder list and the database file; false when the file could not be written. */
    virtual bool save() = 0;
    virtual bool keeps_categories() const = 0;
    virtual bool keeps_genres() const = 0;
    /** The 18 category names. */
    virtual const juce::StringArray& get_category_names() const = 0;
    /** The 15 genre names. */
    virtual const juce::StringArray& get_genre_names() const = 0;
    /** Kind 0 kept category, 1 kept genre, 2 rating of the first entry with the id; -1 when none. */
    virtual int get_attribute(int kind, const juce::String& id) const = 0;
    /** Sets the attribute on every entry with the id, in every pack; saves when asked. */
    virtual void set_attribute(int kind, const juce::String& id, int value, bool save) = 0;
    virtual void set_category(const juce::String& id, int value, bool save) = 0;
    virtual void set_genre(const juce::String& id, int value, bool save) = 0;
    virtual void set_rating(const juce::String& id, int value, bool save) = 0;
    /** The kept category, or the patch category when categories are not kept. */
    virtual int get_category(const juce::String& id) const = 0;
    /** The kept genre. */
    virtual int get_genre(const juce::String& id) const = 0;
    virtual int get_rating(const juce::String& id) const = 0;
    /** Appends a filter whose value names are "[All]" and "User 1" to "User n". */
    virtual void add_user_filter(const juce::String& name, int n, int number,
                                 std::vector<User_Filter::Slot> slots, const juce::String& text) = 0;
    virtual const std::vector<User_Filter>& get_user_filters() const = 0;
    /** Replaces the filter at an index inside the list, appends at or past its end. */
    virtual void set_user_filter(int index, const User_Filter& filter) = 0;
    /** Replaces the value names of the filter at index (a new filter when there is none). */
    virtual void set_user_filter_values(int index, const juce::StringArray& values) = 0;
    /** The locations; the current one becomes `current`, or the first name when it is empty. */
    virtual void set_locations(const juce::StringArray& names, const juce::String& current) = 0;
    virtual const juce::StringArray& get_locations() const = 0;
    virtual void set_location(const juce::String& name) = 0;
    virtual const juce::String& get_location() const = 0;
    /** The number of packs. */
    virtual int get_num_packs() const = 0;
};

} // namespace qvr_app
