// The SysEx debugging aids and the tuning dumps against the simulated instrument: the fetch file
// with its replay, load and upload, the dump diff, the parameter sweep trace, tuning tables sent,
// requested and received.
#include "IntegrationSupport.h"

#include "params/Parameter.h"
#include "platform/Folders.h"

using qvr_tq::Vire::Mode;
using qvr_tq::Vire::Sysex_Processor;
using tq_test::Sim_Instance;

namespace
{

void fetch_and_apply(Sim_Instance& s)
{
    ASSERT_TRUE(s.midi().fetch(1, 0, -1));
    ASSERT_TRUE(s.settle_until([&] { return s.sysex().outstanding_requests() == 0; }));
    s.settle();
}

std::vector<juce::uint8> patch_with_drift(int drift)
{
    auto image = Sysex_Processor::init_patch(false);
    image[42] = (juce::uint8)drift;
    return image;
}

std::vector<juce::uint8> read_bytes(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    const auto* b = static_cast<const juce::uint8*>(block.getData());
    return {b, b + block.getSize()};
}

TEST(SimDiagnostics, FetchFileHoldsTheImageAndFeedsReplayLoadAndUpload)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    auto& drift = s.param("/osc0/drift");
    s.sysex().write_fetch_file = true;
    const auto image = patch_with_drift(55);
    s.sim->set_edit_patch(image);
    fetch_and_apply(s);
    const auto file = Sysex_Processor::default_fetch_file();
    EXPECT_EQ(file, qvr_platform::Folders::documents().getChildFile("patch_fetch.syx"));
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(read_bytes(file), image);
    s.sysex().write_fetch_file = false;

    // Replay reads what the scan wrote: the patch comes back as if it had been received.
    drift.set_val(1, false, false);
    s.sysex().replay_fetch_file({});
    s.settle();
    EXPECT_EQ(drift.get_value(), 55);

    // A file holding a whole message is replayed as it stands.
    auto message = s.sysex().make_dump(1, -1, patch_with_drift(66).data());
    const auto message_file = file.getSiblingFile("whole.syx");
    message_file.replaceWithData(message.data(), message.size());
    s.sysex().replay_fetch_file(message_file.getFullPathName());
    s.settle();
    EXPECT_EQ(drift.get_value(), 66);

    // A file too short to be a message is ignored.
    const auto short_file = file.getSiblingFile("short.syx");
    short_file.replaceWithText("x");
    s.sysex().replay_fetch_file(short_file.getFullPathName());
    EXPECT_EQ(drift.get_value(), 66);

    // Loading the fetch file takes its image as a fetched patch.
    s.sysex().load_fetch_file({});
    s.settle();
    EXPECT_EQ(drift.get_value(), 55);

    // Uploading it sends it to the edit buffer.
    s.sim->set_edit_patch(patch_with_drift(1));
    s.sysex().upload_fetch_file({});
    s.deliver();
    EXPECT_EQ(s.sim->edit_patch(), image);
}

TEST(SimDiagnostics, DumpDiffNamesTheBytesThatChanged)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    s.midi().sysex_diff = true;
    auto image = patch_with_drift(10);
    s.sim->set_edit_patch(image);
    fetch_and_apply(s);
    s.monitor_texts();
    fetch_and_apply(s);
    EXPECT_TRUE(s.monitor_texts().contains("No differences"));

    image[42] = 11;               // /osc0/drift
    image[48] = image[48] ^ 0x40; // the second byte of /osc1/coarse (47-48)
    s.sim->set_edit_patch(image);
    fetch_and_apply(s);
    const auto texts = s.monitor_texts();
    EXPECT_TRUE(texts.contains("Differed at byte 42 (/osc0/drift)")) << texts.joinIntoString("|");
    EXPECT_TRUE(texts.contains("Differed at byte 48 (/osc1/coarse)")) << texts.joinIntoString("|");
    EXPECT_EQ(s.sysex().get_diff_entries().size(), 6u);
}

TEST(SimDiagnostics, SweepTraceStepsAParameterThroughEveryValueIntoAPlainTextFile)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    s.sysex().trace_fetch_delay_ms = 1;
    s.sysex().dump_to_text("/osc0/drift");
    EXPECT_EQ(s.sysex().get_trace_step(), 0);
    ASSERT_TRUE(s.settle_until([&] { return s.sysex().get_trace_step() == -1; }, 60000));
    EXPECT_TRUE(s.sysex().get_trace_path().isEmpty());

    // One plain file in Documents, named after the parameter: 128 values, no zero bytes.
    const auto file = qvr_platform::Folders::documents().getChildFile("osc0_drift.txt");
    ASSERT_TRUE(file.existsAsFile());
    const auto bytes = read_bytes(file);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 0);
    juce::StringArray values;
    values.addTokens(file.loadFileAsString(), ",", "");
    values.removeEmptyStrings();
    ASSERT_EQ(values.size(), 128);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(values[i].getIntValue(), i);
    EXPECT_EQ(s.sim->count_received(0x40), 1 + 128); // the first fetch and one per step
}

TEST(SimTuning, TablesGoToTheInstrumentAndComeBackIntoTheStore)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    auto& midi = s.midi();
    ASSERT_EQ(midi.get_num_tuning_tables(), 16);

    // A stored table sent under its own number.
    auto table = midi.get_tuning_table(3);
    table.set_name("Stretch");
    for (int n = 0; n < 128; ++n)
        table.set_entry(n, n, (n * 3) % 256);
    midi.set_tuning_table(3, table);
    ASSERT_TRUE(midi.get_tuning_dumps().send_tuning_table(3, -1, false));
    s.deliver();
    const auto sent = s.sim->tuning(3);
    EXPECT_EQ(sent.name, "Stretch");
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ(sent.offset[(size_t)n], (n * 3) % 256);

    // With the working table, the live entries go under the stored name.
    midi.tuning_changed(60, 61, 128);
    ASSERT_TRUE(midi.get_tuning_dumps().send_tuning_table(3, 5, true));
    s.deliver();
    const auto working = s.sim->tuning(5);
    EXPECT_EQ(working.name, "Stretch");
    EXPECT_EQ(working.note[60], 61);
    EXPECT_EQ(working.offset[60], 128);
    EXPECT_EQ(working.offset[61], 0);

    // A requested table comes back into the store.
    ASSERT_TRUE(s.sysex().request_tuning_dump(7));
    ASSERT_TRUE(s.settle_until([&] { return midi.get_tuning_table(7).get_name() == s.sim->tuning(7).name; }));
    const auto stored = midi.get_tuning_table(7);
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ(stored.get_entry(n).offset, s.sim->tuning(7).offset[(size_t)n]) << n;
}

TEST(SimDiagnostics, CoverageMapMarksTheBytesOfTheParameters)
{
    Sim_Instance s(Mode::zurezu);
    s.sysex().format_setup_hook();
    s.sysex().check_format();
    auto lock = s.sysex().lock_formats();
    const auto* patch = s.sysex().get_formats().get_sysex_format(1, 0);
    const auto* multi = s.sysex().get_formats().get_sysex_format(2, 0);
    ASSERT_NE(patch, nullptr);
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(patch->data[42], 1);  // /osc0/drift
    EXPECT_EQ(patch->data[48], 1);  // second byte of /osc1/coarse
    EXPECT_EQ(patch->data[18], 0);  // unused
    EXPECT_EQ(patch->data[3], 1);   // the name
    EXPECT_EQ(multi->data[924], 1); // /multi/levelb
    EXPECT_EQ(multi->data[510], 0);
}

} // namespace
