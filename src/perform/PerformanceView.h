#pragma once
// The performance view: the main window's page for playing live (view 1).

#include "controls/MyTextButton.h"
#include "controls/TouchSelectButton.h"
#include "modulation/VMacros.h"
#include "pages/Selector_Base.h"
#include "pages/UIComponent_Base.h"
#include "perform/MorphControls.h"
#include "perform/PerformControls.h"
#include "window/Views.h"
#include "window/WindowPage.h"

#include <memory>

namespace qvr_gui
{
class MainGUI_Base;
class PerformanceMixer;
class XYPanel;

/** The main window's performance page ("PerformanceView"): it arranges the D-Ozara sliders (its
    own "D-Ozara" performance controls on "/vm1/pos" .. "/vm8/pos"), the window's custom controls
    ("Perform"), the window's XY panel, its own morph panel (which morphs the custom controls
    between two of their stored value sets) and, when the window has one, the performance mixer.
    Those panels are children of the main window, not of the view: the view sets their bounds in
    the window's coordinates from its own. It adds a row of buttons to the window's selector (view
    mode, morph, mixer, range markers, banks, select overlay, global or patch XY set, snapshot and
    auto-return) and acts on their clicks after the window's own selector handler declined them.
    In the phone and tablet layouts the row also holds the "XY Patch" select button, whose grid
    opens in the window and reports to the view, and a long press of "Auto" sets the home
    positions. Message thread only. */
class PerformanceView : public UIComponent_Base,
                        public Morph_Callback,
                        public SelectionComponent::Listener,
                        public Selector_Base::Listener,
                        public Window_Page
{
public:
    /** View modes. */
    enum Mode
    {
        mode_all = 0,
        mode_slider = 1,
        mode_xy = 2,
        mode_mixer = 3
    };

    /** The view over the window's XY panel, custom controls and mixer (each may be null; none
        owned); `has_vmacro` adds the D-Ozara sliders. The two name lists are not used. */
    PerformanceView(XYPanel* xy, PerformControls* custom_controls, PerformanceMixer* mixer,
                    const juce::StringArray& macro_names, const juce::StringArray& mod_names, bool has_vmacro);
    ~PerformanceView() override;

    /** The window the panels belong to (set before set_processor). */
    void set_window(MainGUI_Base* main_window) { window = main_window; }

    /** The base links, then the morph panel, the D-Ozara sliders, the "Select" setting and the
        mixer are set up in the window. */
    void set_processor(qvr_app::MainGUI_Interface* gui, qvr_midi::MIDIProcessor* processor) override;

    // Selector_Base::Listener ---------------------------------------------------------------------
    /** Adds the view's row to the window's selector. */
    void create_selector(Selector_Base* selector, juce::Array<juce::TextButton*>&, juce::Array<juce::TextButton*>&,
                         juce::Array<juce::TextButton*>&, bool) override;
    /** A selector click: the window's own handler first, then the view's buttons. */
    void selector_button_clicked(juce::Button* button) override { handle_selector_click(button); }
    /** The view's reaction to a selector click; true when the click counts as handled. */
    bool handle_selector_click(juce::Button* button);

    // SelectionComponent::Listener: a choice of the "XY Patch" grid changes nothing here --------
    void selection_clicked(juce::Component*, int, const juce::String&, int) override {}
    void selection_released(juce::Component*, int, const juce::String&) override {}

    // Touch_Base::Listener ----------------------------------------------------------------------
    /** A long press of "Auto" (touch layouts) makes the current positions and values home and
        counts as handled; other controls are not the view's. */
    bool long_press_clicked(juce::Component* control) override;

    /** Shows (true) or hides the view with the window's panels it arranges. */
    void show(bool on);
    /** Whether the view is shown. */
    bool is_shown() const noexcept { return visible; }

    /** The D-Ozara sliders take the D-Ozaras' display names. */
    void update_vmacro_names();

    // Window_Page -----------------------------------------------------------------------------------
    /** The view shows in view 1 and hides in every other; shown again, it places its panels
        again (the window's panels or side panel may have changed). */
    void view_shown(View view) override;
    /** A D-Ozara was renamed or a preset's assignments applied: update_vmacro_names. */
    void vmacro_records_changed() override { update_vmacro_names(); }

    /** Computes and applies which panels are visible. */
    void update_visibility() override;
    /** Re-lays the view out; answers {0, 0, 0, 1}. */
    juce::Array<int> set_view_mode(int mode) override;
    /** 200. */
    virtual int size_hint() { return 200; }
    /** Re-lays the view out; answers {0, 0, 1, 1}. */
    virtual juce::Array<int> refresh_layout();
    virtual void set_morph_shown(bool on);
    /** Re-lays the view out. */
    virtual void set_layout_flag(bool) { refresh_layout(); }
    /** Stores (true) or restores the XY pads' positions and the sliders' values. */
    virtual void snapshot(bool store);
    /** The XY pads and the sliders return to their home position when released. */
    virtual void set_auto_return(bool on);
    /** The current positions and values become the home positions. */
    virtual void set_home();

    // Morph_Callback --------------------------------------------------------------------------------
    /** Morphs the custom controls between the value sets chosen in the morph panel ("Perform"
        only; false for any other name). */
    bool morph(const juce::String& name, int position, int force) override;
    void set_exclude_mode(bool on) override;

    /** Chooses view mode k (0 "All", 1 "Slider", 2 "XY") as the "All" button does. */
    void choose_mode(int k);

    void resized() override;
    void paint(juce::Graphics& g) override;

    // State -------------------------------------------------------------------------------------------
    XYPanel* xy_panel;
    PerformControls* custom;
    PerformanceMixer* mixer;
    PerformControls vmacro_sliders{PerformControls::Kind::dozara};
    MorphControls morph_panel;
    bool has_vmacro;
    int view_mode = mode_all;
    int saved_view_mode = mode_all;
    int slider_group = 0;
    juce::StringArray group_names;
    bool visible = false, morph_shown = false, select_overlay = false;
    int vmacro_colour_index = 0;
    bool mixer_visible = false, vmacro_visible = false, custom_visible = false, xy_visible = false;
    MyTextButton all_button{"All"}, morph_button{"Morph"}, mixer_button{"Mixer"}, range_button{"Range"},
        banks_button{"Banks"}, select_button{"Select"}, global_button{"XY Global"}, snap_button{"Snap"},
        auto_button{"Auto"}, sliders_button{"Sliders"};
    /** "XY Patch" (phone and tablet layouts only; null on the desktop). */
    std::unique_ptr<TouchSelectButton> patch_button;

private:
    /** Adds `c` to the window (when it is not a child of it yet). */
    void adopt(juce::Component& c) const;
    /** The window's selector (null without one). */
    Selector_Base* selector() const;
    /** What the window places for the XY panel and the custom controls: their place in the
        window (which the side panel borrows as well), or the panel itself without one. */
    juce::Component* xy_item() const;
    juce::Component* custom_item() const;
    /** Whether the window shows a synth view, and its side-panel content. */
    bool window_synth_view() const;
    Side_Mode window_side_panel() const;

    MainGUI_Base* window = nullptr;
    juce::Component placeholder; // the desktop's empty place of the touch layouts' "XY Patch" button

    JUCE_DECLARE_NON_COPYABLE(PerformanceView)
};

} // namespace qvr_gui
