// The combo box base: mapping colours and clicks, the caption label and its layout.
#include "controls/MyCombo.h"

#include "controls/ComponentColours.h"

#include "params/Parameter.h"

namespace qvr_gui
{

MyCombo::MyCombo(const juce::String& name) : juce::ComboBox(name), caption_text(name)
{
    source_kind = 2;
    slots[2] = this;
    // juce::ComboBox built the text box from the look-and-feel's colours.
    text_box_inputs = current_text_box_inputs();
    update_colours();
}

MyCombo::~MyCombo()
{
    caption.reset();
}

//==================================================================================================
// Mapping

void MyCombo::update_colours()
{
    juce::Colour background(0xff202020u), text(0xffffffffu);
    if (mapping_target != nullptr)
    {
        if (mapping_mode == MappingMode::select)
            background = map_on_colour;
        else if (mapping_mode == MappingMode::macro || mapping_mode == MappingMode::modulation)
        {
            background = map_state ? map_on_colour : map_off_colour;
            text = map_state ? juce::Colour(0xffffffffu) : juce::Colour(0xff808080u);
        }
    }
    component_colours::set(*this, juce::ComboBox::backgroundColourId, background);
    component_colours::set(*this, juce::ComboBox::textColourId, text);
}

void MyCombo::set_mapping(qvr_app::Mapping_Interface* target, int mode, bool state)
{
    UIControl::set_mapping(target, mode, state);
    update_colours();
}

void MyCombo::set_map_state(bool state)
{
    UIControl::set_map_state(state);
    update_colours();
}

void MyCombo::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        mark_user_edit();
    // A mapping press opens the mapping menu and ends there: the combo's own pop-up would
    // otherwise open over the menu (a tap in the touch layouts is a left press).
    if (handle_menu_click(e.mods))
        return;
    if (e.mods.isLeftButtonDown() && mapping_target != nullptr)
    {
        if (mapping_mode == MappingMode::select)
            mapping_target->control_selected(this, -1, 0, 0);
        else
        {
            map_state = !map_state;
            mapping_target->control_selected(this, mapping_mode, map_state ? 1 : 0, 0);
            update_colours();
        }
        return;
    }
    juce::ComboBox::mouseDown(e);
}

//==================================================================================================
// Caption

void MyCombo::set_caption(int width, int font_height)
{
    has_caption = true;
    caption_on_top = true;
    caption_width = width;
    if (font_height != -1)
    {
        caption_font_height = font_height;
        caption_height = font_height;
    }
    caption = std::make_unique<MyLabel>("Label", "Label", false, nullptr);
    addAndMakeVisible(caption.get());
    caption->setFont(juce::Font((float)caption_font_height));
    caption->setJustificationType(juce::Justification::centredTop);
    caption->setColour(juce::Label::textColourId, juce::Colours::white);
    caption->setText(caption_text, juce::dontSendNotification);
    caption->setBorderSize(juce::BorderSize<int>(1));
    caption->mouse_transparent = true;
    caption->setInterceptsMouseClicks(false, false);
    resized();
}

void MyCombo::set_left_caption(int width, int font_height)
{
    set_caption(width, font_height);
    caption_on_top = false;
    if (caption->getJustificationType() != juce::Justification::centredLeft)
    {
        caption->setJustificationType(juce::Justification::centredLeft);
        caption->repaint();
    }
    resized();
}

void MyCombo::set_caption_text(const juce::String& text)
{
    caption_text = text;
    if (caption != nullptr)
        caption->setText(text, juce::dontSendNotification);
    repaint();
}

void MyCombo::paint(juce::Graphics& g)
{
    juce::ComboBox::paint(g);
}

void MyCombo::resized()
{
    juce::ComboBox::resized();
    if (!has_caption || caption == nullptr)
        return;
    const int w = caption_width == -1 ? getWidth() : caption_width;
    caption->setBounds(0, caption_on_top ? 0 : 2, (int)(0.94 * w), getHeight() - 4);
}

//==================================================================================================
// Text box

MyCombo::TextBoxInputs MyCombo::current_text_box_inputs()
{
    return {&getLookAndFeel(), component_colours::find(*this, juce::ComboBox::textColourId),
            component_colours::find(*this, juce::TextEditor::highlightColourId)};
}

void MyCombo::lookAndFeelChanged()
{
    // juce::ComboBox rebuilds its text box on every look-and-feel, colour or parent change; the
    // box takes only the look-and-feel and the text and highlight colours, so other changes keep
    // it and lay it out. A window given the look-and-feel its combos were made with tells them all.
    if (current_text_box_inputs() == text_box_inputs)
    {
        resized();
        repaint();
        return;
    }
    juce::ComboBox::lookAndFeelChanged();
    text_box_inputs = current_text_box_inputs();
}

void MyCombo::colourChanged()
{
    lookAndFeelChanged();
}

void MyCombo::parentHierarchyChanged()
{
    // Only the parent and the text box's inputs take part in the layout: a change further up (the
    // window moving into another editor, or onto the desktop) leaves the combo as it is.
    auto* parent = getParentComponent();
    // A combo taken out of its parent (a window being deleted takes out thousands) is shown
    // nowhere: it is laid out when it has a parent again.
    if (parent == nullptr)
    {
        laid_out_in = nullptr;
        return;
    }
    if (parent == laid_out_in.getComponent() && current_text_box_inputs() == text_box_inputs)
        return;
    laid_out_in = parent;
    lookAndFeelChanged();
}

} // namespace qvr_gui
