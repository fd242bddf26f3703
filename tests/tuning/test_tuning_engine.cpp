// The tuning tables inside a running instance: text form in the property store, the tuning
// presets, dumps received from the simulated instrument, the file commands, and a Scala scale
// imported into a slot, sent and read back.
#include "IntegrationSupport.h"
#include "TuningTestSupport.h"

#include "doubles/ScriptedDialogs.h"
#include "presets/Presets.h"
#include "core/AppState.h"
#include "tuning/CustomScales.h"
#include "midi/mts/MtsDump.h"
#include "presets/Tuning.h"
#include "tuning/TuningFileCommands.h"

#include <gtest/gtest.h>

using qvr_midi::TuningData::Entry;
using qvr_midi::TuningData::TuningTable;
using qvr_tq::Vire::Mode;
using tq_test::Sim_Instance;
using tq_tuning_test::Scratch;

namespace
{
// A negative index means the working copy, any other a stored table counted from 0. The cast is to
// a reference, so a preset of another class throws std::bad_cast and ends the test.
qvr_midi::Tuning& preset(qvr_midi::MIDIProcessor& midi, int index)
{
    auto* store = midi.get_tuning_tables();
    auto* p = index < 0 ? store->get_work_preset(0) : store->get_preset(index);
    return dynamic_cast<qvr_midi::Tuning&>(*p);
}

qvr_midi::Tuning& preset(Sim_Instance& s, int index)
{
    return preset(s.midi(), index);
}

// Reads the text kept in the property store rather than the table in memory, so a test can tell a
// table that merely changed from one that was saved. The keys have the form "tuning_3" and count
// from 0.
juce::String stored(qvr_app::AudioApp_Interface* app, int index)
{
    return app->get_app_state()->get_property(TuningTable::key_of(index)).toString();
}

juce::String stored(Sim_Instance& s, int index)
{
    return stored(s.app, index);
}

/** A plug-in instance over the current data root, so that a second one started after it reads
    what the first one stored: a restart. */
struct Instance
{
    // JUCE hands the wrapper type to the next processor constructed, so it is set just before and
    // put back to undefined straight after. post_create comes last, once the app pointer is in
    // place.
    Instance()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
        processor = std::make_unique<qvr_tq::Vire::AudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        app = processor->get_app();
        processor->post_create();
    }
    ~Instance() { processor.reset(); }

    qvr_midi::MIDIProcessor& midi() const { return *app->get_midi_processor(); }

    // Declared before `scoped` and `processor` on purpose: members are built in this order and
    // destroyed in reverse, so the device service is in place before the processor starts and
    // stays until it is gone.
    std::unique_ptr<qvr_platform::InMemoryMidiDevices> devices =
        std::make_unique<qvr_platform::InMemoryMidiDevices>(qvr_platform::InMemoryMidiDevices::Delivery::manual);
    qvr_platform::ScopedMidiDeviceService scoped{*devices};
    std::unique_ptr<qvr_tq::Vire::AudioProcessor> processor;
    // Belongs to `processor` and is valid only while that lives; midi() goes through it.
    qvr_audio_app::AudioApp_Base* app = nullptr;
};

/** The 5-limit JI scale and its entries worked out here: each degree's pitch above 12-EDO,
    in 1/256 semitone, rounded half to even. */
const double ji_ratios[] = {16.0 / 15, 9.0 / 8, 6.0 / 5, 5.0 / 4, 4.0 / 3, 45.0 / 32,
                            3.0 / 2,   8.0 / 5, 5.0 / 3, 9.0 / 5, 15.0 / 8, 2.0};

Entry ji_entry(int note)
{
    const int d = note - 60;
    // floor, not integer division, which rounds towards zero: for note 59, d is -1, and -1 / 12
    // would give period 0 and a negative index into the ratios. With floor the period is -1 and r
    // is 11, the 15/8 of the octave below.
    const int period = (int) std::floor(d / 12.0);
    const int r = d - 12 * period;
    const double pitch = period * 1200.0 + (r == 0 ? 0.0 : 1200.0 * std::log2(ji_ratios[r - 1]));
    // 256 steps for 100 cents make 2.56 steps a cent. nearbyint rounds halves to even in the
    // default rounding mode.
    const double steps = std::nearbyint((pitch - d * 100.0) * 2.56);
    // Splits the steps into whole semitones and an offset from 0 to 255. Note 64 has -35 steps: f
    // is -1, the target is 63 and the offset is -35 + 256 = 221.
    const int f = (int) std::floor(steps / 256.0);
    const int target = note + f;
    // A pitch below the range becomes the lowest entry and one above it the highest, offset
    // included, so the pair stays valid in a dump.
    if (target < 0)
        return {0, 0};
    if (target > 127)
        return {127, 255};
    return {target, (int) steps - 256 * f};
}
} // namespace

TEST(TuningText, TablesWriteAndReadTheirTextForm)
{
    struct WriteCase
    {
        std::vector<std::pair<int, Entry>> entries;
        juce::String name;
        const char* with_name;
        const char* without_name;
    };
    // Entries equal to the default, the key's own note with offset 0, are left out, so a fresh
    // table is only its name. An empty name still writes its ";", which keeps the first field
    // reserved for the name. A ";" inside a name becomes "," because it would end the field.
    const WriteCase writes[] = {
        {{}, "Init Table 1", "Init Table 1;", ""},
        {{{61, {61, 128}}}, "", ";61:61:128;", "61:61:128;"},
        {{{60, {60, 12}}}, "N", "N;60:60:12;", "60:60:12;"},
        {{{0, {1, 0}}, {127, {126, 255}}}, "a;b", "a,b;0:1:0;127:126:255;", "0:1:0;127:126:255;"},
    };
    for (const auto& w : writes)
    {
        TuningTable t;
        t.set_name(w.name);
        for (const auto& [note, e] : w.entries)
            t.set_entry(note, e.target, e.offset);
        EXPECT_EQ(t.write_text(true), w.with_name);
        EXPECT_EQ(t.write_text(false), w.without_name);
    }

    struct ReadCase
    {
        const char* text;
        bool with_name;
        const char* name;
        std::vector<std::pair<int, Entry>> entries;
    };
    // Missing numbers count as 0, so "5" alone sends key 5 to note 0. With with_name set, the
    // first field is the name whatever it looks like, which is why "61:61:128;" leaves key 61
    // unchanged. Key 127 is checked to show that the skipped key 128 didn't land on it.
    const ReadCase reads[] = {
        {"5:70", false, "", {{5, {70, 0}}}},
        {"5", false, "", {{5, {0, 0}}}},
        {"61:61:128;", true, "61:61:128", {{61, {61, 0}}}},
        {"My;60:61:0;;", true, "My", {{60, {61, 0}}}},
        // Out of range from a hand-edited store or XML file: skipped or clamped, never written
        // outside the table or into a dump as a status byte.
        {"-1:5:5;128:5:5;99999999999:1:1;7:200:300;8:-4:-9", false, "", {{7, {127, 255}}, {8, {0, 0}}, {127, {127, 0}}}},
        {"  9 : 10x : 3junk", false, "", {{9, {10, 3}}}},
    };
    for (const auto& r : reads)
    {
        TuningTable t;
        t.read_text(r.text, r.with_name);
        EXPECT_EQ(t.get_name(), juce::String(r.name)) << r.text;
        for (const auto& [note, e] : r.entries)
            EXPECT_EQ(t.get_entry(note), e) << r.text << " note " << note;
    }
}

TEST(TuningText, MtsDumpsCarryTheWorkedHeadersAndChecksums)
{
    struct Case
    {
        const char* name;
        juce::uint8 checksum;
    };
    // In a default table the entries cancel out of the XOR, as do sixteen spaces, leaving 7E ^ 00
    // ^ 08 ^ 01 ^ 01 = 0x76. The other two values differ from it only by the letters of the name.
    for (const auto& c : {Case{"                ", 0x76}, Case{"Init Table 1", 0x23}, Case{"Temp Tuning", 0x75}})
    {
        TuningTable t;
        t.set_name(c.name);
        const auto dump = qvr_midi::make_tuning_dump(t, 0);
        EXPECT_EQ(dump[406], c.checksum) << c.name;
    }
    TuningTable t;
    t.set_name("Init Table 1");
    const auto dump = qvr_midi::make_tuning_dump(t, 0);
    // The table index is sent counted from 1: index 0 gives byte 0x01 here and index 4 gives 0x05
    // in the request below. The name is padded with spaces to 16 bytes, so the entries start at
    // byte 22.
    const std::vector<juce::uint8> head{0xf0, 0x7e, 0x00, 0x08, 0x01, 0x01, 0x49, 0x6e, 0x69, 0x74, 0x20,
                                        0x54, 0x61, 0x62, 0x6c, 0x65, 0x20, 0x31, 0x20, 0x20, 0x20, 0x20};
    EXPECT_EQ(std::vector<juce::uint8>(dump.begin(), dump.begin() + 22), head);
    EXPECT_EQ(qvr_midi::make_tuning_dump_request(4), (std::vector<juce::uint8>{0xF0, 0x7E, 0x00, 0x08, 0x00, 0x05, 0xF7}));
}

TEST(TuningText, ReceivedFractionsRoundAndNoChangeEntriesStay)
{
    TuningTable before;
    // Two entries that differ from the default show the difference between the cases: note 3 gets
    // the "no change" bytes and keeps its old value, while note 4 gets an ordinary default entry
    // and is overwritten.
    before.set_entry(3, 9, 99);
    before.set_entry(4, 50, 7);
    auto dump = qvr_midi::make_tuning_dump(TuningTable(), 0);
    auto put = [&](int note, juce::uint8 a, juce::uint8 b, juce::uint8 c)
    {
        dump[(size_t) (22 + 3 * note)] = a;
        dump[(size_t) (23 + 3 * note)] = b;
        dump[(size_t) (24 + 3 * note)] = c;
    };
    // The fraction has 14 bits, 7 in each byte, so one table step of 1/256 is 64 units. 63 units
    // round up to 1 and 31 round down to 0. Note 2 has 16383 units, which round to 256 steps, a
    // whole semitone, so target 5 becomes 6.
    put(0, 0x00, 0x00, 0x3F); // 63/16384 of a semitone: nearer 1/256 than 0
    put(1, 0x01, 0x00, 0x1F); // 31/16384: nearer 0
    put(2, 0x05, 0x7F, 0x7F); // just below the next semitone: carries into target 6
    put(3, 0x7F, 0x7F, 0x7F); // "no change"
    put(5, 0x7F, 0x7F, 0x7E); // top: clamped
    TuningTable t = before;
    // The pointer skips F0 and the length leaves out F7: 408 - 2 = 406. The checksum wasn't redone
    // after the changes, so this call decodes without comparing it; the refusal of a wrong one is
    // tested on the receiving path.
    ASSERT_TRUE(t.set_from_mts(dump.data() + 1, 406));
    EXPECT_EQ(t.get_entry(0), (Entry{0, 1}));
    EXPECT_EQ(t.get_entry(1), (Entry{1, 0}));
    EXPECT_EQ(t.get_entry(2), (Entry{6, 0}));
    EXPECT_EQ(t.get_entry(3), (Entry{9, 99}));
    EXPECT_EQ(t.get_entry(4), (Entry{4, 0}));
    EXPECT_EQ(t.get_entry(5), (Entry{127, 255}));
}

TEST(TuningStore, TablesLiveInThePropertyStoreAndTheirPresets)
{
    tq_test::TempDataRoot root;
    juce::StringPairArray settings;
    settings.set("tuning_3", "My;60:61:0;");
    settings.set("tuning_4", ";61:61:128;");
    // The settings must be in the data root before the first Instance is built, since it reads its
    // tables from there. `root` is declared first so that it outlives both instances.
    tq_test::preset_user_properties(settings, "Tonquill-Vire");
    {
        // The inner block ends the first instance before the second one starts, as a real restart
        // would.
        Instance s;
        auto& midi = s.midi();
        auto* store = midi.get_tuning_tables();
        ASSERT_NE(store, nullptr);
        ASSERT_EQ(store->size(), 16);

        EXPECT_EQ(preset(midi, -1).get_name(), "Temp Tuning");
        EXPECT_TRUE(preset(midi, -1).is_working_copy());
        EXPECT_EQ(preset(midi, 0).get_name(), "Init Table 1");
        EXPECT_EQ(preset(midi, 15).get_name(), "Init Table 16");
        EXPECT_EQ(preset(midi, 3).get_name(), "My");
        EXPECT_EQ(midi.get_tuning_table(3).get_entry(60), (Entry{61, 0}));
        EXPECT_EQ(preset(midi, 4).get_name(), "Init Table 5"); // an empty stored name keeps the given one
        EXPECT_EQ(midi.get_tuning_table(4).get_entry(61), (Entry{61, 128}));

        // Renaming to the current name stores nothing; a new name stores the text form.
        preset(midi, 3).set_name("My");
        EXPECT_EQ(stored(s.app, 3), "My;60:61:0;");
        preset(midi, 3).set_name("Mine");
        EXPECT_EQ(stored(s.app, 3), "Mine;60:61:0;");

        // Storing the live table into table 3 takes its entries, not its name.
        midi.set_live_tuning(TuningTable());
        // The arguments are key, target and offset. The edit goes to the live table and only marks
        // it modified; the stored text changes with the store call that follows.
        midi.tuning_changed(62, 62, 40);
        EXPECT_TRUE(midi.get_live_tuning().is_modified());
        preset(midi, 3).store_from_parameters(1, false, true);
        // The old entry for key 60 is gone: storing replaces the whole set of entries instead of
        // merging. It also clears the live table's modified mark.
        EXPECT_EQ(stored(s.app, 3), "Mine;62:62:40;");
        EXPECT_FALSE(midi.get_live_tuning().is_modified());

        // Applying a table makes it the live table; initialising resets and stores it.
        preset(midi, 4).load_gui(qvr_midi::Preset::LoadOptions{});
        EXPECT_EQ(midi.get_live_tuning().get_entry(61), (Entry{61, 128}));
        preset(midi, 4).init("Fresh", false, false, false, 0, 0);
        // A reset table has only default entries, so its stored text is just the name and its
        // separator.
        EXPECT_EQ(stored(s.app, 4), "Fresh;");
        EXPECT_EQ(preset(midi, 4).get_name(), "Fresh");

        // XML keeps the entries without the name.
        juce::XmlElement element("Patch");
        preset(midi, 3).save_xml(element);
        EXPECT_EQ(element.getStringAttribute("tuning"), "62:62:40;");
        juce::XmlElement other("Patch");
        other.setAttribute("tuning", "10:11:12;");
        // Loading replaces the entries, keeps the name "Mine" and writes the result to the store
        // at once.
        preset(midi, 3).load_xml(other);
        EXPECT_EQ(stored(s.app, 3), "Mine;10:11:12;");

        // A user scale added now is stored with the settings.
        auto* scales = qvr_audio_app::CustomScales::get_instance(nullptr);
        // The result 1 is the new scale's index, since one scale, "Custom 1", is already there.
        // The ":" in the name comes back as "-" after the restart.
        EXPECT_EQ(scales->add({"Hira:joshi", {0, 2, 3, 7, 8}}), 1);
    }
    // The scale list has to go with its instance. If it were still in memory, the checks below
    // would see the old list and prove nothing about the stored one.
    EXPECT_FALSE(qvr_audio_app::CustomScales::has_instance());

    // After a restart the tables, their names and the user scales are read back.
    Instance again;
    EXPECT_EQ(preset(again.midi(), 3).get_name(), "Mine");
    EXPECT_EQ(again.midi().get_tuning_table(3).get_entry(10), (Entry{11, 12}));
    EXPECT_EQ(preset(again.midi(), 4).get_name(), "Fresh");
    auto* scales = qvr_audio_app::CustomScales::get_instance(nullptr);
    ASSERT_EQ(scales->get_num_scales(), 2);
    EXPECT_EQ(scales->get_entry(0).name, "Custom 1");
    EXPECT_EQ(scales->get_entry(1).name, "Hira-joshi");
    EXPECT_EQ(scales->get_entry(1).intervals, juce::Array<int>({0, 2, 3, 7, 8}));
}

TEST(TuningStore, ReceivedDumpsAreCheckedAndOnlyAwaitedOnesAreStored)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    auto& midi = s.midi();

    // Each key keeps its own note and gets the offset k * 5 modulo 256, so neighbouring keys
    // differ and an entry decoded one place off would show.
    tq_sim::Synth_Simulator::Tuning sent;
    sent.name = "From synth";
    for (int k = 0; k < 128; ++k)
    {
        sent.note[(size_t) k] = k;
        sent.offset[(size_t) k] = (k * 5) % 256;
    }

    // Unasked: the table changes and is marked, but nothing is stored.
    auto dump = tq_sim::Synth_Simulator::make_tuning_dump(sent, 2);
    s.sim->send_raw(dump);
    ASSERT_TRUE(s.settle_until([&] { return midi.get_tuning_table(1).get_name() == "From synth"; }));
    EXPECT_TRUE(midi.get_tuning_table(1).is_modified());
    EXPECT_FALSE(s.app->get_app_state()->has_property("tuning_1"));
    // The preset takes its name later than the table does. The store is checked again after that,
    // because renaming a preset by hand does save it.
    ASSERT_TRUE(s.settle_until([&] { return preset(s, 1).get_name() == "From synth"; }));
    EXPECT_FALSE(s.app->get_app_state()->has_property("tuning_1"));

    // Faulty dumps change nothing: a wrong checksum, program 0 or 17, device 7F, a short message.
    const auto before = midi.get_tuning_table(5);
    auto bad_checksum = tq_sim::Synth_Simulator::make_tuning_dump(sent, 6);
    bad_checksum[406] ^= 0x01;
    auto program_zero = tq_sim::Synth_Simulator::make_tuning_dump(sent, 0);
    auto program_17 = tq_sim::Synth_Simulator::make_tuning_dump(sent, 17);
    auto device_7f = tq_sim::Synth_Simulator::make_tuning_dump(sent, 6);
    device_7f[2] = 0x7F;
    auto short_dump = tq_sim::Synth_Simulator::make_tuning_dump(sent, 6);
    // Cuts the middle out but keeps the final F7, so the message still arrives as a complete SysEx
    // and is refused for its length.
    short_dump.erase(short_dump.begin() + 300, short_dump.end() - 1);
    for (const auto& m : {bad_checksum, program_zero, program_17, device_7f, short_dump})
        s.sim->send_raw(m);
    // Nothing is expected to change, so there is no condition to wait for; the messages are run
    // through before table 5 is compared with its earlier copy.
    s.settle();
    EXPECT_EQ(midi.get_tuning_table(5), before);

    // Awaited (a bulk fetch): stored in the property store.
    s.sim->set_tuning(7, sent);
    auto event = std::make_shared<juce::WaitableEvent>();
    // The event passed along makes this an awaited request, the case in which the answer is saved.
    ASSERT_TRUE(s.sysex().request_tuning_dump(7, event));
    ASSERT_TRUE(s.settle_until([&] { return s.app->get_app_state()->has_property("tuning_7"); }));
    // The text starts at key 1 because key 0 has offset 1 * 0 = 0 on its own note, a default entry
    // that isn't written.
    EXPECT_TRUE(stored(s, 7).startsWith("From synth;1:1:5;"));
}

TEST(TuningEndToEnd, ScalaScaleInSlotThreeReachesTheSynthAndComesBack)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    auto& midi = s.midi();
    Scratch scratch;
    std::string text = "! ji12.scl\n!\n5-limit JI\n 12\n!\n";
    for (auto* r : {"16/15", "9/8", "6/5", "5/4", "4/3", "45/32", "3/2", "8/5", "5/3", "9/5", "15/8", "2/1"})
        text += std::string(" ") + r + "\n";
    scratch.write("4 ji12.scl", text); // the leading number puts it into slot 3

    // The scripted dialogs must be in place before the folder is scanned, as the scan asks a
    // question before it loads.
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    qvr_midi::TuningFileCommands commands(midi, {});
    // -2 stands for "not called back yet". The scan reports through the message loop, so the test
    // pumps messages until the callback has replaced it.
    int loaded = -2;
    commands.scan_folder(scratch.folder, [&](int n) { loaded = n; });
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return loaded != -2; }));
    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(dialogs.count(), 1u); // the question only: everything loaded
    EXPECT_EQ(dialogs.get_records()[0].message, "Load 1 table into the tuning slots, replacing what's there?");
    // The number chooses the slot, 4 counted from 1, but stays part of the table's name.
    EXPECT_EQ(preset(s, 3).get_name(), "4 ji12");
    EXPECT_TRUE(stored(s, 3).startsWith("4 ji12;"));

    // The dump the instrument receives, built here from the scale's own arithmetic.
    std::vector<juce::uint8> expected{0xF0, 0x7E, 0x00, 0x08, 0x01, 0x04};
    for (char c : std::string("4 ji12          "))
        expected.push_back((juce::uint8) c);
    for (int k = 0; k < 128; ++k)
    {
        const auto e = ji_entry(k);
        expected.push_back((juce::uint8) e.target);
        // The 8-bit offset sits at the top of the 14-bit fraction: the upper seven bits go into
        // one byte and the lowest into bit 6 of the next. 221 gives 0x6E and 0x40.
        expected.push_back((juce::uint8) ((e.offset >> 1) & 0x7F));
        expected.push_back((juce::uint8) ((e.offset << 6) & 0x7F));
    }
    juce::uint8 sum = 0;
    // The sum starts after F0 and takes in the header, the name and the 384 entry bytes.
    for (size_t i = 1; i < expected.size(); ++i)
        sum ^= expected[i];
    expected.push_back(sum & 0x7F);
    expected.push_back(0xF7);
    ASSERT_EQ(expected.size(), 408u);
    // Ties the helper to figures worked out by hand, so the expected dump doesn't rest on the
    // helper's arithmetic alone.
    EXPECT_EQ(ji_entry(64), (Entry{63, 221})); // the worked values
    EXPECT_EQ(ji_entry(127), (Entry{127, 5}));

    // Drops what the instrument has received so far, so the count of one message below refers to
    // this dump.
    s.sim->clear_received();
    ASSERT_TRUE(midi.get_tuning_dumps().send_tuning_table(3, -1, false));
    s.deliver();
    const auto received = s.sim->received_sysex();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], expected);

    // Asked for again, the dump decodes to the same table.
    const auto sent_table = midi.get_tuning_table(3);
    // The local table is cleared first. Otherwise its name would already match, the wait below
    // would end at once, and the comparison would pass without the dump coming back.
    midi.set_tuning_table(3, TuningTable());
    ASSERT_TRUE(s.sysex().request_tuning_dump(3));
    ASSERT_TRUE(s.settle_until([&] { return midi.get_tuning_table(3).get_name() == "4 ji12"; }));
    EXPECT_EQ(midi.get_tuning_table(3), sent_table);
}

TEST(TuningCommands, FileCommandsLoadSaveAndReportThroughTheDialogs)
{
    Sim_Instance s(Mode::vire);
    auto& midi = s.midi();
    Scratch scratch;
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    // The page callbacks capture `current` and `shown` by reference, so both are declared before
    // `commands` and outlive it. -1 stands for the working table, and changing a variable later
    // acts like choosing another table on the page.
    int current = -1;
    juce::String shown = "Temp Tuning";
    qvr_midi::TuningFileCommands::Page page;
    page.current_index = [&] { return current; };
    page.shown_name = [&] { return shown; };
    page.set_shown_name = [&](const juce::String& n) { shown = n; };
    qvr_midi::TuningFileCommands commands(midi, {}, page);

    auto last_message = [&] { return dialogs.get_records().back().message; };

    // A mapping alone is refused; a scale with a mapping and a dump file loads the scale.
    const auto kbm = scratch.write("a.kbm", "0\n0\n127\n60\n69\n440\n0\n");
    commands.load_table_files({kbm});
    EXPECT_EQ(last_message(), "Choose a .scl scale as well as the .kbm mapping.");
    // The point after each number makes it cents; "100" without it would be the ratio 100/1.
    const auto scl = scratch.write("a.scl", "a\n12\n100.\n200.\n300.\n400.\n500.\n600.\n700.\n800.\n900.\n1000.\n1100.\n1200.\n");
    const auto syx = scratch.write("b.syx", "nothing");
    midi.set_live_tuning(TuningTable());
    commands.load_table_files({scl, kbm, syx});
    EXPECT_EQ(shown, "a");
    // Still only the refusal of the lone mapping. The dump file holds no valid dump, so a second
    // message would show that it had been read as well.
    EXPECT_EQ(dialogs.count(), 1u);

    // A file that changes only note 60 changes only note 60 of the live table.
    TuningTable one;
    one.set_entry(60, 60, 12);
    const auto dump = qvr_midi::make_tuning_dump(one, 0);
    const auto one_file = scratch.write("one.syx", std::string(dump.begin(), dump.end()));
    midi.set_live_tuning(TuningTable());
    EXPECT_TRUE(commands.load_table_file(one_file, {}));
    EXPECT_EQ(midi.get_live_tuning().get_entry(60), (Entry{60, 12}));
    EXPECT_TRUE(midi.get_live_tuning().is_modified());
    TuningTable expected_live;
    expected_live.set_entry(60, 60, 12);
    // The name is copied from the live table so that the comparison turns on the entries: key 60
    // changed and the other 127 at their defaults.
    expected_live.set_name(midi.get_live_tuning().get_name());
    EXPECT_EQ(midi.get_live_tuning(), expected_live);

    // A failed load shows the reader's text and changes nothing.
    const auto live = midi.get_live_tuning();
    EXPECT_FALSE(commands.load_table_file(scratch.write("bad.scl", "d\n2\n0/1\n"), {}));
    // The file also has fewer pitches than its count of 2, but the bad pitch is met first and is
    // what gets reported.
    EXPECT_EQ(last_message(), "bad.scl: bad pitch '0/1'");
    EXPECT_EQ(dialogs.get_records().back().title, "Load Table");
    EXPECT_EQ(midi.get_live_tuning(), live);

    // Saving: the live table under the shown name, program byte 1 for the working table, 6 for table 5.
    shown = "Saved name that is long";
    // The name has no extension and ".syx" is added. The dump holds 16 characters of the name, so
    // the longer shown name is cut there, while the Scala file further down keeps it in full.
    ASSERT_TRUE(commands.write_sysex_file(scratch.folder.getChildFile("out")));
    juce::MemoryBlock block;
    scratch.folder.getChildFile("out.syx").loadFileAsData(block);
    ASSERT_EQ(block.getSize(), 408u);
    const auto* bytes = static_cast<const juce::uint8*>(block.getData());
    EXPECT_EQ(bytes[5], 1);
    EXPECT_EQ(juce::String((const char*) bytes + 6, 16), "Saved name that ");
    // With a table selected, the program byte is the index plus one; with none selected, as above,
    // it is 1. The second write goes over the same file, so it is read into a new block.
    current = 5;
    ASSERT_TRUE(commands.write_sysex_file(scratch.folder.getChildFile("out.syx")));
    juce::MemoryBlock second;
    scratch.folder.getChildFile("out.syx").loadFileAsData(second);
    ASSERT_EQ(second.getSize(), 408u);
    EXPECT_EQ(static_cast<const juce::uint8*>(second.getData())[5], 6);

    // An extension of another kind is replaced, not added to: "scale.txt" is written as
    // "scale.scl", and the first line of the text uses the new name.
    ASSERT_TRUE(commands.write_scala_file(scratch.folder.getChildFile("scale.txt")));
    const auto written = scratch.folder.getChildFile("scale.scl").loadFileAsString();
    EXPECT_TRUE(written.startsWith("! scale.scl\r\n!\r\nSaved name that is long\r\n 12\r\n!\r\n")) << written;

    // Writing into a folder that does not exist reports the path.
    const auto nowhere = scratch.folder.getChildFile("missing").getChildFile("x.scl");
    EXPECT_FALSE(commands.write_scala_file(nowhere));
    EXPECT_EQ(last_message(), "Couldn't write " + nowhere.getFullPathName());
}

TEST(TuningCommands, FolderPlansNumberedFilesFirstAndReportsSkippedAndFailed)
{
    Scratch scratch;
    for (auto* name : {"3 minor.scl", "3 major.scl", "pelog.scl", "notes.txt", "map.kbm"})
        scratch.write(name, "d\n1\n2/1\n");
    auto plan = qvr_midi::TuningFileCommands::plan_folder(scratch.folder, 16);
    // Both "3" files ask for slot 2, counted from 0. "3 major" sorts first and gets it, and "3
    // minor" falls back to the first free slot, ahead of the unnumbered pelog. The text file and
    // the mapping are not tables and take no slot.
    EXPECT_EQ(plan.assigned(), 3);
    EXPECT_EQ(plan.slots[2].getFileName(), "3 major.scl");
    EXPECT_EQ(plan.slots[0].getFileName(), "3 minor.scl");
    EXPECT_EQ(plan.slots[1].getFileName(), "pelog.scl");

    Scratch many;
    // The two-digit padding makes name order equal number order. The first file announces two
    // pitches and holds one, so it takes a slot in the plan and then fails to load.
    for (int i = 0; i < 20; ++i)
        many.write("t" + juce::String(i).paddedLeft('0', 2) + ".scl", i == 0 ? "d\n2\n2/1\n" : "d\n1\n2/1\n");
    Sim_Instance s(Mode::vire);
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    qvr_midi::TuningFileCommands commands(s.midi(), {});
    int loaded = -2;
    commands.scan_folder(many.folder, [&](int n) { loaded = n; });
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return loaded != -2; }));
    // 20 files give 16 planned and 4 skipped. One of the 16 fails, leaving 15: its slot isn't
    // offered to a skipped file.
    EXPECT_EQ(loaded, 15);
    const auto records = dialogs.get_records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].message, "Load 16 tables into the tuning slots, replacing what's there?\n\n"
                                  "4 more won't fit and will be skipped.");
    EXPECT_EQ(records[1].message, "Loaded 15 tables.\n4 skipped - only 16 slots.\n\nNot loaded:\n"
                                  "t00.scl: expected 2 pitches, found 1");

    Scratch empty;
    empty.write("a.kbm", "x");
    // With nothing to load there is no question to answer, and the message is already there when
    // the call returns. A mapping on its own doesn't count as a tuning table.
    commands.scan_folder(empty.folder);
    EXPECT_EQ(dialogs.get_records().back().message,
              "There are no tuning tables (.xml, .scl or .syx) in " + empty.folder.getFullPathName());
}
