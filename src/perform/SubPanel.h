#pragma once

#include "controls/MyTextButton.h"
#include "pages/UIComponent_Base.h"
#include "perform/MorphControls.h"
#include "perform/RandControls.h"
#include "window/Doors.h"
#include "window/PanelSlot.h"
#include "window/SubPanel_Interface.h"
#include "window/WindowPage.h"

#include <array>
#include <functional>

namespace qvr_gui
{
class MainGUI_Base;

/** The side panel of the main window: a row of toggle buttons on top (the window's side-panel
    doors, each shown while the window offers it) and, below it, one view: the window's settings
    page, its XY pads beside its performance controls, the panel's own randomise and morph panels,
    favourites, preset browser, or the window's MIDI monitor. The panel owns the randomise and
    morph panels and the places of the favourites panel and the preset browser (filled by the page
    registry under "Favourites" and "Browser"); it borrows the window's settings page (held from the start on
   the desktop, so that only the panel places and shows it) and its "XYPanel", "Perform" and "MIDI_Monitor"
   places, which it re-parents into itself while their view is shown, never deleting them. The randomise and
   morph panels take the names of the window's presets and report to the window (the controls' refresh after
   "Undo", the sections' exclusion marks). Its listener (the window) hears when it opens or closes. Message
   thread only. */
class SubPanel : public UIComponent_Base,
                 public SubPanel_Interface,
                 public Window_Page,
                 public juce::Button::Listener,
                 public RandControls::Listener
{
public:
    using Listener = SubPanel_Listener;

    /** The panel of `window`, reporting to `listener` (may be null). */
    SubPanel(MainGUI_Base& window, Listener* listener);
    ~SubPanel() override;

    SubPanel(const SubPanel&) = delete;
    SubPanel& operator=(const SubPanel&) = delete;

    /** Completes the panels once the window exists, reads the feature flags and restores
        "Settings" or "Hide" from the setting "show_sub_panel" ("Hide" with "tqcontrol"). */
    void ui_post_create() override;
    /** Shows exactly the views of the current mode. */
    void update_visibility() override;
    void resized() override;
    void paint(juce::Graphics& g) override;
    void buttonClicked(juce::Button* button) override;

    // SubPanel_Interface
    Side_Mode get_mode() const override { return mode; }
    void show_mode(Side_Mode new_mode) override;
    Randomiser_Interface* get_randomiser() override { return &rand_controls; }
    void set_presets_loaded(bool loaded) override;
    juce::Component* get_page(const juce::String& name) const override;

    // Window_Page: the randomise and morph panels choose among the window's presets.
    void preset_names_changed(const juce::StringArray& names) override;

    /** The button of the side-panel door `id` (null for a door of another row). */
    MyTextButton* button(Door_Id id) const;
    /** The settings view of the window: its settings page, inside the touch settings page in the
        phone and tablet layouts; null when there is none. */
    juce::Component* get_settings_view() const;
    /** The window's place of that name ("XYPanel", "Perform", "MIDI_Monitor"), or null. */
    Panel_Slot* borrowed(const char* place) const;
    /** Called with the XY pads' page each time the XY view is laid out, after the XY panel has
        switched to its display mode; unset, nothing is called. */
    std::function<void(juce::Component* xy_page)> on_xy_shown;

    RandControls rand_controls;
    MorphControls morph_controls;
    Panel_Slot favourites{"Favourites"};
    Panel_Slot browser{"Browser"};
    juce::Label rand_label{"Randomise", "Randomise"};
    juce::Label morph_label{"Morph", "Morph"};
    /** Copies of the feature flags "has_xy", "has_rand", "has_morph", "has_favourites" and
        "has_patch_browse", read in ui_post_create. */
    bool has_xy = false, has_rand = false, has_morph = false, has_favourites = false, has_patch_browse = false;

private:
    // Switching one exclusion mode on switches the other off.
    void exclude_changed(bool on) override;
    void apply_mode();
    void set_exclusion_display();
    /** Adopts `view` as a visible child of the panel. */
    void adopt(juce::Component* view);

    struct Morph_Exclusion : MorphControls::Listener
    {
        explicit Morph_Exclusion(SubPanel& p) : panel(p) {}
        void exclude_changed(bool on) override;
        SubPanel& panel;
    };

    MainGUI_Base& main_window;
    Listener* listener;
    Side_Mode mode = Side_Mode::hide;
    bool laying_out = false;
    juce::OwnedArray<MyTextButton> buttons; ///< one per side-panel door, in the table's order
    juce::Array<Door_Id> button_doors;      ///< the door of each button
    Morph_Exclusion morph_exclusion{*this};
};

/** Registers the side panel for the main window's place "SubPanel" (`Page_Registry`), built
    with the window as its listener. Called once by the composition. */
void register_sub_panel();

} // namespace qvr_gui
