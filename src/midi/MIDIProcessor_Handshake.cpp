// The identity enquiry: request, pattern match, success, failure and the reply time-out.
#include "midi/MIDIProcessor.h"

#include "platform/Clock.h"

#include "core/AppState.h"
#include "core/ProcessWide.h"

namespace qvr_midi
{
namespace
{
const juce::uint8 identity_request_bytes[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
}

bool MIDIProcessor::send_handshake(int port)
{
    auto* p = get_port(port);
    if (p == nullptr)
        return false;
    if (p->identity_pattern.empty())
    {
        after_handshake();
        if (app != nullptr)
            app->init_data_once(false);
        handshake_succeeded(port);
        all_notes_off(false);
        sysex_ready();
        return false;
    }
    log_text("Sending handshake", true);
    // Until the device answers it is not known to be the synthesizer: nothing but SysEx goes to
    // it (a new device, or another one behind the same name, must not get controllers).
    connected = false;
    enquiry_pending = true;
    enquiry_answered = false;
    identity_confirmed = false;
    enquiry_port = port;
    p->set_status(MIDIPort::status_handshake_sent, true);

    MonitorEntry entry;
    entry.is_sysex = entry.is_midi = true;
    entry.bytes.assign(std::begin(identity_request_bytes), std::end(identity_request_bytes));
    entry.text = "Enquiry";
    queue_monitor_entry(entry, true);

    enquiry_time = qvr_platform::millis();
    startTimer(handshake_timer, 100); // checks the reply's time-out against the millisecond counter
    return send_sysex(port, identity_request_bytes, (int)sizeof(identity_request_bytes), 0, 0);
}

bool MIDIProcessor::check_identity(int port, const std::vector<juce::uint8>& reply)
{
    auto* p = get_port(port);
    if (p == nullptr)
        return false;
    const auto& pattern = p->identity_pattern;
    const bool equal_length = std::find(pattern.begin(), pattern.end(), 0xFE) == pattern.end();
    return match_sysex_pattern(reply, pattern, equal_length);
}

void MIDIProcessor::handshake_succeeded(int port)
{
    auto* state = qvr_audio_app::ProcessWide::get_app_state();
    if (state == nullptr)
        return;
    connected = true;
    if (auto* p = get_port(port))
        p->set_status(MIDIPort::status_open, true);
    log_text("Handshake succeeded", true);
    if (!state->get_flag("tqcontrol") &&
        (!qvr_audio_app::ProcessWide::is_plugin() || start_after_handshake()))
        triggerAsyncUpdate();
    all_notes_off(false);
    sysex_ready();
}

void MIDIProcessor::handshake_failed(int port)
{
    if (qvr_audio_app::ProcessWide::get_app_state() == nullptr)
        return;
    log_text("Handshake failed", true);
    // The device did not identify itself as the synthesizer (or did not answer): whatever an
    // earlier handshake found, controllers and NRPNs no longer go out.
    connected = false;
    if (auto* p = get_port(port))
        p->set_status(MIDIPort::status_handshake_failed, true);
}

} // namespace qvr_midi
