// The operations a section calls on its header widgets and controls.
#include "pages/Section_Widgets.h"

#include "controls/MySlider.h"
#include "controls/TouchSelectButton.h"
#include "pages/LabeledControl.h"
#include "pages/Radio.h"
#include "pages/UIComponent_Base.h"

namespace qvr_gui::section_widgets
{

namespace
{
// Operations that a section applies to its header buttons, combos, pop-ups and parameter controls,
// mostly through base-class pointers. Most functions ask with dynamic_cast whether the widget has
// the feature; other kinds are left alone or answered with a neutral value such as -1, null or
// false. The make functions hand ownership to the caller, while the others work on widgets owned
// elsewhere. A pop-up is made hidden, configured silently, and then taken in and out of its modal
// state.
const juce::Identifier font_size_key("font_size");
} // namespace

std::unique_ptr<Button> make_button(const juce::String& name, const juce::String& text)
{
    auto button = std::make_unique<Button>(name);
    button->set_text(text);
    button->setWantsKeyboardFocus(false);
    return button;
}

void set_colour(juce::TextButton& button, juce::Colour colour, bool darken, float amount)
{
    if (auto* own = dynamic_cast<MyTextButton*>(&button))
        own->set_colour(colour, darken, amount);
}

void set_font_size(juce::TextButton& button, int size)
{
    if (auto* own = dynamic_cast<MyTextButton*>(&button))
        own->font_size = size;
}

int get_font_size(juce::TextButton& button)
{
    // The answer -1 covers two cases: a button of another class, and one whose own font_size is
    // -1.
    auto* own = dynamic_cast<MyTextButton*>(&button);
    return own != nullptr ? own->font_size : -1;
}

void set_indents(juce::TextButton& button, int x, int y)
{
    if (auto* own = dynamic_cast<MyTextButton*>(&button))
    {
        own->x_indent = x;
        own->y_indent = y;
    }
}

std::unique_ptr<Combo> make_combo()
{
    auto combo = std::make_unique<Combo>("Combo");
    combo->setWantsKeyboardFocus(false);
    return combo;
}

void set_combo_popup(Combo& combo, juce::Component* parent, const juce::StringArray& items, int cols, int rows)
{
    // Filling the grid chooses nothing: only a click in it does. (A grid opened before keeps its
    // last mark, which would otherwise come back as a choice each time the header is set up.)
    SelectionComponent::Options options;
    options.notify_on_build = false;
    combo.set_popup(parent, cols, rows, items, options);
}

int combo_font_size(juce::ComboBox& combo)
{
    const auto& v = combo.getProperties()[font_size_key];
    // A missing property reads as a void var, which would convert to 0, so it is tested before the
    // cast.
    return v.isVoid() ? -1 : (int)v;
}

void set_combo_text_height(juce::ComboBox& combo, int height)
{
    auto* own = dynamic_cast<MyCombo*>(&combo);
    // An unchanged height stops here, which spares the layout and repaint below.
    if (own == nullptr || own->popup_drop == height)
        return;
    own->popup_drop = height;
    own->resized(); // the value text takes the new height
    own->repaint();
}

int combo_preferred_height(juce::ComboBox& combo)
{
    auto* my = dynamic_cast<MyCombo*>(&combo);
    return my != nullptr && my->has_visible_caption() ? my->get_caption_height() : 0;
}

std::unique_ptr<Popup> make_popup()
{
    auto popup = std::make_unique<SelectionComponent>("Select");
    popup->setVisible(false);
    return popup;
}

void configure_popup(Popup& popup, const juce::StringArray& items, int rows, bool dim_empty,
                     juce::Component* container, Popup_Listener* listener)
{
    SelectionComponent::Options options;
    options.dim_empty = dim_empty;
    options.auto_width = false;
    options.container = container;
    options.notify_on_build = false;
    // Configuring reports nothing: the pop-up speaks only once the user chooses.
    popup.quiet = true;
    popup.set_options(1, rows, items, options);
    popup.listener = listener;
    // Cleared last, once the items and the new listener are both in place, so that building the
    // cells is not reported to either the old or the new listener.
    popup.quiet = false;
}

void enter_modal(Popup& popup)
{
    // The pop-up takes the focus, has no modal callback, and is not deleted when dismissed,
    // because the holder of the unique_ptr still owns it.
    popup.enterModalState(true, nullptr, false);
}

void exit_modal(Popup& popup)
{
    // With false, the pop-up also counts as modal while another modal component lies above it, so
    // it can still be closed then.
    if (popup.isCurrentlyModal(false))
        popup.exitModalState(0);
}

juce::Value* value_of(juce::Component* control)
{
    // The pointer leads into the control itself and is valid only while that control lives.
    // Labelled controls are tried first, because their value sits in the inner slider or combo.
    // For combos the value is the selected item id, not the item index.
    if (auto* slider = labelled_slider(control))
        return &slider->getValueObject();
    if (auto* slider = dynamic_cast<MySlider*>(control))
        return &slider->getValueObject();
    if (auto* combo = labelled_combo(control))
        return &combo->getSelectedIdAsValue();
    if (auto* combo = dynamic_cast<juce::ComboBox*>(control))
        return &combo->getSelectedIdAsValue();
    if (auto* button = dynamic_cast<juce::TextButton*>(control))
        return &button->getToggleStateValue();
    return nullptr;
}

juce::Slider* labelled_slider(juce::Component* control)
{
    auto* labelled = dynamic_cast<LabelSlider*>(control);
    return labelled != nullptr ? &labelled->slider : nullptr;
}

juce::ComboBox* labelled_combo(juce::Component* control)
{
    auto* labelled = dynamic_cast<LabelMultiCombo*>(control);
    return labelled != nullptr ? &labelled->combo : nullptr;
}

bool show_caption(juce::Component* control, bool show)
{
    if (auto* labelled = dynamic_cast<LabeledControl*>(control))
    {
        labelled->set_label_visible(show);
        // The bounds have not changed, so the layout is asked for explicitly to use or free the
        // caption's space.
        labelled->resized();
        return true;
    }
    if (auto* combo = dynamic_cast<MyCombo*>(control))
    {
        // The wish is recorded even when the combo has no caption component yet.
        combo->caption_shown = show;
        if (combo->caption != nullptr)
            combo->caption->setVisible(show);
        combo->resized();
        return true;
    }
    return false;
}

void enable_envelopes(juce::Component* root, bool enabled)
{
    // The root itself is not tested, only what lies below it. The search stops at a
    // Compare_Disabled component, since JUCE treats the children of a disabled component as
    // disabled too.
    for (auto* child : root->getChildren())
    {
        if (dynamic_cast<Compare_Disabled*>(child) != nullptr)
            child->setEnabled(enabled);
        else
            enable_envelopes(child, enabled);
    }
}

void flash(juce::Component* control)
{
    if (auto* labelled = dynamic_cast<LabeledControl*>(control))
        labelled->start_highlight();
}

juce::ComboBox* find_parent_combo(juce::Component* focused)
{
    if (focused == nullptr)
        return nullptr;
    if (auto* combo = dynamic_cast<MyCombo*>(focused))
        return combo;
    // The JUCE search begins at the parent, which is why the component itself is tested first.
    return focused->findParentComponentOfClass<MyCombo>();
}

void nudge(juce::ComboBox& combo, int delta)
{
    if (auto* multi = dynamic_cast<MultiCombo*>(&combo))
    {
        multi->nudge(delta);
        return;
    }
    const int n = combo.getNumItems();
    // Steps by delta until an enabled item is met, so delta must not be 0. With delta 2 from index
    // 1 and item 3 disabled, item 5 is chosen; if there are only 5 items, the loop ends and the
    // selection stays.
    for (int i = combo.getSelectedItemIndex() + delta; i >= 0 && i < n; i += delta)
        if (combo.isItemEnabled(combo.getItemId(i)))
        {
            combo.setSelectedItemIndex(i, juce::sendNotificationSync);
            return;
        }
}

bool accepts_radio_group(juce::TextButton& button)
{
    auto* own = dynamic_cast<MyTextButton*>(&button);
    // A plain text button accepts the group; one of the own class decides by its in_selector_group
    // flag.
    return own == nullptr || own->in_selector_group;
}

void show_selected_frame(juce::TextButton& button, bool show)
{
    if (auto* own = dynamic_cast<MyTextButton*>(&button))
        own->show_selected_frame = show;
}

bool is_touch_select_button(juce::Component* component)
{
    return dynamic_cast<TouchSelectButton*>(component) != nullptr;
}

void set_touch_select_font(juce::Component& component, int height)
{
    if (auto* button = dynamic_cast<TouchSelectButton*>(&component))
        button->set_font_height(height);
}

juce::Array<juce::TextButton*> radio_buttons(juce::Component* control)
{
    juce::Array<juce::TextButton*> buttons;
    if (auto* radio = dynamic_cast<Radio*>(control))
        for (auto& b : radio->buttons)
            buttons.add(b.get());
    return buttons;
}

} // namespace qvr_gui::section_widgets
