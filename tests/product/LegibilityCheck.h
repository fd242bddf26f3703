#pragma once
// The legibility check of the product walk: what a user reads in a window of the product, checked
// on the pixels the display shows. Every showing component that draws a text (labels, buttons,
// tick boxes, combo boxes, grid cells, menu items, list rows) is found by the text it carries and
// its place; there, the glyphs must stand out from the background around them (a contrast ratio
// of 3:1 or more), the text must fit its component, the component its window and the window the
// screen. Pop-ups open on the screen beside their owner and leave the page as it was when they
// close; a toggle looks different on and off. Each fault is noted with the page, the component
// and its text, and a picture of the window with the component outlined.

#include "ProductWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tq_legibility
{

/** A fault a user would meet: where, in what, and what is wrong. */
struct Finding
{
    juce::String page;      ///< the page, pop-up or chooser ("Synth, skin 4", "Store menu")
    juce::String component; ///< the component that draws the text (its kind, name and section)
    juce::String text;      ///< the text it draws
    juce::String problem;   ///< what the screen shows instead of a readable, whole text
    juce::File picture;     ///< the window as the display showed it, the component outlined

    /** One line for a failure message. */
    juce::String describe() const;
};

/** A text a component draws and where its glyphs lie. */
struct Drawn_Text
{
    juce::Component* component = nullptr;
    juce::String kind; ///< "label", "button", "tick box", "grid cell", "menu item", "list row", ...
    juce::String text;
    juce::Rectangle<int> area; ///< where the glyphs lie, in the component
    float font_height = 0.0f;  ///< the height of the text's font; 0 when unknown
    /** The width the text needs on one line at the smallest size text is drawn in (7 pixels,
        squeezed to 85 %), and the width the component gives it; 0 when it is not known. */
    float least_width = 0.0f;
    int room = 0;
};

/** The texts the showing components inside `root` draw, front to back as the user sees them
    (components hidden under another one are left out). */
std::vector<Drawn_Text> drawn_texts(juce::Component& root);

/** A name for `c` a user can find it by: its kind, its name and the section it sits in. */
juce::String describe_component(juce::Component& c);

/** The check: collects the findings of every window and pop-up it is shown, and the names of
    what it covered. */
class Legibility_Check
{
public:
    /** Pictures of findings go to `pictures` (made when the first is saved). */
    explicit Legibility_Check(const juce::File& pictures);

    /** Checks every text that the top-level window `window` shows, on the pixels of the display.
        Answers how many texts were checked. */
    int check_window(juce::Component& window, const juce::String& page);

    /** Checks that a pop-up (a top-level window of its own, or a component laid over its
        window) lies on the screen and beside `owner` (touching it within `reach` pixels), and
        every text it shows; `page` names it. */
    void check_popup(juce::Component& popup, juce::Component& owner, const juce::String& page, int reach);

    /** What the display shows of `area` (screen coordinates) before a pop-up opens over it;
        after it closes, expect_page_restored compares the area with it. */
    juce::Image remember(juce::Rectangle<int> area) const;
    /** Checks that `window`'s pixels in `area` (screen coordinates) show the page again after
        the pop-up that covered them closed: as they were before (`before`), or as the window
        paints itself now. */
    void expect_page_restored(juce::Component& window, juce::Rectangle<int> area, const juce::Image& before,
                              const juce::String& page, const juce::String& popup);

    /** Checks every tick box and toggle button (not one of a row of choices) inside `root`: a
        click turns it, the pointer staying over it, and a second click turns it back; its face
        on and off must differ visibly, under the pointer and away from it. `press` clicks as a
        user does (without waiting); `answer` answers what a click may ask. A toggle that looks
        like one in `looks_seen` (kind, size, state and colours) is left out; each checked look
        is added; so is one for which `leaves_page` answers true (it shows another page). */
    void check_toggles(juce::Component& root, const juce::String& page,
                       const std::function<void(juce::Component&)>& press,
                       const std::function<void()>& answer, juce::StringArray& looks_seen,
                       const std::function<bool(juce::Button&)>& leaves_page);

    /** Adds a finding (and saves its picture). */
    void note(const juce::String& page, juce::Component* component, const juce::String& text,
              const juce::String& problem);

    /** Notes that `page` was covered. */
    void covered(const juce::String& page) { pages.addIfNotAlreadyThere(page); }

    const std::vector<Finding>& findings() const { return found; }
    const juce::StringArray& covered_pages() const { return pages; }
    /** The number of texts checked so far. */
    int texts_checked() const { return checked; }
    /** The number of toggles turned on and off so far. */
    int toggles_checked = 0;

private:
    juce::File pictures;
    std::vector<Finding> found;
    juce::StringArray pages, noted;
    int checked = 0;
    int picture_number = 0;
};

// Pixels.

/** What the display shows of `area` (screen coordinates); invalid when none of it is on the
    screen. */
juce::Image screen_area(juce::Rectangle<int> area);

/** The screen's area (the primary display's). */
juce::Rectangle<int> screen_bounds();

} // namespace tq_legibility
