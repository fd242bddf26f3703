#pragma once

#include "midi/sysex/Sysex_Processor.h"
#include "platform/Dialogs.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qvr_midi
{
class MIDIProcessor;

/** Waits and retries of the bootloader protocol; tests shorten them. */
struct BootTiming
{
    int message_timeout_ms = 30000;  ///< longest wait for the bootloader's answer to one message
    int reconnect_interval_ms = 500; ///< pause between two reconnect attempts
    int reconnect_tries = 20;        ///< attempts before reconnecting counts as failed
};

/** What the bootloader sends, shared between the MIDI input thread that receives it and the task
    that waits for it. Every received bootloader message ends in a signal of `event` when it
    matters to the waiter: a changed status, every 100th download block, the end of a download,
    or a download that no longer fits its buffer. */
class BootSession
{
public:
    /** `status_b` selects how the device variant encodes its status (see receive). */
    explicit BootSession(bool status_b);

    BootSession(const BootSession&) = delete;
    BootSession& operator=(const BootSession&) = delete;

    /** One received message, F0 and F7 excluded; false when it is no bootloader message (the
        maker's ID 00 20 29, 00 and a command byte). Data byte 4 is the command: 77 starts a
        download, 79 is a block, 7A ends it; any other carries a status in data bytes 6 to 10
        (variant A: byte 7 x 4096 + byte 8 x 256 + byte 9 x 16 + byte 10; variant B: byte 6 / 16
        + byte 7 x 8). MIDI input thread. */
    bool receive(const juce::uint8* data, int length);

    /** Prepares a download of about `blocks_expected` blocks into a buffer of `capacity` bytes. */
    void start_download(int blocks_expected, size_t capacity);

    bool is_complete() const;
    /** The download outgrew its buffer (the rest was dropped). */
    bool has_overflowed() const;
    /** Blocks received, counted in steps of 100. */
    int get_blocks_received() const noexcept { return blocks_received.load(); }
    int get_blocks_expected() const noexcept { return blocks_expected.load(); }
    /** The last status value, -1 before the first. */
    int get_status() const;
    /** The downloaded messages, F0 ... F7 each, back to back. */
    std::vector<juce::uint8> get_download() const;

    /** The event a waiting task waits on. */
    const Sysex_Processor::Event_Ptr event = std::make_shared<juce::WaitableEvent>();

private:
    bool append(std::initializer_list<juce::uint8> prefix, const juce::uint8* data, int length,
                bool terminate);

    const bool variant_b;
    mutable std::mutex mutex;
    std::vector<juce::uint8> buffer;
    size_t capacity = 0;
    bool downloading = false, complete = false, overflow = false;
    int blocks = 0, status = -1;
    std::atomic<int> blocks_received{0}, blocks_expected{0};
};

/** One bootloader transfer on its own thread under a progress window of the dialog layer:
    sending a file's messages (command 2), downloading (3), or reconnecting the bootloader's
    input (4) or a port's input and output (5). The dialog layer deletes the task afterwards. */
class BootloadTask : public qvr_platform::ProgressTask
{
public:
    enum Command
    {
        send = 2,
        download = 3,
        reconnect_input = 4,
        reconnect_port = 5
    };

    /** Told on the message thread when the task has ended: success (false when cancelled) and
        the command. */
    using Finished = std::function<void(bool success, bool cancelled, int command)>;

    BootloadTask(MIDIProcessor& midi, std::shared_ptr<BootSession> session, int command, int port,
                 juce::String device_name, BootTiming timing, Finished on_finished);
    ~BootloadTask() override;

    /** The messages a send task sends, in order, F0 ... F7 each. */
    std::vector<std::vector<juce::uint8>> messages;

    juce::String get_title() const override;
    void run(qvr_platform::ProgressControl& control) override;
    void stop_requested() override;
    void threadComplete(bool cancelled) override;

    bool is_ok() const noexcept { return ok.load(); }

private:
    void run_send(qvr_platform::ProgressControl& control);
    void run_download(qvr_platform::ProgressControl& control);
    void run_reconnect(qvr_platform::ProgressControl& control);
    /** One reconnect attempt on the message thread. */
    static bool reconnect_step(MIDIProcessor& midi, int command, int port, const juce::String& name);

    MIDIProcessor& midi;
    Sysex_Processor* sysex;
    std::shared_ptr<BootSession> session;
    const int command, port;
    const juce::String device_name;
    const BootTiming timing;
    Finished on_finished;
    std::atomic<bool> ok{true}, done{false};
    juce::WaitableEvent stop_event{true};
};

} // namespace qvr_midi
