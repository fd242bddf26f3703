#pragma once

#include <juce_core/juce_core.h>

namespace qvr_midi
{
class Preset;
}

namespace qvr_audio_app
{

/** The preset browser's database of one kind of preset ("BrowserDB"). */
class BrowserDB
{
public:
    BrowserDB(qvr_midi::Preset* preset, juce::String name, juce::String file_name);
    ~BrowserDB();

    BrowserDB(const BrowserDB&) = delete;
    BrowserDB& operator=(const BrowserDB&) = delete;

    /** Reads the database file. */
    bool load();

    /** Number of entries. */
    int get_count() const noexcept { return 0; }

private:
    qvr_midi::Preset* preset;
    juce::String name, file_name;
};

} // namespace qvr_audio_app
