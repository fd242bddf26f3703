#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvr_gui
{

/** The long press of the phone and tablet layouts: a press held `long_press_ms` calls the
    listener's long_press_clicked with the control and swallows the rest of the press. Timer 0 is
    the long-press timer; controls that mix this in may use other ids and hand id 0 to the base.
    Message thread only. */
class Touch_Base : public juce::MultiTimer
{
public:
    /** Receives long presses (pages implement it). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The press on `control` lasted the long-press time; answers whether it acted. */
        virtual bool long_press_clicked(juce::Component* control) = 0;
        /** The press whose long press was delivered ended (labels and buttons). */
        virtual void long_press_released(juce::Component* control) = 0;
        /** A named long-press operation; nothing calls it and every implementation answers false. */
        virtual bool long_press_operation(juce::Component* control, const juce::String& operation) = 0;
    };

    /** The long-press timer id. */
    static constexpr int long_press_timer = 0;

    /** No listener, long press disabled, 300 ms. */
    Touch_Base() = default;
    /** The given listener, long press enabled, 300 ms. */
    explicit Touch_Base(Listener* l) : listener(l), long_press_enabled(true) {}
    ~Touch_Base() override { stopTimer(long_press_timer); }

    Touch_Base(const Touch_Base&) = delete;
    Touch_Base& operator=(const Touch_Base&) = delete;

    /** In a touch layout and with a listener: stores it, enables the long press and, unless -1,
        takes `ms`; answers true. Otherwise changes nothing and answers false. */
    bool enable_long_press(Listener* l, int ms = -1);
    /** The reference frame and the component lifted while a label's text editor is open (target
        null: the reference itself). */
    void set_keyboard_targets(juce::Component* reference, juce::Component* target = nullptr);

    /** Whether a press arms the long press: touch layout, enabled and a listener. */
    bool is_armed() const;
    /** Mouse down: when armed, clears the fired flag and starts timer 0. */
    void long_press_down();
    /** Mouse drag or up: when armed, stops timer 0 unless the long press fired; answers whether
        it fired (the event is then swallowed). */
    bool long_press_check();

    /** Timer 0 expired: stops it, tells the listener and sets the fired flag. */
    void timerCallback(int id) override;

    Listener* listener = nullptr;                  ///< receives the long press
    bool long_press_enabled = false;               ///< arms a long press on mouse down (touch layouts)
    bool long_press_fired = false;                 ///< the current press's long press was delivered
    int long_press_ms = 300;                       ///< how long a press must last
    juce::Component* keyboard_reference = nullptr; ///< frame of reference of the keyboard lift
    juce::Component* keyboard_target = nullptr;    ///< moved up while a label editor is open
    int keyboard_lift = 0;                         ///< pixels the target is moved up now
};

} // namespace qvr_gui
