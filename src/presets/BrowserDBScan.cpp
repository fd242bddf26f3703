// Rebuilding the browser database from the folder list, and adding one entry.
#include "presets/BrowserDB.h"

#include "midi/sysex/SysexPattern.h"
#include "platform/Dialogs.h"
#include "presets/FileIO.h"
#include "presets/Preset.h"
#include "presets/PresetFileReader.h"
#include "presets/Presets.h"

#include <algorithm>
#include <unordered_map>

namespace qvr_audio_app
{

namespace
{
/** The store of a preset, or null. */
qvr_midi::Presets* store_of(const qvr_midi::Preset* preset)
{
    return preset != nullptr ? preset->get_owner() : nullptr;
}

/** The id of the scratch preset's image: the SHA-256 of its data bytes. */
juce::String image_id(const qvr_midi::Preset& preset)
{
    // The image must be up to date before this is called, as only its bytes are hashed. An image
    // without data gets the id of empty input.
    const auto& image = preset.get_sysex();
    return image.get_data() != nullptr ? BrowserDB::sound_id(image.get_data(), (size_t)image.length)
                                       : BrowserDB::sound_id(nullptr, 0);
}
} // namespace

int BrowserDB::scratch_kind() const
{
    // The store's kind goes first; the preset's own kind counts only when it has no store, and 1
    // stands in when there is no scratch preset.
    if (auto* store = store_of(scratch_preset))
        return store->get_kind();
    return scratch_preset != nullptr ? scratch_preset->get_kind() : 1;
}

void BrowserDB::scan_folders()
{
    scanning = true;

    // What the user gave each sound survives the rescan (the last copy in pack order counts).
    std::unordered_map<juce::String, Kept> kept;
    // Keyed by id alone, not by pack or path, so a sound whose file was moved or renamed finds its
    // values again. This has to be done before the entries are cleared below.
    for (const auto& [pack, entries] : packs)
        for (const auto& [id, e] : entries)
            kept[id] = Kept{e.category, e.genre, e.rating, e.user_values, e.user_set};

    clear_entries();
    folder_counts.clear();

    juce::StringArray skipped;
    for (int f = 0; f < folders.size(); ++f)
    {
        // One count is pushed per folder, even for a folder that is missing or has a relative path
        // (count 0), so that position f here matches the folder index stored in the entries.
        int added = 0;
        for (const auto& file :
             list_folder(juce::File::isAbsolutePath(folders[f]) ? juce::File(folders[f]) : juce::File()))
            added += scan_file(file, f, skipped);
        folder_counts.push_back(added);
    }

    // The names are collected over all folders, so the user sees at most one message per scan.
    if (!skipped.isEmpty())
        qvr_platform::dialogs().show_message(
            juce::MessageBoxIconType::InfoIcon, "Scan",
            "It has not been possible to scan all patches due to some not being for this synth:\n" +
                skipped.joinIntoString(", "),
            {}, nullptr);

    // Every copy of a sound gets the same kept values, whichever pack it is in. Sounds that were
    // not known before stay as they were added.
    for (auto& [pack, entries] : packs)
        for (auto& [id, e] : entries)
        {
            auto it = kept.find(id);
            if (it == kept.end())
                continue;
            e.category = it->second.category;
            e.genre = it->second.genre;
            e.rating = it->second.rating;
            e.user_values = it->second.user_values;
            e.user_set = it->second.user_set;
        }

    save();
    scanning = false;
}

// Looks at the folder itself only, not at its subfolders. An empty or missing folder gives an
// empty list.
juce::Array<juce::File> BrowserDB::list_folder(const juce::File& folder) const
{
    juce::Array<juce::File> files;
    if (folder == juce::File() || !folder.isDirectory())
        return files;
    juce::StringArray patterns{"*.xml", "*.syx"};
    // The extra pattern may hold several, split at semicolons: "*.abc; *.def" adds two, and the
    // trim below removes the blank before the second.
    if (scan_pattern.isNotEmpty())
        patterns.addTokens(scan_pattern, ";", {});
    patterns.trim();
    patterns.removeEmptyStrings();

    // Extensions are matched ignoring case, as on the systems the files are made on; the listing
    // is sorted by name so that every scan sees the files in the same order.
    std::vector<std::pair<juce::String, juce::File>> named;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
    {
        auto file_name = entry.getFile().getFileName();
        for (const auto& pattern : patterns)
            if (file_name.matchesWildcard(pattern, true))
            {
                named.emplace_back(std::move(file_name), entry.getFile());
                // A file that matches two patterns is listed once. Going on would also test a name
                // that has just been moved from.
                break;
            }
    }
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    files.ensureStorageAllocated((int)named.size());
    for (auto& [file_name, file] : named)
        files.add(std::move(file));
    return files;
}

// Returns the number of entries added for the file. The hook is asked first, even without a
// scratch preset, and when it handles the file its own count is taken as the result.
int BrowserDB::scan_file(const juce::File& file, int folder_index, juce::StringArray& skipped)
{
    if (scan_hook)
    {
        const auto [handled, count] = scan_hook(file, scratch_preset, folder_index);
        if (handled)
            return count;
    }
    if (scratch_preset == nullptr)
        return 0;
    // ".syx" in any case is a SysEx file: a dump named "X.SYX" is as good as "x.syx".
    if (file.getFileExtension().equalsIgnoreCase(".syx"))
        return scan_sysex_file(file, folder_index, skipped);
    return scan_xml_file(file, folder_index, skipped);
}

int BrowserDB::scan_xml_file(const juce::File& file, int folder_index, juce::StringArray& skipped)
{
    auto& scratch = *scratch_preset;
    // Single presets in the form they are written in go through the light reader; everything
    // else (banks, damaged or foreign files) through the full one.
    if (file_reader == nullptr)
        file_reader = std::make_unique<qvr_midi::Preset_File_Reader>();
    // The full reader is tried only when the light one fails. If both fail, the file is parsed
    // again below as a bank.
    if (file_reader->read(file, scratch) || qvr_midi::FileIO::read_single_xml(file, scratch, false))
    {
        // The values just loaded must be written into the image first, because the id is computed
        // from the image.
        scratch.write_sysex(false, false);
        return add_whole_file(file, folder_index);
    }

    juce::FileInputStream stream(file);
    juce::String error;
    auto root = stream.openedOk() ? qvr_midi::FileIO::parse_document(stream, error) : nullptr;
    if (root == nullptr)
    {
        skipped.add(file.getFileName());
        return 0;
    }
    auto* store = store_of(scratch_preset);
    // The root tag is built from the store's folder name, so a bank can only be recognised when
    // the scratch preset has a store.
    if (store == nullptr || !root->hasTagName("Tonquill-" + store->get_folder_name()))
        return 0;

    int added = 0, i = 0;
    for (auto* child : root->getChildIterator())
    {
        // The child's name goes into the image too, as when the entry is loaded: the id must not
        // depend on the file scanned before.
        scratch.load_xml(*child);
        scratch.set_name(child->getStringAttribute("name"), false);
        scratch.write_sysex(false, false);
        if (add_entry(&scratch, folder_index, file.getFullPathName(), child->getStringAttribute("name"), i,
                      image_id(scratch)))
            ++added;
        // Counts refused children too, since the stored offset is the child's index in the bank:
        // if child 1 is a duplicate, the next one still gets offset 2.
        ++i;
    }
    return added;
}

// The size alone decides: a file exactly one dump long is read as a single preset, any other size
// as a bank.
int BrowserDB::scan_sysex_file(const juce::File& file, int folder_index, juce::StringArray& skipped)
{
    auto& scratch = *scratch_preset;
    const int dump_size = scratch.get_sysex().message_length();
    if (file.getSize() != dump_size)
        return scan_sysex_bank(file, folder_index, skipped);
    if (!qvr_midi::FileIO::read_single_sysex(file, scratch))
    {
        skipped.add(file.getFileName());
        return 0;
    }
    scratch.apply_browser_attributes();
    return add_whole_file(file, folder_index);
}

// Cuts the file into dumps, puts each into the scratch image and adds it as an entry with its byte
// offset. A file that can't be read in full or doesn't match the header is reported as skipped and
// adds nothing.
int BrowserDB::scan_sysex_bank(const juce::File& file, int folder_index, juce::StringArray& skipped)
{
    auto& scratch = *scratch_preset;
    auto& image = scratch.get_sysex();
    const int dump_size = image.message_length();
    const int data_length = image.length;
    auto* store = store_of(scratch_preset);
    // The limit is one bank of the store: 512 presets in 4 banks give 128 dumps. The inner maximum
    // avoids a division by zero.
    const int max_dumps = store != nullptr ? store->size() / juce::jmax(1, store->get_num_banks()) : 128;

    // Only the dumps that can be taken are read.
    const auto wanted = juce::jmin(file.getSize(), (juce::int64)juce::jmax(1, max_dumps) * dump_size);
    std::vector<juce::uint8> bytes((size_t)juce::jmax<juce::int64>(0, wanted));
    {
        juce::FileInputStream stream(file);
        if (!stream.openedOk() || data_length <= 0 ||
            stream.read(bytes.data(), (int)bytes.size()) != (int)bytes.size() ||
            !qvr_midi::match_sysex_pattern(bytes.data(), (int)bytes.size(), image.match_header))
        {
            skipped.add(file.getFileName());
            return 0;
        }
    }

    // Stays -1 without a decoder, which makes the step below fall back to the dump size.
    int added = 0, dumps = 0, consumed = -1;
    bool stop = false;
    size_t position = 0;
    const auto path = file.getFullPathName();
    // Fewer bytes left than one dump end the loop, so a cut-off last dump is not taken.
    while (dumps < max_dumps && !stop && bytes.size() - position >= (size_t)dump_size)
    {
        const auto* dump = bytes.data() + position;
        juce::String name;
        if (image.decoder)
        {
            int bank = -1, slot = dumps;
            juce::String text;
            auto result = image.decoder(dump, dump_size, true, bank, slot, consumed, stop, text);
            // A result too short to fill the image ends the bank here; entries added from earlier
            // dumps stay.
            if (result.size() < (size_t)data_length)
                break;
            {
                // The image is changed under the preset's value lock, which is released again
                // before the attributes and the id are worked out.
                auto lock = scratch.lock_values();
                std::copy(result.begin(), result.begin() + data_length, image.data.begin());
            }
        }
        else
        {
            auto lock = scratch.lock_values();
            image.set_from_dump(dump, true);
        }
        scratch.apply_browser_attributes();
        // The id is the sound's data bytes alone, as for a single file of the same sound.
        if (add_entry(&scratch, folder_index, path, image.get_name(), (int)position, image_id(scratch)))
            ++added;
        // Duplicates count as well, so the limit applies to the dumps read, not to the entries
        // added.
        ++dumps;
        const int step = consumed > 0 ? consumed : dump_size;
        // The step is cut to what is left, so the position can't pass the end and the unsigned
        // subtraction in the loop condition can't wrap. At 800 of 1000 bytes a step of 300 becomes
        // 200, and the loop ends.
        position += (size_t)juce::jmin<juce::int64>(step, (juce::int64)(bytes.size() - position));
    }
    return added;
}

// Adds the scratch preset as it stands, so the caller must have loaded it and brought its image up
// to date. Offset -1 marks a whole file. Returns 1, or 0 when the pack already holds the sound.
int BrowserDB::add_whole_file(const juce::File& file, int folder_index)
{
    auto& scratch = *scratch_preset;
    return add_entry(&scratch, folder_index, file.getFullPathName(), scratch.get_name(), -1,
                     image_id(scratch))
               ? 1
               : 0;
}

// Builds the entry, refuses an id its pack already holds and makes the name unique in the pack
// before storing. Doesn't save; scan_folders does that once at the end.
bool BrowserDB::add_entry(qvr_app::Preset_Interface* preset, int index, const juce::String& path,
                          const juce::String& entry_name, int offset, const juce::String& id)
{
    Entry e;
    // Another kind of preset has no category or genre to read here, so both keep their default of
    // -1.
    if (auto* p = dynamic_cast<qvr_midi::Preset*>(preset))
    {
        auto* store = store_of(p);
        const int category =
            p->get_value(store != nullptr ? store->get_category_path() : juce::String("/patch/category"));
        const int genre =
            p->get_value(store != nullptr ? store->get_genre_path() : juce::String("/patch/genre"));
        e.patch_category = category < 0 ? -1 : category;
        e.patch_genre = genre < 0 ? -1 : genre;
    }
    e.index = index;
    // Compared with -1 because 0 is a valid offset, that of the first item in a bank.
    e.type = offset != -1 ? 1 : 0;
    e.offset = offset;
    e.id = id;
    e.path = path;
    e.name = entry_name;

    // The pack is computed from path and type and then cached, so both must be set before this
    // call.
    const auto pack = e.get_pack();
    note_pack(pack);
    auto existing = packs.find(pack);
    if (existing != packs.end())
    {
        // Only the same pack is checked; the same sound may be stored again in another one.
        if (existing->second.count(id) != 0)
            return false;
        // A name taken in the pack gets "(1)", "(2)", ... until it is free.
        const auto& taken = names_by_pack[pack];
        auto candidate = entry_name;
        // The number is always added to the original name: with "Bass" and "Bass(1)" taken, the
        // result is "Bass(2)", not "Bass(1)(1)".
        for (int n = 1; taken.count(candidate) != 0; ++n)
            candidate = entry_name + "(" + juce::String(n) + ")";
        e.name = candidate;
    }
    // Comes after the name is settled and before the entry is moved away.
    complete_entry(e, preset);
    store_entry(std::move(e));
    return true;
}

} // namespace qvr_audio_app
