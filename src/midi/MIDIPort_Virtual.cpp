// Virtual ports a logical port creates for other programs to connect to.
#include "midi/MIDIPort.h"

#include "midi/MIDIProcessor.h"

#include <algorithm>

namespace qvr_midi
{
namespace
{
// The same made-up identifier serves both directions. It lets an input scan find the current entry
// again, since scan() matches by input_id and keeps open virtual entries.
std::shared_ptr<MIDIPort::DeviceEntry> make_virtual_entry(const juce::String& name)
{
    auto entry = std::make_shared<MIDIPort::DeviceEntry>();
    entry->name = entry->input_name = entry->output_name = name;
    entry->input_id = entry->output_id = "virtual:" + name;
    entry->is_virtual = true;
    return entry;
}

/** Replaces an earlier virtual entry of the same name by `entry`. */
void install_entry(std::vector<MIDIPort::EntryPtr>& list, const MIDIPort::EntryPtr& entry)
{
    // Only virtual entries are removed; a system device of the same name keeps its entry. The
    // caller must hold devices_mutex.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&entry](const MIDIPort::EntryPtr& e)
                              { return e->is_virtual && e->name == entry->name; }),
               list.end());
    list.push_back(entry);
}
} // namespace

// Creates an input that other programs can send to and makes it the port's current device.
// Messages go to the processor as callback, so a port without one cannot open it.
bool MIDIPort::open_virtual_input(const juce::String& name)
{
    if (processor == nullptr || name.isEmpty())
        return false;
    auto device = qvr_platform::MidiDeviceService::get().create_virtual_input(name, *processor);
    if (device == nullptr)
        return false;
    // The old input is closed only after the new one exists, so a failed creation leaves the port
    // as it was.
    close_input(true);
    auto entry = make_virtual_entry(name);
    auto* raw = device.get();
    {
        std::lock_guard<std::mutex> lock(devices_mutex);
        input = std::move(device);
        install_entry(device_list, entry);
        current_entry = entry;
    }
    // The device is entered in the processor's table before it starts, so it is already known
    // there when the first message arrives.
    processor->set_input_device(index, raw);
    raw->start();
    entry->input_open = true;
    notify([this, name](Listener& l) { l.device_opened(index, name, name, true); });
    log("Open in(" + juce::String(index) + "): " + name + " succeeded");
    set_status(status_open, true);
    return true;
}

// Mirrors open_virtual_input() for sending, but needs no processor because nothing is received.
bool MIDIPort::open_virtual_output(const juce::String& name)
{
    if (name.isEmpty())
        return false;
    std::shared_ptr<qvr_platform::MidiOutputDevice> device =
        qvr_platform::MidiDeviceService::get().create_virtual_output(name);
    if (device == nullptr)
        return false;
    if (output_entry_open())
        close_output(true);
    auto entry = make_virtual_entry(name);
    std::shared_ptr<qvr_platform::MidiOutputDevice> previous;
    {
        std::lock_guard<std::mutex> lock(devices_mutex);
        // The old output is moved out under the lock and let go after it, so that its closing does
        // not hold up threads waiting for devices_mutex.
        previous = std::move(output);
        output = device;
        install_entry(device_list, entry);
        current_entry = entry;
    }
    previous.reset();
    clear_sent_values();
    entry->output_open = true;
    notify([this, name](Listener& l) { l.device_opened(index, name, name, false); });
    log("Open out(" + juce::String(index) + "): " + name + " succeeded");
    set_status(status_open, true);
    return true;
}

} // namespace qvr_midi
