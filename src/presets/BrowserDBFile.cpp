// The browser database's file ("<name>.xml" in the user folder) and its folder list (the
// property "<key prefix>_paths").
#include "presets/BrowserDB.h"

#include "presets/FileIO.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Xml.h"

namespace qvr_audio_app
{

namespace
{
// Converts the database to and from XML and keeps the folder list as a property of the application
// state. load() takes the folder list first and then the entries, each passing through
// store_entry, which rebuilds the pack indexes. save() goes the other way: folder list, then a
// document built from packs. The flags keep_categories and keep_genres decide which field of an
// entry a stored value belongs to, so they should be set the same way for reading and writing.
// User attributes are written as this prefix plus their index, such as "user_3".
const juce::String user_prefix = "user_";
}

juce::File BrowserDB::get_file() const
{
    // An empty File stands for having no place to store anything; save() tests for it, and load()
    // stops because it is not an existing file.
    if (application == nullptr || application->get_user_folder() == juce::File())
        return {};
    return application->get_user_folder().getChildFile(file_name);
}

bool BrowserDB::load()
{
    load_folder_list();
    // Set before the file is looked for, so it means that loading was attempted, not that it
    // worked. set_keeps_attributes reads the file again only once this is set.
    loaded = true;
    const auto file = get_file();
    if (!file.existsAsFile())
        return false;
    auto root = qvr_app::parse_xml_file_bounded(file);
    if (root == nullptr || !root->hasTagName("BrowserDB"))
        return false;
    load_entries(*root);
    return true;
}

void BrowserDB::load_entries(const juce::XmlElement& root)
{
    // The entries are the children of the root's first element, whatever that element is called.
    auto* list = root.getFirstChildElement();
    if (list == nullptr)
        return;
    for (auto* element : list->getChildIterator())
    {
        Entry e;
        e.index = element->getIntAttribute("index", 0);
        const int type = element->getIntAttribute("type", 0);
        e.id = element->getStringAttribute("id");
        e.path = element->getStringAttribute("path");
        e.name = element->getStringAttribute("name");
        // Type 0 forces offset -1, the mark of a whole-file preset. Another type without an offset
        // attribute gets 0, the first position.
        e.offset = type != 0 ? element->getIntAttribute("offset", 0) : -1;
        // Type and offset are made to agree: type 2 with offset 512 becomes type 1, while type 1
        // with offset -1 becomes type 0.
        e.type = type != 0 && e.offset != -1 ? 1 : 0;
        // The single stored number goes to the kept field or to the patch field according to the
        // flag, and the other field is set to 0. Genre works the same way.
        const int cat = element->hasAttribute("cat") ? element->getIntAttribute("cat") : -1;
        const int genre = element->hasAttribute("genre") ? element->getIntAttribute("genre") : -1;
        (keep_categories ? e.category : e.patch_category) = cat;
        (keep_categories ? e.patch_category : e.category) = 0;
        (keep_genres ? e.genre : e.patch_genre) = genre;
        (keep_genres ? e.patch_genre : e.genre) = 0;
        e.rating = element->hasAttribute("rating") ? element->getIntAttribute("rating") : -1;
        for (int k = 0; k < 16; ++k)
        {
            const auto key = user_prefix + juce::String(k);
            if (element->hasAttribute(key))
            {
                e.user_values[(size_t)k] = element->getIntAttribute(key);
                // The flag is separate from the value because 0 is a valid value and must differ
                // from an attribute that was not given.
                e.user_set[(size_t)k] = true;
            }
        }
        // The pack is not in the file; store_entry derives it from path and type, so both must be
        // filled in by now. A repeated id within a pack replaces the earlier entry.
        store_entry(std::move(e));
    }
}

std::unique_ptr<juce::XmlElement> BrowserDB::build_document() const
{
    auto root = std::make_unique<juce::XmlElement>("BrowserDB");
    auto* list = root->createNewChildElement("Patches");

    // Pointers into packs, gathered in pack and id order. Walking them backwards while prepending
    // restores that order: C, B, A put in front one by one read A, B, C.
    std::vector<const Entry*> order;
    order.reserve((size_t)entry_count);
    for (const auto& [pack, entries] : packs)
        for (const auto& [id, entry] : entries)
            order.push_back(&entry);

    // Prepending from the back keeps building linear (appending walks the child list).
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        const auto& e = **it;
        auto* element = new juce::XmlElement("Entry");
        element->setAttribute("type", e.type);
        element->setAttribute("id", e.id);
        element->setAttribute("index", e.index);
        element->setAttribute("path", e.path);
        element->setAttribute("name", e.name);
        int cat = e.patch_category;
        // A kept category wins over the patch's own: kept 3 and patch 5 writes 3, while kept -1
        // writes 5.
        if (keep_categories && e.category != -1)
            cat = e.category;
        if (cat != -1)
            element->setAttribute("cat", cat);
        int genre = e.patch_genre;
        if (keep_genres && e.genre != -1)
            genre = e.genre;
        if (genre != -1)
            element->setAttribute("genre", genre);
        // -1 means unrated and is left out; load_entries gives -1 back for the missing attribute.
        if (e.rating != -1)
            element->setAttribute("rating", e.rating);
        if (e.type != 0)
            element->setAttribute("offset", e.offset);
        for (int k = 0; k < 16; ++k)
            if (e.user_set[(size_t)k])
                element->setAttribute(user_prefix + juce::String(k), e.user_values[(size_t)k]);
        // The list takes ownership of the element, so it is not deleted here.
        list->prependChildElement(element);
    }
    return root;
}

bool BrowserDB::save()
{
    // The folder list is stored even when there is no database file to write; the result speaks
    // for the file only.
    save_folder_list();
    const auto file = get_file();
    if (file == juce::File())
        return false;
    // The file is replaced only once the new one is complete: a failed write keeps the old one.
    return qvr_midi::FileIO::write_xml(file, *build_document());
}

void BrowserDB::save_folder_list()
{
    auto* state = application != nullptr ? application->get_app_state() : nullptr;
    if (state == nullptr)
        return;
    juce::XmlElement root("Paths");
    auto* paths = root.createNewChildElement("Paths");
    for (int i = 0; i < folders.size(); ++i)
    {
        // Folder 0 becomes "path_0" with its count in "path_0_entries", the pair of keys
        // load_folder_list looks for.
        paths->setAttribute("path_" + juce::String(i), folders[i]);
        const int count = i < (int)folder_counts.size() ? folder_counts[(size_t)i] : 0;
        paths->setAttribute("path_" + juce::String(i) + "_entries", count);
    }
    state->set_property(paths_key, qvr_midi::FileIO::document_text(root), true);
}

void BrowserDB::load_folder_list()
{
    auto* state = application != nullptr ? application->get_app_state() : nullptr;
    if (state == nullptr)
        return;
    auto root = qvr_app::parse_xml_bounded(state->get_property(paths_key).toString());
    if (root == nullptr)
        return;
    auto* paths = root->getChildByName("Paths");
    if (paths == nullptr)
        return;
    // The attribute count is only an upper bound for the index, as each folder writes two
    // attributes: two folders give four, and indexes 2 and 3 find no key and are skipped.
    for (int i = 0; i < paths->getNumAttributes(); ++i)
    {
        const auto key = "path_" + juce::String(i);
        if (!paths->hasAttribute(key))
            continue;
        // Path and count are added together, so that both lists keep the same indexes.
        folders.add(paths->getStringAttribute(key));
        folder_counts.push_back(paths->getIntAttribute(key + "_entries", 0));
    }
}

} // namespace qvr_audio_app
