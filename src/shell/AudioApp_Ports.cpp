// Opening the synthesizer's MIDI ports: the saved device, a default name or a scan for the
// edition's device names, and the virtual ports other programs reach the plug-in through.
#include "shell/AudioApp_Base.h"

#include "midi/MIDIProcessor.h"
#include "shell/AudioProcessor_Base.h"
#include "core/ProcessWide.h"

namespace qvr_audio_app
{
namespace
{
/** The partner of a scan name: every " out" turned into " in"; failing that every " Out" into
    " In"; failing that every "from " into "to ". */
juce::String partner_name(const juce::String& name)
{
    if (name.contains(" out"))
        return name.replace(" out", " in");
    if (name.contains(" Out"))
        return name.replace(" Out", " In");
    if (name.contains("from "))
        return name.replace("from ", "to ");
    return name;
}
} // namespace

juce::StringArray AudioApp_Base::get_scan_names() const
{
    auto* audio_state = dynamic_cast<AppState*>(app_state.get());
    return audio_state != nullptr ? audio_state->mode_names : juce::StringArray();
}

juce::String AudioApp_Base::get_virtual_output_name() const
{
    return "TQVP_" + (app_state != nullptr ? app_state->get_synth_family_name(true) : juce::String()) + "_In";
}

juce::String AudioApp_Base::get_virtual_input_name() const
{
    return "TQVP_" + (app_state != nullptr ? app_state->get_synth_family_name(true) : juce::String()) +
           "_Out";
}

bool AudioApp_Base::open_virtual_port(int index, const juce::String& name, bool is_input)
{
    auto* port = midi_processor != nullptr ? midi_processor->get_port(index) : nullptr;
    if (port == nullptr)
        return false;
    port->set_filter_lists({name}, {});
    port->set_filtered(true, {}, {}); // a port whose switch was off rescans itself
    port->refresh_devices(false, true);
    // A device of that name (another program's port) first; else our own virtual port.
    bool opened = is_input ? port->open_input_by_name(name, true) : port->open_output_by_name(name, true);
    if (!opened)
        opened = is_input ? port->open_virtual_input(name) : port->open_virtual_output(name);
    return opened;
}

bool AudioApp_Base::logging_ports() const
{
    return app_state != nullptr && static_cast<bool>(app_state->get_property_or("log_port_scan", false));
}

void AudioApp_Base::open_virtual_ports(bool logging)
{
    first_device_open.detach();
    auto* mp = midi_processor.get();
    if (mp == nullptr)
        return;
    const auto virtual_out = get_virtual_output_name();
    const auto virtual_in = get_virtual_input_name();
    if (logging)
        mp->log_text("Opening virtual ports");
    if (open_virtual_port(3, virtual_out, false))
        mp->log_text("Opened virtual output: " + virtual_out);
    if (open_virtual_port(4, virtual_in, true))
        mp->log_text("Opened virtual input: " + virtual_in);
}

bool AudioApp_Base::open_midi_ports(bool scan, bool, bool)
{
    port_retry.stopTimer();
    auto* mp = midi_processor.get();
    auto* port0 = mp != nullptr ? mp->get_port(0) : nullptr;
    if (port0 == nullptr || app_state == nullptr)
    {
        ports_result = PortsResult::not_opened;
        return false;
    }
    auto& state = *app_state;
    auto* audio_state = dynamic_cast<AppState*>(app_state.get());
    const bool logging = logging_ports();
    auto log = [mp](const juce::String& text) { mp->log_text(text); };

    // Matching switches, affixes and the scan list.
    const juce::String in_affix = audio_state != nullptr ? audio_state->input_affix : juce::String();
    const juce::String out_affix = audio_state != nullptr ? audio_state->output_affix : juce::String();
    const bool request = scan && !(in_affix.isNotEmpty() && out_affix.isNotEmpty());
    const bool max_mode = state.get_flag("connect_midi_to_max");
    port0->exact_match = request || max_mode;
    port0->pair_direction = false;
    juce::StringArray scan_list = get_scan_names();
    bool dynamic = false;
    if (max_mode)
    {
        port0->pair_names = true;
        scan_list = {"from Max 1"};
        dynamic = true;
    }
    else
    {
        port0->pair_names = false;
        port0->input_affix = in_affix;
        port0->output_affix = out_affix;
    }

    // The names of the virtual ports.
    const auto virtual_out = get_virtual_output_name();
    const auto virtual_in = get_virtual_input_name();
    if (logging)
        log("Opening MIDI ports: Filtered: " + juce::String(port0->filtered ? 1 : 0));

    // The device for the synthesizer. The saved choice is the port's own, or the one the
    // settings hold (the engine's settings are read only after the ports first open).
    juce::String chosen;
    bool unavailable = false, chose_none = false;
    auto saved = port0->saved_device_name;
    if (saved.isEmpty())
        saved = state.get_property("midi_port_0").toString();
    if (saved == "[None]")
        chose_none = true; // the user chose no device: nothing is listed, scanned or opened
    else if (saved.isNotEmpty())
    {
        port0->refresh_devices(false, true);
        if (port0->get_device_names(true).contains(saved))
        {
            chosen = saved;
            port0->set_wanted_device(saved);
            if (logging)
                log("Restored port: " + saved);
        }
        else
        {
            log("Initialise MIDI: Specified port " + saved + " not available");
            unavailable = true;
        }
    }
    else
    {
        log("Initialise MIDI: No saved port");
        if (port0->holds_input() && port0->holds_output())
            port0->refresh_devices(false, false);
        else if (port0->default_device_name.isNotEmpty())
        {
            port0->refresh_devices(false, false);
            chosen = port0->default_device_name;
            if (logging)
                log("Using default port: " + chosen);
        }
        else if (port0->filtered)
        {
            if (logging && scan_list.isEmpty())
                log("No default names for port scan(1)");
            for (const auto& name : scan_list)
            {
                if (logging)
                    log("Scanning for: " + name + ", dynamic: " + juce::String(dynamic ? 1 : 0));
                juce::StringArray include{name};
                if (dynamic)
                    include.add(partner_name(name));
                port0->set_filter_lists(include, {virtual_out, virtual_in});
                const int found = port0->refresh_devices(true, true);
                if (found != 0)
                {
                    if (logging)
                        log("Matches: " + juce::String(found) + ", using port: " + name);
                    chosen = name;
                    break;
                }
            }
            // Without a match the port must not stay narrowed to the last name tried: a synthesizer
            // of any of the scan names, or of another operation mode, plugged in later, is found by
            // the next scan.
            auto later = scan_list;
            if (audio_state != nullptr && !max_mode)
                later.addArray(audio_state->mode_names);
            later.removeDuplicates(false);
            if (chosen.isEmpty() && later.size() > 1)
            {
                port0->set_filter_lists(later, {virtual_out, virtual_in});
                port0->refresh_devices(true, false);
            }
        }
        else
        {
            port0->refresh_devices(false, false);
            if (logging && scan_list.isEmpty())
                log("No default names for port scan(2)");
            for (const auto& name : scan_list)
            {
                if (logging)
                    log("Scanning for: " + name);
                if (port0->has_input_device(name) && port0->has_output_device(name))
                {
                    chosen = name;
                    if (logging)
                        log("Selected: " + name);
                    break;
                }
            }
        }
    }

    // The device list, the control surface (which lists its devices when it is first used).
    port0->log_devices();
    if (state.get_flag("has_vmacro") || state.get_flag("has_midi_learn"))
        if (auto* port2 = mp->get_port(2))
            port2->set_filter_lists({}, {chosen, virtual_in});

    // The virtual ports pass the synthesizer's traffic to other programs: without a synthesizer
    // port they are made when the port first opens a device, so that an instance the user keeps
    // off MIDI never opens the system's MIDI layer.
    if (chose_none)
        first_device_open.attach(*port0, [this] { open_virtual_ports(logging_ports()); });
    else
        open_virtual_ports(logging);

    // A saved device that is missing keeps its choice in force: nothing else opens, and the
    // caller learns that the ports are not settled.
    if (unavailable)
    {
        ports_result = PortsResult::unavailable;
        return false;
    }
    if (chose_none)
    {
        ports_result = PortsResult::not_opened;
        return false;
    }

    // Without a device beside the first entry of the list ("[None]") in either direction
    // there is nothing to open.
    const auto inputs = port0->get_input_names(false);
    const auto outputs = port0->get_device_names(false);
    if (inputs.size() < 2 || outputs.size() < 2)
    {
        log("Initialise MIDI: No applicable default MIDI ports");
        ports_result = PortsResult::not_opened;
        return false;
    }

    // The input.
    log("Attempting to open MIDI in: num_ports: " + juce::String(inputs.size() - 1));
    const bool input_open =
        chosen.isNotEmpty() ? port0->open_input_by_name(chosen, true) : mp->open_input_by_index(0, 1);
    if (!input_open)
    {
        mp->set_port_status(0, inputs.size() == 2 ? 1 : 2);
        finish_port_opening(PortsResult::not_opened);
        return false;
    }

    // The output; attempts after the first run on a timer, never blocking this thread.
    log("Attempting to open MIDI out: num_ports: " + juce::String(outputs.size() - 1));
    retry_name = chosen;
    retry_outputs = outputs.size();
    retry_reopen = scan;
    retry_attempts = 1;
    const bool output_open =
        chosen.isNotEmpty() ? port0->open_output_by_name(chosen, true) : mp->open_output_by_index(0, 1);
    if (output_open)
    {
        finish_port_opening(PortsResult::opened);
        return true;
    }
    log("Retrying");
    ports_result = PortsResult::retrying;
    port_retry.startTimer(port_retry_ms);
    return false;
}

void AudioApp_Base::retry_port_output()
{
    port_retry.stopTimer();
    auto* mp = midi_processor.get();
    auto* port0 = mp != nullptr ? mp->get_port(0) : nullptr;
    if (port0 == nullptr || ports_result != PortsResult::retrying)
        return;
    ++retry_attempts;
    const bool opened = retry_name.isNotEmpty() ? port0->open_output_by_name(retry_name, true)
                                                : mp->open_output_by_index(0, 1);
    if (opened)
    {
        finish_port_opening(PortsResult::opened);
        // A reopening after a restored state loads the state once the ports are settled.
        if (retry_reopen && processor != nullptr)
            processor->ports_reopened();
        return;
    }
    mp->log_text("Retrying");
    if (retry_attempts < port_open_attempts)
    {
        port_retry.startTimer(port_retry_ms);
        return;
    }
    mp->set_port_status(0, retry_outputs == 2 ? 1 : 2);
    finish_port_opening(PortsResult::not_opened);
}

void AudioApp_Base::finish_port_opening(PortsResult result)
{
    ports_result = result;
    if (auto* mp = midi_processor.get())
    {
        mp->set_controller_applied(true);
        if (app_state != nullptr && static_cast<bool>(app_state->get_property_or("log_port_scan", false)))
            mp->log_text("Opening MIDI ports completed");
    }
}

} // namespace qvr_audio_app
