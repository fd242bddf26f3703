#pragma once

#include "browser/PresetBrowserSelectionComponent.h"
#include "controls/MultiCombo.h"
#include "controls/MyLabel.h"
#include "controls/MyTextButton.h"
#include "pages/UIComponent_Base.h"
#include "window/PageHooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace qvr_midi
{
class Preset;
class Presets;
} // namespace qvr_midi

namespace qvr_gui
{

/** The preset browser panel: a column of filter controls (location, category, genre, pack,
    rating, colour, text and the database's attribute filters) beside a list of patches, a folder
    list that can take the list's place, and, in its organiser form, a second list for
    reorganising by drag and drop. Two exist: the side panel's "Browser" and the main window's
    "Organiser".

    The browser writes the left list's filter from its controls and turns the counts the list
    reports into the texts of its combo entries. Category and genre colours are kept in the
    settings "category_cols" and "genre_cols". Message thread only. */
class PresetBrowser : public UIComponent_Base,
                      public juce::Button::Listener,
                      public juce::ComboBox::Listener,
                      public juce::Label::Listener,
                      public PresetBrowserSelectionComponent::BrowserListener,
                      public juce::DragAndDropContainer,
                      public juce::DragAndDropTarget,
                      public Browser_Target
{
public:
    using List = PresetBrowserSelectionComponent;

    /** The grid settings: the lists read rows, columns, font height and text layout; the rest
        is carried along. */
    struct GridSettings
    {
        juce::StringArray names;
        int rows = 8, second_rows = 8, columns = 8, organiser_rows = 8, organiser_columns = 8;
        int width = 100, height = 25;
        int font_height = -1; ///< -1: the lists' default
        int text_layout = 9;
        int extra = 16;
        bool flags[3] = {false, false, false};
        juce::StringArray more_names;
    };

    /** The rating filter value of each rating combo entry ("[All]", "*****" ... "*", "[None]",
        "[Rated]"). */
    static int rating_for_entry(int entry);
    /** The default category (20) or genre (19) colours. */
    static juce::Array<juce::Colour> default_colours(bool category);
    /** JUCE's brighter and darker on red, green and blue, truncated (alpha kept). */
    static juce::Colour brighter(juce::Colour c, float amount);
    static juce::Colour darker(juce::Colour c, float amount);

    /** A browser named "PresetBrowser::" + `name`; `organiser` builds the organiser form. */
    PresetBrowser(const juce::String& name, bool organiser);
    ~PresetBrowser() override;

    /** The application the browser and its lists work with. */
    void set_application(qvr_app::AudioApp_Interface* application);
    /** The main window's listener, handed to both lists with the browser as their browser
        listener. */
    void set_listener(List::Listener* main_window);
    /** Records whether the browser is shown; the first showing builds the filters (and in the
        organiser rebuilds both lists), a later one runs the refresh asked for while it was
        hidden. */
    void set_shown(bool shown);
    bool is_shown() const noexcept { return shown; }
    /** While shown: filters, layout, visibility and the right list again; while hidden it is
        kept for the next showing (the locations rebuilt when any refresh asked for that). */
    void refresh(bool rebuild_locations) override;
    /** The genre and rating filters take part (the browser shows them) or not, in which case
        they let every patch through; both take part at first. */
    void set_genre_and_rating_filters(bool shown) override;
    /** Writes the left list's filter from the controls and rebuilds it. */
    void update_filters(bool rebuild_locations);
    /** The application's current preset store. */
    qvr_midi::Presets* get_current_store();

    // Framework hooks
    void ui_post_create() override;
    void resized() override;
    void update_visibility() override;

    // Filters and colours
    bool has_category_filter();
    /** The database keeps genres (with "has_patch_browse") and the genre filter takes part. */
    bool has_genre_filter();
    /** The feature flag "browser_has_rating" is on and the rating filter takes part. */
    bool has_rating_filter();
    juce::StringArray get_category_names();
    juce::StringArray get_genre_names();
    /** "[All]" and the database's packs with their counts. */
    void fill_pack_combo();
    /** Stores the colour lists as comma-joined unsigned decimal ARGB values. */
    void save_category_colours();
    void save_genre_colours();
    /** Sets entry `index` of a colour list (padding with defaults up to it) and redraws. */
    void set_list_colour(bool category, int index, juce::Colour colour);
    juce::Array<juce::Colour>& get_category_colours() noexcept { return category_colours; }
    juce::Array<juce::Colour>& get_genre_colours() noexcept { return genre_colours; }

    // Folder list (filled in by the path list)
    void scan_paths();
    void add_path(const juce::String& folder);
    void remove_path(int index);
    virtual void refresh_path_list();

    // The organiser's parts (filled in with the organiser)
    /** Which list's cells can be dragged. */
    virtual void update_drag();
    void init_user_entries(const std::vector<int>& entries) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    // BrowserListener
    void source_changed(List* list, int source) override;
    void counts_changed(List* list, const std::vector<int>& categories, const std::vector<int>& genres,
                        const std::vector<int>& ratings, const std::vector<std::vector<int>>& attributes) override;
    void entry_chosen(List* list, int store_index) override;
    void file_transferred(List* list) override;
    void list_changed(List* list) override;

    // JUCE listeners
    void comboBoxChanged(juce::ComboBox* combo) override;
    void buttonClicked(juce::Button* button) override;
    void labelTextChanged(juce::Label* label) override;

    // Parts read by the window and tests
    List& get_left_list() noexcept { return *left_list; }
    /** The user bank store both lists show under the User source (null before ui_post_create). */
    qvr_midi::Presets* get_user_store() const noexcept { return user_store.get(); }
    List& get_right_list() noexcept { return *right_list; }
    MultiCombo& get_combo(const juce::String& name);
    MyTextButton& get_db_button() noexcept { return db_button; }
    MyTextButton& get_organise_button() noexcept { return organise_button; }
    MyLabel& get_filter_text() noexcept { return filter_text; }
    const juce::OwnedArray<MultiCombo>& get_attribute_combos() const noexcept { return attribute_combos; }
    juce::Component* get_path_list() const noexcept { return path_list.get(); }
    juce::OwnedArray<qvr_midi::Preset>& get_clipboard() noexcept { return clipboard; }
    const GridSettings& get_grid_settings() const noexcept { return grid_settings; }
    bool is_organiser() const noexcept { return organiser; }
    bool is_db_shown() const noexcept { return db_shown; }
    bool is_initialised() const noexcept { return initialised; }
    int get_bank_filter() const noexcept { return bank_filter; }
    /** How often update_filters ran. */
    int get_filter_updates() const noexcept { return filter_updates; }

protected:
    /** The folder list shown in the left list's place (a plain component until it exists). */
    virtual std::unique_ptr<juce::Component> create_path_list();
    qvr_audio_app::BrowserDB* get_db() const;
    /** Whether the location is neither "Internal" nor "Storage". */
    bool is_external_location() const;
    /** Replaces a combo's items (ids 1, 2, ...) keeping the chosen entry, without notification. */
    static void replace_items(MultiCombo& combo, const juce::StringArray& items);
    /** The counted entries "[All]" and name (count). */
    static juce::StringArray counted(const juce::StringArray& names, const std::vector<int>& counts);
    void load_colours();
    void setup_colour_combo(MultiCombo& combo, bool category);
    void location_changed(const juce::String& location);
    juce::Component* popup_holder(int levels);

    List::Listener* listener = nullptr;

    MultiCombo location_combo{"Mode"};
    MyTextButton db_button{"DB"}, organise_button{"Organise"};
    MultiCombo category_combo{"Category"}, genre_combo{"Genre"}, pack_combo{"Pack"}, rating_combo{"Rating"},
        bank_combo{"Bank"}, colour_combo{"Colour"};
    MyLabel filter_caption{"FilterLabel"};
    MyLabel filter_text{"Filter"};
    MyLabel selection_help{"Filter"}, drag_help{"Filter"};
    juce::OwnedArray<MultiCombo> attribute_combos;
    juce::OwnedArray<qvr_midi::Preset> clipboard;
    std::unique_ptr<qvr_midi::Presets> user_store;
    juce::Array<juce::Colour> category_colours, genre_colours;
    std::unique_ptr<List> left_list, right_list;
    std::unique_ptr<juce::Component> path_list;
    bool db_shown = false;
    bool initialised = false;
    bool organiser = false;
    juce::String filter_string;
    GridSettings grid_settings;
    int bank_filter = -1;
    bool shown = false;
    /** A refresh asked for while hidden (and whether it rebuilds the locations). */
    bool refresh_pending = false, rebuild_pending = false;
    bool genre_and_rating_shown = true; ///< set_genre_and_rating_filters
    int filter_updates = 0;

    JUCE_DECLARE_NON_COPYABLE(PresetBrowser)
};

} // namespace qvr_gui
