#pragma once
// The patch being edited as every view shows it: its name and whether it differs from the entry
// of its slot. One record for the program: the parameter table owns it and alone writes the edited
// state (from its walk of the values and the pages' data), the presets bar writes the name; the
// status bar, the Store button, the choosers and the auto-save read it and follow its changes.

#include <juce_events/juce_events.h>

#include <atomic>

namespace qvr_midi
{

class Current_Patch : private juce::AsyncUpdater
{
public:
    /** Told on the message thread after the name or the edited state changed. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** `patch` holds the new name and state. */
        virtual void current_patch_changed(const Current_Patch& patch) = 0;
    };

    Current_Patch() = default;
    ~Current_Patch() override;
    Current_Patch(const Current_Patch&) = delete;
    Current_Patch& operator=(const Current_Patch&) = delete;

    /** The patch's name (message thread). */
    const juce::String& get_name() const noexcept { return name; }
    /** Names the patch; the listeners hear of a change. Message thread. */
    void set_name(const juce::String& new_name);

    /** Whether the patch differs from its slot's entry. Any thread. */
    bool is_edited() const noexcept { return edited.load(); }
    /** Sets the edited state; the listeners hear of a change on the message thread (at once
        when called there, posted otherwise). Any thread. */
    void set_edited(bool now_edited);

    void add_listener(Listener* listener) { listeners.add(listener); }
    void remove_listener(Listener* listener) { listeners.remove(listener); }

private:
    void handleAsyncUpdate() override;
    void tell_listeners();

    juce::String name;
    std::atomic<bool> edited{false};
    juce::ListenerList<Listener> listeners;
};

} // namespace qvr_midi
