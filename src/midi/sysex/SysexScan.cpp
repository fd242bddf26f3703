// The scan of received SysEx messages: tuning dumps, the hand-over to the device's dispatcher,
// the monitor line and the completion of a fetch.
#include "midi/sysex/Sysex_Processor.h"

#include "midi/MIDIProcessor.h"

namespace qvr_midi
{
namespace
{
/** Data bytes of a tuning bulk dump: 408 bytes less F0 and F7. */
constexpr int mts_dump_data_length = 406;

bool is_mts_dump_prefix(const juce::uint8* data, int length)
{
    if (length < 4)
        return false;
    for (int i = 0; i < 4; ++i)
    {
        const auto t = mts_dump_prefix[i + 1];
        if (t != 0xFF && t != data[i])
            return false;
    }
    return true;
}
} // namespace

void Sysex_Processor::report_refusal(const juce::uint8* data, int length, const juce::String& label)
{
    // One entry, shown even while the monitor does not record: what arrived and why it was not
    // taken.
    const auto text = "Refused SysEx: " + label.fromFirstOccurrenceOf("Refused: ", false, false);
    std::vector<juce::uint8> message;
    message.reserve(static_cast<size_t>(length) + 2);
    message.push_back(0xF0);
    message.insert(message.end(), data, data + length);
    message.push_back(0xF7);
    if (auto* l = get_link())
        l->monitor_sysex_always(true, message.data(), static_cast<int>(message.size()), text, -1);
    else if (midi != nullptr)
    {
        MonitorEntry entry;
        entry.incoming = entry.is_midi = entry.is_sysex = true;
        entry.bytes = std::move(message);
        entry.text = text;
        midi->queue_monitor_entry(entry, true);
    }
}

std::pair<bool, bool> Sysex_Processor::scan(Scan_Result& result, int port, const juce::uint8* data,
                                            int length, bool flag)
{
    if (data == nullptr || length <= 0)
        return {false, false};

    // Data bytes of a SysEx message are 7-bit; anything else was cut or corrupted on the way.
    for (int i = 0; i < length; ++i)
        if (data[i] >= 0x80)
        {
            refuse_reply(result, "byte " + juce::String(i + 1) + " is 0x" +
                                     juce::String::toHexString((int)data[i]).toUpperCase() +
                                     ", outside the 7-bit range of SysEx data");
            report_refusal(data, length, result.text);
            return {false, true};
        }

    if (is_mts_dump_prefix(data, length))
    {
        const bool processed = scan_tuning_dump(result, data, length);
        return {processed, true};
    }

    int header_length = 0;
    {
        auto lock = lock_formats();
        const auto* patch = formats.find(0);
        if (patch == nullptr)
            return {false, true};
        header_length = patch->header_length;
    }

    // Message bytes from the header length (counted from F0) up to the F7.
    if (header_length >= 1 && header_length + 1 < length)
    {
        std::lock_guard<std::mutex> lock(fetch_mutex);
        fetch_bytes.assign(data + header_length - 1, data + length);
    }

    process_sysex(result, port, data, length, flag);

    if (result.refused)
        report_refusal(data, length, result.text);
    else if (result.log && trace_step.load() >= 0)
        log_text("scan: received " + juce::String(trace_step.load()));
    else if (result.log)
    {
        juce::String label = result.text;
        if (label.isEmpty())
            label = result.processed ? "Processed" : "Ignored";
        std::vector<juce::uint8> message;
        message.reserve(static_cast<size_t>(length) + 2);
        message.push_back(0xF0);
        message.insert(message.end(), data, data + length);
        message.push_back(0xF7);
        if (auto* l = get_link())
            l->monitor_sysex(true, message.data(), static_cast<int>(message.size()), label, result.lines);
        else if (midi != nullptr && midi->monitor_enabled())
        {
            MonitorEntry entry;
            entry.incoming = true;
            entry.is_midi = true;
            entry.is_sysex = true;
            entry.lines = result.lines;
            entry.bytes = std::move(message);
            entry.text = label;
            midi->queue_monitor_entry(entry, false);
        }
    }
    if (result.processed && result.complete)
    {
        // The file is written on the message thread, never on the MIDI input thread.
        if (write_fetch_file.load())
            post([bytes = get_fetch_bytes()] { write_fetch_bytes(bytes); });
        if (midi != nullptr && midi->sysex_diff.load())
            run_dump_diff();
    }
    return {result.processed, result.complete};
}

bool Sysex_Processor::scan_tuning_dump(Scan_Result& result, const juce::uint8* data, int length)
{
    result.complete = true;
    // A tuning dump has a fixed length and names a table; anything else is not read at all.
    if (length != mts_dump_data_length || data[4] < 1)
        return false;
    const int index = data[4] - 1;
    const bool waiting = awaiting_reply.load();
    if (!hooks.store_tuning_dump || !hooks.store_tuning_dump(index, data, length, waiting))
        return false;

    complete_request(3, index, -1);
    if (waiting)
        signal_reply_event();
    else
        post([this, index] { listeners.call([index](Listener& l) { l.tuning_received(index); }); });
    result.processed = true;
    return true;
}

void Sysex_Processor::fetch_complete(Preset* preset, const juce::String& name, int kind)
{
    if (hooks.fetch_complete)
        hooks.fetch_complete(preset, kind, name);
    else if (trace_step.load() < 0)
        notify_sysex_received(name);
    // While a trace runs, the fetch was its own: record the step.
    if (trace_step.load() >= 0)
        trace_step_after_fetch();
}

void Sysex_Processor::notify_sysex_received(const juce::String& name)
{
    post([this, name] { listeners.call([&name](Listener& l) { l.sysex_received(name); }); });
}

std::vector<juce::uint8> Sysex_Processor::get_fetch_bytes() const
{
    std::lock_guard<std::mutex> lock(fetch_mutex);
    return fetch_bytes;
}

} // namespace qvr_midi
