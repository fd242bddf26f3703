// The switches of the motion and step-sequencer pages on the edition's application: off as
// shipped, on through the settings "has_motion" and "has_synth_seq", which give the presets
// motion and sequence data of the edition's sizes.
#include "WindowRig.h"

#include "core/AppState.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "sequencer/MotionData.h"
#include "sequencer/SynthSeqData.h"

#include <gtest/gtest.h>

using tq_window::Window_Rig;

namespace
{
juce::StringPairArray switched_on()
{
    // The keys must match the flag names the tests query, and the values are text because the
    // array holds strings.
    juce::StringPairArray settings;
    settings.set("has_motion", "1");
    settings.set("has_synth_seq", "1");
    return settings;
}

qvr_midi::Preset& current(Window_Rig& rig)
{
    // Nothing is checked for null here, and the preset belongs to the rig's application, so the
    // reference must not outlive the rig.
    return *rig.app->get_current_presets()->get_work_preset(0);
}
} // namespace

TEST(SequencerSwitches, AsShippedThePagesHaveNothingToEdit)
{
    Window_Rig rig;
    // The flags come from the application state and the configurations below from the settings
    // record, so both routes have to agree that the pages are off.
    EXPECT_FALSE(rig.app->get_app_state()->get_flag("has_motion"));
    EXPECT_FALSE(rig.app->get_app_state()->get_flag("has_synth_seq"));
    const auto motion = qvr_midi::MotionConfig::from_record(*rig.app->get_settings_record());
    const auto seq = qvr_midi::SynthSeqConfig::from_record(*rig.app->get_settings_record());
    EXPECT_EQ(motion.steps, 0);
    EXPECT_EQ(seq.tracks, 0);
    EXPECT_TRUE(seq.lanes.empty());
}

TEST(SequencerSwitches, TheSettingsSwitchThePagesOnWithTheEditionsSizes)
{
    // The settings go in with the constructor, so they are in place before the test asks for a
    // preset.
    Window_Rig rig(false, switched_on());
    ASSERT_TRUE(rig.app->get_app_state()->get_flag("has_motion"));
    ASSERT_TRUE(rig.app->get_app_state()->get_flag("has_synth_seq"));

    const auto motion = qvr_midi::MotionConfig::from_record(*rig.app->get_settings_record());
    EXPECT_EQ(motion.slots, 4);
    EXPECT_EQ(motion.steps, 16);
    EXPECT_EQ(motion.values_per_step, 4);
    EXPECT_TRUE(motion.show_slot_switches && motion.show_step_switches && motion.global_steps && motion.show_smooth);
    EXPECT_EQ(motion.param_paths.size(), 7);
    EXPECT_EQ(motion.param_paths[0], "None") << "entry 0 marks a slot without a parameter";

    const auto seq = qvr_midi::SynthSeqConfig::from_record(*rig.app->get_settings_record());
    EXPECT_EQ(seq.tracks, 4);
    EXPECT_EQ(seq.steps, 16);
    EXPECT_EQ(seq.res_names.size(), 4);
    // Stops the test on a wrong count, because the lines below index up to lane 3.
    ASSERT_EQ(seq.lanes.size(), 4u);
    EXPECT_EQ(seq.lanes[0].kind, 2);
    // Here the last lane edits field 4, whereas full_seq_config() gives that field to its third
    // lane, so lane positions are not interchangeable between the two.
    EXPECT_EQ(seq.lanes[3].field, 4);
    EXPECT_TRUE(seq.show_on_row && seq.show_active_row && seq.show_bpm && seq.show_swing && seq.show_gate &&
                seq.show_res);

    // Every preset made after the switch carries data of those sizes.
    auto& preset = current(rig);
    // Both pointers are asserted first, since a null one would crash the size checks instead of
    // failing the test.
    ASSERT_NE(preset.get_motion(), nullptr);
    ASSERT_NE(preset.get_synth_seq(), nullptr);
    EXPECT_EQ(preset.get_motion()->slots.size(), 4u);
    // One flat array per slot: 16 steps x 4 values per step = 64, so step 2 starts at index 8. The
    // step switches below need just one entry per step, hence 16.
    EXPECT_EQ(preset.get_motion()->slots[0].values.size(), 64u);
    EXPECT_EQ(preset.get_motion()->steps_on.size(), 16u);
}
