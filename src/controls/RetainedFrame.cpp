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
        all_invalid = true;
    }

    // Only what was asked to repaint is painted: the areas as they were asked for, each one
    // rectangle of the clip (a clip cut into the pieces left between them would make every picture
    // drawn across a piece's edge pay for each piece).
    invalid.clipTo(bounds);
    // What this paint draws afresh: copied back piece by piece below.
    juce::RectangleList<int> fresh;
    if (all_invalid)
        fresh.add(bounds);
    else
        fresh = invalid;
    if (all_invalid || !invalid.isEmpty())
    {
        juce::Graphics frame(image);
        auto& context = frame.getInternalContext();
        context.addTransform(juce::AffineTransform::scale(scale));
        if (!all_invalid)
            context.clipToRectangleList(invalid);
        if (!owner.isOpaque())
        {
            context.setFill(juce::Colours::transparentBlack);
            context.fillRect(bounds, true);
            context.setFill(juce::Colours::black);
        }
        owner.paintEntireComponent(frame, true);
        all_invalid = false;
        invalid.clear();
    }

    // The frame's pixels are the context's device pixels: copied back unscaled (a stretch to the
    // bounds would resample the whole frame whenever the scaled size is not a whole number of
    // pixels), at the nearest device pixel.
    juce::Graphics::ScopedSaveState state(g);
    g.setColour(juce::Colours::black.withAlpha(owner.getAlpha()));
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    if (scale == 1.0f && fresh.getNumRectangles() > 1)
    {
        // The window asks for the pieces repainted (a host automating every parameter repaints
        // every control): a copy of the frame through a clip of many pieces would have the renderer
        // cut the whole frame's outline by every gap between them. Each piece is copied on its own,
        // then whatever else the window asks for (an area uncovered meanwhile).
        for (const auto& piece : fresh)
        {
            juce::Graphics::ScopedSaveState piece_state(g);
            if (g.reduceClipRegion(piece)) // the renderer cuts an image's whole area by the clip
                g.drawImageAt(image.getClippedImage(piece), piece.getX(), piece.getY());
        }
        for (const auto& piece : fresh)
            g.excludeClipRegion(piece);
        if (g.isClipEmpty())
            return;
    }
    g.drawImageTransformed(image, juce::AffineTransform::scale(1.0f / scale), false);
}

bool RetainedFrame::invalidateAll()
{
    all_invalid = true;
    invalid.clear();
    return true;
}

bool RetainedFrame::invalidate(const juce::Rectangle<int>& area)
{
    if (!all_invalid)
        invalid.add(area);
    return true;
}

void RetainedFrame::install(juce::Component& component)
{
    if (component.getCachedComponentImage() == nullptr)
        component.setCachedComponentImage(new RetainedFrame(component));
}

} // namespace qvr_gui
