// The zoom of the built VST3 in JUCE's host on a virtual display: set with a real mouse click on
// the settings panel's zoom slider, it survives closing and reopening the editor and a save and
// restore of the plug-in state, and the editor's size follows within the frame's limits.
#include "HostSupport.h"
#include "Composition.h"
#include "WindowRig.h"
#include "X11HostWindow.h"

#include "core/PropertyStore.h"
#include "window/Setup.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
const auto* const composition = ::testing::AddGlobalTestEnvironment(new tq_winzoom::Plugin_Composition);


/** A desktop window of the host holding a plug-in editor. */
class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow(juce::AudioProcessorEditor* editor)
        : juce::DocumentWindow("Tonquill-Vire test host", juce::Colours::darkgrey, juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar(false);
        setResizable(true, false);
        setContentOwned(editor, true);
        setTopLeftPosition(20, 20);
    }
    void closeButtonPressed() override {}
};

/** The settings a user left: the settings panel open under the page, no help overlay. */
juce::StringPairArray user_settings()
{
    juce::StringPairArray s;
    s.set("show_sub_panel", "1");
    s.set("skip_help_at_startup", "1");
    s.set("last_version_run", "2.1.0");
    return s;
}

/** Where, in the main window's own coordinates, a click sets the settings panel's zoom slider
    to `zoom`: the same window built offscreen from the same settings tells. */
juce::Point<int> zoom_slider_point(double zoom)
{
    tq_window::Window_Rig rig(false, user_settings());
    auto& w = rig.base_window();
    auto* panel = dynamic_cast<qvr_gui::Setup*>(w.get_setup_component());
    if (panel == nullptr || panel->zoom_slider.getWidth() <= 0)
        return {};
    for (juce::Component* c = &panel->zoom_slider; c != &w; c = c->getParentComponent())
        if (c == nullptr || !c->isVisible())
            return {};
    const juce::Point<int> local((int)std::lround(panel->zoom_slider.getPositionOfValue(zoom)),
                                 panel->zoom_slider.getHeight() / 2);
    return w.getLocalPoint(&panel->zoom_slider, local);
}

/** A left click of the X server's pointer at a screen position. */
void x_click(juce::Point<int> screen)
{
    auto* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XTestFakeMotionEvent(display, DefaultScreen(display), screen.x, screen.y, CurrentTime);
    XSync(display, False);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
}

/** The value the plug-in's ".properties" store holds on disk for `key` (empty when missing). */
juce::String stored_property(const juce::String& key)
{
    qvr_app::PropertyStore store;
    auto options = store.get_options();
    options.applicationName = "Tonquill-Vire";
    options.filenameSuffix = ".properties";
    store.set_options(options);
    const auto value = store.get_user_settings() != nullptr ? store.get_user_settings()->getValue(key) : juce::String();
    store.close_files();
    return value;
}

juce::Point<int> editor_size(HostWindow& window);

/** Opens the instance's editor in a host window and waits until it shows at `size` (the
    plug-in's start-up and layout have run). */
std::unique_ptr<HostWindow> open_editor(juce::AudioPluginInstance& instance, juce::Point<int> size)
{
    auto* editor = instance.createEditorIfNeeded();
    if (editor == nullptr)
        return nullptr;
    auto window = std::make_unique<HostWindow>(editor);
    window->setVisible(true);
    tq_host::prepare_xlib();
    tq_test::wait_until([editor] { return editor->isShowing(); }, "the editor showing", 3000);
    tq_test::wait_until([&] { return editor_size(*window) == size; },
                        "the editor laid out at " + size.toString());
    // The plug-in lays its window out on its own message thread, which the host cannot watch: a pace.
    tq_test::pump_messages(300);
    return window;
}

juce::Point<int> editor_size(HostWindow& window)
{
    auto* editor = window.getContentComponent();
    return editor != nullptr ? juce::Point<int>(editor->getWidth(), editor->getHeight()) : juce::Point<int>();
}

} // namespace

TEST(Vst3Zoom, TheSettingsPanelsZoomSurvivesReopeningAndAStateRestore)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (scripts/test.sh runs this under Xvfb)";
    tq_host::prepare_xlib();
    // A zoom at which the window fits the display (a larger one would be lowered to fit).
    const auto target = zoom_slider_point(1.1);
    ASSERT_NE(target, juce::Point<int>()) << "the settings panel shows its zoom slider";

    tq_host::ScopedPluginDataRoot data;
    tq_test::preset_user_properties(user_settings());
    auto instance = tq_host::load_vst3();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000.0, 512);

    const juce::Point<int> natural(1700, 910);
    auto window = open_editor(*instance, natural);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(editor_size(*window), natural) << "the window with its settings panel open, unzoomed";
    const juce::Point<int> zoomed((int)(natural.x * 1.1), (int)(natural.y * 1.1));

    // A click on the slider where 1.1 lies (the window is unscaled, at the editor's origin).
    x_click(window->getContentComponent()->getScreenPosition() + target);
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return editor_size(*window) == zoomed; }, 5000))
        << "the editor follows the zoom: " << editor_size(*window).toString();
    EXPECT_TRUE(tq_test::pump_messages_until([] { return stored_property("zoom_vst3").isNotEmpty(); }, 5000));
    EXPECT_NEAR(stored_property("zoom_vst3").getDoubleValue(), 1.1, 1e-6);
    // Within the frame's limits: 0.4 to 2 times the window's own size.
    EXPECT_GE(zoomed.x, (int)(0.4 * natural.x));
    EXPECT_LE(zoomed.x, 2 * natural.x);

    // Closing and reopening the editor keeps the zoom.
    window.reset();
    tq_test::pump_messages(50); // the plug-in runs its own message thread, which the host cannot watch
    window = open_editor(*instance, zoomed);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(editor_size(*window), zoomed);

    // A save and restore of the plug-in state into a new instance keeps it too.
    juce::MemoryBlock state;
    instance->getStateInformation(state);
    window.reset();
    instance->releaseResources();
    instance.reset();
    tq_test::pump_messages(50); // nothing of it may run once it is gone: a bounded wait

    auto restored = tq_host::load_vst3();
    ASSERT_NE(restored, nullptr);
    restored->setStateInformation(state.getData(), (int)state.getSize());
    restored->prepareToPlay(48000.0, 512);
    window = open_editor(*restored, zoomed);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(editor_size(*window), zoomed);

    window.reset();
    restored->releaseResources();
    restored.reset();
    tq_test::pump_messages(50); // nothing of it may run once it is gone: a bounded wait
    RecordProperty("x_errors", tq_host::x_error_count());
}
