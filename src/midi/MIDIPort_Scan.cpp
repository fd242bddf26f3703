// Port scan, name matching, lookups and scan logging of a logical port.
#include "midi/MIDIPort.h"

#include "midi/MIDIProcessor.h"
#include "core/Layout.h"

namespace qvr_midi
{
namespace
{
// The first scan of each direction in the process is logged in detail.
std::atomic<bool> input_scan_logged{false};
std::atomic<bool> output_scan_logged{false};

/** The pair name of a device on port 0: "Synth MIDI In" and "Synth MIDI Out" both give
    "Synth MIDI". Only a whole trailing word is removed, so "Main" stays "Main". */
juce::String pair_name_of(const juce::String& name, bool is_input, bool port_zero)
{
    auto p = name.trim();
    // On the other ports the direction word stays, so an input and an output meet in one entry
    // only if their names agree or the include filter in scan() gives both the same name.
    if (!port_zero)
        return p;
    const juce::String word = is_input ? " in" : " out";
    if (p.toLowerCase().endsWith(word))
        p = p.dropLastCharacters(word.length()).trim();
    return p;
}

/** Numbers names that occur more than once: "USB MIDI (1)", "USB MIDI (2)". */
void number_duplicates(juce::StringArray& names)
{
    // Comparing against an untouched copy matters: once the first "USB MIDI" has become "USB MIDI
    // (1)", the second would no longer find its twin and would stay unnumbered.
    const juce::StringArray original = names;
    for (int i = 0; i < original.size(); ++i)
    {
        int total = 0, position = 0;
        for (int j = 0; j < original.size(); ++j)
            if (original[j] == original[i])
            {
                ++total;
                // Counting matches up to and including i gives the 1-based position, so the first
                // of two twins gets 1 and the second gets 2.
                if (j <= i)
                    ++position;
            }
        if (total > 1)
            names.set(i, original[i] + " (" + juce::String(position) + ")");
    }
}

/** Replaces every occurrence of the first marker found by its partner; unchanged without one. */
juce::String swap_marker(const juce::String& name,
                         std::initializer_list<std::pair<const char*, const char*>> markers)
{
    for (const auto& [from, to] : markers)
    {
        const juce::String marker(from);
        // This marker counts only at the start of the name, so "Synth from Bank" passes on to the
        // next marker instead of being changed here.
        if (marker == "from ")
        {
            if (name.startsWith(marker))
                return name.replace(marker, to);
            continue;
        }
        if (name.contains(marker))
            return name.replace(marker, to);
    }
    return name;
}
} // namespace

// Lists the system's devices and runs scan() for each direction, unless an earlier scan is still
// good and force is false. Clearing lists_scanned, as reconnect_port() does, has the same effect
// as force.
int MIDIPort::refresh_devices(bool force, bool log_ports)
{
    if (lists_scanned && !force)
    {
        std::lock_guard<std::mutex> lock(devices_mutex);
        return input_names.size() + output_names.size();
    }
    const auto inputs = get_input_devices();
    const auto outputs = get_output_devices();
    if (processor != nullptr)
        processor->first_scan_done(inputs.size(), outputs.size());

    if (!qvr_audio_app::is_mobile_layout() && processor != nullptr && log_ports &&
        log_setting("log_midi_ports") && processor->monitor_enabled())
    {
        for (const auto& device : inputs)
            log("MIDI in: " + device.name);
        for (const auto& device : outputs)
            log("MIDI Out: " + device.name);
    }

    const int accepted = scan(inputs, true) + scan(outputs, false);

    if (processor != nullptr)
    {
        const auto list = get_device_list();
        // Entry 0 is the "[None]" placeholder, so the log starts at 1.
        for (size_t i = 1; i < list.size(); ++i)
            if (index != 2 && log_setting("log_port_scan"))
            {
                const auto& e = *list[i];
                log("Device: port: " + juce::String(index) + ", " + juce::String((int)i) + ": " + e.name +
                    ", in: " + e.input_name + " " + e.input_id + ", out: " + e.output_name + " " +
                    e.output_id);
            }
    }
    lists_scanned = true;
    return accepted;
}

// Filters the devices of one direction and builds its name lists, pair names and
// name-to-identifier map, then returns how many devices passed, without "[None]". The input
// direction also builds a new device list. The output direction creates no entries: it writes its
// names and identifiers into entries that an input scan has already published.
int MIDIPort::scan(const juce::Array<qvr_platform::MidiDeviceInfo>& devices, bool is_input)
{
    auto& logged = is_input ? input_scan_logged : output_scan_logged;
    const bool detailed = processor != nullptr && !logged.load();
    if (detailed)
        log("Logging portscan: " + juce::String(devices.size()) + " devices");

    const auto& affix = is_input ? input_affix : output_affix;
    // These lists and accepted_indices grow together and each starts with a slot for "[None]", so
    // one position means the same device in all of them.
    juce::StringArray names{"[None]"}, pair_names_found{"[None]"}, identifiers{""};
    std::vector<int> accepted_indices{-1};

    // The device list is rebuilt off to the side and published at the end, so the input threads
    // reading the current entry's names never see a half-built list.
    std::vector<EntryPtr> list, kept_virtual;
    juce::String remembered_input_id;
    bool remembered_in_open = false, remembered_out_open = false;
    {
        std::lock_guard<std::mutex> lock(devices_mutex);
        // An input scan replaces the entry objects, so what identifies the current device and its
        // open flags must be saved before the list is rebuilt.
        if (current_entry != nullptr)
        {
            remembered_input_id = current_entry->input_id;
            remembered_in_open = current_entry->input_open;
            remembered_out_open = current_entry->output_open;
        }
        // This copies the pointers, not the entries: the output scan changes the very entries that
        // other threads can reach.
        if (!is_input)
            list = device_list;
        else
            for (const auto& e : device_list)
                if (e->is_virtual && (e->input_open || e->output_open))
                    kept_virtual.push_back(e);
    }
    if (is_input)
    {
        // The placeholder must come first, because code that walks the list skips index 0 and
        // opening by an index below 1 does nothing.
        auto none = std::make_shared<DeviceEntry>();
        none->name = none->input_name = none->output_name = "[None]";
        list.push_back(none);
        // Our own open virtual ports are not among the system's devices: they stay in the list.
        list.insert(list.end(), kept_virtual.begin(), kept_virtual.end());
    }
    // Finds an entry by its pair name, not by the device's own name. No lock is taken for this:
    // list is local, and an entry's name is set before the entry is published.
    auto find_in = [&list](const juce::String& name) -> EntryPtr
    {
        for (auto& e : list)
            if (e->name == name)
                return e;
        return nullptr;
    };

    int count = 0;
    for (int i = 0; i < devices.size(); ++i)
    {
        const auto& n = devices[i].name;
        const auto& id = devices[i].identifier;
        auto p = pair_name_of(n, is_input, index == 0);

        if (!exclude_names.isEmpty() && exclude_names.contains(n))
            continue;
        // An unfiltered port 0 takes only outputs that have an input partner: "Synth MIDI Out" is
        // looked up as "Synth MIDI" and is skipped unless an input gave an entry of that name.
        if (index == 0 && !is_input && !filtered && find_in(p) == nullptr)
        {
            log("Skipping output " + n + " as no corresponding in port (" + p + ")");
            continue;
        }
        if (detailed)
            log("Scanned " + juce::String(is_input ? "input" : "output") + ": " +
                juce::String(names.size() - 1) + ": " + n);
        // A device with "Bluetooth" in its name passes without being on the include list. The
        // exclude list above still applies to it.
        if (filtered && !include_names.isEmpty() && !n.contains("Bluetooth"))
        {
            if (exact_match)
            {
                if (!include_names.contains(n))
                    continue;
            }
            else
            {
                bool found = false;
                for (const auto& e : include_names)
                {
                    // An empty filter would be contained in any name and let every device through.
                    if (e.isEmpty())
                        continue;
                    // With the filter "Synth" and the affix "In", the device name must contain
                    // "Synth In". That text, not the full device name, then becomes the entry's
                    // name.
                    const auto candidate = affix.isNotEmpty() ? e + " " + affix : e;
                    if (n.contains(candidate))
                    {
                        p = candidate;
                        found = true;
                        break;
                    }
                }
                if (!found)
                    continue;
            }
        }

        names.add(n);
        identifiers.add(id);
        // Port 2 never gets output names in its entries; get_port_device_name() in the processor
        // relies on checking for this case.
        if (!is_input && index != 2)
        {
            if (auto entry = find_in(p))
            {
                // Published entries are read by input threads under the lock.
                std::lock_guard<std::mutex> lock(devices_mutex);
                entry->output_name = n;
                entry->output_id = id;
            }
        }
        // Only the first input of a given pair name creates an entry. Two inputs called "USB MIDI"
        // on port 1 give one entry with the first one's identifier, while both still appear in
        // names.
        if (is_input && find_in(p) == nullptr)
        {
            auto entry = std::make_shared<DeviceEntry>();
            entry->name = p;
            entry->input_name = n;
            entry->input_id = id;
            list.push_back(entry);
        }
        accepted_indices.push_back(i);
        if (p.isEmpty())
            p = (affix.isNotEmpty() && n.endsWith(affix)) ? n.replace(affix, "") : n;
        pair_names_found.add(p.trim());
        ++count;
    }

    number_duplicates(names);
    number_duplicates(pair_names_found);

    std::map<juce::String, juce::String> name_map;
    // The map is filled after the numbering, so twins have different keys: "USB MIDI (1)" and "USB
    // MIDI (2)" each lead to their own identifier. With unnumbered names the second would
    // overwrite the first.
    for (size_t j = 0; j < accepted_indices.size(); ++j)
        name_map[names[(int)j]] = identifiers[(int)j];

    logged = true;
    {
        std::lock_guard<std::mutex> lock(devices_mutex);
        if (is_input)
        {
            input_names = names;
            input_pair_names = pair_names_found;
            input_name_map = std::move(name_map);
            device_list = list;
            // The old current entry belongs to the replaced list. It stays null if its device has
            // gone, otherwise the loop below points it at the new entry.
            current_entry = nullptr;
            // The "[None]" entry has an empty identifier, so without this check a port whose
            // current entry has none would be matched to the placeholder.
            if (remembered_input_id.isNotEmpty())
                for (auto& e : device_list)
                    if (e->input_id == remembered_input_id)
                    {
                        current_entry = e;
                        // A freshly built entry starts without the open state of its predecessor,
                        // so the flags saved above are carried over.
                        e->input_open = remembered_in_open;
                        e->output_open = remembered_out_open;
                        break;
                    }
        }
        else
        {
            output_names = names;
            output_pair_names = pair_names_found;
            output_name_map = std::move(name_map);
        }
    }
    if (detailed)
        log("Portscan complete");
    return count;
}

// Turns the name asked for into the name to look up in the wanted direction. With pair_names it
// swaps the direction marker and ignores the affixes; otherwise it exchanges one affix for the
// other.
juce::String MIDIPort::transform_name(const juce::String& asked, bool for_output) const
{
    auto name = asked;
    if (pair_names)
    {
        // Without pair_direction the name gets the marker of the wanted direction: for an output,
        // "Synth MIDI In" becomes "Synth MIDI Out" and "from Synth" becomes "to Synth". With
        // pair_direction the in and out swaps run the other way round.
        if (for_output && !pair_direction)
            name = swap_marker(name, {{" in", " out"}, {" In", " Out"}, {"from ", "to "}});
        else if (for_output)
            name = swap_marker(name, {{" out", " in"}, {" Out", " In"}});
        else if (!pair_direction)
            name = swap_marker(name, {{" out", " in"}, {" Out", " In"}});
        else
            name = swap_marker(name, {{" in", " out"}, {" In", " Out"}});
        return name;
    }
    const auto& affix = for_output ? output_affix : input_affix;
    if (affix.isNotEmpty())
    {
        // Either affix is stripped before the wanted one is added, so names of both directions
        // work. With "In" and "Out" as affixes, "Synth In" asked for an output becomes "Synth "
        // here and "Synth Out" below.
        if (input_affix.isNotEmpty() && name.endsWith(input_affix))
            name = name.replace(input_affix, "");
        else if (output_affix.isNotEmpty() && name.endsWith(output_affix))
            name = name.replace(output_affix, "");
        name = name.trimEnd() + " " + affix;
    }
    return name;
}

// Finds the first entry that fits the transformed name and opens one direction of it. If none
// fits, that direction is closed, the name is kept as wanted and listeners are told that the
// device is unavailable.
bool MIDIPort::open_by_name(const juce::String& asked, bool notify_status, bool is_input)
{
    refresh_devices(false, true);
    const auto name = transform_name(asked, !is_input);

    EntryPtr entry;
    {
        // The lock covers only the search. The copied pointer keeps the entry alive if a rescan
        // replaces the list, and devices_mutex is not recursive, so it must not be held across
        // calls that may lock it again.
        std::lock_guard<std::mutex> lock(devices_mutex);
        // Without exact_match part of a name is enough and list order decides between several
        // candidates. An empty name then matches the first entry, which is "[None]".
        for (const auto& e : device_list)
            if (exact_match ? e->name == name : (name.isEmpty() || e->name.contains(name)))
            {
                entry = e;
                break;
            }
    }

    if (entry != nullptr)
    {
        (is_input ? wanted_input_name : wanted_output_name).clear();
        const bool result = is_input ? open_input(*entry) : open_output(*entry);
        // A handshake the output just started keeps its status until the reply decides it.
        const bool enquiry_out =
            !is_input && index == 0 && processor != nullptr && processor->is_enquiry_pending();
        if (result && notify_status && !enquiry_out)
            set_status(status_open, true);
        return result;
    }

    if (is_input)
        close_input(true);
    else
        close_output(true);
    (is_input ? wanted_input_name : wanted_output_name) = asked;
    const auto entry_name = entry_name_of(asked);
    notify([=](Listener& l) { l.device_unavailable(index, asked, entry_name, is_input); });
    log(juce::String(is_input ? "Open in(" : "Open out(") + juce::String(index) + "): " + name + " : failed");
    // Asking for nothing, or for "[None]", counts as a closed port and not as a missing device.
    set_status(asked.isEmpty() || asked == "[None]" ? status_closed : status_unavailable, true);
    return false;
}

bool MIDIPort::open_input_by_name(const juce::String& name, bool notify_status)
{
    return open_by_name(name, notify_status, true);
}

bool MIDIPort::open_output_by_name(const juce::String& name, bool notify_status)
{
    return open_by_name(name, notify_status, false);
}

void MIDIPort::log_devices()
{
    if (processor == nullptr || !processor->monitor_enabled())
        return;
    const auto list = get_device_list();
    for (size_t i = 1; i < list.size(); ++i)
        log(list[i]->name + ": " + list[i]->input_name + ", " + list[i]->output_name);
}

void MIDIPort::set_wanted_device(const juce::String& name)
{
    // Choosing a reserved name clears the selection instead of storing it.
    if (reserved_names.contains(name))
        selected_device_name.clear();
    else
        selected_device_name = name;
}

// Looks for the name, with the input affix added, among the results of the last scan; it starts no
// scan itself. The match is on the whole name, and twins are listed with their numbers.
bool MIDIPort::has_input_device(const juce::String& name) const
{
    const auto key = input_affix.isNotEmpty() ? name + " " + input_affix : name;
    std::lock_guard<std::mutex> lock(devices_mutex);
    return input_names.contains(key);
}

bool MIDIPort::has_output_device(const juce::String& name) const
{
    const auto key = output_affix.isNotEmpty() ? name + " " + output_affix : name;
    std::lock_guard<std::mutex> lock(devices_mutex);
    return output_names.contains(key);
}

// Gives one name per entry in list order, "[None]" included, so after a scan a position here is
// also the entry's index. Entries without an output contribute an empty string when pair is false.
juce::StringArray MIDIPort::get_device_names(bool pair) const
{
    juce::StringArray out;
    for (const auto& e : get_device_list())
        out.add(pair ? e->name : e->output_name);
    return out;
}

juce::StringArray MIDIPort::get_input_names(bool exclude_in_use) const
{
    juce::StringArray out;
    for (const auto& e : get_device_list())
        out.add(e->input_name);
    // Removing names shifts those behind them, so with exclude_in_use a position no longer equals
    // the index in the device list.
    if (exclude_in_use)
        for (const auto& used : get_inputs_in_use())
            out.removeString(used);
    return out;
}

bool MIDIPort::has_saved_device()
{
    // Returning early also avoids a first device scan for a port that has nothing saved.
    if (saved_device_name.isEmpty())
        return false;
    refresh_devices(false, true);
    return find_entry(saved_device_name) != nullptr;
}

// Replaces both lists, so an empty argument clears a filter here, unlike in set_filtered(). The
// new lists take effect at the next scan.
void MIDIPort::set_filter_lists(const juce::StringArray& include, const juce::StringArray& exclude)
{
    include_names = include;
    exclude_names = exclude;
}

// Switches filtering on or off. An empty list keeps the one in use, and only a change of the
// switch itself runs the update: new lists alone do not.
void MIDIPort::set_filtered(bool on, const juce::StringArray& include, const juce::StringArray& exclude)
{
    const bool changed = filtered != on;
    filtered = on;
    if (!include.isEmpty())
        include_names = include;
    if (!exclude.isEmpty())
        exclude_names = exclude;
    if (!changed)
        return;
    // On the message thread the update runs before this call returns; from any other thread it is
    // queued. Asking without creating avoids making a message manager as a side effect.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
        handleAsyncUpdate();
    else
        triggerAsyncUpdate();
}

juce::StringArray MIDIPort::get_scanned_input_names() const
{
    // The scan publishes new lists under this lock, so the getters return a copy taken while
    // holding it.
    std::lock_guard<std::mutex> lock(devices_mutex);
    return input_names;
}

juce::StringArray MIDIPort::get_scanned_output_names() const
{
    std::lock_guard<std::mutex> lock(devices_mutex);
    return output_names;
}

juce::StringArray MIDIPort::get_scanned_input_pair_names() const
{
    std::lock_guard<std::mutex> lock(devices_mutex);
    return input_pair_names;
}

juce::StringArray MIDIPort::get_scanned_output_pair_names() const
{
    std::lock_guard<std::mutex> lock(devices_mutex);
    return output_pair_names;
}

} // namespace qvr_midi
