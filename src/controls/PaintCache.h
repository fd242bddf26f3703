#pragma once
// Pictures a component paints the same way frame after frame, kept between paints: a gradient fill
// becomes a copy of the pixels it produced last time.

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** One opaque gradient fill of a component, drawn from an image made at its first paint and made
    again when the area or the gradient changes. Only a context without scaling uses the image (its
    pixels are the ones the gradient gives there); a zoomed or scaled context fills the gradient
    itself. */
class Gradient_Fill_Cache
{
public:
    /** Fills `area` with `gradient` (whose colours must be opaque) as g.fillRect would. */
    void fill(juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<int> area);

    /** Lets go of the image (the next fill makes it again). */
    void clear() { image = {}; }

private:
    juce::Image image;
    juce::Rectangle<int> image_area;
    juce::ColourGradient image_gradient;
};

inline void Gradient_Fill_Cache::fill(juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || !gradient.isOpaque())
    {
        g.setGradientFill(gradient);
        g.fillRect(area);
        return;
    }
    if (!image.isValid() || image_area != area || image_gradient != gradient)
    {
        // An opaque RGB picture: drawing it back is a plain copy of rows.
        image = juce::Image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        juce::Graphics painter(image);
        painter.setOrigin(-area.getPosition());
        painter.setGradientFill(gradient);
        painter.fillRect(area);
        image_area = area;
        image_gradient = gradient;
    }
    // The context ends with the gradient as its fill, as after a fill of its own.
    g.setGradientFill(gradient);
    g.drawImageAt(image, area.getX(), area.getY());
}

} // namespace qvr_gui
