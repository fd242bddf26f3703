// The parameter slider: value texts in every display mode, text to value, caption layout,
// mapping clicks and overlays, the long press, and dragging it against the instrument.
#include "ControlsSupport.h"
#include "IntegrationSupport.h"

#include "controls/MySlider.h"
#include "params/Parameter.h"

using qvr_gui::MySlider;
using qvr_tq::Vire::Mode;
using tq_controls::mouse_event;
using tq_test::Sim_Instance;

// Drives getTextFromValue on a bare slider with no parameter, so the text depends only on the
// range, display_mode and the value.
TEST(Slider, ValueTextsOfTheDisplayModes)
{
    struct Case
    {
        int mode;
        int min, max;
        double value;
        const char* text;
    };
    // Modes 3 to 5 show the value and its complement to the maximum, 127 - 40 = 87. Mode 2 counts
    // in tenths, and -5 must keep its sign although its whole part is 0. Mode 6 counts in
    // hundredths, 250 giving 2.50. Mode 1 divides by 128: 8256 / 128 = 64.50.
    const Case cases[] = {
        {3, 0, 127, 40, "40 : 87"},  {4, 0, 127, 40, "87 : 40"}, {5, 0, 127, 40, "87"},
        {2, -200, 200, 123, "12.3"}, {2, -200, 200, -5, "-0.5"}, {2, -200, 200, -15, "-1.5"},
        {2, -200, 200, 0, "0.0"},    {6, 0, 1000, 250, "2.50"},  {1, 0, 16383, 8256, "64.50"},
        {0, 0, 127, 42, "42"},
    };
    for (const auto& c : cases)
    {
        MySlider slider("S", false);
        slider.setRange(c.min, c.max, 1);
        slider.display_mode = c.mode;
        EXPECT_EQ(slider.getTextFromValue(c.value), c.text) << c.mode << " " << c.value;
    }
}

// Changes one display setting at a time on a bound slider. The settings are plain fields read at
// each conversion, so each block has to undo what the next one must not see.
TEST(Slider, DisplayRangeUnitsNamesAndFourteenBitFineDisplay)
{
    qvr_midi::Parameter p("/test/amount");
    p.set_range(0, 127);
    MySlider slider("S", false);
    slider.set_parameter(&p);
    slider.setRange(0, 127, 1);
    // The range 0 to 127 is stretched over 0 to 1000 and mode 2 then puts in one decimal: 127
    // becomes 1000 and reads 100.0. Text takes the same way back, 100.0 to 1000 to 127.
    slider.display_mode = 2;
    slider.display_min = 0;
    slider.display_max = 1000;
    EXPECT_EQ(slider.getTextFromValue(127), "100.0");
    EXPECT_EQ(slider.getValueFromText("100.0"), 127.0);

    // Named values with the parameter's unit text.
    slider.display_mode = 0;
    // A maximum below display_min ends the scaling; otherwise the plain 50 further down would not
    // read as 50.
    slider.display_max = -1;
    slider.value_names = {"Saw", "Square", "Noise"};
    p.unit_text = " st";
    EXPECT_EQ(slider.getTextFromValue(0), "Saw st");
    EXPECT_EQ(slider.getTextFromValue(2), "Noise st");
    // Three names cover the values 0 to 2. A value past them reads N/A, and the unit is still
    // appended.
    EXPECT_EQ(slider.getTextFromValue(3), "N/A st");
    // With the names left in place, 50 would have no name and read N/A instead of a percentage.
    slider.value_names.clear();
    p.unit_text.clear();
    p.percent = true;
    EXPECT_EQ(slider.getTextFromValue(50), "50%");
    p.percent = false;

    // A scaled 14-bit NRPN controller reads coarse.fine and takes it back.
    qvr_midi::Parameter fine("/test/fine");
    fine.set_nrpn(0, 10);
    fine.nrpn_14bit = true;
    fine.nrpn_scaled = true;
    fine.set_range(0, 16383);
    MySlider knob("K", false);
    knob.set_parameter(&fine);
    knob.setRange(0, 16383, 1);
    EXPECT_EQ(knob.getTextFromValue(8192), "64.00");
    EXPECT_EQ(knob.getTextFromValue(8256), "64.50");
    // 8197 is 64 * 128 + 5, and 5 / 128 is 0.039: the fine part is cut to two digits, not rounded
    // to 64.04.
    EXPECT_EQ(knob.getTextFromValue(8197), "64.03");
    EXPECT_EQ(knob.getValueFromText("64.5"), 8256.0);
    // Clearing the flag takes effect without binding the parameter again, in both directions: the
    // text is the raw 14-bit number.
    fine.nrpn_scaled = false;
    EXPECT_EQ(knob.getTextFromValue(8197), "8197");
    EXPECT_EQ(knob.getValueFromText("8197"), 8197.0);
}

// Checks that the caption and the combo are placed from the slider's size and text height, and
// that the combo's item tracks the value whichever way it is set.
TEST(Slider, CaptionLabelLayoutAndRemoval)
{
    MySlider slider("Cutoff", false);
    slider.setSize(100, 80);
    slider.attach_label(true);
    ASSERT_NE(slider.label, nullptr);
    // 3 pixels are left free at each side: 100 - 6 = 94.
    EXPECT_EQ(slider.label->getBounds(), juce::Rectangle<int>(3, 0, 94, 17));
    EXPECT_EQ(slider.label->getText(), "Cutoff");
    // The caption lies over the slider, so it must refuse hits for clicks there to reach the
    // slider.
    EXPECT_FALSE(slider.label->hitTest(5, 5));
    slider.set_text_height(20);
    // The height follows the text height plus 2, and the attached label is laid out again at once.
    EXPECT_EQ(slider.label->getBounds(), juce::Rectangle<int>(3, 0, 94, 22));
    slider.attach_label(false);
    EXPECT_EQ(slider.label, nullptr);

    // A value combo follows the slider and drives it.
    slider.setRange(0, 3, 1);
    slider.create_value_combo(nullptr, {"A", "B", "C", "D"}, {}, -1, -1, -1);
    slider.setValue(2, juce::sendNotificationSync);
    EXPECT_EQ(slider.value_combo->getSelectedItemIndex(), 2);
    EXPECT_EQ(slider.value_combo->getBounds(), juce::Rectangle<int>(3, 0, 94, 25)); // label height 20 + 2 + 3
    // The item follows the position inside the range, also when the range does not start at 0.
    slider.setRange(1, 4, 1);
    // The item is the value less the minimum, 3 - 1 = 2; the raw value would select the last item.
    slider.setValue(3, juce::sendNotificationSync);
    EXPECT_EQ(slider.value_combo->getSelectedItemIndex(), 2);
    // The model's refresh without notification still moves the combo.
    slider.set_value(4, false);
    EXPECT_EQ(slider.value_combo->getSelectedItemIndex(), 3);
}

// Clicks go to a recording target, and the overlay is read from the corner pixel of a painted
// image. The order matters, as each step starts from the map_state the last one left.
TEST(Slider, MappingClicksAndOverlay)
{
    // Logs each selection as "mode,state". Both methods answer false, so the slider's state
    // changes below do not depend on the target's consent.
    struct Target : qvr_app::Mapping_Interface
    {
        bool set_mappable(juce::Component*, int, int) override { return false; }
        bool control_selected(juce::Component*, int mode, int state, int) override
        {
            calls.add(juce::String(mode) + "," + juce::String(state));
            return false;
        }
        juce::StringArray calls;
    } target;
    qvr_midi::Parameter p("/test/p");
    // A parameter that is not listable cannot be mapped: the first click must neither toggle
    // map_state nor reach the target.
    p.listable = false;
    MySlider slider("S", false);
    slider.setBounds(0, 0, 40, 40);
    slider.set_parameter(&p);
    const auto left = juce::ModifierKeys::leftButtonModifier;

    slider.set_mapping(&target, 1, false);
    slider.mouseDown(mouse_event(slider, {20, 20}, left));
    EXPECT_FALSE(slider.map_state);
    EXPECT_TRUE(target.calls.isEmpty());
    p.listable = true;
    slider.mouseDown(mouse_event(slider, {20, 20}, left));
    EXPECT_TRUE(slider.map_state);
    // The state is reported after the toggle, so the first accepted click gives 1, not 0.
    EXPECT_EQ(target.calls.joinIntoString(";"), "1,1");
    EXPECT_TRUE(p.user_touching.load());

    // Selected: the on colour over the slider; unselected in mode 1: the off colour.
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g(image);
        slider.paint(g);
    }
    // JUCE keeps ARGB pixels premultiplied, so a translucent colour can come back a rounding step
    // off; hence near and not equality.
    EXPECT_TRUE(tq_controls::near(image.getPixelAt(1, 1).getARGB(), 0xa08080ffu));
    slider.set_map_state(false);
    // The overlay is translucent and would otherwise blend with the colour of the first paint.
    image.clear(image.getBounds());
    {
        juce::Graphics g(image);
        slider.paint(g);
    }
    EXPECT_TRUE(tq_controls::near(image.getPixelAt(1, 1).getARGB(), 0xb0404040u));

    // Mode 0 only reports the control.
    target.calls.clear();
    slider.set_mapping(&target, 0, false);
    slider.mouseDown(mouse_event(slider, {20, 20}, left));
    EXPECT_EQ(target.calls.joinIntoString(";"), "-1,0");
    // The table's mapping display reaches the slider through its parameter interface.
    slider.set_mapping(juce::int64(0), 1, false);
    EXPECT_EQ(slider.mapping_target, nullptr);
}

// Feeds mouse events straight to the slider and calls the timer callback by hand, so no real time
// has to pass. Each press is released before the next one starts.
TEST(Slider, LongPressOnTouchLayoutsOnly)
{
    tq_controls::Counting_Page page("Page");
    MySlider slider("S", false);
    page.addAndMakeVisible(slider);
    slider.setBounds(0, 0, 100, 20);
    slider.setRange(0, 127, 1);
    const auto left = juce::ModifierKeys::leftButtonModifier;

    // Desktop: nothing is armed, and enabling stores nothing.
    EXPECT_FALSE(slider.enable_long_press(&page, 500));
    EXPECT_EQ(slider.Touch_Base::listener, nullptr);
    EXPECT_EQ(slider.long_press_ms, 300);
    slider.mouseDown(mouse_event(slider, {50, 10}, left));
    EXPECT_FALSE(slider.isTimerRunning(0));
    slider.mouseUp(mouse_event(slider, {50, 10}, {}));

    // Lives to the end of the test, so everything below runs in the touch layout.
    tq_controls::Layout_Scope tablet(true);
    ASSERT_TRUE(slider.enable_long_press(&page));
    EXPECT_EQ(slider.long_press_ms, 300);
    // Released before the 300 ms: an ordinary press, the timer stopped.
    slider.mouseDown(mouse_event(slider, {50, 10}, left));
    EXPECT_TRUE(slider.isTimerRunning(0));
    EXPECT_EQ(slider.getTimerInterval(0), 300);
    slider.mouseUp(mouse_event(slider, {50, 10}, {}));
    EXPECT_FALSE(slider.isTimerRunning(0));
    EXPECT_TRUE(page.long_presses.empty());

    // A drag before the time stops the timer and moves the slider.
    slider.mouseDown(mouse_event(slider, {50, 10}, left));
    slider.mouseDrag(mouse_event(slider, {90, 10}, left, {50, 10}, true));
    EXPECT_FALSE(slider.isTimerRunning(0));
    slider.mouseUp(mouse_event(slider, {90, 10}, {}, {50, 10}, true));

    // Held to the time: the listener once, the rest of the press swallowed (also when it
    // answers false).
    slider.setValue(10, juce::dontSendNotification);
    slider.mouseDown(mouse_event(slider, {50, 10}, left));
    // Stands for timer 0 running out while the button is still held.
    slider.timerCallback(0);
    EXPECT_EQ(page.long_presses.size(), 1u);
    EXPECT_EQ(page.long_presses[0], &slider);
    EXPECT_TRUE(slider.long_press_fired);
    // Read after the press has fired, because the mouse down itself may already have moved the
    // slider.
    const double before = slider.getValue();
    // A drag to 99 of 100 pixels would push the value towards the maximum if it were not
    // swallowed.
    slider.mouseDrag(mouse_event(slider, {99, 10}, left, {50, 10}, true));
    slider.mouseUp(mouse_event(slider, {99, 10}, {}, {50, 10}, true));
    EXPECT_EQ(slider.getValue(), before);
    EXPECT_EQ(page.long_presses.size(), 1u);

    // Enabling again replaces the stored time, which the next press arms.
    EXPECT_TRUE(slider.enable_long_press(&page, 500));
    slider.mouseDown(mouse_event(slider, {50, 10}, left));
    EXPECT_EQ(slider.getTimerInterval(0), 500);
    slider.mouseUp(mouse_event(slider, {50, 10}, {}));
}

// Runs the whole path from mouse to slider, page, parameter and simulated instrument, with a new
// instance for each case so that no values or bindings carry over.
TEST(Slider, DraggedByTheMouseSendsTheControllerToTheInstrument)
{
    struct Case
    {
        const char* path;
        const char* at_max;
        const char* at_min;
    };
    // The first path is a plain controller, 0x4F. The second is an NRPN: controllers 0x63 and 0x62
    // select number 0, 10 and controller 6 carries the value.
    const Case cases[] = {
        {"/filter/res", "B0 4F 7F", "B0 4F 00"},
        {"/osc0/drift", "B0 63 00, B0 62 0A, B0 06 7F", "B0 63 00, B0 62 0A, B0 06 00"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        Sim_Instance s(Mode::vire);
        s.connect();
        tq_controls::Counting_Page page(s.app, "Page");
        MySlider slider("Knob", false);
        slider.setSliderStyle(juce::Slider::LinearHorizontal);
        // Without a text box the track can use the full 200 pixels.
        slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        page.setSize(300, 100);
        page.addAndMakeVisible(slider);
        slider.setBounds(0, 0, 200, 20);
        ASSERT_TRUE(page.add_control_by_path(&slider, c.path));
        auto& p = s.param(c.path);
        // The expected last bytes, 7F and 00, hold only for a range of 0 to 127.
        ASSERT_EQ(p.max, 127);
        ASSERT_EQ(p.min, 0);
        // Drops what connecting and binding sent, leaving only the drag's messages.
        s.sim->clear_received();

        const auto left = juce::ModifierKeys::leftButtonModifier;
        const auto drag = [&](float from, float to)
        {
            slider.mouseDown(mouse_event(slider, {from, 10}, left, {from, 10}));
            slider.mouseDrag(mouse_event(slider, {to, 10}, left, {from, 10}, true));
            slider.mouseUp(mouse_event(slider, {to, 10}, {}, {from, 10}, true));
            return tq_test::received_messages(s);
        };
        // 400 lies beyond the slider's 200 pixels, as -300 does on the other side, so the value is
        // clamped at the end of the range.
        auto sent = drag(100, 400);
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(sent.joinIntoString(", ").fromLastOccurrenceOf(c.at_max, true, false), c.at_max);
        // Only the end is compared, since the press and the drag may send values on the way.
        EXPECT_TRUE(sent.joinIntoString(", ").endsWith(c.at_max)) << sent.joinIntoString(", ");
        EXPECT_EQ(p.get_value(), 127);
        sent = drag(100, -300);
        EXPECT_TRUE(sent.joinIntoString(", ").endsWith(c.at_min)) << sent.joinIntoString(", ");
        EXPECT_EQ(p.get_value(), 0);
        page.remove_control(&slider);
    }
}
