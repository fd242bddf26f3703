// The Vire main window's part editing: the part texts in the status bar, the part buttons' check,
// the category of the shown part and the copy and paste of a whole patch or part.
#include "editor/VireMainGUI.h"

#include "core/AppState.h"
#include "device/VireApp.h"
#include "device/VireAppState.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "window/PresetsBarSeam.h"

namespace qvr_tq::Vire
{

namespace
{
/** The bytes of one patch inside its dump, and where part B's start in the multi's. */
constexpr int part_bytes = 380;
constexpr int part_b_offset = 512;

/** Whether the parameter holds a text (a patch name) rather than a number. */
bool is_text(const qvr_midi::Parameter& p)
{
    return p.type == 19 || p.type == 6;
}

/** The value of a parameter: current, else stored, else 0. */
int value_or_stored(const qvr_midi::Parameter& p)
{
    int v = p.get_value();
    if (v == qvr_midi::unset_value)
        v = p.get_stored_value();
    return v == qvr_midi::unset_value ? 0 : v;
}

/** Whether `p` lies in the data of page `page` (0 the single patch, 1 part A, 2 part B): the
    first 380 bytes of that patch. `tail` gets its path inside the patch. */
bool in_page(const qvr_midi::Parameter& p, int page, juce::String& tail)
{
    if (p.sysex_offset < 0)
        return false;
    int offset = p.sysex_offset;
    if (page == 0)
    {
        if (p.sysex_kind != 1 || p.path.startsWith("/t1/") || p.path.startsWith("/t2/"))
            return false;
        tail = p.path;
    }
    else
    {
        const auto prefix = "/t" + juce::String(page);
        if (p.sysex_kind != 2 || !p.path.startsWith(prefix + "/"))
            return false;
        tail = p.path.substring(prefix.length());
        if (page == 2)
            offset -= part_b_offset;
    }
    return offset >= 0 && offset < part_bytes;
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
    vire_status_bar->set_patch_name(multi_name);
    vire_status_bar->set_patch_dirty(false);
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
        // Each mode shows the name it showed when it was left.
        if (multi)
            patch_name = bar->get_patch_name();
        else
            multi_name = bar->get_patch_name();
        bar->set_patch_name(multi ? multi_name : patch_name);
        bar->set_patch_dirty(false);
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
    if (button == find_bar_button("Synth"))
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
    edited->load_gui(qvr_midi::Preset::LoadOptions{});
    table->refresh_controls(true);
    update_all(true, true);
    show_part_info(part_b ? 1 : 0);
}

void MainGUI::copy_or_paste_part(int page, bool paste)
{
    auto* table = app != nullptr ? app->get_parameters() : nullptr;
    if (table == nullptr || page < 0 || page > 2)
        return;
    if (!paste)
    {
        part_clipboard.clear();
        part_clipboard_texts.clear();
        juce::String tail;
        for (auto* p : table->get_parameter_list())
            if (p != nullptr && in_page(*p, page, tail))
            {
                if (is_text(*p))
                    part_clipboard_texts[tail] = p->get_text();
                else
                    part_clipboard[tail] = value_or_stored(*p);
            }
        return;
    }
    // A paste goes only into what is being edited: the synthesizer holds that, and a fetch on
    // the next switch would silently replace anything else.
    if ((part_clipboard.empty() && part_clipboard_texts.empty()) || (page == 0) == multi_mode)
        return;
    juce::String tail;
    bool changed = false;
    for (auto* p : table->get_parameter_list())
    {
        if (p == nullptr || !in_page(*p, page, tail))
            continue;
        if (is_text(*p))
        {
            const auto it = part_clipboard_texts.find(tail);
            if (it != part_clipboard_texts.end() && it->second != p->get_text())
            {
                p->set_val(it->second, true, false);
                changed = true;
            }
            continue;
        }
        const auto it = part_clipboard.find(tail);
        if (it == part_clipboard.end() || it->second == p->get_value())
            continue;
        p->set_val(it->second, true, true);
        changed = true;
    }
    // The synthesizer takes the pasted patch or part as one image of what is edited: values
    // known only by their place in the dump (the name among them) have no controller.
    auto* mp = app->get_midi_processor();
    auto* store = app->get_current_presets();
    if (auto* edit = store != nullptr ? store->get_work_preset(0) : nullptr; changed && edit != nullptr && mp != nullptr)
    {
        edit->capture_live_values(0);
        mp->send_preset(edit, store->get_kind(), 0);
    }
    table->refresh_controls(true);
    update_all(true, true);
    if (page > 0)
        show_part_info(page - 1);
}

} // namespace qvr_tq::Vire
