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
    std::lock_guard<std::mutex> lock(values_mutex);
    ints.clear();
    texts.clear();
}

void Preset::capture_values(int, bool, bool) {}

int Preset::get_value(const juce::String& path, int part, const juce::String& prefix) const
{
    const auto key = part == -1 ? path : "/" + prefix + juce::String(part + 1) + path;
    std::lock_guard<std::mutex> lock(values_mutex);
    const auto found = ints.find(key);
    return found != ints.end() ? found->second : unset;
}

bool Preset::has_value(const juce::String& path) const
{
    std::lock_guard<std::mutex> lock(values_mutex);
    return ints.count(path) > 0 || texts.count(path) > 0;
}

bool Preset::set_value(const juce::String& path, int value, bool report)
{
    std::lock_guard<std::mutex> lock(values_mutex);
    const auto found = ints.find(path);
    const bool changed = found == ints.end() || found->second != value;
    ints[path] = value;
    return report && changed;
}

bool Preset::set_text_value(const juce::String& path, const juce::String& text, bool report)
{
    std::lock_guard<std::mutex> lock(values_mutex);
    const auto found = texts.find(path);
    const bool changed =
        text.isEmpty() ? found != texts.end() : (found == texts.end() || found->second != text);
    if (text.isEmpty())
        texts.erase(path);
    else
        texts[path] = text;
    return report && changed;
}

juce::String Preset::get_string_value(const juce::String& path) const
{
    std::lock_guard<std::mutex> lock(values_mutex);
    const auto found = texts.find(path);
    return found != texts.end() ? found->second : juce::String("<not found>");
}

int Preset::encode_sysex(int, bool)
{
    return 0;
}

} // namespace qvr_midi
