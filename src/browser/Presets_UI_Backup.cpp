// The presets bar's maintenance flows: backup of the synthesizer's memory to a SysEx file, restore
// of such a file, extraction of single presets from a SysEx bank file, and the audition window.
#include "browser/Presets_UI.h"

#include "browser/Audition.h"
#include "midi/MIDIProcessor.h"
#include "platform/Dialogs.h"
#include "presets/FileIO.h"
#include "presets/Presets.h"
#include "presets/RestoreBackup.h"
#include "window/MainGUI_Base.h"

namespace qvr_gui
{
using qvr_midi::FileIO;

void Presets_UI::backup()
{
    if (presets == nullptr || midi == nullptr || options.tables)
        return;
    const int count = presets->size();
    const auto list = presets->get_list_name();
    juce::Component::SafePointer<Presets_UI> safe(this);
    qvr_platform::dialogs().ask_ok_cancel(
        juce::MessageBoxIconType::QuestionIcon, "Backup",
        "Fetch all " + juce::String(count) + " " + list.toLowerCase() + " from " + synth_name() +
            " into the store and save them to one sysex file?\nThe store's " + list.toLowerCase() +
            " are overwritten.",
        "Continue", "Cancel",
        [safe, count](bool ok)
        {
            if (safe == nullptr || !ok || safe->presets == nullptr)
                return;
            auto job = std::make_unique<BulkPresetJob>(safe->app, safe->midi, safe->presets, BulkPresetJob::Cmd::fetch,
                                                       count, safe->presets->get_kind(), -1, -1);
            auto* raw = job.get();
            safe->launch(std::move(job), "Backup (" + juce::String(count) + ")",
                         [safe, raw, count](bool success, BulkPresetJob::Cmd, const juce::String&)
                         {
                             if (safe == nullptr)
                                 return;
                             // The dumps exactly as they came, taken before anything re-encodes
                             // the presets: bytes no parameter covers are kept too.
                             auto dumps = success ? safe->memory_dumps() : std::vector<juce::uint8>();
                             safe->fetch_done(success, raw->get_progress().position, count, false, -1, false);
                             // Only a complete copy of the memory becomes a backup file.
                             if (success && !dumps.empty())
                                 safe->save_backup(std::move(dumps));
                         });
        });
}

std::vector<juce::uint8> Presets_UI::memory_dumps() const
{
    std::vector<juce::uint8> bytes;
    auto* sysex = midi != nullptr ? midi->get_sysex_processor() : nullptr;
    if (presets == nullptr || sysex == nullptr)
        return bytes;
    for (int i = 0; i < presets->size(); ++i)
    {
        auto* p = presets->get_preset(i);
        if (p == nullptr)
            return {};
        std::vector<juce::uint8> image;
        {
            auto lock = p->lock_values();
            const auto& buffer = p->get_sysex();
            if (buffer.get_data() == nullptr || buffer.length <= 0)
                return {};
            image.assign(buffer.get_data(), buffer.get_data() + buffer.length);
        }
        const auto dump = sysex->build_dump(image.data(), i, presets->get_kind());
        if (dump.status != 0)
            return {};
        bytes.insert(bytes.end(), dump.bytes.begin(), dump.bytes.end());
    }
    return bytes;
}

void Presets_UI::save_backup(std::vector<juce::uint8> dumps)
{
    const auto name = juce::File::createLegalFileName(synth_name() + " backup " +
                                                      juce::Time::getCurrentTime().formatted("%Y-%m-%d") + ".syx");
    auto held = std::make_shared<std::vector<juce::uint8>>(std::move(dumps));
    // The file gateway's chooser: a name typed without ".syx" gets it, so that the SysEx loads
    // list the backup.
    FileIO::choose_file_to_save("Save Backup", "syx", true, name, {},
                                [held](const juce::File& file)
                                {
                                    if (!FileIO::write_file(file, held->data(), held->size()))
                                        return false;
                                    qvr_platform::dialogs().show_message(
                                        juce::MessageBoxIconType::InfoIcon, "Backup",
                                        "Saved " + file.getFileName() + " successfully", {}, {});
                                    return true;
                                });
}

void Presets_UI::restore()
{
    if (app == nullptr || options.tables)
        return;
    qvr_midi::Restore_Backup::restore(*app, {});
}

void Presets_UI::extract_sounds()
{
    if (presets == nullptr || options.tables)
        return;
    const int dump_size = FileIO::dump_size_of(*presets);
    auto* edit = presets->get_work_preset(0);
    if (dump_size <= 0 || edit == nullptr)
        return;
    const auto pattern = edit->get_sysex().match_header;
    const int header = edit->get_sysex().header_length;
    juce::Component::SafePointer<Presets_UI> safe(this);
    auto& dialogs = qvr_platform::dialogs();
    dialogs.choose_file_to_load(
        "Extract Sounds", FileIO::get_last_save_folder(), "*.syx",
        [safe, dump_size, pattern, header, edit](const juce::File& bank_file)
        {
            if (safe == nullptr || bank_file == juce::File())
                return;
            juce::MemoryBlock block;
            juce::String problem;
            if (bank_file.getSize() > FileIO::max_sysex_bytes || !bank_file.loadFileAsData(block))
                problem = "the file cannot be read";
            std::vector<juce::uint8> bytes(static_cast<const juce::uint8*>(block.getData()),
                                           static_cast<const juce::uint8*>(block.getData()) + block.getSize());
            if (problem.isEmpty())
                problem = FileIO::check_sysex_bank(bytes, dump_size, pattern);
            if (problem.isNotEmpty())
            {
                qvr_platform::dialogs().show_message(juce::MessageBoxIconType::WarningIcon, "Extract Sounds",
                                                     "Not a valid sysex bank file: " + bank_file.getFileName() +
                                                         "\n(" + problem + ")",
                                                     {}, {});
                return;
            }
            qvr_platform::dialogs().choose_folder(
                "Extract Sounds to Folder", bank_file.getParentDirectory(), "*",
                [safe, bytes, dump_size, header, edit](const juce::File& folder)
                {
                    if (safe == nullptr || folder == juce::File() || !folder.isDirectory())
                        return;
                    int written = 0;
                    const int n = (int)bytes.size() / dump_size;
                    for (int i = 0; i < n; ++i)
                    {
                        const auto* dump = bytes.data() + (size_t)i * (size_t)dump_size;
                        const auto name = edit->get_sysex().get_name(dump + header);
                        // The name comes from the file: it is made a legal name of this folder.
                        const auto target = folder.getChildFile(FileIO::slot_file_name(i, name, "syx"));
                        if (target.getParentDirectory() != folder)
                            continue;
                        if (FileIO::write_file(target, dump, (size_t)dump_size))
                            ++written;
                    }
                    safe->sounds_extracted(written);
                });
        });
}

void Presets_UI::sounds_extracted(int count)
{
    if (count > 0)
        qvr_platform::dialogs().show_message(juce::MessageBoxIconType::WarningIcon, "Extract Sounds",
                                             "Extracted " + juce::String(count) + " sounds", {}, {});
}

void Presets_UI::pattern_extracted(const unsigned char* data, int length, int value)
{
    juce::ignoreUnused(data, length, value);
    postCommandMessage(5);
}

void Presets_UI::show_audition()
{
    juce::Component::SafePointer<Presets_UI> safe(this);
    can_change_preset(
        [safe](bool ok)
        {
            if (safe == nullptr || !ok || safe->presets == nullptr || safe->window_link == nullptr)
                return;
            const auto name = safe->options.audition_xml
                                  ? safe->presets->get_folder_name() + "-" + safe->presets->get_item_name()
                                  : juce::String();
            safe->window_link->browse_for_presets(safe->presets, safe.getComponent(), safe->current_slot(),
                                                  safe->shown_bank_offset(), name);
            safe->show_store_names();
        });
}

int Presets_UI::shown_bank_offset() const
{
    return has_banks ? presets_per_bank * juce::jmax(0, banks_combo.getSelectedItemIndex()) : 0;
}

} // namespace qvr_gui
