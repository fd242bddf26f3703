// The built plug-ins' editors really opened under a display: the VST3 editor inside a desktop
// window of JUCE's host, the VST2 editor embedded into a native X11 window of our own, each shown
// for a few message-loop turns, resized, closed, and opened again.
#include "HostSupport.h"
#include "Vst2Loader.h"
#include "X11HostWindow.h"

#include <thread>

namespace
{

/** Readies Xlib before anything else in this program touches the display. */
class XlibEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { tq_host::prepare_xlib(); }
};

const auto* const xlib_environment = ::testing::AddGlobalTestEnvironment(new XlibEnvironment);

/** A desktop window of the host holding a plug-in editor. */
class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow(juce::AudioProcessorEditor* editor)
        : juce::DocumentWindow("Tonquill-Vire test host", juce::Colours::darkgrey,
                               juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar(false);
        setResizable(true, false);
        setContentOwned(editor, true);
        setTopLeftPosition(40, 40);
    }

    void closeButtonPressed() override {}
};

} // namespace

TEST(Vst3EditorDisplay, OpensInADesktopWindowRepeatedly)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (scripts/test.sh runs this under Xvfb)";
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000.0, 512);
    tq_host::prepare_xlib();
    juce::Random random(91);

    for (int round = 0; round < 3; ++round)
    {
        auto* editor = instance->createEditorIfNeeded();
        ASSERT_NE(editor, nullptr) << round;
        auto window = std::make_unique<HostWindow>(editor);
        window->setVisible(true);
        tq_host::prepare_xlib();
        EXPECT_TRUE(tq_test::pump_messages_until([&] { return editor->isShowing(); }, 3000)) << round;
        EXPECT_TRUE(window->isOnDesktop());
        EXPECT_NE(window->getPeer(), nullptr);

        for (const auto& size :
             {std::make_pair(500, 350), std::make_pair(200, 120), std::make_pair(900, 600)})
        {
            window->setSize(size.first, size.second);
            // The plug-in runs its own message thread, which the host cannot watch: a pace.
            tq_test::pump_messages(30);
            ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, 512, random)) << round;
        }
        juce::MemoryBlock state;
        instance->getStateInformation(state); // saving while the editor is shown
        instance->setStateInformation(state.getData(), (int) state.getSize());
        // The plug-in runs its own message thread, which the host cannot watch: a pace.
        tq_test::pump_messages(50);

        window.reset(); // deletes the editor, as a host closing its window
        EXPECT_EQ(instance->getActiveEditor(), nullptr);
        // The plug-in runs its own message thread, which the host cannot watch: a pace.
        tq_test::pump_messages(30);
        ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, 512, random)) << round;
    }
    instance->releaseResources();
    instance.reset();
    tq_test::pump_messages(50); // nothing of it may run once it is gone: a bounded wait
    RecordProperty("x_errors", tq_host::x_error_count());
    RecordProperty("x_error_kinds", tq_host::x_error_summary());
}

// Under a display, a host that scans plug-ins or whose user cancels an insert creates an instance
// and deletes it again without opening its editor: neither asks the display for its size, which
// builds JUCE's desktop and starts a system-theme query program.
TEST(Vst3EditorDisplay, AnInstanceCreatedAndDeletedWithoutItsEditorStartsNoProgram)
{
    tq_host::ScopedPluginDataRoot data;
    EXPECT_EQ(tq_host::programs_ended_by_fresh_vst3_instances(3), 0)
        << "creating and deleting instances started other programs";
}

TEST(Vst2EditorDisplay, OpensInANativeX11WindowRepeatedly)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (scripts/test.sh runs this under Xvfb)";
    tq_host::ScopedPluginDataRoot data;
    tq_host::prepare_xlib();
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    plugin.start(48000.0, 512);
    juce::Random random(92);

    for (int round = 0; round < 3; ++round)
    {
        tq_host::X11HostWindow window(640, 480);
        ASSERT_TRUE(window.is_open()) << "no X display";
        tq_host::prepare_xlib();

        ERect* rect = nullptr;
        plugin.dispatch(effEditGetRect, 0, 0, &rect);
        ASSERT_NE(rect, nullptr) << round;
        ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, window.handle()), 1) << round;
        tq_host::prepare_xlib();
        plugin.dispatch(effEditGetRect, 0, 0, &rect);
        ASSERT_NE(rect, nullptr) << round;
        window.resize(juce::jmax(1, rect->right - rect->left), juce::jmax(1, rect->bottom - rect->top));

        for (int turn = 0; turn < 20; ++turn)
        {
            plugin.dispatch(effEditIdle);
            window.process_events();
            auto outputs = tq_host::noise_channels<float>(plugin.effect()->numOutputs, 256, random);
            plugin.process(outputs, 256);
            ASSERT_TRUE(tq_host::is_silent(outputs, 256)) << round;
            if (turn == 10)
                plugin.set_chunk(plugin.get_chunk());
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the host's idle pace
        }
        EXPECT_GE(window.child_count(), 1) << "the editor's window is embedded in the host's window";

        plugin.dispatch(effEditClose);
        plugin.dispatch(effEditIdle);
        window.process_events();
        EXPECT_EQ(window.child_count(), 0) << "closing the editor takes its window away";
    }
    plugin.stop();
    RecordProperty("x_errors", tq_host::x_error_count());
    RecordProperty("x_error_kinds", tq_host::x_error_summary());
}
