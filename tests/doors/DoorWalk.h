#pragma once
// A walk through the doors of the product's window that the window's door table says it offers:
// each door's button must show, and a click on it must show the pages of its row on the screen.

#include "ProductWindow.h"

#include "window/Doors.h"

#include <functional>

namespace tq_product
{

/** The component a door row's page name stands for in the window (the synth page, the settings
    page, a place of the window or a page the side panel holds), or null. */
juce::Component* door_page(qvr_gui::MainGUI_Base& w, const char* name);

/** The button of door `row` that shows on the screen: in the main selector's view row or in the
    side panel's row (the desktop shows no tab row); null when none shows. */
juce::Button* door_button(Product_Window& product, const qvr_gui::Door& row);

/** What the screen lacks of the pages of `row` (all of them, or one of them for a door that needs
    any, each showing and drawing more than one colour there): empty when they show. */
juce::String pages_not_shown(Product_Window& product, const qvr_gui::Door& row);

/** The doors of the table whose offer condition holds in the window now and that `only` accepts
    (all without it), in the table's order. */
juce::Array<const qvr_gui::Door*> offered_doors(Product_Window& product,
                                                const std::function<bool(const qvr_gui::Door&)>& only = {});

/** Clicks each door of `doors` as a user does and checks that its pages show (failing the test,
    with a picture of the screen, where a button is missing or disabled or its pages do not show
    in time); `after_click`, when given, checks more while the door's pages show. After a view
    door the walk goes back to the synth page by the view's own way ("Back", else "Synth").
    Answers the captions clicked. */
juce::StringArray walk_doors(Product_Window& product, const juce::Array<const qvr_gui::Door*>& doors,
                             const juce::String& context,
                             const std::function<void(const qvr_gui::Door&)>& after_click = {});

} // namespace tq_product
