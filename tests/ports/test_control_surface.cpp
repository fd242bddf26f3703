// The control surface chosen on the settings panel (its input alone) is the device the settings
// save and the next start's main window opens again.
#include "PortSwitch.h"

#include "editor/VireMainGUI.h"
#include "shell/gui/AudioProcessorEditor_Base.h"
#include "window/MainGUI_Base.h"

using tq_bridge::BridgeRig;

namespace
{

/** Registers the edition's window for the test's lifetime. */
struct WindowScope
{
    WindowScope() { qvr_tq::Vire::register_main_gui(); }
    ~WindowScope() { qvr_tq::Vire::App::set_gui_factory(nullptr); }
    WindowScope(const WindowScope&) = delete;
    WindowScope& operator=(const WindowScope&) = delete;
};

/** The host opens the editor (`editor` keeps it): the window is made and started (the
    start-up shows it). */
bool window_started(BridgeRig& rig, std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    editor.reset(rig.processor->createEditorIfNeeded());
    return tq_test::pump_messages_until(
        [&rig]
        {
            auto* window = dynamic_cast<qvr_gui::MainGUI_Base*>(rig.app->get_main_gui());
            return window != nullptr && window->isVisible();
        });
}

/** Makes the instances of the rig with the plug-in's editor. */
struct EditorScope
{
    EditorScope() { BridgeRig::editor_factory = &qvr_audio_app::create_editor_for; }
    ~EditorScope() { BridgeRig::editor_factory = nullptr; }
    EditorScope(const EditorScope&) = delete;
    EditorScope& operator=(const EditorScope&) = delete;
};

} // namespace

TEST(ControlSurface, SwitchedToAnotherDeviceItIsTheOneSavedAndReopened)
{
    WindowScope window;
    EditorScope editors;
    BridgeRig rig(tq_bridge::small_table, true,
                  [](BridgeRig::Devices& d)
                  {
                      d.add_device("Keys A");
                      d.add_device("Keys B");
                  });
    std::unique_ptr<juce::AudioProcessorEditor> editor; // closed before the instance goes
    ASSERT_TRUE(window_started(rig, editor));
    auto& mp = rig.midi();
    auto* a = rig.devices->find("Keys A");
    auto* b = rig.devices->find("Keys B");

    ASSERT_TRUE(tq_ports::select_device(mp, 2, "Keys A", true));
    EXPECT_TRUE(a->input_open());
    EXPECT_EQ(mp.get_port_device_name(2), "Keys A");
    ASSERT_TRUE(tq_ports::select_device(mp, 2, "Keys B", true));
    EXPECT_FALSE(a->input_open());
    EXPECT_TRUE(b->input_open());
    EXPECT_EQ(mp.get_port(2)->get_device_name(), "Keys B");
    EXPECT_EQ(mp.get_port_device_name(2), "Keys B");

    ASSERT_TRUE(rig.app->save_auto_save(true));
    EXPECT_EQ(rig.app->get_app_state()->get_property("midi_port_2").toString(), "Keys B");

    // The next start opens the device chosen last, before any editor opens; the window the
    // editor brings keeps it.
    editor.reset();
    tq_ports::restart(rig);
    EXPECT_TRUE(b->input_open());
    EXPECT_FALSE(a->input_open());
    ASSERT_TRUE(window_started(rig, editor));
    EXPECT_TRUE(b->input_open());
    EXPECT_FALSE(a->input_open());
    EXPECT_EQ(rig.midi().get_port(2)->get_device_name(), "Keys B");

    // Closing it leaves nothing to reopen.
    rig.midi().close_input(2, true);
    ASSERT_TRUE(rig.app->save_auto_save(true));
    EXPECT_EQ(rig.app->get_app_state()->get_property("midi_port_2").toString(), "[None]");
    editor.reset();
}
