#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qvr_app
{
class AudioApp_Interface;
}

namespace qvr_gui
{

/** The face of a synth editor page that every section of the page receives: the sections reach
    the application, the main window and their page only through it. Message thread only. */
class SynthMain_Interface
{
public:
    virtual ~SynthMain_Interface() = default;

    /** The application (the main window's). */
    virtual qvr_app::AudioApp_Interface* get_application() = 0;
    /** The application; the section constructors take their link from this one. */
    virtual qvr_app::AudioApp_Interface* get_app() = 0;
    /** Lays the page out again. */
    virtual void relayout_page() = 0;
    /** The colour of the page's part (0 when the colour table is shorter). */
    virtual void get_part_colour(juce::uint32& colour) = 0;
    /** The page's dirty state follows its sections; the main window is told. */
    virtual void update_dirty(bool update) = 0;
    /** The part the page edits, counted from the main window's first part; -1 for the single
        patch (and, with `for_mode` while the part mode is 1, always -1). */
    virtual int get_part_index(bool for_mode = false) = 0;
    /** The part the page edits (get_part_index); -1 when none. */
    virtual int get_current_part(int = 0) { return get_part_index(false); }
    /** A section's page button `page` was switched: the section's path and the page as action. */
    virtual void page_selected(const juce::String& path, int page, bool) { section_action(path, page); }
    /** The main window's part mode. */
    virtual int get_part_mode() = 0;
    /** A section's header button asks the page to switch a view: the section's path and the
        action number (the button). */
    virtual void section_action(const juce::String& path, int action) = 0;
    /** Steps the oscillator (0), envelope (1) or LFO (2) shown, or swaps an LFO slot (3, 4). */
    virtual void cycle_section(int what) = 0;
    /** Lays the page out (the component's layout). */
    virtual void layout() = 0;
    /** Shows and hides the page's sections for its current view. */
    virtual void update_visibility() = 0;
    /** Whether the page is visible. */
    virtual bool is_shown() = 0;
    /** Whether the main window is in full-screen mode. */
    virtual bool is_full_screen() = 0;
    /** Posts a command message to the page component. */
    virtual void post_command(int command) = 0;
    /** Shows the page as the full view of the first modulation panel. */
    virtual void set_extra_view(bool on) = 0;
    /** Shows the page as the full view of the second modulation panel. */
    virtual void set_mod_view(bool on) = 0;
    /** Shows or hides the first modulation panel as an overlay at `page` and `item`. */
    virtual void show_extra(bool show, int page, int item) = 0;
    /** Shows or hides a modulation panel (`which`: 0 mod matrix, 1 effects) in single-slot mode
        at `slot` (-1 keeps the selected slot). */
    virtual void show_mods(bool show, int which, int slot) = 0;
    /** Enables or disables the page. */
    virtual void set_enabled(bool on) = 0;
    /** The wavetables changed (a transfer ended or one was edited). */
    virtual void wavetables_changed() = 0;
    /** The tablet sub-page (-1 without one). */
    virtual int get_tablet_page() = 0;
    /** Shows a tablet sub-page. */
    virtual void set_tablet_page(int page) = 0;
};

} // namespace qvr_gui
