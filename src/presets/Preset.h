#pragma once

#include "shell/Interfaces.h"

namespace qvr_midi
{
class Presets;

/** One patch: its name and, as the model grows, its values and SysEx image. */
class Preset : public qvr_app::Preset_Interface
{
public:
    Preset(int index, juce::String name);
    ~Preset() override = default;

    Preset(const Preset&) = delete;
    Preset& operator=(const Preset&) = delete;

    juce::String get_name(bool decorated = false) const override { return name; }

    /** Renames the preset. */
    void set_name(const juce::String& new_name, bool write_to_image = false);

    /** Empties the preset's values and sets its name. */
    virtual void reset_values(const juce::String& new_name);

    /** Stores the live parameter values of a part into the preset. */
    virtual void capture_values(int part, bool flag1, bool flag2);

    /** The preset's position in its store. */
    int get_index() const noexcept { return index; }

    /** The store that owns the preset, or null. */
    Presets* get_owner() const noexcept { return owner; }
    void set_owner(Presets* store) noexcept { owner = store; }

private:
    int index;
    juce::String name;
    Presets* owner = nullptr;
};

} // namespace qvr_midi
