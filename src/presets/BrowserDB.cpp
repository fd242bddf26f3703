// The browser database's entries, kept attributes, user filters, locations and hooks.
#include "presets/BrowserDB.h"

#include "core/Xml.h"
#include "midi/MIDIProcessor.h"
#include "presets/Preset.h"
#include "presets/PresetFileReader.h"

#include <juce_cryptography/juce_cryptography.h>

namespace qvr_app
{

// Keeps the database's entries in memory together with the attributes, filters, locations and
// hooks that belong to them. Entries live in packs, a map from pack name to id to entry, and
// names_by_pack, pack_names and entry_count describe the same content, so they have to change
// together. store_entry derives the pack from path and type and updates all four; clear_entries
// empties all four. Attribute calls look ids up across the packs, and folder changes end in
// save(). For type 0 the pack is the parent folder, "/a/Pads/x.xml" giving "Pads"; for other types
// it is the file name without its last extension, "/a/Bank.1.syx" giving "Bank.1".
juce::String BrowserDB_Interface::Entry::pack_of(const juce::String& path, int type)
{
    // Files made on Windows use "\", ours "/": either separates.
    const int slash = juce::jmax(path.lastIndexOfChar('/'), path.lastIndexOfChar('\\'));
    if (type == 0)
    {
        const auto folder = slash > 0 ? path.substring(0, slash) : juce::String();
        const int parent = juce::jmax(folder.lastIndexOfChar('/'), folder.lastIndexOfChar('\\'));
        return folder.substring(parent + 1);
    }
    const auto file = path.substring(slash + 1);
    const int dot = file.lastIndexOfChar('.');
    return dot >= 0 ? file.substring(0, dot) : file;
}

const juce::String& BrowserDB_Interface::Entry::get_pack()
{
    // The pack is worked out on first use and then kept, so a later change of path or type does
    // not move it. A path that yields an empty pack is simply parsed again on each call.
    if (pack.isEmpty())
        pack = pack_of(path, type);
    return pack;
}

} // namespace qvr_app

namespace qvr_audio_app
{

const juce::StringArray& BrowserDB::default_category_names()
{
    static const juce::StringArray names{"None", "Arp",      "Bass",   "Bell",   "Classic", "Drum",
                                         "Keys", "Lead",     "Pad",    "Poly",   "SFX",     "String",
                                         "User", "Voc/Tune", "User 1", "User 2", "User 3",  "User 4"};
    return names;
}

const juce::StringArray& BrowserDB::default_genre_names()
{
    static const juce::StringArray names{"None",       "Classic", "Dubstep",  "D&B/Breaks", "House",
                                         "Industrial", "Jazz",    "R&B/HHop", "Rock/Pop",   "Trance",
                                         "Techno",     "User 1",  "User 2",   "User 3",     "User 4"};
    return names;
}

// file_name is built from the member name, not from db_name, which has been moved from by then.
// This relies on name being declared before file_name in the class. The prefix "wave_db" gives the
// property key "wave_db_paths".
BrowserDB::BrowserDB(qvr_app::AudioApp_Interface* app, qvr_midi::Preset* scratch, juce::String db_name,
                     juce::String key_prefix)
    : application(app), name(std::move(db_name)), category_names(default_category_names()),
      genre_names(default_genre_names()), file_name(name + ".xml"), paths_key(key_prefix + "_paths"),
      scratch_preset(scratch)
{
}

namespace
{
/** The database name and key prefix from two texts given in either order: the name is the one
    holding "browserdb" (a trailing ".xml" dropped); a prefix that is not given is the name with
    "browserdb" replaced by "db" ("wave_browserdb" -> "wave_db"). */
std::pair<juce::String, juce::String> name_and_prefix(juce::String a, juce::String b)
{
    // The suffix goes first, so that "browserdb.xml" and "browserdb" give the same name and
    // get_file() does not end up with ".xml" twice.
    for (auto* text : {&a, &b})
        if (text->endsWith(".xml"))
            *text = text->dropLastCharacters(4);
    const bool a_names = a.contains("browserdb"), b_names = b.contains("browserdb");
    // With ("db", "browserdb") only the second text holds the marker, so the two are swapped into
    // name "browserdb" and prefix "db".
    if (b_names && !a_names)
        return {b, a};
    if (a_names && !b_names)
        return {a, b};
    return {a, a.replace("browserdb", "db")};
}
} // namespace

// Without a scratch preset or its MIDI processor the application is null; get_file, the folder
// list methods and send_scratch test for that before they use it.
BrowserDB::BrowserDB(qvr_midi::Preset* scratch, juce::String first, juce::String second)
    : BrowserDB(scratch != nullptr && scratch->get_midi_processor() != nullptr
                    ? scratch->get_midi_processor()->get_app()
                    : nullptr,
                scratch, name_and_prefix(first, second).first, name_and_prefix(first, second).second)
{
}

// Defined here rather than in the header because file_reader is a unique_ptr to a class the header
// only declares; destroying it needs the full type.
BrowserDB::~BrowserDB() = default;

juce::String BrowserDB::sound_id(const void* data, size_t size)
{
    // Equal bytes give equal ids whatever the file or preset name, which lets attributes follow a
    // sound rather than a file.
    return juce::SHA256(data, size).toHexString();
}

void BrowserDB::set_keeps_attributes(bool categories, bool genres)
{
    const bool changed = categories != keep_categories || genres != keep_genres;
    keep_categories = categories;
    keep_genres = genres;
    // The file places kept and patch values by the flags; read it again under the new ones when
    // it was already read under the old ones.
    if (changed && loaded && !scanning)
    {
        // Emptying first matters because store_entry only adds or replaces: entries absent from
        // the file would otherwise stay, with values placed under the old flags.
        clear_entries();
        if (auto root = qvr_app::parse_xml_file_bounded(get_file()))
            if (root->hasTagName("BrowserDB"))
                load_entries(*root);
    }
}

void BrowserDB::clear_entries()
{
    // Pointers handed out by find_entry dangle after this. The folders and their counts are left
    // alone.
    packs.clear();
    names_by_pack.clear();
    pack_names.clear();
    entry_count = 0;
}

void BrowserDB::note_pack(const juce::String& pack)
{
    // The map is asked first because its lookup is cheaper than walking pack_names. The walk then
    // catches a name that is listed although its pack holds no map entry.
    if (packs.find(pack) == packs.end() && !pack_names.contains(pack))
        pack_names.add(pack);
}

void BrowserDB::store_entry(Entry entry)
{
    // A copy, not a reference: get_pack returns a member of entry, and entry is moved away below.
    const auto pack = entry.get_pack();
    // This has to come before packs[pack], which creates the key; note_pack would then take the
    // pack for a known one and not list it.
    note_pack(pack);
    auto& entries = packs[pack];
    auto& names = names_by_pack[pack];
    auto it = entries.find(entry.id);
    // An entry with the same id in this pack is overwritten in place, so entry_count stays and
    // pointers to it remain valid but show the new content.
    if (it != entries.end())
    {
        names.erase(it->second.name);
        names.insert(entry.name);
        it->second = std::move(entry);
        return;
    }
    names.insert(entry.name);
    // The key is copied from entry.id before the entry itself is moved, since a pair builds its
    // first member first.
    entries.emplace(entry.id, std::move(entry));
    ++entry_count;
}

void BrowserDB::add_folder(const juce::String& path)
{
    folders.add(path);
    // folder_counts runs parallel to folders by index; a new folder starts at 0 entries.
    folder_counts.push_back(0);
    save();
}

void BrowserDB::remove_folder(int index)
{
    // An index out of range removes nothing, yet the save still happens. Entries that came from
    // the removed folder stay in packs.
    if (index >= 0 && index < folders.size())
    {
        folders.remove(index);
        if (index < (int)folder_counts.size())
            folder_counts.erase(folder_counts.begin() + index);
    }
    save();
}

void BrowserDB::set_scan_hook(Scan_Hook hook, const juce::String& pattern)
{
    scan_hook = std::move(hook);
    scan_pattern = pattern;
}

void BrowserDB::set_menu_hooks(Menu_Builder builder, Menu_Handler handler)
{
    menu_builder = std::move(builder);
    menu_handler = std::move(handler);
}

int BrowserDB::get_attribute(int kind, const juce::String& id) const
{
    if (kind < 0 || kind > 2)
        return -1;
    // The first pack in name order that holds the id answers. A result of -1 can mean an unknown
    // kind, an unknown id or a stored -1.
    for (const auto& [pack, entries] : packs)
    {
        auto it = entries.find(id);
        if (it == entries.end())
            continue;
        const auto& e = it->second;
        return kind == 0 ? e.category : kind == 1 ? e.genre : e.rating;
    }
    return -1;
}

void BrowserDB::set_attribute(int kind, const juce::String& id, int value, bool save_now)
{
    // The value goes to the id in every pack that holds it, so get_attribute finds the same value
    // whichever pack it meets first.
    if (kind >= 0 && kind <= 2)
        for (auto& [pack, entries] : packs)
        {
            auto it = entries.find(id);
            if (it == entries.end())
                continue;
            auto& e = it->second;
            (kind == 0 ? e.category : kind == 1 ? e.genre : e.rating) = value;
        }
    if (save_now)
        save();
}

int BrowserDB::get_category(const juce::String& id) const
{
    if (keep_categories)
        return get_attribute(0, id);
    // When categories are not kept, the value comes from the patch itself; pack 0 makes find_entry
    // search all packs.
    if (const auto* e = find_entry(0, id))
        return e->patch_category;
    return -1;
}

void BrowserDB::add_user_filter(const juce::String& filter_name, int n, int number,
                                std::vector<User_Filter::Slot> slots, const juce::String& text)
{
    User_Filter filter;
    filter.name = filter_name;
    // Index 0 is the choice that filters nothing. With n = 2 the list is "[All]", "User 1", "User
    // 2", and choice 1 matches a stored value of 0 in the query.
    filter.value_names.add("[All]");
    for (int k = 1; k <= n; ++k)
        filter.value_names.add("User " + juce::String(k));
    filter.number = number;
    filter.text = text;
    filter.slots = std::move(slots);
    user_filters.push_back(std::move(filter));
}

void BrowserDB::set_user_filter(int index, const User_Filter& filter)
{
    if (index < 0)
        return;
    // An index past the end appends instead of leaving a gap: index 7 with two filters creates the
    // third one, at index 2.
    if (index < (int)user_filters.size())
        user_filters[(size_t)index] = filter;
    else
        user_filters.push_back(filter);
}

void BrowserDB::set_user_filter_values(int index, const juce::StringArray& values)
{
    // An existing filter is copied so that its name, slots and text survive. For an index past the
    // end a blank filter is appended, and a negative one is dropped by set_user_filter.
    User_Filter filter;
    if (index >= 0 && index < (int)user_filters.size())
        filter = user_filters[(size_t)index];
    filter.value_names = values;
    set_user_filter(index, filter);
}

void BrowserDB::set_locations(const juce::StringArray& names, const juce::String& current)
{
    locations = names;
    // Indexing an empty StringArray gives an empty string, so no names and no current one leave
    // the location empty.
    location = current.isNotEmpty() ? current : names[0];
}

} // namespace qvr_audio_app
