#pragma once

#include "window/Doors.h"

namespace juce
{
class PropertiesFile;
class StringArray;
} // namespace juce

namespace qvr_midi
{
class Preset;
class Presets;
} // namespace qvr_midi

namespace qvr_gui
{

/** A page of the main window as the window addresses all of its pages: the window walks the
    pages of its places (`MainGUI_Base::for_each_page`) and tells each what happened; a page
    overrides what concerns it, every other call does nothing. The window knows no page's kind:
    what a page does about an event is the page's own rule. Message thread only. */
class Window_Page
{
public:
    virtual ~Window_Page() = default;

    // Data a preset keeps beside its parameter values (motion, step sequence, XY patch set) ----
    /** Copies the preset's data into the page and shows it. */
    virtual void show_preset(qvr_midi::Preset&) {}
    /** Shows `edit`, an edit of `reference`: the page's data come from `edit`, its edited mark
        counts against `reference`. A page that marks no edits of its own shows `edit`. */
    virtual void show_edit(qvr_midi::Preset& edit, qvr_midi::Preset& /*reference*/) { show_preset(edit); }
    /** Copies the page's data into the preset. */
    virtual void store_into(qvr_midi::Preset&) {}
    /** The synthesizer's patch was fetched into the edit buffer `edit` and applied (called on the
        message thread once the fetch is done): the page shows what it shows of it again, its
        edited mark counting against `reference` (`edit` itself unless the fetch brought back an
        edit of a stored patch). */
    virtual void after_fetch(qvr_midi::Preset& edit, qvr_midi::Preset& reference)
    {
        if (&edit == &reference)
            show_preset(edit);
        else
            show_edit(edit, reference);
    }
    /** Whether the page's data differ from those of the patch it last showed or stored (they
        count in the patch's edited mark). */
    virtual bool has_unstored_edits() const { return false; }

    // Names and records the page shows -----------------------------------------------------------
    /** The stores' presets are loaded: `held` is the patch the editor holds (the edit buffer an
        earlier session left, else the store's current preset). */
    virtual void presets_loaded(qvr_midi::Preset& /*held*/) {}
    /** The start-up learned the synthesizer's current program: `program` (any number) of `store`
        is the patch the synthesizer holds. A page that keeps data of a patch may take them from
        that preset (it looks the preset up itself: a window without such a page makes no slot). */
    virtual void synth_program_at_start(qvr_midi::Presets& /*store*/, int /*program*/) {}
    /** The presets bar's store has these preset names, in store order. */
    virtual void preset_names_changed(const juce::StringArray&) {}
    /** The D-Ozara records changed (a preset's assignments were applied, a D-Ozara renamed). */
    virtual void vmacro_records_changed() {}
    /** The window's pages are built and every bound control's parameter is known. */
    virtual void pages_built() {}
    /** The window's offered features changed (the selector was built again). */
    virtual void features_changed() {}

    // Mapping state ------------------------------------------------------------------------------
    /** Refreshes the marks of the MIDI-learned controls the page shows. */
    virtual void refresh_mapping_display() {}
    /** Ends a mapping that still waits for the user to pick a control (the page's "Map" buttons
        go off). Nothing happens when none waits. */
    virtual void end_pending_mapping() {}

    // Window state -------------------------------------------------------------------------------
    /** The window refreshed its dirty states: the page updates its own dirty marks (`update`: the
        marks follow the states). */
    virtual void update_dirty_marks(bool /*update*/) {}
    /** Whether the page marks edits of the patch that the parameter table does not (a clean
        table leaves the patch's edited state to such pages). */
    virtual bool shows_edits() { return false; }
    /** The window showed the pages of `view` (after each of its visibility updates). */
    virtual void view_shown(View) {}
    /** The user picked choice `option` of the button of `door` (a door whose button offers the
        forms its page shows in, e.g. "D-Ozara" and "D-Ozara Tabs"); the page of that door shows
        that form. */
    virtual void door_option_chosen(Door_Id /*door*/, int /*option*/) {}
    /** The window writes its state into the property store: the page adds what it keeps there. */
    virtual void save_window_state(juce::PropertiesFile&) {}
    /** The window reads its state from the property store: the page takes what it kept there
        (a missing or unreadable value changes nothing). */
    virtual void restore_window_state(juce::PropertiesFile&) {}
};

} // namespace qvr_gui
