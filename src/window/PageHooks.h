#pragma once

#include <juce_core/juce_core.h>

namespace qvr_midi
{
class Presets;
}

namespace qvr_gui
{
class Presets_UI;

/** A page of the window that offers the presets of the store the presets bar shows (the
    randomise and morph panels choose presets from it). */
class Preset_Names_Target
{
public:
    virtual ~Preset_Names_Target() = default;
    /** The names of the store's presets, in store order. */
    virtual void take_preset_names(const juce::StringArray& names) = 0;
};

/** A page of the window that shows which of its controls are MIDI-learned (the custom
    performance controls). */
class Mapping_Display_Target
{
public:
    virtual ~Mapping_Display_Target() = default;
    /** Refreshes the marks from the learned controllers. */
    virtual void refresh_mapping_display() = 0;
};

/** A page of the window whose "Map" buttons let the user pick a control to map (the XY pads,
    the custom performance controls). */
class Pending_Mapping_Target
{
public:
    virtual ~Pending_Mapping_Target() = default;
    /** Ends a mapping that still waits for its control: the Map buttons go off and no control
        reports a click to this page any more. Nothing happens when none waits. */
    virtual void end_pending_mapping() = 0;
};

/** What shows the D-Ozaras' names outside their panel (the performance view). */
class VMacro_Names_Target
{
public:
    virtual ~VMacro_Names_Target() = default;
    /** Takes the D-Ozaras' display names again. */
    virtual void update_vmacro_names() = 0;
};

/** The D-Ozara panel as the window drives it. */
class VMacro_Panel_Target
{
public:
    virtual ~VMacro_Panel_Target() = default;
    /** The D-Ozara records changed (a preset's assignments were applied): the panel shows
        their names and slots again. */
    virtual void refresh_from_records() = 0;
    /** Each D-Ozara updates its dirty marks. */
    virtual void update_macros_dirty(bool update) = 0;
    /** Shows one D-Ozara at a time with a selector in its header (true) or all eight. */
    virtual void set_tabbed(bool tabbed) = 0;
};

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

/** The window's audition page (its place "Audition"): filled for a store and the presets bar
    each time the window shows it (`MainGUI_Base::browse_for_presets`). */
class Audition_Target
{
public:
    virtual ~Audition_Target() = default;
    /** Shows the bank of `store` starting at store index `bank_offset` with `index` highlighted,
        for the presets bar `bar`; `text` is the bar's name text (it admits preset XML files). */
    virtual void fill_audition(qvr_midi::Presets* store, Presets_UI* bar, int index, int bank_offset,
                               const juce::String& text) = 0;
};

} // namespace qvr_gui
