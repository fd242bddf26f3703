#pragma once

#include "shell/Interfaces.h"

#include <map>
#include <mutex>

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

    /** The unset value: presets never store it and return it for a missing integer. */
    static constexpr int unset = -2147483647;

    /** The integer under the path (part -1), or under "/" + prefix + (part + 1) + path; unset
        when missing. */
    int get_value(const juce::String& path, int part = -1, const juce::String& prefix = "t") const;
    /** Whether the preset holds an integer or a text under the path. */
    bool has_value(const juce::String& path) const;
    /** Stores an integer; with `report` answers whether the key was new or its value differed. */
    bool set_value(const juce::String& path, int value, bool report);
    /** Stores a text (an empty text removes the key); with `report` answers whether it changed. */
    bool set_text_value(const juce::String& path, const juce::String& text, bool report);
    /** The text under the path, or "<not found>". */
    juce::String get_string_value(const juce::String& path) const;
    /** Rebuilds the SysEx image from the values (nothing in this stand-in); answers the count. */
    int encode_sysex(int a, bool b);

    /** The preset's position in its store. */
    int get_index() const noexcept { return index; }

    /** The store that owns the preset, or null. */
    Presets* get_owner() const noexcept { return owner; }
    void set_owner(Presets* store) noexcept { owner = store; }

private:
    int index;
    juce::String name;
    Presets* owner = nullptr;
    mutable std::mutex values_mutex;
    std::map<juce::String, int> ints;
    std::map<juce::String, juce::String> texts;
};

} // namespace qvr_midi
