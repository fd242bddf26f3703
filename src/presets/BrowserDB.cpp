#include "presets/BrowserDB.h"

namespace qvr_audio_app
{

BrowserDB::BrowserDB(qvr_midi::Preset* p, juce::String n, juce::String f)
    : preset(p), name(std::move(n)), file_name(std::move(f))
{
}

BrowserDB::~BrowserDB() = default;

bool BrowserDB::load()
{
    return false;
}

} // namespace qvr_audio_app
