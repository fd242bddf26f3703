// A logical port: devices, listeners, controller tables and part channels.
#include "midi/MIDIPort.h"

#include "midi/MIDIProcessor.h"
#include "core/Helpers.h"
#include "core/MessageThread.h"

#include <algorithm>

namespace qvr_midi
{
namespace
{
// Input names in use by any port of any instance in the process.
std::mutex in_use_mutex;
// Shared by all ports of the process, so the functions here touch it with in_use_mutex held.
juce::StringArray inputs_in_use;

// A name is held once however many ports add it, so a single remove_in_use takes it out again.
void add_in_use(const juce::String& name)
{
    std::lock_guard<std::mutex> lock(in_use_mutex);
    inputs_in_use.addIfNotAlreadyThere(name);
}

void remove_in_use(const juce::String& name)
{
    std::lock_guard<std::mutex> lock(in_use_mutex);
    inputs_in_use.removeString(name);
}

// Stands at position 0 of a new port's device list. The identifiers keep their "unknown" defaults,
// so entry_has_output answers false while this entry is current.
std::shared_ptr<MIDIPort::DeviceEntry> make_none_entry()
{
    auto entry = std::make_shared<MIDIPort::DeviceEntry>();
    entry->name = entry->input_name = entry->output_name = "[None]";
    return entry;
}

} // namespace

// The tables are sized from key_count, which works because the header declares key_count before
// them and members initialise in declaration order. Without an owner there are 2048 keys, which
// makes 128 per channel and 128 omni keys.
MIDIPort::MIDIPort(MIDIProcessor* owner, int port_index)
    : processor(owner), index(port_index), alive(std::make_shared<int>(0)),
      key_count(owner != nullptr ? owner->get_key_layout().keys_per_port() : 2048),
      last_values(key_count, -1), omni_controls(key_count / 16), omni_parameters(key_count / 16),
      controls(key_count), parameters(key_count)
{
    device_list.push_back(make_none_entry());
    // Every channel's first page now, filled with "nothing sent" as it is made.
    const int per_channel = key_count / 16;
    // With 2048 keys, block 3 starts at key 3 * 128 = 384, and the page holding that key is the
    // one made.
    for (int block = 0; block < 16; ++block)
        last_values.add_page(block * per_channel / PagedIntTable::page_size);
    // The loops write -1 because the starting state must read as "never set": 0 would already mean
    // channel 1 in part_channels and part 0 in channel_parts.
    for (auto& entry : part_channels)
        entry.store(-1);
    for (auto& entry : channel_parts)
        entry.store(-1);
}

MIDIPort::~MIDIPort()
{
    // A rescan still pending must not run on a port that is being taken apart, so it is cancelled
    // first. The two closes still notify listeners and need the alive token, which is why that
    // goes last.
    cancelPendingUpdate();
    close_input(true);
    close_output(true);
    alive.reset();
}

void MIDIPort::handleAsyncUpdate()
{
    // A port that has not listed its devices yet lists them when it is first used, under the
    // switches then in force.
    if (lists_scanned)
        refresh_devices(true, false);
}

juce::Array<qvr_platform::MidiDeviceInfo> MIDIPort::get_input_devices()
{
    return qvr_platform::MidiDeviceService::get().get_inputs();
}

juce::Array<qvr_platform::MidiDeviceInfo> MIDIPort::get_output_devices()
{
    return qvr_platform::MidiDeviceService::get().get_outputs();
}

// --- Names -------------------------------------------------------------------------------

juce::String MIDIPort::get_device_name() const
{
    // The name is copied out under the lock, so the caller's string stays valid when another entry
    // becomes current.
    std::lock_guard<std::mutex> lock(devices_mutex);
    return current_entry != nullptr ? current_entry->name : juce::String();
}

juce::String MIDIPort::get_input_device_name() const
{
    std::lock_guard<std::mutex> lock(devices_mutex);
    return current_entry != nullptr ? current_entry->input_name : juce::String();
}

juce::String MIDIPort::get_output_device_name() const
{
    std::lock_guard<std::mutex> lock(devices_mutex);
    return current_entry != nullptr ? current_entry->output_name : juce::String();
}

juce::String MIDIPort::get_input_name_or_none() const
{
    std::lock_guard<std::mutex> lock(devices_mutex);
    return current_entry != nullptr ? current_entry->input_name : juce::String("[None]");
}

// The list is searched in order and the first match wins, so with two entries sharing a device
// name the earlier one gives its name.
juce::String MIDIPort::entry_name_of(const juce::String& device) const
{
    std::lock_guard<std::mutex> lock(devices_mutex);
    for (const auto& entry : device_list)
        if (entry->input_name == device || entry->output_name == device)
            return entry->name;
    return device;
}

juce::StringArray MIDIPort::entry_names_of(const juce::StringArray& devices) const
{
    juce::StringArray out;
    // The lock is taken anew inside entry_name_of for each name. Holding it around the loop would
    // deadlock, since std::mutex cannot be locked twice by one thread.
    for (const auto& device : devices)
        out.add(entry_name_of(device));
    return out;
}

// Answers a shared pointer, so the entry outlives a change of the device list while the caller
// works with it.
MIDIPort::EntryPtr MIDIPort::find_entry(const juce::String& name) const
{
    std::lock_guard<std::mutex> lock(devices_mutex);
    for (const auto& entry : device_list)
        if (entry->name == name)
            return entry;
    return nullptr;
}

MIDIPort::EntryPtr MIDIPort::get_current_entry() const
{
    std::lock_guard<std::mutex> lock(devices_mutex);
    return current_entry;
}

void MIDIPort::set_current_entry(EntryPtr entry)
{
    std::lock_guard<std::mutex> lock(devices_mutex);
    current_entry = std::move(entry);
}

std::vector<MIDIPort::EntryPtr> MIDIPort::get_device_list() const
{
    std::lock_guard<std::mutex> lock(devices_mutex);
    return device_list;
}

// --- Devices -----------------------------------------------------------------------------

std::shared_ptr<qvr_platform::MidiOutputDevice> MIDIPort::get_output() const
{
    std::lock_guard<std::mutex> lock(devices_mutex);
    return output;
}

bool MIDIPort::holds_input() const
{
    std::lock_guard<std::mutex> lock(devices_mutex);
    return input != nullptr;
}

// The pointer carries no ownership: it is valid until close_input or the next open_input releases
// the device.
qvr_platform::MidiInputDevice* MIDIPort::get_input() const
{
    std::lock_guard<std::mutex> lock(devices_mutex);
    return input.get();
}

bool MIDIPort::output_entry_open() const
{
    std::lock_guard<std::mutex> lock(devices_mutex);
    return current_entry != nullptr && current_entry->output_open.load();
}

bool MIDIPort::input_entry_open() const
{
    std::lock_guard<std::mutex> lock(devices_mutex);
    return current_entry != nullptr && current_entry->input_open.load();
}

bool MIDIPort::entry_has_output() const
{
    std::lock_guard<std::mutex> lock(devices_mutex);
    return current_entry != nullptr && current_entry->output_id != DeviceEntry::unknown_output_id;
}

// Finds the listed entry, closes whatever input the port holds, then opens the new device and
// makes its entry current. The entry becomes current even when the device fails to open, so the
// port's names show it and reopen_input tries it again.
bool MIDIPort::open_input(const DeviceEntry& asked)
{
    if (processor == nullptr)
        return false;
    auto entry = find_entry(asked.name);
    if (entry == nullptr)
        return false; // an entry that is not in the list opens nothing
    {
        // The lock must end with this block, because close_input below locks the same mutex.
        std::lock_guard<std::mutex> lock(devices_mutex);
        if (current_entry != nullptr && current_entry->input_open && current_entry->name == entry->name)
            return true;
    }
    const auto input_name = entry->input_name;
    const auto input_id = entry->input_id;
    // Works on the entry that is still current, so it has to come before set_current_entry;
    // otherwise the new entry would be reported closed and the old one would stay marked open.
    close_input(true);

    auto device = qvr_platform::MidiDeviceService::get().open_input(input_id, *processor);
    set_current_entry(entry);
    if (device != nullptr)
    {
        // Ownership moves into `input` next, so the plain pointer is kept for the processor and
        // for start().
        auto* raw = device.get();
        {
            std::lock_guard<std::mutex> lock(devices_mutex);
            input = std::move(device);
        }
        // The processor learns of the device before start(), so it already knows the source when
        // the first message can arrive.
        processor->set_input_device(index, raw);
        raw->start();
        const auto entry_name = entry->name;
        // The names are captured by value because the call may run later on the message thread,
        // after this method has returned.
        notify([=](Listener& l) { l.device_opened(index, input_name, entry_name, true); });
        log("Open in(" + juce::String(index) + "): " + input_name + " succeeded");
        entry->input_open = true;
        add_in_use(entry->name);
        add_in_use(input_name);
        return true;
    }
    const auto entry_name = entry->name;
    notify([=](Listener& l) { l.device_unavailable(index, input_name, entry_name, true); });
    set_status(status_unavailable, true);
    log("Open in(" + juce::String(index) + "): " + input_name + ": failed");
    entry->input_open = false;
    add_in_use(entry->name);
    return false;
}

// Swaps the port's output to the listed entry named like `asked`. The port has one current entry
// for both directions, so an input that is open under another entry decides which entry carries
// the open mark.
bool MIDIPort::open_output(const DeviceEntry& asked)
{
    auto entry = find_entry(asked.name);
    {
        std::lock_guard<std::mutex> lock(devices_mutex);
        if (current_entry != nullptr && current_entry->output_open && current_entry->name == asked.name)
            return true;
    }
    set_status(status_closed, true);
    // An output whose entry is not marked open is not closed here; the swap further down releases
    // it.
    if (output_entry_open())
        close_output(true);
    // Checked after the close above, so asking for a name that is not listed still leaves the port
    // without its previous open output.
    if (entry == nullptr)
        return false; // an entry that is not in the list opens nothing

    wanted_output_name = entry->output_name;
    std::shared_ptr<qvr_platform::MidiOutputDevice> device =
        qvr_platform::MidiDeviceService::get().open_output(entry->output_id);
    // Takes the old device out under the lock so that it can be released after the lock has ended.
    // A sender that still holds its own shared pointer keeps the device alive until it is done.
    std::shared_ptr<qvr_platform::MidiOutputDevice> previous;
    EntryPtr current;
    {
        std::lock_guard<std::mutex> lock(devices_mutex);
        previous = std::move(output);
        output = device;
        // The opened entry becomes the port's entry, so that its names and the saved device
        // follow a switch; only an open input of another entry keeps its own.
        if (current_entry == nullptr || current_entry == entry || !current_entry->input_open)
            current_entry = entry;
        // Example: entry A has its input open and the output of B is opened. `output` is then B's
        // device, while A stays current and receives the output_open mark below.
        current = current_entry;
        // The port holds one output: no other entry stays marked open.
        for (const auto& other : device_list)
            if (other != current)
                other->output_open = false;
    }
    previous.reset();

    const bool opened = device != nullptr;
    const auto output_name = entry->output_name;
    const auto entry_name = entry->name;
    if (opened)
    {
        // The new device has received nothing from this port yet, so values remembered from the
        // previous one must not count as sent.
        clear_sent_values();
        notify([=](Listener& l) { l.device_opened(index, output_name, entry_name, false); });
        log("Open out(" + juce::String(index) + "): " + output_name + " succeeded");
    }
    else
    {
        notify([=](Listener& l) { l.device_unavailable(index, output_name, entry_name, false); });
        set_status(status_output_failed, true);
        log("Open out(" + juce::String(index) + "): " + wanted_output_name + ": failed");
    }
    // Set on the current entry, which may differ from the opened one, because output_entry_open
    // looks there.
    current->output_open = opened;
    // Comes after output_open is set, so the port already counts as open when the handshake goes
    // out. Other ports send none from here.
    if (opened && index == 0 && processor != nullptr)
        processor->send_handshake(0);
    return opened;
}

bool MIDIPort::open_input_at(int entry_index)
{
    // Position 0 is "[None]", so choosing it counts as success, but it does not close a device
    // that is open.
    if (entry_index < 1)
        return true;
    auto list = get_device_list();
    if (entry_index >= (int)list.size())
        return false;
    // The copied list holds a share of each entry, so the reference passed on stays valid even if
    // the port's own list changes during the call.
    return open_input(*list[(size_t)entry_index]);
}

bool MIDIPort::open_output_at(int entry_index)
{
    if (entry_index < 1)
        return true;
    auto list = get_device_list();
    if (entry_index >= (int)list.size())
        return false;
    return open_output(*list[(size_t)entry_index]);
}

// An entry still marked open makes open_input return true at once, so a device is opened anew only
// after a close or a failed attempt.
bool MIDIPort::reopen_input()
{
    auto entry = get_current_entry();
    return entry != nullptr && open_input(*entry);
}

bool MIDIPort::reopen_output()
{
    auto entry = get_current_entry();
    return entry != nullptr && open_output(*entry);
}

// The open mark, the status and the device_closed notification are handled whenever there is a
// current entry, even with no device held; the answer alone tells whether a device was released.
// `notify_status` governs the status notification, not device_closed.
bool MIDIPort::close_input(bool notify_status)
{
    auto entry = get_current_entry();
    if (entry == nullptr)
        return false;
    entry->input_open = false;
    remove_in_use(entry->name);
    set_status(status_closed, notify_status);
    const auto input_name = entry->input_name;
    const auto entry_name = entry->name;
    notify([=](Listener& l) { l.device_closed(index, input_name, entry_name, true); });

    // Moved out under the lock, so from here get_input answers null while this method still owns
    // the device and can stop it in order.
    std::unique_ptr<qvr_platform::MidiInputDevice> old;
    {
        std::lock_guard<std::mutex> lock(devices_mutex);
        old = std::move(input);
    }
    if (old == nullptr)
        return false;
    // Take the device out of the input path first (this waits for a running callback), then
    // stop it without holding any lock the callback needs.
    if (processor != nullptr)
        processor->set_input_device(index, nullptr);
    old->stop();
    old.reset();
    return true;
}

// Same course as close_input, but there is no callback to wait for: dropping the port's share is
// enough. Remembered values are cleared because the next output starts from an unknown state.
bool MIDIPort::close_output(bool notify_status)
{
    auto entry = get_current_entry();
    if (entry == nullptr)
        return false;
    entry->output_open = false;
    clear_sent_values();
    set_status(status_closed, notify_status);
    const auto output_name = entry->output_name;
    const auto entry_name = entry->name;
    notify([=](Listener& l) { l.device_closed(index, output_name, entry_name, false); });

    std::shared_ptr<qvr_platform::MidiOutputDevice> old;
    {
        std::lock_guard<std::mutex> lock(devices_mutex);
        old = std::move(output);
    }
    return old != nullptr; // freed here, or by the last sender still holding it
}

// --- Status and listeners ----------------------------------------------------------------

void MIDIPort::set_status(int new_status, bool notify_listeners)
{
    // The new code is readable through get_status at once, while listeners may hear of it later
    // through the message thread. Without notification it changes silently.
    status = new_status;
    if (notify_listeners)
        notify([this, new_status](Listener& l) { l.status_changed(index, new_status); });
}

void MIDIPort::notify(std::function<void(Listener&)> call)
{
    // The alive token goes along with each call so that its life can be tied to the port's; the
    // destructor gives the token up.
    qvr_app::call_on_message_thread(alive, [this, call = std::move(call)] { listeners.call(call); });
}

// A listener that joins late gets the present state replayed: for each direction either the open
// device, or the wanted name as unavailable, or nothing when no name was asked for. These calls go
// straight to the new listener, so the others hear nothing twice.
void MIDIPort::add_listener(Listener* listener)
{
    if (listener == nullptr || listeners.contains(listener))
        return;
    listeners.add(listener);
    auto entry = get_current_entry();
    const juce::String entry_name = entry != nullptr ? entry->name : juce::String();
    if (entry != nullptr && entry->input_open)
        listener->device_opened(index, entry->input_name, entry_name, true);
    else if (wanted_input_name.isNotEmpty())
        listener->device_unavailable(index, wanted_input_name, entry_name_of(wanted_input_name), true);
    if (entry != nullptr && entry->output_open)
        listener->device_opened(index, entry->output_name, entry_name, false);
    else if (wanted_output_name.isNotEmpty())
        listener->device_unavailable(index, wanted_output_name, entry_name_of(wanted_output_name), false);
    listener->status_changed(index, status.load());
}

void MIDIPort::remove_listener(Listener* listener)
{
    listeners.remove(listener);
}

void MIDIPort::log(const juce::String& text)
{
    if (processor != nullptr)
        processor->log_text(text);
}

bool MIDIPort::log_setting(const char* key) const
{
    return processor != nullptr && processor->get_setting_flag(key);
}

// --- Learn -------------------------------------------------------------------------------

void MIDIPort::set_learn_callback(LearnCallback callback)
{
    // The callback is wrapped in a shared pointer so that call_learn_callback can hold on to it
    // without the lock. An empty function is stored as null, which is what has_learn_callback
    // tests.
    std::lock_guard<std::mutex> lock(learn_mutex);
    learn_callback = callback ? std::make_shared<LearnCallback>(std::move(callback)) : nullptr;
}

bool MIDIPort::has_learn_callback() const
{
    std::lock_guard<std::mutex> lock(learn_mutex);
    return learn_callback != nullptr;
}

// The callback runs with learn_mutex released, so it may itself call set_learn_callback without a
// deadlock. An answer of false leaves it in place for the next key.
bool MIDIPort::call_learn_callback(int port, int key)
{
    std::shared_ptr<LearnCallback> callback;
    {
        std::lock_guard<std::mutex> lock(learn_mutex);
        callback = learn_callback;
    }
    if (callback == nullptr)
        return false;
    // The copy keeps the callback alive while it runs, even when the message thread replaces it.
    if (!(*callback)(port, key))
        return false;
    // The pointers are compared because the callback may have been replaced while it ran; a newly
    // set one must survive and wait for its own key.
    std::lock_guard<std::mutex> lock(learn_mutex);
    if (learn_callback == callback)
        learn_callback.reset();
    return true;
}

// --- Controller tables ---------------------------------------------------------------------

namespace
{
/** Notes that `control` is set under `key`. */
void add_slot(std::map<juce::Component*, std::vector<int>>& slots, juce::Component* control, int key)
{
    // Creates an empty list for a control seen for the first time. The search below keeps a key
    // from being listed twice when the same binding is set again.
    auto& keys = slots[control];
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
        keys.push_back(key);
}

/** Notes that `control` is no longer set under `key`. */
void remove_slot(std::map<juce::Component*, std::vector<int>>& slots, juce::Component* control, int key)
{
    auto found = slots.find(control);
    if (found == slots.end())
        return;
    auto& keys = found->second;
    keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
    // A control without keys leaves the map, so no pointer to it lingers here after its last key
    // is gone.
    if (keys.empty())
        slots.erase(found);
}
} // namespace

void MIDIPort::set_controller_target(int key, juce::Component* control)
{
    if (key < 0 || key >= key_count)
        return;
    // The control that held the key loses it from its own list, since the table entry is about to
    // change hands or be emptied.
    if (auto* held = controls.get(key); held != nullptr && held != control)
        remove_slot(control_slots, held, key);
    if (control != nullptr)
    {
        controls.set(key, control);
        // Holds one key per control, the latest: a control set under 10 and then 20 gives 20 in
        // get_control_key, while its slot list keeps both for unbind_control.
        control_keys[control] = key;
        add_slot(control_slots, control, key);
        return;
    }
    // The reverse lookup must be dropped before the table entry is cleared, because the entry is
    // what tells which control was held.
    if (auto* held = controls.get(key))
        control_keys.erase(held);
    controls.set(key, nullptr);
}

void MIDIPort::set_parameter(int key, Parameter* parameter)
{
    if (key < 0 || key >= key_count)
        return;
    parameters.set(key, parameter);
    // The page is made here, on the message thread, along with the binding. Clearing a parameter
    // leaves its page and last values as they are.
    if (parameter != nullptr)
        last_values.add_page(key / PagedIntTable::page_size);
}

void MIDIPort::set_omni_parameter(int key, Parameter* parameter)
{
    const int per_channel = key_count / 16;
    if (key < 0 || key >= per_channel)
        return;
    omni_parameters.set(key, parameter);
    // One omni key stands for the same controller on 16 channels. With 128 keys per channel, key 7
    // needs the pages of keys 7, 135, 263 and so on up to 7 + 15 * 128 = 1927.
    if (parameter != nullptr)
        for (int block = 0; block < 16; ++block)
            last_values.add_page((key + block * per_channel) / PagedIntTable::page_size);
}

void MIDIPort::set_omni_control(int key, juce::Component* control)
{
    if (key < 0 || key >= key_count / 16)
        return;
    if (auto* held = omni_controls.get(key); held != nullptr && held != control)
        remove_slot(omni_control_slots, held, key);
    // Null takes this same path and simply empties the entry. control_keys is not touched, so
    // get_control_key does not find a control bound by an omni key alone.
    omni_controls.set(key, control);
    if (control != nullptr)
        add_slot(omni_control_slots, control, key);
}

juce::Component* MIDIPort::get_control(int key) const
{
    return controls.get(key);
}

Parameter* MIDIPort::get_parameter(int key) const
{
    return parameters.get(key);
}

juce::Component* MIDIPort::get_omni_control(int key) const
{
    return omni_controls.get(key);
}

Parameter* MIDIPort::get_omni_parameter(int key) const
{
    return omni_parameters.get(key);
}

void MIDIPort::clear_bindings()
{
    // Every entry of the pages in use goes back to the default, in place: entries never written
    // have no page and hold it already.
    parameters.fill_existing(parameters.get_default());
    controls.fill_existing(controls.get_default());
    omni_parameters.fill_existing(omni_parameters.get_default());
    omni_controls.fill_existing(omni_controls.get_default());
    // These three maps mirror the control tables just emptied and must go with them, or they would
    // keep pointers to controls that are no longer bound. The last values are left alone.
    control_keys.clear();
    control_slots.clear();
    omni_control_slots.clear();
}

void MIDIPort::unbind_control(juce::Component* control)
{
    if (control == nullptr)
        return;
    // Both slot maps are handled alike; the address of the map in hand selects the table it
    // belongs to.
    for (auto* slots : {&control_slots, &omni_control_slots})
    {
        auto found = slots->find(control);
        if (found == slots->end())
            continue;
        auto& table = slots == &control_slots ? controls : omni_controls;
        // An entry is cleared if it still holds this control, so another control's binding under
        // the key is left intact. The slot list is erased after the loop because the loop is
        // walking it.
        for (int key : found->second)
            if (table.get(key) == control)
                table.set(key, nullptr);
        slots->erase(found);
    }
    control_keys.erase(control);
}

std::vector<std::pair<int, Parameter*>> MIDIPort::get_bound_parameters() const
{
    std::vector<std::pair<int, Parameter*>> out;
    parameters.for_each_set([&out](int key, Parameter* parameter) { out.emplace_back(key, parameter); });
    return out;
}

int MIDIPort::get_control_key(juce::Component* control) const
{
    auto found = control_keys.find(control);
    return found != control_keys.end() ? found->second : -1;
}

void MIDIPort::clear_sent_values()
{
    last_values.fill_existing(-1);
}

// --- Channels ------------------------------------------------------------------------------

bool MIDIPort::set_midi_channel(int part, int new_channel, bool notify_listeners)
{
    if (part < 0 || part > 15 || (new_channel != -1 && (new_channel < 1 || new_channel > 16)))
        return false;
    // Both negative entries, never set and set to none, read as -1 here, so going from one to the
    // other does not count as a change of channel.
    const int stored = part_channels[(size_t)part].load();
    const int current = stored >= 0 ? stored + 1 : -1;
    if (new_channel != -1)
    {
        if (new_channel != current && processor != nullptr)
            processor->log_text("Set MIDI Channel: " + juce::String(part) + ": " + juce::String(new_channel));
        // This mark rises and does not fall again when a part is later set to none.
        if (part > highest_part.load())
            highest_part = part;
    }
    // What was last sent for the part went out on its old channel and says nothing about the new
    // one.
    if (new_channel != current)
        clear_sent_values();
    part_channels[(size_t)part] = new_channel - 1;
    if (current >= 1 && current != new_channel && channel_parts[(size_t)current].load() == part)
    {
        // The channel the part left: another part still on it takes it over, else nobody.
        int remaining = -1;
        // With parts 0 and 3 on channel 5 and part 3 listening, moving part 3 to channel 6 hands
        // channel 5 back to part 0. The loop runs to the end, so among several candidates the
        // highest part number wins.
        for (int other = 0; other < 16; ++other)
            if (other != part && part_channels[(size_t)other].load() == current - 1)
                remaining = other;
        channel_parts[(size_t)current] = remaining;
    }
    // Several parts may share a channel; the one set last is the one that listens on it.
    if (new_channel >= 1)
        channel_parts[(size_t)new_channel] = part;
    // Sent even when the channel stays the same, so listeners should not take it as proof of a
    // change.
    if (notify_listeners)
        notify([this, part, new_channel](Listener& l) { l.channel_changed(index, part, new_channel); });
    return true;
}

int MIDIPort::get_part_entry(int part) const noexcept
{
    return part >= 0 && part < 16 ? part_channels[(size_t)part].load() : -1;
}

int MIDIPort::get_part_channel(int part) const noexcept
{
    const int stored = get_part_entry(part);
    return stored >= 0 ? stored + 1 : -1;
}

// Example: a part on channel 10 gives 9, while part 4 without a channel gives 4.
int MIDIPort::get_part_channel_index(int part) const noexcept
{
    const int stored = get_part_entry(part);
    return stored >= 0 ? stored : part;
}

// The port's own channel starts at -1, so the answer can still be -1 and callers have to allow for
// that.
int MIDIPort::get_send_channel(int part) const noexcept
{
    const int own = get_part_channel(part);
    return own != -1 ? own : channel.load();
}

int MIDIPort::get_channel_part(int midi_channel) const noexcept
{
    // The array has 17 places so that a channel indexes it directly; place 0 is not used.
    return midi_channel >= 1 && midi_channel <= 16 ? channel_parts[(size_t)midi_channel].load() : -1;
}

juce::String MIDIPort::get_channels_text() const
{
    juce::String text;
    for (int part = 0; part < 16; ++part)
    {
        // A part never set leaves its field empty, while one set to none stores -2 and is written
        // as -1. Part 0 on channel 1, part 1 never set and part 2 set to none begin the text with
        // "1;;-1;".
        const int stored = part_channels[(size_t)part].load();
        if (stored != -1)
            text << juce::String(stored + 1);
        text << ";";
    }
    return text;
}

void MIDIPort::set_channels_from_text(const juce::String& text)
{
    // Empty fields must be kept because a field's position is its part number; dropping them would
    // shift the later channels to the wrong parts.
    const auto items = qvr_app::split_keeping_empty(text, ';');
    // An empty field leaves its part unchanged, and fields above highest_part are passed over. A
    // number outside 1 to 16 other than -1 is refused by set_midi_channel, and the loop goes on
    // with the next field.
    for (int i = 0; i < items.size(); ++i)
        if (items[i].isNotEmpty() && i <= highest_part.load())
            set_midi_channel(i, items[i].getIntValue(), true);
}

juce::StringArray MIDIPort::get_inputs_in_use()
{
    // The copy is made while the lock is held, so the caller can walk it while other ports open
    // and close.
    std::lock_guard<std::mutex> lock(in_use_mutex);
    return inputs_in_use;
}

} // namespace qvr_midi
