// The wave browser: indexing wavetable files, the wave data cache, the entry menu and sending a
// wavetable file to a user slot of the synthesizer.
#include "device/VireApp.h"
#include "device/VireWavetables.h"

#include "device/VireAppState.h"
#include "device/VireSysexProcessor.h"
#include "midi/MIDIProcessor.h"
#include "presets/FileIO.h"
#include "presets/Presets.h"

#include <juce_cryptography/juce_cryptography.h>

namespace qvr_tq::Vire
{
namespace
{
constexpr int wave_file_length = 2678;
} // namespace

bool App::is_wavetable_file(const juce::MemoryBlock& bytes)
{
    return Wavetable::is_wavetable_file(static_cast<const juce::uint8*>(bytes.getData()), bytes.getSize());
}

// The first value tells whether the file passed as a wavetable by extension and size, the second
// how many entries were added. A file of the right size that cannot be parsed therefore gives
// {true, 0}, as does one that add_entry turns down.
std::pair<bool, int> App::scan_wave_file(const juce::File& file, qvr_app::Preset_Interface*, int folder)
{
    // The extension as written (".SYX" is not a wavetable file).
    if (file.getFileExtension() != ".syx")
        return {false, 0};
    auto* scratch = wavetable_store != nullptr ? wavetable_store->get_work_preset(0) : nullptr;
    if (scratch == nullptr || wave_db == nullptr)
        return {false, 0};
    const auto& image = scratch->get_sysex();
    // The extra byte is the F7 that closes a SysEx message after the header and the image.
    if (file.getSize() != image.header_length + image.length + 1)
        return {false, 0};
    if (!qvr_midi::FileIO::read_single_sysex(file, *scratch))
        return {true, 0};
    juce::String id;
    {
        auto lock = scratch->lock_values();
        // The digest covers the image alone, without the SysEx header, and serves as the entry's
        // id: load_wave_entry compares it with the cache key, and wave_menu_result stores it in
        // the preset.
        id = juce::SHA256(image.data.data(), image.data.size()).toHexString();
    }
    const bool added = wave_db->add_entry(scratch, folder, file.getFullPathName(),
                                          file.getFileNameWithoutExtension(), -1, id);
    return {true, added ? 1 : 0};
}

bool App::load_wave_entry(const qvr_audio_app::BrowserDB::Entry* entry)
{
    if (entry == nullptr)
        return false;
    // Ids are digests of the content, so an equal id means the same wave even under another path.
    // The format check rejects a cache that holds no wavetable yet.
    if (entry->id == wave_cache_key && is_wavetable_file(wave_cache))
        return true;
    // Only a file of a wavetable's size is read, and only a well-formed one replaces the cache.
    const juce::File file(entry->path);
    if (!file.existsAsFile() || file.getSize() != wave_file_length)
        return false;
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes) || !is_wavetable_file(bytes))
        return false;
    // Bytes and key change together, and only after every check. A failed load leaves the previous
    // wavetable in the cache, so callers must test the result before they send wave_cache.
    wave_cache = std::move(bytes);
    wave_cache_key = entry->id;
    return true;
}

bool App::send_wave_file(int slot, const juce::MemoryBlock& file)
{
    auto* midi = get_midi_processor();
    auto* sysex = midi != nullptr ? dynamic_cast<Sysex_Processor*>(midi->get_sysex_processor()) : nullptr;
    return sysex != nullptr && sysex->send_wave(slot, file);
}

bool App::send_wave_entry(const qvr_audio_app::BrowserDB::Entry& entry, int slot)
{
    if (slot < 0 || slot > 9 || !load_wave_entry(&entry))
    {
        if (auto* midi = get_midi_processor())
            midi->log_text("Wavetable " + entry.name + " cannot be read: nothing sent", true);
        return false;
    }
    if (wavetable_store != nullptr)
        if (auto* wave = wavetable_store->get_preset(slot))
            wave->set_name(entry.name, false);
    return send_wave_file(slot, wave_cache);
}

// Item ids carry the choice to wave_menu_result: 1 to 10 are the user slots, and from 20 on each
// part takes three ids, one per oscillator. Part 2 Osc 3 (p = 1, n = 2) gets 20 + 3 + 2 = 25.
juce::PopupMenu App::build_wave_menu(const qvr_audio_app::BrowserDB::Entry*)
{
    juce::PopupMenu menu;
    for (int i = 1; i <= 10; ++i)
    {
        auto* wave = wavetable_store != nullptr ? wavetable_store->get_preset(i - 1) : nullptr;
        menu.addItem(i, "Send to Wave " + juce::String(i) + ": " +
                            (wave != nullptr ? wave->get_name() : juce::String()));
    }
    menu.addSeparator();

    const bool multi = is_zurezu() && is_multi_view();
    auto* store = multi ? multi_store.get() : patch_store.get();
    auto* target = store != nullptr && store->size() > 0 ? &store->get_current(false) : nullptr;
    for (int p = 0; p < (multi ? 2 : 1); ++p)
        for (int n = 0; n < 3; ++n)
        {
            juce::String text = "Send to " + (multi ? "Part " + juce::String(p + 1) + " " : juce::String()) +
                                "Osc " + juce::String(n + 1);
            const int part = multi ? p : -1;
            // The attribute holds an entry id, so a wave that the database does not know leaves
            // the item without a name.
            if (target != nullptr && wave_db != nullptr && target->has_attribute(wave_key(multi, part, n)))
                if (const auto* assigned =
                        wave_db->find_entry(0, target->get_attribute(wave_key(multi, part, n), {})))
                    text += ": " + assigned->name;
            menu.addItem(20 + 3 * p + n, text);
        }
    return menu;
}

void App::wave_menu_result(int id, const qvr_audio_app::BrowserDB::Entry* entry, const juce::String& name)
{
    if (id <= 0 || entry == nullptr)
        return;
    int slot = id - 1;
    if (id >= 20)
    {
        // Reverses the menu's numbering: id 25 gives e = 5, so n = 2 and, in the multi view, part
        // 1. Outside that view the part is -1, as in build_wave_menu.
        const int e = id - 20, n = e % 3;
        const bool multi = is_zurezu() && is_multi_view();
        const int part = multi ? (e <= 2 ? 0 : 1) : -1;
        auto* store = multi ? multi_store.get() : patch_store.get();
        if (store == nullptr || store->size() == 0)
            return;
        if (auto* target = dynamic_cast<Preset*>(&store->get_current(false)))
            target->set_wavetable(part, n, entry->name, entry->id);
        slot = user_wave_slot(part, n);
    }
    // Also stops the unused ids between the two groups: 11 would give slot 10.
    if (slot < 0 || slot > 9)
        return;
    // A file that cannot be read sends nothing (never the previous wavetable under this name).
    if (!load_wave_entry(entry))
    {
        if (auto* midi = get_midi_processor())
            midi->log_text("Wavetable " + name + " cannot be read: nothing sent", true);
        return;
    }
    if (wavetable_store != nullptr)
        if (auto* wave = wavetable_store->get_preset(slot))
            wave->set_name(name, false);
    send_wave_file(slot, wave_cache);
    // The same command that the MIDI processor posts after the wavetable read-back; it goes out
    // whether or not the send succeeded.
    post_to_main_gui(-103);
}

} // namespace qvr_tq::Vire
