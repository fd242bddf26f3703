// The bulk job's items: one request or one local step per command.
#include "presets/BulkPresetJob.h"

#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "presets/BulkPresetReply.h"
#include "presets/Presets.h"
#include "core/AppState.h"

namespace qvr_midi
{
// Carries out the items of a bulk job: run_item picks the local step or synthesizer request for
// the job's command, and a false result goes with a failure text or the cancelled flag. Requests
// that expect an answer share the job's Reply: its event is reset first, the request goes out with
// it, and await turns a signal, a timeout or the tracker's outcome into success or failure. The
// block-wise fetch stands outside this scheme and polls on its own. After a confirmed upload the
// store's own copy can follow, editor lists included.
void copy_preset_list(Preset& target, const Preset& source)
{
    if (&target != &source)
        target.copy_editor_data(source);
}
} // namespace qvr_midi

namespace qvr_gui
{
namespace
{
/** The preset's image rebuilt from its values (in a copy: the preset keeps the dump it holds),
    or empty. */
std::vector<juce::uint8> fresh_image(qvr_midi::Preset& preset)
{
    return preset.rebuilt_sysex();
}
} // namespace

bool BulkPresetJob::connected() const
{
    // The port is looked up only when there is a processor. A connected processor whose output
    // entry is not open still counts as not connected.
    auto* port = midi != nullptr ? midi->get_port(0) : nullptr;
    return midi != nullptr && midi->is_connected() && port != nullptr && port->output_entry_open();
}

bool BulkPresetJob::run_item(Runner& runner, int i, int w)
{
    switch (command)
    {
    case Cmd::init:
        return do_init(w, i);
    case Cmd::fetch:
    case Cmd::fetch_selected:
        return do_fetch(runner, w);
    case Cmd::upload:
        return do_upload(runner, w, false);
    case Cmd::upload_burn:
        return do_upload(runner, w, true);
    case Cmd::upload_secondary:
        return do_upload_secondary(runner, i);
    case Cmd::send_programs:
        return do_send_programs(runner, w);
    case Cmd::send_sysex_stream:
        return do_send_stream(runner);
    case Cmd::fetch_tuning:
        return do_fetch_tuning(runner, w);
    case Cmd::send_tuning:
        return do_send_tuning(runner, w);
    case Cmd::auto_save:
        // Without an app nothing is saved, yet the item counts as done.
        if (app != nullptr)
            app->auto_save_presets(w, false, true, false);
        return true;
    // The block-wise fetch has its own routine, run_block_fetch; as a single item the command does
    // nothing and succeeds.
    case Cmd::fetch_with_progress:
        break;
    }
    return true;
}

bool BulkPresetJob::await(Runner& runner, const juce::String& what)
{
    // The tracker signals this same event when it gives a request up, so a signal alone does not
    // mean success. Its callback stores the outcome before signalling, which is why the outcome is
    // read only after the wait.
    const bool signalled = runner.wait_for(*reply->event, reply_timeout_ms);
    const int outcome = reply->outcome.load();
    if (signalled && outcome == Reply::no_outcome)
    {
        reply->settled();
        return true;
    }
    // A stop request also ends the wait without a signal, so it is tested before the timeout text
    // is chosen. The waiting kind stays set here and on the failures below, so withdraw can still
    // take the request back.
    if (!signalled && runner.should_exit())
    {
        cancelled = true;
        return false;
    }
    if (outcome == static_cast<int>(Reply::Outcome::send_failed))
        fail("The request for " + what + " could not be sent: the synthesizer is not connected");
    else if (outcome == static_cast<int>(Reply::Outcome::not_stored))
        fail("The reply for " + what + " could not be stored");
    else if (outcome == static_cast<int>(Reply::Outcome::cancelled))
        fail("The request for " + what + " was withdrawn before its reply came");
    else
        fail("No reply from the synthesizer for " + what + " within " +
             juce::String(reply_timeout_ms / 1000) + " seconds");
    return false;
}

bool BulkPresetJob::do_init(int w, int i)
{
    if (store == nullptr || w < 0 || w >= store->size())
    {
        fail("There is no " + noun(1) + " " + juce::String(w + 1) + " to initialise");
        return false;
    }
    auto& preset = store->get(w, false, true, true);
    preset.init("Init " + store->get_item_name(), false, false, false, -1, -1);
    store->names_changed(false);
    auto* s = state();
    // With "new_auto_save" set, every initialised preset triggers a save; otherwise only the last
    // item does, which is i = 127 in a job of 128.
    if (app != nullptr && ((s != nullptr && s->get_flag("new_auto_save")) || i == count - 1))
        app->auto_save_presets(w, false, true, false);
    return true;
}

bool BulkPresetJob::do_fetch(Runner& runner, int w)
{
    auto* s = sysex();
    const auto what = noun(1) + " " + slot_text(w);
    if (store == nullptr || w < 0 || w >= store->size())
    {
        fail("Slot " + slot_text(w) + " is outside the " + noun(2));
        return false;
    }
    if (s == nullptr || !connected())
    {
        fail("The synthesizer is not connected: " + what + " was not fetched");
        return false;
    }
    // Must come before the fetch: expect clears the outcome and resets the event, and doing so
    // afterwards could wipe out a quick reply.
    auto callback = reply->expect(kind, w);
    reply->installed = true;
    if (!s->fetch(kind, 0, true, w, reply->event, std::move(callback)))
    {
        // Nothing went out, so withdraw must find no request waiting.
        reply->settled();
        fail("The request for " + what + " could not be sent: the synthesizer is not connected");
        return false;
    }
    if (!await(runner, what))
        return false;
    if (fetch_interval > 0)
        runner.pause(fetch_interval);
    return true;
}

bool BulkPresetJob::do_upload(Runner& runner, int w, bool burn)
{
    // This synthesizer stores every upload in its memory: the burn flag changes nothing on the wire.
    juce::ignoreUnused(burn);
    auto* s = sysex();
    // Banks are already part of offset: with 128 items from bank 0 to bank 1 it is 128, so preset
    // index 5 goes to slot index 133, shown as "B006".
    const int target = w + offset;
    const auto what = noun(1) + " " + juce::String(w + 1) + " to slot " + slot_text(target);
    if (store == nullptr || w < 0 || w >= store->size())
    {
        fail("There is no " + noun(1) + " " + juce::String(w + 1) + " to upload");
        return false;
    }
    if (s == nullptr || !connected())
    {
        fail("The synthesizer is not connected: " + what + " was not uploaded");
        return false;
    }
    const auto image = fresh_image(store->get(w, false, true, true));
    // A signal left from the previous item would otherwise pass for this one's confirmation.
    // Uploads do not go through expect, so no tracker callback reports their failure and a missing
    // confirmation ends as the timeout.
    reply->event->reset();
    if (image.empty() || !s->upload(kind, 0, image.data(), target, reply->event))
    {
        fail("The upload of " + what + " failed: the synthesizer did not take the message");
        return false;
    }
    if (!await(runner, what))
        return false;

    // Only a confirmed upload moves the store's copy along with the synthesizer's.
    auto* st = state();
    // With offset 0 the source and target are the same preset, so there is nothing to copy. The
    // setting defaults to false, and a target past the end of the store is uploaded but not
    // mirrored.
    if (offset != 0 && target < store->size() && st != nullptr &&
        static_cast<bool>(st->get_property_with_default("sync_editor_on_upload", false)))
    {
        auto& copy = store->get(target, false, true, true);
        auto& original = store->get(w, false, true, true);
        copy.copy_from(original, true);
        qvr_midi::copy_preset_list(copy, original);
        store->names_changed(false);
        if (app != nullptr)
            app->auto_save_presets(target, false, true, false);
    }
    // Follows each confirmed upload, the last one too. A stop request during the pause does not
    // undo the item, which still counts as done.
    runner.pause(upload_interval);
    return true;
}

bool BulkPresetJob::do_upload_secondary(Runner&, int)
{
    fail("This synthesizer has no second upload operation");
    return false;
}

bool BulkPresetJob::do_send_programs(Runner& runner, int w)
{
    auto* s = sysex();
    if (store == nullptr || w < 0 || w >= store->size() || s == nullptr || midi == nullptr)
    {
        fail("There is no " + noun(1) + " " + juce::String(w + 1) + " to send");
        return false;
    }
    // Taken from the job's position, not from the preset index, and wrapped to the program range:
    // position 130 gives program 2.
    const int program = position.load() % 128;
    // A missing connection only skips the program change here; the item fails further down, when
    // send_current does not take the patch.
    if (connected())
    {
        midi->send_bank_and_program(0, 16, 0, program);
        midi->reset_sent_values(0);
    }
    runner.pause(send_spacing_ms);
    // The pause returns early on a stop request, so this check keeps the patch from being sent
    // after a cancel.
    if (runner.should_exit())
    {
        cancelled = true;
        return false;
    }
    const auto image = fresh_image(store->get(w, false, true, true));
    if (image.empty() || !s->send_current(kind, 0, image.data()))
    {
        fail("The synthesizer is not connected: " + noun(1) + " " + juce::String(w + 1) + " was not sent");
        return false;
    }
    return true;
}

bool BulkPresetJob::do_send_stream(Runner& runner)
{
    auto* s = sysex();
    // Each call resumes where the last one ended. For F0 01 F7 F0 02 F7 the first call sends bytes
    // 0 to 2 and moves stream_position to 3; the second sends bytes 3 to 5.
    const auto begin = stream.begin() + static_cast<std::ptrdiff_t>(stream_position);
    const auto f7 = std::find(begin, stream.end(), static_cast<juce::uint8>(0xF7));
    if (f7 == stream.end())
        return true; // bytes after the last F7 are never sent
    const std::vector<juce::uint8> one(begin, f7 + 1);
    // Moved on before the send, so a message that fails is not offered again.
    stream_position = static_cast<size_t>(std::distance(stream.begin(), f7 + 1));
    if (s == nullptr || !s->send_message(one.data(), static_cast<int>(one.size())))
    {
        fail("Message " + juce::String(position.load() + 1) + " could not be sent");
        return false;
    }
    runner.pause(send_spacing_ms);
    return true;
}

bool BulkPresetJob::do_fetch_tuning(Runner& runner, int w)
{
    auto* s = sysex();
    const auto what = "tuning table " + juce::String(w + 1);
    if (s == nullptr || !connected())
    {
        fail("The synthesizer is not connected: " + what + " was not fetched");
        return false;
    }
    // Kind 3 keeps the request apart from the preset kinds 1, 2 and 4, so a withdrawal names this
    // tuning table and not a preset with the same index.
    auto callback = reply->expect(3, w);
    reply->installed = true;
    if (!s->request_tuning_dump(w, reply->event, std::move(callback)))
    {
        reply->settled();
        fail("The request for " + what + " could not be sent");
        return false;
    }
    // No interval is added afterwards: the wait for each reply is the only pacing.
    return await(runner, what);
}

bool BulkPresetJob::do_send_tuning(Runner& runner, int w)
{
    if (midi == nullptr || !midi->get_tuning_dumps().send_tuning_table(w, -1, false))
    {
        fail("Tuning table " + juce::String(w + 1) + " could not be sent");
        return false;
    }
    // No reply is awaited for a sent table, so this pause alone spaces the messages.
    runner.pause(send_spacing_ms);
    return true;
}

void BulkPresetJob::run_block_fetch(Runner& runner)
{
    // A fetch of the current buffer whose reply would come in `count` blocks, each reported by the
    // dialect's block callback. This dialect answers with one dump and reports no blocks, so the
    // wait runs out and the job ends unsuccessfully, as it always has with this synthesizer.
    ok = false;
    report(runner, 0, verb() + " the edit buffer");
    auto* s = sysex();
    if (s == nullptr || !connected())
    {
        fail("The synthesizer is not connected: nothing was fetched");
        return;
    }
    juce::WaitableEvent blocks_done;
    s->fetch(kind, 0, false, -1);
    // Gives up after 300 polls of 100 ms, about 30 seconds. The event is local and not passed to
    // the fetch, so each wait serves as a pause that a stop request can cut short.
    for (int poll = 0; poll < block_polls && !ok; ++poll)
    {
        if (runner.wait_for(blocks_done, block_poll_ms))
            break;
        if (runner.should_exit())
        {
            cancelled = true;
            return;
        }
    }
    if (!ok)
        fail("The synthesizer sent no block-wise reply");
}

} // namespace qvr_gui
