#pragma once

#include "controls/MySlider.h"
#include "perform/PresetPairPanel.h"

#include <functional>

namespace qvr_midi
{
class Parameter;
} // namespace qvr_midi

namespace qvr_gui
{

/** The receiver of a morph panel in callback mode (the performance view): it morphs its own
    snapshots instead of two presets. */
class Morph_Callback
{
public:
    virtual ~Morph_Callback() = default;
    /** Morph `name`'s states to `position` (0..127); `force` not 0 also sets equal values. */
    virtual bool morph(const juce::String& name, int position, int force) = 0;
    /** The exclude button of the panel switched the receiver's exclusion mode. */
    virtual void set_exclude_mode(bool on) = 0;
};

/** The morph panel: one position slider that moves the sound between two stored states. In
    preset mode the states are two presets of the presets bar's store and the parameter table's
    morph sends the interpolated values; in callback mode they are two numbered snapshots handed
    to a Morph_Callback. The position is also the host-automatable, MIDI-learnable remote
    parameter "/morph/". The listeners hear of the exclusion mode in preset mode only. Message
    thread only; a learned controller arrives on the MIDI thread and is applied on the message
    thread. */
class MorphControls : public Preset_Pair_Panel, public juce::ComboBox::Listener, public juce::Button::Listener
{
public:
    /** Hears of the exclusion mode (in preset mode). */
    using Listener = Preset_Pair_Panel::Listener;

    /** Preset mode, position 0, noise 0, "Dials Only" on. */
    MorphControls();
    ~MorphControls() override;

    /** Fills both choosers with `names` (8 columns) and selects the first two entries. */
    void set_preset_names(const juce::StringArray& names);
    /** Fills both choosers with "1" .. "16" and selects "1" and "2". */
    void fill_preset_combos();
    /** Switches to callback mode: the receiver, its name and the vertical, compact panel. */
    void set_callback(Morph_Callback* receiver, const juce::String& name);
    /** The preset-mode morph to `position` (0..127). */
    void morph(int position);
    /** Binds the panel to the remote parameter "/morph/" (host automation and MIDI learn). */
    void ui_post_create() override;

    void sliderValueChanged(juce::Slider* slider) override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void buttonClicked(juce::Button* button) override;
    void resized() override;
    void paint(juce::Graphics&) override {}

    Morph_Callback* callback = nullptr;   ///< callback-mode receiver; null in preset mode
    int compact_layout = 0;               ///< 1: the callback mode's fixed layout
    juce::String callback_name;           ///< name handed to the callback
    int entry_count = 64;                 ///< entries of the choosers
    bool show_exclude = false;            ///< the exclude button drives the callback
    MySlider noise_slider{"noise", true};
    MySlider morph_slider{"morph", false};
    juce::ToggleButton dials_only_toggle{"Dials only"};
    qvr_midi::Parameter* morph_parameter = nullptr; ///< "/morph/", found in ui_post_create

private:
    void show_learn_menu();
    void learned(int key);

    bool bound = false;
};

} // namespace qvr_gui
