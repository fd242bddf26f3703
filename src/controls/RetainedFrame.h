#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** Keeps the last frame of a component that outlives the windows it is shown in, so that the next
    window shows it at once. Drawing goes through an image of the component's size at the
    display's pixel scale: what was asked to repaint (the component's own and its children's
    repaint calls reach it) is painted into the image, the rest is copied. Unlike juce's
    setBufferedToImage, the image stays when the component leaves its window: a plug-in's main
    window detached by a closing editor comes back drawn when the host opens the editor again,
    and every repaint asked for in between is still done then. Message thread. */
class RetainedFrame : public juce::CachedComponentImage
{
public:
    explicit RetainedFrame(juce::Component& owner);

    void paint(juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int>& area) override;
    /** Keeps the frame: called when the component leaves its window or is hidden. */
    void releaseResources() override {}

    /** Installs a frame on `component` unless it has one already. */
    static void install(juce::Component& component);

private:
    juce::Component& owner;
    juce::Image image;
    float image_scale = 0.0f;
    bool all_invalid = true;          // the whole frame is to be painted
    juce::RectangleList<int> invalid; // else the areas to paint, in component coordinates
};

} // namespace qvr_gui
