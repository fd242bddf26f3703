#include "controls/UncoveredRepaint.h"

#include "controls/DisplayQueue.h"

namespace qvr_gui
{

void Uncovered_Repaint::watch(juce::Component& window)
{
    new Uncovered_Repaint(window); // deletes itself with the window
}

Uncovered_Repaint::Uncovered_Repaint(juce::Component& w) : window(w)
{
    if (window.isOnDesktop())
        last_area = window.getScreenBounds();
    window.addComponentListener(this);
}

Uncovered_Repaint::~Uncovered_Repaint() = default;

void Uncovered_Repaint::componentMovedOrResized(juce::Component& c, bool, bool)
{
    if (c.isOnDesktop())
        last_area = c.getScreenBounds();
}

void Uncovered_Repaint::componentVisibilityChanged(juce::Component& c)
{
    if (!c.isVisible())
        repaint_below(last_area, &c);
    else if (c.isOnDesktop())
        last_area = c.getScreenBounds();
}

void Uncovered_Repaint::componentBeingDeleted(juce::Component& c)
{
    c.removeComponentListener(this);
    if (c.isShowing())
        last_area = c.getScreenBounds();
    repaint_below(last_area, &c);
    delete this;
}

void Uncovered_Repaint::repaint_below(juce::Rectangle<int> area, juce::Component* closing)
{
    if (area.isEmpty())
        return;
    // The display's own note to draw the area may come late (a window manager takes a closed
    // window's frame away in its own time) and then wait unread in the display queue.
    watch_display_queue();
    juce::Component::SafePointer<juce::Component> gone(closing);
    // Posted: the closing window leaves the screen first, within the message now handled.
    juce::MessageManager::callAsync(
        [area, gone]
        {
            auto& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* c = desktop.getComponent(i);
                    c != nullptr && c != gone.getComponent() && c->isShowing())
                {
                    const auto local = c->getLocalArea(nullptr, area).getIntersection(c->getLocalBounds());
                    if (!local.isEmpty())
                        c->repaint(local);
                }
        });
}

} // namespace qvr_gui
