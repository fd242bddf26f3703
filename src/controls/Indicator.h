#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace qvr_gui
{

/** A lamp that lights when triggered and goes out `period_ms` after the last trigger (the
    settings page's MIDI activity lamps). trigger() may be called from any thread; everything
    else runs on the message thread. */
class Indicator : public juce::Component, private juce::Timer
{
public:
    Indicator();
    /** Stops the timer; triggers still queued for the lamp do nothing. */
    ~Indicator() override;

    /** Lights the lamp and (re)starts its time. From another thread the lamp is lit at once and
        the repaint and the timer are handed to the message thread. */
    void trigger();
    /** Whether the lamp is lit. */
    bool is_lit() const { return lit.load(); }

    void paint(juce::Graphics& g) override;
    void handleCommandMessage(int id) override;

    int period_ms = 150;                    ///< how long the lamp stays lit
    juce::Colour on_colour{0xff008000u};    ///< colour while lit
    juce::Colour off_colour{0xff555555u};   ///< colour while out

private:
    void timerCallback() override;
    void light();

    std::atomic<bool> lit{false};
    juce::uint32 lit_since_ms = 0; ///< when the lamp was last lit (message thread)
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};

} // namespace qvr_gui
