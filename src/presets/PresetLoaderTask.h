#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace qvr_midi
{
class Presets;

/** Loads every preset of a store on a background thread named "Load Presets". Built unstarted;
    the thread polls for exit between presets, so a stop never has to kill it. */
class PresetLoaderTask : public juce::Thread
{
public:
    explicit PresetLoaderTask(Presets* store);
    ~PresetLoaderTask() override;

    /** Stores the completion callback (called on the loader thread at the end) and starts. */
    void start(std::function<void()> completion);

    /** Asks the thread to exit and waits until it has stopped. */
    void stop();

    /** The store it loads (may be null). */
    Presets* get_store() const noexcept { return store; }
    void set_store(Presets* s) noexcept { store = s; }

    void run() override;

private:
    Presets* store;
    std::function<void()> on_complete;
};

} // namespace qvr_midi
