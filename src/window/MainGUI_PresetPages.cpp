// The main window and the pages that keep data of a preset beside its parameter values: they
// show the current preset after it changed and write their data into a preset that the window
// stores or sends. Those pages are built with the window; a page built when first shown keeps no
// data of a preset (it reads what it shows when it is made).
#include "window/MainGUI_Base.h"

#include "presets/Presets.h"
#include "window/WindowPage.h"

namespace qvr_gui
{

void MainGUI_Base::store_gui_data(qvr_midi::Preset* preset)
{
    if (preset == nullptr)
        return;
    for_each_page([preset](Window_Page& page) { page.store_into(*preset); });
}

void MainGUI_Base::preset_changed(int part, int index, const juce::String& name, bool, bool dirty)
{
    const bool ours = show_preset_in_status_bar(part, name, dirty);
    update_all(true, true);
    // The mark shows what the sections show: a patch applied over an edit with the same values
    // (the synthesizer's patch fetched after a restart brought the edit back) is as edited as
    // before, though no section changed its state.
    if (ours)
        check_dirty(false);
    auto* store = app != nullptr ? app->get_current_presets() : nullptr;
    // The status bar shows the tags of the preset it names.
    if (auto* named = store == nullptr || !ours ? nullptr
                      : index == -1          ? store->get_work_preset(0)
                                             : store->get_preset(index))
        show_preset_tags(*named);
    // The preset that is current already: only its name and dirty state changed.
    if (auto* patches = app != nullptr ? app->get_presets() : nullptr;
        patches != nullptr && index != -1 && index == patches->get_current_index())
        return;
    // The synthesizer's patch fetched into the edit buffer: the pages show it once the fetch is
    // done (do_post_fetch).
    if (applying_fetch && index == -1)
        return;
    if (auto* preset = store != nullptr ? store->get_work_preset(0) : nullptr)
        show_preset_in_pages(*preset);
}

void MainGUI_Base::show_preset_in_pages(qvr_midi::Preset& preset)
{
    showing_restored = false;
    for_each_page([&preset](Window_Page& page) { page.show_preset(preset); });
}

qvr_midi::Preset* MainGUI_Base::restored_edit_entry(qvr_midi::Presets& store)
{
    return showing_restored && app->has_restored_edit()
               ? store.get_preset(store.get_current_index(), false, true, false)
               : nullptr;
}

void MainGUI_Base::show_current_preset(Window_Page& page)
{
    auto* store = app != nullptr ? app->get_current_presets() : nullptr;
    auto* edit = store != nullptr ? store->get_work_preset(0) : nullptr;
    if (edit == nullptr)
        return;
    auto* entry = restored_edit_entry(*store);
    if (entry != nullptr && entry != edit)
        page.show_edit(*edit, *entry);
    else
        page.show_preset(*edit);
}

void MainGUI_Base::do_post_fetch()
{
    // Posted also on the message thread: the after-fetch calls come once the engine has finished
    // its own part (controls, host, the window's -101). The window's own pointer to itself was
    // made on the message thread, so any thread may copy it.
    juce::MessageManager::callAsync(
        [safe = self]
        {
            if (auto* window = static_cast<MainGUI_Base*>(safe.getComponent()))
                window->after_fetch();
        });
}

void MainGUI_Base::after_fetch()
{
    auto* store = app != nullptr ? app->get_current_presets() : nullptr;
    auto* edit = store != nullptr ? store->get_work_preset(0) : nullptr;
    if (edit == nullptr)
        return;
    // An edit restored from the last session that the fetch brought back stays an edit of its
    // slot's stored entry.
    auto* entry = restored_edit_entry(*store);
    auto& reference = entry != nullptr ? *entry : *edit;
    for_each_page([edit, &reference](Window_Page& page) { page.after_fetch(*edit, reference); });
}

bool MainGUI_Base::preset_loaded(qvr_midi::Preset& preset)
{
    show_preset_in_pages(preset);
    show_preset_tags(preset);
    return true;
}

} // namespace qvr_gui
