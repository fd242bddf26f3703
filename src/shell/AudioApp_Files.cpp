// The application's file commands: whole-state files, banks and backups.
#include "shell/AudioApp_Base.h"

#include "presets/FileIO.h"
#include "presets/Presets.h"
#include "presets/RestoreBackup.h"
#include "core/LogFile.h"

namespace qvr_audio_app
{
namespace
{
/** A completion that logs what a command ended with. */
qvr_midi::FileIO::Completion logged(AudioApp_Base& app, const juce::String& what)
{
    // The text is captured by value because the caller's temporary string may be gone when the
    // completion runs; the application is captured by reference and must outlive it.
    return [&app, what](bool ok) { app.log(what + (ok ? ": done" : ": failed")); };
}
} // namespace

void AudioApp_Base::save_all_command()
{
    qvr_midi::FileIO::save_all("xml", this, true, true, logged(*this, "Save All"));
}

void AudioApp_Base::load_all_command()
{
    qvr_midi::FileIO::load_all("xml", this, true, true, logged(*this, "Load All"));
}

void AudioApp_Base::restore_backup_command()
{
    qvr_midi::Restore_Backup::restore(*this, logged(*this, "Restore Backup"));
}

void AudioApp_Base::save_sysex_store(qvr_midi::Presets* store)
{
    // Takes the sysex branch, not as a folder, and passes -1 on for both first and count; a null
    // store is resolved there.
    save_bank_command(store, false, true, -1, -1);
}

void AudioApp_Base::save_bank_command(qvr_midi::Presets* store, bool as_folder, bool as_sysex, int first,
                                      int count)
{
    if (store == nullptr)
        store = get_current_presets();
    // With no current presets either, the command ends without writing a log line.
    if (store == nullptr)
        return;
    if (as_sysex)
        qvr_midi::FileIO::save_sysex_bank("syx", store, as_folder, get_midi_processor(), false, first, count,
                                          logged(*this, "Save sysex bank"));
    else
        qvr_midi::FileIO::save_bank("xml", this, store, as_folder, true, first, count,
                                    logged(*this, "Save bank"), true);
}

void AudioApp_Base::load_bank_command(qvr_midi::Presets* store, bool as_folder, bool as_sysex,
                                      int target_bank)
{
    if (store == nullptr)
        store = get_current_presets();
    if (store == nullptr)
        return;
    if (as_sysex)
    {
        // Any nonzero result is logged as done, 0 as nothing loaded; unlike the XML branch, this
        // callback makes no load_gui call.
        store->load_sysex_bank(
            as_folder, 0, nullptr, target_bank,
            [this](int result)
            { log(juce::String("Load sysex bank: ") + (result ? "done" : "nothing loaded")); });
        return;
    }
    // The callback holds the raw store pointer, already resolved from null above, so the store
    // must still exist when it runs.
    qvr_midi::FileIO::load_bank(
        "xml", this, store, as_folder, true, target_bank,
        [this, store](bool ok)
        {
            log(juce::String("Load bank: ") + (ok ? "done" : "nothing loaded"));
            if (!ok)
                return;
            // Reached only after a successful load: the store's current preset goes through
            // load_gui, while a failed load returns before touching it.
            qvr_midi::Preset::LoadOptions options;
            options.reset_preset_val = true;
            store->get_current(false).load_gui(options);
        },
        true);
}

} // namespace qvr_audio_app
