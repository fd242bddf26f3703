#pragma once

#include "controls/MultiCombo.h"
#include "controls/MyLabel.h"
#include "controls/MyTextButton.h"
#include "controls/SelectionComponent.h"
#include "pages/UIComponent_Base.h"
#include "presets/BrowserDB.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qvr_midi
{
class Preset;
class Presets;
} // namespace qvr_midi

namespace qvr_gui
{

/** One list of the preset browser: a paged grid of patch names from one of four sources (the
    internal store, the browser database's scanned files, a folder of files, a user bank), a
    header strip with the source and bank controls, cell colours by mode, selection and the
    right-hand menu of an entry. The browser owns two of them ("<browser>::left" and
    "<browser>::right"); the right one is the organiser's target and offers only the Internal
    and User sources.

    The list reports to two listeners: the main window (`Listener`) and the browser
    (`BrowserListener`). The browser installs both and writes the filter of the left list.
    Message thread only. */
class PresetBrowserSelectionComponent : public UIComponent_Base,
                                        public juce::Button::Listener,
                                        public juce::ComboBox::Listener,
                                        public SelectionComponent::Listener,
                                        public juce::Label::Listener
{
public:
    /** Where the rows come from. */
    enum Source
    {
        source_internal = 0, ///< the application's browse store, filtered
        source_external = 1, ///< the browser database's entries, filtered
        source_files = 2,    ///< no rows: the file list is shown instead
        source_user = 3      ///< the user bank store, unfiltered
    };

    /** How the cells are coloured; 0 given to set_colour_mode means automatic by source. */
    enum ColourMode
    {
        colour_auto = 0,
        colour_plain = 1,
        colour_duplicates = 2,
        colour_init_empty = 3,
        colour_category = 4,
        colour_genre = 5
    };

    /** What the rows are filtered by (the browser writes it on the left list). */
    struct Filter
    {
        int bank = -1;                      ///< -1 all banks
        int category = -1;                  ///< -1 all
        bool db_categories = false;         ///< the database keeps its own categories
        int genre = -1;                     ///< -1 all
        bool db_genres = false;             ///< the database keeps its own genres
        int rating = -3;                    ///< -3 all, -2 rated, -1 unrated, 0 to 4
        int pack = -1;                      ///< index into the database's pack names; -1 all
        juce::String text;                  ///< the name contains it, ignoring case
        std::map<juce::String, int> attributes; ///< attribute combo name -> chosen entry (0 "[All]")
    };

    /** The grid settings a list reads (the browser's grid settings carry more). */
    struct GridSettings
    {
        int rows = 8, columns = 8;
        int font_height = -1; ///< -1: the default 15
        int text_layout = 9;
    };

    /** The main window's side of the lists. Every operation has an empty default. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** An Internal row was chosen (load true). */
        virtual void entry_selected(int store_index, bool load, bool) {}
        /** An External row was chosen (load true), or copied (load false: into the edit buffer
            only). */
        virtual void preset_selected(const qvr_app::BrowserDB_Interface::Entry* entry, bool load) {}
        /** A User row was chosen. */
        virtual void user_preset_selected(qvr_midi::Preset* preset) {}
        /** "Store to favourite" (plugin false) or "Store to plugin favourite": the row's preset,
            or null for the edit buffer. */
        virtual void store_to_favourite(int slot, bool plugin, qvr_midi::Preset* preset) {}
        /** Initialise store entries (all, a bank, or the listed entries); `done` when finished. */
        virtual void init_presets(bool all, int bank, const std::vector<int>& entries, std::function<void()> done)
        {
        }
        /** Upload store entries; `done` when finished. */
        virtual void upload_presets(bool all, int bank, const std::vector<int>& entries, bool,
                                    std::function<void()> done)
        {
        }
        /** A category (genre, rating) was written for a store entry (-1: the current patch). */
        virtual void category_changed(int store_index, int category) {}
        virtual void genre_changed(int store_index, int genre) {}
        virtual void rating_changed(int store_index, int rating) {}
        /** The window refreshes the presets bar and selects that entry (not called by a list). */
        virtual void entry_replaced(int store_index) {}
        /** Shows or hides the organiser (called by the browser's Organise button). */
        virtual void organiser_shown(bool shown) {}
        /** The file list previewed a file. */
        virtual void file_previewed(const juce::String& name) {}
        /** A pack item of the menu. */
        virtual void add_to_pack(int pack, const std::vector<int>& entries, std::function<void()> done) {}
        /** "Export" of a user bank. */
        virtual void export_bank(const juce::String& name, qvr_midi::Presets* user_store) {}
        /** The browser's location changed. */
        virtual void location_changed(const juce::String& location) {}
        /** A store entry was renamed. */
        virtual void preset_renamed(int store_index, const juce::String& name) {}
    };

    /** The browser's side of the lists. Every call but init_user_entries names the list. */
    class BrowserListener
    {
    public:
        virtual ~BrowserListener() = default;
        /** The source combo changed. */
        virtual void source_changed(PresetBrowserSelectionComponent* list, int source) = 0;
        /** The counts of the last Internal or External rebuild. */
        virtual void counts_changed(PresetBrowserSelectionComponent* list, const std::vector<int>& categories,
                                    const std::vector<int>& genres, const std::vector<int>& ratings,
                                    const std::vector<std::vector<int>>& attributes) = 0;
        /** An Internal row was chosen. */
        virtual void entry_chosen(PresetBrowserSelectionComponent* list, int store_index) = 0;
        /** The file list transferred a file into the store. */
        virtual void file_transferred(PresetBrowserSelectionComponent* list) = 0;
        /** Initialise user-store entries (empty: every entry). */
        virtual void init_user_entries(const std::vector<int>& entries) = 0;
        /** A rename, initialise or paste changed the store: the other list rebuilds. */
        virtual void list_changed(PresetBrowserSelectionComponent* list) = 0;
    };

    /** Replaces the whole right-hand menu: (row, text, database entry of an External row). */
    using Menu_Replacement = qvr_app::BrowserDB_Interface::Entry_Menu;
    /** Adds items with negative ids to the menu: (list name, row, text, entry, menu). */
    using Menu_Items = qvr_app::BrowserDB_Interface::Menu_Builder;
    /** Receives the negative ids. */
    using Menu_Result = qvr_app::BrowserDB_Interface::Menu_Handler;

    /** A list named "PresetBrowserSelectionComponent::" + `name`, sharing the browser's
        clipboard and colour lists (which outlive it). */
    PresetBrowserSelectionComponent(const juce::String& name, juce::OwnedArray<qvr_midi::Preset>& clipboard,
                                    const juce::Array<juce::Colour>& category_colours,
                                    const juce::Array<juce::Colour>& genre_colours, bool right_list);
    ~PresetBrowserSelectionComponent() override;

    // Set-up by the browser -----------------------------------------------------------------------
    /** Installs the main window's and the browser's listeners. */
    void set_listeners(Listener* main_window, BrowserListener* browser);
    /** The application and the MIDI engine the list works with (the browser hands its own). */
    void set_application(qvr_app::AudioApp_Interface* application);
    /** The user bank store (owned by the browser). */
    void set_user_store(qvr_midi::Presets* store) { user_store = store; }
    qvr_midi::Presets* get_user_store() const noexcept { return user_store; }
    /** Copies the grid settings. */
    void set_grid_settings(const GridSettings& settings) { grid_settings = settings; }
    /** Marks the list as one of the organiser's. */
    void set_organiser(bool on) { organiser = on; }
    bool is_organiser() const noexcept { return organiser; }
    bool is_right_list() const noexcept { return right_list; }
    /** The main window's enlarged mode: the left list doubles its columns over all banks. */
    void set_enlarged(bool on) { enlarged = on; }

    // Framework hooks -----------------------------------------------------------------------------
    void ui_post_create() override;
    void update_visibility() override;
    void resized() override;
    void paint(juce::Graphics& g) override;

    // Operations ----------------------------------------------------------------------------------
    /** Rebuilds the rows for the current source. */
    void refresh_list();
    /** Labels every cell for dragging ("PresetOrganiser" on the right list, "PresetBrowser" on
        the left, empty when off) and gives each its cell index. */
    void set_drag_enabled(bool on);
    bool is_drag_enabled() const noexcept { return drag_enabled; }
    /** Sets the colour mode (0: automatic by source) and redraws the cells. */
    void set_colour_mode(int mode);
    int get_colour_mode() const noexcept { return colour_mode; }
    /** Switches the source (as the source combo does, without its notification) and rebuilds. */
    void set_source(int new_source);
    int get_source() const noexcept { return source; }
    /** Sets the source without telling the browser (its location chose it), and rebuilds. */
    void assign_source(int new_source);
    /** The store behind the source: Internal the browse store, External the current store,
        otherwise the user bank store. */
    qvr_midi::Presets* get_store();
    /** Acts on a chosen row; answers the preset it touched (null for a row that is not there). */
    qvr_midi::Preset* select_entry(int row);
    /** The store index of a row: the row map's value (Internal), the row itself (User); -1 for a
        row that is not there or another source. */
    int store_index_of(int row) const;
    /** One colour per cell of a page: (cell texts, first item, item count). */
    juce::Array<juce::Colour> get_cell_colours(const juce::StringArray& texts, int first, int count);

    // Entry menu ----------------------------------------------------------------------------------
    /** Builds and shows the right-hand menu of the row (result handled in menu_result). */
    void show_rhm(int row, const juce::String& text);
    /** The menu of a row with the selected rows it acts on (built, not shown). */
    juce::PopupMenu build_rhm(int row, const juce::String& text, std::vector<int>& rows);
    /** Acts on a menu result for the rows (the clicked row first in `clicked`). */
    void menu_result(int id, const std::vector<int>& rows, int clicked);
    /** Opens the rename dialog for a store entry of get_store. */
    void rename(int store_index);
    /** Writes an attribute (kind 0 category, 1 genre, 2 rating) on the rows. */
    void set_entry_attribute(int kind, const std::vector<int>& rows, int value, bool in_store);
    /** Reads an attribute of a row; -1 when there is none. */
    int get_entry_attribute(int kind, int row, bool from_store);
    /** Asks, then deletes the file of an External row and drops it from the database. */
    void delete_entry_file(int row);

    // User banks and the file list (completed in their own source file) -------------------------
    /** Fills the user bank combo from the user bank folder and chooses `name` (loaded through
        the combo's change, later), else nothing with `clear_choice`, else the combo's text; with
        nothing chosen and `load_first`, the first bank is loaded. */
    virtual void list_user_banks(bool load_first, bool clear_choice, const juce::String& name);
    /** Loads the user bank file of that name into the user bank store; the "Path" label takes
        the name and "Save" is enabled only when it loaded. */
    virtual void load_user_bank(const juce::String& name);
    /** Writes the user bank store to the bank named by "Path" ("Bank 1" when empty); with
        `report` the user is told it was saved. */
    virtual void store_user_bank(bool report);
    /** A button of the User source ("New", "Export", "Save", "Delete") or the Files source's
        ">>" was clicked. */
    virtual void user_bank_button(juce::Button* button);

    // JUCE and grid listeners ---------------------------------------------------------------------
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void labelTextChanged(juce::Label* label) override;
    void selection_clicked(juce::Component* grid, int row, const juce::String& text, int modifiers) override;
    void selection_released(juce::Component*, int, const juce::String&) override {}

    // State read by the browser and tests -----------------------------------------------------------
    Filter filter;                      ///< the rows' filter
    juce::String selected_external;     ///< the path (database key) of the last External row chosen
    int selected_store_index = 0;       ///< the last Internal row's store index (transfer target)
    Menu_Replacement menu_replacement;  ///< replaces the right-hand menu when set
    Menu_Items menu_items;              ///< adds items with negative ids
    Menu_Result menu_result_hook;       ///< receives negative ids

    SelectionComponent& get_grid() noexcept { return grid; }
    MultiCombo& get_source_combo() noexcept { return source_combo; }
    MultiCombo& get_bank_combo() noexcept { return bank_combo; }
    MultiCombo& get_user_bank_combo() noexcept { return user_bank_combo; }
    MyLabel& get_path_label() noexcept { return path_label; }
    MyTextButton& get_button(const juce::String& name);
    juce::Component* get_file_list() const noexcept { return file_list.get(); }
    const std::vector<int>& get_row_map() const noexcept { return row_map; }
    const juce::StringArray& get_external_paths() const noexcept { return external_paths; }
    const std::vector<bool>& get_external_known() const noexcept { return external_known; }
    /** The row texts (padded with empty texts to a full page). */
    const juce::StringArray& get_rows() const noexcept { return row_texts; }
    /** The columns and rows of the last rebuild. */
    int get_columns() const noexcept { return shown_columns; }
    int get_row_count() const noexcept { return shown_rows; }

    /** The look-and-feel colour duplicate-mode cells start from, lightened. */
    static juce::Colour duplicates_base_colour();
    /** A colour with red, green and blue multiplied by `factor` (alpha kept). */
    static juce::Colour scaled(juce::Colour colour, float factor);

protected:
    /** Makes the file list of the Files source (a plain component until the file browser
        exists). */
    virtual std::unique_ptr<juce::Component> create_file_list();

    qvr_audio_app::BrowserDB* get_db() const;
    /** The database entry of an External row, or null. */
    const qvr_app::BrowserDB_Interface::Entry* external_entry(int row) const;
    /** The rows a menu acts on: the grid's selection when more than one, else the row. */
    std::vector<int> rows_for_menu(int row) const;
    /** The store indices of rows. */
    std::vector<int> store_indices(const std::vector<int>& rows) const;
    void copy_rows(const std::vector<int>& rows);
    void paste_rows(const std::vector<int>& rows);
    void layout_header(juce::Rectangle<int>& area);
    bool store_has_banks();

    Listener* listener = nullptr;
    BrowserListener* browser_listener = nullptr;

    MultiCombo source_combo{"Mode"};
    MyTextButton new_button{"New"}, export_button{"Export"}, save_button{"Save"}, delete_button{"Delete"};
    MyLabel path_label{"Path"};
    MultiCombo bank_combo{"Bank"};
    MultiCombo user_bank_combo{"Bank"};
    MyTextButton transfer_button{">>"};
    SelectionComponent grid{"Presets"};
    std::unique_ptr<juce::Component> file_list;

    std::vector<int> row_map;
    juce::StringArray external_paths;
    std::vector<bool> external_known;
    juce::StringArray row_texts;

    int source = source_internal;
    int colour_mode = colour_init_empty;
    bool organiser = false;
    bool right_list = false;
    bool drag_enabled = false;
    bool enlarged = false;
    GridSettings grid_settings;
    int shown_columns = 0, shown_rows = 0;
    juce::String grid_shape; ///< columns, rows and font the grid's cells were made for

    juce::OwnedArray<qvr_midi::Preset>& clipboard;
    qvr_midi::Presets* user_store = nullptr;
    const juce::Array<juce::Colour>& category_colours;
    const juce::Array<juce::Colour>& genre_colours;

    JUCE_DECLARE_NON_COPYABLE(PresetBrowserSelectionComponent)
};

} // namespace qvr_gui
