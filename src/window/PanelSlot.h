#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace qvr_gui
{

/** The place of a page or panel of the main window whose own class comes with a later stage
    (tuning, motion and sequencer pages, MIDI monitor, favourites, browser, XY pads, keyboard,
    sub panel, spinner, audition, selectors): a named component that holds the window's bounds
    and visibility for it. Empty, it lets the mouse through; holding a page (built by the page
    registry, `Page_Registry`), it shows the page over its whole area and passes the mouse to it. */
class Panel_Slot : public juce::Component
{
public:
    explicit Panel_Slot(const juce::String& name) : juce::Component(name)
    {
        setInterceptsMouseClicks(false, false);
    }

    ~Panel_Slot() override { set_page(nullptr); }

    Panel_Slot(const Panel_Slot&) = delete;
    Panel_Slot& operator=(const Panel_Slot&) = delete;

    /** Makes `new_page` the place's page (replacing and deleting an earlier one; null: empty). */
    void set_page(std::unique_ptr<juce::Component> new_page)
    {
        if (page != nullptr)
            removeChildComponent(page.get());
        page = std::move(new_page);
        setInterceptsMouseClicks(false, page != nullptr);
        if (page == nullptr)
            return;
        addAndMakeVisible(*page);
        page->setBounds(getLocalBounds());
    }

    /** The page shown in this place, or null. */
    juce::Component* get_page() const noexcept { return page.get(); }

    void resized() override
    {
        if (page != nullptr)
            page->setBounds(getLocalBounds());
    }

private:
    std::unique_ptr<juce::Component> page;
};

} // namespace qvr_gui
