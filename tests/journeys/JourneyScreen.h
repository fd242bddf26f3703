#pragma once
// What the user sees of the patch: the presets bar's combo, the status bar's name and edited mark,
// the Store menu's first item, and the value every patch control of the pages shows. Texts are
// read from the components that draw them (a combo's text, a label's text, a knob's value).

#include "JourneyRig.h"

#include <map>

namespace qvr_gui
{
class SelectionComponent;
}

namespace tq_journey
{

/** The values the patch controls of the pages show, by the control's place on the page. */
using Controls = std::map<juce::String, juce::String>;

/** The patch as the screen shows it. */
struct Shown
{
    juce::String combo;      ///< the presets bar's combo ("A005: Night Bells Over")
    juce::String status;     ///< the status bar's name, as drawn ("Init P2 *")
    juce::String store_item; ///< the Store menu's first item ("Store: A005: Init P2")
    bool store_red = false;  ///< the Store button painted in its alert colour (an edited patch)
    Controls controls;       ///< every patch control of the pages

    /** The slot label of the combo ("A005"), and the name after it. */
    juce::String slot() const;
    juce::String combo_name() const;
    /** The status bar's name without the edited mark, and the mark. */
    juce::String status_name() const;
    bool marked() const;
    /** The slot and the name the Store menu offers. */
    juce::String store_slot() const;
    juce::String store_name() const;
};

/** The differences of two sets of controls, for messages ("Osc1/Coarse: 64 -> 70", at most
    `limit` of them); empty when equal. */
juce::String differences(const Controls& before, const Controls& after, int limit = 6);

/** Reading the screen of a rig. */
class Screen
{
public:
    explicit Screen(Rig& r) : rig(r) {}

    /** Everything, the Store menu read by opening it (and closing it with Escape). */
    Shown read(bool with_store_menu = true);
    /** The patch controls of the pages. */
    Controls controls();

    // The components a user works with ----------------------------------------------------------
    /** The presets bar's combo of patch names (fails the step without one). */
    juce::ComboBox& names_combo();
    /** The presets bar's text button `caption` (fails the step without one). */
    juce::Button& bar_button(const juce::String& caption);
    /** The showing button `caption` anywhere in the program's window, or null. */
    juce::Button* button(const juce::String& caption);
    /** The places of the window whose pages hold patch data besides the synth page (motion,
        step sequencer, D-Ozara). */
    static const juce::StringArray& page_places();
    /** Shows the view of the main selector's button `caption` ("Synth", "Motion", "Seq",
        "D-Ozara", "Tuning"), clicking it as a user does. */
    void show_view(const juce::String& caption);
    /** The knobs and faders of the synth page the user can reach, in page order (the synth
        view shown first). */
    juce::Array<juce::Slider*> reachable_knobs();
    /** The label naming knob `s` (its caption), or its component name. */
    static juce::String caption_of(juce::Slider& s);
    /** The motion page's grid of slots (each cell names the parameter its slot moves), or
        null. */
    static qvr_gui::SelectionComponent* motion_slots(juce::Component& page);
    /** The cells of the showing grid pop-up (a combo's choices), or empty. */
    juce::Array<juce::Component*> grid_cells();

private:
    Rig& rig;
};

} // namespace tq_journey
