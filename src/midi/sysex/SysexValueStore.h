#pragma once

#include "params/SysexBuffer.h"
#include "params/ParamSupport.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace qvr_midi
{
class Parameter;

/** Where the whole-dump codec takes a patch's values from and puts them: a preset's values by
    path (the presets implement it), or a map in a test. Values are in value units, texts as
    text; the name belongs to the name record (type 6). Calls come from the thread that encodes
    or decodes. */
class Sysex_Value_Store
{
public:
    virtual ~Sysex_Value_Store() = default;

    /** The value stored for a parameter; unset_value when there is none. */
    virtual int get_value(const Parameter& parameter) const = 0;
    /** The values of many parameters at once, `by_path` ordered by path (byte order of the
        UTF-8 text): `out` gets one value per parameter, unset where there is none. Answers
        false when the store has no faster way than get_value one by one. */
    virtual bool get_values_in_path_order(const std::vector<const Parameter*>& by_path, std::vector<int>& out) const
    {
        return false;
    }
    /** Stores a value; answers whether the stored value changed (or was absent). */
    virtual bool set_value(const Parameter& parameter, int value) = 0;
    /** The text of a text parameter (type 19); empty when there is none. */
    virtual juce::String get_text(const Parameter& parameter) const = 0;
    /** Stores a text; answers whether it changed. */
    virtual bool set_text(const Parameter& parameter, const juce::String& text) = 0;
    /** The name kept under a name record (type 6: the patch or multi name). */
    virtual juce::String get_name(const Parameter& name_record) const = 0;
    virtual void set_name(const Parameter& name_record, const juce::String& name) = 0;
    /** The preserved raw ranges of the patch (filled by decoding, written back by encoding);
        null when the store keeps none. */
    virtual std::vector<RawRange>* preserved_ranges() { return nullptr; }
    /** Called once a whole-dump decode has filled the preserved ranges: a store that keeps them
        elsewhere takes them now. */
    virtual void commit_ranges() {}
    /** Whether encoding takes the records of every format part, not only part 0. */
    virtual bool all_parts() const { return false; }
};

} // namespace qvr_midi
