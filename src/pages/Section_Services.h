#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_app
{
class AudioApp_Interface;
}

namespace qvr_gui
{
class MyLabel;
class UIComponent_Section;
class UIControl;

/** The synth page that owns sections: the application, the part it edits, the reaction to a
    section's page buttons and the requests the editor page's sections make of their page
    (views, modulation panels, layout, dirty state; by default a page without them). Message
    thread only. */
class SynthMain_Interface
{
public:
    virtual ~SynthMain_Interface() = default;
    /** The application; the section constructors take their link from this one. */
    virtual qvr_app::AudioApp_Interface* get_app() = 0;
    /** The part the page edits; -1 when none. */
    virtual int get_current_part(int unused = 0) = 0;
    /** A section's page button `page` of the section at `path` was switched (on) or off. */
    virtual void page_selected(const juce::String& path, int page, bool on) = 0;
    /** The application (the main window's). */
    virtual qvr_app::AudioApp_Interface* get_application() { return get_app(); }
    /** Lays the page out again. */
    virtual void relayout_page() {}
    /** The colour of the page's part (0 when the colour table is shorter). */
    virtual void get_part_colour(juce::uint32& colour) { colour = 0; }
    /** The page's dirty state follows its sections; the main window is told. */
    virtual void update_dirty(bool update) {}
    /** The part the page edits, counted from the main window's first part; -1 for the single
        patch (and, with `for_mode` while the part mode is 1, always -1). */
    virtual int get_part_index(bool for_mode = false) { return get_current_part(); }
    /** The main window's part mode. */
    virtual int get_part_mode() { return 1; }
    /** A section's header button asks the page to switch a view: the section's path and the
        action number (the button). */
    virtual void section_action(const juce::String& path, int action) {}
    /** Steps the oscillator (0), envelope (1) or LFO (2) shown, or swaps an LFO slot (3, 4). */
    virtual void cycle_section(int what) {}
    /** Lays the page out (the component's layout). */
    virtual void layout() {}
    /** Shows and hides the page's sections for its current view. */
    virtual void update_visibility() {}
    /** Whether the page is visible. */
    virtual bool is_shown() { return false; }
    /** Whether the main window is in full-screen mode. */
    virtual bool is_full_screen() { return false; }
    /** Posts a command message to the page component. */
    virtual void post_command(int command) {}
    /** Shows the page as the full view of the first modulation panel. */
    virtual void set_extra_view(bool on) {}
    /** Shows the page as the full view of the second modulation panel. */
    virtual void set_mod_view(bool on) {}
    /** Shows or hides the first modulation panel as an overlay at `page` and `item`. */
    virtual void show_extra(bool show, int page, int item) {}
    /** Shows or hides a modulation panel (`which`: 0 mod matrix, 1 effects) in single-slot mode
        at `slot` (-1 keeps the selected slot). */
    virtual void show_mods(bool show, int which, int slot) {}
    /** Enables or disables the page. */
    virtual void set_enabled(bool on) {}
    /** The wavetables changed (a transfer ended or one was edited). */
    virtual void wavetables_changed() {}
    /** The tablet sub-page (-1 without one). */
    virtual int get_tablet_page() { return -1; }
    /** Shows a tablet sub-page. */
    virtual void set_tablet_page(int page) {}
};

/** The randomiser panel as sections use it. */
class Randomiser_Interface
{
public:
    virtual ~Randomiser_Interface() = default;
    /** Randomises the group (and path filter) with the panel's settings; `all` ignores its "Dials
        only" setting; `last` sends the new values at once. */
    virtual void randomise(int group, const juce::String& filter, bool all, bool last) = 0;
    /** Another preset replaced the edit buffer: nothing before it can be undone any more. */
    virtual void forget_undo() {}
};

/** What sections ask of the main window: its content area, its registries, its dirty indicator,
    its part colours and style defaults, its usable size, its control setter and its randomiser.
    The main window implements it; a section whose window does not behaves as one without a
    window. */
class Section_Window_Interface
{
public:
    virtual ~Section_Window_Interface() = default;
    /** The window's content area (the sections' slot pop-ups live in it). */
    virtual juce::Component* get_content_component() = 0;
    /** Adds a section to the section registry (once). */
    virtual void add_section(UIComponent_Section* section) = 0;
    /** Removes a section from the registry. */
    virtual void remove_section(UIComponent_Section* section) = 0;
    /** Removes a randomise label from the label registry (its page is going). */
    virtual void remove_rand_label(MyLabel* label) = 0;
    /** The registered sections. */
    virtual juce::Array<UIComponent_Section*> get_sections() = 0;
    /** Whether any page holds unsaved edits; with notify the indicator follows (commands 3/4). */
    virtual bool check_dirty(bool notify) = 0;
    /** Whether the dirty indicator shows the dirty state. */
    virtual bool dirty_indicator_shown() = 0;
    /** Posts a command to the dirty indicator (3 dirty, 4 clean). */
    virtual void post_dirty_indicator(int command) = 0;
    /** The number of parts the window shows and the colour-table index of part 0. */
    virtual int get_num_parts() = 0;
    virtual int get_first_part_colour() = 0;
    /** The title dimming factor ("ui_dim", 1.0 by default). */
    virtual float get_ui_dim() = 0;
    /** Style defaults: label, combo, button and radio font heights (-1 or negative: the control's
        own), control and radio colours (transparent black: none). */
    virtual int get_label_font_height() = 0;
    virtual int get_combo_font_size() = 0;
    virtual int get_button_font_height() = 0;
    virtual int get_radio_font_height() = 0;
    virtual juce::Colour get_control_colour() = 0;
    virtual juce::Colour get_radio_colour() = 0;
    /** The area the window lays pages out in (width, height). */
    virtual juce::Point<int> get_window_size() = 0;
    /** The randomiser panel; null while the window has none. */
    virtual Randomiser_Interface* get_randomiser() = 0;
};

} // namespace qvr_gui
