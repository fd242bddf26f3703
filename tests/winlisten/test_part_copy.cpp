// Zurezu mode against the simulated instrument: part A copied by CTRL-click on "Part A" and
// pasted by CTRL+SHIFT-click on "Part B" reaches the instrument as one multi image, and both
// parts read back equal, name included.
#include "WindowRig.h"

#include "browser/PresetsBarFactory.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "platform/Modifiers.h"
#include "window/PresetsBarSeam.h"
#include "doubles/HeldModifiers.h"

#include <gtest/gtest.h>

using tq_window::Window_Rig;

using tq_window::selector_button;
using tq_window::selector_captions;

namespace
{
/** Paths inside a part that the test moves (controllers of both parts). */
const char* const tails[] = {"/osc1/coarse", "/osc1/fine", "/osc2/coarse"};

struct Keys_Held
{
    Keys_Held(bool ctrl, bool shift) : keys(shift, ctrl) {}
    qvr_platform::HeldModifiers keys;
};

juce::StringPairArray settings()
{
    juce::StringPairArray s;
    s.set("ignore_discard_changes", "1");
    s.set("skip_help_at_startup", "1");
    s.set("last_version_run", "2.1.0");
    return s;
}
} // namespace

TEST(ZurezuPartCopy, PartACopiedToPartBGoesOutAsOneMultiImageAndReadsBackEqual)
{
    qvr_gui::register_presets_bar();
    Window_Rig rig(true, settings());
    rig.connect();
    auto& w = rig.window();
    auto& table = *rig.app->get_parameters();
    auto& sysex = *rig.app->get_midi_processor()->get_sysex_processor();
    auto settled = [&] { return sysex.outstanding_requests() == 0; };
    w.set_edit_multi(true, true);
    ASSERT_TRUE(rig.settle_until(settled)) << "the multi's fetch did not end";
    rig.settle();
    auto param = [&table](int part, const juce::String& tail) -> qvr_midi::Parameter&
    {
        auto* p = table.find("/t" + juce::String(part) + tail);
        EXPECT_NE(p, nullptr) << tail;
        return *p;
    };

    // Part A and part B differ, part A has its own name; both edits reached the instrument.
    for (const auto* tail : tails)
        for (int part : {1, 2})
        {
            auto& p = param(part, tail);
            const int span = juce::jmax(1, p.max - p.min);
            p.set_val(p.min + (p.default_value - p.min + 1 + 3 * part) % (span + 1), true, true);
            rig.app->get_midi_processor()->send_param(&p, false, true, false);
        }
    param(1, "/patch/name").set_val(juce::String("Lead A"), true, false);
    w.setSize(1750, 950);
    w.resized();
    auto* part_a = selector_button(w, "Part A");
    auto* part_b = selector_button(w, "Part B");
    ASSERT_NE(part_a, nullptr);
    ASSERT_NE(part_b, nullptr);
    {
        Keys_Held keys(true, false);
        tq_window::click(*part_a);
    }
    rig.sim->clear_received();
    {
        Keys_Held keys(true, true);
        tq_window::click(*part_b);
    }
    rig.settle();

    // One multi image, nothing else.
    EXPECT_EQ(rig.sim->count_received(0x02), 1);
    int controllers = 0;
    for (const auto& m : rig.sim->received_midi())
        controllers += m.isController() ? 1 : 0;
    EXPECT_EQ(controllers, 0);
    for (const auto* tail : tails)
        EXPECT_EQ(param(2, tail).get_value(), param(1, tail).get_value()) << tail;

    // Read back: the instrument's multi holds part A twice.
    std::map<juce::String, int> expected;
    for (const auto* tail : tails)
        expected[tail] = param(1, tail).get_value();
    w.set_edit_multi(false, true);
    rig.settle_until(settled);
    const int fetched = rig.sim->count_received(0x42);
    for (const auto* tail : tails)
        for (int part : {1, 2})
            param(part, tail).set_val(param(part, tail).default_value, true, false);
    param(2, "/patch/name").set_val(juce::String("Other"), true, false);
    w.set_edit_multi(true, true);
    ASSERT_TRUE(rig.settle_until([&] { return rig.sim->count_received(0x42) > fetched && settled(); }))
        << "the multi was not fetched again";
    rig.settle();
    for (const auto* tail : tails)
    {
        EXPECT_EQ(param(1, tail).get_value(), expected[tail]) << tail;
        EXPECT_EQ(param(2, tail).get_value(), expected[tail]) << tail;
    }
    EXPECT_EQ(param(1, "/patch/name").get_text().trimEnd(), "Lead A");
    EXPECT_EQ(param(2, "/patch/name").get_text().trimEnd(), "Lead A");
    qvr_gui::set_presets_bar_factory({});
}
