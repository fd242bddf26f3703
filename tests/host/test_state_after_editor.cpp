// A validator's state-restoration check on an instance whose editor was shown and closed first:
// for each parameter the host saves the state, gives the parameter a random value, hands the saved
// state back and reads the parameter, which must be back within 0.1 of its saved value; 20 rounds,
// in the VST3 (hosted by JUCE's classes) and in the VST2 (our loader, the editor embedded in a
// native X11 window).
#include "HostSupport.h"
#include "Vst2Loader.h"
#include "X11HostWindow.h"

#include <thread>

// The program's test environment readies Xlib (test_editor_display.cpp).
namespace restore_check
{

constexpr int rounds = 20;
constexpr float tolerance = 0.1f;

/** A desktop window of the host holding a plug-in editor. */
class EditorWindow : public juce::DocumentWindow
{
public:
    explicit EditorWindow(juce::AudioProcessorEditor* editor)
        : juce::DocumentWindow("Tonquill-Vire test host", juce::Colours::darkgrey,
                               juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar(false);
        setContentOwned(editor, true);
        setTopLeftPosition(40, 40);
    }

    void closeButtonPressed() override {}
};

/** The parameters a validator randomises: every automatable one but the bypass switch and the
    wrapper's own that carry MIDI controllers (they hold no state). */
std::vector<juce::AudioProcessorParameter*> randomised(juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> result;
    auto* bypass = instance.getBypassParameter();
    for (auto* p : instance.getParameters())
        if (p->isAutomatable() && p != bypass && !p->getName(100).startsWith("MIDI CC "))
            result.push_back(p);
    return result;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += "\n  " + line;
    return text;
}

} // namespace restore_check

TEST(Vst3StateAfterEditor, EveryParameterIsRestoredAfterRandomValuesInEveryRound)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (scripts/test.sh runs this under Xvfb)";
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3(44100.0, 512);
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(44100.0, 512);
    tq_host::prepare_xlib();
    juce::Random random(5);

    {
        auto* editor = instance->createEditorIfNeeded();
        ASSERT_NE(editor, nullptr);
        auto window = std::make_unique<restore_check::EditorWindow>(editor);
        window->setVisible(true);
        tq_host::prepare_xlib();
        ASSERT_TRUE(tq_test::pump_messages_until([&] { return editor->isShowing(); }, 3000));
        // The plug-in runs its own message thread, which the host cannot watch: a pace.
        tq_test::pump_messages(200);
    }
    EXPECT_EQ(instance->getActiveEditor(), nullptr);

    const auto parameters = restore_check::randomised(*instance);
    ASSERT_GT(parameters.size(), 250u);
    int failed_rounds = 0;
    for (int round = 0; round < restore_check::rounds; ++round)
    {
        std::vector<std::string> off;
        for (auto* changed : parameters)
        {
            juce::MemoryBlock state;
            instance->getStateInformation(state);
            const float saved = changed->getValue();
            changed->setValue(random.nextFloat());
            instance->setStateInformation(state.getData(), (int)state.getSize());
            const float restored = changed->getValue();
            if (std::abs(restored - saved) > restore_check::tolerance)
                off.push_back(changed->getName(100).toStdString() + ": " + std::to_string(restored) +
                              " instead of " + std::to_string(saved));
        }
        failed_rounds += off.empty() ? 0 : 1;
        EXPECT_TRUE(off.empty()) << "round " << round << ":" << restore_check::joined(off);
    }
    RecordProperty("failed_rounds", failed_rounds);
    instance->releaseResources();
}

TEST(Vst2StateAfterEditor, EveryParameterIsRestoredAfterRandomValuesInEveryRound)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (scripts/test.sh runs this under Xvfb)";
    tq_host::ScopedPluginDataRoot data;
    tq_host::prepare_xlib();
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    plugin.start(44100.0, 512);
    juce::Random random(5);

    {
        tq_host::X11HostWindow window(640, 480);
        ASSERT_TRUE(window.is_open()) << "no X display";
        tq_host::prepare_xlib();
        ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, window.handle()), 1);
        tq_host::prepare_xlib();
        for (int turn = 0; turn < 40; ++turn)
        {
            plugin.dispatch(effEditIdle);
            window.process_events();
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the host's idle pace
        }
        EXPECT_GE(window.child_count(), 1) << "the editor's window is embedded in the host's window";
        plugin.dispatch(effEditClose);
        plugin.dispatch(effEditIdle);
        window.process_events();
    }

    // The parameters a validator randomises: those the plug-in lets the host automate.
    std::vector<int> indices;
    for (int i = 0; i < plugin.num_parameters(); ++i)
        if (plugin.can_be_automated(i))
            indices.push_back(i);
    ASSERT_GT(indices.size(), 250u);
    int failed_rounds = 0;
    for (int round = 0; round < restore_check::rounds; ++round)
    {
        std::vector<std::string> off;
        for (const int changed : indices)
        {
            const auto chunk = plugin.get_chunk();
            const float saved = plugin.get_parameter(changed);
            plugin.set_parameter(changed, random.nextFloat());
            plugin.set_chunk(chunk);
            const float restored = plugin.get_parameter(changed);
            if (std::abs(restored - saved) > restore_check::tolerance)
                off.push_back(plugin.parameter_name(changed) + ": " + std::to_string(restored) +
                              " instead of " + std::to_string(saved));
        }
        failed_rounds += off.empty() ? 0 : 1;
        EXPECT_TRUE(off.empty()) << "round " << round << ":" << restore_check::joined(off);
    }
    RecordProperty("failed_rounds", failed_rounds);
    plugin.stop();
}
