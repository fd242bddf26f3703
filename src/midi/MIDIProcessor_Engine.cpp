// The engine's links to the parameter table (ParameterEngine, the table's seam) and to the SysEx
// engine (Sysex_Link), and the tuning tables it keeps.
#include "midi/MIDIProcessor.h"

#include "core/AppState.h"
#include "midi/PresetSeam.h"
#include "midi/TableParameterSeam.h"
#include "midi/osc/OSCLink.h"
#include "midi/sysex/Sysex_Processor.h"
#include "params/Parameters.h"

namespace qvr_midi
{

// --- The parameter table ------------------------------------------------------------------------

void MIDIProcessor::set_parameters(Parameters* table)
{
    // A table keeps back-links to its engine, so the old one is detached before the switch. Each
    // link is cleared only while it still points to this engine; a table that another engine has
    // already taken over keeps its new links. Passing the table already in use skips the detaching
    // and simply links it again.
    if (parameters != nullptr && parameters != table)
    {
        if (parameters->get_engine() == this)
            parameters->set_engine(nullptr);
        if (parameters->get_midi_processor() == this)
            parameters->set_midi_processor(nullptr);
    }
    parameters = table;
    if (table == nullptr)
    {
        set_parameter_seam(nullptr);
        return;
    }
    // The table's back-links are set before the seam is built on it, and the SysEx formats are
    // copied last. With no SysEx engine yet, copy_sysex_formats does nothing and the formats have
    // to be handed over by a later call.
    table->set_engine(this);
    table->set_midi_processor(this);
    set_parameter_seam(std::make_unique<TableParameterSeam>(*table, *this));
    copy_sysex_formats();
}

// Fills the table's format maps first, since set_formats is given what they hold. The counter at
// the end goes up only when a copy was really made; rebuild_parameters compares it to learn
// whether its callback already did this work.
void MIDIProcessor::copy_sysex_formats()
{
    if (parameters == nullptr || sysex_processor == nullptr)
        return;
    parameters->fill_sysex_format_maps();
    sysex_processor->set_formats(parameters->get_sysex_formats(), parameters->get_params_by_index());
    ++format_copies;
}

// Runs the rebuild callback with everything that refers to the old parameters emptied first: port
// bindings, OSC addresses, queued host values and the SysEx engine's parameter list. The input
// lock is held to the end, so no incoming message is handled against a half-built table. The lock
// is recursive, so the callback may call back into the engine on the same thread.
void MIDIProcessor::rebuild_parameters(const std::function<void()>& rebuild)
{
    std::lock_guard<std::recursive_mutex> lock(input_mutex);
    for (auto& port : ports)
        port->clear_bindings();
    if (osc_link != nullptr)
        osc_link->unmap_addresses();
    {
        // Each queued host value holds a pointer to its parameter, which handleAsyncUpdate
        // dereferences. An entry left over from before the rebuild could point to a parameter that
        // no longer exists.
        std::lock_guard<std::mutex> values_lock(host_values_mutex);
        host_values.clear();
    }
    // The formats stay in place but go over with an empty parameter list, so the SysEx engine has
    // no list of old parameters to work from while the callback runs.
    if (sysex_processor != nullptr && parameters != nullptr)
        sysex_processor->set_formats(parameters->get_sysex_formats(), {});
    // A build hands its formats over itself (table_built); a rebuild that builds nothing
    // leaves the formats to take here.
    const int copies = format_copies;
    if (rebuild)
        rebuild();
    // With format_copies at 4 before the callback, a build that copies the formats leaves 5 and
    // nothing more is done here. If it is still 4, the emptied parameter list has to be filled
    // again now.
    if (format_copies == copies)
        copy_sysex_formats();
}

// --- ParameterEngine -------------------------------------------------------------------------------

qvr_app::AppState* MIDIProcessor::get_app_state() const
{
    return app != nullptr ? app->get_app_state() : nullptr;
}

// A kind of -1 means that none is set; callers then get kind 1, so they need no check of their
// own. The atomic is loaded once, so the test and the returned value agree even if another thread
// changes it in between.
int MIDIProcessor::get_current_device() const
{
    const int kind = current_kind.load();
    return kind == -1 ? 1 : kind;
}

int MIDIProcessor::get_current_part() const
{
    const int part = current_part.load();
    return part == -1 ? 0 : part;
}

// Turns the 1-based channel of channel_of_part into a 0-based one: channel 10 comes back as 9. The
// -1 for no channel is passed on as it is, since subtracting from it would give -2.
int MIDIProcessor::get_part_channel(int port, int part) const
{
    const int channel = channel_of_part(port, part);
    return channel == -1 ? -1 : channel - 1;
}

// Uses only the buffer and option_a, which goes on as a flag: any nonzero value counts as true.
// The length is not passed on, so the buffer must hold a complete message. Without a SysEx engine
// the result is 0.
int MIDIProcessor::decode_parameters(const juce::uint8* buffer, int, int option_a, int, int)
{
    if (sysex_processor == nullptr)
        return 0;
    return sysex_processor->load_params_from_sysex(buffer, false, false, option_a != 0);
}

// Writes the live values of the current kind and part into the caller's buffer. No size is passed
// on, so the caller must provide room for the whole message.
int MIDIProcessor::encode_parameters(juce::uint8* buffer, int, int, int)
{
    if (sysex_processor == nullptr)
        return 0;
    return sysex_processor->store_live_values(buffer, get_current_device(), get_current_part(), false);
}

void MIDIProcessor::send_current_patch()
{
    if (sysex_processor == nullptr)
        return;
    sysex_processor->send_current(get_current_device(), get_current_part(), nullptr);
    // The synthesizer now holds the patch's values: a single value sent next goes out even when
    // it is the one last sent before the patch (a morph back after Rand), as after a patch applied.
    reset_sent_values(0);
}

// The argument order changes here: the link gives index, value, port, channel, while
// set_param_and_send takes port, channel, index, value. All four are plain ints, so the compiler
// would not notice a mix-up.
bool MIDIProcessor::link_set_param_and_send(int index, int value, int port, int channel)
{
    return set_param_and_send(port, channel, index, value, true, true);
}

int MIDIProcessor::link_current_kind() const
{
    return get_current_device();
}

int MIDIProcessor::link_current_part() const
{
    return get_current_part();
}

// --- Sysex_Link --------------------------------------------------------------------------------

namespace
{
// Copies the bytes into the entry, so it can wait in the monitor queue after the caller's buffer
// is gone. The pointer must not be null and the length must not be negative; both callers check
// this first.
MonitorEntry sysex_entry(bool incoming, const juce::uint8* bytes, int length, const juce::String& label,
                         int lines)
{
    MonitorEntry entry;
    entry.incoming = incoming;
    entry.is_sysex = entry.is_midi = true;
    entry.lines = lines;
    entry.text = label;
    entry.bytes.assign(bytes, bytes + length);
    return entry;
}
} // namespace

void MIDIProcessor::monitor_sysex(bool incoming, const juce::uint8* bytes, int length,
                                  const juce::String& label, int lines)
{
    // The monitor is asked before the entry is built, so a disabled monitor costs no copy of the
    // message. monitor_sysex_always leaves this question out and passes true to the queue instead.
    if (bytes != nullptr && length > 0 && monitor_enabled())
        queue_monitor_entry(sysex_entry(incoming, bytes, length, label, lines), false);
}

void MIDIProcessor::monitor_sysex_always(bool incoming, const juce::uint8* bytes, int length,
                                         const juce::String& label, int lines)
{
    if (bytes != nullptr && length > 0)
        queue_monitor_entry(sysex_entry(incoming, bytes, length, label, lines), true);
}

// --- Tuning ------------------------------------------------------------------------------------

TuningDumps::Seams MIDIProcessor::make_tuning_seams()
{
    TuningDumps::Seams seams;
    // The sender's own tables take copies under the lock, so any thread may send.
    seams.stored_table = [this](int index, TuningData::TuningTable& out)
    {
        std::lock_guard<std::mutex> lock(tuning_mutex);
        if (index < 0 || index >= (int)tuning_store.size())
            return false;
        out = tuning_store[(size_t)index];
        return true;
    };
    seams.working_table = [this](TuningData::TuningTable& out)
    {
        std::lock_guard<std::mutex> lock(tuning_mutex);
        out = live_tuning;
        return true;
    };
    seams.send_sysex = [this](const std::vector<juce::uint8>& message)
    { return send_sysex(0, message.data(), (int)message.size(), 0, 0); };
    return seams;
}

// Builds the tables once: as soon as the preset store exists, later calls return it and ignore
// their count. Without a preset seam no store is made, the result is null, and the next call
// builds the tables again. A negative count is taken as 0.
Presets* MIDIProcessor::init_tuning_tables(int count)
{
    if (tuning_tables != nullptr)
        return tuning_tables.get();
    count = juce::jmax(0, count);
    auto* state = app != nullptr ? app->get_app_state() : nullptr;

    // The tables' notes, each read from its property key when it has one.
    {
        std::lock_guard<std::mutex> lock(tuning_mutex);
        tuning_store.clear();
        for (int i = 0; i < count; ++i)
        {
            TuningData::TuningTable table(state, i);
            // The default name counts from 1, so index 0 becomes "Init Table 1". It is set before
            // load, so that it cannot overwrite anything load reads.
            table.set_name("Init Table " + juce::String(i + 1));
            table.load();
            tuning_store.push_back(table);
        }
    }

    // Called after the lock is released, because the seam receives the engine itself: a call from
    // there to get_num_tuning_tables or get_tuning_table takes the same non-recursive lock.
    if (const auto* seam = preset_seam())
        seam->make_tuning_store(*this, count, tuning_tables);
    return tuning_tables.get();
}

int MIDIProcessor::get_num_tuning_tables() const
{
    std::lock_guard<std::mutex> lock(tuning_mutex);
    return (int)tuning_store.size();
}

// Returns a copy, so the caller can read it without the lock while other threads change the slot.
// An index out of range gives a default table, which the caller cannot tell from a blank one by
// the return value alone.
TuningData::TuningTable MIDIProcessor::get_tuning_table(int index) const
{
    std::lock_guard<std::mutex> lock(tuning_mutex);
    if (index < 0 || index >= (int)tuning_store.size())
        return {};
    return tuning_store[(size_t)index];
}

void MIDIProcessor::set_tuning_table(int index, const TuningData::TuningTable& table)
{
    std::lock_guard<std::mutex> lock(tuning_mutex);
    if (index < 0 || index >= (int)tuning_store.size())
        return;
    auto& slot = tuning_store[(size_t)index];
    // The slot's store is read before the assignment, which replaces the slot's own link with that
    // of the incoming table. Nothing is saved here; that takes a call to save_tuning_table.
    auto* state = slot.get_store();
    slot = table;
    slot.set_store(state, index); // the slot stays where it is kept
}

bool MIDIProcessor::store_tuning_dump(int index, const juce::uint8* data, int length, bool save)
{
    // A dump whose bytes were changed on the way would be applied (and, when awaited, stored).
    if (!mts_checksum_ok(data, length))
        return false;
    juce::String name;
    {
        std::lock_guard<std::mutex> lock(tuning_mutex);
        if (index < 0 || index >= (int)tuning_store.size())
            return false;
        auto& table = tuning_store[(size_t)index];
        if (!table.set_from_mts(data, length))
            return false;
        // A dump is either stored at once or only marked as modified, so an unsaved one can be
        // told from a stored one. The name is then copied while the lock is held, for use in the
        // posted call that runs later without it.
        if (save)
            table.save();
        else
            table.set_modified(true);
        name = table.get_name();
    }
    // The preset shows the table's name; the rename itself stores nothing.
    std::weak_ptr<int> token = alive;
    juce::MessageManager::callAsync(
        [this, token, index, name]
        {
            const auto* seam = preset_seam();
            if (token.expired() || tuning_tables == nullptr || seam == nullptr)
                return;
            seam->show_table_name(tuning_tables.get(), index, name);
        });
    return true;
}

void MIDIProcessor::rename_tuning_table(int index, const juce::String& name)
{
    std::lock_guard<std::mutex> lock(tuning_mutex);
    if (index < 0 || index >= (int)tuning_store.size())
        return;
    auto& table = tuning_store[(size_t)index];
    // An unchanged name returns early, which spares a write to the property store.
    if (table.get_name() == name)
        return;
    table.set_name(name);
    table.save();
}

void MIDIProcessor::store_live_tuning(int index, bool clear_modified)
{
    std::lock_guard<std::mutex> lock(tuning_mutex);
    // The flag is cleared before the index is checked, so a call with index -1 and clear_modified
    // set marks the live table as unmodified without storing it anywhere.
    if (clear_modified)
        live_tuning.set_modified(false);
    if (index < 0 || index >= (int)tuning_store.size())
        return;
    auto& table = tuning_store[(size_t)index];
    table.copy_entries_from(live_tuning);
    table.save();
}

void MIDIProcessor::save_tuning_table(int index)
{
    std::lock_guard<std::mutex> lock(tuning_mutex);
    if (index >= 0 && index < (int)tuning_store.size())
        tuning_store[(size_t)index].save();
}

void MIDIProcessor::set_live_tuning(const TuningData::TuningTable& table)
{
    std::lock_guard<std::mutex> lock(tuning_mutex);
    live_tuning = table;
    // From here on keep_live_tuning may store or remove the kept table. tuning_changed does not
    // set this flag, so single notes edited on the engine's blank table are not kept for the next
    // session.
    live_tuning_applied = true;
}

TuningData::TuningTable MIDIProcessor::get_live_tuning() const
{
    std::lock_guard<std::mutex> lock(tuning_mutex);
    return live_tuning;
}

void MIDIProcessor::tuning_changed(int note, int target, int offset)
{
    std::lock_guard<std::mutex> lock(tuning_mutex);
    live_tuning.set_entry(note, target, offset);
    live_tuning.set_modified(true);
}

// Returns true only when the property store was changed and saved. A modified live table is
// written with its slot; an unmodified one removes what was kept, as there are no edits left to
// bring back.
bool MIDIProcessor::keep_live_tuning(int slot)
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    // Until a table was applied the live table is the engine's blank one, no table of the session:
    // what an earlier session kept stays.
    if (state == nullptr || tuning_tables == nullptr)
        return false;
    // The live table is copied under the lock and the rest works on the copy, so a thread that
    // changes the tuning does not wait while the settings are saved.
    TuningData::TuningTable live;
    {
        std::lock_guard<std::mutex> lock(tuning_mutex);
        if (!live_tuning_applied)
            return false;
        live = live_tuning;
    }
    if (!live.is_modified())
    {
        if (!state->has_property(kept_tuning_key) && !state->has_property(kept_tuning_slot_key))
            return false;
        state->remove_property(kept_tuning_key);
        state->remove_property(kept_tuning_slot_key);
        state->save(true);
        return true;
    }
    const auto text = live.write_text(true);
    // Both the text and the slot must match to skip the save. The same text kept for slot 3 is
    // written again when the call names slot 4.
    if (state->has_property(kept_tuning_key) && state->get_property(kept_tuning_key).toString() == text &&
        (int)state->get_property(kept_tuning_slot_key) == slot)
        return false;
    state->set_property(kept_tuning_key, text);
    state->set_property(kept_tuning_slot_key, slot);
    state->save(true);
    return true;
}

// Reads back what keep_live_tuning wrote; both properties must be there. The table is changed only
// on success, but slot may already hold a rejected number when the result is false, so callers
// must look at the result first.
bool MIDIProcessor::kept_live_tuning(TuningData::TuningTable& table, int& slot) const
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    if (state == nullptr || !state->has_property(kept_tuning_key) || !state->has_property(kept_tuning_slot_key))
        return false;
    const auto text = state->get_property(kept_tuning_key).toString();
    // A settings file may hold anything: a kept table is one table's text, at most a few kB.
    if (text.length() > 8192)
        return false;
    slot = TuningData::leading_int(state->get_property(kept_tuning_slot_key).toString());
    // The slot must name an existing table, so init_tuning_tables has to run first: before it the
    // count is 0 and every slot is refused.
    if (slot < 0 || slot >= get_num_tuning_tables())
        return false;
    table = {};
    table.read_text(text, true);
    // Only edits are ever kept, so the table comes back marked as modified. Without the mark, the
    // next keep_live_tuning on it would remove the kept copy.
    table.set_modified(true);
    return true;
}

} // namespace qvr_midi
