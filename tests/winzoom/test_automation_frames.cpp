// A host setting every parameter while the editor is shown in a window on a real (virtual) X
// display: however many values change, the editor's window is painted at most once a display
// frame.
#include "AutomationDisplay.h"
#include "Composition.h"

#include "controls/RetainedFrame.h"

#include <gtest/gtest.h>

// A named namespace: the tests are compiled in batches with the other display test.
namespace automation_frames
{
const auto* const pages = ::testing::AddGlobalTestEnvironment(new tq_winzoom::Plugin_Composition);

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
using AutomationFrames = tq_winzoom::Automation_Display;

TEST_F(AutomationFrames, TheEditorIsPaintedAtMostOnceAFrameHoweverManyValuesTheHostSets)
{
    auto& w = rig->base_window();
    auto* counted = new Counted_Frame(w);
    w.setCachedComponentImage(counted); // the window owns it
    int frames = 0;
    juce::VBlankAttachment vblank(editor.get(), [&frames] { ++frames; });

    const auto host_parameters = this->host_parameters();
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
}
