// The Vire engine's fetch triggers and program changes: the first fetch (wavetables, then the
// edit buffer), program changes from the synthesizer and from the host, and the landing of
// received patch and multi dumps in the stores.
#include "device/VireMIDIProcessor.h"
#include "platform/Border.h"

#include "device/VireAppState.h"
#include "presets/BrowserDB.h"
#include "device/VireWavetables.h"
#include "device/VireApp.h"
#include "device/VireSysexProcessor.h"
#include "params/NamedItemState.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "core/AppState.h"
#include "core/ProcessWide.h"

namespace qvr_tq::Vire
{
namespace
{
/** The command the main window gets when the wavetables were read back. */
constexpr int wavetables_read_command = -103;
} // namespace

bool MIDIProcessor::multi_view() const
{
    const auto* state = dynamic_cast<const AppState*>(get_app_state());
    return is_zurezu_mode() && state != nullptr && state->multi_view.load();
}

// --- Fetch triggers ------------------------------------------------------------------------------

bool MIDIProcessor::fetch_edit_buffer()
{
    return get_vire_sysex().fetch(multi_view() ? 2 : 1, 0, false, -1);
}

void MIDIProcessor::fetch_current(bool skip)
{
    // The read-back waits for a synthesizer that answered: a later connection still reads it.
    if (!is_connected())
        return;
    if (wave_fetch_pending.exchange(false))
    {
        // Failures end the read-back through its own completion, which fetches the patch.
        get_vire_sysex().start_wave_readback();
        return;
    }
    if (skip)
        return;
    // A patch of the last session the synthesizer never got is given to it, not replaced by its.
    if (app != nullptr && app->send_restored_patch())
        return;
    if (auto* store = app != nullptr ? app->get_current_presets() : nullptr;
        store != nullptr && store->size() > 0)
    {
        qvr_midi::Preset::LoadOptions options;
        options.part = 0;
        options.force = true;
        options.reset_preset_val = true;
        store->get(0, false, true, false).load_gui(options);
    }
    fetch_edit_buffer();
}

void MIDIProcessor::wave_readback_ended(bool)
{
    // Runs on the MIDI input thread when the last block arrived: the window and the fetch are
    // reached from the message thread.
    std::weak_ptr<int> token = fetch_token;
    juce::MessageManager::callAsync(
        [this, token]
        {
            if (token.expired())
                return;
            name_wavetables_from_database();
            if (auto* gui = app != nullptr ? app->get_main_gui() : nullptr)
                if (auto* window = gui->get_component())
                    window->postCommandMessage(wavetables_read_command);
            const bool restored_sent =
                qvr_audio_app::ProcessWide::is_plugin() && app != nullptr && app->take_pending_flag(false);
            if (!restored_sent && !(app != nullptr && app->send_restored_patch()))
                fetch_edit_buffer();
        });
}

void MIDIProcessor::name_wavetables_from_database()
{
    // Message thread: the wave browser database is only read here.
    auto* vire_app = dynamic_cast<App*>(app);
    auto* database = vire_app != nullptr ? vire_app->get_wave_db() : nullptr;
    auto* store = vire_app != nullptr ? dynamic_cast<Wavetables*>(vire_app->get_wavetables()) : nullptr;
    if (database == nullptr || store == nullptr)
        return;
    for (int slot = 0; slot < store->size(); ++slot)
    {
        auto* wave = store->get_wavetable(slot);
        if (wave == nullptr || !wave->has_data.load())
            continue;
        const auto image = wave->get_image();
        if ((int)image.size() != Wavetable::image_length)
            continue;
        if (const auto* entry =
                database->find_entry(0, Wavetables::digest_of(image.data(), Wavetable::image_length)))
            wave->set_name(entry->name, false);
    }
    store->names_changed(false);
}

// --- Program changes -----------------------------------------------------------------------------

void MIDIProcessor::on_program_change(const juce::MidiMessage& message, bool act)
{
    if (message.isController() && message.getControllerNumber() == 32)
    {
        const int bank = message.getControllerValue() - 1;
        auto* store = get_presets();
        const int banks = store != nullptr ? store->get_num_banks() : 0;
        // A value that names none of the store's banks (0, or beyond the last) is not taken: the
        // next program change would select a preset the store does not have, and the engine's
        // bank would forward the host's programs to a bank the synthesizer does not hold.
        if (bank < 0 || bank >= banks)
        {
            log_text("Bank select " + juce::String(message.getControllerValue()) +
                         " ignored: the store has " + juce::String(banks) + " banks",
                     true);
            return;
        }
        pc_bank = bank;
        host_bank_msb = bank;
        return;
    }
    if (!message.isProgramChange())
        return;

    const int channel = message.getChannel();
    pc_on_part_channel = channel == get_part_channel(0, 1) + 1 || channel == get_part_channel(0, 2) + 1;
    if (!act || app == nullptr || app->get_main_gui() == nullptr)
        return;
    if (get_setting_flag("track_pc_refresh"))
    {
        pc_program = message.getProgramChangeNumber();
        startTimer(pc_refresh_timer, pc_refresh_ms);
        return;
    }
    if (pc_on_part_channel && multi_view())
        return; // the change belongs to a part of the multi
    select_in_presets_bar(pc_bank.load() * 128 + message.getProgramChangeNumber());
}

void MIDIProcessor::select_in_presets_bar(int index)
{
    std::weak_ptr<int> token = fetch_token;
    juce::MessageManager::callAsync(
        [this, token, index]
        {
            if (token.expired())
                return;
            auto* store = get_presets();
            if (store == nullptr || index < 0 || index >= store->size())
                return;
            if (auto* window = app != nullptr ? app->get_main_gui() : nullptr)
                window->select_in_presets_bar(index);
        });
}

void MIDIProcessor::timerCallback(int id)
{
    qvr_platform::at_border("program change timer", [&]
    {
        if (id != pc_refresh_timer)
        {
            qvr_midi::MIDIProcessor::timerCallback(id);
            return;
        }
        stopTimer(pc_refresh_timer);
        fetch_edit_buffer();
        if (!(pc_on_part_channel && multi_view()))
            select_in_presets_bar(pc_bank.load() * 128 + pc_program.load()); // the synthesizer's bank
    });
}

bool MIDIProcessor::on_pc(int channel, int program, bool skip_echo, bool echo)
{
    return select_program(channel, program, 0, echo && !skip_echo);
}

bool MIDIProcessor::select_program(int channel, int program, int, bool send)
{
    const int bank = host_bank_msb.load();
    if (host_bank.load() == 0)
    {
        auto* store = get_presets();
        const int banks = store != nullptr ? juce::jmax(1, store->get_num_banks()) : 0;
        if ((bank >= 16 && bank < 16 + banks) || bank == 32 || bank == 33)
        {
            // The engine's own selection posts the program of its banks to the message thread.
            qvr_midi::MIDIProcessor::on_pc(channel, program, true, false);
            return true;
        }
    }
    if (send && !pc_just_received(channel, program))
        send_program_change(bank + 1, program, channel, false);
    return true;
}

// --- Received dumps --------------------------------------------------------------------------------

bool MIDIProcessor::store_received_dump(int kind, int index, const juce::uint8* image, int length)
{
    if (image == nullptr || length <= 0)
        return false;
    // The store of the dump's kind: the multis, else the current store when it holds this kind,
    // else the patches.
    qvr_midi::Presets* store = nullptr;
    if (app != nullptr)
    {
        if (kind == 2)
            store = app->get_multis();
        else if (auto* current = app->get_current_presets();
                 current != nullptr && current->get_kind() == kind)
            store = current;
        else
            store = app->get_presets();
    }
    if (store == nullptr && kind == 1)
        store = get_presets();

    auto copy_into = [&](qvr_midi::Preset& preset)
    {
        {
            auto lock = preset.lock_values();
            auto& buffer = preset.get_sysex();
            if (buffer.get_data() == nullptr || buffer.length != length)
                return false;
            std::copy(image, image + length, buffer.data.begin());
        }
        preset.read_sysex(true, false, kind);
        return true;
    };

    if (index == -1)
    {
        // The edit buffer: the format's own data feed the parameters, the store's working
        // preset keeps the image.
        {
            auto& sysex = get_vire_sysex();
            auto lock = sysex.lock_formats();
            auto* format = sysex.get_formats().get_sysex_format(kind, 0);
            if (format == nullptr || format->length != length)
                return false;
            std::copy(image, image + length, format->data.begin());
        }
        if (store != nullptr)
            if (auto* work = store->get_work_preset(0))
                copy_into(*work);
        return true;
    }

    if (store == nullptr || index < 0 || index >= store->size())
    {
        log_text("Dump for memory " + juce::String(index) + " ignored: no such entry", true);
        return false;
    }
    auto* entry = store->get_preset(index, false, true, false);
    if (entry == nullptr || !copy_into(*entry))
        return false;
    const auto name = entry->get_sysex().get_name();
    qvr_midi::apply_named_item_state(*entry, store);
    entry->set_name(name, false);
    store->names_changed(false);
    return true;
}

} // namespace qvr_tq::Vire
