// The activity lamp.
#include "controls/Indicator.h"
#include "platform/Border.h"

namespace qvr_gui
{

Indicator::Indicator() = default;

Indicator::~Indicator()
{
    alive->store(false);
    stopTimer();
}

void Indicator::trigger()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        light();
        return;
    }
    // Another thread (a MIDI port listener): only the flag is touched here. The lamp may be gone
    // by the time the message runs; its alive token says so.
    lit.store(true);
    juce::MessageManager::callAsync(
        [token = alive, self = this]
        {
            if (token->load())
                self->light();
        });
}

void Indicator::light()
{
    lit.store(true);
    lit_since_ms = juce::Time::getMillisecondCounter();
    repaint();
    startTimer(period_ms);
}

void Indicator::handleCommandMessage(int)
{
    repaint();
}

void Indicator::timerCallback()
{
    qvr_platform::at_border("indicator timer", [&]
    {
        // JUCE's timer thread can fire a restarted timer early (it counts the time it slept before
        // the restart); the lamp goes out only once the period since the last trigger has passed.
        const int elapsed = (int)(juce::Time::getMillisecondCounter() - lit_since_ms);
        if (elapsed < period_ms)
        {
            startTimer(period_ms - elapsed);
            return;
        }
        lit.store(false);
        repaint();
        stopTimer();
    });
}

void Indicator::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
    g.fillAll(lit.load() ? on_colour : off_colour);
}

} // namespace qvr_gui
