#pragma once

#include "controls/MyLabel.h"
#include "controls/MyTextButton.h"
#include "controls/MyToggleButton.h"
#include "controls/UIControl.h"
#include "controls/Window_Interface.h"
#include "core/Interfaces.h"
#include "pages/Section_Services.h"
#include "pages/Selector_Base.h"
#include "pages/UIComponent_Base.h"
#include "pages/WindowHelpers.h"
#include "shell/AudioProcessor_Base.h"
#include "window/Doors.h"
#include "window/PanelSlot.h"
#include "window/StatusBar.h"
#include "window/SubPanel_Interface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace qvr_audio_app
{
class AudioProcessorEditor_Base;
} // namespace qvr_audio_app

namespace qvr_midi
{
class Keyboard_Listener;
class Presets;
class KeyboardOutput;
} // namespace qvr_midi

namespace qvr_gui
{
class CustomLayout;
class Presets_Bar_Interface;
class Presets_UI;
class MyLabel;
class SynthMain_Base;
class SynthMain_Interface;
class XY_Sets_Interface;
class Window_Page;

/** The framework's editor main window: one component that owns every page, panel, bar and
    button of the editor. The application creates it the first time an editor needs it
    (construction, then the late creation `create_ui`) and keeps it until the application is
    destroyed; editors only attach and detach it. The class is abstract: the edition supplies
    the options, the settings panel, the main selector, the synth pages and the place of the
    synth content (`set_content_bounds`).

    Command messages (posted to the component, handled on the message thread): -100 start-up,
    -101 a received dump was applied, -102 zoom, -103 the wavetables changed, -104 MIDI monitor,
    -105 preset names, -106 attached to a further editor, -107 the background preset loading
    finished, -108 the synth pages lay out their marked sections again (the requests waiting
    together share one layout). Everything runs on the
    message thread except presets_loaded_async, which a loader thread calls. */
class MainGUI_Base : public UIComponent_Base,
                     public qvr_app::MainGUI_Interface,
                     public juce::Button::Listener,
                     public juce::ComboBox::Listener,
                     public juce::Timer,
                     public UIControl::Listener,
                     public qvr_audio_app::AudioProcessor_Base::Listener,
                     public Section_Window_Interface,
                     public Window_Interface,
                     public Selector_Base::Listener,
                     public StatusBar::Listener,
                     public SubPanel_Listener
{
public:
    /** The options handed to the keyboard once it is built. */
    struct KeyboardOptions
    {
        juce::Array<int> channels;   ///< MIDI channel of each keyboard part
        juce::StringArray names;     ///< name of each part
        juce::Array<juce::uint32> colours; ///< colour of each part
        juce::Array<int> values;     ///< per-part integers
        juce::StringPairArray extra; ///< further settings
        bool flags[4] = {true, true, false, false};

        /** Channel 1, name "Synth 1", value 0, no colours; flags on, on, off, off. */
        KeyboardOptions() : channels{1}, names{"Synth 1"}, values{0} {}
    };

    /** The options handed to the drum pads once they are built. */
    struct DrumpadOptions
    {
        juce::Array<int> notes;
        juce::StringArray names, colours;
        juce::int64 value = 0;
    };

    /** What the edition hands to the window (copied and kept for the window's lifetime). */
    struct Options
    {
        bool show_keyboard = false;       ///< build the on-screen keyboard
        bool show_drumpad = false;        ///< build the drum pads
        bool layout_flag = false;         ///< handed to the custom-layout page
        bool show_both_button = false;    ///< "Both" may be offered in multi editing
        bool allow_midi_monitor = false;  ///< the MIDI monitor may be offered
        bool show_macro_button = false;   ///< the "Macro" view button is offered
        bool show_mod_button = false;     ///< the "Mod" view button is offered
        int vmacro_count = 0;             ///< count of the D-Ozara and V-Mod panels
        int second_count = 0;             ///< carried, not read by the window
        int part_mode = 1;                ///< answered to the synth pages (get_part_mode)
        int first_part = 0;               ///< number of the first part
        KeyboardOptions keyboard;
        DrumpadOptions drumpad;
        juce::StringArray part_names;     ///< names of the parts ("Part A" ... when empty)
    };

    /** The command message identifiers. */
    enum Command
    {
        command_startup = -100,
        command_dump_applied = -101,
        command_zoom = -102,
        command_wavetables = -103,
        command_monitor = -104,
        command_preset_names = -105,
        command_reattach = -106,
        command_presets_loaded = -107,
        command_relayout = -108
    };

    /** The timer period. */
    static constexpr int timer_period_ms = 50;
    /** Ticks between the start-up command and the deferred control wiring. */
    static constexpr int start_countdown_ticks = 20;
    /** Time after a zoom change until it counts as settled and is stored. */
    static constexpr uint32_t zoom_settle_ms = 300;
    /** The version the start-up sequence records as run last. */
    static constexpr const char* running_version = "2.1.0";

    /** The window of `application`: builds the fixed children, registers itself as the
        application's main window and takes ownership of the settings panel, the main selector
        and the mixer (each may be null). The two integers are carried and not used. */
    MainGUI_Base(qvr_app::AudioApp_Interface* application, juce::Component* settings_panel,
                 juce::Component* selector, juce::Component* performance_mixer, const juce::String& about,
                 int, int, const Options& window_options);
    ~MainGUI_Base() override;

    MainGUI_Base(const MainGUI_Base&) = delete;
    MainGUI_Base& operator=(const MainGUI_Base&) = delete;

    /** The storage node name of the window's state ("Main_GUI"). */
    static const char* storage_name() noexcept { return "Main_GUI"; }

    // MainGUI_Interface --------------------------------------------------------------------------
    juce::Component* get_component() override { return this; }
    /** Late creation: everything that depends on feature flags, layout and edition. */
    void create_ui() override;
    /** Sets `look` on the window (null: none of its own). */
    void take_look_and_feel(juce::LookAndFeel* look) override { setLookAndFeel(look); }
    /** Reads the window state (read_state). */
    void load_xml(const juce::XmlElement& element) override { read_state(element); }
    /** Writes nothing: the window's state lives in the property store. */
    void save_xml(juce::XmlElement&) override {}
    void presets_loaded() override;
    void shown() override;
    /** The "Synth" and part buttons take their patch colours; every page takes what it keeps in
        the property store (`Window_Page::restore_window_state`). */
    void restore_state(juce::PropertiesFile* properties) override;
    /** Writes the zoom (not for the remote-control layout), then every page what it keeps in the
        property store (`Window_Page::save_window_state`). */
    void save_state(juce::PropertiesFile* properties) override;
    /** Stores the zoom, kept within the zoom slider's range; unless `no_apply`, applies it at once.
        With `skip_if_busy` (the editor's frame asks) it is ignored while the window is changing
        its scale itself or is in full screen, and a frame at the size the zoom takes on this
        display or at a size outside the slider's range only shows the window at that size. */
    void set_scale(float scale, bool update, bool no_apply, bool skip_if_busy) override;
    float get_scale() const override { return zoom; }
    void update_size() override;
    /** Refreshes every control from the table (the pages show the loaded edit buffer). */
    void refresh_from_edit_buffer(int part, bool all) override;
    void get_natural_size(int& width, int& height) const override;
    /** A loader thread finished (presets_loaded_async). Any thread. */
    void loader_completed() override { presets_loaded_async(); }
    void store_going(qvr_midi::Presets* store) override;
    /** The synthesizer's patch is applied to the edit buffer meanwhile (see preset_changed). */
    void before_fetch_applied() override { applying_fetch = true; }
    void after_fetch_applied() override { applying_fetch = false; }
    /** A fetched patch was applied: posts the window's after-fetch call (after_fetch) to the
        message thread. Any thread. */
    void do_post_fetch() override;
    /** A program change made on the synthesizer: the presets bar selects and applies the preset,
        then the pages show it. */
    void select_in_presets_bar(int index) override;
    /** The name of the first registered section of a parameter group. */
    juce::String get_section_name(int group, bool flag = false) const override;

    // AudioProcessor_Base::Listener --------------------------------------------------------------
    /** Refreshes the controls after a restored plug-in state. */
    void plugin_state_changed(bool loaded) override;

    // Late creation and layout -------------------------------------------------------------------
    /** Late creation with its arguments (the list of strings goes to the settings panel). */
    void create_ui(bool create, const juce::StringArray& names);
    /** Called once the whole window is built: logs "Open GUI" to the MIDI monitor. */
    void ui_post_create() override;
    /** Registers the edition's status bar with its height (shown, added, laid out at the top). */
    void set_status_bar(juce::Component* bar, int height);
    /** The window arrangement: bars, pages, panels. */
    void resized() override;
    /** resized, the visibility update, then resized of every direct child. */
    void relayout(bool flag = false);
    /** Shows the settings panel and its companions for the layout; answers 0, 0, 0, 1. */
    juce::Array<int> set_view_mode(int mode) override;
    /** The settings component (the settings panel handed in by the edition). */
    juce::Component* get_setup_component() const { return setup.get(); }
    /** Switches on, without notification, the main selector's button of the current view:
        the door of the keyboard, drum-pad, D-Ozara or V-Mod view, "P-Seq" for the pattern
        sequencer, else "Synth", or in multi editing the button of the part shown. False without a
        selector or that button. */
    virtual bool select_view_button();

    // Window operations the edition and the pages call ---------------------------------------------
    /** Places the synth content in the rectangle resized hands it (the edition). */
    virtual void set_content_bounds(juce::Rectangle<int> area) = 0;
    /** Shows one view (View::back: the view shown before). */
    virtual void show_view(View view);
    /** The performance mixer the window owns (not placed on screen), or null. */
    juce::Component* get_mixer() const noexcept { return mixer.get(); }
    /** Makes every synth page visible and adds it; selects part 0; answers {1, 1}. */
    virtual juce::Array<int> show_synth_pages();
    /** The synth page of the current part, or null. */
    virtual SynthMain_Interface* get_synth_page(int index);
    /** The part path ("/t1/") the parameter table edits while page `index` is shown; empty for
        the single patch. */
    juce::String part_path_of(int index) const;
    /** The part number (1 for the first part) the parameter table edits while page `index` is
        shown; 0 for the single patch. */
    int part_number_of(int index) const;
    /** Shows the synth page of one part (`store` keeps it as the current part). */
    void select_part(int index, bool store, bool force);
    /** Shows and hides the window's pages and panels for the current view. */
    void update_visibility() override;
    /** Dirty states of the table, the window and every page's sections. */
    void update_all(bool a, bool b);
    /** The deferred control wiring: every registered section listens to its controls. */
    void attach_control_values();
    /** Runs the deferred control wiring now when it is still waiting (a user's press came first). */
    void wire_controls_now();
    /** Every synth page lays out again the sections marked for it (command -108). */
    void update_page_options();
    /** The wavetables changed (command -103): every synth page is told. */
    virtual void wavetables_changed();
    /** The usage tips of the edition (help overlay). */
    virtual juce::StringArray get_help_tips() const { return {}; }
    /** The width and height of the window's content (the edition gives its own). */
    virtual int content_width() const { return 800; }
    virtual int content_height() const { return 400; }
    /** The content height of the current view (170 more for the organiser). */
    int get_content_height() const { return content_height() + (current_view == View::organiser ? 170 : 0); }
    /** The left inset of the pages (0 in this program). */
    int get_left_inset(bool = false) const { return 0; }
    /** The sub panel's height on the desktop. */
    static constexpr int sub_panel_height = 200;
    /** The sub panel's height: sub_panel_height, 0 in the organiser. */
    int get_sub_panel_height() const { return current_view == View::organiser ? 0 : sub_panel_height; }
    /** Places the sub panel (bottom strip of the touch layouts, under the content on the desktop). */
    void layout_sub_panel(bool force);
    /** Places the pages of the sub panel (randomise, morph, performance controls, monitor). */
    void layout_sub_panel_pages();
    /** The end of the main selector's buttons (0 without a selector). */
    int get_selector_extent() const { return 0; }
    /** Applies the zoom (store_only stores it without applying); in full screen with
        keep_in_full_screen nothing changes. */
    void set_zoom(float factor, bool store_only, bool keep_in_full_screen = false);
    /** Shows or hides the help overlay; the pages are dimmed and disabled under it. */
    void show_help(bool on);
    /** One line of the help overlay: drawn at (x + 80, y + status-bar height), 1600 by 20. */
    struct Help_Line
    {
        juce::String text;
        int x = 0, y = 0;
        bool highlight = false;
    };
    /** Appends the tip numbered by the process-wide line counter (reset when `first`), at x 0 and
        y 10 + 22 x its index. */
    void add_help_line(const juce::String& text, bool first);
    /** Appends the whole tip list (late creation builds it once); `send_tip` adds the tip about
        controls that need the SEND button. */
    void build_help(bool send_tip);
    /** An optional footer line under the tips, without number (empty: none). */
    juce::String credits_text;
    /** Sets the background loading's flag and posts -107. Any thread. */
    void presets_loaded_async();
    /** The zoom slider moved: posts -102 unless one is pending. */
    void zoom_changed(float value);

    // Main window interface (MainGUI_Interface.cpp) ------------------------------------------------
    /** Shows whether the synthesizer is connected: the logo plain, or tinted red. */
    void set_connection_state(bool ok);
    /** Asks for the controls to be refreshed at the next timer tick. */
    void request_control_refresh(bool refresh);
    /** Enables or disables the synth page at `page`. */
    void enable_synth_page(int page, bool on);
    /** Keeps the settings panel hidden (the step-sequencer overlay); turning it on closes the
        sub panel. */
    void set_settings_suppressed(bool on);
    /** Shows or hides the settings (desktop: the settings panel; touch: the tablet panel). */
    void show_settings(bool on);
    /** Whether the sub panel's page is a wide one (hidden, the XY pads beside the performance
        controls, the browser, the MIDI monitor). */
    bool is_wide_sub_panel() const noexcept;
    /** The reverse of attach_control_values. */
    void detach_control_values();
    /** Enters or leaves (back to the view before) the preset organiser; the synth page, the
        presets bar and the main selector are disabled while it shows. Answers the current view. */
    View set_organise_mode(bool on);
    /** The status bar shows the preset's category and genre (as the browser database keeps
        them) and its rating, without notification (only with "has_patch_browse"). */
    void show_preset_tags(const qvr_midi::Preset& preset);
    /** A preset was applied to the editor: the pages that keep data of a preset (motion, step
        sequence, XY assignments) show its data, its tags show, and in multi editing the shown
        part's texts. */
    virtual bool preset_loaded(qvr_midi::Preset& preset);
    /** Whether a patch chosen in the browser now goes to the window instead of the presets bar
        (the edition copies single patches chosen while it edits a multi into the shown part). */
    virtual bool takes_browser_patches() const { return false; }
    /** Takes a patch chosen in the browser (while takes_browser_patches answers true). */
    virtual void take_browser_patch(qvr_midi::Preset&) {}
    /** The window size for the current view, sub panel and layout (width, height). */
    juce::Array<int> get_content_size() const;
    /** Records get_content_size (the screen in the touch layouts, or when it is 0 by 0) as the
        requested size and applies it (set_window_size). */
    void apply_window_size();

    // Window size, zoom and full screen (MainGUI_Size.cpp) ----------------------------------------
    /** Resizes the editor and the window: nothing for 0 by 0; on the desktop the editor takes
        the size when it differs from the editor's own (the window alone without an editor); in
        the touch layouts the editor and the window keep their positions and take the size. */
    void set_window_size(int width, int height);
    /** Enters or leaves full-screen mode: the top-level window fills the display area (the
        editor neither resizable nor constrained meanwhile) and the window what that frame gives
        its content, unscaled; leaving restores the frame's bounds from before and gives the
        window its design size at the user's zoom, which full screen keeps. */
    void set_full_screen(bool on);
    /** Re-lays out the window, the settings panel and the presets bar after a settings change;
        re-applies the view mode; the logo follows "show_info". */
    void refresh_after_settings();
    /** The application's active editor, else the window's parent (null: none). */
    juce::Component* get_editor_component() const;
    /** The window's size outside full screen (the content size of the current view). */
    juce::Point<int> design_size() const;
    /** The zoom factor (the displayed scale is zoom x scale). */
    double get_zoom() const noexcept { return (double)zoom; }
    /** Clears the mapping marks of every control: all kinds (-1), or one mark kind. */
    void clear_mapping_display(int kind = -1);
    /** Ends every mapping that waits for the user to pick a control (the pages' "Map" buttons). */
    void end_pending_mappings();
    /** The presets bar fills the window (on) or docks again. */
    virtual void set_presets_expanded(bool on);
    /** Shows side panel mode `id` in the area under the synth page. */
    virtual void show_sub_panel(Side_Mode id, bool force = false);
    /** Whether the settings page is the sub panel's page (before the first choice, hidden or the
        settings mode). */
    bool settings_page_shown() const noexcept
    {
        return sub_panel_id == Side_Mode::unchosen || sub_panel_id == Side_Mode::hide ||
               sub_panel_id == Side_Mode::settings;
    }
    /** The dirty state of the table, else of the pages that mark edits of their own; with
        `update` the presets bar's indicator follows through commands 3 (dirty) and 4 (clean). */
    bool refresh_dirty_state(bool update);
    /** The parameter table's dirty state. */
    bool get_dirty_state();
    /** The first entry of the default colour table. */
    juce::Colour get_default_colour() const { return juce::Colour(0xffffffffu); }
    /** The settings' desktop/touch mode ("Perform"): rebuild_selector, then the stored callback. */
    void set_mode_and_notify(bool mode);
    std::function<void(bool)> on_mode_changed;
    /** The settings page of the touch layouts (null on the desktop). */
    juce::Component* get_tablet_setup() const noexcept { return tablet_setup.get(); }
    /** Hands a tablet page layout to the synth page (the edition). */
    virtual void set_tablet_layout(int) {}
    /** Whether the macro tabs are separate (the settings panel's "Combine Macros"). */
    void set_macro_tabs_separate(bool separate);
    bool macro_tabs_separate = true;

    // Status bar and listeners (MainGUI_Listeners.cpp) ------------------------------------------
    /** Registers the edition's status bar (height as set_status_bar), listens to it, and
        makes the window follow the engine's program changes and pending sends. */
    void attach_status_bar(StatusBar* bar, int height);
    /** Hands the category and genre lists (the browser database's with "has_patch_browse")
        to the status bar. */
    void fill_status_bar_lists();
    /** The reverse of attach_status_bar (the edition's destructor; the table still exists). */
    void detach_status_bar();
    /** The registered status bar, or null. */
    StatusBar* get_status_bar() const noexcept { return attached_status_bar; }
    /** Posts -102 once until it is handled (the value itself is not used). */
    void zoom_changed(double zoom) override { zoom_changed((float)zoom); }
    /** The category of the working preset (browser database) or "/patch/category". */
    void set_patch_category(int index) override;
    /** The genre of the working preset (browser database) or "/patch/genre". */
    void set_patch_genre(int index) override;
    /** The rating of the working preset. */
    void set_patch_rating(int rating) override;
    /** Shows or hides the help; the synth page and the main selector are disabled under it. */
    void help_toggled(bool on) override;
    /** A preset of the current store was renamed: the current patch takes the name; false when
        the part is not the current store's or there is no status bar. */
    bool preset_name_changed(int part, int index, const juce::String& name);
    /** Step 1 of preset_changed: when `part` is -1 or the current store's kind, the current
        patch takes `name` and the table's edited state (the status bar follows it; `dirty` is
        the caller's view and not taken); answers whether it did and a status bar shows it. */
    bool show_preset_in_status_bar(int part, const juce::String& name, bool dirty);
    /** A preset chosen by program change is applied (and with `send` sent to the synthesizer). */
    void preset_received(qvr_midi::Preset& preset, int value, bool send);
    /** The presets bar's send alert follows the engine's pending SysEx send. */
    void set_alert(bool on);
    /** Every page re-reads its controls from the parameter values (after "Undo"). */
    void refresh_pages(bool controls, bool dirty);
    /** Marks the randomise labels of the groups excluded from randomising (mode 1) or morphing
        (other modes), or gives them their own colours back. */
    void show_excluded_controls(bool on, int mode);
    /** The preset names of the store the presets bar shows go to every page (the side panel's
        randomise and morph panels take them). */
    void send_preset_names();
    /** The presets bar's part of the window (null: the placeholder). */
    Presets_Bar_Interface* get_presets_bar_interface() const;

    // Selectors and view tabs (MainGUI_Selectors.cpp) -----------------------------------------------
    /** Fills one row of `selector` with the view buttons the features allow, with the caller's
        three lists at their places. */
    void start_selector(Selector_Base& selector, juce::Array<juce::TextButton*>& front,
                        juce::Array<juce::TextButton*>& middle, juce::Array<juce::TextButton*>& back, bool clear);
    /** Fills the main selector for the current view (nothing without "has_main_selector"). */
    void create_selector(Selector_Base* selector, juce::Array<juce::TextButton*>& front,
                         juce::Array<juce::TextButton*>& middle, juce::Array<juce::TextButton*>& back,
                         bool clear) override;
    /** A selector button was clicked: selector_selected. */
    void selector_button_clicked(juce::Button* button) override { selector_selected(button); }
    /** Acts on a click on a view or tab button (the action of its door, `open_door`), a command
        button or a part button; true when the click was handled. */
    virtual bool selector_selected(juce::Button* button);
    /** Whether the window offers a door under `offer` now (the gates of its rows of buttons). */
    bool offers(Offer offer) const;
    /** The window's button of door `id` (a view or tab door; null for the side panel's doors,
        which are the panel's buttons). */
    juce::TextButton* door_button(Door_Id id) const;
    /** The window's button of command `command`. */
    juce::TextButton* command_button(Bar_Command command) const;
    /** The feature refresh: refills "Extra", rebuilds the main selector, tells every page. */
    void rebuild_selector();
    /** Appends the (empty) tab row and colours "Synth". */
    void update_tabs(Selector_Base& selector);
    /** The main selector, or null when the edition handed in none. */
    Selector_Base* get_main_selector() const { return dynamic_cast<Selector_Base*>(main_selector.get()); }
    /** The view predicates of the visibility update. */
    bool is_synth_or_panel_view() const
    {
        return is_synth_view(current_view) || current_view == View::dozara;
    }
    bool presets_bar_visible() const;
    bool motion_page_shown() const { return sub_panel_id == Side_Mode::motion; }
    bool seq_page_shown() const { return sub_panel_id == Side_Mode::seq; }
    /** The "More..." row is shown; the XY pads show the global set; "Synth" takes patch colour 0. */
    bool more_shown = false, xy_global_set = false, colour_synth_button = true;

    // XY panel (MainGUI_XY.cpp) ----------------------------------------------------------------------
    /** The XY panel of the place "XYPanel" (registered by a higher folder), or null. */
    XY_Sets_Interface* get_xy_sets() const;
    /** Whether the XY pads show the global set (the panel's own state when there is a panel). */
    bool xy_global_shown() const;
    /** The XY pads show the global (or the patch) set; the host hears the parameters again. */
    void set_xy_global(bool global);

    // Side panel, view tabs and window helpers (MainGUI_SubPanel.cpp, MainGUI_ViewTabs.cpp) ------
    /** The side panel in the place "SubPanel" (registered by a higher folder), or null. */
    SubPanel_Interface* get_side_panel() const;
    /** The side panel's view, or sub_panel_id without a side panel. */
    Side_Mode sub_panel_page() const;
    /** The side panel opened (a view) or closed ("Hide"): stores "show_sub_panel", rebuilds
        the selector and sizes the window for it. */
    void set_sub_panel_shown(bool shown) override;
    /** The side panel laid out its content: the status bar follows. */
    void sub_panel_resized(bool) override;
    /** Places the side panel under the content (x 0 with the "left_hand" setting) and updates
        its visibility. */
    void place_sub_panel();
    /** Gives the "Motion" button its choices ("Motion", "Seq", "M/S") and their views. */
    void set_motion_options(bool motion_ok, bool seq_ok);
    /** Gives the "D-Ozara" button its two forms of the D-Ozara view: "D-Ozara" (all eight) and
        "D-Ozara Tabs" (one at a time, chosen in its header). */
    void set_vmacro_options();
    /** Fills the "Extra" combo with the sub panels the features offer. */
    void fill_extra_combo();
    /** A choice of the "Extra" combo runs the action of the tab button of that text. */
    void extra_combo_chosen();
    /** Places the logo, both selectors and the "Extra" combo; `area` is the button bar. */
    void layout_selectors(juce::Rectangle<int> area);
    /** Places the motion and step-sequencer pages for the motion and step-sequencer views. */
    void layout_seq_view(View view);
    /** Patch colour n: entry n of the colour table, the default colour when the table is empty
        or has no entry n. */
    juce::Colour patch_colour(int n) const;
    /** Gives `button` patch colour n (off colour dimmed by 0.8) and marks it "own_colour". */
    void apply_patch_colour(juce::TextButton* button, int n);
    /** Opens the colour pop-up for patch colour `slot` (SHIFT-click on "Synth" or a part). */
    void show_patch_colour_picker(int slot, int width, int height);
    /** The stored name of part `index`, else "Part " and the letter 'A' + index. */
    juce::String part_name(int index) const;
    /** The arrow keys that step the combo under the mouse (attached to the top-level window). */
    HoverArrowKeys hover_keys;
    /** The image effect that fades the synth page (enabled). */
    AlphaEffect alpha_effect;
    void parentHierarchyChanged() override;

    // Own operations -----------------------------------------------------------------------------
    /** Reads the "zoom" attribute (only while a whole application state is loaded in the
        standalone or VST2 build), then runs presets_loaded. */
    void read_state(const juce::XmlElement& element);
    /** Applies a zoom factor: the window's transform on the desktop (the zoom counts as settled
        300 ms later), the display scale in the touch layouts. */
    void apply_scale(float factor);
    /** The plug-in's editor frame holding the window, or null (the window elsewhere). */
    qvr_audio_app::AudioProcessorEditor_Base* editor_frame() const;
    /** Whether the frame's size at `frame_scale` is the size the zoom takes on this display (the
        frame's fit of it): the frame shows the user's zoom rather than asking for a new one. */
    bool frame_shows_zoom(float frame_scale) const;
    /** Whether `value` is a zoom the zoom slider offers (within its range). */
    static bool zoom_in_range(float value);
    /** The document of a stored XML text whose root is `root` (a leading byte-order mark is
        skipped), or null for a missing, cut-off or foreign text. */
    static std::unique_ptr<juce::XmlElement> parse_stored_xml(juce::String text, const juce::String& root);
    /** The range every zoom the window takes is kept in (the zoom slider's). */
    static constexpr double min_zoom = 0.5, max_zoom = 1.5;
    /** The 50 ms tick (message thread only). */
    void timerCallback() override;
    /** The start-up's update check: the application checks without asking the user; its
        result arrives in update_check_finished. */
    void run_update_check();
    /** The check's result: a non-empty update text goes to the settings panel
        (show_update_text); unless the stored "skip_download" names the latest version, the
        status bar, when there is one, gets the text as its notice (show_update_notice). */
    void update_check_finished();
    /** The settings panel's "Check for Updates" button shows an update text. */
    virtual void show_update_text(const juce::String& text);
    /** The status bar shows an update text as its notice for 30 s (the edition). */
    virtual void show_update_notice(const juce::String&) {}

    /** The application. */
    qvr_app::AudioApp_Interface* get_app() const noexcept { return app; }
    /** Whether the application's state has `flag` set (false without an application). */
    bool app_flag(const char* flag) const;
    /** The presets bar (the placeholder until a bar factory is registered). */
    juce::Component& get_presets_bar() noexcept { return presets_bar != nullptr ? *presets_bar : presets_ui; }

    // Window_Interface ---------------------------------------------------------------------------
    qvr_app::AudioApp_Interface* find_app() override { return app; }
    void add_page(UIComponent_Base* page) override { pages.add(page); }
    void remove_page(UIComponent_Base* page) override { pages.removeFirstMatchingValue(page); }
    void add_rand_label(MyLabel* label) override { rand_labels.add(label); }
    /** Whether the background preset loading has finished (command -107 handled). */
    bool are_presets_loaded() const noexcept { return browse_enabled; }
    /** The bar heights read from the settings ("status_bar_h", "button_bar_h"). */
    int get_status_bar_height() const noexcept { return status_bar_height; }
    int get_button_bar_height() const noexcept { return button_bar_height; }
    /** The options record the window keeps. */
    const Options& get_options() const noexcept { return options; }
    /** Where the keyboard and drum-pad pages send their notes, wheels and arpeggiator settings
        (the synthesizer's port and the MIDI processor's arpeggiator); null without a MIDI
        processor. Lives as long as the window. */
    qvr_midi::Keyboard_Listener* get_keyboard_listener() const noexcept;
    /** The window's place of that component name ("Keyboard", "Tuning", ...), or null. */
    Panel_Slot* find_place(const juce::String& name) const;
    /** Tells every page of the window's places that has been built and is a `Window_Page`
        (`visit`), in the order of the places; a deferred page not built yet is skipped (it reads
        what it shows when it is made). */
    void for_each_page(const std::function<void(Window_Page&)>& visit) const;
    /** The doors the window offers now (`offers` holds for the row's condition) whose pages are
        missing (one of them for a door that needs all, every one for a door that needs any), as
        "caption (pages)"; each is also written to the log at start-up. Empty when every offered
        door leads to its pages. */
    juce::StringArray doors_without_page() const;
    /** The page the page registry built for the place `name`, or null (a deferred page is built
        first). */
    juce::Component* get_place_page(const juce::String& name) const;
    /** The user's custom layout page (view 10), or null before create_ui (built when first
        asked for or shown). */
    CustomLayout* get_custom_layout() const;
    /** Stores the data of the pages that keep preset data of their own (motion, step sequence)
        into `preset`. */
    void store_gui_data(qvr_midi::Preset* preset) override;
    /** A preset was applied: those pages show the current preset (working slot 0 of the current
        store) again. A notice about the store's current preset only names it (a rename, a store):
        the presets bar's selection tells the pages through preset_loaded. */
    void preset_changed(int kind, int index, const juce::String& name, bool, bool) override;
    /** The pages that keep data of a preset show the data of `preset`. */
    void show_preset_in_pages(qvr_midi::Preset& preset);
    /** The window's after-fetch call (posted by do_post_fetch): every page of its places takes
        its after-fetch call (`Window_Page::after_fetch`) with the fetched edit buffer, an edit
        restored from the last session still as an edit of its slot's entry. */
    void after_fetch();
    /** A page just built shows the current preset (working slot 0 of the current store); an edit
        restored from the last session, until another preset is current, as an edit of its
        slot's stored entry. */
    void show_current_preset(Window_Page& page);
    /** The stored entry of the current slot while the pages show an edit restored from the last
        session (the reference its edits count against), else null. */
    qvr_midi::Preset* restored_edit_entry(qvr_midi::Presets& store);
    /** The D-Ozara records took a preset's assignments (`qvr_midi::Preset::load_vmacros`): every
        page is told (the D-Ozara panel shows their names and slots, the performance view their
        names). */
    void show_vmacro_assignments();
    /** The page rectangle of the last layout. */
    juce::Rectangle<int> get_page_rect() const noexcept { return page_rect; }

    void handleCommandMessage(int command_id) override;

    // Input and painting (MainGUI_Input.cpp) -----------------------------------------------------
    /** The window's own buttons: "expand", the touch "Patches" button, "Logo", "Don't show Help
        at startup" and the part buttons. */
    void buttonClicked(juce::Button* button) override;
    /** The "Extra" combo picks a sub panel (extra_combo_chosen); a combo bound to a parameter runs
        the page's control path and marks the patch dirty. */
    void comboBoxChanged(juce::ComboBox* combo) override;
    /** '+' / '=' next preset (a bank with '+'), '-' / '_' previous (a bank with '_'), Ctrl+'1' to
        '5' rate the patch 0 to 4, Ctrl+'0' clears the rating; true when the key was used. */
    bool keyPressed(const juce::KeyPress& key) override;
    /** Long presses of the touch layouts: "Logo" (settings), "Section" (performance mode of
        every section), "Synth" (colour), "All" ("Reload All"), "XY" and "XY Perf" (assignment
        set); true only when the "Logo" press was handled. */
    bool long_press_clicked(juce::Component* component) override;
    /** The end of a long press: "Logo", "Section" and "All" undo what their press did. */
    void long_press_released(juce::Component* component) override;
    /** Black background (MainGUI_Base.cpp). */
    void paint(juce::Graphics& g) override;
    /** The help overlay's lines while help is shown (MainGUI_Base.cpp). */
    void paintOverChildren(juce::Graphics& g) override;
    /** The part buttons (multi editing) or "Synth" take their patch colours again. */
    void lookAndFeelChanged() override;
    /** The XY pads switch between the global and the patch assignment set; `button` ("XY" or
        "XY Perf") shows which one. */
    void switch_xy_set(juce::Button* button);
    /** The view of the touch layouts that shows only the settings. */
    static constexpr View settings_view = View::settings;

    // Section broadcasts and audition (MainGUI_Broadcasts.cpp) ---------------------------------
    /** Every registered section builds its header page buttons (build_pages with true). */
    void build_section_pages();
    /** Every registered section switches its tablet performance mode on or off. */
    void tablet_perform_all(bool on);
    /** Fills the audition page for `presets` and the presets bar (bank from `bank_offset`,
        `index` highlighted, `text` the bar's name text), shows it in front with the keyboard
        focus and makes it modal; when the modal state ends, whatever its result, the audition
        place is hidden again (the page is kept for the next call). */
    void browse_for_presets(qvr_midi::Presets* presets, Presets_UI* presets_ui, int index, int bank_offset,
                            const juce::String& text);
    /** The presets bar shows preset combo entry `index`. */
    void select_preset_entry(int index);

    // Mapping services of the controls (UIControl::Listener) ------------------------------------
    /** Assigns or clears an axis of the global or the patch set of the XY panel; with save and
        global writes the auto-save. */
    void map_xy(qvr_midi::Parameter* parameter, bool global, int pad, int axis, bool save) override;
    /** Assigns or clears one of the sixteen custom controls; with save writes the auto-save. */
    void map_custom(qvr_midi::Parameter* parameter, int index, bool save) override;
    /** Adds or removes the parameter as destination of a macro route of the table. */
    void map_macro(qvr_midi::Parameter* parameter, int route, bool unmap) override;
    /** Adds or removes the parameter as destination of a modulation route of the table. */
    void map_mod(qvr_midi::Parameter* parameter, int route, bool unmap) override;
    /** In the synth view the current synth page opens its macro panel at the route (page
        route / slots per macro, item route mod slots per macro). */
    void show_macro(int route) override;
    /** In the synth view the current synth page opens its modulation panel (`which` 0 the
        matrix, 1 the effects matrix) in single-slot mode at `route`. */
    void show_mod(int which, int route) override;
    /** The XY, custom and route assignments as seen from `parameter`. */
    Mappings get_mappings(qvr_midi::Parameter* parameter) override;

    // Services of the sections (Section_Window_Interface; MainGUI_Sections.cpp) ---------------------
    juce::Component* get_content_component() override { return this; }
    void add_section(UIComponent_Section* section) override { sections.addIfNotAlreadyThere(section); }
    void remove_section(UIComponent_Section* section) override { sections.removeFirstMatchingValue(section); }
    void remove_rand_label(MyLabel* label) override { rand_labels.removeFirstMatchingValue(label); }
    juce::Array<UIComponent_Section*> get_sections() override { return sections; }
    /** Whether a registered section is dirty; with notify the indicator state follows. */
    bool check_dirty(bool notify) override;
    bool dirty_indicator_shown() override;
    void post_dirty_indicator(int command) override;
    /** The number of parts the framework makes part buttons for (two or more); 1 here. */
    int get_num_parts() override { return 1; }
    int get_first_part_colour() override { return 0; }
    float get_ui_dim() override;
    int get_label_font_height() override;
    int get_combo_font_size() override { return -1; }
    int get_button_font_height() override { return 15; }
    int get_radio_font_height() override { return -15; }
    /** The application state's control colour with its channels divided by 1.4. */
    juce::Colour get_control_colour() override;
    /** The application state's control colour. */
    juce::Colour get_radio_colour() override;
    juce::Point<int> get_window_size() override { return {getWidth(), getHeight()}; }
    /** The randomise panel in the place "RandControls" (registered by a higher folder), or null. */
    Randomiser_Interface* get_randomiser() override;

    /** The registered sections. */
    juce::Array<UIComponent_Section*> sections;
    /** The dirty indicator shows the dirty state. */
    /** Whether the current preset is still the one restored at the start (see
        show_current_preset); cleared when the pages show another. */
    bool showing_restored = true;
    /** Set while a fetched patch is applied (before_fetch_applied). */
    bool applying_fetch = false;

    // Registries ---------------------------------------------------------------------------------
    /** Every live page built with an application link (pages add and remove themselves). */
    juce::Array<UIComponent_Base*> pages;
    /** The randomise labels of all pages (a label deleted with its page drops out). */
    juce::Array<juce::Component::SafePointer<MyLabel>> rand_labels;
    /** The window, then the pages whose ui_post_create runs after late creation. */
    juce::Array<UIComponent_Base*> ui_components;
    /** The number of banks of the presets bar's store (the help's wording). */
    int help_bank_count() const;
    /** The numbered usage tips of the help overlay. */
    juce::Array<Help_Line> help_lines;
    /** The synth editor pages the edition registers. */
    juce::Array<SynthMain_Base*> synth_pages;
    /** The synth page of the current part (what get_synth_page answers), or null. */
    SynthMain_Base* current_synth_page() const;

    // Window state -------------------------------------------------------------------------------
    View current_view = View::synth, previous_view = View::synth, back_view = View::synth;
    Side_Mode sub_panel_id = Side_Mode::unchosen;
    bool create_flag = false;
    bool has_seq = false;
    bool tabs_hidden = true;
    bool sub_panel_shown = false;
    bool edit_multi = false;
    bool show_synth_button = true;
    bool full_screen = false;
    bool is_phone = false;
    bool settings_shown = false;
    bool settings_suppressed = false;
    bool presets_expanded = false;
    bool status_bar_visible = true;
    float scale = 1.0f;
    int current_part = 0;
    int help_font_height = 20;

protected:
    /** The start-up sequence (command -100). */
    virtual void start_up();
    /** Attaching to a further editor (command -106). */
    virtual void reattach();
    /** The standalone program's editor holds the window at the window's size times its zoom,
        within the editor's limits, as a plug-in's editor does from its creation. */
    void fit_standalone_editor();
    /** Gives `place` the page the page registry builds for its name (nothing without one);
        `deferred`: built when the place is first shown or its page first asked for. */
    void fill_place(Panel_Slot& place, bool deferred = false);

    Options options;
    MyImageButton logo_button{"Logo", this}; ///< its long press (touch layouts) comes to this window
    Panel_Slot midi_monitor{"MIDI_Monitor"}, motion{"Motion"}, synth_seq{"SynthSeq"}, tuning{"Tuning"};
    int status_bar_height = 20, button_bar_height = 20;
    Panel_Slot spinner{"Spinner"}, sub_panel{"SubPanel"};
    Panel_Slot presets_ui{"Presets"};
    std::unique_ptr<juce::Component> presets_bar; ///< the registered presets bar (else the placeholder)
    juce::Component* status_bar = nullptr; ///< registered by the edition, not owned
    StatusBar* attached_status_bar = nullptr; ///< status_bar when attach_status_bar registered it
    juce::String about_text;
    juce::Array<juce::TextButton*> part_pages; ///< the part buttons the selector shows (not owned)
    /** The pointer shape of an editor's resize corner, held by the window: JUCE shares one native
        cursor per standard shape while any MouseCursor holds it, so the corner of each editor that
        shows the window finds it made instead of loading it from the pointer theme again. */
    juce::MouseCursor corner_cursor{juce::MouseCursor::BottomRightCornerResizeCursor};
    std::unique_ptr<juce::Component> setup, main_selector;
    std::unique_ptr<Panel_Slot> custom_layout;
    Panel_Slot tab_selector{"Tabs"}, perform_controls{"Perform"}, favourites{"Favourites"},
        preset_browser{"Organiser"};
    std::unique_ptr<Panel_Slot> keyboard, drumpad;
    std::unique_ptr<juce::Component> mixer;
    juce::TextButton skip_help_button{"Don't show Help at startup"};
    juce::Rectangle<int> content_rect, page_rect;
    Panel_Slot seq_sliders{"SeqSliders"}, xy_panel{"XYPanel"};
    std::unique_ptr<juce::TextButton> expand_button, patches_button;
    juce::TextButton clear_button{"Clear"};
    juce::OwnedArray<juce::TextButton> part_buttons;
    juce::OwnedArray<MyTextButton> bar_buttons; ///< the view and tab doors' buttons, then the commands'
    std::array<MyTextButton*, door_count> door_buttons{};       ///< in bar_buttons; null for side doors
    std::array<MyTextButton*, command_count> command_buttons{}; ///< in bar_buttons
    juce::ComboBox extra_combo{"Extra"};
    std::unique_ptr<Panel_Slot> audition;
    std::unique_ptr<juce::Component> tablet_setup;
    std::unique_ptr<Panel_Slot> vmacros, vmods, perform_panel;
    std::array<juce::Label, 5> info_labels;
    juce::String pending_text;
    juce::Rectangle<int> selector_area;
    Side_Mode seq_overlay_return = Side_Mode::hide; ///< the sub panel shown before the step-sequencer overlay

private:
    /** What a click on `door`'s button does (`on`: the button's toggle state). */
    bool open_door(const Door& door, juce::Button& button, bool on);
    /** What a click on a command button does. */
    bool run_command(Bar_Command command, juce::Button& button, bool on);
    /** The clicked button's door among the window's buttons, or null. */
    const Door* door_of(const juce::Button* button) const;

    qvr_audio_app::AudioProcessor_Base* get_processor() const;
    /** The places the window holds (members and late panels that exist). */
    juce::Array<Panel_Slot*> get_places() const;
    void apply_logo_image();

    struct Listener_Links;
    std::shared_ptr<Listener_Links> listener_links; // the engine's listener
    /** Sends the preset names to the pages again whenever the names of the store they came
        from change (a rename, a store, a swap): the choosers never keep old names. */
    class Names_Watch : public juce::ChangeListener
    {
    public:
        explicit Names_Watch(MainGUI_Base& w) : window(w) {}
        ~Names_Watch() override { watch(nullptr); }
        /** Follows the names of `store` (null: none). */
        void watch(qvr_midi::Presets* store);
        /** The store followed, or null. */
        qvr_midi::Presets* watching() const noexcept { return watched; }
        void changeListenerCallback(juce::ChangeBroadcaster*) override { window.send_preset_names(); }

    private:
        MainGUI_Base& window;
        qvr_midi::Presets* watched = nullptr;
    };
    Names_Watch names_watch{*this};
    /** The user's first press in the window wires the controls at once when the deferred wiring
        has not run yet: a knob turned or a choice made in the first second after the start then
        reaches its parameter as every later one does. */
    class Early_Wiring : public juce::MouseListener
    {
    public:
        explicit Early_Wiring(MainGUI_Base& w) : window(w) {}
        void mouseDown(const juce::MouseEvent&) override { window.wire_controls_now(); }

    private:
        MainGUI_Base& window;
    };
    Early_Wiring early_wiring{*this};
    // Outlives the keyboard and drum-pad pages: the destructor deletes them first.
    std::unique_ptr<qvr_midi::KeyboardOutput> keyboard_output;

    std::array<qvr_midi::Parameter*, 16> custom_controls{};
    SafePointer<juce::Component> self; // created here, so other threads may post to the window
    float zoom = 1.0f;
    bool changing_scale = false;
    bool frame_resizing = false; ///< the editor's frame asked for its own size
    bool zoom_pending_store = false;
    std::atomic<bool> zoom_pending{false};
    /** A layout of the marked sections (-108) is on its way. */
    bool relayout_pending = false;
    float pending_zoom = 1.0f;
    uint32_t zoom_deadline = 0;
    int requested_width = 0, requested_height = 0;
    juce::Rectangle<int> saved_bounds;
    std::atomic<bool> presets_loaded_flag{false};
    bool browse_enabled = false;
    bool help_shown = false;
    // The renderer of the skin the window was last painted in (compared, never used).
    const void* drawn_skin = nullptr;
    int start_countdown = 0;
    int monitor_count = 0;
    bool midi_monitor_dirty = false;
    bool dirty_posted = false;
};

} // namespace qvr_gui
