// Bulk initialise, program sends, SysEx streams and tuning requests, and the stream check.
#include "BulkSupport.h"

using qvr_gui::BulkPresetJob;
using Cmd = qvr_gui::BulkPresetJob::Cmd;
using tq_test::Bulk_Fixture;
using tq_test::Drain_Runner;

TEST(BulkSends, InitNamesThePresetsAfterTheStoresItem)
{
    Bulk_Fixture f;
    // Preset 129 sits next to a listed one and keeps its own name, so an initialise that strays
    // beyond the list is noticed.
    f.preset(129).set_name("Keep", true);
    f.preset(130).set_name("Change", true);
    Drain_Runner runner(f.s);
    BulkPresetJob job(f.s.app, f.s.app->get_midi_processor(), &f.store(), Cmd::init, 1,
                      std::vector<int>{130, 5});
    ASSERT_TRUE(job.run(runner));
    // "Init Patch" differs from the numbered default names, so preset 5, which was never renamed
    // here, also proves that the job wrote to it.
    EXPECT_EQ(f.preset(130).get_name(), "Init Patch");
    EXPECT_EQ(f.preset(5).get_name(), "Init Patch");
    EXPECT_EQ(f.preset(129).get_name(), "Keep");
    EXPECT_TRUE(job.changes_store());
}

TEST(BulkSends, ProgramsGoOnChannel16ThenThePatchToTheEditBuffer)
{
    Bulk_Fixture f;
    f.preset(300).set_name("Prog", true);
    f.s.sim->clear_received();
    Drain_Runner runner(f.s);
    BulkPresetJob job(f.s.app, f.s.app->get_midi_processor(), &f.store(), Cmd::send_programs, 1,
                      std::vector<int>{4, 300});
    ASSERT_TRUE(job.run(runner)) << job.get_message();

    std::vector<std::pair<int, int>> programs; // (bank CC 0 value, program) on channel 16
    for (const auto& m : f.s.sim->received_midi())
        if (m.getChannel() == 16 && m.isProgramChange())
            programs.emplace_back(0, m.getProgramChangeNumber());
    // The program numbers are the positions in the list, 0 and 1, not the preset numbers 4 and
    // 300.
    EXPECT_EQ(programs, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}}));
    const auto sysex = f.s.sim->received_sysex();
    ASSERT_EQ(f.s.sim->count_received(0x00), 2);
    // Both items go to the same edit buffer, so it ends up holding the last one.
    EXPECT_EQ(f.s.sim->edit_patch(), f.encoded_image_of(300)); // item 1 sends preset 300, not preset 1
    EXPECT_EQ(runner.paused_ms, 200);
}

TEST(BulkSends, AStreamSendsEachMessageUpToItsF7ApartAndNothingAfterTheLast)
{
    Bulk_Fixture f;
    f.s.sim->clear_received();
    // The F7 bytes at offsets 4 and 9 close two messages. The last two bytes start a third that
    // never ends, so it is neither counted nor sent.
    const std::vector<juce::uint8> stream{0xF0, 0x7E, 0x00, 0x01, 0xF7, 0xF0,
                                          0x7E, 0x00, 0x02, 0xF7, 0xF0, 0x7E};
    BulkPresetJob job(f.s.app, f.s.app->get_midi_processor(), stream.data(), (juce::int64)stream.size());
    EXPECT_EQ(job.get_count(), 2);
    Drain_Runner runner(f.s);
    ASSERT_TRUE(job.run(runner)) << job.get_message();
    const auto sent = f.s.sim->received_sysex();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (std::vector<juce::uint8>{0xF0, 0x7E, 0x00, 0x01, 0xF7}));
    EXPECT_EQ(sent[1], (std::vector<juce::uint8>{0xF0, 0x7E, 0x00, 0x02, 0xF7}));
    EXPECT_EQ(runner.paused_ms, 200);

    const std::vector<juce::uint8> none{0xF0, 0x01, 0x02};
    EXPECT_EQ(BulkPresetJob::count_stream_messages(none.data(), (juce::int64)none.size()), 0);
}

TEST(BulkSends, StreamCheckRefusesAnythingButWholeMessagesOfTheInstrument)
{
    const std::vector<juce::uint8> header{0xF0, 0x00, 0x20, 0x29};
    struct Case
    {
        const char* what;
        std::vector<juce::uint8> bytes;
        int expected;
    };
    // One bad message refuses the whole stream: "other maker" begins with a good message and still
    // gives -1. The second message of "two good" shows that F7 may follow the header directly.
    const Case cases[] = {
        {"two good", {0xF0, 0x00, 0x20, 0x29, 0x01, 0xF7, 0xF0, 0x00, 0x20, 0x29, 0xF7}, 2},
        {"byte before F0", {0x01, 0xF0, 0x00, 0x20, 0x29, 0xF7}, -1},
        {"missing F7", {0xF0, 0x00, 0x20, 0x29, 0x01}, -1},
        {"status byte inside", {0xF0, 0x00, 0x20, 0x29, 0x90, 0xF7}, -1},
        {"other maker", {0xF0, 0x00, 0x20, 0x29, 0xF7, 0xF0, 0x41, 0x10, 0x00, 0xF7}, -1},
        {"empty", {}, -1},
    };
    for (const auto& c : cases)
    {
        juce::String error;
        EXPECT_EQ(BulkPresetJob::check_stream(c.bytes.data(), (juce::int64)c.bytes.size(), header, error),
                  c.expected)
            << c.what;
        // The error text is empty exactly when a count is returned. An empty stream is an error
        // too, unlike in count_stream_messages, which gives 0 when it finds no complete message.
        EXPECT_EQ(error.isEmpty(), c.expected > 0) << c.what;
    }
}

TEST(BulkSends, TuningFetchAsksForProgramOneForTableZero)
{
    Bulk_Fixture f;
    // Clearing what was received earlier makes sent[0] below the first message of this job.
    f.s.sim->clear_received();
    Drain_Runner runner(f.s);
    BulkPresetJob job(f.s.app, f.s.app->get_midi_processor(), &f.store(), Cmd::fetch_tuning, 0,
                      std::vector<int>{0});
    ASSERT_TRUE(job.run(runner)) << job.get_message();
    const auto sent = f.s.sim->received_sysex();
    ASSERT_FALSE(sent.empty());
    // The byte before F7 is the program number: table 0 is requested as program 1.
    EXPECT_EQ(sent[0], (std::vector<juce::uint8>{0xF0, 0x7E, 0x00, 0x08, 0x00, 0x01, 0xF7}));
}
