// The MIDI monitor: queue rules and the "midi_mon.txt" export.
#include "MidiRig.h"

#include "core/AppState.h"
#include "core/ProcessWide.h"
#include "midi/MonitorQueue.h"
#include "platform/Folders.h"

using qvr_midi::MonitorEntry;
using tq_test::MidiRig;

namespace
{
// Sets is_midi, so the export prints these entries with a direction and hex bytes. A plain text
// line is made from a default MonitorEntry instead. The show flag keeps its default, and a test
// that wants a hidden entry clears it afterwards.
MonitorEntry midi_entry(bool incoming, std::vector<juce::uint8> bytes, juce::String text,
                        bool is_sysex = false)
{
    MonitorEntry e;
    e.incoming = incoming;
    e.is_midi = true;
    e.is_sysex = is_sysex;
    e.bytes = std::move(bytes);
    e.text = std::move(text);
    return e;
}
} // namespace

// Builds the expected text by hand from the same bytes, so a change of one space in the layout
// fails here. The cases are a text line, short messages in both directions, a SysEx that needs
// three rows, a hidden entry and a SysEx that fits one row.
TEST(MonitorExport, LinesAreWrittenExactlyAsSpecified)
{
    std::vector<juce::uint8> dump(100);
    for (size_t i = 0; i < dump.size(); ++i)
        dump[i] = (juce::uint8)(0x41 + i % 64); // 'A' .. 0x80: the later bytes print "."
    dump[0] = 0xF0;

    MonitorEntry text;
    text.text = "Handshake succeeded";
    MonitorEntry hidden = midi_entry(false, {0xF0, 0xF7}, "hidden", true);
    // The hidden entry prints nothing but still uses up its number: it is fifth in the list, so
    // the enquiry after it is written as 6.
    hidden.show = false;
    const std::vector<MonitorEntry> entries{
        text,
        midi_entry(true, {0xC0, 0x05}, "Prog Change 5"),
        midi_entry(false, {0xB0, 0x07, 0x64}, "/mixer/volume 100"),
        midi_entry(true, dump, "Patch", true),
        hidden,
        midi_entry(false, {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, "Enquiry", true),
    };

    // 40 is the number of SysEx bytes per row, so the 100 bytes of the dump split into rows of 40,
    // 40 and 20.
    const auto out = qvr_midi::format_monitor_export(entries, 40);
    const auto pad = juce::String::repeatedString(" ", 7); // the width of "4 in " and two spaces
    juce::String hex0, hex1, hex2, ascii0, ascii1, ascii2;
    for (int i = 0; i < 100; ++i)
    {
        auto& h = i < 40 ? hex0 : i < 80 ? hex1 : hex2;
        auto& a = i < 40 ? ascii0 : i < 80 ? ascii1 : ascii2;
        // The space goes before a byte and not after it, so n bytes take 3n - 1 characters: 119
        // for a full row of 40. The padding widths below come from this.
        if (h.isNotEmpty())
            h << " ";
        h << juce::String::toHexString((int)dump[(size_t)i]).paddedLeft('0', 2);
        a << (dump[(size_t)i] >= 0x20 && dump[(size_t)i] <= 0x7A
                  ? juce::String::charToString((juce::juce_wchar)dump[(size_t)i])
                  : juce::String("."));
    }
    // A text entry has a blank direction column of the same width, so its text starts at column 7,
    // where the hex of the others starts. Short messages get no padding. A SysEx of one row has no
    // row index and pads its hex to 119; the last dump row pads to 115, which makes 119 with the
    // four characters of "02: ".
    const juce::String expected = "1" + juce::String(" ") + "   " + "  " +
                                  "Handshake succeeded\n"
                                  "2 in   c0 05  Prog Change 5\n"
                                  "3 out  b0 07 64  /mixer/volume 100\n"
                                  "4 in   00: " +
                                  hex0 + "  " + ascii0 + "  Patch\n" + pad + "01: " + hex1 + "  " + ascii1 +
                                  "  \n" + pad + "02: " + hex2.paddedRight(' ', 115) + "  " +
                                  ascii2.paddedRight(' ', 40) +
                                  "  \n"
                                  "6 out  " +
                                  juce::String("f0 7e 7f 06 01 f7").paddedRight(' ', 119) + "  " +
                                  juce::String("......").paddedRight(' ', 40) + "  Enquiry\n";
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(ascii0.startsWith(".BCD")) << "F0 prints as a dot";
    // The second row starts at i = 40, so its character 17 is i = 57: 0x41 + 57 = 0x7A, the last
    // printable value. Character 18 is 0x7B.
    EXPECT_EQ(ascii1.substring(17, 19), "z.") << "0x7A prints, 0x7B and above print as dots";
}

TEST(MonitorExport, WritesMidiMonTxtInTheDocumentsFolderAndReplacesIt)
{
    MidiRig rig;
    auto& m = rig.midi();
    juce::StringArray notices;
    m.set_export_notice([&](const juce::String& title, const juce::String& message)
                        { notices.add(title + "|" + message); });
    m.log_text("first");
    auto file = m.export_monitor();
    EXPECT_EQ(file, qvr_platform::Folders::documents().getChildFile("midi_mon.txt"));
    EXPECT_EQ(file.loadFileAsString(), "1      first\n");
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], "MIDI Monitor|Output written to:\n" + file.getFullPathName());

    // Empties the queue so that the next line is number 1 again. The file must then hold "second"
    // alone, which shows that the export replaces the file and does not append to it.
    m.get_monitor().take();
    m.log_text("second");
    m.export_monitor();
    EXPECT_EQ(file.loadFileAsString(), "1      second\n");
}

TEST(MonitorQueue, ForcedEntriesPassWhenOffOrPausedAndTheQueueStaysBounded)
{
    // The second argument switches the monitor setting off, so the plain text and MIDI lines are
    // refused and the forced one gets through.
    MidiRig rig(MidiRig::Delivery::manual, false);
    auto& m = rig.midi();
    m.log_text("not shown");
    m.log_midi(true, {0xB0, 1, 2}, {}, "not shown either");
    m.log_text("forced", true);
    EXPECT_EQ(rig.monitor_texts(), juce::StringArray({"forced"}));

    qvr_midi::MonitorQueue queue(8);
    queue.set_paused(true);
    MonitorEntry e;
    e.text = "paused";
    queue.push(e, false);
    EXPECT_TRUE(queue.copy().empty());
    // Twenty forced entries go into a paused queue of 8: the texts "12" to "19" stay and 20 - 8 =
    // 12 are dropped. The pending count still covers the full 20, and the refused "paused" entry
    // is in neither count.
    for (int i = 0; i < 20; ++i)
    {
        e.text = juce::String(i);
        queue.push(e, true);
    }
    const auto kept = queue.copy();
    ASSERT_EQ(kept.size(), 8u);
    EXPECT_EQ(kept.front().text, "12") << "the oldest entries make room";
    EXPECT_EQ(queue.get_dropped(), 12u);
    EXPECT_EQ(queue.take_pending_count(), 20);
}

TEST(MonitorQueue, APreReleaseBuildMonitorsWithTheSettingOff)
{
    // Sets the version tag for one pass of the loop and undoes it in the destructor.
    // prerelease_number belongs to the process, so a value left behind would switch the monitor on
    // for later tests.
    struct Version_Tag
    {
        explicit Version_Tag(qvr_app::AppState& s, const juce::String& tag) : state(s)
        {
            state.set_version(tag);
        }
        ~Version_Tag()
        {
            state.set_version({});
            qvr_audio_app::ProcessWide::prerelease_number = 0;
        }
        qvr_app::AppState& state;
    };
    for (const char* tag : {"", "b3", "rc1"})
    {
        SCOPED_TRACE(tag);
        MidiRig rig(MidiRig::Delivery::manual, false); // "show_midi_monitor" off
        // Declared after the rig, so it is destroyed first, while the AppState it refers to still
        // exists.
        const Version_Tag version(*rig.app->get_app_state(), tag);
        rig.connect();
        // Reading the texts also takes them out of the queue, which removes the lines logged while
        // connecting.
        rig.monitor_texts();
        rig.midi().log_text("a line");
        EXPECT_EQ(rig.monitor_texts(),
                  juce::String(tag).isEmpty() ? juce::StringArray() : juce::StringArray("a line"));
    }
}

TEST(MonitorQueue, RoutedTrafficCannotGrowTheQueueWithoutLimit)
{
    MidiRig rig;
    rig.connect();
    rig.devices->add_device("Keys");
    rig.port(4).filtered = false;
    ASSERT_TRUE(rig.port(4).open_input_by_name("Keys", false));
    auto* keys = rig.devices->find("Keys");
    const auto capacity = rig.midi().get_monitor().get_capacity();
    // Sends 100 messages more than fit, without delivering in between. The velocity is 1 because a
    // note-on with velocity 0 counts as a note-off.
    for (size_t i = 0; i < capacity + 100; ++i)
        keys->send(juce::MidiMessage::noteOn(1, 60, (juce::uint8)1));
    rig.deliver();
    EXPECT_EQ(rig.midi().get_monitor_entries().size(), capacity);
}
