#pragma once
// What a user can read and find on the screen: contrast of drawn text against what lies around
// it, and the standalone window started as a user first starts it, with the ways a user opens its
// menus, types and clicks.

#include "ProductWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace tq_legible
{

/** The relative luminance of a colour (sRGB, 0 black to 1 white). */
double luminance(juce::Colour c);

/** The contrast ratio of two colours, 1 (the same) to 21 (black and white). */
double contrast_ratio(juce::Colour a, juce::Colour b);

/** The ink a text leaves in an area of a picture: its background (the commonest colour there) and
    the pixels that stand out from it. */
struct Ink
{
    juce::Colour background;
    int pixels = 0;        ///< pixels whose contrast with the background is at least 3:1
    double strongest = 1.; ///< the largest contrast of a pixel with the background
    /** Enough glyph pixels at 3:1 or more for a text of a few letters. */
    bool readable(int at_least = 12) const { return pixels >= at_least; }
    /** For a failure message. */
    juce::String describe() const;
};

/** The ink in `area` of `picture` (the whole picture when `area` is empty). */
Ink ink_in(const juce::Image& picture, juce::Rectangle<int> area = {});

/** The share of pixels (0 to 1) in which two pictures of the same size differ by more than
    `tolerance` in any channel; 1 when their sizes differ. */
double differing_share(const juce::Image& a, const juce::Image& b, int tolerance = 8);

/** The product after a first start in a data folder of its own (or, with `fresh_data` false, a
    later start in the data folder in use), its start-up done and its help put away with its own
    button. */
class Started_Product
{
public:
    explicit Started_Product(const juce::StringPairArray& switches = {}, bool fresh_data = true);

    tq_product::Product_Window& product() { return *window; }
    juce::Component& frame() { return window->frame(); }

    /** The showing button with that text anywhere in the frame, or null. */
    juce::Button* button(const juce::String& text);
    /** The showing text button `caption` of the presets bar, or null. */
    juce::Button* bar_button(const juce::String& caption);
    /** Clicks the view or side-panel button `caption`; false when the window shows none. */
    bool open(const juce::String& caption);

private:
    std::unique_ptr<tq_test::TempDataRoot> data;
    std::unique_ptr<tq_product::Product_Window> window;
};

/** The showing pop-up menu window on the desktop, or null. */
juce::Component* open_menu();
/** The item of the open menu whose text is `text`, or null. */
juce::Component* menu_item(const juce::String& text);
/** Clicks `button`, then the item `item` of the menu it opens; false when either is missing. */
bool choose_from_menu(tq_product::Product_Window& product, juce::Button& button, const juce::String& item);

/** Types `text` into the component that has the keyboard focus in `c`'s window, as keys. */
void type_text(juce::Component& c, const juce::String& text);
/** Presses one key in `c`'s window. */
void press_key(juce::Component& c, const juce::KeyPress& key);

/** The showing top-level window of class T on the desktop (newest first), or null. */
template <typename T> T* desktop_window()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* t = dynamic_cast<T*>(desktop.getComponent(i)); t != nullptr && t->isShowing())
            return t;
    return nullptr;
}

/** Closes the modal alert window with its first button; false when none shows. */
bool close_alert(tq_product::Product_Window& product);

} // namespace tq_legible
