// Controller decoding: the NRPN sequence, bank select, key lookups, learn, 8-bit pairs,
// control-surface scaling and applying a received value to its parameter.
#include "midi/MIDIProcessor.h"

#include "core/ProcessWide.h"
#include "params/ParamSupport.h"

namespace qvr_midi
{
DecodedController MIDIProcessor::decode_cc(MIDIPort& port, const juce::MidiMessage& message, bool skip_lookup)
{
    const int n = port.get_index();
    auto& bytes = input_bytes[(size_t)n];
    if (input_bytes_consumed[(size_t)n] && !bytes.empty())
        bytes.clear();
    const auto* raw = message.getRawData();
    bytes.insert(bytes.end(), raw, raw + message.getRawDataSize());

    DecodedController result;
    const int midi_channel = (raw[0] & 0x0F) + 1;
    const int number = raw[1];
    const int v = raw[2];

    // On the synthesizer's port the key's channel is the part listening on the MIDI channel.
    int c = midi_channel;
    if (n == 0)
        c = port.get_channel_part(midi_channel) + 1;
    if (c < 1)
    {
        log_midi(true, bytes, "CC " + juce::String(midi_channel) + "/" + juce::String(number),
                 "MIDI Channcel not configured");
        bytes.clear();
        return result;
    }

    // NRPN state is kept per port and MIDI channel, so interleaved sequences do not mix.
    auto& state = nrpn_states[(size_t)n][(size_t)(midi_channel - 1)];
    bool complete = false, nrpn_value = false, rejected = false;
    int key = -1;

    if (number == 99 || number == 98)
    {
        (number == 99 ? state.msb : state.lsb) = v;
        return result;
    }
    if (number == 6 && state.msb != -1 && state.lsb != -1)
    {
        state.data_msb = v;
        key = controller_key(c, state.lsb, state.msb, -1);
        if (key == -1)
            return result;
        Parameter* parameter = port.get_parameter(key);
        if (parameter == nullptr)
            parameter = port.get_omni_parameter(controller_key(-1, state.lsb, state.msb, -1));
        if (parameter != nullptr && seam != nullptr && seam->get_midi_info(*parameter).nrpn_14bit)
            return result; // the value completes with CC 38
        if (parameter != nullptr)
        {
            result.value = v;
            result.nrpn_msb = state.msb;
            result.nrpn_lsb = state.lsb;
            complete = nrpn_value = true;
        }
        else
        {
            const int selected = controller_key(c, state.lsb, juce::jmax(0, state.msb), v);
            const int selected_omni = controller_key(-1, state.lsb, juce::jmax(0, state.msb), v);
            if ((selected >= 0 && port.get_parameter(selected) != nullptr) ||
                (selected_omni >= 0 && port.get_omni_parameter(selected_omni) != nullptr))
            {
                state.pending_14bit = true;
                result.is_nrpn = 1;
                return result; // the data byte selected the parameter; CC 38 carries the value
            }
            key = selected;
            result.value = -1;
            result.nrpn_msb = state.msb;
            result.nrpn_lsb = state.lsb;
            complete = nrpn_value = true;
        }
    }
    else if (number == 38 && state.msb != -1)
    {
        key = controller_key(c, juce::jmax(0, state.lsb), state.msb, -1);
        result.nrpn_msb = state.msb;
        result.nrpn_lsb = state.lsb;
        result.value = juce::jmax(0, state.data_msb) * 128 + v;
        complete = nrpn_value = true;
    }
    else if (number == 0)
    {
        log_midi(true, bytes, {}, "Prog Change Bank MSB " + juce::String(v));
        return result;
    }
    else if (number == 32)
    {
        log_midi(true, bytes, {}, "Prog Change Bank LSB " + juce::String(v));
        on_program_change(message, track_pc.load());
        return result;
    }
    else
    {
        result.controller = number;
        key = controller_key(c, number, -1, -1);
        result.value = v;
        complete = true;
    }

    if (!skip_lookup)
    {
        Parameter* parameter = nullptr;
        juce::Component* control = nullptr;
        if (key != -1)
        {
            control = port.get_control(key);
            parameter = port.get_parameter(key);
        }
        if (control == nullptr)
        {
            // A bound control on the channel-less key wins; without one, the parameter stored
            // under the key itself still takes the value.
            const int own_key = key;
            auto* own_parameter = parameter;
            int omni = -1;
            if (!nrpn_value)
                omni = number;
            else if (state.msb <= key_layout.highest_nrpn_msb)
                omni = controller_key(-1, juce::jmax(0, state.lsb), juce::jmax(0, state.msb),
                                      state.pending_14bit ? state.data_msb : -1);
            key = omni;
            control = port.get_control(omni);
            parameter = port.get_parameter(omni);
            if (control == nullptr || parameter == nullptr)
            {
                control = port.get_omni_control(omni);
                parameter = port.get_omni_parameter(omni);
            }
            if (control == nullptr && own_parameter != nullptr)
            {
                key = own_key;
                parameter = own_parameter;
            }
        }
        if (parameter != nullptr && seam != nullptr && number == 38 && state.msb != -1)
        {
            const int data_msb = seam->get_midi_info(*parameter).nrpn_data_msb;
            if (data_msb != -1)
            {
                if (state.data_msb == data_msb)
                    result.value = v;
                else
                    rejected = true;
            }
        }
        result.parameter = parameter;
        result.control = control;
    }

    if (nrpn_value)
        state = NrpnState{};
    result.is_nrpn = nrpn_value ? 1 : 0;
    result.key = key;
    input_bytes_consumed[(size_t)n] = complete;
    result.deliver = complete && !rejected;
    return result;
}

void MIDIProcessor::process_incoming_cc(int n, DecodedController& decoded, const juce::MidiMessage* message)
{
    auto* port = get_port(n);
    if (port == nullptr)
        return;
    if (n == 2 && port->has_learn_callback() && port->call_learn_callback(n, decoded.key))
        return; // the learn is finished

    if (decoded.key == -1)
    {
        if (forward_unmapped && message != nullptr &&
            !(message->isController() && message->getControllerNumber() == 120))
            forward(0, *message);
        return;
    }

    int value = decoded.value;
    auto* parameter = decoded.parameter;
    auto& bytes = input_bytes[(size_t)n];
    // A key holding a parameter moves it, bound control or not: the parameter table fills the
    // synthesizer's keys and the learned map the control surface's, window or no window.
    if (parameter == nullptr || seam == nullptr)
    {
        log_midi(true, bytes, describe_controller_key(decoded.key, -1), {});
        if (decoded.control == nullptr && n == 2 && message != nullptr)
            forward(0, *message);
        return;
    }

    auto& s = *seam;
    const auto info = s.get_midi_info(*parameter);
    bool apply = message != nullptr ? accept_controller(*message, parameter, value) : true;

    if (apply && n == 0)
    {
        if (info.is_nrpn() && info.nrpn_14bit && decoded.is_nrpn == 0)
            value *= 128;
        else if (info.cc_pair)
        {
            const int pending = s.get_pending_pair_value(*parameter);
            if (decoded.controller < 32 && pending == -1)
            {
                s.set_pending_pair_value(*parameter, value);
                apply = false;
            }
            else if (decoded.controller >= 32 && decoded.controller < 64 && pending != -1)
            {
                value = pending * 2 + value / 64;
                s.set_pending_pair_value(*parameter, -1);
            }
        }
    }
    if (apply && n == 2)
        value = (value >= 0 && value <= 127)
                    ? (int)round_half_even(info.min + (double)(info.max - info.min) * value / 127.0)
                    : 0;

    // The received number converts to a value through the parameter's own conversion alone,
    // which already accounts for bipolar offsets and ranges that do not start at 0.
    const int real = n == 0 ? s.midi_to_val(*parameter, value) : value;
    const int channel_index =
        message != nullptr && message->getChannel() > 0 ? message->getChannel() - 1 : -1;
    if (apply && monitor_enabled())
    {
        auto text = info.path + " (C) val: " + juce::String(value) + ", real_val: " + juce::String(real);
        const auto name = s.get_value_name(*parameter, real);
        if (name.isNotEmpty())
            text << " (" << name << ")";
        log_midi(true, bytes, describe_controller_key(decoded.key, channel_index), text);
    }

    bool vetoed = false;
    if (!s.call_change_callbacks(*parameter, value))
    {
        apply = false;
        vetoed = true;
    }
    if (!apply)
    {
        if (!vetoed)
            input_bytes_consumed[(size_t)n] = false; // the next controller joins this monitor line
        return;
    }
    apply_value(n, decoded, n == 0 ? real : value);
}

void MIDIProcessor::apply_value(int n, DecodedController& decoded, int value)
{
    auto& s = *seam;
    auto& parameter = *decoded.parameter;
    const auto info = s.get_midi_info(parameter);
    using qvr_audio_app::ProcessWide;

    // The parameter is marked for the control refresh once its value is stored: a refresh
    // that took an earlier mark would show the value before this one and never come back.
    if (info.host_index == -1 || !ProcessWide::is_plugin())
    {
        const bool changed = s.set_val(parameter, value, midi_sets_dirty.load(), true);
        s.set_awaiting_update(parameter, true, true);
        if (n == 0)
            remember_param_value(&parameter, s.get_value(parameter));
        else
            set_sent_value(n, decoded.key, value);
        if (changed && decoded.control != nullptr)
            s.note_applied_from_midi(parameter);
    }
    else
    {
        // Through the host: the value is stored when the host calls back.
        s.set_mark(parameter, ParameterSeam::Mark::from_midi, true);
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        if (mm != nullptr && mm->isThisTheMessageThread())
        {
            s.update_host_with_echo(parameter, value, false);
            s.set_awaiting_update(parameter, true, true);
        }
        else
        {
            // Awaiting from now on; marked again by handleAsyncUpdate once the value is stored.
            s.set_awaiting_update(parameter, true, true);
            {
                std::lock_guard<std::mutex> lock(host_values_mutex);
                host_values.push_back({&parameter, value, false});
            }
            triggerAsyncUpdate();
        }
        if (n == 0)
            remember_param_value(&parameter, value);
        else
            set_sent_value(n, decoded.key, value);
    }
    controller_applied = true;
}

} // namespace qvr_midi
