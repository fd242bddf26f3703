#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qvr_app
{
class AudioApp_Interface;
class AppState;
} // namespace qvr_app

namespace qvr_midi
{
class MIDIProcessor;
class Preset;
class Presets;
class Sysex_Processor;

/** Copies the per-preset editor lists (XY assignments, motion and step-sequence data) of
    `source` into `target`; nothing when both are the same preset. */
void copy_preset_list(Preset& target, const Preset& source);
} // namespace qvr_midi

namespace qvr_gui
{

/** What the progress window shows of a bulk job: the item in progress, the number of items, the
    fraction done and a status line. */
struct Bulk_Progress
{
    int position = 0;    ///< the item in progress (items done when finished)
    int count = 0;       ///< number of items
    double fraction = 0; ///< 0 to 1
    juce::String status; ///< "Fetching 3 of 128", or the final message
};

/** One operation over many presets, run item by item on a thread of its own: initialising,
    fetching from the synthesizer, uploading to it, sending programs with their patch data,
    streaming SysEx messages, fetching or sending tuning tables, or auto-saving. Each item is one
    request (or one local step); a reply is awaited for at most `reply_timeout_ms`, and the
    settings "bulk_fetch_interval" and "bulk_upload_interval" pace the items.

    The job holds no thread and no window: a Runner gives it its waits, its cancel flag and its
    progress display (the progress window's thread in the plug-in, the test in tests). Received
    dumps are stored by the device layer's dispatcher, which signals the job's reply event. */
class BulkPresetJob
{
public:
    /** What to do with each item (values as stored in settings and sent by callers). */
    enum class Cmd
    {
        init = 0,                ///< initialise preset w as "Init " + the store's item name
        fetch = 1,               ///< fetch synthesizer slot w and wait for the dump
        fetch_selected = 2,      ///< the same over a list of indices
        fetch_with_progress = 3, ///< one fetch of the current buffer that arrives in count blocks
        upload = 4,              ///< upload preset w to slot w + offset
        upload_secondary = 5,    ///< the second upload operation (none on this synthesizer)
        upload_burn = 6,         ///< as upload, burnt into the synthesizer's memory
        send_programs = 7,       ///< bank 0 / program on channel 16, then the patch to the edit buffer
        send_sysex_stream = 8,   ///< the next F7-terminated message of a stream
        fetch_tuning = 9,        ///< request tuning program w + 1 and wait
        send_tuning = 10,        ///< send tuning table w
        auto_save = 11           ///< auto-save preset w
    };

    /** The thread side: waits, cancellation and the display of progress. */
    class Runner
    {
    public:
        virtual ~Runner() = default;
        /** Whether the job has been asked to stop (the window's "Cancel"). */
        virtual bool should_exit() = 0;
        /** Waits until `event` is signalled, `ms` have passed or the job is asked to stop;
            answers whether the event was signalled. */
        virtual bool wait_for(juce::WaitableEvent& event, int ms) = 0;
        /** Pauses for `ms` (returns early when the job is asked to stop). */
        virtual void pause(int ms) = 0;
        /** The progress changed (called on the job's thread). */
        virtual void progress_changed(const Bulk_Progress& progress) = 0;
    };

    /** How long each item waits for its reply. */
    static constexpr int reply_timeout_ms = 5000;
    /** Polls of the block-wise fetch, and their spacing. */
    static constexpr int block_polls = 300;
    static constexpr int block_poll_ms = 100;
    /** Spacing of program, stream and tuning sends. */
    static constexpr int send_spacing_ms = 100;

    /** The range form: `count` items from source bank x count (source bank -1: from 0); uploads
        go (target bank - source bank) x count slots further on (target bank -1: no offset).
        `kind`: 1 patch, 2 multi, 4 wavetable. The store may be null only for commands that use
        none. */
    BulkPresetJob(qvr_app::AudioApp_Interface* app, qvr_midi::MIDIProcessor* midi, qvr_midi::Presets* store,
                  Cmd command, int count, int kind, int source_bank, int target_bank);

    /** The list form: item i works on preset indices[i]; no banks. */
    BulkPresetJob(qvr_app::AudioApp_Interface* app, qvr_midi::MIDIProcessor* midi, qvr_midi::Presets* store,
                  Cmd command, int kind, std::vector<int> indices);

    /** The SysEx-stream form: one item per F7 among the first `length` bytes of `data` (copied). */
    BulkPresetJob(qvr_app::AudioApp_Interface* app, qvr_midi::MIDIProcessor* midi, const juce::uint8* data,
                  juce::int64 length);

    ~BulkPresetJob();

    BulkPresetJob(const BulkPresetJob&) = delete;
    BulkPresetJob& operator=(const BulkPresetJob&) = delete;

    /** Walks the items on the calling thread; answers whether every item succeeded (false when
        cancelled). Run it once. */
    bool run(Runner& runner);

    /** Ends the job's part in the SysEx processor: its reply event is taken back and a request
        of this job still waiting for its reply is withdrawn, so that no later dump is taken as
        its answer. Called after run (the task does it on the message thread); harmless twice. */
    void finish();

    /** Success so far (the final flag after run). */
    bool is_ok() const noexcept { return ok.load(); }
    /** Whether run stopped because it was asked to. */
    bool was_cancelled() const noexcept { return cancelled.load(); }
    /** The final message: what was done, or why it stopped. */
    juce::String get_message() const;
    /** The progress as the window shows it. */
    Bulk_Progress get_progress() const;

    Cmd get_command() const noexcept { return command; }
    int get_count() const noexcept { return count; }
    int get_kind() const noexcept { return kind; }
    /** The first preset index of the range form (source bank x count, or 0). */
    int get_start() const noexcept { return start; }
    /** The slot offset of uploads ((target bank - source bank) x count, or 0). */
    int get_offset() const noexcept { return offset; }
    /** The preset index item i works on. */
    int index_of_item(int i) const;

    /** The number of F7 bytes among the first `length` bytes: the stream form's item count. */
    static int count_stream_messages(const juce::uint8* data, juce::int64 length);

    /** Checks a stream of SysEx messages before any is sent: every message framed F0 ... F7 with
        data bytes below 0x80, nothing between messages, and, when `header` is not empty, each
        message beginning with it. Answers the number of messages, or -1 with the reason in
        `error`. */
    static int check_stream(const juce::uint8* data, juce::int64 length,
                            const std::vector<juce::uint8>& header, juce::String& error);

    /** The text of a memory slot for messages: "A001" for index 0, "B128" for index 255. */
    static juce::String slot_text(int index);

    /** Whether the owner should refresh its display after the job (init and fetches). */
    bool changes_store() const noexcept;

    /** What the launcher calls once, on the message thread, after the job ended: success (false
        when cancelled), the command and the final message. */
    using Completion = std::function<void(bool success, Cmd command, const juce::String& message)>;

private:
    struct Reply;

    void run_items(Runner& runner);
    void run_block_fetch(Runner& runner);
    bool run_item(Runner& runner, int i, int w);
    bool do_init(int w, int i);
    bool do_fetch(Runner& runner, int w);
    bool do_upload(Runner& runner, int w, bool burn);
    bool do_upload_secondary(Runner& runner, int i);
    bool do_send_programs(Runner& runner, int w);
    bool do_send_stream(Runner& runner);
    bool do_fetch_tuning(Runner& runner, int w);
    bool do_send_tuning(Runner& runner, int w);
    bool await(Runner& runner, const juce::String& what);
    void fail(const juce::String& why);
    void report(Runner& runner, int position, const juce::String& status);
    qvr_midi::Sysex_Processor* sysex() const;
    bool connected() const;
    qvr_app::AppState* state() const;
    int int_setting(const char* key, int def) const;
    juce::String verb() const;
    juce::String past_tense() const;
    juce::String noun(int n) const;

    qvr_app::AudioApp_Interface* app;
    qvr_midi::MIDIProcessor* midi;
    qvr_midi::Presets* store;
    const Cmd command;
    int count = 0;
    int kind = 1;
    int source_bank = -1, target_bank = -1;
    int start = 0, offset = 0;
    std::vector<juce::uint8> stream;
    size_t stream_position = 0;
    std::atomic<int> position{0};
    std::atomic<bool> ok{true};
    std::atomic<bool> cancelled{false};
    std::vector<int> indices;

    std::shared_ptr<Reply> reply;
    int fetch_interval = 0, upload_interval = 100;

    mutable std::mutex text_mutex;
    juce::String message;
    Bulk_Progress progress;
};

} // namespace qvr_gui
