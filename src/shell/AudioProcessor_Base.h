#pragma once

#include "shell/HostMidiQueue.h"
#include "shell/RestoredParts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <mutex>
#include <vector>

namespace qvr_midi
{
class MIDIProcessor;
}

namespace qvr_audio_app
{
class AudioApp_Base;

/** The processor that the plug-in wrapper creates and drives. It is thin: it owns the
    application object for its whole life, forwards every host request to it, produces silence,
    hands host MIDI to the MIDI engine and the application's queued MIDI back to the host. */
class AudioProcessor_Base : public juce::AudioProcessor, public juce::AsyncUpdater
{
public:
    /** Told when the host's saved state has been restored. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void plugin_state_changed(bool loaded) = 0;
    };

    /** Builds the editor for a processor; the GUI library supplies it (create_editor_for). */
    using EditorFactory = juce::AudioProcessorEditor* (*)(AudioProcessor_Base&);

    explicit AudioProcessor_Base(EditorFactory editor_factory = nullptr);
    ~AudioProcessor_Base() override;

    // juce::AudioProcessor
    const juce::String getName() const override { return "Tonquill-Vire"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return current_program.load(); }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& name) override;
    void getStateInformation(juce::MemoryBlock& dest) override;
    /** Restores a state document of at most max_state_bytes; anything else changes nothing. */
    void setStateInformation(const void* data, int size) override;

    /** The largest state document a host can hand over. A state holds one patch, the instance's
        data and the favourites: tens of kilobytes. */
    static constexpr int max_state_bytes = 4 * 1024 * 1024;

    /** A host's state call in progress on another thread, for the guard's lifetime. A restore
        that call hands to the message thread waits until no such call is in progress: JUCE's
        VST3 wrapper drops the parameter changes reported to the host while the host's setState
        call runs, so a restore applied meanwhile would leave the host showing old values.
        setStateInformation holds one while it runs on another thread. */
    class HostStateCall
    {
    public:
        explicit HostStateCall(AudioProcessor_Base& p) : processor(p) { ++processor.host_state_calls; }
        ~HostStateCall() { --processor.host_state_calls; }
        HostStateCall(const HostStateCall&) = delete;
        HostStateCall& operator=(const HostStateCall&) = delete;

    private:
        AudioProcessor_Base& processor;
    };
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    /** Runs the start-up routine; the plug-in entry point calls it right after construction. */
    void post_create();

    /** The application object (null until the edition constructor creates it). */
    AudioApp_Base* get_app() const noexcept { return app.get(); }

    /** Messages the application wants the host to receive. */
    HostMidiQueue& get_host_midi_queue() noexcept { return host_midi_queue; }

    void add_listener(Listener* l) { listeners.add(l); }
    void remove_listener(Listener* l) { listeners.remove(l); }

    /** The current program member, set only through the application. */
    int get_current_program_member() const noexcept { return current_program.load(); }
    void set_current_program_member(int program) noexcept { current_program = program; }

    /** The application's MIDI engine as the audio thread sees it; the application sets it when
        it installs or removes its engine. */
    void set_midi_engine(qvr_midi::MIDIProcessor* engine) noexcept { midi_engine.store(engine, std::memory_order_release); }

    /** Reopens the synthesizer's ports after a state restore (the delayed callback's work). */
    void reopen_midi_ports();

    /** The synthesizer's ports are settled after a reopening: in a plug-in build the restored
        state is loaded and the listeners are told. */
    void ports_reopened();

    void handleAsyncUpdate() override;

protected:
    /** Installs the application object; the edition constructor calls this once. */
    void set_app(std::unique_ptr<AudioApp_Base> application);

    /** One stereo output bus "Output", enabled, and no input. */
    static BusesProperties make_buses();

private:
    /** The bodies of the host's calls of the same names; each of those runs its body with any
        exception stopped there (platform/Border.h). */
    void process_block(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    void get_state(juce::MemoryBlock& dest);
    void set_state(const void* data, int size);

    /** Builds the state document on the message thread and keeps a copy of it for other threads
        unless more than `restores_allowed` restores from other threads are still to run. */
    juce::String build_state(int restores_allowed = 0);
    /** Applies a parsed state on the message thread, then keeps a copy of the resulting state.
        A restore handed over by another thread comes with the number of host restores counted
        when it was handed over (`generation`). */
    void restore_state(const juce::XmlElement& element, int restores_allowed = 0,
                       std::optional<juce::uint64> generation = std::nullopt);
    /** Asks the message thread to run the oldest restore handed over by another thread, once no
        host state call is in progress (it asks again until then). */
    void post_restore();
    /** Runs the oldest restore handed over by another thread, if one is left. Message thread. */
    void run_posted_restore();
    /** The state document a host gets now from another thread: the kept copy, with the parts of
        the restores handed over since it was built merged in (the merged document is kept for the
        next call). With the copy's values as they run now, unless a restore is still to run. */
    juce::String kept_state_for_host();

    void handle_host_midi(const juce::MidiMessage& message, std::optional<juce::uint32>& now_ms);
    void handle_host_controller(const juce::MidiMessage& message, std::optional<juce::uint32>& now_ms);

    EditorFactory editor_factory;
    std::unique_ptr<AudioApp_Base> app;
    HostMidiQueue host_midi_queue;
    juce::ListenerList<Listener> listeners;
    std::atomic<int> current_program{0};
    std::atomic<qvr_midi::MIDIProcessor*> midi_engine{nullptr};

    // Hosts ask for the state from threads of their own while holding their own locks, so those
    // calls never wait for the message thread: they read the copy below, kept under a lock of
    // ours, and post the work that needs the message thread to it.
    std::mutex state_mutex;
    juce::String state_copy; // the last state document built (state_mutex)
    // The restores handed over since state_copy was built, oldest first: the state a host gets is
    // state_copy with their parts, merged only when a host asks for it (state_mutex).
    std::vector<RestoredParts> unmerged_restores;
    juce::uint64 state_copy_changes = 0; // counts the changes of the two above (state_mutex)
    int restores_posted = 0;  // restores handed to the message thread, not yet run (state_mutex)
    /** A restore handed to the message thread by another thread. */
    struct PostedRestore
    {
        std::shared_ptr<juce::XmlElement> element;
        juce::uint64 generation = 0; // host_restores once it was handed over
    };
    std::deque<PostedRestore> posted_restores; // oldest first, not yet begun (state_mutex)
    std::atomic<int> host_state_calls{0}; // host state calls in progress on other threads
    // A build of the state asked of the message thread by a host's save from another thread has
    // not begun yet: a save meanwhile asks for none of its own.
    std::atomic<bool> rebuild_posted{false};
    // Restores from other threads that gave the host parameters their patch values at once, and
    // that count when the message thread last applied a restore: until it has applied the newest,
    // it writes no older patch's values to the host.
    std::atomic<juce::uint64> host_restores{0};
    std::atomic<juce::uint64> applied_generation{0};
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    /** Runs reopen_midi_ports once, a while after a state restore. It belongs to the processor,
        so a restore just before the host deletes the instance leaves no callback behind. */
    class PortReopenTimer : public juce::Timer
    {
    public:
        explicit PortReopenTimer(AudioProcessor_Base& processor) : owner(processor) {}
        void timerCallback() override;

    private:
        AudioProcessor_Base& owner;
    };
    PortReopenTimer port_reopen_timer{*this};
};

} // namespace qvr_audio_app
