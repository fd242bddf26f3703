// Loading a browser entry back into the scratch preset, optionally sending it to the synthesizer,
// and the random pick.
#include "presets/BrowserDB.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/SysexPattern.h"
#include "midi/sysex/Sysex_Processor.h"
#include "platform/Dialogs.h"
#include "presets/FileIO.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "core/Interfaces.h"

namespace qvr_audio_app
{

// Brings a stored entry back into the scratch preset, which each load overwrites, and can pass it
// on to the synthesizer. load_entry and load_random_entry both go through load_into_scratch, which
// checks the path, offers the entry to the entry loader hook and otherwise reads XML or SysEx
// itself. The path check accepts a file at any depth below one of the folders; a folder that is
// not an absolute path is ignored, so an empty folder list lets nothing load.
bool BrowserDB::is_in_folders(const juce::File& file) const
{
    for (const auto& folder : folders)
        if (juce::File::isAbsolutePath(folder) && file.isAChildOf(juce::File(folder)))
            return true;
    return false;
}

void BrowserDB::send_scratch()
{
    // The caller must have checked scratch_preset. The editor is updated even when there is no
    // MIDI or SysEx processor; only the sending is skipped.
    scratch_preset->load_gui(qvr_midi::Preset::LoadOptions{});
    auto* midi = application != nullptr ? application->get_midi_processor() : nullptr;
    auto* sysex = midi != nullptr ? midi->get_sysex_processor() : nullptr;
    if (sysex != nullptr)
        sysex->send_current(scratch_kind(), 0, scratch_preset->get_sysex().get_data());
}

juce::String BrowserDB::load_entry(const Entry* entry, bool send)
{
    juce::String loaded_name;
    load_into_scratch(entry, send, loaded_name);
    // An empty name can mean a failed load as well as a preset without a name; load_into_scratch
    // tells the two apart.
    return loaded_name;
}

bool BrowserDB::load_into_scratch(const Entry* entry, bool send, juce::String& loaded_name)
{
    // Cleared first, so that every early return leaves an empty name.
    loaded_name = {};
    if (entry == nullptr || scratch_preset == nullptr || entry->path.isEmpty() ||
        !juce::File::isAbsolutePath(entry->path))
        return false;
    const juce::File file(entry->path);
    // Only files of the user's folders are opened: a path in the database file cannot make the
    // editor read, and send to the synthesizer, a file from anywhere else.
    if (!file.existsAsFile() || !is_in_folders(file))
        return false;
    auto& scratch = *scratch_preset;

    // A hook that answers false hands the entry on to the reading below; one that answers true
    // ends the load here.
    if (entry_loader && entry_loader(entry, &scratch, entry->offset))
    {
        loaded_name = scratch.get_name();
        if (send)
            send_scratch();
        return true;
    }

    if (file.getFileExtension().equalsIgnoreCase(".xml"))
    {
        // Offset -1 means the file is one preset; any other offset is handed to the store reader
        // to pick the entry.
        const bool read = entry->offset == -1
                              ? qvr_midi::FileIO::read_single_xml(file, scratch, true)
                              : qvr_midi::FileIO::read_store_entry(file, scratch, entry->offset);
        if (!read)
            return false;
        if (send)
        {
            // Unlike send_scratch, this path calls write_sysex between updating the editor and
            // sending, so that the image is written from the preset before its data goes out.
            scratch.load_gui(qvr_midi::Preset::LoadOptions{});
            scratch.write_sysex(false, false);
            auto* midi = application != nullptr ? application->get_midi_processor() : nullptr;
            if (auto* sysex = midi != nullptr ? midi->get_sysex_processor() : nullptr)
                sysex->send_current(scratch_kind(), 0, scratch.get_sysex().get_data());
        }
        loaded_name = scratch.get_name();
        return true;
    }

    auto& image = scratch.get_sysex();
    const int size = image.message_length();
    if (image.length <= 0)
        return false;
    qvr_midi::FileIO::Bytes bytes;
    if (entry->offset == -1)
    {
        bytes = qvr_midi::FileIO::read_sysex_file(file, size, image.match_header, false, {});
    }
    else
    {
        juce::FileInputStream stream(file);
        // The sum is made in 64 bits so a large offset cannot overflow. Offset 4096 with a size of
        // 256 needs a file of at least 4352 bytes.
        if (entry->offset >= 0 && stream.openedOk() &&
            stream.getTotalLength() >= (juce::int64)entry->offset + size && stream.setPosition(entry->offset))
        {
            std::vector<juce::uint8> dump((size_t)size);
            // A short read or a header that does not match leaves bytes empty, and the check below
            // then fails the load without a message.
            if (stream.read(dump.data(), size) == size &&
                qvr_midi::match_sysex_pattern(dump.data(), size, image.match_header))
                bytes = std::move(dump);
        }
        else
        {
            qvr_platform::dialogs().show_message(juce::MessageBoxIconType::InfoIcon,
                                                 "Cannot open for reading", file.getFullPathName(), {},
                                                 nullptr);
            return false;
        }
    }
    if (!bytes || (int)bytes->size() < size)
        return false;
    {
        // The lock covers only the replacement of the image and is released at the end of this
        // block, before read_sysex runs.
        auto lock = scratch.lock_values();
        image.set_from_dump(bytes->data(), true);
    }
    scratch.read_sysex(true, false, scratch_kind());
    loaded_name = image.get_name();
    if (send)
        send_scratch();
    return true;
}

qvr_midi::Preset* BrowserDB::load_random_entry()
{
    if (packs.empty() || pack_names.isEmpty())
        return nullptr;
    auto& random = juce::Random::getSystemRandom();
    // The pack is drawn first and the entry second, so sounds in small packs come up more often:
    // with packs of 1 and 100 entries, the single one is drawn half the time.
    const int pack_number = random.nextInt((int)packs.size());
    auto it = packs.find(pack_names[pack_number]);
    if (it == packs.end() || it->second.empty())
        return nullptr;
    auto entry = it->second.begin();
    // Map iterators move one step at a time, so this walk grows with the size of the pack.
    std::advance(entry, random.nextInt((int)it->second.size()));
    juce::String loaded_name;
    // A pick that did not load answers null, not a scratch preset holding something else.
    return load_into_scratch(&entry->second, false, loaded_name) ? scratch_preset : nullptr;
}

} // namespace qvr_audio_app
