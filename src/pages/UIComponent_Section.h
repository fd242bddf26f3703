#pragma once

#include "controls/MyLabel.h"
#include "pages/Section_Services.h"
#include "pages/Section_Widgets.h"
#include "pages/UIComponent_Base.h"

#include <map>
#include <memory>
#include <vector>

namespace qvr_midi
{
class Parameters;
}

namespace qvr_gui
{

/** The base of every synthesizer section panel: a page with a header (title with its dirty
    mark, A/B, Rand, Init, Reset and option buttons, a header combo, page buttons) above rows of
    controls that the control factory builds from a parameter path.

    The class is spread over four files: the core (construction, title, dirty state, colours,
    listening), the layout (header, rows, pages, painting), the actions (A/B, Init, Reset,
    randomise, copy and paste, section slots, the header menu, keys, perform view) and the
    control factory. Message thread only, except update_dirty_state, which may be called from
    any thread and then only posts command -101. */
class UIComponent_Section : public UIComponent_Base,
                            public juce::ComboBox::Listener,
                            public juce::Button::Listener,
                            public section_widgets::Popup_Listener,
                            public MyLabel::Listener,
                            public juce::Value::Listener,
                            public juce::KeyListener,
                            public juce::Label::Listener
{
public:
    /** What the constructors take. */
    struct Options
    {
        juce::String name;              ///< not used by the section
        int unused_a = -1;              ///< not used
        int instance = -1;              ///< instance number of a section that exists several times
        int unused_b = -1;              ///< not used
        int label_font_height = -1;     ///< -1 keeps the default
        int part = -1;                  ///< the page's part
        int instance_offset = 1;        ///< added to `instance` for the number shown
        bool has_copy_paste = true;     ///< the header menu has Copy and Paste
        bool has_load_save = true;      ///< the header menu has Load and Save
        bool has_ab = true;             ///< the section has an A/B switch
        bool unused_c = false;          ///< not used
        bool has_menu = true;           ///< the header menu exists
        bool number_title = true;       ///< append the instance number to the title
        bool number_path = true;        ///< append the instance number to the path
        bool space_before_number = true; ///< a space goes between title and number
        bool unused_d = true;           ///< not used
    };

    /** Command posted to a section to refresh its title and header on the message thread. */
    static constexpr int command_refresh_title = -101;

    /** A section of the synth page `owner` (the application comes from it). */
    UIComponent_Section(SynthMain_Interface* owner, const juce::String& path, const juce::String& name, int group,
                        const Options& options);
    /** A section without a synth page. */
    UIComponent_Section(qvr_app::AudioApp_Interface* app, const juce::String& path, const juce::String& name,
                        int group, const Options& options);
    /** Unbinds and deletes the controls and page buttons and leaves the window's registries. */
    ~UIComponent_Section() override;

    // Core ----------------------------------------------------------------------------------------
    /** Copies the options, numbers title, path and group for an instance, then runs init. */
    void configure(const juce::String& new_path, int group, const Options& options);
    /** Adds the header parts, registers with the main window and colours the header. */
    void init(int group, int font_height);
    /** The title label shows "*" + title while dirty, the title alone otherwise. */
    void update_title();
    /** Recomputes the dirty state (only with update) and shows a change; off the message thread
        it posts command -101 instead. */
    virtual void update_dirty_state(bool update, bool unused = false);
    /** With full: whether a tracked parameter of the section differs from its stored value. */
    virtual bool is_dirty(bool full);
    /** Tells the owner that page button `page` was switched. */
    virtual void notify_owner(int page, bool on);
    /** The header combo chose item `index`; nothing here. */
    virtual void header_combo_changed(int) {}
    /** Switches the compare (B) state. */
    virtual void process_ab(bool on, bool silent);
    /** Derived sections rebuild their rows for the layout mode; nothing here. */
    virtual void update_section_layout(bool) {}
    /** Derived sections rebuild their header page buttons (when the header is rebuilt or the
        layout mode changes; with `relayout` the section lays out again); nothing here. */
    virtual void build_pages(bool /*relayout*/) {}
    /** Called after every apply_colour; nothing here. */
    virtual void colour_changed() {}
    /** Header sizes. */
    virtual int get_header_height();
    virtual int get_header_gap();
    virtual int get_font_height();
    virtual int get_button_width();
    /** Asked before a paste; false here. */
    virtual bool paste_blocked() { return false; }
    /** Init: the group's defaults, sent and shown. */
    virtual void set_defaults();
    /** Reset: the group's stored patch values, sent and shown. */
    virtual void reset();
    /** Randomises the group; `all` ignores the randomiser's "Dials only". */
    virtual void randomise(bool all);
    /** Flashes the labelled control of `parameter`. */
    virtual void highlight_control(qvr_midi::Parameter* parameter);

    /** Prefixes the path with part n's path, takes the part's colour and group. */
    void set_section_part(int n);
    /** Takes colour-table entry `index` (-1: the section's own, else 0) as the section colour. */
    void set_colour_index(int index, float darken);
    /** Colours the header from `c`. */
    void apply_colour(juce::Colour c);
    /** Colours the section's buttons from colour-table entry `index` when the window has no
        control colour of its own. */
    void set_control_colours(int index);
    /** Entry `index` of the application's colour table; white without an application or an
        entry of that index. */
    juce::Colour colour_table_entry(int index);
    /** The same entry with red, green and blue multiplied by 1 / (1 + `darken`) and truncated;
        alpha kept. */
    juce::Colour darkened_colour_table_entry(int index, float darken);
    /** Shows or hides the caption of the first control. */
    void set_first_control_flag(bool show);
    /** The section becomes (stops being) the value listener of its controls. */
    void listen_to_controls();
    void stop_listening_to_controls();
    /** The parameter at path + relative, or null. */
    qvr_midi::Parameter* get_param(const juce::String& relative);
    /** The inner slider (combo) of control i when it is a labelled slider (combo), else null. */
    juce::Slider* get_section_slider(int i);
    juce::ComboBox* get_section_combo(int i);
    /** The parameter table, or null. */
    qvr_midi::Parameters* get_table();
    /** The main window's section services, or null. */
    Section_Window_Interface* get_window();

    // Control factory -------------------------------------------------------------------------------
    /** Builds the controls of the parameters of `section_path`; answers how many. */
    int add_controls(qvr_midi::Parameters& table, const juce::String& section_path);
    /** add_controls on the engine's table; a count other than `expected` (unless -1) runs the
        trace walk. */
    int add_controls_checked(const juce::String& section_path, int expected);
    /** Builds one control per parameter (null: a gap); answers the number built. */
    int create_controls(const std::vector<qvr_midi::Parameter*>& list, bool copy_mode, bool name_prefix);
    /** Composes each control's name and path (a trace point; changes nothing). */
    juce::StringArray dump_controls();
    /** Unbinds and deletes every control. */
    void delete_controls();

    // Layout --------------------------------------------------------------------------------------
    /** Places the header parts; answers the body rectangle. */
    juce::Rectangle<int> layout_header();
    /** Where controls are to go: a control and its bounds, in the section's coordinates. */
    using Planned_Bounds = std::vector<std::pair<juce::Component*, juce::Rectangle<int>>>;
    /** Lays the controls out in rows (orientation 0) or columns (2) below the header. With
        `planned` the controls stay where they are and their places are added to it instead, for a
        section that places some of them further: each control then moves once, to its last place
        (a move repaints the control and lays its parts out again). */
    juce::Rectangle<int> layout_rows(int orientation, const std::vector<std::vector<float>>& row_widths,
                                     const std::vector<float>& row_heights = {},
                                     const std::vector<int>& indices = {},
                                     const std::vector<int>& bottom_margins = {},
                                     juce::Rectangle<int> override_bounds = {},
                                     Planned_Bounds* planned = nullptr);
    /** Replaces the pages (buttons in a horizontal header, menu entries in a vertical one). */
    void set_pages(const juce::StringArray& names, bool relayout = true, const juce::Array<float>& widths = {},
                   bool in_header = false, bool radio = false, int selected = -1);
    /** The first page button of that name, or null. */
    juce::TextButton* find_page_button(const juce::String& name);
    /** Enables or disables a page; false when a vertical header has no page of that name. */
    bool enable_page(const juce::String& name, bool enabled);
    /** Fills the header combo's pop-up and shows the combo when there are items. */
    void set_combo_items(const juce::StringArray& items, int columns, int rows, bool relayout, int width);
    /** Shows the header (only with a title) and chooses its direction. */
    void set_header(bool visible, bool horizontal);
    /** Narrows the option button. */
    void set_compact_buttons(bool on);
    /** Builds the controls of the section's own path. */
    int add_section_controls(int expected);
    /** Whether the header has two rows. */
    bool header_rows_two() const;

    // Actions ---------------------------------------------------------------------------------------
    /** Rebuilds the header menu. */
    void build_menu();
    /** Carries out a header-menu id. */
    void process_menu(int id);
    /** Switches the perform view of the touch layouts. */
    void tablet_perform(bool perform, bool from_owner);
    /** Opens the slot pop-up for Load (true) or Save (false). */
    void show_slot_popup(bool load);
    /** The completion of the "Save Section" prompt: with result 1 names the slot `name` and
        stores the section's values in it. */
    void save_section_slot(int result, const juce::String& name);
    /** A click on the skin's title lamp toggles the compare state; answers whether it hit. */
    bool title_lamp_clicked(juce::Point<float> position);

    // Overrides --------------------------------------------------------------------------------------
    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage(int id) override;
    void ui_post_create() override;
    bool value_changed(int index, int value) override;
    void param_updated(qvr_midi::Parameter* parameter, int value) override;
    void value_updated(int, qvr_midi::Parameter*, int) override {}
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void valueChanged(juce::Value& value) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void labelTextChanged(juce::Label* label) override;
    void label_clicked(MyLabel* label, const juce::String& text, juce::ModifierKeys modifiers,
                       bool double_click) override;
    void label_released(MyLabel*, const juce::String&, bool) override {}
    void selection_clicked(juce::Component* grid, int cell, const juce::String& text, int modifiers) override;
    void selection_released(juce::Component*, int, const juce::String&) override {}
    bool long_press_clicked(juce::Component* component) override;
    void long_press_released(juce::Component* component) override;

    // Members of the core ---------------------------------------------------------------------------
    std::vector<std::unique_ptr<UIControl>> controls;     ///< the controls in parameter order; null: a gap
    /** The component of control `index`, or null for a gap or an index outside the list. */
    juce::Component* control_component(int index) const;
    std::vector<qvr_midi::Parameter*> parameters;          ///< the parameters handed to the factory
    SynthMain_Interface* owner = nullptr;                  ///< the synth page, or null
    std::unique_ptr<section_widgets::Popup> select_popup;  ///< the section-slot pop-up ("Select")
    juce::String title;                                    ///< the section name shown in the header
    juce::String group_path;                               ///< path filter of the group operations
    juce::String path;                                     ///< parameter path prefix
    int group_index = -1;                                  ///< parameter group number
    int slot_kind = -1;                                    ///< section kind of the slots
    int label_font_height = 20;                            ///< caption font height of built controls
    std::unique_ptr<MyLabel> title_label;                  ///< the title ("Section:" + name)
    std::unique_ptr<section_widgets::Button> ab_button, rand_button, init_button, reset_button, opt_button;
    std::unique_ptr<section_widgets::Combo> header_combo;  ///< the header combo ("Combo")
    bool show_title = true;                                ///< the title text follows the dirty mark
    bool dirty_shown = false;                              ///< the dirty state last shown
    int colour_index = -1;                                 ///< colour-table index; -1 none
    int part_index = -1;                                   ///< the part the section addresses
    float page_darken = 0.1f;                              ///< darkening of page buttons
    juce::Colour colour{0x00000000u};                      ///< the section colour
    bool has_copy_paste = false, has_load_save = false, has_ab = false, has_menu = false;

    // Members of the layout -------------------------------------------------------------------------
    bool header_visible = false;     ///< a header is laid out and painted
    bool header_vertical = false;    ///< the header is a column on the left
    bool two_row_header = false;     ///< page buttons and combo in a second row
    bool pages_left = true;          ///< page buttons in the left group
    bool title_left = false;         ///< title left-justified, right of the page buttons
    bool title_right = false;        ///< title right-justified
    bool pages_in_header = false;    ///< page buttons stay in the header in touch layouts
    bool header_buttons = true;      ///< the header carries the A/B and option buttons
    bool ab_in_header = true;        ///< the A/B switch is a header button (else a menu entry)
    bool header_menu_button = true;  ///< a vertical header shows ">" at its foot
    bool compact_buttons = false;    ///< the option button is 0.7 times as wide
    bool dimmed = false;             ///< header painted at 0.6 opacity in grey
    bool framed = false;             ///< the body has a frame in the section colour
    int header_gap = -1;             ///< extra header height; -1 get_header_gap
    int button_width = -1;           ///< header button width; -1 get_button_width
    int combo_width = -1;            ///< header combo width; -1 1.5 button widths
    int control_margin = 2;          ///< side margins of slider-like cells
    int button_margin = 2;           ///< top margin of button cells
    float frame_darken = 0.0f;       ///< frame colour darkening
    juce::StringArray page_names;    ///< the page names last set
    std::vector<std::unique_ptr<section_widgets::Button>> page_buttons; ///< one per page (horizontal)
    juce::Array<float> page_widths;  ///< relative page button widths (1.0 beyond the end)
    juce::Array<bool> page_enabled;  ///< per page, in a vertical header
    int left_group_end = 0;          ///< right edge of the left header group
    int right_group_start = 0;       ///< left edge of the right header group
    juce::PopupMenu header_menu;     ///< the option button's menu

    // Members of the actions ------------------------------------------------------------------------
    bool ab_active = false;                 ///< the compare (B) state is on
    std::map<juce::String, int> ab_store;   ///< the edited values while comparing
    std::vector<bool> saved_enabled;        ///< enabled states saved while controls are disabled
    bool perform_by_owner = true;           ///< the perform view acts on calls with this flag
    int perform_layout = 0;                 ///< arrangement of the perform view
    bool load_mode = false;                 ///< the slot pop-up loads (else saves)
    int pending_slot = -1;                  ///< the slot a save goes to

private:
    void construct_parts(const juce::String& name);
    void colour_menu_listener();
    bool opt_listened = false;
    bool any_menu_entry() const;
    /** The controls' values the section listens to (`listen_to_controls`). */
    std::vector<juce::Value*> listened_values;
};

/** The inner slider of a labelled slider, else null. */
juce::Slider* get_labelled_slider(juce::Component* component);

} // namespace qvr_gui
