#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace qvr_audio_app
{
/** A state document handed to a restore, with whether that restore keeps the document's patch
    (and the values beside it) or only its other parts. */
struct RestoredParts
{
    std::shared_ptr<const juce::XmlElement> restored;
    bool keeps_patch = false;
};
} // namespace qvr_audio_app
