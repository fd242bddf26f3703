// The bulk job: its forms, the item loop, progress and the final message.
#include "presets/BulkPresetJob.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "presets/BulkPresetReply.h"
#include "presets/Presets.h"
#include "core/AppState.h"

namespace qvr_gui
{

BulkPresetJob::BulkPresetJob(qvr_app::AudioApp_Interface* application,
                             qvr_midi::MIDIProcessor* midi_processor, qvr_midi::Presets* preset_store,
                             Cmd cmd, int item_count, int item_kind, int source, int target)
    : app(application), midi(midi_processor), store(preset_store), command(cmd),
      count(std::max(0, item_count)), kind(item_kind), source_bank(source), target_bank(target),
      reply(std::make_shared<Reply>())
{
    // Banks are taken to be as long as the job: source bank 2 with 128 items starts at index 256.
    start = source_bank != -1 ? source_bank * count : 0;
    // The distance from a source index to its target: from bank 2 to bank 0 with 128 items it is
    // -256. Without a target bank it is 0.
    offset = target_bank != -1 ? (target_bank - source_bank) * count : 0;
}

// The count is read from the list before the list is moved. Members are initialised in the order
// the class declares them, so count must stay declared before indices.
BulkPresetJob::BulkPresetJob(qvr_app::AudioApp_Interface* application,
                             qvr_midi::MIDIProcessor* midi_processor, qvr_midi::Presets* preset_store,
                             Cmd cmd, int item_kind, std::vector<int> list)
    : app(application), midi(midi_processor), store(preset_store), command(cmd),
      count(static_cast<int>(list.size())), kind(item_kind), indices(std::move(list)),
      reply(std::make_shared<Reply>())
{
}

// Copies the bytes, so the caller's buffer need not outlive this call. There is one item per
// message, and no store.
BulkPresetJob::BulkPresetJob(qvr_app::AudioApp_Interface* application,
                             qvr_midi::MIDIProcessor* midi_processor, const juce::uint8* data,
                             juce::int64 length)
    : app(application), midi(midi_processor), store(nullptr), command(Cmd::send_sysex_stream),
      count(count_stream_messages(data, length)), kind(0), reply(std::make_shared<Reply>())
{
    if (data != nullptr && length > 0)
        stream.assign(data, data + length);
}

BulkPresetJob::~BulkPresetJob()
{
    finish();
}

// With a list, the item's entry in it, or -1 outside the list: for 5 and 9, item 1 gives 9 and
// item 2 gives -1. Without a list, the index runs on from the start, with no check of the range.
int BulkPresetJob::index_of_item(int i) const
{
    if (!indices.empty())
        return i >= 0 && i < static_cast<int>(indices.size()) ? indices[static_cast<size_t>(i)] : -1;
    return start + i;
}

int BulkPresetJob::count_stream_messages(const juce::uint8* data, juce::int64 length)
{
    if (data == nullptr || length <= 0)
        return 0;
    // Counting the end bytes is enough for well-formed data: F7 closes a message and can't occur
    // inside it, where data bytes stay below 0x80.
    return static_cast<int>(std::count(data, data + length, static_cast<juce::uint8>(0xF7)));
}

// Returns the number of messages, or -1 with the reason in the error text. The data must be
// complete messages back to back; a stray byte between two of them is an error. An empty header
// accepts messages of any device.
int BulkPresetJob::check_stream(const juce::uint8* data, juce::int64 length,
                                const std::vector<juce::uint8>& header, juce::String& error)
{
    int messages = 0;
    juce::int64 i = 0;
    while (i < length)
    {
        const juce::String where = "message " + juce::String(messages + 1);
        if (data[i] != 0xF0)
        {
            error = "Byte " + juce::String(i) + " is not the start of a SysEx message (" + where + ")";
            return -1;
        }
        juce::int64 end = i + 1;
        // Stops at the first byte with the top bit set, which must be F7. A new F0 before that
        // means the message was never closed.
        while (end < length && data[end] < 0x80)
            ++end;
        if (end >= length || data[end] != 0xF7)
        {
            error = "The " + where + " is not terminated by F7";
            return -1;
        }
        // The size includes F0 and F7. The header is compared from F0 on and needs room for F7
        // after it, so a header of 5 bytes asks for at least 6.
        const auto size = static_cast<size_t>(end - i + 1);
        if (!header.empty() &&
            (size < header.size() + 1 || !std::equal(header.begin(), header.end(), data + i)))
        {
            error = "The " + where + " is not a message for this synthesizer";
            return -1;
        }
        ++messages;
        i = end + 1;
    }
    // Reached only with empty data, since any byte is either part of a counted message or has
    // already failed above.
    if (messages == 0)
        error = "The data holds no SysEx message";
    return messages == 0 ? -1 : messages;
}

// Letters stand for groups of 128 and numbers start at 1: 0 is "A001", 127 is "A128" and 300 is
// "C045".
juce::String BulkPresetJob::slot_text(int index)
{
    if (index < 0)
        return "the edit buffer";
    return juce::String::charToString(static_cast<juce::juce_wchar>('A' + index / 128)) +
           juce::String(index % 128 + 1).paddedLeft('0', 3);
}

bool BulkPresetJob::changes_store() const noexcept
{
    return command == Cmd::init || command == Cmd::fetch || command == Cmd::fetch_selected ||
           command == Cmd::fetch_with_progress;
}

// May be null, as may state() below; callers have to allow for it.
qvr_midi::Sysex_Processor* BulkPresetJob::sysex() const
{
    return midi != nullptr ? midi->get_sysex_processor() : nullptr;
}

qvr_app::AppState* BulkPresetJob::state() const
{
    return app != nullptr ? app->get_app_state() : nullptr;
}

int BulkPresetJob::int_setting(const char* key, int def) const
{
    auto* s = state();
    return s != nullptr ? static_cast<int>(s->get_property_with_default(key, def)) : def;
}

juce::String BulkPresetJob::verb() const
{
    switch (command)
    {
    case Cmd::init:
        return "Initialising";
    case Cmd::fetch:
    case Cmd::fetch_selected:
    case Cmd::fetch_with_progress:
        return "Fetching";
    case Cmd::upload:
    case Cmd::upload_secondary:
    case Cmd::upload_burn:
        return "Uploading";
    case Cmd::send_programs:
        return "Sending program";
    case Cmd::send_sysex_stream:
        return "Sending message";
    case Cmd::fetch_tuning:
        return "Fetching tuning";
    case Cmd::send_tuning:
        return "Sending tuning";
    case Cmd::auto_save:
        return "Saving";
    }
    return {};
}

juce::String BulkPresetJob::past_tense() const
{
    switch (command)
    {
    case Cmd::init:
        return "Initialised";
    case Cmd::fetch:
    case Cmd::fetch_selected:
    case Cmd::fetch_with_progress:
    case Cmd::fetch_tuning:
        return "Fetched";
    case Cmd::upload:
    case Cmd::upload_secondary:
    case Cmd::upload_burn:
        return "Uploaded";
    case Cmd::auto_save:
        return "Saved";
    case Cmd::send_programs:
    case Cmd::send_sysex_stream:
    case Cmd::send_tuning:
        return "Sent";
    }
    return {};
}

juce::String BulkPresetJob::noun(int n) const
{
    if (command == Cmd::send_sysex_stream)
        return n == 1 ? "message" : "messages";
    if (command == Cmd::fetch_tuning || command == Cmd::send_tuning)
        return n == 1 ? "tuning table" : "tuning tables";
    juce::String word = store != nullptr ? store->get_item_name().toLowerCase() : juce::String("preset");
    if (word.isEmpty())
        word = "preset";
    if (n == 1)
        return word;
    // Gives "patches" for "patch" and "presets" for "preset".
    return word.endsWith("ch") || word.endsWith("s") ? word + "es" : word + "s";
}

void BulkPresetJob::report(Runner& runner, int pos, const juce::String& status)
{
    Bulk_Progress copy;
    {
        std::lock_guard<std::mutex> lock(text_mutex);
        position = pos;
        progress.position = pos;
        progress.count = count;
        progress.fraction = count > 0 ? static_cast<double>(pos) / count : 1.0;
        progress.status = status;
        // The runner gets a copy after the lock is released, so its handler can call
        // get_progress() without blocking on the same mutex.
        copy = progress;
    }
    runner.progress_changed(copy);
}

void BulkPresetJob::fail(const juce::String& why)
{
    ok = false;
    std::lock_guard<std::mutex> lock(text_mutex);
    // The first reason is kept, so a later failure or the cancel text doesn't hide the cause.
    if (message.isEmpty())
        message = why;
}

juce::String BulkPresetJob::get_message() const
{
    std::lock_guard<std::mutex> lock(text_mutex);
    return message;
}

Bulk_Progress BulkPresetJob::get_progress() const
{
    std::lock_guard<std::mutex> lock(text_mutex);
    return progress;
}

bool BulkPresetJob::run(Runner& runner)
{
    ok = true;
    fetch_interval = int_setting("bulk_fetch_interval", 0);
    upload_interval = int_setting("bulk_upload_interval", 100);

    if (command == Cmd::fetch_with_progress)
        run_block_fetch(runner);
    else
        run_items(runner);

    // A request still waiting (cancelled, or given up) must not take a later dump as its answer.
    reply->withdraw(sysex());

    // Read before the final report, which writes the position itself.
    const int done = position.load();
    if (cancelled)
        fail("Cancelled after " + juce::String(done) + " of " + juce::String(count) + " " + noun(count));
    juce::String final_text;
    if (ok)
    {
        // The lock must end with this block, because report() takes the same mutex.
        std::lock_guard<std::mutex> lock(text_mutex);
        final_text = message = past_tense() + " " + juce::String(count) + " " + noun(count);
    }
    else
        final_text = get_message();
    // A job that failed or was cancelled leaves the progress at the items done, not at the full
    // count.
    report(runner, ok ? count : done, final_text);
    return ok;
}

void BulkPresetJob::run_items(Runner& runner)
{
    for (int i = 0; i < count; ++i)
    {
        // A failure noted during the previous item ends the loop even if that item returned true.
        if (!ok)
            break;
        if (runner.should_exit())
        {
            cancelled = true;
            break;
        }
        report(runner, i, verb() + " " + juce::String(i + 1) + " of " + juce::String(count));
        const int w = index_of_item(i);
        if (!run_item(runner, i, w))
            break;
        // Set only after the item succeeded. If it fails, the position stays at i from the report
        // above, so the item isn't counted as done.
        position = i + 1;
    }
    // Catches an exit request that made an item stop without an error. A request arriving after
    // the last item is no cancellation, as the position then equals the count.
    if (ok && !cancelled && runner.should_exit() && position.load() < count)
        cancelled = true;
}

// Can be called more than once: the exchange lets only the first call that finds a processor
// remove the reply event, and only if one was installed.
void BulkPresetJob::finish()
{
    if (reply == nullptr)
        return;
    reply->withdraw(sysex());
    if (auto* s = sysex())
        if (reply->installed.exchange(false))
            s->set_reply_event(nullptr);
}

} // namespace qvr_gui
