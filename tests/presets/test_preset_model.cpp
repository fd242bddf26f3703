/*
 * Pins down how a preset holds integers and texts under path keys, and how they travel between
 * presets, to and from the live parameters, and through the sysex byte image. Three values must be
 * kept apart: the one a preset holds, the live one of a parameter, and the parameter's stored one,
 * against which it counts as dirty. Loading applies held values to the live ones, storing takes
 * the live ones back and makes them the stored ones, and capture_live_values takes them but leaves
 * the stored ones alone. Many methods return a count of changes, which the tests check as closely
 * as the values.
 */
#include "PresetFixture.h"

#include "midi/MIDIProcessor.h"
#include "presets/PresetSysexValues.h"

#include <thread>

using qvr_midi::Preset;
using tq_test::PresetFixture;

namespace
{
/** Records every preset_changed call with the thread it came on. */
struct Recording_Listener : public qvr_app::Preset_Interface::Listener
{
    void preset_changed(int kind, int index, const juce::String& name, bool, bool) override
    {
        calls.add(juce::String(kind) + " " + juce::String(index) + " " + name);
        // The thread is noted for each call, so a test can tell direct delivery on a loading
        // thread from delivery through the message queue.
        on_message_thread.push_back(juce::MessageManager::getInstance()->isThisTheMessageThread());
    }
    juce::StringArray calls;
    std::vector<bool> on_message_thread;
};
} // namespace

TEST(PresetValues, ANewPresetHoldsNothing)
{
    Preset preset(4, "Bass");
    // An absent key reads as this marker rather than 0, so a held 0 stays distinguishable; the two
    // getters below replace the marker with 0 or with the caller's fallback.
    EXPECT_EQ(preset.get_value("/osc0/drift"), -2147483647);
    EXPECT_EQ(preset.get_value_or_zero("/osc0/drift"), 0);
    EXPECT_EQ(preset.get_int_value("/osc0/drift", 7), 7);
    EXPECT_EQ(preset.get_string_value("/patch/comment"), "<not found>");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(preset.get_xy(i), (Preset::XYSlot{-1, 0, 100, false}));
    EXPECT_EQ(preset.get_vmacro_names(), juce::StringArray({"", "", "", "", "", "", "", ""}));
    // Labels count from one, so index 4 shows as 5.
    EXPECT_EQ(preset.get_name(true, true), "5: Bass");
    EXPECT_EQ(preset.get_number_label(-1), "5");
}

TEST(PresetValues, PartKeysSetAndReportChanges)
{
    Preset preset(0, "P");
    EXPECT_TRUE(preset.set_value("/t2/osc0/drift", 10, true)) << "new key";
    // The part number counts from zero while the key prefix counts from one: part 1 with prefix
    // "t" reads "/t2/osc0/drift".
    EXPECT_EQ(preset.get_value("/osc0/drift", 1, "t"), 10);
    EXPECT_FALSE(preset.set_value("/t2/osc0/drift", 10, true)) << "equal value";
    EXPECT_TRUE(preset.set_value("/t2/osc0/drift", 11, true)) << "changed value";
    // False here means only that no report was asked for; the next line shows that 12 was stored
    // all the same.
    EXPECT_FALSE(preset.set_value("/t2/osc0/drift", 12, false)) << "without report";
    EXPECT_EQ(preset.get_value("/t2/osc0/drift"), 12);
    preset.set_value("/x", Preset::unset, false);
    EXPECT_FALSE(preset.has_value("/x")) << "the unset value is never stored";

    EXPECT_TRUE(preset.set_text_value("/patch/comment", "Hi", true));
    EXPECT_FALSE(preset.set_text_value("/patch/comment", "Hi", true));
    EXPECT_TRUE(preset.has_value("/patch/comment"));
    EXPECT_TRUE(preset.set_text_value("/patch/comment", "", true)) << "an empty text removes the key";
    EXPECT_FALSE(preset.has_value("/patch/comment"));
    preset.set_text_value("/patch/comment", "Hi", false);
    EXPECT_FALSE(preset.set_text_value("/patch/comment", "", false)) << "reports only with report";
    EXPECT_FALSE(preset.has_value("/patch/comment")) << "but always removes";
}

TEST(PresetValues, CopyPartMovesOnePartsKeysUnderAnotherPrefix)
{
    Preset::Values src, dst;
    src.ints = {{"/t1/osc1/wave", 3}, {"/t1/voice/mode", 2}, {"/t2/osc1/wave", 9}, {"/multi/split", 60}};
    src.texts = {{"/t1/patch/name", "Lead"}};
    dst.ints = {{"/t1/old", 1}, {"/t2/osc1/wave", 0}, {"/t2/stale", 5}};
    // Keys under "/t1" in src land under "/t2" in dst, so wave 3 replaces the 0 there, while src's
    // own "/t2" and "/multi" keys are left out. In this call dst also loses its keys under the
    // source prefix, "/t1/old", but "/t2/stale" stays because the target prefix is not emptied.
    Preset::copy_part(dst, "/t1", src, true, "/t2");
    const Preset::IntMap expected{{"/t2/osc1/wave", 3}, {"/t2/voice/mode", 2}, {"/t2/stale", 5}};
    EXPECT_EQ(dst.ints, expected);
    EXPECT_EQ(dst.texts.at("/t2/patch/name"), "Lead");

    Preset::Values all;
    // An empty source prefix takes in every key, and the target prefix is put in front of the
    // whole path.
    Preset::copy_part(all, "", src, false, "/t1");
    EXPECT_EQ(all.ints.at("/t1/multi/split"), 60);
}

TEST_F(PresetFixture, InitSetsDefaultsClearsTextsAndCountsOnlyWhatWasAsked)
{
    auto preset = loose_preset();
    preset->set_value("/voice/mode", 1, false);
    preset->set_value("/kept/key", 5, false);
    preset->set_text_value("/patch/comment", "stale", false);
    preset->set_xy(0, {3, 0, 100, false});
    preset->set_xy(5, {1, 10, 20, true});

    // The two are slots 0 and 5, whose ids go back to -1. The mode going from 1 to 3 and the
    // removed comment do not count, and the six slots already empty add nothing.
    EXPECT_EQ(preset->init({}, false, false, false, -1, -1), 2) << "without report: only XY slots";
    EXPECT_EQ(preset->get_value("/voice/mode"), 3);
    EXPECT_EQ(preset->get_value("/filter/frequency"), 255);
    EXPECT_EQ(preset->get_value("/kept/key"), 5) << "other keys stay";
    EXPECT_FALSE(preset->has_value("/patch/comment")) << "a stale text is cleared";
    EXPECT_FALSE(preset->has_value("/synth/menu")) << "kept out of presets";
    // Only the id is cleared; the range 10 to 20 and the flag outlive the reset.
    EXPECT_EQ(preset->get_xy(5), (Preset::XYSlot{-1, 10, 20, true}));

    preset->set_value("/osc0/drift", 1, false);
    // The XY slots were emptied by the first call, so they add nothing to this count.
    EXPECT_EQ(preset->init("Fresh", false, false, true, -1, -1), 1);
    EXPECT_EQ(preset->get_name(), "Fresh");
}

TEST_F(PresetFixture, LoadGuiAppliesValuesAndMakesThemTheStoredOnes)
{
    auto preset = loose_preset(0, "Applied");
    // init has to come before the values below, because it would set them back to their defaults.
    preset->init({}, false, false, false, -1, -1);
    preset->set_value("/voice/mode", 1, false);
    preset->set_value("/osc0/drift", 200, false); // above the range: 0 lies in it
    preset->set_value("/arp/chance", 5, false);   // below the range, which excludes 0
    preset->set_text_value("/patch/comment", "note", false);
    // A live 40 shows where the result comes from: if the out-of-range 5 were merely skipped, 40
    // would remain.
    param("/arp/chance").set_val(40, false, false);

    // With reset_preset_val set, the applied values also become the stored ones, which is why no
    // parameter checked in the loop below is dirty.
    Preset::LoadOptions options;
    options.reset_preset_val = true;
    const int changed = preset->load_gui(options);
    EXPECT_EQ(param("/voice/mode").get_value(), 1);
    EXPECT_EQ(param("/osc0/drift").get_value(), 0);
    EXPECT_EQ(param("/arp/chance").get_value(), 100) << "the default, not the previous patch's 40";
    EXPECT_EQ(param("/patch/name").get_text(), "Applied");
    EXPECT_EQ(param("/patch/comment").get_text(), "note");
    EXPECT_EQ(changed, 3) << "mode, frequency and chance changed";
    for (auto* p : table().get_parameter_list())
    {
        if (p->type == 6)
            continue;
        EXPECT_FALSE(p->is_dirty()) << p->path;
    }

    // Nothing differs from the preset any more, so the full count of 8 can come only from force.
    options.force = true;
    EXPECT_EQ(preset->load_gui(options), 8) << "every integer parameter of the part counts when forced";
}

TEST_F(PresetFixture, LoadGuiNotifiesOnTheMessageThreadInOrder)
{
    auto a = loose_preset(3, "First");
    auto b = loose_preset(4, "Second");
    Recording_Listener listener;

    // On the message thread the listener is called before load_gui returns, so no pumping is
    // needed.
    a->load_gui(0, &listener, {});
    ASSERT_EQ(listener.calls, juce::StringArray({"1 3 First"}));

    std::thread midi_thread(
        [&]
        {
            a->load_gui(0, &listener, {});
            b->load_gui(0, &listener, {});
            a->load_gui(0, &listener, {});
        });
    // Joining before calls is read rules out a race with the loading thread, and as this thread
    // has not pumped yet, the three notifications must still be waiting.
    midi_thread.join();
    EXPECT_EQ(listener.calls.size(), 1) << "nothing called on the loading thread";
    // Four is the one direct call plus the three queued ones, which have to arrive in loading
    // order, with the repeated First not merged into one.
    tq_test::pump_messages_until([&] { return listener.calls.size() == 4; });
    EXPECT_EQ(listener.calls.joinIntoString(","), "1 3 First,1 3 First,1 4 Second,1 3 First");
    for (bool on : listener.on_message_thread)
        EXPECT_TRUE(on);

    a->set_working_copy(true);
    a->load_gui(0, &listener, {});
    EXPECT_EQ(listener.calls[4], "1 -1 First") << "a working copy reports index -1";
}

TEST_F(PresetFixture, StoreFromParametersTakesTheLiveValues)
{
    auto preset = loose_preset();
    preset->init({}, false, false, false, -1, -1);
    Preset::LoadOptions options;
    options.reset_preset_val = true;
    preset->load_gui(options); // the table now holds the preset's values
    param("/voice/mode").set_val(2, false, false);
    // The name is taken over as well but is not part of the count of 3 below.
    param("/patch/name").set_val(juce::String("Live Name"), false, false);
    param("/patch/comment").set_val(juce::String("txt"), false, false);

    // The mode, the comment, and "/synth/menu", which the preset did not hold yet.
    EXPECT_EQ(preset->store_from_parameters(0, false, true), 3);
    EXPECT_EQ(preset->get_value("/voice/mode"), 2);
    EXPECT_EQ(preset->get_string_value("/patch/comment"), "txt");
    EXPECT_EQ(preset->get_name(), "Live Name");
    // Storing works in both directions: the preset receives the live 2, and the parameter's stored
    // value follows, which clears its dirty state.
    EXPECT_EQ(param("/voice/mode").get_stored_value(), 2);
    EXPECT_FALSE(param("/voice/mode").is_dirty());

    // An empty live name is not kept as such; the preset gets a visible placeholder instead.
    param("/patch/name").set_val(juce::String(), false, false);
    preset->capture_values(0, false, false);
    EXPECT_EQ(preset->get_name(), "<Empty>");
}

TEST_F(PresetFixture, CapturingMergesTheLiveValuesWithTheHeldOnesInPathOrder)
{
    auto preset = loose_preset();
    param("/voice/mode").set_val(2, false, false);
    param("/osc0/drift").set_val(70, false, false);
    param("/filter/frequency").set_val(100, false, false);
    param("/chorus/feedback").set_val(-5, false, false);
    param("/arp/chance").set_val(50, false, false);
    // Held: a value equal to the live one, a different one, and keys of no parameter on either
    // side of the table's paths, which stay as they are.
    preset->set_value("/voice/mode", 2, false);
    preset->set_value("/filter/frequency", 1, false);
    preset->set_value("/aa/no_parameter", 8, false);
    preset->set_value("/zz/no_parameter", 9, false);
    // This is a copy, so it still shows the state before the capture when the expected count is
    // worked out from it.
    const auto held = preset->get_values().ints;

    std::vector<int> stored_before;
    int expected = 0;
    for (auto* p : table().get_parameter_list())
    {
        stored_before.push_back(p->get_stored_value());
        if (p->sysex_kind == preset->get_kind() && p->sysex_part == 0 && p->type != 6 && p->type != 19)
        {
            // A parameter counts when its key is missing or holds another value. Mode is held as 2
            // and live as 2, so it adds 0; frequency is held as 1 and live as 100, so it adds 1;
            // drift has no key, so it adds 1.
            const auto it = held.find(p->path);
            expected += it == held.end() || it->second != p->get_current_value() ? 1 : 0;
        }
    }
    // Guards against a table with too few matching parameters, where the count would prove little.
    ASSERT_GE(expected, 5);

    EXPECT_EQ(preset->capture_live_values(0), expected);
    const auto taken = preset->get_values().ints;
    EXPECT_EQ(taken.at("/voice/mode"), 2);
    EXPECT_EQ(taken.at("/osc0/drift"), 70);
    EXPECT_EQ(taken.at("/filter/frequency"), 100);
    EXPECT_EQ(taken.at("/chorus/feedback"), -5);
    EXPECT_EQ(taken.at("/arp/chance"), 50);
    EXPECT_EQ(taken.at("/aa/no_parameter"), 8);
    EXPECT_EQ(taken.at("/zz/no_parameter"), 9);
    EXPECT_EQ(taken.size(), (size_t)expected + 3) << "the changed values, the equal one and the two others";
    // Merging must keep the keys sorted by PathLess, as lookups in an ordered map rely on it. The
    // first condition covers an empty map, where stepping past the end would be undefined.
    for (auto it = taken.begin(); it != taken.end() && std::next(it) != taken.end(); ++it)
        EXPECT_TRUE(qvr_midi::PathLess()(it->first, std::next(it)->first)) << it->first;
    // Checked in both directions: a parameter of this kind outside types 6 and 19 must have a key,
    // and any other parameter must have none.
    for (auto* p : table().get_parameter_list())
        EXPECT_EQ(preset->get_int_value(p->path, Preset::unset) != Preset::unset,
                  p->type != 6 && p->type != 19 && p->sysex_kind == preset->get_kind())
            << p->path;

    // What the editor shows as edited stays.
    const auto& list = table().get_parameter_list();
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i]->get_stored_value(), stored_before[i]) << list[i]->path;

    // Nothing moved since: nothing changes, and the map is left as it was.
    EXPECT_EQ(preset->capture_live_values(0), 0);
    EXPECT_EQ(preset->get_values().ints, taken);

    // Storing makes the live values the stored ones.
    param("/osc0/drift").set_val(71, false, false);
    // Only drift moved, from 70 to 71, since the last capture.
    EXPECT_EQ(preset->store_from_parameters(0, false, false), 1);
    EXPECT_EQ(preset->get_value("/osc0/drift"), 71);
    EXPECT_EQ(param("/osc0/drift").get_stored_value(), 71);
    // Frequency did not change in this store, yet its stored value becomes 100 too: the live value
    // is made the stored one even where the preset already held it.
    EXPECT_EQ(param("/filter/frequency").get_stored_value(), 100);

    // Emptied and taken again, as every state save does, with values moved at both ends of the
    // path order: it holds what a preset taking them for the first time holds.
    param("/arp/chance").set_val(51, false, false);
    param("/voice/mode").set_val(1, false, false);
    // Emptying drops the two keys of no parameter as well, so the result can be compared with a
    // preset that never had them.
    preset->reset_values({});
    preset->capture_live_values(0);
    auto first_time = loose_preset();
    first_time->capture_live_values(0);
    const auto again = preset->get_values().ints;
    EXPECT_EQ(again, first_time->get_values().ints);
    EXPECT_EQ(again.at("/arp/chance"), 51);
    EXPECT_EQ(again.at("/voice/mode"), 1);
    EXPECT_EQ(again.at("/osc0/drift"), 71);
    EXPECT_EQ(again.count("/aa/no_parameter"), 0u);
}

TEST_F(PresetFixture, CopySwapAndEditorData)
{
    auto a = loose_preset(0, "A");
    auto b = loose_preset(1, "B");
    a->set_value("/voice/mode", 1, false);
    a->set_xy(2, {4, 1, 2, true});
    a->set_file_name("a-file");
    b->set_value("/voice/mode", 2, false);

    b->copy_from(*a, false);
    EXPECT_EQ(b->get_name(), "A");
    EXPECT_EQ(b->get_value("/voice/mode"), 1);
    EXPECT_EQ(b->get_xy(2).id, 4);
    // Without the flag the file name stays behind, so a copy does not claim the file of its
    // source.
    EXPECT_TRUE(b->get_file_name().isEmpty());
    b->copy_from(*a, true);
    EXPECT_EQ(b->get_file_name(), "a-file");

    // After copy_from the two presets are alike, so b is made different first; otherwise the swap
    // would leave nothing to see.
    b->set_value("/voice/mode", 4, false);
    b->set_name("B", false);
    b->set_xy(2, {});
    a->swap_with(*b);
    EXPECT_EQ(a->get_name(), "B");
    EXPECT_EQ(a->get_value("/voice/mode"), 4);
    EXPECT_EQ(a->get_xy(2).id, Preset::XYSlot{}.id) << "XY slots move with their patch";
    EXPECT_EQ(b->get_xy(2).id, 4);
    EXPECT_EQ(b->get_value("/voice/mode"), 1);

    // copy_editor_data carries the XY slots, which b received from a in the swap.
    auto c = loose_preset(2, "C");
    c->copy_editor_data(*b);
    EXPECT_EQ(c->get_xy(2).id, 4);
}

TEST_F(PresetFixture, VMacrosTakeOnlyDestinationsInsideTheDestinationList)
{
    // A destination number is the destination chooser's entry: 1-based in the destination list,
    // which the table makes when it is built as the application builds it.
    table().rebuild_table(true);
    auto preset = loose_preset();
    preset->set_value("/vm1/desta/dest", 3, false);
    preset->set_value("/vm1/desta/start", 10, false);
    preset->set_value("/vm1/desta/end", 90, false);
    // 9999 lies past the end of the list and -4 before its start; both must leave the slot without
    // a parameter instead of indexing outside the list.
    preset->set_value("/vm1/destb/dest", 9999, false);
    preset->set_value("/vm2/desta/dest", -4, false);
    // Names are indexed from zero and the keys from one, so name 0 belongs to "/vm1".
    preset->set_vmacro_name(0, "Wobble");
    preset->load_vmacros();

    auto* midi = app->get_midi_processor();
    const auto* first = midi->get_vmacro(0);
    // Makes sure that entry 2, used on the next line for destination 3, exists.
    ASSERT_GT(table().get_macro_candidates().size(), 3u);
    EXPECT_EQ(first->slots[0].parameter, table().get_macro_candidates()[2]);
    EXPECT_EQ(first->slots[0].start, 10);
    EXPECT_EQ(first->slots[0].end, 90);
    EXPECT_EQ(first->slots[1].parameter, nullptr);
    EXPECT_EQ(midi->get_vmacro(1)->slots[0].parameter, nullptr);
    EXPECT_EQ(preset->get_value("/vm5/destc/dest"), 0) << "a key looked at is kept with 0";
    EXPECT_FALSE(preset->has_value("/vm2/desta/start")) << "no destination, no range looked at";
    EXPECT_TRUE(first->user_named);
    EXPECT_EQ(first->name, "Wobble");

    // The fourth macro is set up directly in the processor, so its name can reach the preset only
    // through save_vmacro_names.
    midi->get_vmacro(3)->slots[0].parameter = table().get_parameter_list()[3];
    midi->get_vmacro(3)->set_name("Named");
    preset->save_vmacro_names();
    EXPECT_EQ(preset->get_vmacro_names()[3], "Named");
    EXPECT_EQ(preset->get_vmacro_names()[0], "Wobble");
}

TEST_F(PresetFixture, ValuesSurviveTheTripThroughTheSysexImage)
{
    auto& format = *app->get_vire_sysex().get_formats().get_sysex_format(1, 0);
    // Declares the four bytes from offset 450 as preserved, so the chunk set below with the same
    // offset and length is written and read back. It has to be in place before write_sysex runs.
    format.raw_ranges.push_back({qvr_midi::RawRange::preserved, 450, 4, {}});
    auto preset = loose_preset(0, "Round Trip");
    preset->init({}, false, false, false, -1, -1);
    preset->set_value("/voice/mode", 2, false);
    preset->set_value("/osc0/drift", 17, false);
    preset->set_value("/filter/frequency", 201, false);
    preset->set_value("/chorus/feedback", -10, false);
    preset->set_value("/arp/chance", 55, false);
    preset->set_text_value("/patch/comment", "Text1234", false);
    preset->set_raw_chunks({{450, {1, 2, 3, 4}}});

    ASSERT_GT(preset->write_sysex(false, false), 0);
    const auto* image = preset->get_sysex().get_data();
    EXPECT_EQ(image[32], 2);
    // Sysex data bytes carry seven bits, so the 8-bit 201 is split: 201 >> 1 gives 100 in byte
    // 129, and the low bit, 1, moves to bit 6 of byte 130 as 64.
    EXPECT_EQ(image[129], 201 >> 1);
    EXPECT_EQ(image[130], (201 & 1) << 6);
    EXPECT_EQ(juce::String::fromUTF8((const char*)image, 10), "Round Trip");
    // Offset 451 is the second byte of the chunk at 450, hence 2.
    EXPECT_EQ(image[451], 2);

    auto written = preset->get_values();
    written.ints.erase("/animate/button1"); // outside the image
    written.ints.erase("/patch/name");      // the name travels as the name
    auto copy = loose_preset(1, "Other");
    // Only the bytes are handed over, so everything the copy holds afterwards was decoded from the
    // image.
    std::copy(image, image + 510, copy->get_sysex().get_data());
    copy->read_sysex(true, false, 1);
    EXPECT_EQ(copy->get_name(), "Round Trip");
    EXPECT_EQ(copy->get_values().ints, written.ints);
    EXPECT_EQ(copy->get_values().texts, written.texts);
    EXPECT_EQ(copy->get_raw_chunks(), preset->get_raw_chunks());
}

TEST_F(PresetFixture, LiveValuesGoIntoADumpBuffer)
{
    param("/voice/mode").set_val(4, false, false);
    param("/filter/frequency").set_val(3, false, false);
    std::vector<juce::uint8> dump(527, 0);
    auto& sysex = app->get_vire_sysex();
    EXPECT_GT(sysex.store_sysex(dump.data(), true, false), 0);
    // The image begins 16 bytes into the dump, so mode, at image byte 32, is found at 48.
    // Frequency 3 splits as above: 3 >> 1 is 1, and its low bit becomes 0x40.
    EXPECT_EQ(dump[16 + 32], 4);
    EXPECT_EQ(dump[16 + 129], 1);
    EXPECT_EQ(dump[16 + 130], 0x40);

    auto preset = loose_preset();
    // The wrapper writes through to the preset, which is why the values are read from preset
    // afterwards.
    qvr_midi::Preset_Values values(*preset);
    EXPECT_GT(sysex.set_preset_from_sysex(values, dump.data(), 1, true), 0);
    EXPECT_EQ(preset->get_value("/voice/mode"), 4);
    EXPECT_EQ(preset->get_value("/filter/frequency"), 3);
    // The two results differ: 0 says that nothing was set, while -1 reports a kind the table has
    // no parameters for.
    EXPECT_EQ(sysex.set_preset_from_sysex(values, dump.data(), -1, true), 0);
    EXPECT_EQ(sysex.set_preset_from_sysex(values, dump.data(), 4, true), -1) << "no parameters of that kind";
}

TEST_F(PresetFixture, TuningTableStoreIsBuiltOnce)
{
    auto* midi = app->get_midi_processor();
    auto* tunings = midi->init_tuning_tables(16);
    ASSERT_NE(tunings, nullptr);
    // The size in a later call is ignored: asking for 3 returns the same store, still with 16
    // entries.
    EXPECT_EQ(midi->init_tuning_tables(3), tunings);
    EXPECT_EQ(tunings->size(), 16);
    EXPECT_EQ(tunings->get_folder_name(), "TuningTables");
    EXPECT_EQ(tunings->get_item_name(), "Tuning");
    EXPECT_EQ(tunings->bank_word, "All Tables (.xml)");
    EXPECT_EQ(tunings->get_work_preset(0)->get_name(), "Temp Tuning");
    // Index 15 is the last of the 16, and its default name counts from one.
    EXPECT_EQ(tunings->get(15, false).get_name(), "Init Table 16");
}
