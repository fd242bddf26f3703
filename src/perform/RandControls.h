#pragma once

#include "controls/MySlider.h"
#include "pages/Section_Services.h"
#include "perform/PresetPairPanel.h"

#include <functional>

namespace qvr_gui
{

/** The randomise panel: four randomisation types ("Abs", "Rel", "Preset", "Combi") with the
    settings of the chosen type, "Rand" and "Undo", and the randomise-exclusion mode in which a
    click on a control of the editor pages excludes its parameter. Every randomise request of the
    sections goes through `randomise` with this panel's settings; the parameter table computes and
    sends the values. Message thread only. */
class RandControls : public Preset_Pair_Panel,
                     public Randomiser_Interface,
                     public juce::Button::Listener,
                     public juce::ComboBox::Listener
{
public:
    /** Hears of the exclusion mode. */
    using Listener = Preset_Pair_Panel::Listener;

    /** What the panel asks of the main window; an unset hook falls back to the parameter table
        (refresh: the bound controls re-read their values; marks: the table's own overlay). */
    struct Window_Hooks
    {
        std::function<void()> refresh_pages;                        ///< after "Undo"
        std::function<void(bool on, int mode)> show_excluded_controls; ///< exclusion marks
    };

    /** Builds every control at its default ("Abs", amount 100, Clip and Dials Only on). */
    RandControls();
    ~RandControls() override;

    /** Fills the type, direction and source choosers and selects "Abs" and "Up/Down". */
    void ui_post_create() override;
    /** Links the panel and fills its choosers. */
    void set_processor(qvr_app::MainGUI_Interface* gui, qvr_midi::MIDIProcessor* processor) override;
    /** Fills both preset choosers with `names` (8 columns) and sets "Max Preset" to 1..n. */
    void set_preset_names(const juce::StringArray& names);
    /** One randomisation of `group` (-1 all) restricted by `filter`; `all_controls` ignores
        "Dials Only"; `last` sends the new values at once. */
    void randomise(int group, const juce::String& filter, bool all_controls, bool last) override;
    /** Another preset is in the edit buffer: "Undo" is disabled and the table's snapshots go,
        so that no Undo brings values of the previous preset back. */
    void forget_undo() override;
    /** The owner's window hooks. */
    void set_window_hooks(Window_Hooks hooks);

    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void sliderValueChanged(juce::Slider*) override {}
    void resized() override;
    void paint(juce::Graphics&) override {}

    juce::TextButton rand_button{"Rand"};
    juce::TextButton undo_button{"Undo"};
    MultiCombo type_box{"rand_type"};
    MySlider amount_slider{"pce", false};
    MySlider noise_slider{"noise", true};
    juce::ToggleButton clip_toggle{"Clip"};
    juce::ToggleButton dials_only_toggle{"Dials only"};
    MultiCombo source_box{"Browser"};
    MySlider affinity_slider{"affinity", true};
    MultiCombo direction_box{"dir"};
    MySlider movement_slider{"rel_pce", false};
    MySlider max_preset_slider{"Max Preset", false};

private:
    void show_type(int type);

    std::function<void()> refresh_pages;
};

} // namespace qvr_gui
