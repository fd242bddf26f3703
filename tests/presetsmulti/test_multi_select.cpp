// Choosing multis in the presets bar while the window edits the multi: the choice loads and sends
// the multi and the window stays in multi editing, however the instrument entered it and however
// the multi was chosen.
#include "MultiRig.h"

#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "presets/Preset.h"

#include <gtest/gtest.h>

using tq_multi::Multi_Rig;

namespace
{
/** Gives multis 0 .. count-1 distinct names, so that a load shows which one arrived. */
void name_multis(Multi_Rig& r, int count)
{
    for (int i = 0; i < count; ++i)
        r.multis().get_preset(i, false, true, false)->set_name("Pad " + juce::String(i), true);
    r.bar().update_preset_names(true);
}

juce::String multi_name_shown(Multi_Rig& r)
{
    return r.table().find("/multi/name")->get_text();
}
} // namespace

TEST(MultiSelection, ChoosingAMultiKeepsMultiEditingAndSendsTheMulti)
{
    enum class Entry
    {
        synth,
        user
    };
    enum class Choice
    {
        combo,
        plus,
        posted
    };
    struct Case
    {
        Entry entry;
        Choice choice;
    };
    for (const auto c : {Case{Entry::user, Choice::combo}, Case{Entry::user, Choice::plus},
                         Case{Entry::user, Choice::posted}, Case{Entry::synth, Choice::combo},
                         Case{Entry::synth, Choice::plus}})
    {
        const auto label = juce::String((int)c.entry) + "/" + juce::String((int)c.choice);
        Multi_Rig r;
        if (c.entry == Entry::synth)
            r.synth_switches_to(true);
        else
            r.user_switches_to(true);
        ASSERT_TRUE(r.in_multi_editing()) << label;
        name_multis(r, 8);
        r.bar().select_preset(2, false, false, true);
        r.settle();
        ASSERT_TRUE(r.in_multi_editing()) << label << ": applying a multi without sending";
        r.rig.sim->clear_received();

        switch (c.choice)
        {
        case Choice::combo:
            r.choose_entry(3);
            break;
        case Choice::plus:
            r.bar().inc_preset(false);
            r.settle();
            break;
        case Choice::posted:
            r.bar().set_selected_preset(3, true, false);
            r.settle();
            break;
        }
        r.settle_requests();

        EXPECT_TRUE(r.in_multi_editing()) << label;
        EXPECT_EQ(r.bar().get_current_index(), 3) << label;
        EXPECT_EQ(multi_name_shown(r), "Pad 3") << label;
        EXPECT_EQ(r.rig.sim->count_received(0x02), 1) << label << ": the multi goes to the edit buffer once";
        EXPECT_EQ(r.rig.sim->count_received(0x40), 0) << label << ": no switch back to the single patch";
        EXPECT_EQ(r.rig.sim->count_received(0x00) + r.rig.sim->count_received(0x01), 0) << label;
    }
}

TEST(MultiSelection, TheWindowFollowsTheSynthesizersOwnSwitchEitherWay)
{
    // Each step: who switches, to what; then whether the window edits the multi.
    struct Step
    {
        bool by_synth, to_multi, editing_multi;
    };
    const Step steps[] = {
        {true, true, true},   // the instrument enters its multi mode
        {true, false, false}, // and leaves it
        {false, true, true},  // the user's "Multi" button
        {true, false, false}, // the instrument leaves the multi the user entered
        {false, true, true},
        {false, false, false}, // the user leaves
        {true, true, true},    // the instrument enters the multi the user left
    };
    Multi_Rig r;
    int step = 0;
    for (const auto& s : steps)
    {
        ++step;
        const int multi_fetches = r.rig.sim->count_received(0x42);
        if (s.by_synth)
            r.synth_switches_to(s.to_multi);
        else
            r.user_switches_to(s.to_multi);
        EXPECT_EQ(r.window().multi_mode, s.editing_multi) << "step " << step;
        EXPECT_EQ(r.rig.state().multi_view, s.editing_multi) << "step " << step;
        EXPECT_EQ(r.bar().get_presets(), s.editing_multi ? r.rig.app->get_multis() : r.rig.app->get_presets())
            << "step " << step;
        // Entering the multi reads the instrument's edited multi.
        EXPECT_EQ(r.rig.sim->count_received(0x42) - multi_fetches, s.to_multi ? 1 : 0) << "step " << step;
    }
}

TEST(MultiSelection, FetchingABankOfMultisKeepsMultiEditingAndReloadsTheCurrentMulti)
{
    Multi_Rig r;
    r.user_switches_to(true);
    r.bar().select_preset(130, false, false, true);
    r.settle();
    r.rig.sim->clear_received();
    r.bar().fetch_patch(false, 1); // "Bank B", confirmed
    r.settle();
    r.settle_requests();
    EXPECT_EQ(r.jobs.titles[0], "Fetching Bank B (128)") << r.jobs.titles.joinIntoString("|");
    EXPECT_EQ(r.rig.sim->count_received(0x43), 128);
    EXPECT_EQ(r.rig.sim->count_received(0x41), 0) << "no patch was asked for";
    // The fetched current multi goes back to the edit buffer; the window stays with the multi.
    EXPECT_EQ(r.rig.sim->count_received(0x02), 1);
    EXPECT_TRUE(r.in_multi_editing());
    EXPECT_EQ(r.bar().get_current_index(), 130);
}
