// Storing and initialising multis from the presets bar while the window edits the multi: the
// multi keeps both parts' values, the synthesizer's edit-mode switch stays out of it, and the
// window stays in multi editing.
#include "MultiRig.h"

#include "params/Parameter.h"
#include "params/Parameters.h"
#include "platform/Modifiers.h"
#include "presets/Preset.h"
#include "doubles/HeldModifiers.h"

#include <gtest/gtest.h>

using tq_multi::Multi_Rig;

namespace
{
/** Holds CTRL for the clicks of a scope. */
struct Ctrl_Held
{
    qvr_platform::HeldModifiers keys{false, true};
};

/** Paths inside both parts that the tests move. */
const char* const tails[] = {"/osc1/coarse", "/filter/res"};

qvr_midi::Parameter& param(Multi_Rig& r, int part, const juce::String& tail)
{
    return *r.table().find("/t" + juce::String(part) + tail);
}

/** A value of `p` away from its default, different per `salt`. */
int off_default(const qvr_midi::Parameter& p, int salt)
{
    const int span = juce::jmax(1, p.max - p.min);
    return p.min + (p.default_value - p.min + 1 + salt) % (span + 1);
}
} // namespace

TEST(MultiStore, CtrlStoreKeepsBothPartsAndLeavesTheEditModeSwitchOutOfTheMulti)
{
    Multi_Rig r;
    r.user_switches_to(true);
    r.bar().select_preset(6, false, false, true);
    r.settle();
    for (const auto* tail : tails)
        for (int part = 1; part <= 2; ++part)
            param(r, part, tail).set_val(off_default(param(r, part, tail), part), true, true);
    const auto name = r.bar().get_current_name();
    {
        Ctrl_Held ctrl;
        r.bar().buttonClicked(dynamic_cast<juce::Button*>(r.bar().find_child("Store")));
    }
    r.settle();

    auto* stored = r.multis().get_preset(6, false, true, false);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->get_name(), name);
    EXPECT_FALSE(stored->has_value("/synth/menu"));
    for (const auto* tail : tails)
        for (int part = 1; part <= 2; ++part)
            EXPECT_EQ(stored->get_int_value("/t" + juce::String(part) + tail, -999),
                      off_default(param(r, part, tail), part))
                << part << tail;
    EXPECT_FALSE(r.table().is_edited());

    // Away and back: the stored values come back, and the window still edits the multi.
    r.choose_entry(7);
    EXPECT_EQ(param(r, 1, tails[0]).get_value(), param(r, 1, tails[0]).default_value);
    r.choose_entry(6);
    for (const auto* tail : tails)
        for (int part = 1; part <= 2; ++part)
            EXPECT_EQ(param(r, part, tail).get_value(), off_default(param(r, part, tail), part)) << part << tail;
    EXPECT_TRUE(r.in_multi_editing());
}

TEST(MultiStore, TheNameDialogStoresTheMultiIntoTheChosenSlotAndMakesItCurrent)
{
    Multi_Rig r;
    r.user_switches_to(true);
    param(r, 2, "/filter/res").set_val(off_default(param(r, 2, "/filter/res"), 0), true, true);
    r.dialogs.queue_text("Split Pad");
    r.bar().store_menu_result(100 + 133, r.bar().get_current_name()); // Bank B, slot 5
    r.settle();
    ASSERT_EQ(r.dialogs.prompts.size(), 1u);
    EXPECT_EQ(r.dialogs.prompts[0].title, "Store Multi B005");
    auto* stored = r.multis().get_preset(133, false, true, false);
    EXPECT_EQ(stored->get_name(), "Split Pad");
    EXPECT_EQ(stored->get_int_value("/t2/filter/res", -999), off_default(param(r, 2, "/filter/res"), 0));
    EXPECT_EQ(r.bar().get_current_index(), 133);
    EXPECT_EQ(r.bar().banks_combo.getSelectedItemIndex(), 1);
    EXPECT_TRUE(r.in_multi_editing());
}

TEST(MultiInit, InitialisingTheWholeMultiOrABankOfMultisKeepsMultiEditing)
{
    Multi_Rig r;
    r.user_switches_to(true);
    r.bar().select_preset(2, false, false, true);
    r.settle();
    for (int part = 1; part <= 2; ++part)
        param(r, part, "/filter/res").set_val(off_default(param(r, part, "/filter/res"), part), true, true);
    r.rig.sim->clear_received();

    // The current multi, "All" in the part question: both parts reset, sent once.
    r.dialogs.queue_choice(2);
    r.bar().init_patch(false, -1, {}, {});
    r.settle();
    EXPECT_EQ(r.multis().get_preset(2, false, true, false)->get_name(), "Init Multi");
    for (int part = 1; part <= 2; ++part)
        EXPECT_EQ(param(r, part, "/filter/res").get_value(), param(r, part, "/filter/res").default_value) << part;
    EXPECT_EQ(r.rig.sim->count_received(0x02), 1);
    EXPECT_TRUE(r.in_multi_editing());

    // Bank C after its confirmation: every multi of the bank, the current one reloaded.
    r.multis().get_preset(300, false, true, false)->set_name("Keep", true);
    r.bar().init_patch(false, 2, {}, {});
    r.settle();
    EXPECT_EQ(r.jobs.titles, juce::StringArray({"Initialising Bank C (128)"}));
    EXPECT_EQ(r.multis().get_preset(300, false, true, false)->get_name(), "Init Multi");
    EXPECT_TRUE(r.in_multi_editing());
}
