// The Vire main window's part editing: the part texts in the status bar, the part buttons' check,
// the question which part an initialisation applies to, the category of the shown part and the
// copy and paste of a whole patch or part.
#include "editor/VireMainGUI.h"

#include "core/AppState.h"
#include "device/VireApp.h"
#include "device/VireAppState.h"
#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "platform/Dialogs.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "window/PresetsBarSeam.h"

#include <utility>
#include <vector>

namespace qvr_tq::Vire
{

namespace
{
/** The bytes of one patch inside its dump, and where part B's start in the multi's. */
constexpr int part_bytes = 380;
constexpr int part_b_offset = 512;

/** The question which part a multi initialisation applies to: buttons `part_a`, `part_b`, "All"
    and "Cancel"; the continuation gets 0, 1 or -1 ("All"), and nothing on "Cancel" or when the
    box is dismissed. */
std::function<void(std::function<void(int)>)> make_part_question(const juce::String& part_a,
                                                                 const juce::String& part_b)
{
    return [part_a, part_b](std::function<void(int)> continuation)
    {
        // Only a chosen button initialises: "All" the whole multi, "Cancel" or closing the box
        // nothing (both parts of the multi would otherwise be lost by a stray Escape).
        qvr_platform::dialogs().ask_choice(juce::MessageBoxIconType::WarningIcon, "Initialise",
                                           "Do you wish to initialise a part or all of the multi?",
                                           {part_a, part_b, "All", "Cancel"},
                                           [continuation](int button)
                                           {
                                               if (!continuation || button < 0 || button > 2)
                                                   return;
                                               continuation(button == 2 ? -1 : button);
                                           });
    };
}

/** The value of a parameter: current, else stored, else 0. */
int value_or_stored(const qvr_midi::Parameter& p)
{
    int v = p.get_value();
    if (v == qvr_midi::unset_value)
        v = p.get_stored_value();
    return v == qvr_midi::unset_value ? 0 : v;
}

} // namespace

void MainGUI::show_update_notice(const juce::String& text)
{
    if (vire_status_bar != nullptr)
        vire_status_bar->set_update_version(text);
}

void MainGUI::show_part_info(int part)
{
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    auto* name = table != nullptr ? table->find(table->get_part_path("/patch/name", part)) : nullptr;
    auto* category = table != nullptr ? table->find(table->get_part_path("/patch/category", part)) : nullptr;
    if (vire_status_bar == nullptr)
        return;
    vire_status_bar->multi_label.setText("Part: " + (name != nullptr ? name->get_text() : juce::String()),
                                         juce::dontSendNotification);
    if (category != nullptr)
        vire_status_bar->set_category_index(value_or_stored(*category));
}

bool MainGUI::accept_part(int page)
{
    if (page == 0 || vire_status_bar == nullptr)
        return true;
    // The status bar goes on naming the current multi (the current patch's record).
    show_part_info(page - 1);
    return true;
}

void MainGUI::set_patch_category(int index)
{
    auto* state = app != nullptr ? dynamic_cast<AppState*>(app->get_app_state()) : nullptr;
    if (state == nullptr || !state->multi_view)
    {
        qvr_gui::MainGUI_Base::set_patch_category(index);
        return;
    }
    auto* table = app->get_parameters();
    const int part = current_part == 2 ? 1 : 0;
    if (auto* p = table != nullptr ? table->find(table->get_part_path("/patch/category", part)) : nullptr)
        p->set_val(index, true, true);
}

void MainGUI::show_edit_mode(bool multi, int page)
{
    auto* bar = vire_status_bar.get();
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    if (bar != nullptr)
    {
        // Each mode shows the name it showed when it was left (taken up again below).
        const auto shown = table != nullptr ? table->get_current_patch().get_name() : bar->get_patch_name();
        if (multi)
            patch_name = shown;
        else
            multi_name = shown;
        const auto path = multi ? table->get_part_path("/patch/category", page - 1) : juce::String("/patch/category");
        if (auto* category = table != nullptr ? table->find(path) : nullptr)
            bar->set_category_index(value_or_stored(*category));
        bar->genre_combo.setVisible(!multi);
        bar->rating_combo.setVisible(!multi);
    }
    auto* store = multi ? app->get_multis() : nullptr;
    if (store == nullptr)
        store = app->get_presets();
    app->set_current_presets(store);
    if (auto* presets_bar = get_presets_bar_interface())
    {
        presets_bar->attach_store(store);
        presets_bar->set_part_question(multi ? make_part_question("Part A", "Part B") : nullptr);
    }
    // The multi shown first is the multi store's current one (the slot a restart brought back).
    if (multi && multi_name.isEmpty() && store->size() > 0)
        if (auto* current = store->get_preset(store->get_current_index(), false, true, true))
            multi_name = current->get_name(false);
    // The current patch is the mode's own again: its name as left, its edited state as the
    // table finds it.
    if (const auto& kept = multi ? multi_name : patch_name; table != nullptr && kept.isNotEmpty())
        table->get_current_patch().set_name(kept);
    check_dirty(false);
    if (multi)
        show_part_info(page - 1);
    if (bar != nullptr)
    {
        bar->multi_label.setVisible(multi);
        bar->resized();
    }
}

int MainGUI::part_page_of(juce::Button* button) const
{
    if (button == door_button(qvr_gui::Door_Id::synth))
        return 0;
    if (button == &part_a_button)
        return 1;
    if (button == &part_b_button)
        return 2;
    return -1;
}

bool MainGUI::takes_browser_patches() const
{
    const auto* state = app != nullptr ? dynamic_cast<const AppState*>(app->get_app_state()) : nullptr;
    return zurezu && multi_mode && state != nullptr && state->multi_view &&
           state->browser_location.contains("Single");
}

void MainGUI::take_browser_patch(qvr_midi::Preset& patch)
{
    auto* vire_app = dynamic_cast<App*>(app);
    auto* multis = app != nullptr ? app->get_multis() : nullptr;
    auto* edited = multis != nullptr ? multis->get_work_preset(0) : nullptr;
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    if (vire_app == nullptr || edited == nullptr || table == nullptr)
        return;
    // The part goes into the multi the editor shows, not into the stored one: the other part
    // keeps its edits, and the stored multi is only changed when the user stores.
    const bool part_b = current_part == 2;
    edited->capture_live_values(0);
    vire_app->copy_patch_to_part(patch, part_b, false); // sends the edited multi
    // Loading takes a text (the part's name) as the stored one; the stored multi stays the
    // reference of the edited marks, so that the multi shows as edited where it differs from its
    // slot (the status bar's mark, Store's alert) and another multi replaces it only on the
    // user's word.
    const int kind = multis->get_kind();
    std::vector<std::pair<qvr_midi::Parameter*, juce::String>> stored_texts;
    for (auto* p : table->get_parameter_list())
        if (p != nullptr && p->sysex_kind == kind && p->type == 19)
            stored_texts.emplace_back(p, p->get_stored_text());
    edited->load_gui(qvr_midi::Preset::LoadOptions{});
    for (auto& [p, stored] : stored_texts)
        p->stored_text = stored;
    table->update_dirty_state(true, nullptr);
    table->refresh_controls(true);
    update_all(true, true);
    show_part_info(part_b ? 1 : 0);
}

bool MainGUI::part_names_edited() const
{
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    if (!multi_mode || table == nullptr)
        return false;
    for (int part = 0; part < 2; ++part)
        if (auto* name = table->find(table->get_part_path("/patch/name", part));
            name != nullptr && name->get_text() != name->get_stored_text())
            return true;
    return false;
}

void MainGUI::preset_changed(int kind, int index, const juce::String& name, bool b, bool dirty)
{
    qvr_gui::MainGUI_Base::preset_changed(kind, index, name, b, dirty);
    if (zurezu && multi_mode && current_part > 0)
        show_part_info(current_part - 1);
}

void MainGUI::copy_or_paste_part(int page, bool paste)
{
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    auto* mp = app != nullptr ? app->get_midi_processor() : nullptr;
    auto* sysex = mp != nullptr ? mp->get_sysex_processor() : nullptr;
    if (table == nullptr || sysex == nullptr || page < 0 || page > 2)
        return;
    // A paste goes only into what is being edited: the synthesizer holds that, and a fetch on
    // the next switch would silently replace anything else.
    if (paste && (part_clipboard.empty() || (page == 0) == multi_mode))
        return;
    // The button's patch or part as bytes of its image: the single patch's (kind 1) or the
    // multi's (kind 2, part B 512 bytes after part A). The image first takes the live values of
    // its kind, so that it holds what the editor shows.
    const int kind = page == 0 ? 1 : 2;
    const int offset = page == 2 ? part_b_offset : 0;
    sysex->store_live_values(nullptr, kind, 0, false);
    {
        auto lock = sysex->lock_formats();
        auto* format = sysex->find_format(kind, 0);
        if (format == nullptr || format->get_data() == nullptr || format->length < offset + part_bytes)
            return;
        auto* bytes = format->get_data() + offset;
        if (!paste)
        {
            part_clipboard.assign(bytes, bytes + part_bytes);
            return;
        }
        // A part that already holds these bytes takes nothing and sends nothing.
        if (std::equal(part_clipboard.begin(), part_clipboard.end(), bytes))
            return;
        std::copy(part_clipboard.begin(), part_clipboard.end(), bytes);
    }
    // The edited image goes back into the parameters and, as one image, to the synthesizer:
    // values known only by their place in the dump (the name among them) have no controller.
    table->apply_sysex_full(nullptr, 1, 0, 0);
    sysex->send_current(kind, 0, nullptr);
    mp->reset_sent_values(0);
    table->refresh_controls(true);
    update_all(true, true);
    if (page > 0)
        show_part_info(page - 1);
}

} // namespace qvr_tq::Vire
