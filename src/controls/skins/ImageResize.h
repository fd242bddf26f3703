#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qvr_gui
{

/** `source` resampled to `width` x `height` with area-average quality: each target pixel is the
    coverage-weighted mean of the source pixels under it when reducing (no moire on fine
    patterns), linear interpolation when enlarging. ARGB, RGB and single-channel images keep
    their format; any other source, an empty source or a non-positive size gives an empty image. */
juce::Image resize_image(const juce::Image& source, int width, int height);

} // namespace qvr_gui
