// A list of the preset browser: construction, the header strip, the sources and the rebuild of
// the rows.
#include "browser/PresetBrowserSelectionComponent.h"

#include "browser/FileBrowserComponent.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "params/StringHash.h"
#include "presets/Presets.h"

#include <unordered_map>

namespace qvr_gui
{

namespace
{
/** The panel colour of the list and of the "Path" label's background. */
const juce::Colour panel_colour{0xff282828u};

/** A grid of one row of `count` cells 20 high, for the header combos. */
SelectionComponent::Options header_options()
{
    // Fields not set here keep the defaults of Options.
    SelectionComponent::Options o;
    o.cell_height = 20;
    return o;
}

/** The name a database row stands for: its display name without a "[DUPL] " or "[DUPL n] "
    mark. */
juce::String undecorated(const juce::String& display)
{
    // For example, "[DUPL 2] Brass" gives "Brass". The cut is made at the first "] ", so a later
    // bracket inside the name survives, and a name without the mark comes back unchanged.
    return display.startsWith("[DUPL") ? display.fromFirstOccurrenceOf("] ", false, false) : display;
}
} // namespace

// The clipboard and the two colour lists are kept as references, so the list always reads the
// browser's current contents and must not outlive them. Both listeners are still null at this
// point and arrive through set_listeners.
PresetBrowserSelectionComponent::PresetBrowserSelectionComponent(const juce::String& name,
                                                                 juce::OwnedArray<qvr_midi::Preset>& clip,
                                                                 const juce::Array<juce::Colour>& categories,
                                                                 const juce::Array<juce::Colour>& genres,
                                                                 bool right)
    : UIComponent_Base("PresetBrowserSelectionComponent::" + name),
      right_list(right),
      clipboard(clip),
      category_colours(categories),
      genre_colours(genres)
{
    // A virtual call made in a constructor runs this class's version, so an override in a derived
    // class does not take part here.
    file_list = create_file_list();
    addAndMakeVisible(source_combo);
    // These four and the transfer button all report to buttonClicked, which passes the click to
    // user_bank_button; the button pointer is what tells them apart there.
    for (auto* b : {&new_button, &export_button, &save_button, &delete_button})
    {
        addAndMakeVisible(*b);
        b->addListener(this);
    }
    addAndMakeVisible(path_label);
    addAndMakeVisible(bank_combo);
    addAndMakeVisible(user_bank_combo);
    addAndMakeVisible(grid);
    if (file_list != nullptr)
        addChildComponent(*file_list);
    // Added after the file list, so it lies in front of it: resized places the button over the
    // list's lower right corner.
    addChildComponent(transfer_button);
    transfer_button.addListener(this);

    source_combo.addListener(this);
    bank_combo.addListener(this);
    user_bank_combo.addListener(this);
    path_label.addListener(this);
    // One click starts editing, and losing the focus keeps the typed text instead of discarding
    // it.
    path_label.setEditable(true, false, false);
    path_label.setColour(juce::Label::textWhenEditingColourId, juce::Colours::white);
    // The panel grey has 40 in each channel; the factor brings that to about 28.6, a darker field
    // on the panel. The same colour is used while editing, so the field does not change when
    // clicked.
    path_label.setColour(juce::Label::backgroundColourId, scaled(panel_colour, 0.71428573f));
    path_label.setColour(juce::Label::backgroundWhenEditingColourId, scaled(panel_colour, 0.71428573f));
    // There is nothing to name a bank by yet. labelTextChanged enables the button once the path
    // label holds a text.
    save_button.setEnabled(false);

    grid.listener = this;
    grid.quiet = false;
    // The provider captures this object, which is why the destructor has to take it out again.
    grid.set_colour_provider([this](const juce::StringArray& texts, int first, int count)
                             { return get_cell_colours(texts, first, count); });
}

PresetBrowserSelectionComponent::~PresetBrowserSelectionComponent()
{
    // The grid is destroyed after this body has run, and after the members declared below it, such
    // as the row map and the row texts. Without the listener and the provider it cannot call into
    // a list that is partly gone.
    grid.listener = nullptr;
    grid.set_colour_provider({});
}

// Neither pointer is owned. Either may be null, and the calls made from here test them first.
void PresetBrowserSelectionComponent::set_listeners(Listener* main_window, BrowserListener* browser)
{
    listener = main_window;
    browser_listener = browser;
}

void PresetBrowserSelectionComponent::set_application(qvr_app::AudioApp_Interface* application)
{
    app = application;
    if (application != nullptr)
        midi_processor = application->get_midi_processor();
}

// The match is on the component name and is case-sensitive. An unknown name stops a debug build at
// the assertion; a release build gets the "New" button, because a reference has to be returned.
MyTextButton& PresetBrowserSelectionComponent::get_button(const juce::String& name)
{
    for (auto* b : {&new_button, &export_button, &save_button, &delete_button, &transfer_button})
        if (b->getName() == name)
            return *b;
    jassertfalse;
    return new_button;
}

// Null until an application is set, so callers have to test the result; refresh_list then leaves
// an External list without entries.
qvr_audio_app::BrowserDB* PresetBrowserSelectionComponent::get_db() const
{
    auto* a = app;
    return a != nullptr ? a->get_browser_db() : nullptr;
}

// The answer follows the current source, so it has to be fetched again after a source change and
// not kept. Files shares the default branch with User. Each branch can answer null, and callers
// must allow for that.
qvr_midi::Presets* PresetBrowserSelectionComponent::get_store()
{
    auto* a = get_app();
    switch (source)
    {
    case source_internal:
        return a != nullptr ? a->get_browser_presets() : nullptr;
    case source_external:
        return a != nullptr ? a->get_current_presets() : nullptr;
    default:
        return user_store;
    }
}

bool PresetBrowserSelectionComponent::store_has_banks()
{
    auto* store = get_store();
    // One bank is treated like none: there would be nothing to choose between, so the bank filter
    // is neither filled nor shown.
    return store != nullptr && store->get_num_banks() > 1;
}

//==================================================================================================
// Set-up

void PresetBrowserSelectionComponent::ui_post_create()
{
    // The bank filter: "[All]" (left list) and the banks of the store.
    source = source_internal;
    if (auto* store = get_store(); store != nullptr && store->get_num_banks() > 1)
    {
        juce::StringArray banks;
        // With "[All]" in front, bank 0 is item 1 of the left list's combo; in the right list bank
        // 0 is item 0. comboBoxChanged undoes this shift, so the two places have to change
        // together.
        if (!right_list)
            banks.add("[All]");
        for (int b = 0; b < store->get_num_banks(); ++b)
            banks.add(store->get_bank_name(b));
        bank_combo.set_items(banks.size(), 1, banks, header_options());
    }
    // The sources; the right list has no "[All]" and starts on the first bank.
    source_combo.set_items(right_list ? 2 : 4, 1,
                           right_list ? juce::StringArray{"Internal", "User"}
                                      : juce::StringArray{"Internal", "External", "Files", "User"},
                           header_options());
    // This matches the first item of a combo without "[All]"; the filter's default of -1 would
    // list every bank.
    if (right_list)
        filter.bank = 0;
    // The MIDI engine is cached for the file list.
    if (auto* a = get_app())
        midi_processor = a->get_midi_processor();
    // The file list is held as a plain component and may be null or of another type, since
    // create_file_list can be replaced. The cast yields null in both cases and the step is
    // skipped.
    if (auto* files = dynamic_cast<Files_View*>(file_list.get()))
        files->attach(get_app());
    // The controls of the source shown, then the user banks of the User source.
    update_visibility();
    list_user_banks(true, false, {});
}

// Run this before resized when the source changes, because layout_header gives the bank combo a
// place only if it is already visible. The export button is missing here because resized shows and
// hides it.
void PresetBrowserSelectionComponent::update_visibility()
{
    const bool user = source == source_user;
    bank_combo.setVisible(source == source_internal && store_has_banks());
    for (juce::Component* c : {static_cast<juce::Component*>(&new_button), static_cast<juce::Component*>(&delete_button),
                               static_cast<juce::Component*>(&save_button), static_cast<juce::Component*>(&path_label),
                               static_cast<juce::Component*>(&user_bank_combo)})
        c->setVisible(user);
}

void PresetBrowserSelectionComponent::paint(juce::Graphics& g)
{
    g.fillAll(panel_colour);
}

//==================================================================================================
// Listeners

void PresetBrowserSelectionComponent::set_source(int new_source)
{
    // Values outside the four sources are ignored and leave the list as it was.
    if (new_source < source_internal || new_source > source_user)
        return;
    source = new_source;
    // The combo is filled before the browser hears of the change and before the rows are rebuilt.
    if (source == source_user)
        list_user_banks(true, false, {});
    // The browser is told even if the source is the same as before. The call comes ahead of the
    // rebuild, so a filter the browser writes during it already applies to the new rows.
    if (browser_listener != nullptr)
        browser_listener->source_changed(this, source);
    refresh_list();
    // refresh_list has already laid the list out once, but with the visibility of the previous
    // source. The second layout puts the header controls of the new source in place.
    update_visibility();
    resized();
    // The colour mode follows the source where it was the source's own.
    if ((source == source_internal || source == source_user) && colour_mode == colour_duplicates)
        set_colour_mode(colour_init_empty);
    else if (source == source_external && colour_mode == colour_init_empty)
        set_colour_mode(colour_duplicates);
}

// Unlike set_source, this neither calls the browser, which could otherwise be sent back into its
// own location change, nor lists the user banks, nor touches the colour mode.
void PresetBrowserSelectionComponent::assign_source(int new_source)
{
    if (new_source < source_internal || new_source > source_user)
        return;
    source = new_source;
    refresh_list();
    update_visibility();
    resized();
}

void PresetBrowserSelectionComponent::comboBoxChanged(juce::ComboBox* combo)
{
    if (combo == &source_combo)
    {
        const auto text = source_combo.getText();
        int chosen = source;
        if (text == "Internal")
            chosen = source_internal;
        else if (text == "External")
            chosen = source_external;
        else if (text == "Files")
            chosen = source_files;
        else if (text == "User")
            chosen = source_user;
        // A text that names no source keeps the source and still rebuilds.
        set_source(chosen);
    }
    else if (combo == &bank_combo)
    {
        // In the left list item 0, "[All]", becomes -1 for every bank and item 3 becomes bank 2.
        // In the right list item 3 is bank 3.
        filter.bank = bank_combo.getSelectedItemIndex() - (right_list ? 0 : 1);
        refresh_list();
    }
    else if (combo == &user_bank_combo)
    {
        load_user_bank(user_bank_combo.getText());
    }
}

void PresetBrowserSelectionComponent::buttonClicked(juce::Button* button)
{
    user_bank_button(button);
}

void PresetBrowserSelectionComponent::labelTextChanged(juce::Label* label)
{
    if (label == &path_label)
        save_button.setEnabled(path_label.getText().isNotEmpty());
}

//==================================================================================================
// Rows

void PresetBrowserSelectionComponent::refresh_list()
{
    // The steps are the same for each source: empty the per-row data, fill it from the source, pad
    // it to a page, then hand texts and tips to the grid. The Files source fills nothing and so
    // ends with blank cells, which resized hides behind the file list.
    auto* db = get_db();
    if (db != nullptr)
    {
        filter.db_categories = db->keeps_categories();
        filter.db_genres = db->keeps_genres();
    }
    // The row map is filled only for Internal, the paths and known flags only for External.
    // Clearing them all first keeps data of the previous source from being read against the new
    // rows.
    row_map.clear();
    external_paths.clearQuick();
    external_known.clear();
    row_texts.clearQuick();
    juce::StringArray tips;

    if (source == source_internal)
    {
        if (auto* store = get_store())
        {
            qvr_midi::Preset_Query_Source query;
            query.categories_from_attributes = filter.db_categories;
            query.genres_from_attributes = filter.db_genres;
            if (db != nullptr)
            {
                // Without a database the query keeps its own default counts.
                query.num_categories = db->get_category_names().size();
                query.num_genres = db->get_genre_names().size();
            }
            // Row r shows names[r] and stands for store entry matches[r]: with matches {4, 9}, row
            // 1 is entry 9. The pack filter is not passed here; only the External query uses it.
            auto listing = store->get_duplicate_info(query, filter.bank, filter.category, filter.genre,
                                                     filter.rating, filter.text, filter.attributes);
            row_map = std::move(listing.matches);
            row_texts = std::move(listing.names);
            tips = std::move(listing.duplicate_notes);
            if (browser_listener != nullptr)
                browser_listener->counts_changed(this, listing.category_counts, listing.genre_counts,
                                                 listing.rating_counts, listing.pack_counts);
        }
    }
    else if (source == source_external && db != nullptr)
    {
        qvr_app::BrowserDB_Interface::Query query;
        query.category = filter.category;
        query.keeps_categories = filter.db_categories;
        query.genre = filter.genre;
        query.keeps_genres = filter.db_genres;
        query.rating = filter.rating;
        query.pack = filter.pack;
        query.text = filter.text;
        query.user = filter.attributes;
        auto result = db->query(query);
        // The ids are the database keys of the rows, in the same order as the names, so the two
        // must not be sorted or filtered separately.
        external_paths = std::move(result.ids);
        row_texts = std::move(result.names);
        tips = std::move(result.descriptions);
        if (browser_listener != nullptr)
            browser_listener->counts_changed(this, result.category_counts, result.genre_counts,
                                             result.rating_counts, result.user_counts);

        // Rows whose name the current store holds carry its location.
        auto* current = get_app() != nullptr ? get_app()->get_current_presets() : nullptr;
        std::unordered_map<juce::String, int, qvr_midi::StringHash> known;
        if (current != nullptr)
        {
            // The names are looked up in the cache, so it is brought up to date before the map is
            // built from it.
            current->refresh_name_cache();
            const auto& names = current->get_name_cache();
            for (int i = names.size(); --i >= 0;)
                known[names[i]] = i; // the first index of a name wins
        }
        // Sized before the padding below, so it covers real entries only. A reader has to check a
        // row against its size, since blank cells have no flag.
        external_known.assign((size_t)row_texts.size(), false);
        for (int r = 0; r < row_texts.size(); ++r)
        {
            // The map holds plain store names. A display name that still carried its duplicate
            // mark would not be found.
            const auto it = known.find(undecorated(row_texts[r]));
            if (it == known.end())
                continue;
            external_known[(size_t)r] = true;
            if (auto* preset = current->get_preset(it->second))
                tips.set(r, tips[r] + "; Internal location: " + preset->get_number_label(-1, true));
        }
    }
    else if (source == source_user && user_store != nullptr)
    {
        for (int i = 0; i < user_store->size(); ++i)
            if (auto* preset = user_store->get_preset(i))
                row_texts.add(preset->get_name(true, true));
    }

    // Columns doubled on the enlarged main window's left list over every bank.
    shown_columns = grid_settings.columns;
    // With the default 8 by 8 grid this gives 16 columns and 128 cells. An index of -1, where
    // nothing is selected in the combo, counts as every bank too.
    if (!right_list && enlarged && bank_combo.getSelectedItemIndex() <= 0)
        shown_columns *= 2;
    shown_rows = grid_settings.rows;
    // Ten names on an 8 by 8 grid get 54 empty texts. A listing longer than one page is left at
    // its own length, so the last page may be partly filled.
    while (row_texts.size() < shown_rows * shown_columns)
        row_texts.add({});
    // Tips are matched to cells by index, so they are brought to the length of the texts.
    while (tips.size() < row_texts.size())
        tips.add({});

    // Only the font name, font height, two-line setting and wrap length differ between rebuilds,
    // and all four are part of the shape string below. An option that starts to vary has to be
    // added there, or the existing cells would keep its old value.
    SelectionComponent::Options options;
    options.cell_width = 50;
    options.cell_height = 25;
    options.col_gap = 5;
    options.row_gap = 5;
    options.font_height = grid_settings.font_height != -1 ? grid_settings.font_height : 15;
    options.auto_width = false;
    options.dim_empty = false;
    options.notify_on_build = false;
    options.multi_select = true;
    options.extended_select = true;
    options.right_click = true;
    options.fill_combo = false;
    // "12: Name" splits at the colon in the organiser's store lists.
    options.two_line_cells = organiser && source != source_external;
    if (organiser)
    {
        auto* state = get_app() != nullptr ? get_app()->get_app_state() : nullptr;
        // A missing application or state means the regular weight.
        const bool bold = state != nullptr && state->get_flag("organiser_bold_font");
        options.font_name = juce::String("Courier New") + (bold ? " Bold" : "");
        // Replaces the height chosen above, so the font height of the grid settings has no effect
        // in the organiser.
        options.font_height = 15;
        options.wrap_length = grid_settings.text_layout;
    }
    grid.tooltips = tips;
    // The cells are made again only when the grid's shape or font changes; a new listing only
    // replaces the texts.
    const auto shape = juce::String(shown_columns) + "x" + juce::String(shown_rows) + ":" + options.font_name + ":" +
                       juce::String(options.font_height) + ":" + juce::String((int)options.two_line_cells) + ":" +
                       juce::String(options.wrap_length);
    // The stored shape starts out empty and so never equals a built one, which makes the first
    // rebuild create the cells. Afterwards, going from 8 to 16 columns, for instance, creates them
    // anew.
    if (shape != grid_shape)
    {
        grid_shape = shape;
        grid.set_options(shown_columns, shown_rows, row_texts, options);
    }
    else
        grid.set_items(row_texts, false, false, {});
    resized();
    // Newly made cells carry no drag labels, so the current state is applied again after each
    // rebuild.
    set_drag_enabled(drag_enabled);
}

// Rows are checked against the data behind them and not against the padded texts. With three
// matches on a page of 64, row 10 is a blank cell and gives -1. External rows also give -1, as
// they are known by database key.
int PresetBrowserSelectionComponent::store_index_of(int row) const
{
    if (row < 0)
        return -1;
    if (source == source_internal)
        return row < (int)row_map.size() ? row_map[(size_t)row] : -1;
    if (source == source_user)
        return user_store != nullptr && row < user_store->size() ? row : -1;
    return -1;
}

//==================================================================================================
// Layout

void PresetBrowserSelectionComponent::layout_header(juce::Rectangle<int>& area)
{
    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    auto add = [&row](juce::Component& c, float width, bool margin = true)
    {
        // Controls share the strip equally until they reach their maximum width. The margin is on
        // the left, so the source combo starts 5 pixels in, and the export button, added without
        // one, directly follows the path label.
        row.items.add(juce::FlexItem(c).withFlex(1.0f).withMaxWidth(width).withMargin(
            juce::FlexItem::Margin(0.0f, 0.0f, 0.0f, margin ? 5.0f : 0.0f)));
    };
    add(source_combo, 100.0f);
    if (source == source_internal && bank_combo.isVisible())
        add(bank_combo, 75.0f);
    if (source == source_user)
    {
        add(user_bank_combo, 150.0f);
        add(new_button, 50.0f);
        add(delete_button, 60.0f);
        add(save_button, 50.0f);
        add(path_label, 100.0f);
        add(export_button, 100.0f, false);
    }
    // The area belongs to the caller and shrinks by 30 pixels in all: from a height of 400, the
    // grid or file list is left with 370.
    row.performLayout(area.removeFromTop(25).toFloat());
    area.removeFromTop(5);
}

void PresetBrowserSelectionComponent::resized()
{
    auto area = getLocalBounds();
    export_button.setVisible(source == source_user);
    // Only the organiser's lists show their header strip; the side browser's list takes its
    // source from the browser's location.
    if (organiser)
        layout_header(area);
    else
        for (juce::Component* c : {static_cast<juce::Component*>(&source_combo), static_cast<juce::Component*>(&bank_combo),
                                   static_cast<juce::Component*>(&user_bank_combo), static_cast<juce::Component*>(&new_button),
                                   static_cast<juce::Component*>(&delete_button), static_cast<juce::Component*>(&save_button),
                                   static_cast<juce::Component*>(&path_label), static_cast<juce::Component*>(&export_button)})
            c->setBounds({});
    const bool files = source == source_files;
    grid.setVisible(!files);
    if (file_list != nullptr)
        file_list->setVisible(files);
    transfer_button.setVisible(files);
    if (files)
    {
        if (file_list != nullptr)
            file_list->setBounds(area);
        // The button is 50 by 20, so these offsets leave 5 pixels to the right and bottom edges.
        transfer_button.setBounds(area.getRight() - 55, getHeight() - 25, 50, 20);
    }
    else
        grid.setBounds(area);
}

std::unique_ptr<juce::Component> PresetBrowserSelectionComponent::create_file_list()
{
    auto files = std::make_unique<Files_View>();
    // The callbacks may hold this object because it owns the file list. They read the listener
    // pointers when called and not now, since the list is built before set_listeners has run.
    files->on_previewed = [this](const juce::String& name)
    {
        if (listener != nullptr)
            listener->file_previewed(name);
    };
    files->on_transferred = [this]
    {
        if (browser_listener != nullptr)
            browser_listener->file_transferred(this);
    };
    return files;
}

} // namespace qvr_gui
