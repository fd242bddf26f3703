#pragma once
// A tuning page on a plug-in instance connected to the simulated instrument, with a listener that
// counts the page's changes of the live table before handing them on to the engine.

#include "IntegrationSupport.h"

#include "midi/mts/TuningTable.h"
#include "tuning/gui/TuningEditors.h"
#include "tuning/gui/TuningTableBar.h"

namespace tq_tuninggui
{

/** Counts every change, then passes it to the engine. */
struct Counting_Listener : qvr_midi::TuningData::Listener
{
    void tuning_changed(int note, int target, int offset) override
    {
        notes.push_back(note);
        if (engine != nullptr)
            engine->tuning_changed(note, target, offset);
    }
    qvr_midi::TuningData::Listener* engine = nullptr;
    std::vector<int> notes;
};

/** A connected instance and its tuning page, built (1200 x 900) with table 0 applied. */
struct Page_Rig
{
    Page_Rig();
    ~Page_Rig();

    qvr_gui::Tuning::Note& row(int note) { return *page->get_rows()[(size_t) note]; }
    qvr_gui::TuningTableBar& bar() { return *dynamic_cast<qvr_gui::TuningTableBar*>(page->get_presets_bar()); }
    qvr_midi::TuningData::TuningTable live() { return s.midi().get_live_tuning(); }

    /** The bulk tuning dumps the instrument received since the last call. */
    std::vector<std::vector<juce::uint8>> take_dumps();

    /** The user stores the live table into the current one: the bar's Store button, then the
        first entry of its menu ("Store: " and the current table). */
    void store();

    /** The menu the bar's button `caption` opens, dismissed (every item as its text, "-" for a
        separator; the test fails when no menu opens). */
    juce::StringArray menu_of_button(const juce::String& caption);

    /** The user clicks the bar's button `caption` and picks `item` in the menu it opens (the
        test fails when no menu opens or it has no such item). */
    void choose(const juce::String& caption, const juce::String& item);

    tq_test::Sim_Instance s;
    Counting_Listener counting;
    std::unique_ptr<qvr_gui::Tuning> page;
};

/** The folder of the fixture files. */
inline juce::File fixtures()
{
    return juce::File(TQ_TUNINGGUI_FIXTURES);
}

} // namespace tq_tuninggui
