#pragma once

#include "core/Storage.h"

#include <memory>

namespace qvr_midi
{

/** A preset's parameter-motion data. The motion editor and its slots are not part of this build:
    this keeps the preset's "Motion" element exactly as it was read, so that loading and saving a
    preset never loses it. */
class MotionData : public qvr_app::Storage_Interface
{
public:
    MotionData() = default;
    MotionData(const MotionData& other) { *this = other; }
    MotionData& operator=(const MotionData& other);

    /** Back to the initial state: no motion. */
    void reset() { kept.reset(); }
    /** Reads the first child "Motion" of `element`, or `element` itself when it is a "Motion";
        without either the data stay as they were. */
    void load_xml(const juce::XmlElement& element) override;
    /** Adds the kept "Motion" element to `element` (nothing when there is none). */
    void save_xml(juce::XmlElement& element) override;
    /** Whether motion was read. */
    bool has_data() const noexcept { return kept != nullptr; }

private:
    std::unique_ptr<juce::XmlElement> kept;
};

/** A preset's note step sequence. As MotionData, it keeps the "Seq" element as it was read. */
class SynthSeqData : public qvr_app::Storage_Interface
{
public:
    SynthSeqData() = default;
    SynthSeqData(const SynthSeqData& other) { *this = other; }
    SynthSeqData& operator=(const SynthSeqData& other);

    void reset() { kept.reset(); }
    /** Reads the child "Seq" of `element`, or `element` itself when it is a "Seq"; without either
        the data stay as they were. */
    void load_xml(const juce::XmlElement& element) override;
    /** Adds the kept "Seq" element to `element` (nothing when there is none). */
    void save_xml(juce::XmlElement& element) override;
    bool has_data() const noexcept { return kept != nullptr; }

private:
    std::unique_ptr<juce::XmlElement> kept;
};

} // namespace qvr_midi
