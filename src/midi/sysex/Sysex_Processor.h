#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace qvr_midi
{
class MIDIProcessor;

/** What the dispatcher of a received SysEx message reports back to the scan. */
struct Scan_Result
{
    int lines = -1;         ///< lines the monitor export gives the message; -1 = as many as needed
    juce::String text;      ///< the monitor label
    bool log = false;       ///< show the message in the MIDI monitor
    bool complete = false;  ///< the transfer is finished
    bool processed = false; ///< the message was understood
};

/** The SysEx engine of one synthesizer: formats, requests, the scan of every received SysEx
    message and the listeners told of received dumps. The device layer derives from it. */
class Sysex_Processor
{
public:
    /** Told when dumps arrive. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A dump (or a name read from one) has been applied. */
        virtual void sysex_received(const juce::String& name) {}
        /** A second notification that nothing sends. */
        virtual void sysex_notified() {}
        /** A tuning dump for table `index` has been stored. */
        virtual void tuning_received(int index) {}
    };

    explicit Sysex_Processor(MIDIProcessor* midi);
    virtual ~Sysex_Processor();

    Sysex_Processor(const Sysex_Processor&) = delete;
    Sysex_Processor& operator=(const Sysex_Processor&) = delete;

    /** The device's dispatcher of received messages (everything but tuning dumps). */
    virtual void process_sysex(Scan_Result& result, int port, const juce::uint8* data, int length, bool flag) = 0;

    /** The entry point for every received SysEx message: `data` is the byte after F0 and
        `length` counts the bytes between F0 and F7. Answers (processed, complete). */
    std::pair<bool, bool> scan(Scan_Result& result, int port, const juce::uint8* data, int length, bool flag);

    /** The device header (eight bytes with F0, seven without); empty in the base. */
    virtual std::vector<juce::uint8> make_header(bool with_f0) const { return {}; }

    /** The owning MIDI processor. */
    MIDIProcessor* get_midi() const noexcept { return midi; }
    void set_midi(MIDIProcessor* m) noexcept { midi = m; }

    void add_listener(Listener* l) { listeners.add(l); }
    void remove_listener(Listener* l) { listeners.remove(l); }

    /** True while a requester waits for a requested transfer. */
    std::atomic<bool> awaiting_reply{false};
    /** Patch or multi requests sent and not yet answered. */
    std::atomic<int> pending_requests{0};

protected:
    MIDIProcessor* midi;
    juce::ListenerList<Listener> listeners;
};

} // namespace qvr_midi
