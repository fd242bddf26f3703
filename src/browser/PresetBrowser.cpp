// The preset browser panel: construction, wiring of the lists, location, buttons, visibility and
// layout.
#include "browser/PresetBrowser.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "presets/Presets.h"

#include <utility>

namespace qvr_gui
{

PresetBrowser::PresetBrowser(const juce::String& name, bool organiser_form)
    : UIComponent_Base("PresetBrowser::" + name), organiser(organiser_form)
{
    left_list = std::make_unique<List>(name + "::left", clipboard, category_colours, genre_colours, false);
    right_list = std::make_unique<List>(name + "::right", clipboard, category_colours, genre_colours, true);
    // A virtual call in a constructor runs this class's own version, so an override of
    // create_path_list in a derived class is not reached from here. The same holds for update_drag
    // at the end.
    path_list = create_path_list();

    // Visible and hidden children; pack, DB and bank start disabled.
    for (juce::Component* c : {static_cast<juce::Component*>(&location_combo), static_cast<juce::Component*>(&category_combo),
                               static_cast<juce::Component*>(&genre_combo), static_cast<juce::Component*>(&filter_caption),
                               static_cast<juce::Component*>(&filter_text), static_cast<juce::Component*>(&pack_combo),
                               static_cast<juce::Component*>(left_list.get()), static_cast<juce::Component*>(&db_button),
                               static_cast<juce::Component*>(&rating_combo), static_cast<juce::Component*>(&organise_button),
                               static_cast<juce::Component*>(&colour_combo)})
        addAndMakeVisible(c);
    // addChildComponent leaves these children hidden. The folder list appears once
    // update_visibility finds db_shown set, the right list only in the organiser form.
    addChildComponent(bank_combo);
    if (path_list != nullptr)
        addChildComponent(*path_list);
    addChildComponent(*right_list);
    pack_combo.setEnabled(false);
    db_button.setEnabled(false);
    bank_combo.setEnabled(false);

    // Toggles and listeners.
    db_button.setClickingTogglesState(true);
    organise_button.setClickingTogglesState(true);
    for (auto* combo : {&location_combo, &category_combo, &genre_combo, &bank_combo, &colour_combo})
        combo->addListener(this);
    db_button.addListener(this);
    organise_button.addListener(this);
    filter_text.addListener(this);

    // The location starts at "Internal"; the help lines are small.
    location_combo.addItem("Internal", 1);
    // Selecting without notification keeps location_changed from running here, before
    // set_application and set_listener have been called.
    location_combo.setSelectedItemIndex(0, juce::dontSendNotification);
    for (auto* help : {&selection_help, &drag_help})
    {
        addAndMakeVisible(*help);
        help->setFont(juce::Font(12.0f));
        help->setVisible(organiser);
    }

    // The text filter edits on a single click.
    filter_text.setEditable(true, false, false);
    filter_text.setColour(juce::Label::textWhenEditingColourId, juce::Colours::white);
    filter_text.setColour(juce::Label::backgroundColourId, juce::Colour(0xff3c3c3cu));
    filter_text.setColour(juce::Label::backgroundWhenEditingColourId, juce::Colour(0xff3c3c3cu));
    filter_caption.setText("Filter", juce::dontSendNotification);
    filter_caption.setJustificationType(juce::Justification::centred);
    filter_caption.setColour(juce::Label::textColourId, juce::Colours::white);

    // The organiser's lists.
    if (organiser)
    {
        for (auto* list : {left_list.get(), right_list.get()})
        {
            list->set_organiser(true);
            list->set_colour_mode(List::colour_init_empty);
        }
        right_list->setVisible(true);
    }

    // Colour set-up of the category and genre combos; which cells drag.
    setup_colour_combo(category_combo, true);
    setup_colour_combo(genre_combo, false);
    update_drag();
}

PresetBrowser::~PresetBrowser()
{
    // The lists go before the user bank store and the colour lists they refer to.
    path_list.reset();
    right_list.reset();
    left_list.reset();
}

void PresetBrowser::set_application(qvr_app::AudioApp_Interface* application)
{
    // A null application is passed on to the lists as well, but midi_processor then keeps its
    // previous value.
    app = application;
    if (application != nullptr)
        midi_processor = application->get_midi_processor();
    left_list->set_application(application);
    right_list->set_application(application);
}

void PresetBrowser::set_listener(List::Listener* main_window)
{
    listener = main_window;
    left_list->set_listeners(main_window, this);
    right_list->set_listeners(main_window, this);
}

qvr_midi::Presets* PresetBrowser::get_current_store()
{
    auto* a = get_app();
    return a != nullptr ? a->get_current_presets() : nullptr;
}

qvr_audio_app::BrowserDB* PresetBrowser::get_db() const
{
    return app != nullptr ? app->get_browser_db() : nullptr;
}

MultiCombo& PresetBrowser::get_combo(const juce::String& name)
{
    // The fixed combos are searched first, so an attribute combo that shares a name with one of
    // them is not found here. An unknown name asserts in debug builds and otherwise yields the
    // location combo, never null.
    for (auto* c : {&location_combo, &category_combo, &genre_combo, &pack_combo, &rating_combo, &bank_combo,
                    &colour_combo})
        if (c->getName() == name)
            return *c;
    for (auto* c : attribute_combos)
        if (c->getName() == name)
            return *c;
    jassertfalse;
    return location_combo;
}

juce::Component* PresetBrowser::popup_holder(int levels)
{
    // Level 0 is the browser, 1 its parent, 2 its grandparent; the result is null when the chain
    // ends earlier. The browser must therefore already sit in its parents when the popups are set
    // up.
    juce::Component* c = this;
    for (int i = 0; i < levels && c != nullptr; ++i)
        c = c->getParentComponent();
    return c;
}

//==================================================================================================
// Showing

void PresetBrowser::set_shown(bool on)
{
    // The flag is set before anything else because refresh() only records a request while it is
    // false.
    shown = on;
    if (!on)
        return;
    // Once initialised, a showing does work only if a refresh was asked for in the meantime. Both
    // flags are cleared by the exchange before refresh() runs, so a request is carried out once.
    if (initialised)
    {
        // What changed while the browser was hidden (the window turned it to the multis'
        // database, say) shows now.
        if (std::exchange(refresh_pending, false))
            refresh(std::exchange(rebuild_pending, false));
        return;
    }
    // The full build below covers whatever was asked for before the first showing, so pending
    // requests are dropped.
    refresh_pending = rebuild_pending = false;
    update_filters(true);
    if (organiser)
    {
        organise_button.setToggleState(true, juce::dontSendNotification);
        left_list->refresh_list();
        right_list->refresh_list();
    }
}

void PresetBrowser::set_genre_and_rating_filters(bool on)
{
    // This only records the choice; the controls and the filter follow at the next refresh.
    genre_and_rating_shown = on;
}

void PresetBrowser::refresh(bool rebuild_locations)
{
    if (!shown)
    {
        refresh_pending = true;
        // Requests made while hidden merge into one, and a rebuild is not lost: refresh(true)
        // followed by refresh(false) runs as a single refresh(true) at the next showing.
        rebuild_pending = rebuild_pending || rebuild_locations;
        return;
    }
    // The locations are rebuilt first because location_changed below reads the text of the
    // location combo. It runs update_filters again, this time without a rebuild.
    update_filters(rebuild_locations);
    // Another database (the multis' after the patches') lists its own location: the lists take
    // that location's source and menus, as a location the user picks does.
    if (rebuild_locations)
        location_changed(location_combo.getText());
    resized();
    update_visibility();
    // update_filters writes the left list's filter only, so the right list is rebuilt separately.
    right_list->refresh_list();
}

void PresetBrowser::ui_post_create()
{
    // The organiser's help lines.
    const auto modifier = get_app() != nullptr ? get_app()->get_command_key_name() : juce::String("CTRL");
    // The application may return an empty name, which falls back to CTRL just as a missing
    // application does.
    const auto key = modifier.isNotEmpty() ? modifier : juce::String("CTRL");
    selection_help.setText("SELECTION: Hold " + key + " to add cells to selection; Hold SHIFT to extend selection",
                           juce::dontSendNotification);
    drag_help.setText("DRAG & DROP: Hold " + key +
                          " to insert; SHIFT to copy; Normal operation is swap. Hit ESC to cancel drop",
                      juce::dontSendNotification);

    // Category and genre entries.
    SelectionComponent::Options options;
    if (has_category_filter())
    {
        auto items = get_category_names();
        items.insert(0, "[All]");
        category_combo.set_popup(popup_holder(2), 1, items.size(), items, options);
    }
    if (has_genre_filter())
    {
        auto items = get_genre_names();
        items.insert(0, "[All]");
        genre_combo.set_popup(popup_holder(2), 1, items.size(), items, options);
    }

    // The bank combo is filled with the current store's banks (it is not placed).
    if (auto* store = get_current_store(); store != nullptr && store->get_num_banks() > 1)
    {
        // With "[All]" in front, bank b sits at entry b + 1; comboBoxChanged subtracts that one
        // again.
        juce::StringArray banks{"[All]"};
        for (int b = 0; b < store->get_num_banks(); ++b)
            banks.add(store->get_bank_name(b));
        bank_combo.set_popup(popup_holder(1), banks.size(), 1, banks, options);
    }

    // The user bank store.
    init_user_entries({});

    // Rating and colour entries, the colour lists, the packs.
    SelectionComponent::Options small;
    small.cell_height = 20;
    rating_combo.set_popup(popup_holder(2), 1, 8,
                           {"[All]", "*****", "****", "***", "**", "*", "[None]", "[Rated]"}, small);
    // comboBoxChanged and location_changed read these entries by index, so their order must change
    // together with the code there.
    colour_combo.set_popup(popup_holder(1), 1, 4, {"[Default]", "None", "Category", "Genre"}, small);
    rating_combo.addListener(this);
    colour_combo.addListener(this);
    load_colours();
    fill_pack_combo();

    // The lists take the grid settings and are built.
    if (organiser)
    {
        // The organiser's figures overwrite the browser's own settings, so they are what the lists
        // receive below and what get_grid_settings() returns from now on.
        grid_settings.rows = grid_settings.organiser_rows;
        grid_settings.second_rows = grid_settings.organiser_rows;
        grid_settings.columns = grid_settings.organiser_columns;
    }
    List::GridSettings list_settings;
    list_settings.rows = grid_settings.rows;
    list_settings.columns = grid_settings.columns;
    list_settings.font_height = grid_settings.font_height;
    list_settings.text_layout = grid_settings.text_layout;
    for (auto* list : {left_list.get(), right_list.get()})
    {
        list->set_grid_settings(list_settings);
        list->ui_post_create();
    }

    // The controls the location shows, then one combo per filter the database offers.
    update_visibility();
    if (auto* db = get_db())
        for (const auto& attribute : db->get_user_filters())
        {
            // Each call appends new combos, so this method must run once per browser. Only the
            // organiser branch of resized() places them; in the other form they keep empty bounds.
            auto* combo = attribute_combos.add(new MultiCombo(attribute.name));
            combo->set_popup(popup_holder(2), 1, attribute.value_names.size(), attribute.value_names, options);
            combo->addListener(this);
            addAndMakeVisible(combo);
        }
}

//==================================================================================================
// Location, bank and buttons

bool PresetBrowser::is_external_location() const
{
    const auto t = location_combo.getText();
    // The match is by part of the text and case-sensitive, so a longer name containing "Storage"
    // is not external, while an empty text is.
    return !t.contains("Internal") && !t.contains("Storage");
}

void PresetBrowser::location_changed(const juce::String& t)
{
    if (listener != nullptr)
        listener->location_changed(t);
    if (auto* a = get_app())
        if (auto* state = dynamic_cast<qvr_audio_app::AppState*>(a->get_app_state()))
            state->browser_location = t;
    // It is fetched after the listener and the application state have been given the new location,
    // and it must know the location before its entry menu is read.
    auto* db = get_db(); // the database of the new location
    if (db != nullptr)
        db->set_location(t);
    const bool internal = t.contains("Internal");
    // For an internal or Storage location, or without a database, an empty replacement is
    // assigned, which clears the menu left by an earlier external location.
    left_list->menu_replacement = db != nullptr && !internal && !t.contains("Storage") ? db->get_entry_menu()
                                                                                       : List::Menu_Replacement();
    left_list->assign_source(internal ? List::source_internal : List::source_external);
    // Only "[Default]" or no selection returns to the automatic colours; a mode the user picked
    // survives the change of location.
    if (colour_combo.getSelectedItemIndex() <= 0)
        left_list->set_colour_mode(List::colour_auto);
    // source_changed enables this combo for any external source, whereas here Storage alone does.
    // Setting it after assign_source lets the stricter rule decide.
    pack_combo.setEnabled(t.contains("Storage"));
    db_button.setEnabled(!internal);
    // The button keeps its toggle state while an internal location forces the list back. With DB
    // on, going to "Internal" hides the folder list, and going on to another location shows it
    // again.
    db_shown = internal ? false : db_button.getToggleState();
    update_filters(false);
    update_visibility();
}

void PresetBrowser::comboBoxChanged(juce::ComboBox* combo)
{
    if (combo == &location_combo)
        location_changed(location_combo.getText());
    else if (combo == &bank_combo)
    {
        // Entry 0, "[All]", gives -1, which means no bank filter; entry 1 gives 0, the first bank.
        bank_filter = bank_combo.getSelectedItemIndex() - 1;
        if (right_list->isVisible())
            bank_combo.setEnabled(true);
    }
    else if (combo == &colour_combo)
    {
        const int entry = colour_combo.getSelectedItemIndex();
        // Entry 0 and an empty selection (-1) both end in the automatic mode. Unlike
        // location_changed, this sets both lists.
        const int mode = entry == 1 ? List::colour_plain
                                    : (entry == 2 ? List::colour_category
                                                  : (entry == 3 ? List::colour_genre : List::colour_auto));
        left_list->set_colour_mode(mode);
        right_list->set_colour_mode(mode);
    }
    else
        update_filters(false); // category, genre, pack, rating and attribute combos
}

void PresetBrowser::buttonClicked(juce::Button* button)
{
    if (button == &db_button)
    {
        db_shown = db_button.getToggleState();
        update_filters(false);
        update_visibility();
    }
    else if (button == &organise_button)
    {
        // The side panel's browser asks for the organiser to be shown (true), the organiser asks
        // for it to be hidden (false).
        if (listener != nullptr)
            listener->organiser_shown(!organiser);
        // The click has toggled the button, so it is switched off again, without notification to
        // avoid a second round through this method.
        organise_button.setToggleState(false, juce::dontSendNotification);
        resized();
        update_visibility();
    }
}

void PresetBrowser::labelTextChanged(juce::Label* label)
{
    if (label != &filter_text)
        return;
    // JUCE reports the text when an edit is finished, not at each key. The copy is updated before
    // the filters run.
    filter_string = filter_text.getText();
    update_filters(false);
}

//==================================================================================================
// The lists' reports

void PresetBrowser::source_changed(List* list, int source)
{
    // The pack combo follows the left list alone, while a new source in either list can change
    // which cells may be dragged.
    if (list == left_list.get())
        pack_combo.setEnabled(source == List::source_external);
    update_drag();
}

void PresetBrowser::entry_chosen(List* list, int store_index)
{
    // The choice travels one way: an entry picked in the right list becomes the left list's
    // selected index, not the reverse.
    if (list == right_list.get())
        left_list->selected_store_index = store_index;
}

void PresetBrowser::file_transferred(List* list)
{
    if (list == left_list.get())
        right_list->refresh_list();
}

// The list that reports is not rebuilt here, only the other one, so both show the same state after
// a change.
void PresetBrowser::list_changed(List* list)
{
    (list == left_list.get() ? right_list : left_list)->refresh_list();
}

//==================================================================================================
// Folder list

void PresetBrowser::scan_paths()
{
    if (auto* db = get_db())
        db->scan_folders();
    // A scan can change the packs and their counts, so the combo is refilled before the folder
    // rows are redone.
    fill_pack_combo();
    refresh_path_list();
}

void PresetBrowser::add_path(const juce::String& folder)
{
    if (auto* db = get_db())
        db->add_folder(folder);
    refresh_path_list();
}

void PresetBrowser::remove_path(int index)
{
    // The index is the row number from the folder list, so the rows must stand in the database's
    // order. They are redone right after: when row 1 of three goes, the former row 2 has to report
    // 1.
    if (auto* db = get_db())
        db->remove_folder(index);
    refresh_path_list();
}

//==================================================================================================
// Visibility and layout

void PresetBrowser::update_visibility()
{
    const bool external = is_external_location();
    const bool rating = has_rating_filter();
    // The patch list and the folder list share one area, so exactly one of them is visible when a
    // folder list exists.
    left_list->setVisible(!db_shown);
    if (path_list != nullptr)
        path_list->setVisible(db_shown);
    // These two stay visible for every location so that the user can always switch back. The
    // organiser layout gives them no bounds, so they take no room there.
    location_combo.setVisible(true);
    db_button.setVisible(true);
    category_combo.setVisible(has_category_filter() && !external);
    genre_combo.setVisible(has_genre_filter() && !external);
    rating_combo.setVisible(rating && !external);
    for (juce::Component* c : {static_cast<juce::Component*>(&pack_combo), static_cast<juce::Component*>(&colour_combo),
                               static_cast<juce::Component*>(&filter_text), static_cast<juce::Component*>(&filter_caption)})
        c->setVisible(!external);
}

void PresetBrowser::resized()
{
    const bool rating = has_rating_filter();
    using Margin = juce::FlexItem::Margin;
    auto item = [](juce::Component& c, float max_height, float top)
    { return juce::FlexItem(c).withFlex(1.0f).withMaxHeight(max_height).withMargin(Margin(top, 0.0f, 0.0f, 0.0f)); };
    auto spacer = [](float max_height, float top)
    { return juce::FlexItem().withFlex(1.0f).withMaxHeight(max_height).withMargin(Margin(top, 0.0f, 0.0f, 0.0f)); };

    // An item made from a FlexBox refers to that box rather than copying it, so all boxes must
    // live until performLayout has run.
    juce::FlexBox a, b, d, e, row;
    for (auto* box : {&a, &b, &d, &e})
        box->flexDirection = juce::FlexBox::Direction::column;
    row.flexDirection = juce::FlexBox::Direction::row;

    if (!organiser)
    {
        a.items.add(item(location_combo, 25.0f, 0.0f));
        // A filter that is not offered leaves a spacer, so the controls below do not move. With
        // enough height, category spans 30 to 70, genre 75 to 115, pack 120 to 160 and DB 165 to
        // 185.
        a.items.add(has_category_filter() ? item(category_combo, 40.0f, 5.0f) : spacer(40.0f, 5.0f));
        a.items.add(has_genre_filter() ? item(genre_combo, 40.0f, 5.0f) : spacer(40.0f, 5.0f));
        a.items.add(item(pack_combo, 40.0f, 5.0f));
        a.items.add(item(db_button, 20.0f, 5.0f));
        b.items.add(item(organise_button, 25.0f, 0.0f));
        b.items.add(item(filter_caption, 15.0f, 5.0f));
        b.items.add(item(filter_text, 20.0f, 5.0f));
        if (rating)
            b.items.add(item(rating_combo, 40.0f, 5.0f));
        b.items.add(item(colour_combo, 40.0f, 5.0f));
        d.items.add(juce::FlexItem(*left_list).withFlex(1.0f));
        // Two columns of 100 with gaps of 5 put the list at x 210; in a panel 1000 wide it gets
        // the remaining 790.
        row.items.add(juce::FlexItem(a).withFlex(1.0f).withMaxWidth(100.0f));
        row.items.add(juce::FlexItem(b).withFlex(1.0f).withMaxWidth(100.0f).withMargin(Margin(0, 0, 0, 5.0f)));
        row.items.add(juce::FlexItem(d).withFlex(1.0f).withMargin(Margin(0, 0, 0, 5.0f)));
    }
    else
    {
        if (has_category_filter())
            a.items.add(item(category_combo, 40.0f, 5.0f));
        if (has_genre_filter())
            a.items.add(item(genre_combo, 40.0f, 5.0f));
        a.items.add(item(pack_combo, 40.0f, 5.0f));
        a.items.add(item(filter_caption, 15.0f, 5.0f));
        a.items.add(item(filter_text, 20.0f, 5.0f));
        if (rating)
            a.items.add(item(rating_combo, 40.0f, 5.0f));
        a.items.add(item(colour_combo, 40.0f, 5.0f));
        for (auto* combo : attribute_combos)
            a.items.add(item(*combo, 40.0f, 5.0f));
        // The help line takes 15 pixels and a gap of 2, and the right column does the same, so
        // both lists start at y 17.
        d.items.add(juce::FlexItem(selection_help).withFlex(1.0f).withMaxHeight(15.0f).withMargin(Margin(0, 0, 2.0f, 0)));
        d.items.add(juce::FlexItem(*left_list).withFlex(1.0f));
        e.items.add(juce::FlexItem(drag_help).withFlex(1.0f).withMaxHeight(15.0f).withMargin(Margin(0, 0, 2.0f, 0)));
        e.items.add(juce::FlexItem(*right_list).withFlex(1.0f));
        row.items.add(juce::FlexItem(a).withFlex(1.0f).withMaxWidth(100.0f));
        row.items.add(juce::FlexItem(d).withFlex(1.0f).withMargin(Margin(0, 0, 0, 5.0f)));
        // Both lists share the remaining width equally: of 1012 pixels, 100 go to the controls and
        // 12 to margins, which leaves 450 for each.
        row.items.add(juce::FlexItem(e).withFlex(1.0f).withMargin(Margin(0, 2.0f, 0, 5.0f)));
    }
    row.performLayout(getLocalBounds().toFloat());
    // The folder list is not part of the flex layout; it copies the left list's bounds, which are
    // valid only after performLayout.
    if (path_list != nullptr)
        path_list->setBounds(left_list->getBounds());
    // The button is placed by hand, also after the layout, since it takes its x and width from the
    // rating combo. In a panel 600 high it spans 570 to 595.
    if (organiser)
        organise_button.setBounds(rating_combo.getX(), getHeight() - 30, rating_combo.getWidth(), 25);
}

} // namespace qvr_gui
