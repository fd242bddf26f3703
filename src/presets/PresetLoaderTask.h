#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace qvr_midi
{
class Presets;

/** Reads every preset of a store on a background thread named "Load Presets", so that the
    browser, menus and bank lists later find them loaded: it asks the store for each preset in
    turn with the lock (which reads the preset's cache file, or writes the file when there is
    none, as after a first start), then reports once.

    Built unstarted. The thread tests its exit flag before every preset, so stopping never needs
    to kill it: stop() (and the destructor) ask it to exit and wait until it has ended. The
    completion is posted to the message thread and dropped when the task is stopped or gone. */
class PresetLoaderTask : public juce::Thread
{
public:
    explicit PresetLoaderTask(Presets* store);
    ~PresetLoaderTask() override;

    PresetLoaderTask(const PresetLoaderTask&) = delete;
    PresetLoaderTask& operator=(const PresetLoaderTask&) = delete;

    /** Replaces the completion and starts the thread (ignored while it runs). */
    void start(std::function<void()> completion);

    /** Asks the thread to exit and waits until it has stopped. */
    void stop();

    /** The store it reads (may be null); change it only while the thread is not running. */
    Presets* get_store() const noexcept { return store; }
    void set_store(Presets* s) noexcept { store = s; }

    /** The thread body: every index from 0 while below the store's size (read again each time). */
    void run() override;

private:
    Presets* store;
    std::function<void()> completion;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace qvr_midi
