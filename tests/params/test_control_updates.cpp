// Control updates: values and decorations carried to plain JUCE controls and to controls that
// implement the parameter control interface.
#include "ParamTestSupport.h"

#include <gtest/gtest.h>

using qvr_midi::Parameter;

namespace
{
// Checks what a table pushes to the controls bound to its parameters: values, dirty marks,
// reference markers and value boxes. Plain JUCE widgets are written directly by update_ui, which
// also notes in expected_echo the number it expects the widget to report back. Controls
// implementing the parameter interface get calls instead, and the fake control records them. Each
// test registers its records first and binds controls to the registered copies; refresh_controls,
// show_dirty and the display options then work through the whole table.
struct ComboFixture : tq_test::TableFixture
{
    ComboFixture()
    {
        // JUCE item ids start at 1 because 0 means that nothing is selected, so value 2 is the
        // item with id 3.
        combo.addItemList({"A", "B", "C"}, 1);
        // Starts on B, so selecting another item or none is a real change.
        combo.setSelectedId(2, juce::dontSendNotification);
    }
    juce::ComboBox combo;
};

struct SliderCounter : juce::Slider::Listener
{
    // The tests read the count right after an update, so a notification counts only if it arrives
    // synchronously.
    void sliderValueChanged(juce::Slider*) override { ++changes; }
    int changes = 0;
};
} // namespace

TEST(ControlUpdates, SliderTakesTheValueAndRecordsTheExpectedEcho)
{
    tq_test::TableFixture f;
    auto& p = f.add(Parameter("/a/b"));
    juce::Slider slider;
    slider.setRange(0, 127, 1);
    SliderCounter counter;
    // Attached after setRange, so setting up the range cannot add to the count.
    slider.addListener(&counter);
    p.set_control(&slider);

    EXPECT_TRUE(f.table.update_ui(&p, 42));
    EXPECT_EQ(slider.getValue(), 42.0);
    EXPECT_EQ(counter.changes, 0) << "no notification without the one-shot mark";
    EXPECT_EQ(p.expected_echo, 42);

    p.notify_once = true;
    EXPECT_TRUE(f.table.update_ui(&p, 43));
    EXPECT_EQ(counter.changes, 1);
    EXPECT_FALSE(p.notify_once.load()) << "update_ui always clears the one-shot mark";
    // The counter is declared after the slider and destroyed before it, so it must be detached or
    // the slider would keep a dangling listener.
    slider.removeListener(&counter);
}

TEST(ControlUpdates, ComboSelectsTheItemOrNone)
{
    ComboFixture f;
    auto& p = f.add(Parameter("/a/b").set_value_names({"A", "B", "C"}));
    p.set_control(&f.combo);

    f.table.update_ui(&p, 2);
    EXPECT_EQ(f.combo.getSelectedItemIndex(), 2);
    EXPECT_EQ(p.expected_echo, 2);
    // update_ui takes the value as given: 3 gets through although three names put the maximum at
    // 2.
    f.table.update_ui(&p, 3);
    EXPECT_EQ(f.combo.getSelectedId(), 0) << "a value at or beyond the item count selects no item";
}

TEST(ControlUpdates, ToggleShowsStateAndButtonTexts)
{
    tq_test::TableFixture f;
    qvr_midi::ButtonLayout layout;
    layout.set_texts({"Off", "On"});
    // Two texts with a maximum of 3 keep "not zero" apart from "equal to the maximum". Value 2
    // must switch the button on and pick its text by state, as there is no third text to index.
    auto& p = f.add(Parameter("/a/b").set_button_texts(layout).set_max(3));
    juce::ToggleButton button;
    p.set_control(&button);

    f.table.update_ui(&p, 0);
    EXPECT_FALSE(button.getToggleState());
    EXPECT_EQ(button.getButtonText(), "Off");
    f.table.update_ui(&p, 2);
    EXPECT_TRUE(button.getToggleState());
    EXPECT_EQ(button.getButtonText(), "On");
    EXPECT_EQ(p.expected_echo, 3) << "a state change expects the maximum as echo";
}

TEST(ControlUpdates, LabelShowsTheTextAndInterfaceControlsAnswerFalse)
{
    tq_test::TableFixture f;
    auto& name = f.add(Parameter("/patch/name").set_text(16));
    name.set_val(juce::String("Bells"), false, false);
    juce::Label label;
    name.set_control(&label);
    // The 0 is not what appears; for a text parameter the label takes the stored string.
    EXPECT_TRUE(f.table.update_ui(&name, 0));
    EXPECT_EQ(label.getText(), "Bells");

    auto& p = f.add(Parameter("/a/b"));
    tq_test::FakeControl control;
    p.set_control(&control);
    p.store_val(12);
    EXPECT_FALSE(f.table.update_ui(&p, 12));
    // A single entry shows that store_val alone did not push the value; it came from update_ui.
    EXPECT_EQ(control.values, (std::vector<int>{12}));

    // refresh_controls passes the value to the XY link only when update_ui answered true.
    p.set_awaiting_update(false, false);
    f.table.refresh_controls(true);
    EXPECT_TRUE(control.xy_values.empty());
}

TEST(ControlUpdates, RefreshUpdatesFlaggedParametersAndClearsEveryFlag)
{
    tq_test::TableFixture f;
    auto& flagged = f.add(Parameter("/a/flagged"));
    auto& quiet = f.add(Parameter("/a/quiet"));
    auto& loose = f.add(Parameter("/a/loose"));
    juce::Slider s1, s2;
    flagged.set_control(&s1);
    quiet.set_control(&s2);
    flagged.store_val(5);
    quiet.store_val(6);
    // refresh_controls(true) goes by this flag. It is set by hand here because store_val alone
    // leaves quiet out of the refresh below.
    flagged.sent = true;
    loose.sent = true;

    f.table.refresh_controls(true);
    EXPECT_EQ(s1.getValue(), 5.0);
    EXPECT_EQ(s2.getValue(), 0.0);
    EXPECT_FALSE(flagged.sent.load());
    EXPECT_FALSE(loose.sent.load()) << "cleared also without a control";

    // With false the flag no longer filters, so quiet reaches its slider although it was never
    // marked.
    f.table.refresh_controls(false);
    EXPECT_EQ(s2.getValue(), 6.0);
}

TEST(ControlUpdates, ADestroyedControlIsNoLongerUpdated)
{
    tq_test::TableFixture f;
    auto& p = f.add(Parameter("/a/b"));
    auto slider = std::make_unique<juce::Slider>();
    p.set_control(slider.get());
    slider.reset();
    // The record notices by itself that the component is gone, so an owner may delete a control
    // without unbinding it first.
    EXPECT_EQ(p.get_control(), nullptr);
    // Without a control the answer is still true, unlike for the interface control above.
    EXPECT_TRUE(f.table.update_ui(&p, 3));
    f.table.refresh_controls(false);
}

TEST(ControlUpdates, DirtyMarksFollowTheSetting)
{
    tq_test::TableFixture f;
    auto& p = f.add(Parameter("/a/b"));
    auto& excluded = f.add(Parameter("/a/c").set_no_dirty());
    tq_test::FakeControl c1, c2;
    p.set_control(&c1);
    excluded.set_control(&c2);
    p.store_val(4);
    excluded.store_val(4);

    f.table.show_dirty();
    // The value 4 has made the record dirty, yet the mark stays off until the setting exists.
    EXPECT_EQ(c1.dirty_marks.back(), false) << "setting absent: every control clean";
    f.engine.state->set_property("param_show_dirty", true);
    f.table.show_dirty();
    EXPECT_EQ(c1.dirty_marks.back(), true);
    // set_no_dirty outweighs the setting, although this record holds the same changed value.
    EXPECT_EQ(c2.dirty_marks.back(), false);

    // store_val tells the control when the dirty state flips on the message thread.
    const auto marks = c1.dirty_marks.size();
    p.store_val(0);
    // Returning to 0 makes the record clean again and adds exactly one mark, with no call to
    // show_dirty.
    EXPECT_EQ(c1.dirty_marks.size(), marks + 1);
    EXPECT_FALSE(c1.dirty_marks.back());
}

TEST(ControlUpdates, ReferenceMarkersByDisplayMode)
{
    tq_test::TableFixture f;
    // The default 7 and the stored 9 differ, so the marker shows where it came from: mode 2 takes
    // the default, mode 3 the stored value.
    auto& plain = f.add(Parameter("/a/plain").set_default(7));
    auto& bipolar = f.add(Parameter("/a/bipolar").set_range(-64, 63));
    auto& remote = f.add(Parameter("/a/remote").set_remote_only());
    tq_test::FakeControl c1, c2, c3;
    plain.set_control(&c1);
    bipolar.set_control(&c2);
    remote.set_control(&c3);
    plain.store_val(9);

    struct Case
    {
        int mode;
        bool shown;
        double plain_value;
        double bipolar_value;
    };
    // The hiding modes come last, after markers have been shown, so hiding is a real change. They
    // also pass -1 as the value.
    for (const auto& c : {Case{1, true, 0.0, 0.0}, Case{2, true, 7.0, 0.0}, Case{3, true, 9.0, 0.0},
                          Case{0, false, -1.0, -1.0}, Case{4, false, -1.0, -1.0}})
    {
        SCOPED_TRACE(c.mode);
        f.engine.display_mode = c.mode;
        f.table.show_reference_values();
        EXPECT_EQ(c1.marker_shown, c.shown);
        EXPECT_EQ(c1.marker_value, c.plain_value);
        EXPECT_EQ(c2.marker_value, c.bipolar_value) << "the bipolar centre is 0, never outside the range";
    }
    EXPECT_FALSE(c3.marker_shown) << "remote-only parameters are left alone";
}

TEST(ControlUpdates, ValueBoxesAndPopups)
{
    tq_test::TableFixture f;
    auto& dial = f.add(Parameter("/a/dial"));
    auto& own = f.add(Parameter("/a/own").set_value_box());
    // This record brings its own box, on the left and 40 wide, which the table's options must not
    // move or remove.
    own.box_left = true;
    own.box_width = 40;
    auto& morph = f.add(Parameter("/a/morph"));
    juce::Slider s1, s2, s3;
    // The slider bound under this name gets no value box: update_value_box answers false for its
    // record.
    s3.setName("MorphBar");
    dial.set_control(&s1);
    own.set_control(&s2);
    morph.set_control(&s3);

    f.table.set_display_options(true, true, false);
    EXPECT_EQ(s1.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ(s1.getTextBoxWidth(), 32);
    EXPECT_EQ(s1.getTextBoxHeight(), 12);
    EXPECT_TRUE(s1.isTextBoxEditable());
    EXPECT_EQ(s2.getTextBoxPosition(), juce::Slider::TextBoxLeft);
    EXPECT_EQ(s2.getTextBoxWidth(), 40);
    EXPECT_FALSE(f.table.update_value_box(&morph));

    f.table.set_display_options(true, false, true);
    EXPECT_EQ(s1.getTextBoxPosition(), juce::Slider::TextBoxAbove);

    // Differs from the first call in the first argument alone, so that argument gives the dial its
    // shared box or takes it away.
    f.table.set_display_options(false, true, false);
    EXPECT_EQ(s1.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ(s2.getTextBoxPosition(), juce::Slider::TextBoxLeft) << "its own box stays";
}
