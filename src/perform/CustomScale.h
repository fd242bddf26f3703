#pragma once

#include "controls/MultiCombo.h"
#include "controls/MyTextButton.h"
#include "perform/CustomScaleEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace qvr_audio_app
{
class CustomScales;
}

namespace qvr_gui
{

/** The keyboard's custom-scale panel: the list of the user's scales ("Custom Scale") and "Edit";
    in edit mode also the six interval lists ("Interval 0" to "Interval 5": "N/A", "0" to "12"),
    "+", "-" and "Rename". What a choice does is the panel's `CustomScaleEditor`; the panel shows
    its state and hands it the user's choices. The lists open their grids over the main window
    (the ancestor named "Main_GUI", else the top-level component). Message thread. */
class CustomScale : public juce::Component, private juce::Button::Listener, private juce::ComboBox::Listener
{
public:
    using Listener = CustomScaleEditor::Listener;

    /** A panel editing `store` (not owned; the process-wide custom scales); shows scale 0. */
    explicit CustomScale(qvr_audio_app::CustomScales& store);
    ~CustomScale() override;

    CustomScale(const CustomScale&) = delete;
    CustomScale& operator=(const CustomScale&) = delete;

    /** The panel's choices and edits of the store. */
    CustomScaleEditor& get_editor() noexcept { return editor; }
    /** Shows scale `index` (with `refill` the scale names are read again). */
    void show_scale(int index, bool refill) { editor.show_scale(index, refill); }
    /** The intervals the interval lists show (root first). */
    std::vector<int> collect_intervals() const { return editor.collect_intervals(); }
    void add_listener(Listener* l) { editor.add_listener(l); }
    void remove_listener(Listener* l) { editor.remove_listener(l); }

    /** The list of scales. */
    MultiCombo& get_scale_combo() noexcept { return scale_combo; }
    /** Interval list `k` (0 to 5). */
    MultiCombo& get_interval_combo(int k) { return *interval_combos.at((size_t)k); }
    /** "Edit", "Rename", "+" or "-" (null for another name). */
    MyTextButton* get_button(const juce::String& name);
    /** Whether the interval lists lie in two rows of three (else one row of six). */
    void set_two_rows(bool on);

    /** One line outside edit mode (list and "Edit"), four equal lines in edit mode. */
    void resized() override;

private:
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    /** The widgets show the editor's state (no notifications). */
    void show_state();
    /** The grids' host: the main window, else the top-level component. */
    juce::Component* popup_host();

    CustomScaleEditor editor;
    MultiCombo scale_combo{"Custom Scale"};
    MyTextButton edit_button{"Edit"}, rename_button{"Rename"}, add_button{"+"}, remove_button{"-"};
    std::array<std::unique_ptr<MultiCombo>, CustomScaleEditor::num_interval_lists> interval_combos;
    bool two_rows = true;
};

} // namespace qvr_gui
