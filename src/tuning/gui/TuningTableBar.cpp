/*
 * Adapts the general presets bar to the table selector the page expects. The constructor
 * translates the page's options into those of the bar, with change hook and menu entries, and
 * hands them over together with the engine's tuning tables; later calls are passed on to the bar.
 */
#include "tuning/gui/TuningTableBar.h"

#include "midi/MIDIProcessor.h"
#include "presets/Presets.h"

namespace qvr_gui
{

// An engine without tuning tables gives a bar of size 0.
TuningTableBar::TuningTableBar(qvr_midi::MIDIProcessor& engine, Tuning::BarOptions opts)
    : options(std::move(opts)),
      bar(engine.get_tuning_tables() != nullptr ? engine.get_tuning_tables()->size() : 0, 1)
{
    setName("TuningTables");
    bar.set_links(engine.get_app(), &engine);
    Presets_UI::Options bar_options;
    bar_options.has_sysex_files = false;
    bar_options.has_sysex_save = false;
    bar_options.has_load_save = true;
    bar_options.load_save_collapsed = true;
    bar_options.auto_save_whole_store = true;
    bar_options.tables = true;
    bar_options.has_load_single = false;
    bar_options.has_load_folder = false;
    bar_options.has_audition = false;
    if (options.change_hook)
    {
        auto hook = options.change_hook;
        // The hook's direct result is dropped here; the bar learns the decision through the
        // continuation alone.
        bar_options.on_change = [hook](Presets_UI::Continuation go) { hook(std::move(go)); };
    }
    // The first Load entry (the table) is flagged, the further ones (the folder) are not.
    for (size_t i = 0; i < options.load_actions.size(); ++i)
        bar_options.add_load_action(options.load_actions[i].text, options.load_actions[i].run, i == 0);
    for (const auto& action : options.save_actions)
        bar_options.add_save_action(action.text, action.run);
    bar.set_presets(options.listener, engine.get_tuning_tables(), bar_options, {});
    if (options.init_hook)
        bar.set_init_hook(options.init_hook);
    bar.set_wide(true, false);
    addAndMakeVisible(bar);
}

TuningTableBar::~TuningTableBar() = default;

void TuningTableBar::set_current_name(const juce::String& name)
{
    bar.set_current_name(name);
    const int current = bar.get_current_index();
    // The combo text is numbered from 1: index 4 with the name "Just" reads "5: Just". At -1, the
    // working table, the name stands alone.
    bar.names_combo.setText(current >= 0 ? juce::String(current + 1) + ": " + name : name, juce::dontSendNotification);
}

void TuningTableBar::resized()
{
    bar.setBounds(getLocalBounds());
}

} // namespace qvr_gui
