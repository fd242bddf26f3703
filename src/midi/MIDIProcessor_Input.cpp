// Receiving: the input callback (routing, the identity reply, SysEx, controllers, program
// changes) and the message-thread follow-up.
#include "midi/MIDIProcessor.h"

#include "platform/Border.h"
#include "platform/Clock.h"

#include "midi/sysex/Sysex_Processor.h"
#include "midi/PresetSeam.h"
#include "core/ProcessWide.h"

namespace qvr_midi
{
namespace
{
// MIDI clock passed through from port 4 is logged once every 200 messages, process-wide.
std::atomic<uint32_t> clock_counter{0};
} // namespace

void MIDIProcessor::midi_received(qvr_platform::MidiInputDevice& source, const juce::MidiMessage& message)
{
    qvr_platform::at_border("MIDI input", [&] { handleIncomingMidiMessage(&source, message); });
}

void MIDIProcessor::handleIncomingMidiMessage(qvr_platform::MidiInputDevice* source,
                                              const juce::MidiMessage& message)
{
    // handle_locked reads the first byte without a check of its own, so an empty message must be
    // stopped here.
    if (qvr_audio_app::ProcessWide::get_app_state() == nullptr || message.getRawDataSize() < 1)
        return;

    if (source == nullptr)
    {
        // The host's controllers come on the audio thread, which must not wait while an input
        // thread holds the lock (a SysEx scan can take a while): hand them over instead.
        std::unique_lock<std::recursive_mutex> lock(input_mutex, std::try_to_lock);
        if (!lock.owns_lock())
        {
            // The message is not lost: it is handled by the next host message that gets the lock,
            // by an input thread before it lets go of the lock, or by service_host_controllers.
            host_handover.push(message);
            return;
        }
        // Messages handed over earlier go first, so the host's controllers keep their order and an
        // older value does not overwrite a newer one.
        drain_host_handover();
        handle_locked(0, nullptr, message);
        return;
    }

    std::lock_guard<std::recursive_mutex> lock(input_mutex);
    int n = -1;
    // Finds the port by its device. The loop runs to the end, so a device open on ports 0 and 2
    // counts as port 2. A device on no port leaves n at -1 and its message is dropped, but the
    // handover is still drained below.
    for (int i = 0; i < num_ports; ++i)
        if (input_devices[(size_t)i] == source)
            n = i;
    if (n >= 0)
        handle_locked(n, source, message);
    drain_host_handover();
}

// Picks up host messages that were pushed just after an input thread had drained the queue and
// that no later message would fetch. It does not wait either: if the lock is taken, the messages
// stay queued for the next chance.
void MIDIProcessor::service_host_controllers()
{
    if (host_handover.empty())
        return;
    std::unique_lock<std::recursive_mutex> lock(input_mutex, std::try_to_lock);
    if (lock.owns_lock())
        drain_host_handover();
}

// The caller must hold input_mutex. Port 0 and a null source mark the messages as the host's, just
// as when they are handled directly.
void MIDIProcessor::drain_host_handover()
{
    juce::MidiMessage message;
    while (host_handover.pop(message))
        handle_locked(0, nullptr, message);
}

// Sends one message down the first path that fits; the caller must hold input_mutex. The order of
// the tests matters: pass-through from port 4 comes first, then the pending identity reply, SysEx
// routing, the copy to port 3, and last the handling by message type.
void MIDIProcessor::handle_locked(int n, qvr_platform::MidiInputDevice* source,
                                  const juce::MidiMessage& message)
{
    const auto* raw = message.getRawData();
    const int size = message.getRawDataSize();
    const int status = raw[0];
    const int kind = status & 0xF0;
    const bool is_sysex = status == 0xF0;
    auto* port = get_port(n);

    // Controllers the synthesizer sent, for the host echo test of the audio thread.
    if (source != nullptr && n == 0 && kind == 0xB0 && size >= 3 && midi_thru)
        recent_synth_controllers.add(qvr_platform::millis(), (status & 0x0F) + 1, raw[1], raw[2]);

    // SysEx passes even when not connected, because the identity reply that makes the connection
    // is SysEx itself.
    if (!connected && !use_host_midi && !is_sysex)
        return;

    if (started && midi_in && n == 4 && !is_sysex)
    {
        const bool clock = status == 0xF8;
        // fetch_add returns the count before adding, so clock messages 1, 201 and 401 are logged.
        // Other messages do not advance the counter, and each clock message is forwarded whether
        // logged or not.
        const bool log_it = !clock || clock_counter.fetch_add(1) % 200 == 0;
        if (log_it && monitor_enabled())
            log_sysex(false, bytes_of(message),
                      "Routing msg from " + get_port(4)->get_input_device_name() + " to synth", -1, false);
        forward(0, message);
        return;
    }

    // The reply to our own pending enquiry is answered before routing: it belongs to the
    // handshake, and forwarding it to the routing output would leave the enquiry unanswered.
    if (is_sysex && awaits_identity_reply(n))
    {
        handle_sysex(n, port, message);
        return;
    }

    // SysEx from port 5 goes out on port 0, and SysEx from port 0 goes out on port 6. With
    // process_midi_routing off the message ends there; with it on, the engine goes on to handle it
    // as its own input too.
    if (is_sysex && started && get_setting_flag("enable_midi_routing"))
    {
        if (midi_in && n == 5)
        {
            if (monitor_enabled())
                log_sysex(false, bytes_of(message), "Forward outgoing sysex", -1, false);
            forward(0, message);
            if (!get_setting_flag("process_midi_routing"))
                return;
        }
        else if (midi_in && n == 0)
        {
            if (monitor_enabled())
            {
                auto data = bytes_of(message);
                data.erase(data.begin());
                log_sysex(true, data, "Forward incoming sysex", -1, false);
            }
            forward(6, message);
            if (!get_setting_flag("process_midi_routing"))
                return;
        }
    }

    if ((n == 0 || n == 2) && !is_sysex)
    {
        auto* copy_port = get_port(3);
        // This is a copy, not a detour: after it the message goes on to normal handling. Clock
        // messages are copied as well, but left out of the log.
        if (copy_port != nullptr && copy_port->output_entry_open() && copy_port->holds_output())
        {
            if (status != 0xF8 && monitor_enabled())
                log_sysex(false, bytes_of(message),
                          "Routing inbound message to " + copy_port->get_output_device_name(), -1, false);
            forward(3, message);
        }
    }

    if (kind == 0xB0 && size >= 3)
    {
        // A controller that gets in here ends here, even when decode_cc says there is nothing to
        // deliver. If a condition fails, it falls through to handle_other, which may forward it.
        if (started && midi_in && (connected || use_host_midi) && port != nullptr)
        {
            const bool skip_lookup = n == 2 && port->has_learn_callback();
            auto decoded = decode_cc(*port, message, skip_lookup);
            if (decoded.deliver)
                process_incoming_cc(n, decoded, &message);
            return;
        }
    }
    else if (is_sysex)
    {
        handle_sysex(n, port, message);
        return;
    }
    else if (kind == 0xC0 && size >= 2)
    {
        // Needs a real connection: with only host MIDI in use, a program change goes to
        // handle_other instead.
        if (midi_in && connected)
        {
            handle_program_change(n, message);
            return;
        }
    }
    handle_other(n, message);
}

void MIDIProcessor::handle_sysex(int n, MIDIPort* port, const juce::MidiMessage& message)
{
    // A lone F0 (a message cut off after its first byte) carries nothing to read: dropped.
    if (message.getRawDataSize() < 2)
        return;
    // SysEx that arrives on any port ends a running resend, before it is known whether the message
    // is the awaited answer.
    resend_count = 0;
    if (isTimerRunning(resend_timer))
        stopTimer(resend_timer);

    // The data come without the F0 and F7 around them: the six bytes F0 7E 7F 06 01 F7 give a
    // length of 4. Every comparison and index below counts from the byte after F0.
    const auto* data = message.getSysExData();
    const int length = message.getSysExDataSize();
    std::shared_ptr<const SysexTap> tap;
    {
        // Only the pointer is copied under the lock. The tap runs outside it and stays alive until
        // it returns, even if another thread replaces it meanwhile. A tap that returns true takes
        // the message, including an identity reply.
        std::lock_guard<std::mutex> lock(tap_mutex);
        tap = sysex_tap;
    }
    if (tap != nullptr && (*tap)(n, data, length))
        return;
    std::vector<juce::uint8> reply(data, data + length);

    if (awaits_identity_reply(n))
    {
        // An echo of the request leaves enquiry_answered false, so the device's real reply is
        // still awaited.
        static const std::vector<juce::uint8> own_request{0x7E, 0x7F, 0x06, 0x01};
        if (message.getRawDataSize() == 6 && reply == own_request)
            return; // our own request coming back through a loop
        // Set before the check, so the first real reply settles the enquiry whether it passes or
        // fails. Later SysEx on this port is treated as ordinary input until send_handshake starts
        // a new enquiry.
        enquiry_answered = true;
        const auto elapsed = qvr_platform::elapsed_ms(qvr_platform::millis(), enquiry_time.load());
        if (check_identity(n, reply))
        {
            log_sysex(true, reply, "Enquiry: pass (" + juce::String(elapsed) + ")", -1, true);
            if (reply.size() >= 2)
            {
                // In a reply that begins 7E 10 06 02 the second byte is the device ID, here 16. It
                // is stored before handshake_succeeded runs, so whatever that starts already finds
                // the new ID.
                device_id = reply[1];
                log_text("Device ID: " + juce::String((int)reply[1]), true);
            }
            identity_confirmed = true;
            handshake_succeeded(n);
        }
        else
        {
            log_sysex(true, reply, "Enquiry: fail", -1, true);
            handshake_failed(n);
        }
        return;
    }

    if (!connected || sysex_processor == nullptr || port == nullptr)
        return;
    if (sysex_capture)
    {
        // The buffer is filled before the event is signalled, so a thread woken by it finds the
        // whole message. Captured messages are not scanned, and each one replaces the one before.
        capture_buffer.assign(data, data + length); // sized by each captured message
        sysex_processor->signal_reply_event();
        return;
    }
    input_bytes[(size_t)n] = bytes_of(message);
    input_bytes_consumed[(size_t)n] = true;
    Scan_Result result;
    sysex_processor->scan(result, n, data, length, false);
}

bool MIDIProcessor::awaits_identity_reply(int n) const
{
    return enquiry_pending && !enquiry_answered && n == enquiry_port.load();
}

void MIDIProcessor::handle_program_change(int n, const juce::MidiMessage& message)
{
    const int channel = message.getChannel();
    const int program = message.getProgramChangeNumber();
    if (monitor_enabled())
        log_midi(true, bytes_of(message), {}, "Prog Change " + juce::String(program));
    // A program change from the synthesizer's port means that it now holds other values, so the
    // record of sent values is cleared and the next value goes out even if it equals the last one
    // sent. Program 5 on channel 2 is packed as 5 + 2 * 256 = 517.
    if (n == 0)
    {
        last_program_change_time = qvr_platform::millis();
        last_program_change = program | channel << 8;
        reset_sent_values(0);
    }
    if (track_pc)
        on_program_change(message, true);
    call_listeners([channel, program](Listener& l) { l.program_change_received(channel, program); });
}

void MIDIProcessor::handle_other(int n, const juce::MidiMessage& message)
{
    if (message.getRawData()[0] == 0xF8)
        return;
    // Port 2 forwards everything but clock, including controller 120. Other ports forward only
    // controllers, only with forward_unmapped set, and without controller 120.
    if (n == 2)
    {
        forward(0, message);
        return;
    }
    if (forward_unmapped && message.isController() && message.getControllerNumber() != 120)
        forward(0, message);
}

void MIDIProcessor::fetch_after_start(bool skip)
{
    // The connection is tested first, so the flag is not used up before the handshake is through.
    // The exchange then lets just one caller fetch.
    if (connected && fetch_on_first_update.exchange(false))
        fetch_current(skip);
}

void MIDIProcessor::handleAsyncUpdate()
{
    fetch_after_start(false);

    // The exchange empties the slot, so one selection is carried out once; -1 stands for none.
    const int selection = pending_selection.exchange(-1);
    if (selection != -1)
    {
        // One int carries three fields: 0x01030005 is kind 1, channel 3 and index 5, which picks
        // entry 5 of the favourites. The channel is 1-based here and goes on as 2.
        const int kind = (selection >> 24) & 0xFF;
        const int channel = (selection >> 16) & 0xFF;
        const int index = selection & 0xFFFF;
        Presets* store = kind == 1   ? (app != nullptr ? app->get_favourites() : nullptr)
                         : kind == 2 ? (app != nullptr ? app->get_favourites2() : nullptr)
                                     : get_presets();
        const auto* seam = preset_seam();
        if (seam != nullptr && index < seam->size(store))
            if (auto* preset = seam->preset_at(store, index))
            {
                send_preset(preset, 1, channel - 1);
                listeners.call([preset, channel](Listener& l)
                               { l.select_preset(preset, channel - 1, false); });
            }
    }

    if (send_all_pending.exchange(false) && seam != nullptr)
        seam->send_all();

    if (!qvr_audio_app::ProcessWide::is_plugin())
        return;
    for (;;)
    {
        HostValue entry;
        {
            // The lock covers only taking one entry out, so threads that queue values are not held
            // up while the seam updates the host, and values added meanwhile are still picked up
            // by this loop.
            std::lock_guard<std::mutex> lock(host_values_mutex);
            if (host_values.empty())
                break;
            entry = host_values.front();
            host_values.pop_front();
        }
        if (seam != nullptr)
        {
            seam->update_host_with_echo(*entry.parameter, entry.value, entry.force);
            // The value arrived through the host just now: its control shows it at the next
            // refresh, even when a refresh took the earlier mark before the value was there.
            seam->set_awaiting_update(*entry.parameter, true, true);
        }
    }
}

} // namespace qvr_midi
