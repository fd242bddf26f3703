// SysEx banks (dumps back to back in one file) and SysEx folders (one dump file per slot).
#include "presets/FileIO.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/SysexPattern.h"
#include "midi/sysex/Sysex_Processor.h"
#include "platform/SafeFile.h"
#include "presets/Presets.h"
#include "core/Interfaces.h"
#include "core/LogFile.h"

namespace qvr_midi
{
namespace
{
/** Whether a whole dump holds the header and data bytes of the image and ends with F7 there. */
bool dump_fits(const std::vector<juce::uint8>& dump, const Sysex_Buffer& image)
{
    const auto needed = static_cast<size_t>(image.header_length + image.length);
    // The strict comparison keeps dump[needed] inside the vector. With a header of 8 and 64 data
    // bytes, the F7 must be at index 72, so 73 bytes are the least. It is required even when the
    // image has no header pattern.
    return image.length > 0 && dump.size() > needed && dump[needed] == 0xF7;
}

/** Asks the application the MIDI processor serves to refresh its auto-save of one slot. */
void refresh_auto_save(MIDIProcessor* processor, int slot)
{
    // Loading also works without a processor or an application; the refresh is then skipped.
    if (processor != nullptr)
        if (auto* app = processor->get_app())
            app->auto_save_presets(slot, false, true, false);
}

/** The image shape of the store's presets (slot 0's), under the store lock. */
Sysex_Buffer image_shape(Presets& store)
{
    // Slot 0 speaks for the whole store: sizes, header pattern and decoder are taken from it. An
    // empty store has no slot to ask, so it gets a buffer built without data.
    if (store.size() == 0)
        return Sysex_Buffer(nullptr, {});
    auto& first = store.get(0, false, true, false);
    auto lock = first.lock_values();
    // The result is a copy made before the lock is released, so callers can read it without
    // holding the lock.
    return first.get_sysex();
}
} // namespace

int FileIO::dump_size_of(Presets& store)
{
    const auto shape = image_shape(store);
    // A result of 0 stands for a store without a usable image; check_sysex_bank answers it with
    // "no dump format".
    return shape.length > 0 ? shape.message_length() : 0;
}

std::vector<juce::uint8> FileIO::slot_dump(Preset& preset, MIDIProcessor* processor, int& status)
{
    // Set before the first exit, so that a missing processor or an empty image counts as a failure
    // for the caller.
    status = -1;
    auto* sysex = processor != nullptr ? processor->get_sysex_processor() : nullptr;
    if (sysex == nullptr)
        return {};
    // The values go into the image over the dump it holds: what the values do not change, and
    // the bytes no parameter covers, stay as the file or the synthesizer gave them.
    preset.update_sysex();
    std::vector<juce::uint8> image;
    {
        // The lock covers just the copying; build_dump then works on bytes that no other thread
        // can change.
        auto lock = preset.lock_values();
        if (const auto* data = preset.get_sysex().get_data())
            image.assign(data, data + preset.get_sysex().length);
    }
    if (image.empty())
        return {};
    // Each store's own kind: a multi store gives multi dumps, which load back into it.
    auto dump = sysex->build_dump(image.data(), preset.get_index(), preset.get_kind());
    status = dump.status;
    // Bytes that come with a nonzero status are dropped, so the caller gets an empty vector
    // instead of a doubtful dump.
    return dump.status == 0 ? std::move(dump.bytes) : std::vector<juce::uint8>();
}

//==================================================================================================
// Saving

void FileIO::save_sysex_bank(const juce::String& pattern, Presets* store, bool as_folder,
                             MIDIProcessor* processor, bool, int first, int count, Completion done)
{
    if (store == nullptr)
        return;
    if (as_folder)
    {
        // The lambda is mutable because it moves done onward, which also means that it can serve
        // one answer only.
        choose_dir(
            "Save Sysex Folder", pattern_of(pattern),
            [store, processor, first, count, done = std::move(done)](const juce::String& folder) mutable
            {
                // An empty path stands for no folder chosen and is reported as not saved.
                if (folder.isEmpty())
                {
                    if (done)
                        done(false);
                    return;
                }
                save_sysex_folder(folder, store, processor, first, count, std::move(done));
            });
        return;
    }
    choose_file_to_save("Save Sysex Bank", pattern, true, store->bank_file_name, std::move(done),
                        [first, count, store, processor](const juce::File& file)
                        { return write_sysex_bank_file(file, first, count, store, processor); });
}

void FileIO::save_sysex_folder(const juce::String& folder_path, Presets* store, MIDIProcessor* processor,
                               int first, int count, Completion done)
{
    const juce::File folder(folder_path);
    // A first of -1 starts at slot 0, and a count of -1 takes the store's get_size(). First 10
    // with count 5 covers slots 10 to 14; other negative counts give an empty range.
    const int from = first == -1 ? 0 : first;
    const int to = from + (count == -1 ? store->get_size() : juce::jmax(0, count));
    bool all_written = true;
    for (int i = from; i < to; ++i)
    {
        // Slots outside the store are passed over and do not count as failures.
        if (i < 0 || i >= store->size())
            continue;
        auto& preset = store->get(i, false, true, true);
        // load_sysex_folder finds the slot from the number that starts the file name, counted from
        // 1. Any change to this naming has to keep that number, or the files no longer load into
        // their slots.
        const auto file = folder.getChildFile(slot_file_name(preset.get_index(), preset.get_name(), "syx"));
        int status = 0;
        const auto dump = slot_dump(preset, processor, status);
        // A file that cannot be written is logged and the loop goes on with the next slot, while a
        // dump that cannot be built ends it through the status below. Files written earlier stay
        // in the folder in both cases.
        if (dump.empty() || !write_file(file, dump.data(), dump.size()))
        {
            all_written = false;
            qvr_app::LogFile::write("Save sysex folder: cannot write " + file.getFullPathName());
        }
        if (status != 0)
            break;
    }
    if (done)
        done(all_written);
}

bool FileIO::write_sysex_bank_file(const juce::File& file, int first, int count, Presets* store,
                                   MIDIProcessor* processor)
{
    // Every dump is built before the file is touched: a bank that cannot be built leaves the
    // file that was there.
    const int from = first == -1 ? 0 : first;
    // The range follows the same rule as in save_sysex_folder: first 64 with count 64 gives slots
    // 64 to 127.
    const int to = from + (count == -1 ? store->get_size() : juce::jmax(0, count));
    std::vector<juce::uint8> block;
    for (int i = from; i < to; ++i)
    {
        if (i < 0 || i >= store->size())
            continue;
        int status = 0;
        const auto dump = slot_dump(store->get(i, false, true, true), processor, status);
        // The dumps follow each other with nothing between them; check_sysex_bank relies on this
        // when it steps through a bank by dump size.
        block.insert(block.end(), dump.begin(), dump.end());
        if (status != 0)
            break;
    }
    if (block.empty())
    {
        show_box("Save Sysex Bank", "Failed to save sysex bank.");
        return false;
    }
    juce::String error;
    // The detailed error goes to the log, while the box names just the path.
    if (!qvr_platform::replace_file(file, block.data(), block.size(), &error))
    {
        qvr_app::LogFile::write("Cannot write " + file.getFullPathName() + ": " + error);
        show_box("Save Sysex Bank", "Cannot open for writing:\n\n" + file.getFullPathName());
        return false;
    }
    show_box("Save Sysex Bank", "Saved " + file.getFileName() + " successfully");
    // The name is remembered after a successful write only, and save_sysex_bank passes it to the
    // next save dialog.
    store->bank_file_name = base_name(file.getFullPathName());
    return true;
}

//==================================================================================================
// Loading

void FileIO::load_sysex_bank(const juce::String& pattern, Presets* store, bool as_folder,
                             MIDIProcessor* processor, bool, int target_bank, Int_Completion done)
{
    if (store == nullptr)
        return;
    // The size is settled before the dialog opens and travels with the callback, which checks and
    // splits the bank by it.
    const int dump_size = dump_size_of(*store);
    if (as_folder)
    {
        choose_dir("Load Sysex Folder", pattern,
                   [store, done = std::move(done)](const juce::String& folder) mutable
                   {
                       if (folder.isEmpty())
                       {
                           if (done)
                               done(0);
                           return;
                       }
                       load_sysex_folder(folder, store, std::move(done));
                   });
        return;
    }
    choose_file_to_load(
        "Load Sysex Bank", pattern, true,
        [done = std::move(done), store, dump_size, target_bank, processor](juce::InputStream* stream,
                                                                           const juce::String& name)
        { read_sysex_bank_file(stream, name, done, store, dump_size, target_bank, processor); });
}

// Works from the files found, not from the slots: a slot without a file keeps its contents, and an
// unsuitable file is skipped without ending the load. If two files carry the same number, the one
// listed later stays.
void FileIO::load_sysex_folder(const juce::String& folder_path, Presets* store, Int_Completion done)
{
    const auto shape = image_shape(*store);
    const int dump_size = shape.length > 0 ? shape.message_length() : 0;
    int loaded = 0;
    for (const auto& file : list_folder(juce::File(folder_path), "syx"))
    {
        // File numbers count from 1 and slots from 0. In a store of 128, number 1 goes to slot 0,
        // number 128 to slot 127, and number 129 is skipped.
        const int n = leading_number(file.getFileName());
        if (n < 1 || n > store->size() || dump_size <= 0)
            continue;
        auto& preset = store->get(n - 1, false, true, true);
        // Verbose is on, so each numbered file of the wrong size, or one that cannot be opened,
        // brings up its own box.
        auto dump = read_sysex_file(file, dump_size, shape.match_header, true, shape.decoder);
        if (!dump || !dump_fits(*dump, preset.get_sysex()))
            continue;
        juce::String name;
        {
            auto lock = preset.lock_values();
            preset.get_sysex().set_from_dump(dump->data(), true);
            name = preset.get_sysex().get_name();
        }
        preset.set_name(name, false);
        preset.read_sysex(true, false, store->get_kind());
        ++loaded;
    }
    // Announced once after the loop, not per file, and not at all when nothing was loaded.
    if (loaded > 0)
        store->names_changed(true);
    if (done)
        done(loaded > 0 ? 1 : 0);
}

// Checks the complete bank before a slot is touched. An empty string means that it passed;
// otherwise the text is the reason that read_sysex_bank_file shows.
juce::String FileIO::check_sysex_bank(const std::vector<juce::uint8>& bytes, int dump_size,
                                      const std::vector<juce::uint8>& pattern)
{
    const auto size = bytes.size();
    if (dump_size <= 0)
        return "no dump format";
    // With dumps of 100 bytes, 300 bytes make three dumps and 250 are refused. The even division
    // also keeps every index in the loop below inside the block.
    if (size == 0 || size % static_cast<size_t>(dump_size) != 0)
        return "required size: a multiple of " + juce::String(dump_size) +
               ", actual size: " + juce::String((juce::int64)size);
    for (size_t at = 0, n = 1; at < size; at += static_cast<size_t>(dump_size), ++n)
    {
        const auto* dump = bytes.data() + at;
        if (dump[0] != 0xF0 || !match_sysex_pattern(dump, dump_size, pattern))
            return "dump " + juce::String((juce::int64)n) + " has a wrong header";
        if (dump[dump_size - 1] != 0xF7)
            return "dump " + juce::String((juce::int64)n) + " does not end with F7";
        // MIDI data bytes have the top bit clear, so 7F passes and 80 does not. This also catches
        // an F0 or F7 inside a dump, as when messages of another length happen to fill the same
        // space.
        for (int i = 1; i < dump_size - 1; ++i)
            if (dump[i] >= 0x80)
                return "dump " + juce::String((juce::int64)n) + " holds a byte that is not SysEx data";
    }
    return {};
}

void FileIO::read_sysex_bank_file(juce::InputStream* stream, const juce::String& name, Int_Completion done,
                                  Presets* store, int dump_size, int target_bank, MIDIProcessor* processor)
{
    // This holds done by reference and serves the refusals only. It must not be called once done
    // has been moved into the question's callback.
    const auto finish = [&done](int result)
    {
        if (done)
            done(result);
    };
    const auto pattern = image_shape(*store).match_header;
    auto bytes = read_all(*stream, max_sysex_bytes);
    // An unreadable stream becomes an ordinary problem text, so the null optional is not
    // dereferenced further down.
    const auto problem =
        bytes ? check_sysex_bank(*bytes, dump_size, pattern) : juce::String("cannot be read");
    if (problem.isNotEmpty())
    {
        show_box("Not a valid sysex bank file", name + "\n(" + problem + ")");
        finish(0);
        return;
    }
    const auto suffix =
        target_bank == -1 ? juce::String() : " into bank " + store->get_bank_name(target_bank);
    // The bytes have to last until the question is answered, after the stream may be gone. Shared
    // ownership lets copies of the callback use one block.
    auto held = std::make_shared<std::vector<juce::uint8>>(std::move(*bytes));
    ask("Load Sysex Bank", "Load " + name + suffix + "?",
        [held, name, done = std::move(done), store, dump_size, target_bank, processor](bool ok)
        {
            if (!ok)
            {
                if (done)
                    done(0);
                return;
            }
            const bool stored =
                store_sysex_bank(processor, *store, target_bank, held->data(), (int)held->size(), dump_size);
            if (stored)
            {
                store->bank_file_name = base_name(name);
                show_box("Load Sysex Bank", "Loaded " + name);
            }
            if (done)
                done(stored ? 1 : 0);
        });
}

// Walks through the block dump by dump: i counts the dumps and is the slot used by default, while
// position is the byte offset. The format is taken from each slot's own image.
bool FileIO::store_sysex_bank(MIDIProcessor* processor, Presets& store, int target_bank,
                              const juce::uint8* bytes, int length, int dump_size)
{
    const int size = store.size();
    if (size <= 0)
        return true;
    if (bytes == nullptr || dump_size <= 0)
        return false;
    // At least 1, so that the limit does not drop to zero for a store that reports no bank size.
    const int per_bank = juce::jmax(1, store.get_per_bank());
    // Into a chosen bank goes one bank's worth: further dumps would overwrite its slots again.
    const int limit = target_bank == -1 ? size : juce::jmin(size, per_bank);
    const int kind = store.get_kind();
    int position = 0, remaining = length, extra = -1;
    bool stop = false;
    for (int i = 0; !stop && remaining >= dump_size && i < limit; ++i)
    {
        auto* filled = &store.get(i, false, true, true);
        const auto decoder = filled->get_sysex().decoder;
        const auto* dump = bytes + position;
        juce::String name;
        if (decoder)
        {
            // The slot starts as i, so a decoder that leaves it alone keeps the dumps in file
            // order. A bank of -1 means that the dump names none.
            int bank = -1, slot = i;
            auto data = decoder(dump, dump_size, true, bank, slot, extra, stop, name);
            if (data.empty())
                return false;
            // With 128 slots per bank, slot 5 and chosen bank 2 give 261; without a chosen bank,
            // decoded bank 1 gives 133. The chosen bank takes precedence over the decoded one.
            if (slot != -1)
            {
                if (target_bank != -1)
                    slot += target_bank * per_bank;
                else if (bank != -1)
                    slot += bank * per_bank;
            }
            // A slot of -1 keeps the preset at i. A slot outside the store gives null: that dump
            // is stored nowhere, but the loop still steps past it.
            filled = slot == -1 || slot == i    ? filled
                     : slot >= 0 && slot < size ? &store.get(slot, false, true, true)
                                                : nullptr;
            if (filled != nullptr)
            {
                auto lock = filled->lock_values();
                auto& image = filled->get_sysex();
                // The decoder was asked for the data alone, so the size is compared without the
                // header, and set_from_dump is told false.
                if ((int)data.size() < image.length)
                    return false;
                image.set_from_dump(data.data(), false);
                // A name supplied by the decoder wins over the one in the image.
                if (name.isEmpty())
                    name = image.get_name();
            }
        }
        else
        {
            auto lock = filled->lock_values();
            auto& image = filled->get_sysex();
            // Header and data must both fit into one dump, or copying the image would run into the
            // next dump or past the block.
            if (image.length <= 0 || image.header_length + image.length > dump_size)
                return false;
            image.set_from_dump(dump, true);
            name = image.get_name();
        }
        if (filled != nullptr)
        {
            filled->read_sysex(true, false, kind);
            filled->set_name(name, false);
            // The preset's own index is passed, since a decoded slot may differ from i.
            refresh_auto_save(processor, filled->get_index());
        }
        // An extra of -1 means that no length was reported, so one dump size is taken. Otherwise
        // the step is at least 1, which keeps the loop moving even if the decoder reports 0.
        const int step = extra == -1 ? dump_size : juce::jmax(1, extra);
        position += step;
        remaining -= step;
    }
    store.names_changed(true);
    return true;
}

} // namespace qvr_midi
