// The step track editor and the step bank: lanes built from the configuration, edits by
// synthesized mouse events written into the shown track and reported, the track buttons, the
// step rows, the global settings and the layout.
#include "SeqGuiSupport.h"
#include "StepSupport.h"

#include <gtest/gtest.h>

using qvr_gui::MultiSlider;
using qvr_gui::MultiStep;
using qvr_gui::MultiStepBank;
using qvr_gui::NoteSlider;
using qvr_gui::SelectionComponent;
using qvr_gui::StepContainer;
using qvr_midi::SynthSeqData;

namespace
{
struct Step_Fixture
{
    explicit Step_Fixture(qvr_midi::SynthSeqConfig c = tq_seqgui::full_seq_config())
    {
        bank.setBounds(0, 0, 1200, 500);
        bank.add_listener(&recorder);
        bank.configure(c);
    }
    ~Step_Fixture() { bank.remove_listener(&recorder); }

    template <typename T> T& lane(int i) { return dynamic_cast<T&>(*bank.editor.lane_controls[(size_t)i]); }
    NoteSlider& note(int step) { return *bank.editor.note_sliders[(size_t)step]; }
    SynthSeqData::Step& step(int track, int s) { return sequence.tracks[(size_t)track].steps[(size_t)s]; }

    SynthSeqData sequence;
    MultiStepBank bank;
    tq_seqgui::Step_Recorder recorder;
};
} // namespace

TEST(StepEditor, LanesAreBuiltByKindAndNamedByPosition)
{
    Step_Fixture f;
    auto& editor = f.bank.editor;
    ASSERT_EQ(editor.lane_controls.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(editor.lane_controls[(size_t)i]->getName(), "Lane " + juce::String(i));
    auto& notes = f.lane<StepContainer>(0);
    EXPECT_EQ(notes.getNumChildComponents(), 16);
    EXPECT_EQ(notes.margin, 2);
    EXPECT_EQ(editor.note_sliders.size(), 16u);
    EXPECT_EQ(f.note(0).getValue(), 36.0);
    EXPECT_EQ(f.note(0).getMaximum(), 127.0);
    EXPECT_EQ(f.note(0).getSliderStyle(), juce::Slider::IncDecButtons);
    EXPECT_EQ(f.lane<MultiSlider>(1).panel.num_bars, 16);
    EXPECT_EQ(f.lane<SelectionComponent>(2).items, juce::StringArray::fromTokens("Trig Trig Trig Trig Trig Trig Trig Trig Trig Trig Trig Trig Trig Trig Trig Trig", false));

    // Layout: switch rows at most 25 high, note rows at most 60 (their text box over buttons a
    // pointer can hit, on the desktop as on the tablet), the bars take the rest; lanes stacked
    // with 5 pixels between them.
    editor.setBounds(0, 0, 900, 400);
    EXPECT_EQ(f.lane<SelectionComponent>(2).getHeight(), 25);
    EXPECT_EQ(notes.getHeight(), 60);
    EXPECT_EQ(f.lane<MultiSlider>(1).getY(), notes.getBottom() + 5);
    EXPECT_GT(f.lane<MultiSlider>(1).getHeight(), 200);
    {
        tq_controls::Layout_Scope tablet(true, false);
        editor.resized();
        EXPECT_EQ(notes.getHeight(), 60);
    }
}

TEST(StepEditor, EditsByMouseReachTheShownTrackAndAreReported)
{
    Step_Fixture f;
    f.step(0, 3).velocity = 1;
    f.step(0, 4).velocity = 127;
    f.step(0, 5).note = 72;
    f.bank.set_data(&f.sequence);

    // Showing: the velocity switches show exactly the velocity 1 as on, the bars every velocity.
    auto& vel_switches = f.lane<SelectionComponent>(3);
    EXPECT_TRUE(vel_switches.selection_mask[3]);
    EXPECT_FALSE(vel_switches.selection_mask[4]);
    EXPECT_EQ(f.lane<MultiSlider>(1).values[4], 127);
    EXPECT_EQ(f.note(5).getValue(), 72.0);
    EXPECT_TRUE(f.recorder.calls.isEmpty()) << "showing reports nothing";

    // A note slider's increment button, then a typed note.
    tq_buttons::click(*tq_seqgui::inc_dec_button(f.note(5), true));
    EXPECT_EQ(f.step(0, 5).note, 73);
    f.note(2).setValue(61.0, juce::sendNotificationSync);
    EXPECT_EQ(f.step(0, 2).note, 61);

    // A bar drawn to the top of the velocity lane, a trigger switched on, a velocity switch
    // switched on and off again.
    auto& bars = f.lane<MultiSlider>(1);
    f.bank.editor.setBounds(0, 0, 900, 400);
    tq_seqgui::click_bar(bars, 7, 0.0f);
    EXPECT_EQ(f.step(0, 7).velocity, 127);
    tq_combos::click(*f.lane<SelectionComponent>(2).get_cell(9));
    EXPECT_TRUE(f.step(0, 9).trig);
    tq_combos::click(*vel_switches.get_cell(4));
    EXPECT_EQ(f.step(0, 4).velocity, 1);
    tq_combos::click(*vel_switches.get_cell(4));
    EXPECT_EQ(f.step(0, 4).velocity, 0);

    EXPECT_EQ(f.recorder.calls, (juce::StringArray{"step 5 0 73", "step 2 0 61", "step 7 1 127", "step 9 4 1",
                                                   "step 4 1 1", "step 4 1 0"}));
    for (int t = 1; t < 4; ++t)
        for (const auto& s : f.sequence.tracks[(size_t)t].steps)
            EXPECT_EQ(s, SynthSeqData::Step{}) << "only the shown track changes";
}

TEST(StepEditor, AValueFilterDecidesWhatIsStoredAndReported)
{
    auto c = tq_seqgui::full_seq_config();
    std::vector<std::pair<int, int>> asked;
    c.lanes[0].value_filter = [&](int step, int value, juce::Component* control) -> std::optional<int>
    {
        asked.push_back({step, value});
        EXPECT_NE(control, nullptr);
        return 64;
    };
    c.lanes[1].value_filter = [](int, int, juce::Component*) -> std::optional<int> { return std::nullopt; };
    Step_Fixture f(c);
    f.bank.set_data(&f.sequence);
    f.bank.editor.setBounds(0, 0, 900, 400);
    f.note(1).setValue(50.0, juce::sendNotificationSync);
    tq_seqgui::click_bar(f.lane<MultiSlider>(1), 0, 0.0f);
    EXPECT_EQ(f.step(0, 1).note, 64);
    EXPECT_EQ(f.step(0, 0).velocity, 127) << "a filter without an answer keeps the value";
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 50}}));
    EXPECT_EQ(f.recorder.calls, (juce::StringArray{"step 1 0 64", "step 0 1 127"}));
}

TEST(StepEditor, StepCountsAndMissingDataAreHandled)
{
    // Eight steps: eight controls per lane; a track still shows its first eight steps.
    Step_Fixture eight(tq_seqgui::full_seq_config(4, 8));
    EXPECT_EQ(eight.bank.editor.note_sliders.size(), 8u);
    EXPECT_EQ(eight.lane<SelectionComponent>(2).get_cell_count(), 8);
    eight.step(0, 7).note = 40;
    eight.step(0, 8).note = 41;
    eight.bank.set_data(&eight.sequence);
    EXPECT_EQ(eight.note(7).getValue(), 40.0);

    // No sequence yet: edits go nowhere and nothing is reported.
    Step_Fixture empty;
    empty.note(0).setValue(50.0, juce::sendNotificationSync);
    tq_combos::click(*empty.lane<SelectionComponent>(2).get_cell(0));
    tq_combos::click(*empty.bank.on_row.get_cell(0));
    empty.bank.len_slider.slider.setValue(3.0, juce::sendNotificationSync);
    EXPECT_TRUE(empty.recorder.calls.isEmpty());

    // No lanes: an empty editor; showing a track changes nothing. Zero steps: nothing laid out.
    auto bare = tq_seqgui::full_seq_config(4, 0);
    bare.lanes.clear();
    Step_Fixture none(bare);
    none.bank.set_data(&none.sequence);
    EXPECT_EQ(none.bank.editor.getNumChildComponents(), 0);
    EXPECT_EQ(none.bank.editor.track, &none.sequence.tracks[0]);

    // A configuration beyond the data's sizes is cut to four tracks of sixteen steps.
    Step_Fixture big(tq_seqgui::full_seq_config(9, 40));
    EXPECT_EQ(big.bank.track_buttons.items.size(), 4);
    EXPECT_EQ(big.bank.editor.note_sliders.size(), 16u);
    big.bank.set_data(&big.sequence);
    tq_combos::click(*big.bank.track_buttons.get_cell(3));
    EXPECT_EQ(big.bank.editor.track, &big.sequence.tracks[3]);
}

TEST(StepBank, TrackButtonsChooseTheTrackAcrossSequences)
{
    Step_Fixture f;
    EXPECT_EQ(tq_combos::cell_texts(f.bank.track_buttons), "Track 1|Track 2|Track 3|Track 4");
    f.bank.set_data(&f.sequence);
    tq_combos::click(*tq_combos::cell_with_text(f.bank.track_buttons, "Track 3"));
    EXPECT_EQ(f.bank.current_track, 2);
    EXPECT_EQ(f.bank.editor.track, &f.sequence.tracks[2]);
    f.bank.editor.setBounds(0, 0, 900, 400);
    tq_seqgui::click_bar(f.lane<MultiSlider>(1), 0, 0.0f);
    EXPECT_EQ(f.step(2, 0).velocity, 127);

    SynthSeqData other;
    other.tracks[2].steps[0].note = 99;
    f.bank.set_data(&other);
    EXPECT_EQ(f.bank.editor.track, &other.tracks[2]);
    EXPECT_EQ(f.note(0).getValue(), 99.0);
    EXPECT_TRUE(f.recorder.calls == juce::StringArray{"step 0 1 127"});

    // No tracks: an empty grid and an editor without a track.
    Step_Fixture none(tq_seqgui::full_seq_config(0, 16));
    EXPECT_EQ(none.bank.track_buttons.get_cell_count(), 0);
    none.bank.set_data(&none.sequence);
    EXPECT_EQ(none.bank.editor.track, nullptr);
}

TEST(StepBank, StepRowsAndSettingsEditTheSequenceAndReport)
{
    Step_Fixture f;
    f.sequence.active[5] = false;
    f.sequence.bpm = 90.0f;
    f.sequence.res = 2;
    f.sequence.length = 12;
    f.bank.set_data(&f.sequence);
    EXPECT_FALSE(f.bank.active_row.selection_mask[5]);
    EXPECT_TRUE(f.bank.active_row.selection_mask[4]);
    EXPECT_EQ(f.bank.bpm_slider.slider.getValue(), 90.0);
    EXPECT_EQ(f.bank.len_slider.slider.getValue(), 12.0);
    EXPECT_EQ(f.bank.res_combo.getSelectedItemIndex(), 2);
    EXPECT_TRUE(f.recorder.calls.isEmpty());

    tq_combos::click(*f.bank.active_row.get_cell(2));
    tq_combos::click(*f.bank.on_row.get_cell(4));
    f.bank.bpm_slider.slider.setValue(120.0, juce::sendNotificationSync);
    f.bank.len_slider.slider.setValue(8.0, juce::sendNotificationSync);
    f.bank.gate_slider.slider.setValue(55.0, juce::sendNotificationSync);
    f.bank.swing_slider.slider.setValue(60.0, juce::sendNotificationSync);
    f.bank.res_combo.setSelectedItemIndex(3, juce::sendNotificationSync);

    EXPECT_FALSE(f.sequence.active[2]);
    EXPECT_FALSE(f.sequence.on[4]);
    EXPECT_EQ(f.sequence.bpm, 120.0f);
    EXPECT_EQ(f.sequence.length, 8);
    EXPECT_EQ(f.sequence.gate, 55);
    EXPECT_EQ(f.sequence.swing, 60);
    EXPECT_EQ(f.sequence.res, 3);
    EXPECT_EQ(f.recorder.calls, (juce::StringArray{"active 2 0", "on 4 0", "setting 2 120", "setting 0 8",
                                                   "setting 1 55", "setting 3 60", "setting 4 3"}));

    // Ranges from the configuration.
    EXPECT_EQ(f.bank.bpm_slider.slider.getMinimum(), 20.0);
    EXPECT_EQ(f.bank.bpm_slider.slider.getMaximum(), 240.0);
    EXPECT_EQ(f.bank.swing_slider.slider.getMinimum(), 50.0);
    EXPECT_EQ(f.bank.swing_slider.slider.getMaximum(), 75.0);
    EXPECT_EQ(f.bank.len_slider.slider.getMaximum(), 16.0);
    EXPECT_EQ(f.bank.gate_slider.slider.getMaximum(), 100.0);
    EXPECT_EQ(f.bank.res_combo.getNumItems(), 4);
}

TEST(StepBank, OptionalControlsFollowTheirSwitchesAndTheLayout)
{
    auto c = tq_seqgui::full_seq_config();
    c.show_on_row = c.show_active_row = c.show_bpm = c.show_swing = c.show_gate = c.show_res = false;
    Step_Fixture bare(c);
    for (juce::Component* hidden : {(juce::Component*)&bare.bank.on_row, (juce::Component*)&bare.bank.active_row,
                                    (juce::Component*)&bare.bank.gate_slider, (juce::Component*)&bare.bank.bpm_slider,
                                    (juce::Component*)&bare.bank.swing_slider, (juce::Component*)&bare.bank.res_combo})
        EXPECT_FALSE(hidden->isVisible()) << hidden->getName();
    for (juce::Component* shown : {(juce::Component*)&bare.bank.track_buttons, (juce::Component*)&bare.bank.len_slider,
                                   (juce::Component*)&bare.bank.editor})
        EXPECT_TRUE(shown->isVisible()) << shown->getName();
    bare.sequence.gate = 33;
    bare.bank.set_data(&bare.sequence);
    EXPECT_EQ(bare.bank.gate_slider.slider.getValue(), 33.0);

    // Desktop, both step rows and only "Len": the track buttons start 20 lower (60 - 40).
    c.show_on_row = c.show_active_row = true;
    Step_Fixture rows(c);
    EXPECT_EQ(rows.bank.track_buttons.getY(), rows.bank.len_slider.getBottom() + 2 + 20);
    EXPECT_LE(rows.bank.len_slider.getWidth(), 100);
    EXPECT_EQ(rows.bank.on_row.getHeight(), 25);
    EXPECT_EQ(rows.bank.active_row.getY(), rows.bank.on_row.getBottom() + 5);
    EXPECT_GE(rows.bank.editor.getY(), rows.bank.active_row.getBottom());
    EXPECT_GT(rows.bank.editor.getX(), rows.bank.track_buttons.getRight());

    // One step row and two settings items: no extra margin.
    c.show_active_row = false;
    c.show_gate = true;
    Step_Fixture one(c);
    EXPECT_EQ(one.bank.track_buttons.getY(), one.bank.gate_slider.getBottom() + 2);

    // Tablet: settings in one row, then the track buttons, the step rows and the editor.
    tq_controls::Layout_Scope tablet(true, false);
    Step_Fixture touch;
    EXPECT_EQ(touch.bank.bpm_slider.getY(), touch.bank.len_slider.getY());
    EXPECT_LE(touch.bank.len_slider.getHeight(), 30);
    EXPECT_LE(touch.bank.res_combo.getWidth(), 100);
    EXPECT_EQ(touch.bank.track_buttons.getY(), 30 + 5) << "a settings row 30 high, then a margin of 5";
    EXPECT_GE(touch.bank.on_row.getY(), touch.bank.track_buttons.getBottom() + 5);
    EXPECT_GE(touch.bank.editor.getY(), touch.bank.active_row.getBottom());
}
