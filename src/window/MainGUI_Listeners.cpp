// What the main window does when its status bar, the parameter table, the MIDI engine, the
// presets bar and the randomise and morph panels report to it.
#include "window/MainGUI_Base.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "presets/BrowserDB.h"
#include "presets/Presets.h"
#include "window/WindowPage.h"
#include "window/PresetsBarSeam.h"
#include "window/SynthMain_Base.h"

namespace qvr_gui
{

/** The window's listener of the engine, kept apart from the window's own operations of the
    same names. */
struct MainGUI_Base::Listener_Links : public qvr_midi::MIDIProcessor::Listener
{
    // A null engine is accepted: the object then exists but registers nowhere and reports nothing.
    Listener_Links(MainGUI_Base& w, qvr_midi::MIDIProcessor* m) : window(&w), midi(m)
    {
        if (midi != nullptr)
            midi->add_listener(this);
    }

    // Calls through the raw engine pointer, so the engine must still exist when this object goes.
    ~Listener_Links() override
    {
        if (midi != nullptr)
            midi->remove_listener(this);
    }

    // A copy would never have been registered, yet its destructor would try to remove it from the
    // engine.
    Listener_Links(const Listener_Links&) = delete;
    Listener_Links& operator=(const Listener_Links&) = delete;

    void sysex_send_pending(bool pending) override
    {
        if (window != nullptr)
            window->set_alert(pending);
    }

    void select_preset(qvr_midi::Preset* preset, int value, bool send) override
    {
        if (window != nullptr && preset != nullptr)
            window->preset_received(*preset, value, send);
    }

    // Turns null once the window is deleted, which is why each callback tests it first.
    juce::Component::SafePointer<MainGUI_Base> window;
    qvr_midi::MIDIProcessor* midi;
};

namespace
{
// Falls back to the general store only when there is no current one; a current store that is empty
// gives null.
qvr_midi::Preset* working_preset(qvr_app::AudioApp_Interface* app)
{
    auto* store = app != nullptr ? app->get_current_presets() : nullptr;
    if (store == nullptr && app != nullptr)
        store = app->get_presets();
    // The size is tested first because get_current returns a reference, which an empty store could
    // not supply.
    return store != nullptr && store->size() > 0 ? &store->get_current(false) : nullptr;
}

} // namespace

void MainGUI_Base::attach_status_bar(StatusBar* bar, int height)
{
    // Set before set_status_bar, which clears this pointer when it is handed a different bar.
    attached_status_bar = bar;
    set_status_bar(bar, height);
    if (bar == nullptr)
        return;
    // Removing first keeps a repeated attach of the same bar from registering the window twice.
    bar->remove_listener(this);
    bar->add_listener(this);
    // Made once, on the first attach that has an application; later attaches keep the same engine
    // listener.
    if (listener_links == nullptr && app != nullptr)
        listener_links = std::make_shared<Listener_Links>(*this, app->get_midi_processor());
}

void MainGUI_Base::detach_status_bar()
{
    listener_links.reset();
    // The bar is fetched before the two pointers below are cleared, while it can still be reached.
    if (auto* bar = get_status_bar())
    {
        bar->remove_listener(this);
        // Takes back the pointer into the parameter table's patch record that set_status_bar gave
        // the bar.
        bar->follow_patch(nullptr);
    }
    status_bar = nullptr;
    attached_status_bar = nullptr;
}

void MainGUI_Base::fill_status_bar_lists()
{
    auto* bar = get_status_bar();
    auto* state = app != nullptr ? dynamic_cast<qvr_audio_app::AppState*>(app->get_app_state()) : nullptr;
    if (bar == nullptr || state == nullptr)
        return;
    // Working copies: the application state's names are the defaults, and replacing them below
    // leaves the state's own lists unchanged.
    auto categories = state->category_names;
    auto genres = state->genre_names;
    auto* db = app->get_browser_db();
    if (state->get_flag("has_patch_browse") && db != nullptr)
    {
        // Each list is replaced on its own, so database categories can appear beside the state's
        // genres.
        if (db->keeps_categories())
            categories = db->get_category_names();
        if (db->keeps_genres())
            genres = db->get_genre_names();
    }
    bar->set_categories(categories);
    bar->set_genres(genres);
}

//==================================================================================================
// Status bar choices

void MainGUI_Base::set_patch_category(int index)
{
    auto* db = app != nullptr ? app->get_browser_db() : nullptr;
    if (app_flag("has_patch_browse") && db != nullptr && db->keeps_categories())
    {
        if (auto* preset = working_preset(app))
            preset->set_category(index, false, true, true);
        // Returns even when no preset was found: with categories kept by the database, the table's
        // parameter is left alone.
        return;
    }
    auto* store = app != nullptr ? app->get_current_presets() : nullptr;
    // The current store names the parameter that holds its category; the fixed path serves when
    // there is no current store.
    const auto path = store != nullptr ? store->get_category_path() : juce::String("/patch/category");
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    if (auto* p = table != nullptr ? table->find(path) : nullptr)
        p->set_val(index, true, true);
}

// Takes the same two routes as the category, but the table parameter's path is fixed whatever the
// store.
void MainGUI_Base::set_patch_genre(int index)
{
    auto* db = app != nullptr ? app->get_browser_db() : nullptr;
    if (app_flag("has_patch_browse") && db != nullptr && db->keeps_genres())
    {
        if (auto* preset = working_preset(app))
            preset->set_genre(index, false, true, true);
        return;
    }
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    if (auto* p = table != nullptr ? table->find("/patch/genre") : nullptr)
        p->set_val(index, true, true);
}

// Ratings go to the working preset only, with no table parameter as a second route; without a
// preset the choice is dropped.
void MainGUI_Base::set_patch_rating(int rating)
{
    if (auto* preset = working_preset(app))
        preset->set_rating(rating, true, true);
}

void MainGUI_Base::help_toggled(bool on)
{
    if (qvr_app::AppState::get_prerelease_number() != 0)
        return;
    show_help(on);
    // The main selector stays disabled for as long as help is on.
    if (main_selector != nullptr)
        main_selector->setEnabled(!on);
    update_visibility();
}

//==================================================================================================
// Preset notifications

bool MainGUI_Base::show_preset_in_status_bar(int part, const juce::String& name, bool)
{
    // A preset of the current store became the current patch: the patch record takes its name,
    // and the table says whether it is edited; the status bar and Store follow the record.
    auto* store = app != nullptr ? app->get_current_presets() : nullptr;
    if (store == nullptr && app != nullptr)
        store = app->get_presets();
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    // Part -1 matches any store, or none; another value must equal the store's kind. With kind 2,
    // part 2 goes on and part 0 returns false.
    if (table == nullptr || (part != -1 && (store == nullptr || part != store->get_kind())))
        return false;
    table->get_current_patch().set_name(name);
    check_dirty(false);
    // The name is recorded either way; the result only tells whether there is a bar to show it.
    return get_status_bar() != nullptr;
}

// Part -1, which the call below would accept for any store, is refused here, so a rename must
// state its store's kind.
bool MainGUI_Base::preset_name_changed(int part, int, const juce::String& name)
{
    return part != -1 && show_preset_in_status_bar(part, name, false);
}

void MainGUI_Base::preset_received(qvr_midi::Preset& preset, int value, bool send)
{
    qvr_midi::Preset::LoadOptions options;
    // A negative value selects part 0: -1 becomes 0, while 3 stays 3.
    options.part = value < 0 ? 0 : value;
    options.listener = this;
    preset.load_gui(options);
    if (send)
        if (auto* mp = app != nullptr ? app->get_midi_processor() : nullptr)
            mp->send_preset(&preset, -1, -1);
    // Comes after the load so that the controls are refreshed from the table once the preset is in
    // it.
    if (auto* table = app != nullptr ? app->get_parameters() : nullptr)
        table->refresh_controls(true);
}

void MainGUI_Base::set_alert(bool on)
{
    if (auto* bar = get_presets_bar_interface())
        bar->set_send_alert(on);
}

// Null both before create_ui has made the bar and when the component lacks this interface, so
// callers test the result.
Presets_Bar_Interface* MainGUI_Base::get_presets_bar_interface() const
{
    return dynamic_cast<Presets_Bar_Interface*>(presets_bar.get());
}

//==================================================================================================
// Randomise and morph panels

void MainGUI_Base::refresh_pages(bool controls, bool dirty)
{
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    if (table != nullptr && controls)
        table->refresh_controls(false);
    // Runs after the controls are refreshed; the one flag serves as both arguments of update_all.
    update_all(dirty, dirty);
}

void MainGUI_Base::show_excluded_controls(bool on, int mode)
{
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    if (table == nullptr)
        return;
    // The table keeps, per section, whether it takes part (empty: all do).
    const auto& taking_part = mode == 1 ? table->randomise_sections : table->morph_sections;
    for (auto& entry : rand_labels)
    {
        // Null once the label has been deleted, so stale entries are skipped.
        auto* label = entry.getComponent();
        if (label == nullptr || label->operation_value < 0)
            continue;
        // The last two decimal digits give the section: 312 means section 12. Negative values were
        // skipped above, so the cast cannot wrap.
        const auto section = (size_t)(label->operation_value % 100);
        // A section past the end of the list counts as taking part, which is how an empty list
        // excludes nothing.
        const bool excluded = section < taking_part.size() && !taking_part[section];
        if (on)
            label->set_alt_colour(juce::Colour(excluded ? 0xa0c080ffu : 0xb0404040u), true);
        else
            label->set_alt_colour(juce::Colours::transparentBlack, false);
        label->apply_colours();
    }
}

void MainGUI_Base::send_preset_names()
{
    auto* bar = get_presets_bar_interface();
    auto* store = bar != nullptr ? bar->get_attached_store() : nullptr;
    // With no attached store the pages keep the names they have, and any store already watched
    // stays watched.
    if (store == nullptr)
        return;
    // The side panel's randomise and morph panels choose among them: every slot of the store,
    // by the names it holds now (and again whenever they change).
    names_watch.watch(store);
    const auto names = store->get_names(-1, false);
    for_each_page([&names](Window_Page& page) { page.preset_names_changed(names); });
}

void MainGUI_Base::Names_Watch::watch(qvr_midi::Presets* store)
{
    // Lets send_preset_names call this every time without registering again for the same store.
    if (store == watched)
        return;
    // The old store is used here, so it must still be alive; store_going exists to let go of it in
    // time.
    if (watched != nullptr)
        watched->get_name_changes().removeChangeListener(this);
    watched = store;
    if (store != nullptr)
        store->get_name_changes().addChangeListener(this);
}

void MainGUI_Base::store_going(qvr_midi::Presets* store)
{
    // The window may outlive the store (the application deletes its own stores before the
    // window): it stops following the names of one that goes.
    if (store != nullptr && names_watch.watching() == store)
        names_watch.watch(nullptr);
}

// Without an application or its state every flag reads as false, so callers treat the optional
// feature as absent.
bool MainGUI_Base::app_flag(const char* flag) const
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    return state != nullptr && state->get_flag(flag);
}

} // namespace qvr_gui
