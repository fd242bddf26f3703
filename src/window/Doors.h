#pragma once
// The doors of the main window: every button of the main selector and of the side panel that
// leads to a page, with the view or panel mode it chooses and the place of the page it shows. The
// window builds its places from this table, maps its view buttons to their views through it, and
// checks with it that every door it offers leads to a page.

#include <juce_core/juce_core.h>

#include <vector>

namespace qvr_gui
{

/** Where a door sits. */
enum class Door_Kind
{
    view,      ///< a button of the main selector's view row: it chooses a view of the window
    side_panel ///< a button of the side panel's row: it chooses the panel's mode
};

/** One door: a button and the page it leads to. */
struct Door
{
    Door_Kind kind;
    const char* caption; ///< the button's text
    int target;          ///< the view (view doors) or the side panel's mode (side-panel doors)
    /** The page: the name of the window's place that holds it, "" for the synth pages (views 0,
        6, 7), "CustomLayout" for the custom layout page, "Settings" for the settings page, or a
        side-panel place ("Favourites", "Browser"); "a+b": both pages, "a|b": at least one. */
    const char* pages;
    const char* offered; ///< when the window offers the door (for the reader)
};

/** The doors of the desktop window, view doors first, in the order their rows show them. */
const std::vector<Door>& window_doors();

/** The door of that kind and caption, or null. */
const Door* find_door(Door_Kind kind, const juce::String& caption);

/** The caption of the view door that chooses `view`, or empty. */
juce::String view_door_caption(int view);

/** The names of the window's places that doors lead to (each once, in table order). */
juce::StringArray door_places();

} // namespace qvr_gui
