// The window's actions on favourites slots, and the favourites panel as a page of the window.
#include "browser/FavouritesPage.h"

#include "browser/Presets_UI.h"
#include "core/Interfaces.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"
#include "presets/FileIO.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"

namespace qvr_gui
{

// Joins the panel to the window: clicks arrive through the panel's listener list, and the
// processor's reports reach plugin_state_changed. Window, panel and a found processor are held
// without ownership and must outlive this object, because the destructor still calls the latter
// two.
Favourites_Actions::Favourites_Actions(MainGUI_Base& w, Favourites& p)
    : window(w), panel(p), processor(nullptr)
{
    // Another kind of application leaves the processor null; the slots then still work, but no
    // state change refreshes the panel.
    if (auto* base = dynamic_cast<qvr_audio_app::AudioApp_Base*>(w.get_app()))
        processor = base->get_processor();
    panel.add_listener(this);
    if (processor != nullptr)
        processor->add_listener(this);
}

Favourites_Actions::~Favourites_Actions()
{
    if (processor != nullptr)
        processor->remove_listener(this);
    panel.remove_listener(this);
}

qvr_midi::Preset* Favourites_Actions::entry(int index, bool plugin)
{
    auto* store = panel.get_store(plugin);
    // For a store of 16 entries, -1 and 16 both give null, which the callers take as nothing to
    // do.
    if (store == nullptr || index < 0 || index >= store->size())
        return nullptr;
    return store->get_preset(index, false, true, true);
}

Presets_UI* Favourites_Actions::bar() const
{
    return dynamic_cast<Presets_UI*>(&window.get_presets_bar());
}

void Favourites_Actions::store_favourite(int index, bool plugin, qvr_midi::Preset* source)
{
    auto* favourite = entry(index, plugin);
    if (favourite == nullptr)
        return;
    // A given source, such as a list entry passed on by the browser's listener, is copied with no
    // look at the editor. The panel's own "+" passes null and takes the other branch.
    if (source != nullptr)
    {
        favourite->copy_from(*source, true);
    }
    else
    {
        // The current patch as the editor shows it; the editor's own dirty reference stays.
        favourite->capture_live_values(0);
        // Added to the slot after the parameter values, so that it holds the window's own data as
        // well.
        window.store_gui_data(favourite);
        juce::String name;
        if (auto* b = bar())
            name = b->get_current_name();
        // The name comes from the presets bar first, then from the work preset, and last from the
        // slot number: index 3 becomes "Favourite 4".
        if (name.isEmpty())
            if (auto* current = window.get_app() != nullptr ? window.get_app()->get_current_presets() : nullptr)
                if (auto* edit = current->get_work_preset(0))
                    name = edit->get_name();
        favourite->set_name(name.isNotEmpty() ? name : juce::String("Favourite ") + juce::String(index + 1), false);
        // Encoded last, once the values and the name are in place.
        favourite->encode_sysex(0, false);
    }
    favourite->set_loaded(true);
    // Only the global list goes to the file; a change to a plug-in slot stays in its store.
    if (!plugin)
        save_global();
}

void Favourites_Actions::clear_favourite(int index, bool plugin)
{
    auto* favourite = entry(index, plugin);
    if (favourite == nullptr)
        return;
    favourite->set_name(Favourites::empty_name, false); // the image stays as it was
    if (!plugin)
        save_global();
}

void Favourites_Actions::recall_favourite(int index, bool plugin)
{
    auto* favourite = entry(index, plugin);
    // An empty slot is refused here because clearing changes only the name: the old patch data is
    // still in the entry and would otherwise load.
    if (favourite == nullptr || favourite->get_name() == Favourites::empty_name)
        return;
    // The answer may come after this object has gone, so the callback holds a weak token and tests
    // it before it touches any member.
    std::weak_ptr<int> token = alive;
    auto go = [this, token, index, plugin](bool ok)
    {
        if (!ok || token.expired())
            return;
        // Looked up again by index, since the store may have changed while the question was open;
        // no entry pointer is kept across the wait.
        if (auto* f = entry(index, plugin))
            apply(*f);
    };
    // Recalling replaces the edit buffer: unsaved edits are offered to be kept first.
    if (auto* b = bar())
        b->can_change_preset(go);
    else
        go(true);
}

// Brings a slot into use: first the editor's values, then the macros and the window, then the
// synthesizer, and last the controls and the shown name. The application's parts are each
// optional, and a missing one skips just its own step.
void Favourites_Actions::apply(qvr_midi::Preset& favourite)
{
    qvr_midi::Preset::LoadOptions load;
    load.reset_preset_val = true;
    favourite.load_gui(0, static_cast<qvr_app::MainGUI_Interface*>(&window), load);
    favourite.load_vmacros();
    window.show_vmacro_assignments();
    window.preset_loaded(favourite);
    if (auto* mp = window.get_app() != nullptr ? window.get_app()->get_midi_processor() : nullptr)
        mp->send_preset(&favourite, favourite.get_kind(), 0);
    if (auto* table = window.get_app() != nullptr ? window.get_app()->get_parameters() : nullptr)
    {
        // Runs after load_gui, so that the controls are redrawn from the recalled values.
        table->refresh_controls(true);
        table->update_dirty_state(true, nullptr);
    }
    // store_favourite reads this name back, so pressing "+" right after a recall stores the patch
    // under the same name.
    if (auto* b = bar())
        b->set_current_name(favourite.get_name());
}

bool Favourites_Actions::save_global()
{
    auto* application = window.get_app();
    auto* store = panel.get_store(false);
    if (application == nullptr || store == nullptr)
        return false;
    const auto file = application->get_user_folder().getChildFile("favourites.xml");
    bool written = false;
    // The callback writes to a local variable, so the result counts only if it is called before
    // save_presets returns; without a call the answer is false.
    qvr_midi::FileIO::save_presets(file.getFullPathName(), "Favourites", store, false,
                                   [&written](bool ok) { written = ok; });
    return written;
}

void Favourites_Actions::plugin_state_changed(bool)
{
    // The host may restore a state from any thread; the panel refreshes on the message thread.
    juce::Component::SafePointer<Favourites> safe(&panel);
    // The panel may be deleted before the message runs; the pointer is then null and nothing
    // happens. Otherwise both lists are read again, not only the plug-in one.
    juce::MessageManager::callAsync(
        [safe]
        {
            if (safe != nullptr)
                safe->ui_post_create();
        });
}

//==================================================================================================

Window_Favourites::Window_Favourites(MainGUI_Base& window)
    : Favourites(window.get_app()), actions(window, *this)
{
}

// Members go before the base class, so the actions can still take themselves off the panel's
// listener list while the panel exists.
Window_Favourites::~Window_Favourites() = default;

void register_favourites_page()
{
    Page_Registry::set_factory("Favourites",
                               [](MainGUI_Base& window) -> std::unique_ptr<juce::Component>
                               {
                                   auto panel = std::make_unique<Window_Favourites>(window);
                                   // Construction alone does not read the stores; this call puts
                                   // the slot names on the buttons before the window gets the
                                   // page.
                                   panel->ui_post_create();
                                   return panel;
                               });
}

} // namespace qvr_gui
