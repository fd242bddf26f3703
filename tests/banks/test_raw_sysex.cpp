// Raw SysEx files: every message checked before any is sent, the count shown first, and the
// restore of a backup to the simulated instrument.
#include "IntegrationSupport.h"

#include "doubles/ScriptedDialogs.h"
#include "presets/FileIO.h"
#include "presets/Presets.h"
#include "presets/RestoreBackup.h"
#include "core/AppState.h"

using qvr_midi::FileIO;
using qvr_tq::Vire::Mode;
using tq_test::Sim_Instance;

namespace
{
// Joins a simulated instrument to scripted dialogs. The instrument receives on a thread of its
// own, so tests wait for its counts where they expect something to arrive.
struct RawSysex : public ::testing::Test
{
    // FileIO's state is static and outlives a test, so it is reset before and after each one to
    // keep tests independent of their order.
    RawSysex() : scoped(dialogs) { FileIO::reset_state(); }
    ~RawSysex() override { FileIO::reset_state(); }

    /** The memory dump of a simulated patch for `index`. */
    std::vector<juce::uint8> memory_dump(int index, const juce::String& name)
    {
        // The index is built into the dump and names the memory slot it is meant for.
        auto dump = s.sysex().build_dump(tq_sim::Synth_Simulator::make_patch(name, index).data(), index, 1);
        EXPECT_EQ(dump.status, 0);
        return dump.bytes;
    }

    /** Three memory dumps back to back, as a backup holds them. */
    std::vector<juce::uint8> backup()
    {
        // Each dump is 527 bytes, so the messages start at 0, 527 and 1054. The offsets in the
        // cases below rest on this.
        std::vector<juce::uint8> out;
        for (int i : {5, 6, 7})
        {
            const auto dump = memory_dump(i, "Backup " + juce::String(i));
            out.insert(out.end(), dump.begin(), dump.end());
        }
        return out;
    }

    juce::File write(const std::vector<juce::uint8>& bytes)
    {
        // The name is fixed and the content replaced, so a second call overwrites the earlier
        // file. Queue and load one file before writing the next.
        const auto file = s.data_root.root().getChildFile("backup.syx");
        file.replaceWithData(bytes.data(), bytes.size());
        return file;
    }

    juce::StringArray shown(qvr_platform::ScriptedDialogs::Kind kind) const
    {
        // Gives "title|message" for dialogs of one kind, in the order shown, so a test can compare
        // questions and error messages separately.
        juce::StringArray out;
        for (const auto& r : dialogs.get_records())
            if (r.kind == kind)
                out.add(r.title + "|" + r.message);
        return out;
    }

    // Counts command 01 alone; a dump built for the edit buffer arrives as 00 and is counted
    // separately.
    int memory_dumps_received() const { return s.sim->count_received(0x01); }

    Sim_Instance s{Mode::vire, qvr_platform::InMemoryMidiDevices::Delivery::threaded};
    qvr_platform::ScriptedDialogs dialogs;
    // Must follow dialogs, since members are built in this order and the constructor hands dialogs
    // to it.
    qvr_platform::ScopedDialogs scoped;
};
} // namespace

// First spoils a good backup in nine ways and checks the splitter's error text, then sends one bad
// and one good file through the loading path.
TEST_F(RawSysex, EveryMessageIsCheckedBeforeAnythingIsSent)
{
    const auto good = backup();
    ASSERT_TRUE(FileIO::split_sysex_messages(good.data(), good.size(), &s.sysex()).error.isEmpty());
    EXPECT_EQ(FileIO::split_sysex_messages(good.data(), good.size(), &s.sysex()).messages.size(), 3u);

    struct Case
    {
        const char* what;
        // Changes a copy of the good bytes in place.
        std::function<void(std::vector<juce::uint8>&)> spoil;
        const char* error;
    };
    // Errors count bytes from 0 but messages from 1, so an offset of 527 + n is byte n of message
    // 2. C0 ends a message early because data bytes inside SysEx stay below 80 hex. Erasing one
    // byte at 527 + 100 leaves the framing whole, so the length check has to catch it: 526 bytes
    // in place of 527.
    const Case cases[] = {
        {"stray byte first", [](auto& b) { b.insert(b.begin(), 0x00); }, "byte 0 is outside a SysEx message"},
        {"bytes between", [](auto& b) { b.insert(b.begin() + 527, 0x90); },
         "byte 527 is outside a SysEx message"},
        {"cut short", [](auto& b) { b.pop_back(); }, "message 3 does not end with F7"},
        {"status byte inside", [](auto& b) { b[527 + 200] = 0xC0; }, "message 2 does not end with F7"},
        {"other maker", [](auto& b) { b[527 + 3] = 0x30; }, "message 2: not a message of this synthesizer"},
        {"other mode", [](auto& b) { b[2 * 527 + 5] = 0x11; },
         "message 3: not a message of this synthesizer"},
        {"not a dump", [](auto& b) { b[527 + 8] = 0x7F; }, "message 2: command 7f is not a dump"},
        {"short dump", [](auto& b) { b.erase(b.begin() + 527 + 100); },
         "message 2: command 01 with a wrong length (526 bytes)"},
        {"empty", [](auto& b) { b.clear(); }, "the file is empty"},
    };
    for (const auto& c : cases)
    {
        auto bytes = good;
        c.spoil(bytes);
        const auto result = FileIO::split_sysex_messages(bytes.data(), bytes.size(), &s.sysex());
        EXPECT_EQ(result.error, c.error) << c.what;
        // One bad message rejects the whole file, even when the messages before it were good.
        EXPECT_TRUE(result.messages.empty()) << c.what;
    }

    // A refused file is never handed over, and nothing reaches the instrument.
    s.connect();
    // Connecting may have left messages in the count, so it starts again from here.
    s.sim->clear_received();
    auto bad = good;
    bad[527 + 8] = 0x7F;
    dialogs.queue_file(write(bad));
    int calls = 0;
    // Starts at a value the callback would not give, so the 0 checked below must have come from
    // the call.
    size_t handed = 99;
    FileIO::load_sysex_file("syx", s.app->get_midi_processor(), false,
                            [&](std::vector<juce::uint8> bytes)
                            {
                                ++calls;
                                handed = bytes.size();
                            });
    // Loading finishes through the message loop, so the callback has to be waited for.
    tq_test::pump_messages_until([&] { return calls == 1; });
    // A refusal still calls back, with an empty vector; callers have to read empty as failure.
    EXPECT_EQ(handed, 0u);
    EXPECT_EQ(shown(qvr_platform::ScriptedDialogs::Kind::message).joinIntoString("\n"),
              "Not a valid sysex file|backup.syx\n(message 2: command 7f is not a dump)");
    EXPECT_EQ(memory_dumps_received(), 0);

    // A good one is handed over whole, F0 to the last F7.
    dialogs.queue_file(write(good));
    std::vector<juce::uint8> got;
    FileIO::load_sysex_file("syx", s.app->get_midi_processor(), false,
                            [&](std::vector<juce::uint8> bytes)
                            {
                                ++calls;
                                got = std::move(bytes);
                            });
    tq_test::pump_messages_until([&] { return calls == 2; });
    EXPECT_EQ(got, good);
}

// Restores the same backup twice, first declined at the question and then accepted, and compares
// the slots of the simulated instrument with the patches that were saved.
TEST_F(RawSysex, RestoreBackupShowsTheCountThenStoresEveryDump)
{
    s.connect();
    s.app->get_app_state()->set_property("bulk_upload_interval", 0, false);
    s.sim->clear_received();
    dialogs.queue_file(write(backup()));
    dialogs.queue_answer(false);
    int finished = 0;
    // Starts as true, so the false expected below has to come from the callback.
    bool result = true;
    qvr_midi::Restore_Backup::restore(*s.app,
                                      [&](bool ok)
                                      {
                                          ++finished;
                                          result = ok;
                                      });
    tq_test::pump_messages_until([&] { return finished == 1; });
    EXPECT_FALSE(result);
    // The 3 is the number of messages found in the file, known before anything is sent.
    EXPECT_EQ(shown(qvr_platform::ScriptedDialogs::Kind::question).joinIntoString("\n"),
              "Restore Backup|Send 3 SysEx messages to the Vire?");
    EXPECT_EQ(memory_dumps_received(), 0) << "declined: nothing sent";

    // Through the application's command, answered OK.
    dialogs.queue_file(write(backup()));
    s.app->restore_backup_command();
    // No answer is queued this time, so the question is accepted. The declined run finished no
    // progress task, hence a total of 1.
    ASSERT_TRUE(s.settle_until([&] { return dialogs.completed_progress_tasks() == 1; }, 5000));
    // The task can end before the receiving thread has taken in the last dump, so the arrival is
    // waited for separately.
    ASSERT_TRUE(s.settle_until([&] { return memory_dumps_received() == 3; }));
    // The dumps carried the indexes 5 to 7, and each patch must be found in its own slot.
    for (int i : {5, 6, 7})
        EXPECT_EQ(s.sim->patch(i), tq_sim::Synth_Simulator::make_patch("Backup " + juce::String(i), i)) << i;
    EXPECT_TRUE(shown(qvr_platform::ScriptedDialogs::Kind::message).isEmpty());
}

// connect() is left out on purpose here. The bytes are passed straight in, so no file chooser
// takes part.
TEST_F(RawSysex, RestoreToADisconnectedSynthesizerFailsAndSaysSo)
{
    int finished = 0;
    bool result = true;
    qvr_midi::Restore_Backup::confirm_and_send(*s.app->get_midi_processor(), backup(), "Vire",
                                               [&](bool ok)
                                               {
                                                   ++finished;
                                                   result = ok;
                                               });
    tq_test::pump_messages_until([&] { return finished == 1; }, 5000);
    EXPECT_FALSE(result);
    // The callback gives a bare false; this message is what tells the user why.
    EXPECT_EQ(shown(qvr_platform::ScriptedDialogs::Kind::message).joinIntoString("\n"),
              "Restore Backup|Failed to complete sysex dump to Vire");
    EXPECT_EQ(memory_dumps_received(), 0);
}

namespace
{
/** A main window that counts how often it re-read the edit buffer. */
struct Refresh_Window : public juce::Component, public qvr_app::MainGUI_Interface
{
    juce::Component* get_component() override { return this; }
    void load_xml(const juce::XmlElement&) override {}
    void save_xml(juce::XmlElement&) override {}
    void set_scale(float, bool, bool, bool) override {}
    float get_scale() const override { return 1.0f; }
    void get_natural_size(int& width, int& height) const override { width = height = 100; }
    void refresh_from_edit_buffer(int part, bool all) override
    {
        // Counts just a full refresh of part 0; other calls pass unnoticed.
        if (part == 0 && all)
            ++refreshes;
    }
    int refreshes = 0;
};
} // namespace

// Loads a cut file and then a whole one, and follows the good one to the work preset, the
// parameters, the instrument and the main window.
TEST_F(RawSysex, StoreLoadsOneDumpIntoTheEditorAndSendsIt)
{
    s.connect();
    auto image = qvr_tq::Vire::Sysex_Processor::init_patch(false);
    const juce::String text = "Loaded One      ";
    // The name fills the first 16 bytes, padded with spaces: 10 letters and 6 blanks.
    for (int i = 0; i < 16; ++i)
        image[(size_t)i] = (juce::uint8)text[i];
    image[42] = 77; // /osc0/drift
    // The index -1 stands for no memory slot; this dump is counted under command 00 below.
    const auto dump = s.sysex().build_dump(image.data(), -1, 1);
    ASSERT_EQ(dump.status, 0);
    const auto file = write(dump.bytes);
    s.sim->clear_received();

    // A refused file changes nothing and sends nothing.
    auto cut = dump.bytes;
    // Drops the closing F7, so the message is incomplete.
    cut.pop_back();
    dialogs.queue_file(write(cut));
    int calls = 0;
    bool ok = true;
    juce::String name;
    auto* store = s.app->get_presets();
    // Taken before the load so that a refused file can be shown to leave the name alone.
    const auto before = store->get_work_preset(0)->get_name();
    auto* window = new Refresh_Window(); // the application owns its main window
    s.app->set_main_gui(window);
    store->load_single_sysex(0, nullptr,
                             [&](bool result, const juce::String& loaded)
                             {
                                 ++calls;
                                 ok = result;
                                 name = loaded;
                             });
    tq_test::pump_messages_until([&] { return calls == 1; });
    EXPECT_FALSE(ok);
    EXPECT_EQ(store->get_work_preset(0)->get_name(), before);
    EXPECT_EQ(s.sim->count_received(0x00), 0);
    EXPECT_EQ(window->refreshes, 0);

    dialogs.queue_file(write(dump.bytes));
    store->load_single_sysex(0, nullptr,
                             [&](bool result, const juce::String& loaded)
                             {
                                 ++calls;
                                 ok = result;
                                 name = loaded;
                             });
    tq_test::pump_messages_until([&] { return calls == 2; });
    EXPECT_TRUE(ok);
    // The padding blanks are gone from the name handed to the callback.
    EXPECT_EQ(name, "Loaded One");
    // The callback may come before the instrument's thread has the dump, so wait before reading
    // its edit buffer.
    ASSERT_TRUE(s.settle_until([&] { return s.sim->count_received(0x00) == 1; }));
    // The image rebuilt from the loaded values is what the instrument received.
    const auto received = s.sim->edit_patch();
    ASSERT_EQ(received.size(), image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 16, received.begin()));
    EXPECT_EQ(received[42], 77);
    // Applied with the stored values reset: the editor is not dirty.
    auto& drift = s.param("/osc0/drift");
    EXPECT_EQ(drift.get_value(), 77);
    EXPECT_FALSE(drift.is_dirty());
    // The refused file added nothing, so the 1 belongs to the good load.
    EXPECT_EQ(window->refreshes, 1) << "the editor re-read the edit buffer";
}

// Saves four multis to a file, changes one in memory, loads the file and expects the old name back
// in the same slot.
TEST(RawSysexZurezu, MultiBanksLoadBackIntoTheirSlots)
{
    Sim_Instance s(Mode::zurezu);
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    FileIO::reset_state();
    auto* multis = s.app->get_multis();
    ASSERT_NE(multis, nullptr);
    ASSERT_GT(multis->size(), 130);
    multis->set_cache_folder({});
    EXPECT_EQ(FileIO::dump_size_of(*multis), 1039);
    multis->get(130, false, true, false).set_name("Multi 130", true);
    multis->get(130, false, true, false).write_sysex(false, false);

    const auto file = s.data_root.root().getChildFile("multis.syx");
    dialogs.queue_file(file);
    // The -1 cannot be mistaken for a converted bool, so a result of 1 shows that the callback ran
    // and succeeded.
    int done = 0, result = -1;
    // Saves 4 multis from slot 128 on, that is 128 to 131, which takes in the renamed 130.
    FileIO::save_sysex_bank("syx", multis, false, s.app->get_midi_processor(), false, 128, 4,
                            [&](bool ok)
                            {
                                ++done;
                                result = ok;
                            });
    tq_test::pump_messages_until([&] { return done == 1; });
    ASSERT_EQ(result, 1);
    // Four dumps of 1039 bytes make 4156, with nothing between them.
    EXPECT_EQ(file.getSize(), 4 * 1039);

    // Changes the name in memory, so "Multi 130" can return from nowhere but the file.
    multis->get(130, false, true, false).set_name("Other", true);
    dialogs.queue_file(file);
    // The -1 takes the place of a starting slot; the dumps go back to the slots they were saved
    // from.
    FileIO::load_sysex_bank("syx", multis, false, s.app->get_midi_processor(), false, -1,
                            [&](int r)
                            {
                                ++done;
                                result = r;
                            });
    // The counter is shared with the save, so the load's completion brings it to 2.
    tq_test::wait_until([&] { return done == 2; }, "both loads' completions");
    tq_test::settle();
    // Checked again after the queue has run, so a completion reported twice would show as 3.
    EXPECT_EQ(done, 2);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(multis->get(130, false, true, false).get_name(), "Multi 130");
    // This test does not use the fixture, so it has to reset the static state itself.
    FileIO::reset_state();
}
