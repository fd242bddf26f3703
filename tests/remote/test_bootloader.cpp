// The bootloader task against a scripted bootloader on an in-memory device: the file check,
// confirmation, connecting, sending with an answer per message, downloading into a bounded
// buffer, time-outs and the user's messages.
#include "MidiRig.h"

#include "midi/MonitorEntry.h"
#include "midi/boot/Device_Bootloader.h"
#include "midi/sysex/SysexTemplates.h"
#include "doubles/ScriptedDialogs.h"

#include <gtest/gtest.h>

using qvr_midi::Device_Bootloader;

namespace
{
using Bytes = std::vector<juce::uint8>;

// Wraps the given bytes in the SysEx start and end bytes, so callers write only the body. The body
// is not checked, which lets tests build messages that the file check must refuse.
Bytes message(std::initializer_list<int> data)
{
    Bytes m{0xF0};
    for (int b : data)
        m.push_back((juce::uint8)b);
    m.push_back(0xF7);
    return m;
}

using qvr_midi::bytes_of;

/** A device in bootloader mode: answers each received message with a new status, and answers a
    download start with a start message, `blocks` blocks and an end message. */
struct ScriptedBootloader
{
    // The callback captures `this`, so the object must stay in place for as long as the device can
    // deliver. It is registered in the constructor body, when the mutex and all the settings
    // already exist.
    ScriptedBootloader(qvr_platform::InMemoryMidiDevices& devices, const juce::String& name)
        : endpoint(devices.add_device(name))
    {
        endpoint.set_on_receive([this](const juce::MidiMessage& m) { on_message(m); });
    }

    void on_message(const juce::MidiMessage& m)
    {
        const auto b = bytes_of(m);
        // Index 0 is the F0 byte, so the maker and device bytes start at 1. Seven bytes is the
        // shortest useful message: F0, four header bytes, one command byte and F7.
        if (b.size() < 7 || b[1] != 0x00 || b[2] != 0x20 || b[3] != 0x29 || b[4] != 0x00)
            return; // not for the bootloader (the identity request of an opened port)
        std::lock_guard<std::mutex> lock(mutex);
        // Either start message triggers the same stream. Starts are kept in a list of their own,
        // so `received` holds only the messages that expect a status answer.
        if (b == qvr_midi::boot_start_a.copy() || b == qvr_midi::boot_start_b.copy())
        {
            starts.push_back(b);
            stream();
            return;
        }
        // Recorded before the silent check, so a test can count what arrived even when no answer
        // goes back.
        received.push_back(b);
        if (silent)
            return;
        // The session signals only when the status changes, so each answer needs a new value;
        // repeating the old one would leave the sender waiting until its time-out. SysEx data
        // bytes must stay below 0x80, so the 16 bits travel as four half bytes: 0x1234 would be
        // sent as 1, 2, 3, 4.
        ++status;
        endpoint.send(to_midi(message({0x00, 0x20, 0x29, 0x00, 0x72, 0x00, 0x00, (status >> 12) & 15,
                                       (status >> 8) & 15, (status >> 4) & 15, status & 15})));
    }

    void stream()
    {
        // Starts the reference copy afresh, so a second start message would not append to the
        // first download. The copy includes every F0 and F7, because the saved file is compared
        // with it byte for byte.
        sent_download.clear();
        auto add = [this](const Bytes& m)
        {
            sent_download.insert(sent_download.end(), m.begin(), m.end());
            endpoint.send(to_midi(m));
        };
        add(message({0x00, 0x20, 0x29, 0x00, 0x77, 0x01, 0x02}));
        for (int i = 0; i < blocks; ++i)
        {
            // Both the block number and the payload wrap at 128 to stay valid SysEx data: block
            // 130 carries number 2. Every payload begins one higher than the one before it, so a
            // lost or swapped neighbour changes the file.
            Bytes block{0xF0, 0x00, 0x20, 0x29, 0x00, 0x79, (juce::uint8)(i & 0x7F)};
            for (int k = 0; k < block_payload; ++k)
                block.push_back((juce::uint8)((i + k) & 0x7F));
            block.push_back(0xF7);
            add(block);
        }
        add(message({0x00, 0x20, 0x29, 0x00, 0x7A, 0x00}));
    }

    static juce::MidiMessage to_midi(const Bytes& b) { return juce::MidiMessage(b.data(), (int)b.size()); }

    // Returns a copy taken under the lock, since messages may be arriving on another thread while
    // the test reads.
    std::vector<Bytes> get_received()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }

    qvr_platform::InMemoryMidiDevices::Endpoint& endpoint;
    std::mutex mutex;
    std::vector<Bytes> received, starts;
    Bytes sent_download;
    // With these defaults a block takes 7 + 20 + 1 = 28 bytes, so a download is 7000 bytes of
    // blocks plus a start message of 9 bytes and an end message of 8, 7017 in all.
    int status = 0, blocks = 250, block_payload = 20;
    bool silent = false;
};

struct BootRig
{
    // Builds the whole set-up for a device that is present and answering. The long message
    // time-out leaves room for slow machines, while the short reconnect interval keeps the
    // connection attempts quick.
    BootRig() : rig(tq_test::MidiRig::Delivery::threaded), device(*rig.devices, "Zoduduv"), scoped(dialogs)
    {
        qvr_midi::BootTiming timing;
        timing.message_timeout_ms = 3000;
        timing.reconnect_interval_ms = 10;
        timing.reconnect_tries = 3;
        boot = std::make_unique<Device_Bootloader>(rig.midi(), 0, "Zoduduv", false);
        boot->set_timing(timing);
        // Stands in for the file dialog: it notes what was proposed and answers at once with
        // `save_to`. That member is read only when the chooser is called, so a test can still
        // change it after construction.
        boot->set_save_chooser(
            [this](const juce::String& title, const juce::File& proposed, const juce::String& patterns,
                   std::function<void(juce::File)> chosen)
            {
                chooser_title = title;
                chooser_proposed = proposed;
                chooser_patterns = patterns;
                chosen(save_to);
            });
        save_to = rig.data_root.root().getChildFile("saved.syx");
    }

    ~BootRig()
    {
        // The task goes first, while the processor and the dialogs it uses still exist.
        boot.reset();
        rig.devices->wait_until_idle(); // the device may still be streaming into the plug-in
    }

    /** Waits for the operation's callback. */
    bool wait()
    {
        // The result leaves -1 only through the callback made by `done`, so a failed operation
        // also ends the wait. Message pumping has to go on meanwhile, or work queued for the
        // message thread would never run.
        return tq_test::pump_messages_until([this] { return result != -1; }, 20000);
    }
    Device_Bootloader::Done done()
    {
        return [this](bool ok) { result = ok ? 1 : 0; };
    }

    juce::StringArray titles(qvr_platform::ScriptedDialogs::Kind kind) const
    {
        juce::StringArray out;
        for (const auto& r : dialogs.get_records())
            if (r.kind == kind)
                out.add(r.title);
        return out;
    }

    juce::File write_file(const std::vector<Bytes>& messages)
    {
        juce::MemoryBlock data;
        for (const auto& m : messages)
            data.append(m.data(), m.size());
        // The messages are joined without anything between them, because the file check refuses
        // stray bytes outside a message.
        auto file = rig.data_root.root().getChildFile("firmware.syx");
        file.replaceWithData(data.getData(), data.getSize());
        return file;
    }

    // The order of these members matters: the device needs the rig's device list, `scoped` needs
    // the dialogs, and the task needs the rig. Destruction runs the other way round, so each is
    // gone before what it depends on.
    tq_test::MidiRig rig;
    ScriptedBootloader device;
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped;
    std::unique_ptr<Device_Bootloader> boot;
    juce::String chooser_title, chooser_patterns;
    juce::File chooser_proposed, save_to;
    int result = -1;
};

using Kind = qvr_platform::ScriptedDialogs::Kind;
} // namespace

TEST(BootloaderFile, OnlyCompleteMessagesForTheDeviceAreSent)
{
    const auto& header = qvr_midi::bootloader_header();
    struct Case
    {
        const char* what;
        Bytes data;
        bool ok;
        int messages;
    };
    // A file is accepted as a whole or not at all: in the third case the first message is
    // complete, yet one stray byte leaves no messages to send. The first case also shows the
    // minimum, a single byte after the header, while the header alone is refused. 0x90 is refused
    // because data inside SysEx must be below 0x80.
    const Case cases[] = {
        {"two messages",
         {0xF0, 0x00, 0x20, 0x29, 0x00, 0x71, 0x01, 0xF7, 0xF0, 0x00, 0x20, 0x29, 0x00, 0x71, 0xF7},
         true,
         2},
        {"empty", {}, false, 0},
        {"a byte between messages", {0xF0, 0x00, 0x20, 0x29, 0x00, 0x71, 0xF7, 0x00}, false, 0},
        {"no end", {0xF0, 0x00, 0x20, 0x29, 0x00, 0x71, 0x01}, false, 0},
        {"a status byte inside", {0xF0, 0x00, 0x20, 0x29, 0x00, 0x71, 0x90, 0xF7}, false, 0},
        {"another maker", {0xF0, 0x7E, 0x00, 0x06, 0x01, 0x00, 0xF7}, false, 0},
        {"the header only", {0xF0, 0x00, 0x20, 0x29, 0x00, 0xF7}, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::MemoryBlock block(c.data.data(), c.data.size());
        const auto check = qvr_midi::check_firmware_bytes(block, header);
        EXPECT_EQ(check.ok, c.ok) << check.problem;
        EXPECT_EQ((int)check.messages.size(), c.messages);
        // A reason has to be given exactly when the file is refused.
        EXPECT_EQ(check.problem.isEmpty(), c.ok);
    }

    tq_test::TempDataRoot root;
    auto file = root.root().getChildFile("big.syx");
    const Bytes m{0xF0, 0x00, 0x20, 0x29, 0x00, 0x71, 0x01, 0xF7};
    file.replaceWithData(m.data(), m.size());
    EXPECT_TRUE(qvr_midi::check_firmware_file(file, header).ok);
    // The file is 8 bytes long, so a limit of 7 is the largest that must refuse it. The same file
    // passed with the default limit just above.
    EXPECT_FALSE(qvr_midi::check_firmware_file(file, header, 7).ok); // longer than allowed
    EXPECT_FALSE(qvr_midi::check_firmware_file(root.root().getChildFile("none.syx"), header).ok);
}

TEST(BootloaderSession, StatusOfBothVariantsSignalsOnlyChanges)
{
    qvr_midi::BootSession a(false), b(true);
    // The session is handed the body without F0 and F7. The first variant joins the last four half
    // bytes into 0x1234; the second uses only the bytes 0x40 and 0x01 before them, which give 4 +
    // 8 = 12.
    const Bytes status{0x00, 0x20, 0x29, 0x00, 0x72, 0x00, 0x40, 0x01, 0x02, 0x03, 0x04};
    EXPECT_TRUE(a.receive(status.data(), (int)status.size()));
    EXPECT_EQ(a.get_status(), 0x1234);
    // A wait of 0 ms only polls. It also uses up the signal, which is why the repeated status
    // below can be seen to raise none.
    EXPECT_TRUE(a.event->wait(0));
    EXPECT_TRUE(a.receive(status.data(), (int)status.size()));
    EXPECT_FALSE(a.event->wait(0)); // unchanged: no signal

    EXPECT_TRUE(b.receive(status.data(), (int)status.size()));
    EXPECT_EQ(b.get_status(), 0x40 / 16 + 1 * 8);

    const Bytes identity{0x7E, 0x00, 0x06, 0x02, 0x00, 0x20, 0x29};
    // False means the message is not the bootloader's, so an identity reply stays available for
    // other handlers.
    EXPECT_FALSE(a.receive(identity.data(), (int)identity.size()));
    // Blocks outside a download are taken but not kept.
    const Bytes block{0x00, 0x20, 0x29, 0x00, 0x79, 0x01};
    EXPECT_TRUE(a.receive(block.data(), (int)block.size()));
    EXPECT_TRUE(a.get_download().empty());
}

TEST(Bootloader, SendsAFileAfterConfirmationOneAnsweredMessageAtATime)
{
    BootRig t;
    const std::vector<Bytes> firmware = {message({0x00, 0x20, 0x29, 0x00, 0x71, 0x01, 0x02}),
                                         message({0x00, 0x20, 0x29, 0x00, 0x71, 0x03}),
                                         message({0x00, 0x20, 0x29, 0x00, 0x75, 0x7F, 0x00, 0x11})};
    t.boot->send_file(t.write_file(firmware), t.done());
    ASSERT_TRUE(t.wait());
    EXPECT_EQ(t.result, 1);
    // Equality covers number, order and content: each message arrived once, and only after the one
    // before it had been answered.
    EXPECT_EQ(t.device.get_received(), firmware);
    EXPECT_EQ(t.titles(Kind::question), juce::StringArray({"Send to Zoduduv"}));
    EXPECT_EQ(t.titles(Kind::progress), juce::StringArray({"Connecting To Zoduduv", "Sending To Zoduduv"}));
    EXPECT_TRUE(t.titles(Kind::message).isEmpty());
    EXPECT_EQ(t.dialogs.last_status(), "Sending to Zoduduv");
    // The question is the first record, ahead of both progress windows, so nothing is connected
    // before the user agrees.
    EXPECT_TRUE(t.dialogs.get_records()[0].message.contains("3 messages"));
}

TEST(Bootloader, NothingIsSentWithoutConfirmationOrFromABadFile)
{
    {
        BootRig t;
        t.dialogs.queue_answer(false);
        t.boot->send_file(t.write_file({message({0x00, 0x20, 0x29, 0x00, 0x71, 0x01})}), t.done());
        ASSERT_TRUE(t.wait());
        EXPECT_EQ(t.result, 0);
        EXPECT_TRUE(t.device.get_received().empty());
        // Without progress windows, not even a connection was attempted after the refusal.
        EXPECT_TRUE(t.titles(Kind::progress).isEmpty());
    }
    {
        BootRig t;
        t.boot->send_file(t.write_file({message({0x7E, 0x00, 0x06, 0x01})}), t.done());
        ASSERT_TRUE(t.wait());
        EXPECT_EQ(t.result, 0);
        // A bad file is reported before anything is asked, so the user is never offered a file
        // that cannot be sent.
        EXPECT_TRUE(t.titles(Kind::question).isEmpty());
        EXPECT_EQ(t.titles(Kind::message), juce::StringArray({"Send to Zoduduv"}));
        EXPECT_TRUE(t.dialogs.get_records()[0].message.contains("is not for this device"));
        EXPECT_TRUE(t.device.get_received().empty());
    }
}

TEST(Bootloader, ASilentBootloaderEndsTheSendAfterTheTimeout)
{
    BootRig t;
    qvr_midi::BootTiming timing;
    // Replaces the 3000 ms of the rig, since this test has to sit out the whole time-out.
    timing.message_timeout_ms = 100;
    timing.reconnect_interval_ms = 10;
    t.boot->set_timing(timing);
    t.device.silent = true;
    t.boot->send_file(t.write_file({message({0x00, 0x20, 0x29, 0x00, 0x71, 0x01}),
                                    message({0x00, 0x20, 0x29, 0x00, 0x71, 0x02})}),
                      t.done());
    ASSERT_TRUE(t.wait());
    EXPECT_EQ(t.result, 0);
    // The second message waits for the answer to the first, so exactly one reaches the silent
    // device.
    EXPECT_EQ(t.device.get_received().size(), 1u);
    ASSERT_EQ(t.titles(Kind::message), juce::StringArray({"Send to Zoduduv"}));
    EXPECT_EQ(t.dialogs.get_records().back().message, "Failed to upload file contents to Zoduduv");
}

TEST(Bootloader, CannotConnectWhenTheDeviceIsMissing)
{
    BootRig t;
    // The old task must be gone before the new one is built. Assigning alone would construct the
    // second while the first still held the same port.
    t.boot.reset();
    t.boot = std::make_unique<Device_Bootloader>(t.rig.midi(), 0, "Nowhere", false);
    qvr_midi::BootTiming timing;
    timing.reconnect_interval_ms = 10;
    timing.reconnect_tries = 3;
    t.boot->set_timing(timing);
    t.boot->download(t.done());
    ASSERT_TRUE(t.wait());
    EXPECT_EQ(t.result, 0);
    ASSERT_EQ(t.titles(Kind::message), juce::StringArray({"Cannot connect to bootloader"}));
    EXPECT_EQ(
        t.dialogs.get_records().back().message,
        "If problem persists try entering bootloader manually by powering on Nowhere whilst holding its "
        "bootloader buttons");
    // The other device is still present in the list. It must not receive a start message meant for
    // the missing one.
    EXPECT_TRUE(t.device.starts.empty());
}

TEST(Bootloader, DownloadsSessionsIntoAFile)
{
    for (bool variant_b : {false, true})
    {
        SCOPED_TRACE(variant_b ? "variant B" : "variant A");
        BootRig t;
        t.boot.reset();
        t.boot = std::make_unique<Device_Bootloader>(t.rig.midi(), 0, "Zoduduv", variant_b);
        qvr_midi::BootTiming timing;
        timing.reconnect_interval_ms = 10;
        t.boot->set_timing(timing);
        // The chooser belonged to the task that was just replaced, so the new one needs its own;
        // without it the download could not reach `save_to`.
        t.boot->set_save_chooser(
            [&t](const juce::String& title, const juce::File& proposed, const juce::String& patterns,
                 std::function<void(juce::File)> chosen)
            {
                t.chooser_title = title;
                t.chooser_proposed = proposed;
                t.chooser_patterns = patterns;
                chosen(t.save_to);
            });

        t.boot->download(t.done());
        ASSERT_TRUE(t.wait());
        EXPECT_EQ(t.result, 1);
        ASSERT_EQ(t.device.starts.size(), 1u);
        EXPECT_EQ(t.device.starts[0], (variant_b ? qvr_midi::boot_start_b : qvr_midi::boot_start_a).copy());
        EXPECT_EQ(t.titles(Kind::progress),
                  juce::StringArray({"Connecting To Zoduduv", "Downloading From Zoduduv"}));
        EXPECT_EQ(t.chooser_title, "Save Sessions");
        EXPECT_EQ(t.chooser_patterns, "*.syx");
        EXPECT_EQ(t.chooser_proposed.getFileName(), "Zoduduv sessions.syx");

        juce::MemoryBlock saved;
        ASSERT_TRUE(t.save_to.loadFileAsData(saved));
        // The file holds the stream exactly as sent, start and end messages included, so it can be
        // compared with the device's own copy.
        EXPECT_EQ(
            Bytes((const juce::uint8*)saved.getData(), (const juce::uint8*)saved.getData() + saved.getSize()),
            t.device.sent_download);
        // Only the data blocks count here, not the start and end messages around them.
        EXPECT_EQ(t.boot->get_session().get_blocks_received(), 250);
    }
}

TEST(Bootloader, ADownloadLargerThanItsBufferFails)
{
    BootRig t;
    // The stream is 7017 bytes long, so 1000 bytes run out early: after the 9-byte start message
    // there is room for 35 of the 250 blocks, 989 bytes in total.
    t.boot->set_download_limits(250, 1000);
    t.boot->download(t.done());
    ASSERT_TRUE(t.wait());
    EXPECT_EQ(t.result, 0);
    EXPECT_TRUE(t.boot->get_session().has_overflowed());
    EXPECT_LE(t.boot->get_session().get_download().size(), 1000u);
    ASSERT_EQ(t.titles(Kind::message), juce::StringArray({"Fetch from Zoduduv"}));
    EXPECT_EQ(t.dialogs.get_records().back().message, "Failed to download from Zoduduv");
    // The chooser would have answered at once, so a missing file shows that a cut-off download is
    // dropped and not saved in part.
    EXPECT_FALSE(t.save_to.exists());
}
