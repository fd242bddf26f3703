// The MIDI processor: construction, ports, listeners, timers and the controller-key binding.
#include "midi/MIDIProcessor.h"
#include "platform/Border.h"

#include "midi/arp/ArpRepeat.h"
#include "midi/osc/OSCLink.h"
#include "midi/sysex/Sysex_Processor.h"
#include "platform/Clock.h"
#include "platform/HostInfo.h"
#include "platform/SystemInfo.h"
#include "core/AppState.h"
#include "core/Helpers.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "core/MessageThread.h"

#include <algorithm>

namespace qvr_midi
{

// Connects the SysEx processor, logs version and intervals, then builds the ports and the
// arpeggiator. The parameter table is set once the ports exist, and the application learns of this
// object last, when it is ready for use.
MIDIProcessor::MIDIProcessor(qvr_app::AudioApp_Interface* application, qvr_app::Sequencer_Interface*,
                             Parameters* table, Sysex_Processor* sysex)
    : qvr_app::Storage_Base("MIDIProcessor"), app(application), parameters(nullptr),
      sysex_processor(sysex), alive(std::make_shared<int>(0)), tuning_dumps(make_tuning_seams())
{
    if (sysex_processor != nullptr)
    {
        sysex_processor->set_midi(this);
        sysex_processor->set_link(this);
        // Received tuning dumps go into the tuning store (an awaited one is saved as well);
        // fetched patches and multis are completed here.
        auto hooks = sysex_processor->get_hooks();
        // Only these two hooks are replaced: the set is read, changed and written back, so the
        // others keep their values. Both hold a plain pointer to this object.
        hooks.store_tuning_dump = [this](int index, const juce::uint8* data, int length, bool save)
        { return store_tuning_dump(index, data, length, save); };
        hooks.fetch_complete = [this](Preset* preset, int kind, const juce::String& name)
        { complete_fetch(preset, kind, name); };
        sysex_processor->set_hooks(std::move(hooks));
    }

    // The version line, with the host description.
    const auto format = qvr_audio_app::get_plugin_format_name();
    const auto host =
        format.isEmpty() ? juce::String("Standalone") : format + " " + qvr_platform::HostInfo::host_name();
    const auto platform = qvr_platform::SystemInfo::platform_name();
    const auto os_version = qvr_platform::SystemInfo::os_version();
    const auto version = app != nullptr ? app->get_version_string() : juce::String();
    log_text("Version: " + version + "; " + juce::Time::getCurrentTime().formatted("%d %b %Y %H:%M:%S") +
             " - " + platform + " " + os_version + " - " + host);

    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    // Without an application state the defaults apply: 0 for fetching and 100 for uploading.
    const int fetch_interval = state != nullptr ? (int)state->get_property_or("bulk_fetch_interval", 0) : 0;
    const int upload_interval =
        state != nullptr ? (int)state->get_property_or("bulk_upload_interval", 100) : 100;
    log_text("Fetch interval: " + juce::String(fetch_interval) +
             ", upload interval: " + juce::String(upload_interval));

    if (qvr_audio_app::is_mobile_layout())
        monitor.set_bytes_per_line(20);

    // Each port is stored at the position of its own number, which get_port() relies on.
    for (int i = 0; i < num_ports; ++i)
        ports.push_back(std::make_unique<MIDIPort>(this, i));
    arp = std::make_unique<ArpRepeat>(this);

    // Port 2 is built filtered and runs unfiltered. No port lists devices here: the system's MIDI
    // layer (ALSA's sequencer client) is opened by the first port that is used, so an instance
    // without configured ports never opens it.
    ports[2]->set_filtered(false, {}, {});

    set_parameters(table);

    if (app != nullptr)
        app->set_midi_processor(this);
}

// Silences whatever can call into the processor by itself: the modulation clock, the arpeggiator
// and the port inputs. Outputs stay open, so notes can still be ended afterwards, and listeners
// are not told about the closing.
void MIDIProcessor::stop_callbacks()
{
    if (modulation)
        modulation->get_clock().stop();
    if (arp)
        arp->set_running(false);
    for (auto& port : ports)
        port->close_input(false);
}

// Takes things down in order of dependence. Callbacks stop first, then whatever sends through the
// ports goes, and the ports follow before the SysEx processor is released.
MIDIProcessor::~MIDIProcessor()
{
    stop_callbacks();
    modulation.reset(); // the LFO clock stops before anything it sends through goes
    // This has to come before the ports are destroyed, because the note-offs go out through them.
    all_notes_off(false);
    set_parameters(nullptr);
    arp.reset(); // its clock sends through the ports
    set_sysex_tap({});
    // The token goes with each call handed to post(), so it is dropped before the listeners and
    // ports such calls would use.
    alive.reset();
    listeners.clear();
    // reset() empties the slot before the port's destructor runs, so a listener asking get_port()
    // for that port gets null, while ports not yet destroyed can still be reached. Clearing the
    // vector directly would not give this.
    for (auto& port : ports) // one by one: a port's listeners may still ask for the others
        port.reset();
    ports.clear();
    tuning_tables.reset(); // its presets use the SysEx processor
    if (sysex_processor != nullptr)
        sysex_processor->set_link(nullptr);
    sysex_processor.reset();
    osc_link.reset();
    cancelPendingUpdate();
    for (int id : {resend_timer, 1, delayed_fetch_timer, handshake_timer})
        stopTimer(id);
}

// --- Ports -----------------------------------------------------------------------------------

MIDIPort* MIDIProcessor::get_port(int port) const noexcept
{
    // Null stands for a number out of range as well as for a port already destroyed, so callers
    // have to check the result.
    return port >= 0 && port < (int)ports.size() ? ports[(size_t)port].get() : nullptr;
}

void MIDIProcessor::open_input_by_name(int port, const juce::String& name, bool notify)
{
    if (auto* p = get_port(port))
        p->open_input_by_name(name, notify);
}

void MIDIProcessor::open_output_by_name(int port, const juce::String& name, bool notify)
{
    if (auto* p = get_port(port))
        p->open_output_by_name(name, notify);
}

bool MIDIProcessor::open_input_by_index(int port, int device_index)
{
    // Index 0 is "[None]" in the device list. Choosing it is accepted as success without opening
    // or closing anything, even for an unknown port.
    if (device_index < 1)
        return true;
    auto* p = get_port(port);
    return p != nullptr && p->open_input_at(device_index);
}

bool MIDIProcessor::open_output_by_index(int port, int device_index)
{
    if (device_index < 1)
        return true;
    auto* p = get_port(port);
    return p != nullptr && p->open_output_at(device_index);
}

bool MIDIProcessor::close_input(int port, bool notify)
{
    auto* p = get_port(port);
    return p != nullptr && p->close_input(notify);
}

bool MIDIProcessor::close_output(int port, bool notify)
{
    auto* p = get_port(port);
    return p != nullptr && p->close_output(notify);
}

bool MIDIProcessor::reopen_input(int port)
{
    auto* p = get_port(port);
    return p != nullptr && p->reopen_input();
}

bool MIDIProcessor::reopen_output(int port)
{
    auto* p = get_port(port);
    return p != nullptr && p->reopen_output();
}

void MIDIProcessor::refresh_port(int port)
{
    if (auto* p = get_port(port))
        p->refresh_devices(true, false);
}

// Rescans the port and, unless both directions are already open, opens the named device for input
// and then output. The result is true only if this call opened both; a port found settled gives
// false.
bool MIDIProcessor::reconnect_port(int port, const juce::String& name)
{
    auto* p = get_port(port);
    if (p == nullptr)
        return false;
    // With the flag cleared, the refresh below scans again although force is false.
    p->lists_scanned = false;
    // The name must be read before the scan, which can leave the port without a current entry.
    const auto previous = p->get_device_name();
    p->refresh_devices(false, true);
    // A device that is still listed is closed in both directions first, so that it is opened
    // afresh below. If it has disappeared, these two closes are skipped.
    if (previous.isNotEmpty() && p->get_device_names(true).contains(previous))
    {
        close_input(port, true);
        close_output(port, true);
    }
    bool result = false;
    auto entry = p->get_current_entry();
    const bool settled = entry != nullptr && entry->input_open && entry->output_open;
    if (!settled && name.isNotEmpty() && name != "[None]")
    {
        // The output is tried only once the input has opened. Neither call reports an open status,
        // as notify_status is false.
        result = p->open_input_by_name(name, false);
        if (result)
            result = p->open_output_by_name(name, false);
    }
    return result;
}

void MIDIProcessor::first_scan_done(int inputs, int outputs)
{
    // Every port reports its scans here but just the first report counts. If that one found
    // devices, a later empty scan is not logged.
    if (device_scan_reported.exchange(true))
        return;
    if (inputs == 0 && outputs == 0)
        log_text("MIDI devices: none found", false, true);
}

// Asks the system directly and appends to out, so port filters and numbering play no part and
// earlier contents remain.
void MIDIProcessor::get_input_devices(juce::StringArray& out) const
{
    for (const auto& device : qvr_platform::MidiDeviceService::get().get_inputs())
        out.add(device.name);
}

void MIDIProcessor::get_output_devices(juce::StringArray& out) const
{
    for (const auto& device : qvr_platform::MidiDeviceService::get().get_outputs())
        out.add(device.name);
}

juce::String MIDIProcessor::get_port_device_name(int port) const
{
    auto* p = get_port(port);
    if (p == nullptr)
        return "Unknown input:" + juce::String(port) + ":" + juce::String(num_ports);
    auto entry = p->get_current_entry();
    if (entry == nullptr)
        return "[None]";
    // The control surface's entries carry inputs only: its device is the entry of the input.
    if (!p->entry_has_output() && entry->input_open)
        return p->get_device_name();
    return p->get_output_device_name();
}

void MIDIProcessor::set_port_status(int port, int status)
{
    if (auto* p = get_port(port))
        p->set_status(status, true);
}

bool MIDIProcessor::port_fully_open(int port) const
{
    auto* p = get_port(port);
    return p != nullptr && p->holds_input() && p->holds_output();
}

// Returns false for an unknown port; otherwise the port decides.
bool MIDIProcessor::set_midi_channel(int port, int part, int channel, bool notify)
{
    auto* p = get_port(port);
    return p != nullptr && p->set_midi_channel(part, channel, notify);
}

void MIDIProcessor::add_port_listener(MIDIPort::Listener* listener)
{
    for (auto& port : ports)
        port->add_listener(listener);
}

void MIDIProcessor::remove_port_listener(MIDIPort::Listener* listener)
{
    for (auto& port : ports)
        port->remove_listener(listener);
}

qvr_platform::MidiInputDevice* MIDIProcessor::get_input_device(int port) const
{
    auto* p = get_port(port);
    return p != nullptr ? p->get_input() : nullptr;
}

// Keeps a plain pointer for the port's input while the port owns the device. The lock is the one
// the input thread uses.
void MIDIProcessor::set_input_device(int port, qvr_platform::MidiInputDevice* device)
{
    if (port < 0 || port >= num_ports)
        return;
    std::lock_guard<std::recursive_mutex> lock(input_mutex);
    input_devices[(size_t)port] = device;
}

// --- Controller binding ------------------------------------------------------------------

bool MIDIProcessor::map_param_to_cc(int port, int index, juce::Component* control, int channel,
                                    bool with_pair)
{
    auto* parameter = parameter_at(index);
    if (parameter == nullptr || seam->get_control(*parameter) != nullptr)
        return false;
    const auto info = seam->get_midi_info(*parameter);
    if (info.channel_free)
        channel = -1;

    // An unknown port skips just the key tables; the remote address and the control are still set.
    if (auto* p = get_port(port))
    {
        if (!for_each_parameter_key(info, channel, with_pair,
                                    [&](int key) { return store_key(*p, key, channel == -1, parameter, control); }))
            return false;
    }
    // Messages from the remote application addressed to the parameter set it too.
    if (osc_link != nullptr && info.remote_address.isNotEmpty())
        osc_link->map_address(info.remote_address, parameter);
    seam->set_control(*parameter, control);
    return true;
}

// Works out the key or keys of a parameter and hands them to bind, trying controller number, NRPN
// and second number in that order. A parameter with none of them succeeds without a call.
bool MIDIProcessor::for_each_parameter_key(const ParamMidi& info, int channel, bool with_pair,
                                           const std::function<bool(int)>& bind) const
{
    if (info.is_cc())
    {
        if (!bind(controller_key(channel, info.cc, -1, -1)))
            return false;
        // The limit keeps the partner within the 0 to 127 range of controllers: 95 gives 127. A
        // partner key that is already taken is ignored, so the main binding still holds.
        if (with_pair && info.type == 10 && info.cc < 96)
            bind(controller_key(channel, info.cc + 32, -1, -1));
    }
    else if (info.is_nrpn())
    {
        if (!bind(controller_key(channel, info.nrpn_lsb, info.nrpn_msb, info.nrpn_data_msb)))
            return false;
    }
    else if (info.second_number >= 0)
    {
        // The number is split into two 7-bit halves: 300 gives 44 as the low and 2 as the high
        // part, since 2 * 128 + 44 = 300.
        const int k = info.second_number;
        if (!bind(controller_key(channel, k % 128, k / 128, info.bit_low + 1)))
            return false;
    }
    return true;
}

// Writes one key into the table with or without channels, and the first binding of a key wins.
// With a control only the control slot must be free, so a control can still join a key that
// map_parameter_keys() has given a parameter.
bool MIDIProcessor::store_key(MIDIPort& p, int key, bool channel_less, Parameter* parameter,
                              juce::Component* control)
{
    // The two tables have their own sizes, so the limit depends on which one is used.
    if (key < 0 || key >= p.get_key_count(channel_less))
        return false;
    if (channel_less)
    {
        if (control != nullptr ? p.get_omni_control(key) != nullptr : p.get_omni_parameter(key) != nullptr)
            return false;
        if (control != nullptr)
            p.set_omni_control(key, control);
        p.set_omni_parameter(key, parameter);
        return true;
    }
    if (control != nullptr ? p.get_control(key) != nullptr : p.get_parameter(key) != nullptr)
        return false;
    if (control != nullptr)
        p.set_controller_target(key, control);
    p.set_parameter(key, parameter);
    return true;
}

// Binds the parameters assigned to port 0 to their keys without needing a control on screen. It
// returns the number of keys stored, not of parameters: a pair counts twice and a taken key not at
// all.
int MIDIProcessor::map_parameter_keys()
{
    // The input thread reads the key tables under this lock.
    std::lock_guard<std::recursive_mutex> lock(input_mutex);
    auto* p = get_port(0);
    if (p == nullptr || seam == nullptr)
        return 0;
    // One key visitor for every parameter: it reads the parameter and channel of the moment.
    struct Current
    {
        Parameter* parameter = nullptr;
        bool channel_free = false;
        int stored = 0;
    } current;
    MIDIPort& port = *p;
    // The visitor refers to current and port, both local, so it must not outlive this call.
    // Changing current for each parameter avoids building a new function object every time.
    const std::function<bool(int)> store = [this, &port, &current](int key)
    {
        const bool done = store_key(port, key, current.channel_free, current.parameter, nullptr);
        current.stored += done ? 1 : 0;
        return done;
    };
    const int count = seam->get_num_parameters();
    for (int index = 0; index < count; ++index)
    {
        auto* parameter = seam->get_parameter(index);
        if (parameter == nullptr)
            continue;
        const auto info = seam->get_midi_info(*parameter);
        if (info.port != 0)
            continue;
        // The synthesizer's controllers arrive keyed by the part listening on their channel.
        const int part = info.part == -2 ? 0 : info.part;
        // Parts count from 0 and channels from 1: part 3 gives channel 4, and part -2 is treated
        // as part 0 and gives channel 1. Any other negative part gives -1, the table without
        // channels.
        const int channel = info.channel_free || part < 0 ? -1 : part + 1;
        current.parameter = parameter;
        current.channel_free = channel == -1;
        for_each_parameter_key(info, channel, info.cc_pair, store);
    }
    return current.stored;
}

// Returns null without a seam or for an index out of range, so map_param_to_cc() can use the seam
// once it has a parameter.
Parameter* MIDIProcessor::parameter_at(int index) const
{
    if (seam == nullptr || index < 0 || index >= seam->get_num_parameters())
        return nullptr;
    return seam->get_parameter(index);
}

void MIDIProcessor::set_parameter_seam(std::unique_ptr<ParameterSeam> new_seam)
{
    // The lock spans both the clearing and the exchange, so the input thread cannot meet a key
    // that still points to a parameter of the old seam.
    std::lock_guard<std::recursive_mutex> lock(input_mutex);
    // The key tables hold the old seam's parameters: none of them is valid with the new one.
    if (seam != nullptr && seam != new_seam)
        for (auto& port : ports)
            if (port != nullptr)
                port->clear_bindings();
    seam = std::move(new_seam);
}

// --- Listeners, timers, small operations ---------------------------------------------------

void MIDIProcessor::add_listener(Listener* listener)
{
    if (listener == nullptr)
        return;
    if (!listeners.contains(listener))
        listeners.add(listener);
    listener->settings_changed(this);
}

void MIDIProcessor::remove_listener(Listener* listener)
{
    listeners.remove(listener);
}

void MIDIProcessor::post(std::function<void()> call)
{
    qvr_app::call_on_message_thread(alive, std::move(call));
}

// The call is copied and runs later on the message thread, so anything it captures must still be
// valid then and the caller cannot expect it to be done on return.
void MIDIProcessor::call_listeners(std::function<void(Listener&)> call)
{
    post([this, call] { listeners.call(call); });
}

void MIDIProcessor::start()
{
    // Remote names and values go out only if the link exists and is enabled at this moment.
    started = true;
    if (osc_link != nullptr && osc_link->is_enabled())
    {
        send_osc_names(true);
        osc_link->send_all_remote_values();
    }
}

void MIDIProcessor::run_once(std::function<void()>& function)
{
    if (!function)
        return;
    // The function is moved out and its slot cleared before the call, so it may store a successor
    // in the same variable without having it wiped afterwards.
    auto once = std::move(function);
    function = nullptr;
    once();
}

void MIDIProcessor::send_preset(Preset* preset, int kind, int part)
{
    if (preset == nullptr)
        return;
    send_current(preset, kind, part);
}

// Serves all timers of the processor through their ids. A return inside the lambda leaves only the
// lambda, and the timers repeat until they are stopped.
void MIDIProcessor::timerCallback(int id)
{
    qvr_platform::at_border("MIDI engine timer", [&]
    {
        if (id == resend_timer)
        {
            juce::MidiMessage message;
            {
                std::lock_guard<std::mutex> lock(resend_mutex);
                // The tick that finds nothing left stops the timer: with a count of 2, two ticks
                // send and the third ends it.
                if (resend_count.load() <= 0)
                {
                    stopTimer(resend_timer);
                    return;
                }
                --resend_count;
                // The message is copied under the lock and sent after it, so a slow output does
                // not block whoever sets up the next resend. The count goes down even if port 0
                // has no output.
                message = kept_sysex;
            }
            if (auto* p = get_port(0))
                if (auto out = p->get_output())
                    out->send(message);
            return;
        }
        if (id == delayed_fetch_timer)
        {
            // Stopping the timer first makes this a single delayed fetch.
            stopTimer(delayed_fetch_timer);
            fetch_current(false);
            return;
        }
        if (id == handshake_timer)
        {
            // Nothing is left to wait for once the enquiry has been answered or withdrawn.
            if (!enquiry_pending || enquiry_answered)
            {
                stopTimer(handshake_timer);
                return;
            }
            const auto elapsed = qvr_platform::elapsed_ms(qvr_platform::millis(), enquiry_time.load());
            // The timer polls, so the timeout is noticed at the first tick on or after
            // handshake_timeout_ms.
            if (elapsed < handshake_timeout_ms)
                return;
            // Stopping here keeps the failure from being reported again at the next tick while the
            // enquiry is still pending.
            stopTimer(handshake_timer);
            // The enquiry stays pending: a late reply can still complete the handshake.
            log_text("Enquiry: no reply (" + juce::String(elapsed) + ")", true);
            handshake_failed(enquiry_port.load());
        }
    });
}

Presets* MIDIProcessor::get_presets() const
{
    return app != nullptr ? app->get_current_presets() : nullptr;
}

Presets* MIDIProcessor::get_multis() const
{
    return app != nullptr ? app->get_multis() : nullptr;
}

// Without an application or its state a flag reads as false.
bool MIDIProcessor::get_setting_flag(const char* key) const
{
    auto* state = app != nullptr ? app->get_app_state() : nullptr;
    return state != nullptr && static_cast<bool>(state->get_property(key));
}

// Stores the parts in ascending order without negatives or repeats: {3, -1, 1, 3} becomes {1, 3}.
// Sorting has to come first because std::unique drops only neighbouring duplicates.
void MIDIProcessor::set_control_all_parts(std::vector<int> parts)
{
    parts.erase(std::remove_if(parts.begin(), parts.end(), [](int part) { return part < 0; }), parts.end());
    std::sort(parts.begin(), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    control_all_parts = std::move(parts);
}

// Returns a copy made under the input lock, so the caller can read it while more input arrives.
std::vector<juce::uint8> MIDIProcessor::get_capture_buffer() const
{
    std::lock_guard<std::recursive_mutex> lock(input_mutex);
    return capture_buffer;
}

// An unknown port gives -1 instead of a channel.
int MIDIProcessor::channel_of_part(int port, int part) const
{
    auto* p = get_port(port);
    return p != nullptr ? p->get_part_channel(part) : -1;
}

} // namespace qvr_midi
