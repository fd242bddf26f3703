// The settings panel's zoom: its place in the first row of the desktop layout, the zoom it shows,
// and the ways a user sets it (a click on the track, a typed value), which reach the window and
// the property store. The options record of the Vire panel, field by field.
#include "WindowRig.h"

#include "window/Setup.h"
#include "window/VireSetup.h"

#include <gtest/gtest.h>

using tq_window::Window_Rig;

namespace
{
qvr_gui::Setup& panel_of(Window_Rig& rig)
{
    return dynamic_cast<qvr_gui::Setup&>(*rig.base_window().get_setup_component());
}

/** A left press and release at `x` across the middle of `c` (JUCE's mouse path). */
void click_at(juce::Component& c, float x)
{
    const juce::Point<float> p(x, (float)c.getHeight() * 0.5f);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent down(source, p, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c,
                                &c, now, p, now, 1, false);
    const juce::MouseEvent up(source, p, juce::ModifierKeys(), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1,
                              false);
    c.mouseDown(down);
    c.mouseUp(up);
}
} // namespace

TEST(SettingsZoom, TheSliderSitsInTheFirstRowBetweenVersionAndMode)
{
    Window_Rig rig;
    auto& s = panel_of(rig);
    s.setSize(1700, 200);
    s.update_layout();
    EXPECT_TRUE(s.zoom_slider.isVisible());
    EXPECT_EQ(s.zoom_slider.getY(), s.version.getY());
    EXPECT_EQ(s.zoom_slider.getX(), s.version.getRight());
    EXPECT_EQ(s.zoom_slider.getRight() + 5, s.mode.getX()) << "the row's 5-pixel gap stays before Mode";
    EXPECT_EQ(s.mode.getWidth(), 100);
    EXPECT_GT(s.zoom_slider.getWidth(), 100);
}

TEST(SettingsZoom, AClickOnTheTrackOrATypedValueZoomsTheWindowAndIsStored)
{
    Window_Rig rig;
    auto& s = panel_of(rig);
    auto& w = rig.base_window();
    s.setSize(1700, 200);
    s.update_layout();

    click_at(s.zoom_slider, (float)s.zoom_slider.getPositionOfValue(1.25));
    EXPECT_DOUBLE_EQ(s.zoom_slider.getValue(), 1.25);
    EXPECT_FLOAT_EQ(w.get_scale(), 1.25f) << "releasing the mouse applies the zoom";
    EXPECT_NEAR(rig.state().get_properties()->getDoubleValue("zoom_vst3"), 1.25, 1e-6);

    // The text box: typing a value counts as a finished change as well.
    s.zoom_slider.setTextBoxIsEditable(true);
    s.zoom_slider.showTextBox();
    auto* box = dynamic_cast<juce::Label*>(s.zoom_slider.getChildComponent(0));
    ASSERT_NE(box, nullptr);
    box->setText("0.75", juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(w.get_scale(), 0.75f);
    EXPECT_NEAR(rig.state().get_properties()->getDoubleValue("zoom_vst3"), 0.75, 1e-6);
    w.set_zoom(1.0f, false);
}

TEST(SettingsZoom, ThePanelShowsTheZoomTheWindowWasOpenedWith)
{
    juce::StringPairArray settings;
    settings.set("zoom_vst3", "1.25");
    Window_Rig rig(false, settings);
    auto& w = rig.base_window();
    EXPECT_FLOAT_EQ(w.get_scale(), 1.25f);
    EXPECT_DOUBLE_EQ(panel_of(rig).zoom_slider.getValue(), 1.25);
    EXPECT_FLOAT_EQ(w.getTransform().mat00, 1.25f);
}

TEST(VireSettingsPanel, TheOptionsRecordOfTheEdition)
{
    const auto o = qvr_tq::Vire::Setup::make_options();
    EXPECT_TRUE(o.has_channel_combos);
    EXPECT_TRUE(o.channel_combos_enabled);
    EXPECT_TRUE(o.has_track_pc);
    EXPECT_TRUE(o.has_track_pc_refresh);
    EXPECT_TRUE(o.has_load_at_startup);
    EXPECT_FALSE(o.unused_flag);
    EXPECT_TRUE(o.has_auto_upload);
    EXPECT_FALSE(o.has_auto_send);
    EXPECT_TRUE(o.has_sync_editor_on_upload);
    EXPECT_EQ(o.num_channel_combos, 1);
    EXPECT_EQ(o.channel_combo_names, juce::StringArray("MIDI Ch"));
    EXPECT_EQ(o.mode_names, juce::StringArray({"Vire", "Zurezu"}));
    ASSERT_EQ(o.part_channel_lists.size(), 1);
    EXPECT_EQ(o.part_channel_lists[0], juce::Array<int>({1}));

    // Zurezu mode: three combos and a second channel list.
    Window_Rig rig(true);
    const auto& z = panel_of(rig).get_options();
    EXPECT_EQ(z.num_channel_combos, 3);
    EXPECT_EQ(z.channel_combo_names, juce::StringArray({"Global", "Part A", "Part B"}));
    EXPECT_EQ(z.part_channel_lists.size(), 2);
}
