#pragma once

#include "controls/MultiCombo.h"
#include "controls/MyLabel.h"
#include "controls/MyTextButton.h"
#include "controls/SelectionComponent.h"
#include "pages/Selector_Base.h"
#include "pages/UIComponent_Base.h"

#include <vector>

namespace qvr_gui
{
class MainGUI_Base;
class Setup;

/** The settings page of the phone and tablet layouts: it hosts the desktop settings panel and
    arranges around it, in one column, what only the touch layouts offer: the tablet page
    layouts ("View Modes"), the parts "Control All" drives, "Load All" and "Save All" (each asks
    before it overwrites or writes the whole state), one combo per MIDI channel, the operation
    mode and the long-press help text. The main window owns it and shows it full-window as its
    settings view. Message thread only. */
class TabletSetup : public UIComponent_Base,
                    public SelectionComponent::Listener,
                    public Selector_Base::Listener,
                    public juce::Button::Listener,
                    public juce::ComboBox::Listener
{
public:
    /** The nine long-press lines shown when the window gives no help text. */
    static juce::StringArray default_help_lines();

    /** The page around `settings_panel` (not owned) with the tablet layout names and the
        long-press help text (empty: the default lines). */
    TabletSetup(Setup* settings_panel, const juce::StringArray& layout_names, const juce::String& help_text);
    ~TabletSetup() override;

    TabletSetup(const TabletSetup&) = delete;
    TabletSetup& operator=(const TabletSetup&) = delete;

    /** The hosted settings panel. */
    Setup* get_setup_component() const noexcept { return setup; }
    /** The main window (set by the window after construction). */
    void set_main_window(MainGUI_Base* window) noexcept { main_window = window; }
    /** (Re)builds the channel combos from the settings panel's options. */
    void create_channel_combos();
    /** Whether "Control All" is offered (flag "has_control_all", three or more parts, touch). */
    bool control_all_offered() const;

    void resized() override;
    void selection_clicked(juce::Component* grid, int index, const juce::String& text, int modifiers) override;
    void selection_released(juce::Component*, int, const juce::String&) override {}
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    /** Adds nothing to the selector. */
    void create_selector(Selector_Base*, juce::Array<juce::TextButton*>&, juce::Array<juce::TextButton*>&,
                         juce::Array<juce::TextButton*>&, bool) override
    {
    }
    void selector_button_clicked(juce::Button* button) override { selector_selected(button); }
    /** A main-selector button while this panel listens to the selector; true when handled. */
    bool selector_selected(juce::Button* button);

    SelectionComponent layouts{"Layouts"}, control_all{"Control All"};
    juce::Label view_modes_label{"View Modes", "View Modes"}, control_all_label{"Control All", "Control All"};
    MyTextButton general{"General"}, load_save{"Load/Save"}, load_all{"Load All"}, save_all{"Save All"},
        clear{"Clear"}, exit{"Exit"};
    MultiCombo midi_ch{"MIDI Ch"}, mode{"Mode"};
    juce::OwnedArray<MultiCombo> channel_combos;
    MyLabel lpo_label{"LPO Label", "Long Press Operations", false, nullptr};
    MyLabel lpo{"LPO", "", false, nullptr};

private:
    void do_load_all();
    void do_save_all();
    juce::FlexBox column;
    std::vector<std::unique_ptr<juce::FlexBox>> boxes;
    Setup* setup = nullptr;
    MainGUI_Base* main_window = nullptr;
    bool control_all_shown = false;
};

} // namespace qvr_gui
