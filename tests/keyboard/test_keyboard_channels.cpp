// The keyboard's channels and settings, restored and stored; the custom scales' stored texts.
#include "KeyboardTestSupport.h"

#include "tuning/CustomScales.h"

#include <gtest/gtest.h>

using qvr_gui::KeyboardModel;
using tq_keys::Memory_State;
using tq_keys::Recorder;

// Restores keyboard models from channel options and an in-memory property store, changes them, and
// checks the fields and the stored properties afterwards. Settings travel both ways: a restore
// reads keys ending in a channel's index, and each setter tested here writes the same key back.
// The store and the recorder are declared before the model that points at them, so they outlive
// it. The last test turns to the custom scales, a single shared instance that has to be deleted
// before another store can be given to it.
TEST(KeyboardChannels, FreshRestoreAndRepeatedRestores)
{
    Recorder out;
    Memory_State state;
    KeyboardModel model(KeyboardModel::note_pads, &out, &state);
    EXPECT_EQ(model.get_num_channels(), 0);
    model.restore_keyboard_state(tq_keys::one_channel());
    ASSERT_EQ(model.get_num_channels(), 1);
    const auto& c = model.get_channel(0);
    EXPECT_EQ(c.name, "Synth 1");
    EXPECT_EQ(c.channel, 1);
    EXPECT_EQ(c.root, 0);
    EXPECT_EQ(c.scale, 0);
    EXPECT_EQ(c.octave, 0);
    EXPECT_FALSE(c.quantise);
    EXPECT_EQ(c.colour_index, 0);
    EXPECT_EQ(model.get_pad_view(), 0);
    EXPECT_FALSE(model.get_pads_visible());
    EXPECT_FALSE(model.controls().chords);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(model.get_chord_slot(n).type, n);

    model.root_changed(7);
    model.view_mode_changed(2);
    // Both setters write to the store at once, without a separate save. View mode 2 shows the pads
    // with pad view 1, so the two numbers are not interchangeable.
    EXPECT_EQ((int)state.get_property("keyboard_root_0"), 7);
    EXPECT_EQ((int)state.get_property("keyboard_view_mode"), 2);
    EXPECT_TRUE(model.get_pads_visible());
    EXPECT_EQ(model.get_pad_view(), 1);

    // Restoring the same options again must neither add a second channel nor put the root back to
    // 0.
    model.restore_keyboard_state(tq_keys::one_channel());
    ASSERT_EQ(model.get_num_channels(), 1);
    EXPECT_EQ(model.get_channel(0).root, 7);

    // Three channels after one: two appended, reading their own keys.
    state.set_property("keyboard_root_1", 5);
    // The suffix is the channel's index from 0, not its MIDI channel: "_2" belongs to the third
    // entry, MIDI channel 3.
    state.set_property("keyboard_scale_2", 3);
    state.set_property("keyboard_oct_2", 4);
    state.set_property("keyboard_link_quant_1", true);
    auto three = tq_keys::one_channel();
    three.channels = {1, 2, 3};
    three.names = {"Synth 1", "Synth 2", "Synth 3"};
    three.colour_indices = {0, 1, 2};
    model.restore_keyboard_state(three);
    ASSERT_EQ(model.get_num_channels(), 3);
    EXPECT_EQ(model.get_channel(1).root, 5);
    EXPECT_TRUE(model.get_channel(1).quantise);
    EXPECT_EQ(model.get_channel(2).scale, 3);
    EXPECT_EQ(model.get_channel(2).octave, 4);
    EXPECT_EQ(model.get_channel(0).root, 7);

    // A channel's keys carry its place in the list both ways: channel 2 writes n = 1.
    model.select_channel(1);
    model.scale_changed(5);
    model.octave_chosen(3);
    EXPECT_EQ((int)state.get_property("keyboard_scale_1"), 5);
    EXPECT_EQ((int)state.get_property("keyboard_oct_1"), 3);
    // The list shrinks as well, here while the selected index, 1, is one of those that disappear.
    model.restore_keyboard_state(tq_keys::one_channel());
    EXPECT_EQ(model.get_num_channels(), 1);
}

TEST(KeyboardChannels, StoredIndicesOutsideTheirTablesAreNotUsed)
{
    Memory_State state;
    // Type 18 is valid although there are far fewer slots than that: slots and chord types are
    // counted separately.
    state.set_property("chord_3_index", 18);
    state.set_property("chord_3_inversion", 1);
    // An index past the chord types leaves the slot its starting type, which equals the slot's
    // number: slot 4 keeps type 4.
    state.set_property("chord_4_index", 99);
    // A negative inversion counts as none, so slot 5 keeps its root at 0.
    state.set_property("chord_5_inversion", -4);
    state.set_property("keyboard_scale_0", 42);
    // Roots run from 0 to 11, so 12 is the first value that must be refused.
    state.set_property("keyboard_root_0", 12);
    state.set_property("keyboard_view_mode", 9);
    KeyboardModel model(KeyboardModel::note_pads, nullptr, &state);
    model.restore_keyboard_state(tq_keys::one_channel());
    EXPECT_EQ(model.get_chord_slot(3).type, 18);
    // Inversion 1 raises the root from 0 to 12 where it stands; the list is not sorted afterwards.
    EXPECT_EQ(model.get_chord_slot(3).voiced, (std::vector<int>{12, 5, 7, 10}));
    EXPECT_EQ(model.get_chord_slot(4).type, 4);
    EXPECT_EQ(model.get_chord_slot(5).voiced, (std::vector<int>{0, 5, 7}));
    EXPECT_EQ(model.get_channel(0).scale, 0);
    EXPECT_EQ(model.get_channel(0).root, 0);
    EXPECT_EQ(model.controls().view_mode, 0);
}

TEST(KeyboardChannels, SwitchingKeepsEachChannelsLitPadsWithoutSounding)
{
    Recorder out;
    Memory_State state;
    KeyboardModel model(KeyboardModel::note_pads, &out, &state);
    auto two = tq_keys::one_channel();
    two.channels = {1, 2};
    two.names = {"A", "B"};
    two.colour_indices = {0, 1};
    model.restore_keyboard_state(two);
    model.view_mode_changed(1);
    model.set_hold(true);
    // The pad is never released. Its lit state belongs to the channel at index 0, so it must
    // vanish on index 1 and return with index 0.
    model.pad_pressed(20, 100);
    model.select_channel(1);
    EXPECT_FALSE(model.get_pad(20).on);
    model.select_channel(0);
    EXPECT_TRUE(model.get_pad(20).on);
    EXPECT_EQ(out.take().size(), 1); // only the first note on
}

TEST(KeyboardChannels, NamesAndColoursRoundTrip)
{
    // The store lives outside the inner block, so the texts outlast the first model and a second
    // one can read them, as after a restart.
    Memory_State state;
    {
        KeyboardModel model(KeyboardModel::note_pads, nullptr, &state);
        model.set_external(true);
        auto o = tq_keys::one_channel();
        o.channels = {1, 2};
        o.names = {"Synth 1", "Synth 2"};
        // With the indices emptied, the channels take their colours from the colours list instead.
        o.colour_indices.clear();
        o.colours = {0xff00ff00, 0xff0000ff};
        model.restore_keyboard_state(o);
        model.set_channel_colour(0xFFFF0000);
        model.save_channel_colours();
        model.rename_channel("Lead");
        // Colours are stored as unsigned decimals, 0xFFFF0000 as 4294901760. The whole list is
        // written, including the second channel that nobody changed.
        EXPECT_EQ(state.get_property("keyboard_channel_cols").toString(), "4294901760,4278190335");
        // The rename stores the names by itself; no save call follows it.
        EXPECT_EQ(state.get_property("keyboard_channel_names").toString(), "Lead,Synth 2");
    }
    state.set_property("keyboard_channel_names", ",Bass");
    auto o = tq_keys::one_channel();
    o.channels = {1, 2};
    o.names = {"Synth 1", "Synth 2"};
    o.colour_indices.clear();
    o.colours = {0xff00ff00, 0xff0000ff};
    KeyboardModel model(KeyboardModel::note_pads, nullptr, &state);
    model.set_external(true);
    model.restore_keyboard_state(o);
    EXPECT_EQ(model.get_channel(0).colour, 0xFFFF0000u);
    EXPECT_EQ(model.get_channel(0).name, "Synth 1"); // an empty stored name is ignored
    EXPECT_EQ(model.get_channel(1).name, "Bass");

    // The plug-in offers no channel dialog: the options' names and colours stay.
    KeyboardModel plugin(KeyboardModel::note_pads, nullptr, &state);
    plugin.restore_keyboard_state(o);
    EXPECT_EQ(plugin.get_channel(0).colour, 0xff00ff00u);
    EXPECT_EQ(plugin.get_channel(1).name, "Synth 2");
}

TEST(CustomScaleTexts, StoredTextsReadBackAsWritten)
{
    using qvr_audio_app::CustomScales;
    struct Row
    {
        const char* text;
        const char* name;
        std::vector<int> intervals;
    };
    // A colon ends each field, so a last number without one is dropped: "name:0:4:7" gives 0 and
    // 4. Without any colon not even the name counts. Numbers are read leniently: " 3x" is 3, "+2"
    // is 2 and "z" is 0.
    const Row rows[] = {{"Custom 1:0:2:4:5:7:9:11:", "Custom 1", {0, 2, 4, 5, 7, 9, 11}},
                        {"name:0:4:7", "name", {0, 4}},
                        {"Bare:", "Bare", {}},
                        {"no colon", "", {}},
                        {"Odd: 3x:-1:+2:z:", "Odd", {3, -1, 2, 0}}};
    for (const auto& r : rows)
    {
        const auto s = CustomScales::from_text(r.text);
        EXPECT_EQ(s.name, r.name) << r.text;
        EXPECT_EQ(std::vector<int>(s.intervals.begin(), s.intervals.end()), r.intervals) << r.text;
    }
    EXPECT_EQ(CustomScales::to_text({"Custom 1", {0, 2, 4, 5, 7, 9, 11}}), "Custom 1:0:2:4:5:7:9:11:");
    // A degree of -1 marks a gap and must survive the round trip, or the later degrees would move
    // down one place.
    EXPECT_EQ(CustomScales::to_text({"Gaps", {0, 2, -1, 5}}), "Gaps:0:2:-1:5:");
    EXPECT_EQ(CustomScales::to_text({"Bare", {}}), "Bare:");

    // An instance left by another test would still hold that test's store, so it goes first.
    CustomScales::delete_instance();
    Memory_State state;
    auto* scales = CustomScales::get_instance(&state);
    ASSERT_EQ(scales->get_num_scales(), 1); // an empty store: the default, not stored
    EXPECT_EQ(scales->get_entry(0).name, "Custom 1");
    EXPECT_FALSE(state.has_property("custom_scale_0"));
    // An index below 0 or past the end yields an empty entry instead of failing.
    EXPECT_EQ(scales->get_entry(-1).name, "");
    EXPECT_EQ(scales->get_entry(1).intervals.size(), 0);

    state.set_property("custom_scale_0", "A:0:1:");
    state.set_property("custom_scale_1", "B:0:2:");
    state.set_property("custom_scale_3", "D:0:4:");
    // Loading stops at the first missing key. Key 2 is absent, so "D" under key 3 is not reached
    // and two scales remain.
    scales->load();
    EXPECT_EQ(scales->get_num_scales(), 2);
    state.set_property("custom_scale_2", "C:0:3:");
    scales->load();
    // With key 2 filled all four load. Removing the first moves the others down one key and
    // deletes key 3; if that stayed, the next load would read "D" twice.
    scales->remove(0);
    EXPECT_EQ(state.get_property("custom_scale_0").toString(), "B:0:2:");
    EXPECT_EQ(state.get_property("custom_scale_2").toString(), "D:0:4:");
    EXPECT_FALSE(state.has_property("custom_scale_3"));

    // Keys 0 to 64 are one more than the list takes. The last is left out, and adding to the full
    // list returns -1.
    for (int i = 0; i < 65; ++i)
        state.set_property("custom_scale_" + juce::String(i), "S" + juce::String(i) + ":0:");
    scales->load();
    EXPECT_EQ(scales->get_num_scales(), 64);
    EXPECT_TRUE(scales->is_full());
    EXPECT_EQ(scales->add({"Too many", {0}}), -1);
    // The instance keeps a pointer to this test's store, so it must go before the store does.
    CustomScales::delete_instance();
}
