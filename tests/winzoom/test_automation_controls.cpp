// A host automating every parameter while the editor is shown in a window on a real (virtual) X
// display, from a thread of its own or from the message thread (as a VST3 host sets the edit
// controller's values): each control is asked to repaint at most once a display frame, however many
// values reach it in that frame, and once the automation stops, the window shows every control at
// the last value the host set.
#include "AutomationDisplay.h"
#include "Composition.h"
#include "DisplayFrame.h"
#include "ScreenCapture.h"

#include "params/Parameter.h"
#include "params/Parameters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

// A named namespace: the tests are compiled in batches with the other display tests.
namespace automation_controls
{
const auto* const pages = ::testing::AddGlobalTestEnvironment(new tq_winzoom::Plugin_Composition);

/** Stands in a control's paint path and counts the repaints asked of the whole control; paints the
    control as it paints itself. */
class Repaint_Counter : public juce::CachedComponentImage
{
public:
    explicit Repaint_Counter(juce::Component& c) : owner(c) {}
    void paint(juce::Graphics& g) override { owner.paintEntireComponent(g, false); }
    bool invalidateAll() override
    {
        ++in_frame;
        return true;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        // The control's own repaint covers it whole; its parts (a value box, an attached menu)
        // repaint pieces of it as they follow the value.
        if (area.contains(owner.getLocalBounds()))
            ++in_frame;
        return true;
    }
    void releaseResources() override {}

    /** A display frame ended: keeps the most repaints seen in one frame. */
    void end_frame()
    {
        most_in_a_frame = juce::jmax(most_in_a_frame, in_frame);
        in_frame = 0;
    }

    juce::Component& owner;
    int in_frame = 0;
    int most_in_a_frame = 0;
};

/** A slider of the shown page and the host parameter that automates it. */
struct Automated_Slider
{
    juce::Slider* slider = nullptr;
    juce::RangedAudioParameter* host = nullptr;
    Repaint_Counter* counter = nullptr;
};

/** The slider a parameter's control shows its value with (a labelled slider's inner one). */
juce::Slider* slider_of(juce::Component* control)
{
    if (auto* s = dynamic_cast<juce::Slider*>(control))
        return s;
    if (control != nullptr)
        for (auto* child : control->getChildren())
            if (auto* s = dynamic_cast<juce::Slider*>(child))
                return s;
    return nullptr;
}

/** The pixels of `area` (window coordinates) in `image`. */
juce::Image pixels_of(const juce::Image& image, juce::Rectangle<int> area)
{
    return image.getClippedImage(area).createCopy();
}
} // namespace automation_controls

using namespace automation_controls;
using AutomationControls = tq_winzoom::Automation_Display;

TEST_F(AutomationControls, EachControlRepaintsAtMostOnceAFrameAndShowsTheHostsLastValue)
{
    auto& w = rig->base_window();

    // The sliders of the shown page whose parameters the host automates.
    std::vector<Automated_Slider> automated;
    for (auto* p : rig->app->get_parameters()->get_parameter_list())
    {
        auto* host = dynamic_cast<juce::RangedAudioParameter*>(p->host_parameter);
        auto* slider = slider_of(p->get_control());
        if (host == nullptr || slider == nullptr || p->part_ten || !slider->isShowing() ||
            slider->getCachedComponentImage() != nullptr)
            continue;
        auto* counter = new Repaint_Counter(*slider);
        slider->setCachedComponentImage(counter); // the slider owns it
        automated.push_back({slider, host, counter});
    }
    ASSERT_GT(automated.size(), 40u) << "sliders on the shown page automated by the host";

    int frames = 0;
    juce::VBlankAttachment vblank(editor.get(),
                                  [&]
                                  {
                                      ++frames;
                                      for (auto& a : automated)
                                          a.counter->end_frame();
                                  });

    const auto host_parameters = this->host_parameters();
    ASSERT_GT(host_parameters.size(), 250u);
    constexpr int rounds = 60;
    juce::Random random(67);

    // The host sets every parameter it can automate, round after round, each round several times
    // faster than a display frame; the message loop runs meanwhile.
    for (const bool on_host_thread : {true, false})
    {
        SCOPED_TRACE(on_host_thread ? "set on the host's own thread" : "set on the message thread");
        for (auto& a : automated)
            a.counter->most_in_a_frame = a.counter->in_frame = 0;
        std::map<juce::AudioProcessorParameter*, float> last;
        const auto set_round = [&](int round)
        {
            for (auto* p : host_parameters)
            {
                const float x = random.nextFloat();
                p->setValueNotifyingHost(x);
                if (round == rounds - 1)
                    last[p] = x;
            }
        };
        if (on_host_thread)
        {
            std::atomic<int> allowed{1}, done{0};
            std::thread host_thread(
                [&]
                {
                    for (int round = 0; round < rounds; ++round)
                    {
                        while (done.load() >= allowed.load())
                            std::this_thread::yield();
                        set_round(round);
                        done.store(round + 1);
                    }
                });
            while (done.load() < rounds)
            {
                tq_test::pump_messages(2); // the pace of the host's rounds, a fraction of a frame each
                allowed.store(done.load() + 1);
            }
            host_thread.join();
        }
        else
        {
            for (int round = 0; round < rounds; ++round)
            {
                set_round(round);
                tq_test::pump_messages(2);
            }
        }

        // The last values reach the controls and are drawn.
        tq_test::wait_until(
            [&]
            {
                for (auto& a : automated)
                    if (juce::roundToInt(a.slider->getValue()) !=
                        juce::roundToInt(a.host->convertFrom0to1(last[a.host])))
                        return false;
                return true;
            },
            "every slider at the host's last value");
        const int frames_then = frames;
        tq_test::wait_until([&] { return frames > frames_then + 2; }, "two more display frames");

        for (auto& a : automated)
            EXPECT_LE(a.counter->most_in_a_frame, 1) << a.slider->getName() << " was asked to repaint "
                                                     << a.counter->most_in_a_frame << " times in one frame";

        // What the display shows of the window against the window drawn afresh: every slider's
        // area alike, so each shows the value it holds, the host's last.
        const auto shown_pixels = tq_test::screen_pixels(w);
        ASSERT_TRUE(shown_pixels.isValid()) << "the display shows the window";
        ASSERT_EQ(shown_pixels.getBounds(), w.getLocalBounds()) << "the whole window on the display";
        const auto fresh =
            w.createComponentSnapshot(w.getLocalBounds(), true, 1.0f).convertedToFormat(juce::Image::RGB);
        int differing = 0;
        for (auto& a : automated)
        {
            const auto area =
                w.getLocalArea(a.slider, a.slider->getLocalBounds()).getIntersection(w.getLocalBounds());
            if (!tq_test::same_pixels(pixels_of(shown_pixels, area), pixels_of(fresh, area)))
            {
                ++differing;
                ADD_FAILURE() << a.slider->getName() << " does not show its last value: " << a.slider->getValue();
            }
        }
        EXPECT_EQ(differing, 0);
    }
    RecordProperty("frames", frames);
    RecordProperty("sliders", (int)automated.size());

    for (auto& a : automated)
        a.slider->setCachedComponentImage(nullptr);
}
