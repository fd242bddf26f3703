/*
 * Connects a SysEx processor to a named MIDI device and logs the traffic around it. Incoming SysEx
 * goes from the input device through midi_received into the processor's scan; outgoing SysEx comes
 * back through send_sysex to the output device. Two locks split the work: input_mutex serialises
 * the scans, while line_mutex guards the monitor lines and scan answers, which tests read as
 * copies.
 */
#include "SysexRig.h"

namespace tq_sim
{

Sysex_Rig::Sysex_Rig(qvr_platform::MidiDeviceService& service, const juce::String& device_name,
                     qvr_midi::Sysex_Processor& p)
    : processor(p)
{
    // The first input with this name wins; without one, input stays null and is_open answers
    // false.
    for (const auto& info : service.get_inputs())
        if (info.name == device_name)
        {
            input = service.open_input(info.identifier, *this);
            break;
        }
    for (const auto& info : service.get_outputs())
        if (info.name == device_name)
        {
            output = service.open_output(info.identifier);
            break;
        }
    if (input != nullptr)
        input->start();
    processor.set_link(this);
}

Sysex_Rig::~Sysex_Rig()
{
    if (input != nullptr)
        input->stop();
    processor.set_link(nullptr);
}

bool Sysex_Rig::send_sysex(int port, const juce::uint8* bytes, int length, int, int)
{
    // Accepts port 0 and framed messages; the shortest that passes is F0 F7.
    if (port != 0 || output == nullptr || bytes == nullptr || length < 2 || bytes[0] != 0xF0 ||
        bytes[length - 1] != 0xF7)
        return false;
    return output->send(juce::MidiMessage(bytes, length));
}

void Sysex_Rig::monitor_text(const juce::String& text, bool force)
{
    std::lock_guard<std::mutex> lock(line_mutex);
    monitor.push_back({false, false, force, text, {}});
}

void Sysex_Rig::monitor_sysex(bool incoming, const juce::uint8* bytes, int length, const juce::String& label,
                              int)
{
    std::lock_guard<std::mutex> lock(line_mutex);
    monitor.push_back({incoming, true, false, label, std::vector<juce::uint8>(bytes, bytes + length)});
}

void Sysex_Rig::midi_received(qvr_platform::MidiInputDevice&, const juce::MidiMessage& message)
{
    if (!message.isSysEx())
        return;
    // Recursive, so that a reply delivered on this same thread during the scan can enter again;
    // its answer is then recorded before the outer one.
    std::lock_guard<std::recursive_mutex> lock(input_mutex);
    qvr_midi::Scan_Result result;
    const auto answer = processor.scan(result, 0, message.getSysExData(), message.getSysExDataSize(), false);
    // Taken after the scan because monitor_text and monitor_sysex lock this same non-recursive
    // mutex; a scan calling them with it held would deadlock.
    std::lock_guard<std::mutex> lines_lock(line_mutex);
    scan_results.push_back(answer);
}

std::vector<Sysex_Rig::Line> Sysex_Rig::lines() const
{
    std::lock_guard<std::mutex> lock(line_mutex);
    return monitor;
}

bool Sysex_Rig::has_text(const juce::String& text) const
{
    std::lock_guard<std::mutex> lock(line_mutex);
    for (const auto& l : monitor)
        if (!l.is_sysex && l.text.contains(text))
            return true;
    return false;
}

std::vector<std::pair<bool, bool>> Sysex_Rig::scans() const
{
    std::lock_guard<std::mutex> lock(line_mutex);
    return scan_results;
}

} // namespace tq_sim
