/*
 * Collects what a bootloader sends and runs the transfers that depend on it. The input thread
 * feeds messages to the session, which stores download blocks or a status under its mutex and
 * signals an event when the waiter should look again. The task's own thread sleeps on that event:
 * a send waits for it after each message, a download until the session is complete or has
 * overflowed. Reconnecting instead posts each attempt to the message thread and waits for its
 * result. A stop request signals the events so that these waits end early, and the outcome is
 * reported once the thread has completed.
 */
#include "midi/boot/BootloadTask.h"

#include "midi/MIDIProcessor.h"

namespace qvr_midi
{
namespace
{
constexpr juce::uint8 cmd_start = 0x77;
constexpr juce::uint8 cmd_block = 0x79;
constexpr juce::uint8 cmd_end = 0x7A;
constexpr int blocks_per_signal = 100;
} // namespace

//==================================================================================================
// The session

BootSession::BootSession(bool status_b) : variant_b(status_b) {}

// Has to run before the device is asked to start, since `receive` drops download messages while
// `downloading` is false. Resetting the event keeps an older signal from ending the first wait.
void BootSession::start_download(int expected, size_t bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    buffer.clear();
    capacity = bytes;
    downloading = true;
    complete = overflow = false;
    blocks = 0;
    blocks_received = 0;
    blocks_expected = expected;
    event->reset();
}

// Adds one message piece, with the caller holding the mutex. The room is checked for prefix, data
// and terminator together, so a piece is stored whole or not at all: a terminated one of 100 bytes
// with a two-byte prefix needs 103. An overflow also ends the download, so later blocks are
// ignored.
bool BootSession::append(std::initializer_list<juce::uint8> prefix, const juce::uint8* data, int length,
                         bool terminate)
{
    const size_t needed = prefix.size() + (size_t)length + (terminate ? 1u : 0u);
    if (buffer.size() + needed > capacity)
    {
        overflow = true;
        downloading = false;
        return false;
    }
    buffer.insert(buffer.end(), prefix);
    buffer.insert(buffer.end(), data, data + length);
    if (terminate)
        buffer.push_back(0xF7);
    return true;
}

// Returns true for every message with the bootloader's header, even one that changes nothing, such
// as a block outside a download.
bool BootSession::receive(const juce::uint8* data, int length)
{
    static const juce::uint8 header[] = {0x00, 0x20, 0x29, 0x00};
    // The length is tested before the comparison because the header and the command byte take up
    // the first five bytes.
    if (data == nullptr || length < 5 || !std::equal(std::begin(header), std::end(header), data))
        return false;

    bool signal = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        switch (data[4])
        {
        case cmd_start:
            if (!downloading)
                break;
            // A repeated start message begins the download again from an empty buffer.
            buffer.clear();
            blocks = 0;
            blocks_received = 0;
            signal = !append({0xF0}, data, length, false);
            break;
        case cmd_block:
            // An empty buffer means that no start message has been stored yet, so there is no open
            // message the block could follow.
            if (!downloading || buffer.empty())
                break;
            // The messages arrive without their frame bytes, so F7 first closes the stored message
            // before and F0 opens this one. Only the end message adds its own closing F7.
            if (!append({0xF7, 0xF0}, data, length, false))
                signal = true;
            else if (++blocks % blocks_per_signal == 0)
            {
                // The waiter sees the count only at these points: a download of 250 blocks shows
                // 100, then 200, and 250 once the end message is in.
                blocks_received = blocks;
                signal = true;
            }
            break;
        case cmd_end:
            if (!downloading || buffer.empty())
                break;
            if (append({0xF7, 0xF0}, data, length, true))
            {
                complete = true;
                downloading = false;
                blocks_received = blocks;
            }
            signal = true;
            break;
        default:
        {
            // Byte 10 is the last one a status may read, so shorter messages are ignored for both
            // variants.
            if (length < 11)
                break;
            // For example, bytes 7 to 10 of 1, 2, 3, 4 give 4096 + 512 + 48 + 4 = 4660 in variant
            // A, and bytes 6 and 7 of 32 and 3 give 2 + 24 = 26 in variant B.
            const int value = variant_b ? data[6] / 16 + data[7] * 8
                                        : data[7] * 4096 + data[8] * 256 + data[9] * 16 + data[10];
            if (value != status)
            {
                status = value;
                signal = true;
            }
            break;
        }
        }
    }
    // Signalled after the mutex is released, so the woken thread does not run straight into a held
    // lock.
    if (signal)
        event->signal();
    return true;
}

bool BootSession::is_complete() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return complete;
}

bool BootSession::has_overflowed() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return overflow;
}

int BootSession::get_status() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return status;
}

std::vector<juce::uint8> BootSession::get_download() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return buffer;
}

//==================================================================================================
// The task

BootloadTask::BootloadTask(MIDIProcessor& processor, std::shared_ptr<BootSession> shared, int cmd,
                           int port_index, juce::String name, BootTiming t, Finished finished)
    : midi(processor), sysex(processor.get_sysex_processor()), session(std::move(shared)), command(cmd),
      port(port_index), device_name(std::move(name)), timing(t), on_finished(std::move(finished))
{
}

BootloadTask::~BootloadTask() = default;

juce::String BootloadTask::get_title() const
{
    switch (command)
    {
    case send:
        return "Sending To " + device_name;
    case download:
        return "Downloading From " + device_name;
    default:
        return "Connecting To " + device_name;
    }
}

void BootloadTask::run(qvr_platform::ProgressControl& control)
{
    ok = true;
    // Lends the session's event to the SysEx processor for the length of the run; it is taken back
    // below on every path.
    if (sysex != nullptr)
        sysex->set_reply_event(session->event);
    if (command == send)
        run_send(control);
    else if (command == download)
        run_download(control);
    else if (command == reconnect_input || command == reconnect_port)
        run_reconnect(control);
    else
        ok = false;
    if (sysex != nullptr)
        sysex->set_reply_event(nullptr);
}

void BootloadTask::run_send(qvr_platform::ProgressControl& control)
{
    control.set_status("Sending to " + device_name);
    const auto count = messages.size();
    for (size_t i = 0; i < count && ok && !control.should_exit(); ++i)
    {
        control.set_progress((double)i / (double)count);
        const auto& m = messages[i];
        // Reset before sending, not after: a quick answer would otherwise be wiped out, and a
        // leftover signal would count as the answer to this message.
        session->event->reset();
        if (!midi.send_sysex(port, m.data(), (int)m.size(), 0, 0))
        {
            ok = false;
            break;
        }
        // A timeout makes this false and ends the loop, so the remaining messages are not sent.
        ok = session->event->wait(timing.message_timeout_ms);
    }
}

void BootloadTask::run_download(qvr_platform::ProgressControl& control)
{
    // The timeout applies to each wait, not to the whole download. The event resets itself when a
    // wait succeeds, so each pass needs a new signal.
    while (ok && !control.should_exit() && !session->is_complete() && !session->has_overflowed())
    {
        // At least 1, to avoid dividing by zero. The result is capped as well, because more blocks
        // than expected may arrive.
        const int expected = juce::jmax(1, session->get_blocks_expected());
        control.set_progress(juce::jmin(1.0, (double)session->get_blocks_received() / expected));
        ok = session->event->wait(timing.message_timeout_ms);
    }
    // A stop request also wakes the wait and leaves `ok` true, so completeness is checked once
    // more here.
    ok = ok && session->is_complete() && !session->has_overflowed();
}

bool BootloadTask::reconnect_step(MIDIProcessor& midi, int command, int port, const juce::String& name)
{
    auto* p = midi.get_port(port);
    if (p == nullptr)
        return false;
    if (command == reconnect_port)
        return midi.reconnect_port(port, name);
    p->refresh_devices(false, true);
    return p->open_input_by_name(name, false);
}

void BootloadTask::run_reconnect(qvr_platform::ProgressControl& control)
{
    ok = false;
    done = false;
    for (int attempt = 0; attempt < timing.reconnect_tries && !done && !control.should_exit(); ++attempt)
    {
        control.set_progress((double)attempt / (double)timing.reconnect_tries);
        // The first attempt runs at once; 20 tries at 500 ms thus pause 19 times, 9.5 seconds in
        // all. Waiting on the stop event lets a cancel cut the pause short.
        if (attempt > 0)
            stop_event.wait(timing.reconnect_interval_ms);
        if (control.should_exit())
            break;

        // Ports are opened on the message thread; this thread waits for the step's answer.
        auto step_done = std::make_shared<juce::WaitableEvent>(true);
        // Shared with the posted step, which captures copies and not the task itself, so both
        // objects stay valid if this thread gives up waiting first.
        auto result = std::make_shared<std::atomic<bool>>(false);
        juce::MessageManager::callAsync(
            [processor = &midi, cmd = command, index = port, name = device_name, step_done, result]
            {
                *result = reconnect_step(*processor, cmd, index, name);
                step_done->signal();
            });
        // Waits in slices of 50 ms so that a cancel is noticed even while the message thread is
        // busy.
        while (!step_done->wait(50))
            if (control.should_exit())
                return; // the step may still run: it only uses the MIDI processor
        if (*result)
        {
            done = true;
            ok = true;
        }
    }
}

// Wakes whichever wait is running: the pause between reconnect attempts, or the wait for an answer
// or download block.
void BootloadTask::stop_requested()
{
    stop_event.signal();
    session->event->signal();
}

void BootloadTask::threadComplete(bool cancelled)
{
    if (on_finished)
        on_finished(ok && !cancelled, cancelled, command);
}

} // namespace qvr_midi
