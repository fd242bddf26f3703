/*
 * Answers preset requests by asking the application for its store or database at each call, and
 * turns a missing one into null or 0. Random picks share one preset, made on first use and owned
 * here, so a pointer from an earlier pick shows the data of the next.
 */
#include "shell/AppPresetSource.h"

#include "presets/BrowserDB.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"

namespace qvr_audio_app
{

AppPresetSource::AppPresetSource(AudioApp_Base& application) : app(application) {}

AppPresetSource::~AppPresetSource() = default;

qvr_midi::PresetValues* AppPresetSource::get_preset(int position)
{
    auto* store = app.get_current_presets();
    return store != nullptr ? store->get_preset(position, false, true, false) : nullptr;
}

qvr_midi::PresetValues* AppPresetSource::get_current_preset()
{
    auto* store = app.get_current_presets();
    return store != nullptr ? &store->get_current(false) : nullptr;
}

int AppPresetSource::get_browser_count()
{
    auto* db = app.get_browser_db();
    return db != nullptr ? db->get_count() : 0;
}

qvr_midi::PresetValues* AppPresetSource::load_random_preset()
{
    auto* db = app.get_browser_db();
    if (db == nullptr)
        return nullptr;
    if (random_preset == nullptr)
    {
        random_preset.reset(app.create_preset(-1, "Random", false));
        // The pointer is still null after a failed creation, so the next call tries again.
        if (random_preset == nullptr)
            return nullptr;
        random_preset->set_owner(app.get_presets());
        random_preset->set_working_copy(true);
    }
    // The database reads every entry through its scratch preset: lend it ours for this pick.
    auto* scratch = db->get_scratch_preset();
    db->set_scratch_preset(random_preset.get());
    auto* loaded = db->load_random_entry();
    // Put back before the result is looked at, so a failed pick restores the database's scratch
    // preset too.
    db->set_scratch_preset(scratch);
    return loaded != nullptr ? random_preset.get() : nullptr;
}

} // namespace qvr_audio_app
