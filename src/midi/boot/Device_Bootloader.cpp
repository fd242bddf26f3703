/*
 * Chains the stages of a bootloader transfer on the message thread, each started from the callback
 * of the one before. Sending checks the file, asks the user, connects and then runs a send task;
 * downloading connects, requests the data, runs a task that waits for it and then asks where to
 * save it. The received data reaches the shared session through a tap on the MIDI input,
 * separately from these callbacks. Each callback holds a weak token of this object and returns
 * without touching it once the object is gone. Stages end in `finish`, which clears the busy flag
 * and passes the result on.
 */
#include "midi/boot/Device_Bootloader.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/SysexTemplates.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"

namespace qvr_midi
{
namespace
{
/** The dialog layer's chooser for a file to write (it warns before replacing a file). */
void choose_with_dialogs(const juce::String& title, const juce::File& proposed, const juce::String& patterns,
                         std::function<void(juce::File)> chosen)
{
    qvr_platform::dialogs().choose_file_to_save(title, proposed, patterns,
                                                [chosen = std::move(chosen)](const juce::File& file) { chosen(file); });
}
} // namespace

// The block count only scales the progress display, while the byte count is a hard limit on what
// the session stores. The limits come to about 81 bytes a block for variant A and 300 for variant
// B, framing bytes included.
Device_Bootloader::Variant Device_Bootloader::variant(bool b)
{
    return b ? Variant{11615, 3484838, &boot_start_b} : Variant{27456, 2223974, &boot_start_a};
}

Device_Bootloader::Device_Bootloader(MIDIProcessor& processor, int port_index, juce::String name, bool b)
    : midi(processor), port(port_index), device_name(std::move(name)), variant_b(b),
      blocks_expected(variant(b).blocks_expected), buffer_bytes(variant(b).buffer_bytes),
      save_chooser(choose_with_dialogs), session(std::make_shared<BootSession>(b))
{
    // The tap captures the session and the port number but not `this`, so a message that is being
    // received never touches this object. Returning false for another port or a foreign message
    // tells the processor that it was not taken here.
    midi.set_sysex_tap([shared = session, port_index](int n, const juce::uint8* data, int length)
                       { return n == port_index && shared->receive(data, length); });
}

// Dropping the token first turns every outstanding callback into a no-op. A running task is not
// stopped here: it shares ownership of the session but refers to the MIDI processor, which must
// therefore outlive it.
Device_Bootloader::~Device_Bootloader()
{
    alive.reset();
    midi.set_sysex_tap({});
}

// Read when a download starts, so new limits do not affect one that is already running.
void Device_Bootloader::set_download_limits(int expected, size_t bytes)
{
    blocks_expected = expected;
    buffer_bytes = bytes;
}

void Device_Bootloader::warn(const juce::String& title, const juce::String& text)
{
    qvr_platform::dialogs().show_message(juce::MessageBoxIconType::WarningIcon, title, text, {}, {});
}

// The flag is cleared before the callback because `done` may start the next stage, which sets it
// again. Clearing it afterwards would mark that new task as not busy.
void Device_Bootloader::finish(const Done& done, bool success)
{
    busy = false;
    if (done)
        done(success);
}

// Ownership of the task passes to the dialog layer, so everything the task needs must be set
// before this call.
void Device_Bootloader::run_task(std::unique_ptr<BootloadTask> task)
{
    busy = true;
    qvr_platform::dialogs().run_with_progress(std::move(task));
}

//==================================================================================================
// Connecting

void Device_Bootloader::connect(Done done, bool input_only)
{
    if (busy)
        return finish(done, false);
    // Only `alive` owns the token, so it expires together with this object; the callback below
    // tests it before it uses `this`.
    std::weak_ptr<int> token = alive;
    const int command = input_only ? BootloadTask::reconnect_input : BootloadTask::reconnect_port;
    run_task(std::make_unique<BootloadTask>(
        midi, session, command, port, device_name, timing,
        [this, token, done](bool success, bool cancelled, int)
        {
            if (token.lock() == nullptr)
                return;
            // A cancel is the user's own choice and brings no warning, but it still ends the
            // operation with false.
            if (!success && !cancelled)
                warn("Cannot connect to bootloader",
                     "If problem persists try entering bootloader manually by powering on " + device_name +
                         " whilst holding its bootloader buttons");
            finish(done, success);
        }));
}

//==================================================================================================
// Sending a file

void Device_Bootloader::send_file(const juce::File& file, Done done)
{
    if (busy)
        return finish(done, false);
    // The file is split into messages and checked against the bootloader's header before the user
    // is asked, so a file that fails the check is turned down without a connection being opened.
    auto check = check_firmware_file(file, bootloader_header());
    if (!check.ok)
    {
        warn("Send to " + device_name,
             "The file " + file.getFileName() + " cannot be sent: " + check.problem + ".");
        return finish(done, false);
    }

    std::weak_ptr<int> token = alive;
    // The messages have to pass through two nested callbacks. A `std::function` must be copyable,
    // so they are held by a shared pointer and copying a callback does not copy the file's bytes.
    auto messages = std::make_shared<std::vector<std::vector<juce::uint8>>>(std::move(check.messages));
    qvr_platform::dialogs().ask_ok_cancel(
        juce::MessageBoxIconType::WarningIcon, "Send to " + device_name,
        "Send " + juce::String((int)messages->size()) + " messages (" + juce::String(check.bytes) +
            " bytes) from " + file.getFileName() + " to " + device_name +
            "?\n\nThe file holds well-formed messages for this device, but whether it is genuine, "
            "intact and meant for this model cannot be checked. Send only files from the maker.",
        "Send", "Cancel",
        [this, token, messages, done](bool ok)
        {
            if (token.lock() == nullptr)
                return;
            if (!ok)
                return finish(done, false);
            // Connecting waits for the user's consent, so a refused dialog leaves the port as it
            // was.
            connect(
                [this, token, messages, done](bool connected)
                {
                    if (token.lock() == nullptr)
                        return;
                    if (!connected)
                        return finish(done, false);
                    // Moves the messages out and leaves the shared list empty, which is fine
                    // because the connect callback runs once per attempt to send.
                    start_send(std::move(*messages), done);
                });
        });
}

void Device_Bootloader::start_send(std::vector<std::vector<juce::uint8>> messages, Done done)
{
    std::weak_ptr<int> token = alive;
    auto task = std::make_unique<BootloadTask>(
        midi, session, BootloadTask::send, port, device_name, timing,
        [this, token, done](bool success, bool cancelled, int)
        {
            if (token.lock() == nullptr)
                return;
            // Reached on a failed send or a missing answer. Messages sent before that point are
            // not taken back.
            if (!success && !cancelled)
                warn("Send to " + device_name, "Failed to upload file contents to " + device_name);
            finish(done, success);
        });
    // Must come before `run_task`, because the task's thread reads this list as soon as it runs.
    task->messages = std::move(messages);
    run_task(std::move(task));
}

//==================================================================================================
// Downloading

void Device_Bootloader::download(Done done)
{
    if (busy)
        return finish(done, false);
    std::weak_ptr<int> token = alive;
    connect(
        [this, token, done](bool connected)
        {
            if (token.lock() == nullptr)
                return;
            if (!connected)
                return finish(done, false);
            // By now the connect stage has cleared the busy flag; the download task sets it again.
            start_download(done);
        });
}

void Device_Bootloader::start_download(Done done)
{
    // The session is prepared before the request goes out, because the device may answer on the
    // input thread before the next line here has run.
    session->start_download(blocks_expected, buffer_bytes);
    const auto& start = *variant(variant_b).start;
    // If the request cannot be sent there is nothing to wait for, so the failure is reported at
    // once instead of after a task's timeout.
    if (!midi.send_sysex(port, start.bytes, start.size, 0, 0))
    {
        warn("Fetch from " + device_name, "Failed to download from " + device_name);
        return finish(done, false);
    }

    std::weak_ptr<int> token = alive;
    // The task sends nothing itself, it only waits. Blocks that arrive before its thread is
    // running are already kept in the session, and the event stays signalled until it is waited
    // on.
    run_task(std::make_unique<BootloadTask>(midi, session, BootloadTask::download, port, device_name, timing,
                                            [this, token, done](bool success, bool cancelled, int)
                                            {
                                                if (token.lock() == nullptr)
                                                    return;
                                                // Success means the end message was received and
                                                // everything fitted in the buffer, so a partial
                                                // download is not offered for saving.
                                                if (!success)
                                                {
                                                    if (!cancelled)
                                                        warn("Fetch from " + device_name,
                                                             "Failed to download from " + device_name);
                                                    return finish(done, false);
                                                }
                                                // `finish` is left to the save stage, so the object
                                                // stays busy while the chooser is open.
                                                save_download(done);
                                            }));
}

void Device_Bootloader::save_download(Done done)
{
    std::weak_ptr<int> token = alive;
    const auto proposed = qvr_platform::Folders::documents().getChildFile(device_name + " sessions.syx");
    save_chooser("Save Sessions", proposed, "*.syx",
                 [this, token, done](juce::File file)
                 {
                     if (token.lock() == nullptr)
                         return;
                     if (file == juce::File())
                         return finish(done, false);
                     // Takes a copy under the session's lock, so the file is written from data
                     // that later messages cannot change.
                     const auto data = session->get_download();
                     // The extension is forced whatever name was chosen: "backup.txt" is written
                     // as "backup.syx".
                     const bool written =
                         file.withFileExtension("syx").replaceWithData(data.data(), data.size());
                     if (!written)
                         warn("Fetch from " + device_name, "Cannot write " + file.getFullPathName());
                     // The caller's result covers the file as well: a complete download that could
                     // not be written counts as failed.
                     finish(done, written);
                 });
}

} // namespace qvr_midi
