#include "presets/Preset.h"

namespace qvr_midi
{

Preset::Preset(int i, juce::String n) : index(i), name(std::move(n)) {}

void Preset::set_name(const juce::String& new_name, bool)
{
    name = new_name;
}

void Preset::reset_values(const juce::String& new_name)
{
    name = new_name;
}

void Preset::capture_values(int, bool, bool) {}

} // namespace qvr_midi
