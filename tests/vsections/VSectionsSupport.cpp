/*
 * Gives the section tests a common way to reach a page, drive its controls and read back the
 * effect. A test takes a page, runs the start countdown so that control changes are heard, looks a
 * control up through its parameter's path, moves it, and then reads the controllers the simulator
 * got. The other functions describe a built control as short text for comparison with a table of
 * expected values. No state is kept here: everything lives in the rig and the window passed in.
 */
#include "VSectionsSupport.h"

#include "controls/MySlider.h"
#include "pages/Radio.h"
#include "pages/Section_Widgets.h"
#include "pages/UIComponent_Base.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

namespace tq_vsections
{

qvr_tq::Vire::SynthMain& page_of(tq_window::Window_Rig& rig, int part)
{
    // `part` indexes the window's pages directly, so it must name an existing page; a page of
    // another type makes this reference cast throw std::bad_cast.
    auto& page = dynamic_cast<qvr_tq::Vire::SynthMain&>(*rig.window().synth_pages[part]);
    page.setEnabled(true); // the first start's help overlay disables the page
    return page;
}

void wire(qvr_gui::MainGUI_Base& w)
{
    // The timer is stopped first so that the countdown is run only by the calls below, at once and
    // in a fixed number, before the normal period resumes.
    w.stopTimer();
    for (int i = 0; i < qvr_gui::MainGUI_Base::start_countdown_ticks; ++i)
        w.timerCallback();
    w.startTimer(qvr_gui::MainGUI_Base::timer_period_ms);
}

juce::Component* control_of(tq_window::Window_Rig& rig, const juce::String& path)
{
    auto* p = rig.app->get_parameters()->find(path);
    return p != nullptr ? p->get_control() : nullptr;
}

void move(tq_window::Window_Rig& rig, juce::Component* control, int value)
{
    // A row of buttons acts on a click of one of them, as the user's.
    const auto buttons = qvr_gui::section_widgets::radio_buttons(control);
    if (!buttons.isEmpty())
    {
        // A value without a button is ignored, and the return below keeps a row of buttons from
        // also being moved through its hidden slider.
        if (value >= 0 && value < buttons.size())
            buttons[value]->setToggleState(true, juce::sendNotificationSync);
        return;
    }
    // A dial or a list is set as the user's hand sets it: its own listeners are told.
    if (auto* radio = dynamic_cast<qvr_gui::Radio_Interface*>(control))
    {
        if (auto* hidden = radio->get_hidden_slider())
            hidden->setValue(value, juce::sendNotificationSync);
    }
    else if (auto* slider = qvr_gui::get_slider(control))
        slider->setValue(value, juce::sendNotificationSync);
    else if (auto* combo = qvr_gui::get_combo(control))
        combo->setSelectedItemIndex(value, juce::sendNotificationSync);
    else if (auto* button = dynamic_cast<juce::Button*>(control))
        button->setToggleState(value != 0, juce::sendNotificationSync);
}

juce::StringArray received_controllers(tq_sim::Synth_Simulator& sim)
{
    juce::StringArray out;
    // The last NRPN number stays selected between messages: 99=25, 98=6, 6=3 gives "nrpn 25:6=3",
    // and a further 6=4 gives "nrpn 25:6=4". Controller 6 before any 99 is listed as a plain cc,
    // and 38, the value's low part, is dropped.
    int msb = -1, lsb = -1;
    for (const auto& m : sim.received_midi())
    {
        if (!m.isController())
            continue;
        const int n = m.getControllerNumber(), v = m.getControllerValue();
        if (n == 99)
            msb = v;
        else if (n == 98)
            lsb = v;
        else if (n == 6 && msb != -1)
            out.add("nrpn " + juce::String(msb) + ":" + juce::String(lsb) + "=" + juce::String(v));
        else if (n != 38)
            out.add("cc " + juce::String(n) + "=" + juce::String(v));
    }
    return out;
}

juce::String kind_of(juce::Component* control)
{
    if (control == nullptr)
        return "missing";
    if (dynamic_cast<qvr_gui::Radio_Interface*>(control) != nullptr)
        return "buttons";
    if (auto* slider = qvr_gui::get_slider(control))
    {
        const auto style = slider->getSliderStyle();
        const bool rotary = style == juce::Slider::Rotary || style == juce::Slider::RotaryVerticalDrag ||
                            style == juce::Slider::RotaryHorizontalDrag ||
                            style == juce::Slider::RotaryHorizontalVerticalDrag;
        return rotary ? "rotary" : "linear";
    }
    if (qvr_gui::get_combo(control) != nullptr)
        return "combo";
    if (auto* b = dynamic_cast<juce::Button*>(control); b != nullptr && b->getClickingTogglesState())
        return "toggle";
    return "other";
}

juce::String range_of(juce::Component* control)
{
    // A row of buttons without a hidden slider falls through to the tests below.
    if (auto* radio = dynamic_cast<qvr_gui::Radio_Interface*>(control))
        if (auto* hidden = radio->get_hidden_slider())
            return juce::String((int)hidden->getMinimum()) + ".." + juce::String((int)hidden->getMaximum());
    if (auto* slider = qvr_gui::get_slider(control))
        return juce::String((int)slider->getMinimum()) + ".." + juce::String((int)slider->getMaximum());
    if (auto* combo = qvr_gui::get_combo(control))
        return "0.." + juce::String(combo->getNumItems() - 1);
    if (dynamic_cast<juce::Button*>(control) != nullptr)
        return "0..1";
    return "?";
}

bool belongs_to(juce::Component* child, juce::Component& section)
{
    return child != nullptr && section.isParentOf(child);
}

juce::StringArray page_buttons(qvr_gui::UIComponent_Section& section)
{
    juce::StringArray out;
    for (auto& b : section.page_buttons)
        if (b->isVisible())
            out.add(b->getButtonText());
    return out;
}

} // namespace tq_vsections
