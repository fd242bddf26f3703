// The labelled controls' base: caption options and layout, colours, the dirty display, the
// highlight flash and the deferred mapping-mark refresh.
#include "pages/LabeledControl.h"
#include "platform/Border.h"

#include "pages/CaptionFit.h"

#include "core/AppState.h"
#include "core/Interfaces.h"

namespace qvr_gui
{

// The caption stays empty and hidden until set_label_options() gives it the component's name.
LabeledControl::LabeledControl(const juce::String& name) : UIComponent_Base(name), label(name), self(this)
{
    label.setText({}, juce::dontSendNotification);
    label.setVisible(false);
    addChildComponent(label);
}

LabeledControl::~LabeledControl()
{
    // This stops the highlight timer only. A mark refresh still waiting holds a weak pointer,
    // finds it null and does nothing.
    stopTimer();
}

UIControl* LabeledControl::control_side()
{
    // This base is no UIControl itself; the concrete classes add that side, so it is found by a
    // cast across the object. The result is null for a class without it, which is why callers
    // check.
    auto* side = dynamic_cast<UIControl*>(this);
    // The inner parameter is copied only while the outer one is unset, so a parameter given to the
    // outer control directly takes precedence.
    if (side != nullptr && side->parameter == nullptr)
        if (auto* inner = dynamic_cast<UIControl*>(get_control()))
            side->parameter = inner->parameter;
    return side;
}

//==================================================================================================
// Caption

void LabeledControl::set_label_options(bool show, int position, int width, int size, int height, int colour,
                                       const juce::String& short_text)
{
    label_position = position;
    label_width = width;
    colour_index = colour;
    show_label = show;
    label_visible = show;
    label.setVisible(show);
    if (position == 2)
        label.vertical_text = true;
    // Without a caption its font, colour and text stay as they are; the layout then hands the
    // whole area to the inner control.
    if (!show)
    {
        resized();
        return;
    }
    // A font height given without a size also sets the size: height 18 with size -1 gives 18 for
    // both, while 18 with size 24 keeps them apart. With -1 for both, the stored values remain.
    if (height != -1)
    {
        font_height = height;
        if (size == -1)
            size = height;
    }
    if (size != -1)
        label_size = size;
    if (label.getJustificationType() != label_justification)
    {
        label.setJustificationType(label_justification);
        label.repaint();
    }
    // White has to be set here, because apply_caption_colour() leaves the caption alone for -1.
    if (colour_index == -1)
        label.setColour(juce::Label::textColourId, juce::Colours::white);
    else
        apply_caption_colour();
    // The caption returns to the component's name on every call that shows it, so a different text
    // must be set with set_label_text() afterwards.
    label.setText(getName(), juce::dontSendNotification);
    label.setFont(juce::Font((float)font_height));
    label.mouse_transparent = true;
    if (short_text.isNotEmpty())
        label.short_text = short_text;
    // The layout comes last because it uses the position, sizes and font height stored above.
    resized();
}

void LabeledControl::apply_caption_colour()
{
    // Entry -1 stands for the fixed white, which a change of look and feel must not replace.
    if (colour_index == -1)
        return;
    auto* application = UIComponent_Base::get_app();
    auto* state = application != nullptr ? application->get_app_state() : nullptr;
    if (state == nullptr)
        return;
    const auto& colours = state->get_colours();
    // An index outside the table falls back to opaque white: entry 12 of a table of 10 colours,
    // for example.
    const juce::uint32 argb =
        colour_index >= 0 && colour_index < colours.size() ? colours[colour_index] : 0xffffffffu;
    label.setColour(juce::Label::textColourId, juce::Colour(argb));
}

void LabeledControl::set_label_text(const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    // A new text can need a different font height, but the fit matters only while the caption has
    // a place in the layout.
    if (show_label && label_visible)
        fit_caption_font();
}

void LabeledControl::set_label_visible(bool visible)
{
    // show_label stays untouched: resized() gives the caption a place only when both flags are
    // set.
    label_visible = visible;
    label.setVisible(visible);
    resized();
}

void LabeledControl::lookAndFeelChanged()
{
    // The caption holds a copy of its colour, so it is read again from the table here.
    apply_caption_colour();
}

void LabeledControl::resized()
{
    auto* control = get_control();
    if (control == nullptr)
        return;
    if (!show_label || !label_visible)
    {
        control->setBounds(getLocalBounds());
        return;
    }
    juce::FlexBox box;
    switch (label_position)
    {
    case 0:
    {
        // A short strip shrinks the caption, never the control below it.
        box.flexDirection = juce::FlexBox::Direction::column;
        // The inner control's minimum height is taken off first. With height 50, a minimum of 36
        // and label_size 20, room is 14: the caption gets 14 and the control 36. With a minimum of
        // 0 the caption gets its full 20 and the control 30.
        const int room = juce::jmax(0, getHeight() - get_control_min_height());
        box.items.add(
            juce::FlexItem(label).withFlex(1.0f).withMaxHeight((float)juce::jmin(label_size, room)));
        break;
    }
    case 1:
        box.items.add(juce::FlexItem(label).withFlex(1.0f).withMaxWidth((float)label_width));
        break;
    case 2:
        box.items.add(juce::FlexItem(label).withFlex(1.0f).withMaxWidth((float)label_size));
        break;
    default:
        return;
    }
    box.items.add(juce::FlexItem(*control).withFlex(1.0f));
    box.performLayout(getLocalBounds());
    // This must follow performLayout(), since the fit depends on the height the caption has just
    // been given.
    fit_caption_font();
}

void LabeledControl::fit_caption_font()
{
    // A short strip (a control squeezed by its row) would otherwise let the text run over the
    // control below it.
    if (label_position == 0)
        fit_caption_height(label, (float)font_height);
    else if (label.getFont().getHeight() != (float)font_height)
        label.setFont(label.getFont().withHeight((float)font_height));
}

//==================================================================================================
// Dirty display, highlight, marks

void LabeledControl::show_dirty_state(bool dirty)
{
    const int command = dirty ? 1 : 0;
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // On the message thread the colour changes before the call returns; elsewhere it changes
        // when the message is delivered.
        handleCommandMessage(command);
        return;
    }
    // Off the message thread only a message goes out; it does nothing once the control is gone.
    juce::MessageManager::callAsync(
        [target = self, command]
        {
            // The pointer is resolved on the message thread, where components are deleted, so the
            // control cannot vanish between this check and the call.
            if (auto* control = target.getComponent())
                control->handleCommandMessage(command);
        });
}

void LabeledControl::handleCommandMessage(int command)
{
    // Any non-zero command means dirty and gives a half-transparent purple background; zero makes
    // the background fully transparent again.
    label.setColour(juce::Label::backgroundColourId,
                    command != 0 ? juce::Colour(0xff800080u).withAlpha((juce::uint8)0x80)
                                 : juce::Colour(0x00000000u));
}

void LabeledControl::start_highlight()
{
    // Starting again during a running flash simply sets the level back to full.
    highlight_level = 1.0f;
    repaint();
    startTimer(100);
}

void LabeledControl::timerCallback()
{
    qvr_platform::at_border("highlight timer", [&]
    {
        // Each 100 ms tick takes off 0.1, so the overlay is gone after about ten ticks. The timer
        // stops on the first tick that falls below zero, and the level is then set to exactly 0 so
        // that paintOverChildren() skips the overlay.
        const double level = (double)highlight_level - 0.1;
        highlight_level = (float)level;
        if (level < 0.0)
        {
            highlight_level = 0.0f;
            stopTimer();
        }
        repaint();
    });
}

void LabeledControl::do_mapping_status_update(bool notify)
{
    // The flag is stored even when a refresh is already waiting, so the latest call of a burst
    // decides: true followed by false within 150 ms does not notify the window.
    notify_main_gui = notify;
    // One refresh waits at a time: it reads the marks and the flag when it runs, so the updates of
    // a burst (a host setting every parameter maps and unmaps dozens of controls per round) share
    // it instead of each making a timer of its own.
    if (mapping_step_pending)
        return;
    mapping_step_pending = true;
    juce::Timer::callAfterDelay(150,
                                [target = self]
                                {
                                    auto* control = target.getComponent();
                                    if (control == nullptr)
                                        return;
                                    // Cleared before the work starts, so that an update requested
                                    // during the refresh schedules a new one instead of being
                                    // dropped.
                                    control->mapping_step_pending = false;
                                    if (auto* side = control->control_side())
                                        side->update_macro_mod_map(true);
                                    if (!control->notify_main_gui)
                                        return;
                                    // The main window is found by its component name, so the name
                                    // and this string must stay equal. The message is posted, not
                                    // run inside this callback.
                                    for (auto* c = control->getParentComponent(); c != nullptr;
                                         c = c->getParentComponent())
                                        if (c->getName() == "Main_GUI")
                                        {
                                            c->postCommandMessage(-108);
                                            break;
                                        }
                                });
}

//==================================================================================================
// Mouse and painting

void LabeledControl::mouseMove(const juce::MouseEvent& e)
{
    if (auto* side = control_side())
        side->update_mark_hover(e);
}

void LabeledControl::mouseDown(const juce::MouseEvent& e)
{
    if (auto* side = control_side())
        side->mark_clicked(e);
}

void LabeledControl::paint(juce::Graphics& g)
{
    // The marks are drawn beneath the children, whereas the highlight overlay goes on top of them.
    if (auto* side = control_side())
        side->paint_macro_mod_map(g);
}

void LabeledControl::paintOverChildren(juce::Graphics& g)
{
    if (highlight_level <= 0.0f)
        return;
    g.setColour(juce::Colours::white.withAlpha(highlight_level));
    g.fillAll();
}

} // namespace qvr_gui
