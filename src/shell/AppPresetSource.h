#pragma once

#include "params/PresetValues.h"

#include <memory>

namespace qvr_midi
{
class Preset;
}

namespace qvr_audio_app
{
class AudioApp_Base;

/** Randomise's preset source over the application's real stores: the presets of the current
    store and random entries of the patch browser database. A random entry is read into a preset
    of the source's own, so the database's scratch preset (the edit buffer) keeps what it holds.
    The application owns one and hands it to its parameter table. Message thread. */
class AppPresetSource : public qvr_midi::PresetSource
{
public:
    explicit AppPresetSource(AudioApp_Base& application);
    ~AppPresetSource() override;

    AppPresetSource(const AppPresetSource&) = delete;
    AppPresetSource& operator=(const AppPresetSource&) = delete;

    /** The preset at a position of the current store (its cache file read first), or null. */
    qvr_midi::PresetValues* get_preset(int position) override;
    /** The number of entries of the patch browser database (0 without one). */
    int get_browser_count() override;
    /** A random entry of the patch browser database (BrowserDB::load_random_entry), or null when
        there is none or it cannot be read. The preset stays valid until the next call. */
    qvr_midi::PresetValues* load_random_preset() override;
    /** The current preset of the application's current store, or null. */
    qvr_midi::PresetValues* get_current_preset() override;

private:
    AudioApp_Base& app;
    std::unique_ptr<qvr_midi::Preset> random_preset;
};

} // namespace qvr_audio_app
