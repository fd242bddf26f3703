#pragma once

#include "controls/MultiCombo.h"
#include "controls/MySlider.h"
#include "controls/MyTextButton.h"
#include "controls/SelectionComponent.h"
#include "controls/UIControl.h"
#include "pages/Selector_Base.h"
#include "pages/UIComponent_Section.h"
#include "pages/layouts/UserLayout.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qvr_app
{
class AppState;
}

namespace qvr_gui
{

/** The user's own control page, one of the main window's views: `num_pages` pages of
    cols x rows cells, each cell a control (rotary, vertical or horizontal slider with a range
    of the user's choosing, or the parameter's own control kind) for any parameter the table
    offers. The play face shows the cells, with optional page and snapshot selectors; the edit
    face (`edit_mode`) shows the grid size pickers, Clear, Copy and Paste and in every cell its
    four editors (parameter, display, minimum, maximum). Its buttons "Edit", "All", "Pages",
    "Snapshots" and "Config" go to the main window's selector bar (`create_selector`).

    The records are the user layout's (qvr_midi::UserLayout): leaving edit mode stores the page,
    snapshots and names are stored by the layout. Controls inside the page share their value
    with the parameter's own control on the synth pages; a cell whose parameter has no such
    control sends its moves itself, and a slider narrower than its parameter follows that
    control and moves it, without sharing its value. Showing a page never edits the patch.
    Message thread only. */
class CustomLayout : public UIComponent_Section,
                     public Selector_Base::Listener,
                     public CustomLayout_Tag
{
public:
    /** Told when "Config" is clicked. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** "Config" was clicked. */
        virtual void config_clicked() = 0;
    };

    /** The page of `app` over `layout`; `show_all` offers "All" (with "has_control_all").
        Loads the layout and shows page 0. */
    CustomLayout(qvr_app::AudioApp_Interface* app, qvr_midi::UserLayout& layout, bool show_all);
    ~CustomLayout() override;

    /** Makes page `page` current and brings every part of the page up to date with it. */
    void show_page(int page);
    /** Enters edit mode, or leaves it and stores the page. */
    void toggle_edit();
    /** Empties every cell of the current page (nothing stored until edit mode is left). */
    void clear_page();
    /** Shows or hides the page (snapshot) selector and stores the choice. */
    void set_show_pages(bool on);
    void set_show_snapshots(bool on);
    /** Copies the current page into the paste buffer; enables "Paste". */
    void copy_page();
    /** Copies the paste buffer into the current page and shows it again. */
    void paste_page();

    // Cell editors and snapshots ----------------------------------------------------------------
    /** Builds the four editors of every cell index afresh. */
    void create_edit_cells();
    /** Recalls snapshot `s` of the current page and makes it current. */
    void select_snapshot(int s);
    /** Clears the current snapshot and refreshes the snapshot selector. */
    void clear_current_snapshot();
    /** Opens the page rename prompt (false) or the store prompt of snapshot `index` (true; -1
        the selector's selected one). A store prompt without a snapshot opens nothing. */
    void rename(bool snapshot, int index = -1);
    /** The rename or store prompt's result: 0 Cancel, 1 Ok/Store, 2 Clear (snapshots). */
    void apply_rename(bool snapshot, int snapshot_index, int result, const juce::String& text);
    /** The picker callbacks of cell `i`. */
    bool picker_selected(int i, int k);
    void build_picker_menu(juce::PopupMenu& menu);
    int menu_result_to_index(int id) const;

    /** Adds or removes a listener. */
    void add_listener(Listener* l) { listeners.add(l); }
    void remove_listener(Listener* l) { listeners.remove(l); }

    // Overrides ------------------------------------------------------------------------------------
    void resized() override;
    void sliderValueChanged(juce::Slider* slider) override;
    void valueChanged(juce::Value& value) override;
    bool long_press_clicked(juce::Component* component) override;
    void buttonClicked(juce::Button* button) override;
    void selection_clicked(juce::Component* selector, int index, const juce::String& text, int modifiers) override;
    void selection_released(juce::Component* selector, int index, const juce::String& text) override;
    void selector_button_clicked(juce::Button* button) override;
    /** The selector-bar contract with an answer: whether the click was handled. */
    bool handle_selector_button(juce::Button* button);
    void create_selector(Selector_Base* selector, juce::Array<juce::TextButton*>&, juce::Array<juce::TextButton*>&,
                         juce::Array<juce::TextButton*>&, bool) override;

    /** The window's own handling of a selector click, offered every click first (set by the
        window that shows the page). */
    std::function<bool(juce::Button*)> window_selector;

    /** The source name of the pickers' lists. */
    static constexpr const char* source = "[instance]";

    SelectionComponent page_selector{"Page"};
    SelectionComponent snapshot_selector{"Page"};
    qvr_midi::UserLayout& user_layout;
    MyTextButton edit_button{"Edit"}, all_button{"All"};
    MultiCombo num_cols_combo{"NumCols"}, num_rows_combo{"NumRows"};
    MyTextButton clear_button{"Clear"}, copy_button{"Copy"}, paste_button{"Paste"}, half_button{"Page 1"};
    MyTextButton pages_button{"Pages"}, snapshots_button{"Snapshots", "Snaps"}, config_button{"Config"};
    std::vector<std::unique_ptr<juce::Label>> column_labels;
    std::vector<std::unique_ptr<MultiCombo>> param_combos, display_combos;
    std::vector<std::unique_ptr<MySlider>> min_sliders, max_sliders;
    std::map<juce::String, std::vector<qvr_midi::Parameter*>> param_lists;
    std::map<juce::String, juce::StringArray> param_name_lists;
    std::map<juce::String, int> picker_cell_widths;
    qvr_midi::UserLayout::Page paste_buffer;
    bool paste_filled = false;
    bool edit_mode = false;
    int current_page = 0;
    int current_snapshot = 0;
    int max_cols = 12, max_rows = 8;
    int num_pages = 6;
    int cols = 6, rows = 5;
    int second_half = 0;
    bool show_all = false;
    bool show_pages = false, show_snapshots = false;
    qvr_app::AppState* app_state = nullptr;
    juce::ListenerList<Listener> listeners;

private:
    /** Fills the pickers' lists from the engine's parameter table. */
    void build_param_list(juce::StringArray& names, std::vector<qvr_midi::Parameter*>& list);
    /** The list element index of the parameter with running index `id`, or -1. */
    int list_position(int id) const;
    /** Sets the snapshot selector's items to the current page's snapshot names. */
    void refresh_snapshot_names(bool save);
    void refresh_page_names(bool save);
    /** The slider of a cell's control (the inner one of a labelled slider), or null. */
    static juce::Slider* cell_slider(UIControl& control);
    /** Whether a cell's slider shares its value with its parameter's control on the synth pages. */
    static bool shares_source_value(UIControl& control);
    /** Sets a cell slider's range. A slider that shares its value with its parameter's control
        and whose range leaves out part of the parameter's first gets a value of its own that
        follows that control: the shared value would be pulled into the narrower range, and the
        pull would reach the patch. */
    void set_cell_range(UIControl& control, juce::Slider& slider, int min, int max);
    /** A narrowed cell's slider and the value of the control it follows. */
    struct Follower
    {
        juce::Value source;
        juce::Slider* cell = nullptr;
    };
    std::vector<std::unique_ptr<Follower>> followers;
    /** Keeps the section header's buttons hidden: the page has no header. */
    void hide_header_buttons();
    /** The page a selector bar of the window belongs to (for "Back"). */
    Selector_Base* selector_bar = nullptr;
};

} // namespace qvr_gui
