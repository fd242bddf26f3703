#include "perform/PresetPairPanel.h"

#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"
#include "presets/Presets.h"

namespace qvr_gui
{

Preset_Pair_Panel::Preset_Pair_Panel(const juce::String& name, Exclusion exclusion,
                                     const juce::String& exclude_text)
    : UIComponent_Base(name), exclude_button(exclude_text), kind(exclusion)
{
    preset_1_box.setTooltip("1st preset");
    preset_2_box.setTooltip("2nd preset");
    exclude_button.setButtonText(qvr_audio_app::Layout::phone.load() ? "Excl" : exclude_text);
    exclude_button.setClickingTogglesState(true);
    exclude_button.setTooltip("Exclude parameters");
    // The lists open as grids over the main window, which has the room for their columns.
    for (auto* box : {&preset_1_box, &preset_2_box})
        box->open_grid_over(
            [this]
            {
                auto* gui = get_main_gui();
                return gui != nullptr ? gui->get_component() : nullptr;
            });
}

Preset_Pair_Panel::~Preset_Pair_Panel() = default;

qvr_midi::Parameters* Preset_Pair_Panel::table()
{
    auto* engine = get_midi_processor();
    return engine != nullptr ? engine->get_parameters() : nullptr;
}

qvr_midi::Presets* Preset_Pair_Panel::store()
{
    auto* application = get_app();
    return application != nullptr ? application->get_current_presets() : nullptr;
}

void Preset_Pair_Panel::fill_choosers(const juce::StringArray& names)
{
    const int n = names.size();
    // The same slots under new names (a rename, a store) keep the choices made; a new list
    // starts at its first two entries.
    const bool same_slots = preset_1_box.getNumItems() == n && n > 0;
    const int first = same_slots ? preset_1_box.getSelectedItemIndex() : (n > 0 ? 0 : -1);
    const int second = same_slots ? preset_2_box.getSelectedItemIndex() : (n > 1 ? 1 : -1);
    // At least one row, so that fewer than eight names still have cells.
    const int rows = juce::jlimit(1, 12, (n + 7) / 8);
    for (auto* box : {&preset_1_box, &preset_2_box})
        box->set_items(8, rows, names, SelectionComponent::Options());
    preset_1_box.setSelectedItemIndex(first, juce::dontSendNotification);
    preset_2_box.setSelectedItemIndex(second, juce::dontSendNotification);
}

void Preset_Pair_Panel::send_chosen(const juce::ComboBox& chooser)
{
    const int index = chooser.getSelectedItemIndex();
    auto* s = store();
    auto* engine = get_midi_processor();
    if (index < 0 || s == nullptr || engine == nullptr || index >= s->size())
        return;
    engine->send_preset(&s->get(index, false, true, true), -1, 0);
}

void Preset_Pair_Panel::exclude_clicked()
{
    const bool on = exclude_button.getToggleState();
    const int mode = (int)kind;
    auto* t = table();
    if (t != nullptr)
        t->set_exclude_mode(on ? qvr_midi::Parameters::exclusion_colour : 0, on, mode);
    auto* application = get_app();
    if (auto* state = application != nullptr
                          ? dynamic_cast<qvr_audio_app::AppState*>(application->get_app_state())
                          : nullptr)
        (kind == Exclusion::randomise ? state->exclude_rand_mode : state->exclude_morph_mode) = on;
    if (show_excluded_controls)
        show_excluded_controls(on, mode);
    if (!on && t != nullptr)
    {
        // The choices made while the mode was on are kept, then the stored ones apply again.
        t->save_section_exclusions(kind == Exclusion::randomise);
        t->load_section_exclusions();
    }
    listeners.call([on](Listener& l) { l.exclude_changed(on); });
}

} // namespace qvr_gui
