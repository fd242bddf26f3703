#include "WaveGuiSupport.h"

#include "editor/VireMainGUI.h"

namespace tq_wave
{

juce::StringPairArray no_help()
{
    juce::StringPairArray s;
    s.set("skip_help_at_startup", "1");
    s.set("last_version_run", "2.1.0");
    return s;
}

void wire(qvr_gui::MainGUI_Base& w)
{
    // The real timer is stopped first and the countdown is run here in a loop, so the wiring is
    // finished on return. The timer then restarts at its usual period.
    w.stopTimer();
    for (int i = 0; i < qvr_gui::MainGUI_Base::start_countdown_ticks; ++i)
        w.timerCallback();
    w.startTimer(qvr_gui::MainGUI_Base::timer_period_ms);
}

qvr_tq::Vire::SynthMain& page(tq_window::Window_Rig& rig)
{
    return *rig.window().get_single_page();
}

void stroke(juce::Component& c, juce::Point<float> from, const std::vector<juce::Point<float>>& path,
            juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // The press point is passed as the mouse-down position of each event, so drag distances are
    // measured from it and not from the previous point.
    auto event = [&](juce::Point<float> p, juce::ModifierKeys m)
    { return juce::MouseEvent(source, p, m, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, from, now, 1, false); };
    c.mouseDown(event(from, mods));
    for (auto p : path)
        c.mouseDrag(event(p, mods));
    // The release carries no button modifiers, and with an empty path it falls on the press point,
    // which makes a plain click.
    c.mouseUp(event(path.empty() ? from : path.back(), juce::ModifierKeys()));
}

juce::StringArray received_ccs(tq_window::Window_Rig& rig)
{
    juce::StringArray ccs;
    for (const auto& m : rig.sim->received_midi())
        if (m.isController())
            ccs.add(juce::String(m.getControllerNumber()) + "=" + juce::String(m.getControllerValue()));
    return ccs;
}

void Chooser_Dialogs::show_message(juce::MessageBoxIconType, const juce::String& title, const juce::String& message,
                                   const juce::String&, std::function<void()> on_close)
{
    asked.add(title + ": " + message);
    if (on_close)
        on_close();
}

void Chooser_Dialogs::ask_ok_cancel(juce::MessageBoxIconType, const juce::String& title, const juce::String&,
                                    const juce::String&, const juce::String&, std::function<void(bool)> on_answer)
{
    asked.add(title);
    on_answer(true);
}

void Chooser_Dialogs::choose_file_to_save(const juce::String& title, const juce::File& start, const juce::String&,
                                          FileChosen on_chosen)
{
    asked.add(title + " as " + start.getFileName());
    on_chosen(answer);
}

void Chooser_Dialogs::choose_file_to_load(const juce::String& title, const juce::File&, const juce::String&,
                                          FileChosen on_chosen)
{
    asked.add(title);
    on_chosen(answer);
}

} // namespace tq_wave
