#include "presets/Presets.h"

namespace qvr_midi
{

Presets::Presets(juce::String folder, juce::String item, juce::String list, int count, int k, int b, int ub)
    : folder_name(std::move(folder)), item_name(std::move(item)), list_name(std::move(list)), size(count), kind(k),
      banks(b), user_banks(ub)
{
}

Presets::~Presets() = default;

Preset* Presets::get_preset(int index) const
{
    if (index < 0 || index >= (int) presets.size())
        return nullptr;
    return presets[(size_t) index].get();
}

void Presets::add(Preset* preset)
{
    preset->set_owner(this);
    presets.emplace_back(preset);
}

void Presets::clear()
{
    presets.clear();
}

Preset* Presets::get_work_preset(int slot) const
{
    if (slot < 0 || slot > 1)
        return nullptr;
    return work[slot].get();
}

void Presets::set_work_preset(Preset* preset, int slot)
{
    if (slot < 0 || slot > 1)
    {
        delete preset;
        return;
    }
    if (preset != nullptr)
        preset->set_owner(this);
    work[slot].reset(preset);
}

Preset& Presets::get_current(bool)
{
    if (auto* preset = get_preset(current_index))
        return *preset;
    if (work[0] != nullptr)
        return *work[0];
    if (blank == nullptr)
        blank = std::make_unique<Preset>(-1, juce::String());
    return *blank;
}

} // namespace qvr_midi
