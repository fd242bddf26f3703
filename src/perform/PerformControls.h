#pragma once

#include "controls/MultiCombo.h"
#include "controls/MySlider.h"
#include "controls/MyTextButton.h"
#include "core/Storage.h"
#include "pages/LabeledControl.h"
#include "pages/UIComponent_Base.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace qvr_midi
{
class OSCLink;
class Parameter;
class Parameters;
} // namespace qvr_midi

namespace qvr_gui
{
class MainGUI_Base;

/** A panel of assignable performance sliders ("Perform", "Macro", "Mod", "D-Ozara", "V-Mod").
    Each slider can be tied to a parameter's control on the editor pages: both then move
    together, the slider's own "/custom/" parameter (on "Perform") forwards its value to the
    synthesizer, and the remote application is told over OSC. Offers mapping by pointing
    ("Map"), by list ("Assign"), MIDI learn, per-control sub-ranges ("Range"), inversion,
    exclusion from the snapshot morph, a "Select" mode, touch banks of eight and sixteen value
    snapshots. At most 16 controls. Message thread only; learned controllers arrive on the MIDI
    thread and are applied on the message thread. */
class PerformControls : public UIComponent_Base,
                        public qvr_app::Storage_Base,
                        public juce::Button::Listener,
                        public juce::ComboBox::Listener
{
public:
    /** Most controls of a panel. */
    static constexpr int max_controls = 16;
    /** Snapshot slots. */
    static constexpr int slot_count = 16;

    /** The panels the system builds. Only "Perform" has Range sliders, its own "/custom/"
        parameters, a saved form and the performance view's morph; the others are bound to the
        fixed paths given to init. */
    enum class Kind
    {
        perform, ///< "Perform": the main window's sixteen assignable controls
        macro,   ///< "Macro": the performance page's macro paths
        mod,     ///< "Mod": the performance page's modulation paths
        dozara,  ///< "D-Ozara": the eight D-Ozara positions
        vmod     ///< "V-Mod": the eight V-Mod depths
    };
    /** The kind's name ("Perform", "Macro", "Mod", "D-Ozara", "V-Mod"). */
    static juce::String kind_name(Kind kind);
    /** Whether this is the main window's "Perform" panel. */
    bool is_perform() const noexcept { return kind == Kind::perform; }

    /** A panel of `kind`; its controls come with init. */
    explicit PerformControls(Kind kind);
    ~PerformControls() override;

    /** Builds `count` controls (at most 16): "/custom/" sliders when `paths` is empty, else one
        slider per path whose value is shared with that parameter's slider. */
    void init(MainGUI_Base* gui, qvr_midi::MIDIProcessor* processor, int count, bool unused_flag, bool bipolar,
              const juce::StringArray& paths, std::function<void(int, double)> unused_callback = {});

    // Mapping ------------------------------------------------------------------------------------
    /** Sixteen entries: the parameter tied to control i, null where none. */
    std::vector<qvr_midi::Parameter*> get_mapped_parameters();
    /** Ties control `index` to `component` (a control bound to a parameter). */
    bool map_control(int index, juce::Component* component);
    /** Unties control `index`; false when it has no target. */
    bool unmap_control(int index);
    /** Refreshes the L buttons from the learn table of port 2. */
    void update_mapping();
    /** Remembers (true) or restores (false) every control's value. */
    void snap_values(bool take);
    /** Controls return to their home value when released. */
    void set_spring_back(bool on);
    /** Every control's home value becomes its current value. */
    void set_home_values();
    /** Mapping mode's choice (kind 3: the "Select" overlay). */
    bool set_mappable(juce::Component* component, int kind, int state) override;
    /** Ends a mapping a Map button started and that still waits for its control: every Map
        button goes off and the controls stop reporting to the panel. */
    void end_mapping();

    // Snapshots, storage and remote (PerformControls_Storage.cpp) --------------------------------
    /** Writes every control's value into `slot` (-1: the current slot). */
    void store_slot(int slot);
    /** Sets every control to `slot`'s values (-1: the current slot). */
    void recall_slot(int slot);
    /** Moves every control not excluded from slot `from`'s to slot `to`'s value; `force` also
        sets controls whose two values are equal. */
    void morph_slots(int from, int to, int position, int force);
    /** The slot selector chose `index`: stores when "Store\nTo" is armed, else recalls. */
    void slot_chosen(int index);
    /** Writes the "Perform" element into `parent`. */
    void save_xml(juce::XmlElement& parent) override;
    /** Reads the first "Perform" child of `parent` (untrusted: checked and clamped). */
    void load_xml(const juce::XmlElement& parent) override;
    /** Sends control i's name, colour and value (p null: an empty name) over the OSC link. */
    void send_remote_state(int i, const qvr_midi::Parameter* p);
    /** The remote application moved control `index` to `value` (0..1). */
    void remote_moved(int index, float value);

    // Presentation (PerformControls_Layout.cpp) --------------------------------------------------
    void set_slider_style(bool compact, bool perf_style);
    void set_edit_overlay(bool on);
    void set_range_view(bool on);
    void set_exclude_mode(bool on);
    void set_names(const juce::StringArray& list);
    void set_colours(const juce::Array<int>& list);
    /** Lays the panel out again; answers {1, 1}. */
    juce::Array<int> set_view_mode(int mode) override;
    /** Whether control i is shown by the selection rule. */
    bool is_shown(int i) const;
    void resized() override;
    void paint(juce::Graphics& g) override;
    void lookAndFeelChanged() override;

    // Listeners ----------------------------------------------------------------------------------
    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void handleCommandMessage(int command) override;

    /** The slider of control i (the inner slider of a labelled one), or null. */
    juce::Slider* slider_of(int i) const;
    /** The parameter of control i's own "/custom/" slider, or null. */
    qvr_midi::Parameter* own_parameter(int i) const;
    /** The parameter tied to control i, or null. */
    qvr_midi::Parameter* target_parameter(int i) const;
    /** Opens the control menu of control i ("Clear", "Assign", "MIDI Learn"/"Unmap"). */
    void show_control_menu(int i, bool full);
    /** Acts on a control menu's result. */
    void control_menu_chosen(int i, int result, bool full);
    /** Starts MIDI learn for control i on port 2. */
    void start_learn(int i, bool from_button);

    const Kind kind;
    int count = -1;
    std::vector<int> snapshots;
    std::vector<int> held_values;
    bool perf_style = false, compact = false, range_view = false, show_banks = false;
    bool bipolar = false, mapping_active = false, store_to_armed = false;
    bool select_mode = false, exclude_mode = false, spring_back = false;
    int current_slot = 0;
    int map_index = -1;
    std::array<int, max_controls> range_min{}, range_max{};
    std::array<bool, max_controls> excluded{}, selected{};
    std::vector<bool> inverted;
    std::vector<double> home_values;
    juce::OwnedArray<juce::Component> controls;
    juce::OwnedArray<MyTextButton> map_buttons, learn_buttons, exclude_buttons;
    juce::OwnedArray<juce::Label> name_labels;
    juce::OwnedArray<juce::Slider> range_sliders;
    std::vector<juce::Component::SafePointer<juce::Component>> targets;
    juce::StringArray names, paths;
    std::unique_ptr<MyTextButton> bank_button;
    juce::TextButton store_button{"Store"}, store_to_button{"Store\nTo"};
    MyTextButton init_button{"Init"};
    MultiCombo slot_selector{"Preset 1"};

private:
    class Remote_Receiver;
    qvr_midi::Parameters* table();
    int index_of(juce::Component* c, bool targets_too) const;
    void target_changed(juce::Component* component);
    void auto_save();
    void apply_target_range(int i, const qvr_midi::Parameter& p);
    qvr_midi::OSCLink* remote_link(bool need_connected);

    std::unique_ptr<Remote_Receiver> remote_receiver;
};

} // namespace qvr_gui
