// The edition's buttons in the main selector: "Mod", "FX1", "Multi", "A + B" and "Wave".
#include "editor/VireMainGUI.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "device/VireApp.h"
#include "device/VireAppState.h"
#include "device/VireSysexProcessor.h"
#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"
#include "platform/Modifiers.h"
#include "presets/BrowserDB.h"
#include "shell/AutoSave.h"
#include "window/PageHooks.h"
#include "window/SubPanel_Interface.h"

namespace qvr_tq::Vire
{

void MainGUI::create_ui()
{
    qvr_gui::MainGUI_Base::create_ui();
    rebuild_selector();
    // The presets bar lives in the status bar; the randomise and morph panels offer its presets.
    if (vire_status_bar != nullptr && vire_status_bar->docked_component == nullptr &&
        get_presets_bar_interface() != nullptr)
    {
        vire_status_bar->docked_component = &get_presets_bar();
        vire_status_bar->dock_presets_bar = true;
        vire_status_bar->resized();
    }
    send_preset_names();
}

void MainGUI::create_selector(qvr_gui::Selector_Base* selector, juce::Array<juce::TextButton*>& front,
                              juce::Array<juce::TextButton*>& middle, juce::Array<juce::TextButton*>&, bool clear)
{
    const bool tablet = qvr_audio_app::Layout::tablet.load();
    if (current_view != qvr_gui::View::perform)
    {
        mod_button.getProperties().set("selector_page", true);
        middle.add(&mod_button);
        if (tablet)
            middle.add(&fx_button);
    }
    // Choosers and "A + B" keep their state when another view button is chosen.
    for (auto* b : {&fx_button, &multi_button, &both_parts_button})
    {
        b->in_selector_group = false;
        b->setRadioGroupId(0);
    }
    if (zurezu)
    {
        front.add(&multi_button);
        multi_button.set_options({"Multi", "Single"},
                                 [this](int i)
                                 {
                                     multi_button.setToggleState(false, juce::dontSendNotification);
                                     set_edit_multi(i == 1, true);
                                 },
                                 true);
    }
    juce::Array<juce::TextButton*> none;
    qvr_gui::MainGUI_Base::create_selector(selector, front, middle, none, clear);

    if (zurezu && tablet)
        fx_button.set_options({"Global", "FX", "FM"},
                              [this](int i)
                              {
                                  for (auto* page : {single_page.get(), part_a_page.get(), part_b_page.get()})
                                      if (page != nullptr)
                                      {
                                          page->show_fx_row = i == 1;
                                          page->resized();
                                          page->update_visibility();
                                          page->show_fm_row = i == 2;
                                          page->resized();
                                          page->update_visibility();
                                      }
                              },
                              true);
    else
        fx_button.set_options({"Global", "FX"},
                              [this](int i)
                              {
                                  single_page->show_fx_row = i == 1;
                                  single_page->resized();
                                  single_page->update_visibility();
                              },
                              true);
    both_parts_button.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xffffffffu));
    both_parts_button.setColour(juce::TextButton::textColourOnId, juce::Colour(0xff000000u));
}

bool MainGUI::selector_selected(juce::Button* button)
{
    // CTRL-click on "Synth", "Part A" or "Part B" copies that patch or part, CTRL+SHIFT-click
    // pastes into it; the page shown stays as it was.
    if (const int page = part_page_of(button); page >= 0 && zurezu && qvr_platform::modifiers().ctrl_down())
    {
        // Switching the clicked button on first switches the other part button off, which reports
        // that as a click too: only the clicked button copies or pastes. The selection then goes
        // back to the part shown, which switches the clicked button off again.
        if (!button->getToggleState() && button->getRadioGroupId() != 0)
            return true;
        copy_or_paste_part(page, qvr_platform::modifiers().shift_down());
        if (auto* selector = get_main_selector())
            selector->select(current_part == 0   ? qvr_gui::caption_of(qvr_gui::Door_Id::synth)
                             : current_part == 1 ? "Part A"
                                                 : "Part B",
                             false);
        return true;
    }
    mod_shown = false;
    if (button == &both_parts_button)
    {
        auto* state = app != nullptr ? app->get_app_state() : nullptr;
        if (state != nullptr) // only an existing setting is changed
            state->set_existing_int_setting("select_control_all", button->getToggleState() ? 1 : 0);
        return true;
    }
    if (qvr_gui::MainGUI_Base::selector_selected(button))
    {
        if (const int page = part_page_of(button); page > 0 && page == current_part)
            accept_part(page);
        return true;
    }
    if (button == &mod_button)
    {
        mod_shown = button->getToggleState();
        for (auto* page : {single_page.get(), part_a_page.get(), part_b_page.get()})
            if (page != nullptr)
                page->show_mods(false, 0, -1);
        show_view(qvr_gui::View::synth);
        update_visibility();
        return true;
    }
    if (button == &wave_button)
    {
        wave_shown = button->getToggleState();
        update_visibility();
        return true;
    }
    return button == &multi_button;
}

void MainGUI::set_edit_multi(bool multi, bool send)
{
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    auto* menu = table != nullptr ? table->find("/synth/menu") : nullptr;
    if (multi == multi_mode || menu == nullptr)
        return;
    // From here on the live name and edited state are the multi's, and the edit buffer's file
    // keeps what it holds: the single patch as the user leaves it goes there first, so that an
    // edit made since the last timed save is not lost at a quit in the multi.
    if (multi)
        if (auto* vire_app = dynamic_cast<App*>(app))
            vire_app->get_auto_save().save_edit_buffer(false);
    multi_mode = multi;
    // The parameter mirrors the mode (quietly: its listener is for the synthesizer's own
    // switches), so that the synthesizer switching back later is seen as a change.
    menu->stored_value = multi ? 1 : 0;
    menu->set_val(multi ? 1 : 0, false, false);
    auto* mp = app->get_midi_processor();
    if (send && mp != nullptr)
        mp->output_param_cc(menu, multi ? 1 : 0, multi ? 0 : juce::jmax(0, current_part - 1), true);
    auto* sysex = mp != nullptr ? dynamic_cast<Sysex_Processor*>(mp->get_sysex_processor()) : nullptr;
    int page = 0;
    if (multi)
    {
        page = last_part == -1 ? 1 : last_part;
        show_synth_button = false;
        part_pages.clear();
        part_pages.add(&part_a_button);
        part_pages.add(&part_b_button);
        part_pages.add(&both_parts_button);
        if (sysex != nullptr)
            sysex->fetch(2, 0, false, -1);
    }
    else
    {
        last_part = current_part;
        show_synth_button = true;
        part_pages.clear();
        if (sysex != nullptr)
            sysex->fetch(1, 0, false, -1);
    }
    // The edited kind: the multi (2) or the single patch (1), part 0. The table's dirty state,
    // the Store alert and the discard check look at the parameters of this kind.
    if (mp != nullptr)
    {
        mp->current_kind = multi ? 2 : 1;
        mp->current_part = 0;
    }
    edit_multi = multi;
    current_part = page;
    rebuild_selector();
    if (multi)
        if (auto* selector = get_main_selector())
            selector->select(page == 1 ? "Part A" : "Part B", false);
    if (auto* state = dynamic_cast<AppState*>(app->get_app_state()))
    {
        state->multi_view = multi;
        // The browser turns to the database of what is edited: the location it names becomes that
        // database's own (the multis' locations while the multi is edited, the patches' after).
        if (auto* db = multi ? app->get_browser_db2() : app->get_browser_db())
            state->browser_location = db->get_location();
    }
    // The side panel's browser lists it at once when it shows, without the genre and rating
    // filters while the multi is edited.
    if (auto* side = get_side_panel())
        if (auto* browser = dynamic_cast<qvr_gui::Browser_Target*>(side->get_page("Browser")))
        {
            browser->set_genre_and_rating_filters(!multi);
            browser->refresh(true);
        }
    select_part(page, true, true);
    show_edit_mode(multi, page);
    update_visibility();
    table->refresh_controls(true);
}

void MainGUI::bind_synth_menu()
{
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    auto* mp = app != nullptr ? app->get_midi_processor() : nullptr;
    auto* menu = table != nullptr ? table->find("/synth/menu") : nullptr;
    if (menu == nullptr || mp == nullptr)
        return;
    addChildComponent(synth_menu_toggle);
    mp->map_param_to_cc(0, menu->index, &synth_menu_toggle, -1, false);
}

void MainGUI::unbind_synth_menu()
{
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    auto* mp = app != nullptr ? app->get_midi_processor() : nullptr;
    if (auto* menu = table != nullptr ? table->find("/synth/menu") : nullptr)
        if (menu->get_control() == &synth_menu_toggle)
            menu->set_control(nullptr);
    if (mp != nullptr)
        for (int n = 0; n < qvr_midi::MIDIProcessor::num_ports; ++n)
            if (auto* port = mp->get_port(n))
                port->unbind_control(&synth_menu_toggle);
}

} // namespace qvr_tq::Vire
