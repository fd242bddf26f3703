#pragma once

#include "params/ParamSupport.h"

#include <juce_core/juce_core.h>

namespace qvr_midi
{

/** What morph and randomise read of a preset: its values by parameter path and its SysEx image.
    qvr_midi::Preset implements it, so the application's presets (store entries, the browser
    database's scratch preset) take part as they are. Message thread. */
class PresetValues
{
public:
    virtual ~PresetValues() = default;

    /** The preset's value for a parameter path in value units, or unset_value when the preset
        holds none. `part` -1 and `kind` "t" ask for the plain value. */
    virtual int get_value(const juce::String& path, int part = -1, const juce::String& kind = "t") const = 0;

    /** Whether the preset holds a value for the path. */
    virtual bool has_value(const juce::String& path) const { return get_value(path) != unset_value; }

    /** The SysEx format (device selector: 1 patch, 2 multi) the preset belongs to. */
    virtual int get_device() const = 0;

    /** Stores an integer value under a parameter path; with `report` answers whether the value
        was new or differed. A preset that keeps no values answers false. */
    virtual bool set_value(const juce::String& path, int value, bool report) { return false; }

    /** Stores a text value (an empty text removes it); answers as set_value. */
    virtual bool set_text_value(const juce::String& path, const juce::String& text, bool report)
    {
        return false;
    }

    /** Encodes the preset's values into its own SysEx image. */
    virtual void encode_image() {}

    /** The data bytes of the preset's SysEx image (offset 0 is a parameter's sysex_offset 0), or
        null when it has none; `size` receives the number of bytes. */
    virtual const juce::uint8* get_sysex_data(int& size) const
    {
        size = 0;
        return nullptr;
    }
};

/** Where randomise finds its source presets: the current preset store and the patch browser's
    database. The application hands the table one over its real stores (set_preset_source); tests
    may use fakes. Message thread. */
class PresetSource
{
public:
    virtual ~PresetSource() = default;

    /** The preset at a position of the current store, or null. */
    virtual PresetValues* get_preset(int position) = 0;

    /** Number of entries of the patch browser's database. */
    virtual int get_browser_count() { return 0; }

    /** Loads a random preset of the patch browser's database; null when there is none. */
    virtual PresetValues* load_random_preset() { return nullptr; }

    /** The current preset of the current store (the one the editor shows), or null. */
    virtual PresetValues* get_current_preset() { return nullptr; }
};

} // namespace qvr_midi
