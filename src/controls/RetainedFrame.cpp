#include "controls/RetainedFrame.h"

namespace qvr_gui
{

RetainedFrame::RetainedFrame(juce::Component& c) : owner(c) {}

void RetainedFrame::paint(juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getLocalBounds();
    const auto pixels = (bounds.toFloat() * scale).getSmallestIntegerContainer();
    if (pixels.isEmpty())
        return;

    // A new size or pixel scale starts from an empty frame.
    if (image.isNull() || image.getWidth() != pixels.getWidth() || image.getHeight() != pixels.getHeight() ||
        image_scale != scale)
    {
        image = juce::Image(owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, pixels.getWidth(),
                            pixels.getHeight(), !owner.isOpaque());
        image_scale = scale;
        valid.clear();
    }

    if (!valid.containsRectangle(bounds))
    {
        juce::Graphics frame(image);
        auto& context = frame.getInternalContext();
        context.addTransform(juce::AffineTransform::scale(scale));
        for (const auto& area : valid)
            context.excludeClipRectangle(area);
        if (!owner.isOpaque())
        {
            context.setFill(juce::Colours::transparentBlack);
            context.fillRect(bounds, true);
            context.setFill(juce::Colours::black);
        }
        owner.paintEntireComponent(frame, true);
        valid = bounds;
    }

    // The frame's pixels are the context's device pixels: copied back unscaled (a stretch to the
    // bounds would resample the whole frame whenever the scaled size is not a whole number of
    // pixels), at the nearest device pixel.
    juce::Graphics::ScopedSaveState state(g);
    g.setColour(juce::Colours::black.withAlpha(owner.getAlpha()));
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed(image, juce::AffineTransform::scale(1.0f / scale), false);
}

bool RetainedFrame::invalidateAll()
{
    valid.clear();
    return true;
}

bool RetainedFrame::invalidate(const juce::Rectangle<int>& area)
{
    valid.subtract(area);
    return true;
}

void RetainedFrame::install(juce::Component& component)
{
    if (component.getCachedComponentImage() == nullptr)
        component.setCachedComponentImage(new RetainedFrame(component));
}

} // namespace qvr_gui
