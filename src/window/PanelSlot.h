#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qvr_gui
{

/** The place of a page or panel of the main window whose own class comes with a later stage
    (tuning, motion and sequencer pages, MIDI monitor, favourites, browser, XY pads, keyboard,
    sub panel, spinner, audition, selectors): a named component that holds the window's bounds
    and visibility for it. Empty, it lets the mouse through; holding a page (built by the page
    registry, `Page_Registry`), it shows the page over its whole area and passes the mouse to it.

    A large page that keeps nothing of its own (everything it shows is read from the synth's
    model when it is made) can be deferred (`defer_page`): the place then builds it when it is
    first shown or first asked for, so that a window whose user never opens that page neither
    builds it nor carries its components through every open of the editor. */
class Panel_Slot : public juce::Component
{
public:
    /** Makes a deferred page. */
    using Page_Builder = std::function<std::unique_ptr<juce::Component>()>;

    explicit Panel_Slot(const juce::String& name) : juce::Component(name)
    {
        setInterceptsMouseClicks(false, false);
    }

    ~Panel_Slot() override { set_page(nullptr); }

    Panel_Slot(const Panel_Slot&) = delete;
    Panel_Slot& operator=(const Panel_Slot&) = delete;

    /** Makes `new_page` the place's page (replacing and deleting an earlier one, and dropping a
        deferred one that was not built yet; null: empty). */
    void set_page(std::unique_ptr<juce::Component> new_page)
    {
        builder = nullptr;
        // The old page is deleted in place (a component deleted leaves its parent itself): a page
        // taken out first would tell each of its controls of a new parent hierarchy and look
        // (each combo rebuilding its text box) only for them to be deleted.
        page.reset();
        page = std::move(new_page);
        setInterceptsMouseClicks(false, page != nullptr);
        if (page == nullptr)
            return;
        addAndMakeVisible(*page);
        page->setBounds(getLocalBounds());
    }

    /** Has `build` make the place's page when the place is first shown or its page first asked
        for (`get_page`); a place that shows already builds it at once. Replaces the page. */
    void defer_page(Page_Builder build)
    {
        set_page(nullptr);
        builder = std::move(build);
        if (isVisible())
            build_deferred();
    }

    /** The page shown in this place, or null; a deferred page is built first. */
    juce::Component* get_page() const
    {
        if (builder)
            const_cast<Panel_Slot*>(this)->build_deferred();
        return page.get();
    }

    /** The page if it has been built (a deferred one not yet), or null. */
    juce::Component* get_built_page() const noexcept { return page.get(); }

    /** Whether the place has a page or one deferred (which its builder may still find it
        cannot make). */
    bool has_page() const noexcept { return page != nullptr || builder != nullptr; }

    void resized() override
    {
        if (page != nullptr)
            page->setBounds(getLocalBounds());
    }

    void visibilityChanged() override
    {
        if (isVisible() && builder)
            build_deferred();
    }

private:
    void build_deferred()
    {
        auto build = std::move(builder);
        builder = nullptr;
        set_page(build());
    }

    std::unique_ptr<juce::Component> page;
    Page_Builder builder;
};

} // namespace qvr_gui
