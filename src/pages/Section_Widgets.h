#pragma once
// The widget types a section's header is made of, and the few operations the section calls on
// them, in one place.

#include "controls/MultiCombo.h"
#include "controls/MyTextButton.h"
#include "controls/SelectionComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_midi
{
class Parameter;
}

namespace qvr_gui
{
class UIComponent_Section;
class UIControl;
}

namespace qvr_gui::section_widgets
{

/** The control of one control kind (0 to 10) for `parameter`, configured and added to the
    section (kind 0 is not added); null for other kinds or a control that cannot be built. */
std::unique_ptr<UIControl> build_control(UIComponent_Section& section, int kind, qvr_midi::Parameter* parameter,
                                         const juce::String& caption, int label_size, int colour, bool popup,
                                         bool copy_mode, int label_font_height);

/** Header and page buttons. */
using Button = MyTextButton;
/** The header combo. */
using Combo = MultiCombo;
/** The section-slot pop-up. */
using Popup = SelectionComponent;
/** Told when a cell of the slot pop-up was chosen (-1: dismissed). */
using Popup_Listener = SelectionComponent::Listener;

/** A button with that name and text. */
std::unique_ptr<Button> make_button(const juce::String& name, const juce::String& text);
/** The button's own colour: its on fill and contrasting on text; with darken also the off fill
    (the colour divided by 1 + amount) and its contrasting text. */
void set_colour(juce::TextButton& button, juce::Colour colour, bool darken, float amount);
/** The button's font height (-1: the look-and-feel's). */
void set_font_size(juce::TextButton& button, int size);
int get_font_size(juce::TextButton& button);
/** Text indents (-1: computed). */
void set_indents(juce::TextButton& button, int x, int y);
/** A header combo named "Combo". */
std::unique_ptr<Combo> make_combo();
/** A combo's "font_size" property (-1 when unset). */
int combo_font_size(juce::ComboBox& combo);
/** The combo's text height: its box and value text are drawn that high (the look-and-feel
    reads it as the combo's drop). */
void set_combo_text_height(juce::ComboBox& combo, int height);
/** The height a combo asks for beyond its text (its caption). */
int combo_preferred_height(juce::ComboBox& combo);
/** Fills the combo's pop-up grid with items in cols x rows cells. */
void set_combo_popup(Combo& combo, juce::Component* parent, const juce::StringArray& items, int cols, int rows);
/** The slot pop-up named "Select" (hidden). */
std::unique_ptr<Popup> make_popup();
/** Configures the slot pop-up: one column, `rows` rows, `items`, empty cells dimmed (and not
    selectable) with dim_empty, inside `container`. */
void configure_popup(Popup& popup, const juce::StringArray& items, int rows, bool dim_empty,
                     juce::Component* container, Popup_Listener* listener);
/** Enters (or ends) the pop-up's modal state. */
void enter_modal(Popup& popup);
void exit_modal(Popup& popup);
/** The value object a section listens to: a slider's value (the inner slider of a labelled
    slider), a combo's selected id, a text button's toggle state; null for other kinds. */
juce::Value* value_of(juce::Component* control);
/** The inner slider of a labelled slider, else null. */
juce::Slider* labelled_slider(juce::Component* control);
/** The inner combo of a labelled combo, else null. */
juce::ComboBox* labelled_combo(juce::Component* control);
/** Shows or hides the caption of a labelled control or combo; false for other kinds. */
bool show_caption(juce::Component* control, bool show);
/** The buttons of a radio row (empty for other kinds). */
juce::Array<juce::TextButton*> radio_buttons(juce::Component* control);
/** Components that a section's compare state disables wherever they sit below the section
    (the envelope editors and displays). */
class Compare_Disabled
{
public:
    virtual ~Compare_Disabled() = default;
};
/** Enables or disables every Compare_Disabled component below `root`. */
void enable_envelopes(juce::Component* root, bool enabled);
/** Flashes a labelled control (nothing for other kinds). */
void flash(juce::Component* control);
/** The combo of a focused component: itself, or its nearest enclosing combo. */
juce::ComboBox* find_parent_combo(juce::Component* focused);
/** Moves a combo by `delta` items, skipping disabled ones; nothing beyond the ends. */
void nudge(juce::ComboBox& combo, int delta);
/** Whether a button takes the selector's radio group. */
bool accepts_radio_group(juce::TextButton& button);
/** The look-and-feel frames the button while it is on in a radio group. */
void show_selected_frame(juce::TextButton& button, bool show);
/** Whether a component is a touch select button, and its font height. */
bool is_touch_select_button(juce::Component* component);
void set_touch_select_font(juce::Component& component, int height);

} // namespace qvr_gui::section_widgets
