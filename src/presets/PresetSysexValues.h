#pragma once

#include "midi/sysex/SysexValueStore.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace qvr_midi
{
class Preset;

/** A preset's values as the image codec's source and sink (what Preset::read_sysex and
    Preset::write_sysex hand to the SysEx processor): values and texts by path, the preset's
    name, its preserved ranges (taken back into the preset with commit_ranges) and its all-parts
    flag. The caller holds the preset's value lock for the pass. */
class Preset_Values : public Sysex_Value_Store
{
public:
    explicit Preset_Values(Preset& preset);

    int get_value(const Parameter& parameter) const override;
    /** One walk along the preset's sorted values. */
    bool get_values_in_path_order(const std::vector<const Parameter*>& by_path, std::vector<int>& out) const override;
    bool set_value(const Parameter& parameter, int value) override;
    juce::String get_text(const Parameter& parameter) const override;
    bool set_text(const Parameter& parameter, const juce::String& text) override;
    juce::String get_name(const Parameter& name_record) const override;
    void set_name(const Parameter& name_record, const juce::String& name) override;
    std::vector<RawRange>* preserved_ranges() override { return &ranges; }
    bool all_parts() const override;

    /** Stores the preserved ranges a decode filled into the preset. */
    void commit_ranges() override;

private:
    Preset& preset;
    std::vector<RawRange> ranges;
};

} // namespace qvr_midi
