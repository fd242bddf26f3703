// The keyboard's notes, chords, pad layouts, velocities, latch, hold and arpeggiator hand-off.
#include "KeyboardTestSupport.h"

#include "perform/KeyboardTables.h"
#include "tuning/CustomScales.h"

#include <gtest/gtest.h>

using qvr_gui::KeyboardModel;
using tq_keys::Pad_Page;

// Plays the keyboard model through its methods and compares the calls it makes on its output, as
// texts and in order, with the expected ones. Pad_Page joins a model to a recorder, a store and a
// clock in milliseconds that the tests move by hand. Taking the recorded calls also empties the
// recorder, so a take whose result is unused just discards what the set-up sent. The clock matters
// because presses within ten milliseconds share a velocity, so tests move it where a press needs
// its own.
TEST(KeyboardNotes, ChordNotesEndWithTheVoicingTheyStartedWith)
{
    Pad_Page page;
    page.model.select_chord_slot(0); // "Major"
    // Looks the pad up by its note, so the test doesn't depend on the pad's number; -1 means that
    // no pad plays the note.
    const int pad = page.pad_of(60);
    ASSERT_NE(pad, -1);
    // The chord's intervals 0, 4 and 7 are added to the pad's note: 60, 64, 67. The texts read
    // channel, note, velocity.
    page.model.pad_pressed(pad, 100);
    EXPECT_EQ(page.out.take(), (juce::StringArray{"on 1 60 100", "on 1 64 100", "on 1 67 100"}));

    // The slot turns "Minor" while the pad is held; then another slot becomes current.
    page.model.choose_chord_type(1);
    page.model.select_chord_slot(3);
    // The release must use the notes remembered from the press. Worked out from the slot as it is
    // now, the chord would be a different one and 64 could sound on.
    page.model.pad_released(pad);
    EXPECT_EQ(page.out.take(), (juce::StringArray{"off 1 60", "off 1 64", "off 1 67"}));
    EXPECT_EQ((int)page.state.get_property("chord_0_index"), 1);

    // Inversion I doubles the root an octave up; the pressed note stays lowest.
    page.model.select_chord_slot(0);
    page.model.choose_chord_type(0);
    page.model.choose_inversion(1);
    EXPECT_EQ((int)page.state.get_property("chord_0_inversion"), 1);
    // Moves the clock well past the latch before a note with another velocity.
    page.now += 100;
    // Inversion 1 makes the intervals 12, 4 and 7. The pressed note is sent first in addition to
    // them, which gives four notes instead of three.
    page.model.play_note(60, 90);
    EXPECT_EQ(page.out.take(), (juce::StringArray{"on 1 60 90", "on 1 72 90", "on 1 64 90", "on 1 67 90"}));
    page.model.stop_note(60);
    EXPECT_EQ(page.out.take(), (juce::StringArray{"off 1 60", "off 1 72", "off 1 64", "off 1 67"}));

    // Chord notes above 127 are left out, on and off.
    page.model.play_note(120, 90);
    page.model.stop_note(120);
    EXPECT_EQ(page.out.take(), (juce::StringArray{"on 1 120 90", "on 1 124 90", "on 1 127 90", "off 1 120",
                                                  "off 1 124", "off 1 127"}));
}

TEST(KeyboardNotes, VelocityFromPositionAndTheTenMillisecondLatch)
{
    // Positions count from the bottom up in percent: the top edge of an 80 px pad is 100, its
    // middle 50.
    EXPECT_EQ(KeyboardModel::position_of(0.0f, 80.0f), 100);
    EXPECT_EQ(KeyboardModel::position_of(40.0f, 80.0f), 50);
    // The velocity is the position times 127 / 100, rounded down: 50 gives 63.5 and so 63.
    EXPECT_EQ(KeyboardModel::velocity_of(50), 63);
    EXPECT_EQ(KeyboardModel::velocity_of(100), 127);
    // Dragged beyond the pad the position stays a pad position: no velocity 0 or above 127.
    EXPECT_EQ(KeyboardModel::position_of(200.0f, 80.0f), 1);
    EXPECT_EQ(KeyboardModel::position_of(-50.0f, 80.0f), 100);

    Pad_Page page;
    page.model.vel_sens_clicked(true);
    page.out.take();
    // The second press, 5 ms later, would be 127 by its position but takes over 63, so that
    // fingers landing together sound equally loud. The third comes after the ten milliseconds and
    // gets its own 127.
    page.model.pad_pressed(page.pad_of(40), 50);
    page.now += 5;
    page.model.pad_pressed(page.pad_of(42), 100);
    page.now += 15; // 20 ms after the first
    page.model.pad_pressed(page.pad_of(44), 100);
    EXPECT_EQ(page.out.take(), (juce::StringArray{"on 1 40 63", "on 1 42 63", "on 1 44 127"}));

    // Without "Vel Sens", or with "Fixed", the "Vel" value plays.
    page.model.vel_sens_clicked(false);
    page.now += 50;
    page.model.controls().velocity = 77;
    // Position 10 would give velocity 12; 77 shows that the position is ignored.
    page.model.pad_pressed(page.pad_of(45), 10);
    EXPECT_EQ(page.out.take()[0], "on 1 45 77");

    // A piano key with "Fixed" on plays the "Vel" value whatever its own velocity.
    page.model.controls().fixed = true;
    page.model.key_on(48, 0.2f);
    page.model.controls().fixed = false;
    // The key's own velocity runs from 0 to 1: 0.5 times 127 rounds down to 63. The clock has not
    // moved since the pad played 77, so the latch does not reach this key.
    page.model.key_on(50, 0.5f);
    EXPECT_EQ(page.out.take(), (juce::StringArray{"on 1 48 77", "on 1 50 63"}));
}

TEST(KeyboardNotes, PadLayoutsPerView)
{
    // "Piano", octave cell 0: bottom pair of rows 0 to 12, top pair 36 to 48.
    Pad_Page piano(2);
    piano.model.octave_chosen(0);
    // Pads are numbered from the top left, eight to a row, so 56 to 63 are the bottom row. With
    // seven columns shown the eighth pad still has a note: pad 63 is the C that closes the octave.
    EXPECT_EQ(piano.model.get_visible_columns(), 7);
    EXPECT_EQ(piano.model.get_pad_note(56), 0);
    EXPECT_EQ(piano.model.get_pad_note(63), 12);
    EXPECT_EQ(piano.model.get_pad_note(49), 1);
    EXPECT_EQ(piano.model.get_pad_note(48), -1); // no black key left of C#
    EXPECT_EQ(piano.model.get_pad(48).text, "");
    EXPECT_EQ(piano.model.get_pad(48).colour, 0xff000000u);
    // The eight rows form four pairs of white and black keys, each an octave above the one below.
    // Pad 8 starts the top white row, three pairs up: 0 + 3 x 12 = 36.
    EXPECT_EQ(piano.model.get_pad_note(8), 36);
    EXPECT_EQ(piano.model.get_pad_note(15), 48);
    EXPECT_EQ(piano.model.get_pad_note(1), 37);
    EXPECT_EQ(piano.model.get_pad(1).colour, 0xff555555u);
    EXPECT_EQ(piano.model.get_pad(9).colour, 0xffffffffu);
    EXPECT_TRUE(piano.model.get_pad(8).root);
    // The label's octave is the note divided by 12, less 2: 36 is "C" of octave 1.
    EXPECT_EQ(piano.model.get_pad(8).text, "C\n1");

    // "Iso", "Major", root C, octave cell 5: bottom-left 60, the pad above 65.
    Pad_Page iso(1);
    iso.model.scale_changed(1);
    iso.model.octave_chosen(5);
    EXPECT_EQ(iso.model.get_visible_columns(), 8);
    EXPECT_EQ(iso.model.get_octave_count(), 9);
    // The octave cell times 12 is the bottom-left note while the root is C: 5 x 12 = 60.
    EXPECT_EQ(iso.model.get_pad_note(56), 60);
    EXPECT_EQ(iso.model.get_pad_note(57), 62);
    EXPECT_EQ(iso.model.get_pad_note(63), 72);
    // The row above starts three degrees higher: 60, 62, 64, 65.
    EXPECT_EQ(iso.model.get_pad_note(48), 65);
    EXPECT_EQ(iso.model.get_pad(57).colour, 0xff606060u);
    EXPECT_NEAR(iso.model.get_pad(57).dim, 0.6f, 1e-6);
    // There is one shift fewer than the scale has degrees: 6 for the seven of "Major", 4 for five,
    // 11 for twelve.
    EXPECT_EQ(iso.model.get_shift_count(), 6);
    iso.model.scale_changed(17);
    EXPECT_EQ(iso.model.get_visible_columns(), 5);
    EXPECT_EQ(iso.model.get_pad_note(48), 64); // two degrees up: 60 62 64 67 69 | 64
    EXPECT_EQ(iso.model.get_shift_count(), 4);
    // High octaves blank the pads whose notes would pass 127; a blank pad plays nothing.
    iso.model.scale_changed(1);
    iso.model.octave_chosen(8);
    EXPECT_EQ(iso.model.get_pad_note(56), 96);
    // Pad 0 is seven rows up, three degrees each: 21 degrees, or three octaves, above 96. That
    // makes 132, which is no MIDI note.
    EXPECT_EQ(iso.model.get_pad_note(0), -1);
    EXPECT_EQ(iso.model.get_pad(0).note, -1);
    iso.out.take();
    iso.model.pad_pressed(0, 100);
    EXPECT_TRUE(iso.out.take().isEmpty());

    // "Root": every row one octave above the last, 7 columns; "Chromatic" continues on "Iso" rows.
    Pad_Page root(3);
    root.model.scale_changed(1);
    root.model.octave_chosen(2);
    EXPECT_EQ(root.model.get_visible_columns(), 7);
    // The rows alone span seven octaves here, so fewer cells fit: the last of the four, cell 3,
    // puts the top-left pad at 36 + 84 = 120.
    EXPECT_EQ(root.model.get_octave_count(), 4);
    EXPECT_EQ(root.model.get_pad_note(56), 24);
    EXPECT_EQ(root.model.get_pad_note(48), 36);
    Pad_Page chromatic(1);
    chromatic.model.octave_chosen(4);
    EXPECT_EQ(chromatic.model.get_pad_note(56), 48);
    // Each row shows eight neighbouring notes, so the one above goes on where it ends: 48 to 55,
    // then 56.
    EXPECT_EQ(chromatic.model.get_pad_note(48), 56);
    EXPECT_EQ(chromatic.model.get_shift_count(), 11);
}

TEST(KeyboardNotes, CustomScaleDegreesWithoutNotesAreBlank)
{
    // Drops an instance made by another test, so that the next call builds one on this test's
    // store.
    qvr_audio_app::CustomScales::delete_instance();
    tq_keys::Memory_State store;
    auto* scales = qvr_audio_app::CustomScales::get_instance(&store);
    // An empty store yields one default scale. Without clearing it "Gaps" would not have index 0.
    scales->get_scales().clear();
    scales->get_scales().add({"Gaps", {0, 2, -1, 5}});
    scales->get_scales().add({"Empty", {}});
    Pad_Page page(3);
    page.model.custom_scale_selected(0);
    // Entry 19 of the scale list stands for the custom scale; which one is meant is a separate
    // setting, chosen on the line before.
    page.model.scale_changed(19);
    page.model.octave_chosen(3);
    EXPECT_EQ(page.model.get_visible_columns(), 4);
    EXPECT_EQ(page.model.get_pad_note(56), 36);
    EXPECT_EQ(page.model.get_pad_note(57), 38);
    // The gap keeps its column, so the next pad still takes the fourth degree: 36 + 5 = 41.
    EXPECT_EQ(page.model.get_pad_note(58), -1);
    EXPECT_EQ(page.model.get_pad_note(59), 41);
    EXPECT_EQ(page.model.get_pad_note(48), 48);
    // The chosen custom scale is stored under the channel's index, apart from the scale setting.
    EXPECT_EQ((int)page.state.get_property("keyboard_custom_scale_0"), 0);
    // A scale without degrees leaves every pad blank instead of dividing by nothing.
    page.model.custom_scale_selected(1);
    for (int i = 0; i < KeyboardModel::num_pads; ++i)
        EXPECT_EQ(page.model.get_pad_note(i), -1);
    // The shared instance was given a store local to this test, so it is deleted while that store
    // still exists.
    qvr_audio_app::CustomScales::delete_instance();
}

TEST(KeyboardNotes, HoldAftertouchAndSendOff)
{
    Pad_Page page;
    page.model.set_hold(true);
    const int p60 = page.pad_of(60), p62 = page.pad_of(62);
    page.model.pad_pressed(p60, 100);
    page.now += 50;
    page.model.pad_pressed(p62, 100);
    page.out.take();
    page.model.pad_released(p60);
    page.model.pad_released(p62);
    // Turning "Hold" off only changes what later releases do; notes it has kept alive wait for
    // release_all.
    page.model.set_hold(false);
    EXPECT_TRUE(page.out.take().isEmpty()); // still sounding
    page.model.release_all();               // "Send Off"
    EXPECT_EQ(page.out.take(), (juce::StringArray{"off 1 60", "off 1 62"}));

    // With "Vel Sens" a sounding pad puts "After Touch" in the place of "Send Off".
    page.model.vel_sens_clicked(true);
    page.model.set_aftertouch(true);
    page.now += 50;
    // The pad starts its note with velocity 127. While it sounds, pressing or dragging it again
    // sends pressure in place of a new note, scaled like a velocity: 50 gives 63 and 20 gives 25.
    page.model.pad_pressed(p60, 100);
    EXPECT_TRUE(page.model.is_after_touch_shown());
    page.model.pad_pressed(p60, 50);
    page.model.pad_dragged(p60, 20);
    // Releasing sends nothing while "After Touch" is on; the note ends when that is turned off
    // below.
    page.model.pad_released(p60);
    EXPECT_EQ(page.out.take(), (juce::StringArray{"on 1 60 127", "pat 1 60 63", "pat 1 60 25"}));
    page.model.set_aftertouch(false);
    EXPECT_EQ(page.out.take(), (juce::StringArray{"off 1 60"}));
    EXPECT_FALSE(page.model.is_after_touch_shown());
}

TEST(KeyboardNotes, NotesEndOnTheChannelTheyStartedOn)
{
    Pad_Page page;
    auto options = tq_keys::one_channel();
    options.channels = {1, 2};
    options.names = {"Synth 1", "Synth 2"};
    options.colour_indices = {0, 1};
    page.model.restore_keyboard_state(options);
    page.model.select_chord_slot(0);
    const int pad = page.pad_of(48);
    page.model.pad_pressed(pad, 100);
    // The argument is an index, so this selects MIDI channel 2. The note-offs must still go to
    // channel 1, where the chord began, or its notes would hang.
    page.model.select_channel(1);
    page.model.pad_released(pad);
    EXPECT_EQ(page.out.take(), (juce::StringArray{"on 1 48 100", "on 1 52 100", "on 1 55 100", "off 1 48",
                                                  "off 1 52", "off 1 55"}));
}

TEST(KeyboardNotes, DrumPadsPlayTheirOwnChannelAndNote)
{
    Pad_Page page(0, KeyboardModel::drum_pads);
    KeyboardModel::Drumpad_Options o;
    o.channels = {10, 10, 10, 10, 10, 10};
    o.notes = {36, 38, 42, 46, 49, 51};
    o.display_names = {"Kick", "Snare", "HH", "OH", "Crash", "Ride"};
    o.colours = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff, 0xff808080, 0xff123456};
    // A drum pad brings its own channel and note, so no scale, octave or chord plays a part in
    // what it sends.
    page.model.restore_drumpad_state(o);
    EXPECT_EQ(page.model.get_drum_columns(), 3);
    EXPECT_EQ(page.model.get_drum_rows(), 2);
    EXPECT_EQ(page.model.get_pad(1).text, "Snare");
    EXPECT_NEAR(page.model.get_pad(1).dim, 0.8f, 1e-6);
    EXPECT_EQ(page.model.get_pad_items()[1].channel, 10);

    page.model.pad_pressed(1, 50);
    page.model.pad_released(1);
    // "Fixed" applies to the pad pressed last, pad 1, as its item shows below. The next press then
    // ignores position 10 and plays 90.
    page.model.fixed_clicked(true);
    page.model.controls().velocity = 90;
    page.model.pad_pressed(1, 10);
    EXPECT_EQ(page.out.take(), (juce::StringArray{"padon 10 38 63", "padoff 10 38", "padon 10 38 90"}));
    EXPECT_TRUE(page.model.get_pad_items()[1].fixed);

    // "Vel" and "Gate" on the drum-pad page set the current pad's own repeat values.
    page.model.velocity_changed(70);
    page.model.gate_changed(40);
    // The first number is the pad's index here, not a MIDI channel.
    EXPECT_EQ(page.out.take(), (juce::StringArray{"rvel 1 70", "rgate 1 40"}));

    // Grid shapes by pad count.
    const std::pair<int, std::pair<int, int>> shapes[] = {
        {2, {2, 1}}, {4, {2, 2}}, {6, {3, 2}}, {8, {4, 2}}, {12, {4, 3}}, {16, {4, 4}}};
    for (const auto& [count, shape] : shapes)
    {
        // Only the notes are filled in. The pads are made from them, and the shorter lists fall
        // back to channel -1 and an empty name.
        KeyboardModel::Drumpad_Options s;
        for (int i = 0; i < count; ++i)
            s.notes.add(36 + i);
        page.model.restore_drumpad_state(s);
        EXPECT_EQ(page.model.get_drum_columns(), shape.first) << count;
        EXPECT_EQ(page.model.get_drum_rows(), shape.second) << count;
        EXPECT_EQ(page.model.get_pad_items()[0].channel, -1);
        EXPECT_EQ(page.model.get_pad_items()[0].name, "");
    }
}

TEST(KeyboardArp, LitPadsAreHandedToTheArpeggiator)
{
    Pad_Page page;
    page.model.scale_changed(1);
    page.model.octave_chosen(5);
    // Chords are turned on first to show that arpeggiator mode turns them off.
    page.model.set_chords(true);
    page.model.set_arp_mode(true);
    EXPECT_FALSE(page.model.controls().chords);
    page.model.set_hold(true); // "Latch"
    page.out.take();
    page.model.pad_pressed(page.pad_of(60), 100);
    page.model.pad_pressed(page.pad_of(64), 100);
    page.model.pad_pressed(page.pad_of(67), 100);
    auto calls = page.out.take();
    // Each press hands over the full list of lit notes, so the third call carries all three. The
    // empty second list means that no note has a velocity of its own.
    EXPECT_EQ(calls[2], "arp 1 [60,64,67] []");
    // Brackets around the name mark a channel whose arpeggiator holds notes.
    EXPECT_EQ(page.model.channel_label(0), "[Synth 1]");

    page.model.vel_sens_clicked(true);
    page.out.take();
    page.model.pad_pressed(page.pad_of(71), 50);
    // The velocities stand in the order of the notes. Notes pressed before "Vel Sens" was on have
    // -1, and 71 got 63 from position 50.
    EXPECT_EQ(page.out.take()[0], "arp 1 [60,64,67,71] [-1,-1,-1,63]");
    // A pad slider changes only the velocities and keeps the notes sounding.
    page.model.pad_slider_moved(page.pad_of(60), 99);
    // The empty note list stands for unchanged notes. The new 99 takes the place of the first -1,
    // since 60 is the first note held.
    EXPECT_EQ(page.out.take(), (juce::StringArray{"arp 1 [] [99,-1,-1,63]"}));

    // Shifts pass intervals that end on the octave; the returned list is shown.
    page.out.shift_result = {62, 65, 69, 72};
    page.model.shift_button(1);
    // The third number is the step: the button's direction times the shift list's index plus one.
    // Index 0 and "up" give 1; index 2 and "down" give -3 further below. The added 12 lets a shift
    // pass from the last degree to the next root.
    EXPECT_EQ(page.out.take()[0], "shift 1 0 1 [0,2,4,5,7,9,11,12]");
    // The model adopts the list that the output returns: 60, 64, 67 and 71 have each moved up one
    // degree.
    EXPECT_EQ(page.model.get_channel(0).held_notes, (std::vector<int>{62, 65, 69, 72}));
    page.model.scale_changed(0);
    page.out.take();
    page.model.controls().arp_shift = 2;
    page.model.shift_button(-1);
    EXPECT_EQ(page.out.take()[0], "shift 1 0 -3 [0,1,2,3,4,5,6,7,8,9,10,11,12]");

    // "Latch" off empties the arpeggiator and the label loses its brackets.
    page.model.set_hold(false);
    EXPECT_EQ(page.out.take()[0], "arp 1 [] []");
    EXPECT_EQ(page.model.channel_label(0), "Synth 1");
    EXPECT_TRUE(page.model.get_channel(0).held_notes.empty());
}

TEST(KeyboardArp, SettingsAndWheels)
{
    Pad_Page page;
    page.model.arp_type_chosen(2);
    page.model.arp_rate_chosen(7);
    // "None" is sent as 0, other entries as the number they show.
    page.model.arp_reset_chosen("None");
    page.model.arp_reset_chosen("64");
    page.model.octaves_changed(2);
    page.model.gate_changed(120);
    page.model.tempo_released(133);
    page.model.boundary_clicked(true);
    page.model.skip_clicked(true);
    // Steps count from 0, so step 3 is the fourth character. The whole pattern goes out each time,
    // and the second call keeps the first change.
    page.model.rhythm_clicked(3, false);
    page.model.rhythm_clicked(5, false);
    EXPECT_EQ(page.out.take(),
              (juce::StringArray{"type 1 2", "rate 1 7", "reset 1 0", "reset 1 64", "oct 1 2", "gate 1 120",
                                 "tempo 133", "boundary 1 1", "skip 1 1", "rhythm 1 1110111111111111",
                                 "rhythm 1 1110101111111111"}));

    // The slider's middle is 0 but a pitch bend's is 8192, which is added on the way out: -8192
    // becomes 0 and 100 becomes 8292.
    page.model.bend_changed(-8192);
    page.model.bend_changed(100);
    // With auto bend on, the release sends the middle value and returns true, so the caller can
    // move its slider back. With it off nothing is sent and the result is false.
    EXPECT_TRUE(page.model.bend_released());
    page.model.controls().auto_bend = false;
    EXPECT_FALSE(page.model.bend_released());
    // The modulation value is shifted too, 0 going out as 64, while the after-touch value passes
    // unchanged.
    page.model.mod_changed(0);
    page.model.at_changed(40);
    EXPECT_EQ(page.out.take(), (juce::StringArray{"bend 1 0", "bend 1 8292", "bend 1 8192", "expr 1 64", "at 1 40"}));

    // "Vel" with arpeggiator mode on and piano keys shown is stored, not sent.
    page.model.view_mode_changed(0);
    page.model.set_arp_mode(true);
    page.out.take();
    page.model.velocity_changed(55);
    EXPECT_TRUE(page.out.take().isEmpty());
    // The value waits in the channel's arp_velocity instead.
    EXPECT_EQ(page.model.get_channel(0).arp_velocity, 55);
}

TEST(KeyboardArp, NoChannelMeansNoCall)
{
    tq_keys::Recorder out;
    KeyboardModel model(KeyboardModel::note_pads, &out, nullptr);
    // No state was restored, so there is no channel to send on, and there is no store either. The
    // setters must cope with both; only the tempo, which belongs to no channel, goes out.
    model.view_mode_changed(1);
    model.arp_type_chosen(1);
    model.bend_changed(0);
    model.tempo_released(100);
    model.play_note(60, 100);
    EXPECT_EQ(out.take(), (juce::StringArray{"tempo 100"}));
}
