// The host of the plug-in walk: one start of a host process as a user runs a DAW. The walk starts
// this program again as a child with the case below selected (PluginHostSession.Run; CTest does
// not list it). It opens the project file when there is one (the plug-in's saved state), loads
// the plug-in, restores the state, opens the editor in a top-level window of its own and plays
// blocks until the user closes that window through the window manager. Then the editor goes, the
// plug-in's state is saved into the project file and the plug-in is unloaded, as a host saves a
// project on quitting.
#include "ProductWalk.h"

#include "HostSupport.h"
#include "Vst2Loader.h"
#include "X11HostWindow.h"

#include <chrono>
#include <thread>

namespace
{

/** The VST3 host's window: the editor is its content and the window manager decorates it. */
class Vst3HostWindow : public juce::DocumentWindow
{
public:
    explicit Vst3HostWindow(juce::AudioProcessorEditor* editor)
        : juce::DocumentWindow(tq_walk::host_window_title(tq_walk::Product::vst3), juce::Colours::black,
                               juce::DocumentWindow::closeButton, false)
    {
        // The window reaches the display only at the editor's size: a frame mapped at another
        // size first can hand the editor a size of the window manager's choosing.
        setUsingNativeTitleBar(true);
        setContentOwned(editor, true); // the window follows the editor's size
        setTopLeftPosition(20, 20);
        addToDesktop();
    }

    void closeButtonPressed() override { closed = true; }

    bool closed = false;
};

/** Plays one block of silence, as a host does between user actions. */
void play_block(juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> buffer(
        juce::jmax(instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), 512);
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock(buffer, midi);
}

void run_vst3(const juce::File& project)
{
    auto instance = tq_host::load_vst3(48000.0, 512);
    ASSERT_NE(instance, nullptr);
    if (project.existsAsFile())
    {
        juce::MemoryBlock state;
        ASSERT_TRUE(project.loadFileAsData(state));
        instance->setStateInformation(state.getData(), (int)state.getSize());
    }
    instance->prepareToPlay(48000.0, 512);

    auto* editor = instance->createEditorIfNeeded();
    ASSERT_NE(editor, nullptr);
    auto window = std::make_unique<Vst3HostWindow>(editor);
    window->setVisible(true);
    tq_host::prepare_xlib(); // after JUCE's own display set-up
    const bool closed = tq_test::pump_messages_until(
        [&]
        {
            play_block(*instance);
            return window->closed;
        },
        tq_walk::session_limit_ms);
    EXPECT_TRUE(closed) << "nobody closed the host window";

    window.reset(); // deletes the editor, as a host closing the plug-in's window
    tq_test::settle();
    juce::MemoryBlock state;
    instance->getStateInformation(state);
    EXPECT_TRUE(project.replaceWithData(state.getData(), state.getSize()));
    instance->releaseResources();
    instance.reset();
    tq_test::pump_messages(100); // nothing of it may run once it is gone: a bounded wait
}

void run_vst2(const juce::File& project)
{
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    if (project.existsAsFile())
    {
        juce::MemoryBlock state;
        ASSERT_TRUE(project.loadFileAsData(state));
        const auto* bytes = static_cast<const char*>(state.getData());
        plugin.set_chunk(std::vector<char>(bytes, bytes + state.getSize()));
    }
    plugin.start(48000.0, 512);

    ERect* rect = nullptr;
    plugin.dispatch(effEditGetRect, 0, 0, &rect);
    ASSERT_NE(rect, nullptr);
    tq_host::X11HostWindow window(juce::jmax(1, rect->right - rect->left),
                                  juce::jmax(1, rect->bottom - rect->top),
                                  tq_walk::host_window_title(tq_walk::Product::vst2).toStdString());
    ASSERT_TRUE(window.is_open()) << "no X display";
    ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, window.handle()), 1);
    tq_host::prepare_xlib();
    plugin.dispatch(effEditGetRect, 0, 0, &rect);
    int width = 0, height = 0;
    if (rect != nullptr)
        window.resize(width = juce::jmax(1, rect->right - rect->left),
                      height = juce::jmax(1, rect->bottom - rect->top));

    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(tq_walk::session_limit_ms);
    while (!window.close_requested() && std::chrono::steady_clock::now() < end)
    {
        plugin.dispatch(effEditIdle);
        window.process_events();
        // The editor asks its host for a new size when the user resizes it.
        if (plugin.requested_width() > 0 &&
            (plugin.requested_width() != width || plugin.requested_height() != height))
            window.resize(width = plugin.requested_width(), height = plugin.requested_height());
        std::vector<std::vector<float>> outputs((size_t)juce::jmax(0, plugin.effect()->numOutputs),
                                                std::vector<float>(512, 0.0f));
        plugin.process(outputs, 512);
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the host's idle pace
    }
    EXPECT_TRUE(window.close_requested()) << "nobody closed the host window";

    plugin.dispatch(effEditClose);
    plugin.dispatch(effEditIdle);
    window.process_events();
    const auto chunk = plugin.get_chunk(0);
    EXPECT_TRUE(project.replaceWithData(chunk.data(), chunk.size()));
    plugin.stop();
}

} // namespace

TEST(PluginHostSession, Run)
{
    const auto format = juce::SystemStats::getEnvironmentVariable(tq_walk::host_format_variable, {});
    const juce::File project(juce::SystemStats::getEnvironmentVariable(tq_walk::host_project_variable, {}));
    if (format.isEmpty() || project == juce::File())
        GTEST_SKIP() << "the host process of the product walk (ProductWalk starts it)";
    tq_host::prepare_xlib();
    if (format == "vst3")
        run_vst3(project);
    else if (format == "vst2")
        run_vst2(project);
    else
        FAIL() << "unknown plug-in format " << format;
}
