#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace qvr_gui
{

/** `source` resampled to `width` x `height` with area-average quality: each target pixel is the
    coverage-weighted mean of the source pixels under it when reducing (no moire on fine
    patterns), linear interpolation when enlarging. ARGB, RGB and single-channel images keep
    their format; any other source, an empty source or a non-positive size gives an empty image. */
juce::Image resize_image(const juce::Image& source, int width, int height);

/** The same, working in `scratch` (its contents are replaced): a caller that resizes many
    images one after another keeps one buffer for them instead of fresh memory for each. */
juce::Image resize_image(const juce::Image& source, int width, int height, std::vector<float>& scratch);

} // namespace qvr_gui
