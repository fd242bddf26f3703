#pragma once

#include <juce_core/juce_core.h>

namespace qvr_midi
{
class Presets;
}

namespace qvr_gui
{
class Presets_UI;

/** The side panel's preset browser as the window drives it when multi editing starts or ends. */
class Browser_Target
{
public:
    virtual ~Browser_Target() = default;
    /** Shows or hides the genre and rating filters (shown at first); a hidden filter lets every
        patch through. */
    virtual void set_genre_and_rating_filters(bool shown) = 0;
    /** While the browser is shown: its filters (with `rebuild_locations` the locations of the
        database in use too), its layout and its lists again; nothing while it is hidden. */
    virtual void refresh(bool rebuild_locations) = 0;
};

/** The window's audition page (its place "Audition"): opened for a store and the presets bar
    each time the window shows it (`MainGUI_Base::browse_for_presets`). */
class Audition_Target
{
public:
    virtual ~Audition_Target() = default;
    /** Shows the bank of `store` starting at store index `bank_offset` with `index` highlighted,
        for the presets bar `bar` (`text` is the bar's name text: it admits preset XML files), in
        front of the window with the keyboard focus and modal; whatever ends the modal state
        hides the page's place again (the page is kept). Opened again while open, it shows the
        new contents. */
    virtual void open_audition(qvr_midi::Presets* store, Presets_UI* bar, int index, int bank_offset,
                               const juce::String& text) = 0;
};

} // namespace qvr_gui
