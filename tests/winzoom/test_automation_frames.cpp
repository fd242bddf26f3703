// A host setting every parameter while the editor is shown in a window on a real (virtual) X
// display: however many values change, the editor's window is painted at most once a display
// frame.
#include "Composition.h"
#include "WindowRig.h"
#include "X11HostWindow.h"

#include "controls/RetainedFrame.h"
#include "shell/gui/AudioProcessorEditor_Base.h"

#include <gtest/gtest.h>

#include <memory>

using tq_window::Window_Rig;

// A named namespace: the tests are compiled in batches with the other display test.
namespace automation_frames
{
const auto* const pages = ::testing::AddGlobalTestEnvironment(new tq_winzoom::Plugin_Composition);

/** A desktop window holding the plug-in's editor, as a host's window does. */
class Host_Frame : public juce::DocumentWindow
{
public:
    explicit Host_Frame(juce::Component& editor)
        : juce::DocumentWindow("Tonquill-Vire", juce::Colours::black, juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar(false);
        setContentNonOwned(&editor, true);
        setTopLeftPosition(60, 50);
    }
    void closeButtonPressed() override {}
};

/** The main window's kept frame (as the window installs it), counting the paints that reach it:
    each paint of the editor's window that covers any part of the main window. */
class Counted_Frame : public juce::CachedComponentImage
{
public:
    explicit Counted_Frame(juce::Component& owner) : frame(owner) {}
    void paint(juce::Graphics& g) override
    {
        ++paints;
        frame.paint(g);
    }
    bool invalidateAll() override { return frame.invalidateAll(); }
    bool invalidate(const juce::Rectangle<int>& area) override { return frame.invalidate(area); }
    void releaseResources() override { frame.releaseResources(); }

    int paints = 0;

private:
    qvr_gui::RetainedFrame frame;
};
} // namespace automation_frames

using automation_frames::Counted_Frame;
using automation_frames::Host_Frame;

TEST(AutomationFrames, TheEditorIsPaintedAtMostOnceAFrameHoweverManyValuesTheHostSets)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (scripts/test.sh runs this under Xvfb)";
    tq_host::prepare_xlib();
    Window_Rig rig;
    auto& w = rig.base_window();
    std::unique_ptr<qvr_audio_app::AudioProcessorEditor_Base> editor(
        dynamic_cast<qvr_audio_app::AudioProcessorEditor_Base*>(
            qvr_audio_app::create_editor_for(*rig.processor)));
    ASSERT_NE(editor, nullptr);
    auto frame = std::make_unique<Host_Frame>(*editor);
    frame->setVisible(true);
    tq_host::prepare_xlib();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return editor->isShowing(); }, 3000));
    tq_test::settle();

    auto* counted = new Counted_Frame(w);
    w.setCachedComponentImage(counted); // the window owns it
    int frames = 0;
    juce::VBlankAttachment vblank(editor.get(), [&frames] { ++frames; });

    // The host's parameters, as the plug-in's wrapper sets them for the host.
    std::vector<juce::AudioProcessorParameter*> host_parameters;
    for (auto* p : rig.processor->getParameters())
        if (p->isAutomatable())
            host_parameters.push_back(p);
    ASSERT_GT(host_parameters.size(), 250u);

    juce::Random random(67);
    constexpr int rounds = 40;
    for (int round = 0; round < rounds; ++round)
    {
        for (auto* p : host_parameters)
            p->setValueNotifyingHost(random.nextFloat());
        tq_test::pump_messages(5); // the host's automation comes spread over time: a pace, not a wait
    }
    tq_test::wait_until([&] { return counted->paints > 0 && frames > 10; },
                        "the changed values shown over more than ten display frames");
    RecordProperty("paints", counted->paints);
    RecordProperty("frames", frames);
    EXPECT_GT(counted->paints, 0) << "the changed values were shown";
    EXPECT_GT(frames, 10);
    EXPECT_LE(counted->paints, frames + 1) << counted->paints << " paints in " << frames << " display frames";

    w.setCachedComponentImage(nullptr);
    frame.reset();
    editor.reset();
    tq_test::settle();
}
