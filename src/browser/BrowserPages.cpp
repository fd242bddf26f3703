// The browsers of the main window and what the window does with the lists' reports.
#include "browser/BrowserPages.h"
#include "browser/FavouritesPage.h"

#include "browser/Presets_UI.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "midi/MIDIProcessor.h"
#include "presets/BrowserDB.h"
#include "presets/Presets.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"
#include "window/StatusBar.h"

namespace qvr_gui
{

Browser_Window_Listener::Browser_Window_Listener(MainGUI_Base& w) : window(w) {}

Presets_UI* Browser_Window_Listener::bar() const
{
    return dynamic_cast<Presets_UI*>(&window.get_presets_bar());
}

void Browser_Window_Listener::when_allowed(std::function<void()> action)
{
    auto* b = bar();
    if (b == nullptr)
    {
        action();
        return;
    }
    std::weak_ptr<bool> still(alive);
    b->can_change_preset(
        [this, still, action](bool ok)
        {
            if (still.expired())
                return;
            if (ok)
                action();
            else
                forget_choices();
        });
}

void Browser_Window_Listener::forget_choices()
{
    // A list marks the entry the user clicked as chosen, and takes a click on a marked entry for
    // the start of a drag: a refused entry is no longer marked, so that a second click asks again.
    std::function<void(juce::Component&)> visit = [&visit](juce::Component& c)
    {
        if (auto* list = dynamic_cast<PresetBrowserSelectionComponent*>(&c))
            list->get_grid().set_selected(-1, false);
        for (auto* child : c.getChildren())
            visit(*child);
    };
    visit(window);
}

void Browser_Window_Listener::entry_selected(int store_index, bool load, bool)
{
    if (!load)
        return;
    when_allowed(
        [this, store_index]
        {
            // A single patch of the list, while the window edits a multi, goes into the part.
            if (window.takes_browser_patches())
            {
                auto* app = window.get_app();
                auto* patches = app != nullptr ? app->get_presets() : nullptr;
                if (auto* patch = patches != nullptr ? patches->get_preset(store_index, false, true, true) : nullptr)
                    window.take_browser_patch(*patch);
                return;
            }
            if (auto* b = bar())
                b->set_selected_preset(store_index, true, false);
            window.relayout();
        });
}

void Browser_Window_Listener::preset_selected(const qvr_app::BrowserDB_Interface::Entry* entry, bool load)
{
    auto* app = window.get_app();
    auto* db = app != nullptr ? app->get_browser_db() : nullptr;
    if (db == nullptr || entry == nullptr)
        return;
    if (!load)
    {
        db->load_entry(entry, false); // into the edit buffer only (a copy)
        return;
    }
    // The entry may be gone once the check has answered: it is looked up again by its id.
    const auto id = entry->id;
    const auto pack = qvr_app::BrowserDB_Interface::Entry::pack_of(entry->path, entry->type);
    when_allowed(
        [this, id, pack]
        {
            auto* a = window.get_app();
            auto* d = a != nullptr ? a->get_browser_db() : nullptr;
            if (d == nullptr)
                return;
            const auto names = d->get_pack_names(false);
            const auto* e = d->find_entry(names.indexOf(pack) + 1, id);
            if (e == nullptr)
                return;
            // A patch file, while the window edits a multi, is read without being sent and goes
            // into the part.
            if (window.takes_browser_patches())
            {
                auto* scratch = d->get_scratch_preset();
                if (scratch != nullptr && d->load_entry(e, false).isNotEmpty())
                    window.take_browser_patch(*scratch);
                return;
            }
            d->load_entry(e, true);
        });
}

void Browser_Window_Listener::user_preset_selected(qvr_midi::Preset* preset)
{
    if (preset == nullptr)
        return;
    when_allowed(
        [this, preset]
        {
            if (window.takes_browser_patches())
            {
                window.take_browser_patch(*preset);
                return;
            }
            auto* app = window.get_app();
            auto* store = app != nullptr ? app->get_current_presets() : nullptr;
            auto* edit = store != nullptr ? store->get_work_preset(0) : nullptr;
            if (edit == nullptr)
                return;
            edit->copy_from(*preset, false);
            edit->load_gui(0, nullptr, qvr_midi::Preset::LoadOptions{});
            if (auto* midi = app->get_midi_processor())
                midi->send_preset(edit, store->get_kind(), 0);
            if (auto* b = bar())
                b->set_current_name(edit->get_name());
            window.preset_loaded(*edit);
        });
}

void Browser_Window_Listener::store_to_favourite(int slot, bool plugin, qvr_midi::Preset* preset)
{
    // The favourites' own actions store it: the global list is written to "favourites.xml" and a
    // shown panel follows. The window's panel does it when there is one, else a panel made for it.
    if (auto* shown = dynamic_cast<Window_Favourites*>(window.get_place_page("Favourites")))
    {
        shown->actions.store_favourite(slot, plugin, preset);
        return;
    }
    Window_Favourites panel(window);
    panel.actions.store_favourite(slot, plugin, preset);
}

void Browser_Window_Listener::init_presets(bool all, int bank, const std::vector<int>& entries,
                                          std::function<void()> done)
{
    if (auto* b = bar())
        b->init_patch(all, bank, entries, std::move(done));
}

void Browser_Window_Listener::upload_presets(bool all, int bank, const std::vector<int>& entries, bool,
                                            std::function<void()> done)
{
    if (auto* b = bar())
        b->upload_patch(all, -1, bank, -1, entries);
    if (done)
        done();
}

void Browser_Window_Listener::show_tag(int kind, int store_index, int value)
{
    auto* bar = window.get_status_bar();
    auto* app = window.get_app();
    if (bar == nullptr || app == nullptr)
        return;
    if (store_index != -1)
    {
        auto* store = app->get_current_presets();
        if (store == nullptr || store->get_current_index() != store_index)
            return; // another entry than the current patch
    }
    const auto* db = app->get_browser_db();
    if (kind == 0 && db != nullptr && db->keeps_categories())
        bar->set_category_index(value);
    else if (kind == 1 && db != nullptr && db->keeps_genres())
        bar->set_genre_index(value);
    else if (kind == 2)
        bar->set_rating_index(value);
}

void Browser_Window_Listener::category_changed(int store_index, int category)
{
    show_tag(0, store_index, category);
}

void Browser_Window_Listener::genre_changed(int store_index, int genre)
{
    show_tag(1, store_index, genre);
}

void Browser_Window_Listener::rating_changed(int store_index, int rating)
{
    show_tag(2, store_index, rating);
}

void Browser_Window_Listener::entry_replaced(int store_index)
{
    if (auto* b = bar())
    {
        b->update_preset_names(true);
        b->show_preset_index(store_index);
    }
}

void Browser_Window_Listener::organiser_shown(bool shown)
{
    if ((window.current_view == View::organiser) == shown)
        return; // the organiser is already shown (or hidden)
    // The organiser sits in a place of the window that stays visible: it learns here that it is
    // shown, which builds its lists the first time.
    if (auto* organiser = dynamic_cast<PresetBrowser*>(window.get_place_page("Organiser")))
        organiser->set_shown(shown);
    window.set_organise_mode(shown);
    // The browser shown now lists the store that applies now: the organiser on entering it, the
    // side panel's browser on leaving it.
    juce::Component* page = nullptr;
    if (shown)
        page = window.get_place_page("Organiser");
    else if (auto* side = window.get_side_panel())
        page = side->get_page("Browser");
    if (auto* browser = dynamic_cast<PresetBrowser*>(page))
        browser->refresh(false);
}

void Browser_Window_Listener::preset_renamed(int store_index, const juce::String& name)
{
    if (auto* b = bar())
        b->update_preset_name(name, store_index);
}

//==================================================================================================

Window_Browser::Window_Browser(MainGUI_Base& window, const juce::String& name, bool organiser)
    : PresetBrowser(name, organiser), window_listener(window)
{
    set_application(window.get_app());
    set_listener(&window_listener);
    // A file load from the presets bar refreshes every browser of the window: each one joins the
    // bar's hook, and one that is gone is skipped.
    if (auto* bar = dynamic_cast<Presets_UI*>(&window.get_presets_bar()))
    {
        juce::Component::SafePointer<PresetBrowser> self(this);
        auto previous = bar->browser_refresh;
        bar->browser_refresh = [self, previous]
        {
            if (previous)
                previous();
            if (self != nullptr)
                self->refresh(false);
        };
    }
    show_store_now();
}

Window_Browser::~Window_Browser()
{
    watch(nullptr);
}

void Window_Browser::visibilityChanged()
{
    if (isShowing() && !is_shown())
        set_shown(true);
    else if (!isShowing())
        set_shown(false);
    if (isShowing())
        show_store_now();
}

void Window_Browser::show_store_now()
{
    // Followed while hidden as well: the side panel shows and hides the browser's place.
    auto& list = get_left_list();
    auto* store = list.get_source() == List::source_external ? nullptr : list.get_store();
    watch(store);
    if (store == nullptr)
        return;
    list.refresh_list();
    if (list.get_source() != List::source_internal)
        return;
    const int current = store->get_current_index();
    for (int row = 0; row < list.get_rows().size(); ++row)
        if (list.store_index_of(row) == current)
        {
            list.get_grid().set_selected(row, false);
            break;
        }
}

void Window_Browser::watch(qvr_midi::Presets* store)
{
    if (store == watched.get())
        return;
    if (auto* previous = watched.get())
        previous->get_name_changes().removeChangeListener(&store_watch);
    watched = store;
    if (store != nullptr)
        store->get_name_changes().addChangeListener(&store_watch);
}

void register_browser_pages()
{
    Page_Registry::set_factory("Browser",
                               [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
                               {
                                   auto browser = std::make_unique<Window_Browser>(window, "Browser", false);
                                   browser->ui_post_create();
                                   return browser;
                               });
    Page_Registry::set_factory("Organiser",
                               [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
                               {
                                   auto* app = window.get_app();
                                   auto* state = app != nullptr ? app->get_app_state() : nullptr;
                                   if (state == nullptr || !state->get_flag("has_patch_browse"))
                                       return nullptr;
                                   auto browser = std::make_unique<Window_Browser>(window, "Organiser", true);
                                   browser->ui_post_create();
                                   return browser;
                               });
}

} // namespace qvr_gui
