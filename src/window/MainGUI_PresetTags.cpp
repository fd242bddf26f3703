// The main window after presets were loaded or applied: the pages take the patch the editor
// holds, the presets bar's names, the status bar's category, genre and rating; the organiser
// view; the macro and modulation panels a mapping opens.
#include "window/MainGUI_Base.h"

#include "core/AppState.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"
#include "presets/BrowserDB.h"
#include "presets/Presets.h"
#include "window/SynthMain_Base.h"
#include "window/WindowPage.h"

namespace qvr_gui
{

void MainGUI_Base::presets_loaded()
{
    if (app == nullptr || app->is_external())
        return;
    // A loader thread may report: everything below touches pages and bars, so the whole
    // operation runs on the message thread.
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::Component::SafePointer<MainGUI_Base> safe(this);
        juce::MessageManager::callAsync(
            [safe]
            {
                if (safe != nullptr)
                    safe->presets_loaded();
            });
        return;
    }
    auto* store = app->get_current_presets();
    if (store != nullptr && store->size() > 0)
        if (auto* preset = store->get_preset(0, false, true, true))
        {
            // The D-Ozara assignments of the patch the editor holds: the edit buffer an earlier
            // session left, else the store's current preset.
            const int current = store->get_current_index();
            auto* held = preset;
            if (app->has_restored_patch())
                held = store->get_work_preset(0);
            else if (current > 0 && current < store->size())
                held = store->get_preset(current, false, true, true);
            if (held != nullptr)
                for_each_page([held](Window_Page& page) { page.presets_loaded(*held); });
            show_vmacro_assignments();
            show_preset_tags(*preset);
        }
    get_presets_bar().handleCommandMessage(1); // the bar's preset names, numbered as it shows them
}

void MainGUI_Base::show_vmacro_assignments()
{
    for_each_page([](Window_Page& page) { page.vmacro_records_changed(); });
}

void MainGUI_Base::show_preset_tags(const qvr_midi::Preset& preset)
{
    auto* bar = get_status_bar();
    if (bar == nullptr || !app_flag("has_patch_browse"))
        return;
    const auto* db = app->get_browser_db();
    if (db != nullptr && db->keeps_categories())
        bar->set_category_index(juce::jmax(0, preset.get_category(false)));
    if (db != nullptr && db->keeps_genres())
        bar->set_genre_index(juce::jmax(0, preset.get_genre(false)));
    bar->set_rating_index(preset.get_rating());
}

View MainGUI_Base::set_organise_mode(bool on)
{
    if ((current_view == View::organiser) == on)
        return current_view;
    if (auto* page = current_synth_page())
        page->setEnabled(!on);
    get_presets_bar().setEnabled(!on);
    if (main_selector != nullptr)
        main_selector->setEnabled(!on);
    show_view(on ? View::organiser : View::back);
    if (!on)
        get_presets_bar().handleCommandMessage(1);
    resized();
    return current_view;
}

void MainGUI_Base::show_macro(int route)
{
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    // Without a macro layout there is no page to open (and nothing to divide by).
    if (current_view != View::synth || table == nullptr || table->slots_per_macro <= 0 || route < 0)
        return;
    if (auto* page = get_synth_page(-1))
        page->show_extra(true, route / table->slots_per_macro, route % table->slots_per_macro);
}

void MainGUI_Base::show_mod(int which, int route)
{
    if (current_view != View::synth)
        return;
    if (auto* page = get_synth_page(-1))
        page->show_mods(true, which, route);
}

} // namespace qvr_gui
