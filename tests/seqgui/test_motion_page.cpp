// The motion page: configuration, the parameter list, the five buttons and their effect on the
// current preset's motion data through a listener that does what the main window does.
#include "ButtonsSupport.h"
#include "CombosSupport.h"
#include "SeqDataFixture.h"

#include "sequencer/gui/Motion.h"

using qvr_gui::Motion;

namespace
{
/** Does for the page what the main window does: the current preset takes the page's data on
    "Send" and "Save", and gives its data to the page after a "Load". */
struct Motion_Window_Stand_In : Motion::Listener
{
    explicit Motion_Window_Stand_In(Motion& p) : page(p) {}
    void send() override
    {
        ++sends;
        if (auto* preset = page.current_preset())
            store_to_preset(*preset);
    }
    void load_from_preset(qvr_midi::Preset& preset) override { page.copy_from(*preset.get_motion()); }
    void store_to_preset(qvr_midi::Preset& preset) override { page.copy_to(*preset.get_motion()); }
    Motion& page;
    int sends = 0;
};

struct MotionPage : tq_test::SeqDataFixture
{
    MotionPage()
    {
        if (app->get_current_presets() == nullptr)
            app->set_current_presets(&filled_store());
        page.add_listener(&stand_in);
        page.setBounds(0, 0, 900, 300);
        page.setVisible(true);
    }
    ~MotionPage() override { page.remove_listener(&stand_in); }

    /** The edition's configuration from the settings record, with the page's switches on. */
    qvr_midi::MotionConfig config() const
    {
        auto c = qvr_midi::MotionConfig::from_record(*app->get_settings_record());
        c.param_paths = {"None", "/chorus/feedback", "Mod Wheel", "/no/such"};
        return c;
    }

    void configure()
    {
        page.configure(config());
        page.ui_post_create();
        page.resized();
    }

    /** Clicks bar `bar` of the lane at `y` pixels below the panel's top. */
    void draw(int bar, float y)
    {
        auto& p = page.bank.lane.panel;
        const juce::Point<float> at{(float)(p.bar_left[(size_t)bar] + p.bar_right[(size_t)bar]) * 0.5f, y};
        p.mouseDown(tq_controls::mouse_event(p, at, juce::ModifierKeys::leftButtonModifier, at));
        p.mouseUp(tq_controls::mouse_event(p, at, {}, at));
    }

    juce::uint32 send_colour() const
    {
        return page.send_button.findColour(juce::TextButton::buttonColourId).getARGB();
    }

    qvr_midi::Preset& current() { return *page.current_preset(); }

    Motion page{app.get()};
    Motion_Window_Stand_In stand_in{page};
};
} // namespace

TEST_F(MotionPage, TheBuiltInConfigurationLeavesThePageWithoutSlots)
{
    page.configure(qvr_midi::MotionConfig{});
    EXPECT_TRUE(page.bank.slots.empty());
    EXPECT_EQ(page.bank.lane.steps, 16);
    EXPECT_FALSE(page.paste_button.isEnabled());
    ASSERT_NE(page.current_preset(), nullptr);
    const auto before = child_text(current().get_index(), "Motion");
    tq_buttons::click(page.copy_button);
    tq_buttons::click(page.paste_button);
    tq_buttons::click(page.send_button);
    EXPECT_EQ(child_text(current().get_index(), "Motion"), before);
}

TEST_F(MotionPage, PathsBecomeParametersOrStayTheirOwnText)
{
    configure();
    const auto& list = page.bank.param_list;
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name, "None");
    EXPECT_EQ(list[1].min, -64);
    EXPECT_EQ(list[1].max, 63);
    EXPECT_NE(list[1].name, "/chorus/feedback");
    EXPECT_EQ(list[2].name, "Mod Wheel");
    EXPECT_EQ(list[3].name, "/no/such");
    EXPECT_EQ(list[3].min, 0);
    EXPECT_EQ(list[3].max, 127);
    EXPECT_EQ(page.bank.chooser.items, (juce::StringArray{"None", list[1].name, "Mod Wheel", "/no/such"}));
}

TEST_F(MotionPage, EditsCopyPasteAndSendReachTheCurrentPreset)
{
    configure();
    ASSERT_EQ(page.bank.slots.size(), 2u);
    EXPECT_FALSE(page.paste_button.isEnabled());

    // Bind slot 0 to "Mod Wheel" and draw its first two steps.
    tq_combos::click(*tq_combos::cell_with_text(page.bank.chooser, "Mod Wheel"));
    draw(0, 0.0f);
    draw(1, page.bank.lane.panel.height * 0.5f);
    EXPECT_EQ(send_colour(), Motion::unsent_colour);
    const auto drawn = page.bank.slots[0].values;
    EXPECT_EQ(drawn[0], 127);
    EXPECT_EQ(drawn[4], 63); // lane 0 of step 1 (four values per step)

    tq_buttons::click(page.copy_button);
    EXPECT_TRUE(page.paste_button.isEnabled());
    draw(0, page.bank.lane.panel.height * 1.0f);
    EXPECT_EQ(page.bank.slots[0].values[0], 0);

    tq_buttons::click(page.send_button);
    EXPECT_EQ(send_colour(), Motion::sent_colour);
    tq_buttons::click(page.paste_button);
    EXPECT_EQ(send_colour(), Motion::unsent_colour);
    EXPECT_EQ(page.bank.lane.values[0], 127);

    tq_buttons::click(page.send_button);
    EXPECT_EQ(stand_in.sends, 2);
    EXPECT_EQ(send_colour(), Motion::sent_colour);
    const auto& stored = current().get_motion()->slots[0];
    EXPECT_EQ(stored.param, 2);
    EXPECT_EQ(stored.values[0], 127);
    EXPECT_EQ(stored.values[4], 63);
}

TEST_F(MotionPage, SaveThenLoadBringsTheDataBackAndAFailedLoadChangesNothing)
{
    configure();
    // Slot 0 on the bipolar chorus feedback: its top is 63. Slot 1 has no parameter: the file
    // leaves it out.
    tq_combos::click(*tq_combos::cell_with_text(page.bank.chooser, page.bank.param_list[1].name));
    draw(2, 0.0f);
    ASSERT_EQ(page.bank.slots[0].values[8], 63);
    page.bank.slots[0].on = false;
    page.bank.slots[1].on = false;
    const auto file = folder.getChildFile("motion.xml");
    dialogs.queue_file(file);
    tq_buttons::click(page.save_button);
    tq_test::pump_messages_until([&] { return file.existsAsFile(); });
    ASSERT_TRUE(file.existsAsFile());
    const auto saved = child_text(current().get_index(), "Motion");

    // Change the page, then load the file: the page shows the saved data again, "Send" grey.
    draw(2, (float)page.bank.lane.panel.height);
    page.bank.slots[0].on = true;
    page.bank.slots[1].on = true;
    dialogs.queue_file(file);
    tq_buttons::click(page.load_button);
    ASSERT_EQ(page.bank.slots[0].values[8], -64);
    tq_test::pump_messages_until([&] { return page.bank.slots[0].values[8] == 63; });
    EXPECT_EQ(page.bank.slots[0].values[8], 63);
    EXPECT_EQ(page.bank.lane.values[2], 63);
    EXPECT_FALSE(page.bank.slots[0].on);
    EXPECT_TRUE(page.bank.slots[1].on) << "a slot the file leaves out is as on a fresh page";
    EXPECT_EQ(page.bank.slots[1].param, 0);
    EXPECT_EQ(send_colour(), Motion::sent_colour);

    // A document with another root changes neither the page nor the preset.
    const auto other = folder.getChildFile("other.xml");
    other.replaceWithText("<Something><Motion/></Something>");
    draw(2, (float)page.bank.lane.panel.height);
    dialogs.queue_file(other);
    tq_buttons::click(page.load_button);
    ASSERT_TRUE(tq_test::drain_messages());
    EXPECT_EQ(page.bank.slots[0].values[8], -64);
    EXPECT_EQ(child_text(current().get_index(), "Motion"), saved);
}

TEST_F(MotionPage, TouchLayoutsPutTheButtonsInOneRow)
{
    configure();
    tq_controls::Layout_Scope tablet(true, false);
    page.resized();
    EXPECT_EQ(page.send_button.getY(), page.save_button.getY());
    EXPECT_LE(page.send_button.getHeight(), 25);
    EXPECT_LT(page.send_button.getX(), page.save_button.getX());
    EXPECT_GE(page.bank.getY(), page.send_button.getBottom() + 5);
}
