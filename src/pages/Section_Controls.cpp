// The controls of the control kinds, as the section factory builds them.
#include "pages/Section_Widgets.h"

#include "controls/MultiCombo.h"
#include "controls/MyLabel.h"
#include "controls/MySlider.h"
#include "controls/NoteSlider.h"
#include "core/Interfaces.h"
#include "core/AppState.h"
#include "pages/LabeledControl.h"
#include "pages/Radio.h"
#include "pages/UIComponent_Section.h"
#include "params/Parameter.h"

namespace qvr_gui::section_widgets
{

namespace
{
// Rounds up so that a partly filled last row still gets its own row: 7 names in 3 columns give (7
// + 3 - 1) / 3 = 3. A column count of zero or less gives `a` back, as if there were one column, so
// it never divides by zero.
int ceil_div(int a, int b)
{
    return b <= 0 ? a : (a + b - 1) / b;
}

/** The grid options of a combo-like kind from the parameter's combo layout and the window's
    combo font size. */
SelectionComponent::Options grid_options(UIComponent_Section& section, const qvr_midi::Parameter& p,
                                         juce::Component& control)
{
    auto options = SelectionComponent::Options::from_combo_layout(p.extras().combo_layout);
    // A column count of -1 means the layout sets none and becomes a single column. The callers
    // divide by this value to get their row count.
    options.cols = p.extras().combo_layout.columns == -1 ? 1 : p.extras().combo_layout.columns;
    auto* window = section.get_window();
    const int f = window != nullptr ? window->get_combo_font_size() : -1;
    // With -1, or without a window, the layout's own sizes stay. Any other value becomes the font
    // height, but -3 leaves the cell height and auto height alone. A size of 14 gives cells 16
    // high with auto height off.
    if (f != -1)
    {
        options.font_height = f;
        if (f != -3)
        {
            options.cell_height = f + 2;
            options.auto_height = false;
        }
        control.getProperties().set("font_size", f);
    }
    // Only a main grid takes its auto width from here; otherwise the value that from_combo_layout
    // chose stays.
    if (p.extras().combo_layout.main_grid)
        options.auto_width = p.extras().combo_layout.auto_width;
    return options;
}

/** Where a grid pop-up of the section's controls lives: the main window's content, over every
    section, so that the grid is never cut to its own section; the section itself when it has no
    window, and for the copies of the custom layout page. */
juce::Component* grid_holder(UIComponent_Section& section, bool copy_mode)
{
    auto* window = section.get_window();
    auto* content = window != nullptr && !copy_mode ? window->get_content_component() : nullptr;
    // Also covers a window that has no content component, so callers get a usable parent in every
    // case.
    return content != nullptr ? content : &section;
}

void style_slider(juce::Slider& slider, juce::Slider::SliderStyle style, bool popup)
{
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 80, 20);
    slider.setSliderStyle(style);
    // The bubble shows both while dragging and on hover. The null parent puts it in a desktop
    // window of its own, so the section can't clip it, and the hover bubble goes after 2000 ms.
    if (popup)
        slider.setPopupDisplayEnabled(true, true, nullptr, 2000);
}
} // namespace

// `p` must not be null, since it is read before the kind is looked at. The caller owns the result;
// the section only gets it as a visible child, which a JUCE component leaves by itself when it is
// destroyed. In copy mode the new control shares its value with the one the parameter already has,
// if that one is of a fitting type.
std::unique_ptr<UIControl> build_control(UIComponent_Section& section, int kind, qvr_midi::Parameter* p,
                                         const juce::String& caption, int label_size, int colour, bool popup,
                                         bool copy_mode, int label_font_height)
{
    // Null when the main GUI is no such listener; the controls then simply get a null listener.
    auto* mapping = dynamic_cast<UIControl::Listener*>(section.get_main_gui());
    auto caption_options = [&](LabeledControl& c)
    { c.set_label_options(true, 0, -1, label_size, label_font_height, colour, p->label); };
    // The control the parameter is bound to already (the source of a copy).
    auto* source = p->get_control();

    switch (kind)
    {
    // Returns at once, so the slider gets no listener, caption or link to a source here, and
    // `copy_mode` has no effect on it.
    case 0:
        // Bound but not placed: the section that asks for it places it itself.
        return std::make_unique<MySlider>(caption, p->bipolar);
    case 1:
    case 2:
    case 4:
    case 6:
    case 8:
    {
        auto control = std::make_unique<LabelSlider>(caption, p->bipolar, p);
        auto& slider = control->slider;
        // Kind 2 is a vertical fader, 6 and 8 are horizontal, and 1 and 4 are knobs.
        const auto style = kind == 2                 ? juce::Slider::LinearVertical
                           : kind == 6 || kind == 8 ? juce::Slider::LinearHorizontal
                                                    : juce::Slider::RotaryVerticalDrag;
        // These two kinds get a value combo further down, so they are styled without the value
        // bubble even when `popup` is set.
        if (kind == 4 || kind == 6)
        {
            slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 80, 20);
            slider.setSliderStyle(style);
        }
        else
            style_slider(slider, style, popup);
        // The parameter's own value texts: its display kind with its range, and a knob's names.
        slider.display_mode = p->display_kind;
        slider.display_min = p->display_min;
        slider.display_max = p->display_max;
        if (kind == 1)
            slider.value_names = p->extras().slider_texts;
        // The inner slider and its labelled wrapper are each a UIControl with a listener of their
        // own, so both have to be set.
        slider.UIControl::listener = mapping;
        control->UIControl::listener = mapping;
        caption_options(*control);
        if (kind == 4 || kind == 6)
        {
            auto options = grid_options(section, *p, *control);
            options.width_from_owner = true;
            options.fill_combo = true;
            const int names = p->extras().value_names.size();
            // A row count in the layout wins. Without one it follows from the names: 10 names in 4
            // columns need 3 rows.
            options.rows = p->extras().combo_layout.rows != -1 ? p->extras().combo_layout.rows : ceil_div(names, options.cols);
            slider.create_value_combo(&section, p->extras().value_names, options, p->extras().combo_layout.number_b,
                                      p->extras().combo_layout.font_height, p->extras().combo_layout.number_c);
            if (slider.value_combo != nullptr)
                slider.value_combo->move_popup(&section, grid_holder(section, copy_mode));
        }
        if (copy_mode)
        {
            control->mappable = false;
            slider.setName(slider.getName() + " (perf)");
            if (auto* from = dynamic_cast<LabelSlider*>(source))
            {
                // The value is taken over silently first, so the copy already agrees with its
                // source when the two are joined. After referTo both sliders share one value
                // source, and a move of either shows in the other. A source of another type leaves
                // the copy unlinked.
                slider.setValue(from->slider.getValue(), juce::dontSendNotification);
                slider.getValueObject().referTo(from->slider.getValueObject());
            }
        }
        section.addAndMakeVisible(*control);
        return control;
    }
    case 3:
    {
        auto control = std::make_unique<LabelMultiCombo>(caption);
        auto& combo = control->combo;
        auto options = grid_options(section, *p, *control);
        options.fill_combo = true;
        options.rows = ceil_div(p->extras().value_names.size(), options.cols);
        combo.set_parameter(p);
        combo.UIControl::listener = mapping;
        control->UIControl::listener = mapping;
        caption_options(*control);
        // Without value names the entries of the value list are added as plain items. Their ids
        // count from 1, because a JUCE combo box keeps 0 for "nothing selected".
        if (!p->extras().value_names.isEmpty())
            combo.set_items(options.cols, options.rows, p->extras().value_names, options);
        else
            for (const auto& entry : p->extras().value_list.entries)
                combo.addItem(entry.name, combo.getNumItems() + 1);
        // Has to follow the filling, since an index can only select an item that exists. A copy
        // replaces this choice with its source's below.
        combo.setSelectedItemIndex(0, juce::dontSendNotification);
        combo.move_popup(&section, grid_holder(section, copy_mode));
        if (copy_mode)
        {
            control->mappable = false;
            // The source is the labelled combo the factory bound, or a plain one.
            auto* from = dynamic_cast<juce::ComboBox*>(source);
            if (auto* labelled = dynamic_cast<LabelMultiCombo*>(source))
                from = &labelled->combo;
            if (from != nullptr)
            {
                // The link works on item ids, not positions, so copy and source must number their
                // items alike.
                combo.setSelectedId(from->getSelectedId(), juce::dontSendNotification);
                combo.getSelectedIdAsValue().referTo(from->getSelectedIdAsValue());
            }
        }
        section.addAndMakeVisible(*control);
        return control;
    }
    case 5:
    {
        auto button = std::make_unique<MyTextButton>(caption);
        button->set_toggle(true, p->extras().button_layout.texts);
        auto* window = section.get_window();
        // The parameter's own font and colour, else the window's.
        int font = p->button_font_height;
        if (font == -1 && window != nullptr)
            font = window->get_button_font_height();
        if (font != -1)
            button->font_size = font;
        auto button_colour = juce::Colour(p->button_colour);
        // Transparent means "not set". Only alpha is tested, so 0x00ff0000 counts as unset despite
        // its red. The order is parameter, window and then, for copies only, the section's colour
        // table.
        if (button_colour.isTransparent() && window != nullptr)
            button_colour = window->get_control_colour();
        if (button_colour.isTransparent() && copy_mode)
            button_colour = section.colour_table_entry(p->colour_index);
        button->set_colour(button_colour, false);
        if (copy_mode)
            if (auto* from = dynamic_cast<juce::Button*>(source))
            {
                // Set without notification, so building the copy is not reported as a click.
                button->setToggleState(from->getToggleState(), juce::dontSendNotification);
                button->getToggleStateValue().referTo(from->getToggleStateValue());
            }
        section.addAndMakeVisible(*button);
        return button;
    }
    case 7:
    {
        auto radio = std::make_unique<Radio>(caption);
        // The value names, or the names of the value list when the parameter has only that.
        auto names = p->extras().value_names;
        if (names.isEmpty())
            for (const auto& entry : p->extras().value_list.entries)
                names.add(entry.name);
        // The parameter's rows, else one row with a button of weight 1.0 per value.
        const auto& look = p->extras().radio_layout;
        // Three names without a layout give one row {1, 1, 1}, three buttons of equal width. The
        // empty row weights count as 1.0.
        if (look.rows.empty())
            radio->set_values(look.direction, {std::vector<float>((size_t)names.size(), 1.0f)}, {});
        else
            radio->set_values(look.direction, look.rows, look.row_weights);
        radio->set_parameter(p);
        auto* window = section.get_window();
        int font = look.font_height;
        if (font == -1 && window != nullptr)
            font = window->get_radio_font_height();
        auto radio_colour = juce::Colour(look.colour);
        if (radio_colour.isTransparent() && window != nullptr)
            radio_colour = window->get_radio_colour();
        if (radio_colour.isTransparent() && copy_mode)
            radio_colour = section.colour_table_entry(p->colour_index);
        // A text margin makes the buttons no wider than the widest text and the margin.
        radio->auto_size = look.text_margin != -1;
        radio->text_margin = look.text_margin;
        for (const auto& name : names)
        {
            // add_button hands the button to the radio, which owns it from then on; the raw
            // pointer stays valid for the colour call because the radio keeps the button.
            auto* button = new MyTextButton(name);
            if (font != -1)
                button->font_size = font;
            radio->add_button(button);
            // After adding: the radio gives a new button its own on colour.
            button->set_colour(radio_colour, false);
        }
        if (caption.isNotEmpty())
            radio->set_label(label_font_height);
        section.addAndMakeVisible(*radio);
        if (copy_mode)
        {
            // The bound control may be the radio itself or a part inside it, such as its hidden
            // slider. The parent search starts above the component it is called on, so the radio
            // itself needs the cast first.
            auto* from = dynamic_cast<Radio*>(source);
            if (from == nullptr && source != nullptr)
                from = source->findParentComponentOfClass<Radio>();
            // The selected index lives in the hidden slider, so joining that one value links the
            // two radios. A copy is not bound to the parameter; only the branch below does that.
            if (from != nullptr)
                radio->hidden_slider.getValueObject().referTo(from->hidden_slider.getValueObject());
        }
        else
            radio->bind_parameter(p->get_name(), look.exclusive, p->part);
        return radio;
    }
    case 9:
    {
        auto label = std::make_unique<MyLabel>(caption, caption, false, nullptr);
        // A single click starts editing, a double click does not, and losing the focus keeps the
        // typed text instead of discarding it.
        label->setEditable(true, false, false);
        // The label keeps a plain pointer to the section, which therefore has to outlive it or be
        // removed as listener.
        label->addListener(&section);
        section.addAndMakeVisible(*label);
        return label;
    }
    case 10:
    {
        auto control = std::make_unique<LabelNoteSlider>(caption, p->note_base);
        auto& slider = control->note_slider;
        style_slider(slider, juce::Slider::RotaryVerticalDrag, popup);
        slider.set_parameter(p);
        slider.UIControl::listener = mapping;
        control->UIControl::listener = mapping;
        caption_options(*control);
        if (copy_mode)
        {
            slider.mappable = false;
            // The source is the labelled note slider the factory bound, or a labelled slider.
            juce::Slider* from = nullptr;
            // Either kind of labelled slider can be the source, since only its value is shared.
            // With any other source `from` stays null and the copy keeps its own value.
            if (auto* labelled = dynamic_cast<LabelNoteSlider*>(source))
                from = &labelled->note_slider;
            else if (auto* labelled_slider = dynamic_cast<LabelSlider*>(source))
                from = &labelled_slider->slider;
            if (from != nullptr)
            {
                slider.setValue(from->getValue(), juce::dontSendNotification);
                slider.getValueObject().referTo(from->getValueObject());
            }
        }
        section.addAndMakeVisible(*control);
        return control;
    }
    default:
        // Nothing has been added to the section for an unknown kind, so the caller only has to
        // check for null.
        return nullptr;
    }
}

} // namespace qvr_gui::section_widgets
