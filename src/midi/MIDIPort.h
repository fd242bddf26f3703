#pragma once

#include "midi/PagedTable.h"
#include "platform/midi/MidiDevices.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace juce
{
class Component;
}

namespace qvr_midi
{
class MIDIProcessor;
class Parameter;

/** One logical MIDI connection of the MIDI processor: at most one input and one output device
    under one device-pair name, the channel of each part, the controller tables (bound controls,
    parameters, last values), a learn callback, a status code and listeners.

    Threads: opening, closing, scans, listener registration and table binding run on the message
    thread. MIDI input threads read the tables, the part table, the learn callback and the
    current entry's names while decoding; the tables are lock-free, the names and the callback
    are read under short locks. Listener notifications always run on the message thread: from
    other threads they are posted there. */
class MIDIPort : public juce::AsyncUpdater
{
public:
    /** Status codes reported to listeners. */
    enum Status
    {
        status_open = 0,             ///< device opened, or the handshake succeeded
        status_output_failed = 2,    ///< the output device failed to open
        status_unavailable = 3,      ///< no device of that name, or the input failed to open
        status_handshake_failed = 4, ///< the identity reply was refused or never came
        status_handshake_sent = 6,   ///< the identity request is out
        status_closed = 7            ///< nothing open
    };

    /** One device pair the scan found: an input and an output under one name. */
    struct DeviceEntry
    {
        /** The output identifier of an entry the scan gave no output (the control surface's). */
        static constexpr const char* unknown_output_id = "Out_ID_Unknown";

        juce::String name;
        juce::String input_name{"In_Unknown"};
        juce::String input_id{"In_ID_Unknown"};
        juce::String output_name{"Out_Unknown"};
        juce::String output_id{unknown_output_id};
        std::atomic<bool> input_open{false};
        std::atomic<bool> output_open{false};
        /** A virtual port this port created: rescans keep it. */
        bool is_virtual = false;
    };
    using EntryPtr = std::shared_ptr<DeviceEntry>;

    /** Observes a port; called on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A device of the port opened. */
        virtual void device_opened(int port, const juce::String& device, const juce::String& entry,
                                   bool is_input)
        {
        }
        /** A device of the port closed. */
        virtual void device_closed(int port, const juce::String& device, const juce::String& entry,
                                   bool is_input)
        {
        }
        /** An asked device is missing or failed to open. */
        virtual void device_unavailable(int port, const juce::String& device, const juce::String& entry,
                                        bool is_input)
        {
        }
        /** The port's status code changed (see Status). */
        virtual void status_changed(int port, int status) {}
        /** A part's channel changed. */
        virtual void channel_changed(int port, int part, int channel) {}
        /** Two further notifications of the interface that nothing sends. */
        virtual void port_notice_a(int port) {}
        virtual void port_notice_b(int port) {}
    };

    /** A port of `processor` (may be null for a free-standing port) with index 0 to 6. */
    MIDIPort(MIDIProcessor* processor, int index);
    ~MIDIPort() override;

    MIDIPort(const MIDIPort&) = delete;
    MIDIPort& operator=(const MIDIPort&) = delete;

    /** Rescans the devices (forced, without logging) when the port has listed them before. */
    void handleAsyncUpdate() override;

    /** The MIDI inputs / outputs the system offers (name and identifier of each). */
    virtual juce::Array<qvr_platform::MidiDeviceInfo> get_input_devices();
    virtual juce::Array<qvr_platform::MidiDeviceInfo> get_output_devices();

    /** The port's index in its processor. */
    int get_index() const noexcept { return index; }

    // Names of the current entry ------------------------------------------------------------
    /** The current entry's name; "" without one. */
    juce::String get_device_name() const;
    /** The current entry's input / output device name; "" without one. */
    juce::String get_input_device_name() const;
    juce::String get_output_device_name() const;
    /** The current entry's input device name, "[None]" without one. */
    juce::String get_input_name_or_none() const;
    /** The name of the first entry whose input or output name equals `device`, else `device`. */
    juce::String entry_name_of(const juce::String& device) const;
    /** entry_name_of for each name. */
    juce::StringArray entry_names_of(const juce::StringArray& devices) const;

    // Opening and closing (message thread) ----------------------------------------------------
    /** Opens the input of the list's entry named like `entry`. */
    bool open_input(const DeviceEntry& entry);
    /** Opens the output of the list's entry named like `entry`; on port 0 the identity
        request follows at once. */
    bool open_output(const DeviceEntry& entry);
    /** Opens by position in the device list: below 1 ("[None]") true and nothing done; past the
        list false. */
    bool open_input_at(int entry_index);
    bool open_output_at(int entry_index);
    /** Creates a virtual input / output port of that name through the device service (other
        programs see it) and makes it the port's device, as an entry of its own that rescans keep.
        False where the service cannot create virtual ports. */
    bool open_virtual_input(const juce::String& name);
    bool open_virtual_output(const juce::String& name);
    /** Opens the current entry's input / output again. */
    bool reopen_input();
    bool reopen_output();
    /** Closes the input / output; false when nothing was open. */
    bool close_input(bool notify);
    bool close_output(bool notify);

    // Devices, for the processor -------------------------------------------------------------
    /** The open output device (shared, so a sender keeps it alive while it sends), or null. */
    std::shared_ptr<qvr_platform::MidiOutputDevice> get_output() const;
    /** Whether an output device object is held. */
    bool holds_output() const { return get_output() != nullptr; }
    /** Whether an input device object is held. */
    bool holds_input() const;
    /** The open input device, or null. */
    qvr_platform::MidiInputDevice* get_input() const;
    /** Whether the current entry exists and its output / input is marked open. */
    bool output_entry_open() const;
    bool input_entry_open() const;
    /** Whether the current entry has an output device (the control surface's entries, made
        from inputs alone, have none). */
    bool entry_has_output() const;

    // Status and listeners -------------------------------------------------------------------
    void set_status(int status, bool notify);
    int get_status() const noexcept { return status.load(); }
    /** Adds a listener (once) and tells it the port's state at once. */
    void add_listener(Listener* listener);
    void remove_listener(Listener* listener);

    // Learn ----------------------------------------------------------------------------------
    using LearnCallback = std::function<bool(int port, int key)>;
    /** Replaces the learn callback; an empty function clears it. */
    void set_learn_callback(LearnCallback callback);
    bool has_learn_callback() const;
    /** Calls the learn callback (input thread); when it answers true the callback is cleared.
        Answers the callback's answer (false without one). */
    bool call_learn_callback(int port, int key);

    // Controller tables ------------------------------------------------------------------------
    /** Binds a control to a key (per channel); null unbinds the control held there. */
    void set_controller_target(int key, juce::Component* control);
    /** Stores a parameter under a key (per channel), making sure its last-value page exists. */
    void set_parameter(int key, Parameter* parameter);
    /** Stores a parameter under a channel-less key, making sure the key's last-value pages exist
        in all 16 channel blocks. */
    void set_omni_parameter(int key, Parameter* parameter);
    /** Binds a control to a channel-less key. */
    void set_omni_control(int key, juce::Component* control);
    juce::Component* get_control(int key) const;
    Parameter* get_parameter(int key) const;
    juce::Component* get_omni_control(int key) const;
    Parameter* get_omni_parameter(int key) const;
    /** Unbinds every control and parameter of the four key tables (before the parameter table
        is rebuilt: its records go). Message thread, with the input path held. */
    void clear_bindings();
    /** Removes `control` from both control tables (every key it holds) and from the reverse
        lookup; the parameters stay. Message thread, before the control is deleted. */
    void unbind_control(juce::Component* control);
    /** Every (key, parameter) of the per-channel parameter table, in key order. */
    std::vector<std::pair<int, Parameter*>> get_bound_parameters() const;
    /** The key a control is bound to, or -1. */
    int get_control_key(juce::Component* control) const;
    /** Last value sent or received per controller key (default -1). */
    PagedIntTable& get_last_values() noexcept { return last_values; }
    const PagedIntTable& get_last_values() const noexcept { return last_values; }
    /** Writes -1 into every existing last-value page. */
    void clear_sent_values();
    /** Keys of the port, or of one channel. */
    int get_key_count(bool per_channel) const noexcept { return per_channel ? key_count / 16 : key_count; }

    // Channels -------------------------------------------------------------------------------
    /** Sets the channel (1 to 16, or -1 for none) of a part (0 to 15); false for values outside
        those. */
    bool set_midi_channel(int part, int channel, bool notify);
    /** The channel (1 to 16) of a part, or -1 when it has none. */
    int get_part_channel(int part) const noexcept;
    /** Where a part's channel stands in a list of the 16 channels (0 to 15); a part without a
        channel of its own gives its own number. */
    int get_part_channel_index(int part) const noexcept;
    /** The channel (1 to 16) a part sends on: its own, else the port's channel. */
    int get_send_channel(int part) const noexcept;
    /** The part that listens on a channel (1 to 16), or -1. */
    int get_channel_part(int channel) const noexcept;
    /** Raw part entry: channel - 1, -1 never set, -2 set to none. */
    int get_part_entry(int part) const noexcept;
    /** The 16 part channels as text, each followed by ";". */
    juce::String get_channels_text() const;
    /** Applies a text made by get_channels_text. */
    void set_channels_from_text(const juce::String& text);
    int get_highest_part() const noexcept { return highest_part.load(); }

    // Scan, matching and lookups (message thread) -------------------------------------------
    /** Rescans the devices when not scanned yet or when forced; answers accepted inputs plus
        accepted outputs. */
    int refresh_devices(bool force, bool log);
    /** Scans one direction into the device list and the name lists. */
    int scan(const juce::Array<qvr_platform::MidiDeviceInfo>& devices, bool is_input);
    /** Opens a device by its (pair) name after the name transformations. */
    bool open_input_by_name(const juce::String& name, bool notify);
    bool open_output_by_name(const juce::String& name, bool notify);
    /** Writes the device list to the monitor. */
    void log_devices();
    /** Records the selected device unless the name is reserved. */
    void set_wanted_device(const juce::String& name);
    /** Whether the last scan found an input / output of that name (with the affix). */
    bool has_input_device(const juce::String& name) const;
    bool has_output_device(const juce::String& name) const;
    /** Entry names ("[None]" first) or the entries' output names. */
    juce::StringArray get_device_names(bool pair_names) const;
    /** The entries' input names, optionally without the names in use anywhere in the process. */
    juce::StringArray get_input_names(bool exclude_in_use) const;
    /** Whether a device entry has the saved device name. */
    bool has_saved_device();
    void set_filter_lists(const juce::StringArray& include, const juce::StringArray& exclude);
    /** Sets the filtered switch (and the include / exclude names that are not empty); a changed
        switch rescans a port that has listed its devices (at once on the message thread, else
        posted there). */
    void set_filtered(bool filtered, const juce::StringArray& include, const juce::StringArray& exclude);
    /** A copy of the device list ("[None]" first). */
    std::vector<EntryPtr> get_device_list() const;
    /** The current entry, or null. */
    EntryPtr get_current_entry() const;
    /** The scan results. */
    juce::StringArray get_scanned_input_names() const;
    juce::StringArray get_scanned_output_names() const;
    juce::StringArray get_scanned_input_pair_names() const;
    juce::StringArray get_scanned_output_pair_names() const;
    /** The process-wide list of input names in use (tests and the settings page). */
    static juce::StringArray get_inputs_in_use();

    // Settings of the port (message thread) ----------------------------------------------------
    /** The identity pattern the reply to the enquiry must match; empty: no handshake. */
    std::vector<juce::uint8> identity_pattern;
    /** The port's own channel (1 to 16 once given, -1 none); used when a send names none. */
    std::atomic<int> channel{-1};
    /** The device-pair name restored from the settings. */
    juce::String saved_device_name;
    /** The device name the start-up code opens when nothing was saved. */
    juce::String default_device_name;
    /** Set by set_wanted_device. */
    juce::String selected_device_name;
    /** The names last asked for that were not found (output: also the last opened). */
    juce::String wanted_input_name, wanted_output_name;
    juce::StringArray reserved_names, include_names, exclude_names;
    bool filtered = true, exact_match = true, lists_scanned = false, pair_names = false,
         pair_direction = false;
    juce::String input_affix, output_affix;

private:
    struct ScanResult;
    void notify(std::function<void(Listener&)> call);
    void log(const juce::String& text);
    bool log_setting(const char* key) const;
    EntryPtr find_entry(const juce::String& name) const;
    void set_current_entry(EntryPtr entry);
    void register_input(qvr_platform::MidiInputDevice* device);
    juce::String transform_name(const juce::String& name, bool for_output) const;
    bool open_by_name(const juce::String& name, bool notify, bool is_input);

    MIDIProcessor* processor;
    const int index;
    juce::ListenerList<Listener> listeners;
    std::shared_ptr<int> alive;

    mutable std::mutex devices_mutex; // guards input, output, current entry, device list, names
    std::unique_ptr<qvr_platform::MidiInputDevice> input;
    std::shared_ptr<qvr_platform::MidiOutputDevice> output;
    EntryPtr current_entry;
    std::vector<EntryPtr> device_list;
    juce::StringArray input_names, input_pair_names, output_names, output_pair_names;
    std::map<juce::String, juce::String> input_name_map, output_name_map;

    std::atomic<int> status{status_closed};
    std::atomic<int> highest_part{0};
    std::array<std::atomic<int>, 16> part_channels;
    std::array<std::atomic<int>, 17> channel_parts;

    mutable std::mutex learn_mutex;
    std::shared_ptr<LearnCallback> learn_callback;

    int key_count;
    PagedIntTable last_values;
    PagedTable<juce::Component> omni_controls;
    PagedTable<Parameter> omni_parameters;
    PagedTable<juce::Component> controls;
    PagedTable<Parameter> parameters;
    std::map<juce::Component*, int> control_keys;
    /** Every key each control is set under in `controls` and in `omni_controls`, so that
        unbinding a control (each of the hundreds a closing window deletes) visits its own keys
        instead of every key of both tables. */
    std::map<juce::Component*, std::vector<int>> control_slots, omni_control_slots;
};

} // namespace qvr_midi
