/*
 * Walks a store's presets on a worker thread, then posts one completion call to the message thread
 * unless the thread was told to exit. The completion is set before the thread starts and copied
 * once the walk has ended, so the two threads never touch it together. Destruction joins the
 * thread before it drops the token that a posted call tests.
 */
#include "presets/PresetLoaderTask.h"
#include "platform/Border.h"

#include "presets/Presets.h"

#include <juce_events/juce_events.h>

namespace qvr_midi
{

PresetLoaderTask::PresetLoaderTask(Presets* s) : juce::Thread("Load Presets"), store(s) {}

PresetLoaderTask::~PresetLoaderTask()
{
    stop();
    alive.reset();
    completion = nullptr;
}

void PresetLoaderTask::start(std::function<void()> new_completion)
{
    if (isThreadRunning())
        return;
    completion = std::move(new_completion);
    startThread();
}

void PresetLoaderTask::stop()
{
    signalThreadShouldExit();
    waitForThreadToExit(-1);
}

void PresetLoaderTask::run()
{
    qvr_platform::at_border("patch loader thread",
                            [&]
                            {
                                if (store == nullptr)
                                    return;
                                // A fresh folder gets its placeholders' files on this walk.
                                const bool fresh = store->has_fresh_cache_folder();
                                int i = 0;
                                // A null preset ends the walk early: stopping at i = 3 of 128
                                // leaves the fresh flag set, since only a full walk clears it.
                                for (; i < store->size() && !threadShouldExit(); ++i)
                                    if (store->get_preset(i, false, true, true) == nullptr)
                                        break;
                                if (fresh && i == store->size())
                                    store->set_fresh_cache_folder(false);
                            });

    if (threadShouldExit() || !completion)
        return;
    std::weak_ptr<int> token = alive;
    // Copied, and `this` is not captured, because the task may be destroyed before the message
    // thread runs the call.
    auto done = completion;
    juce::MessageManager::callAsync(
        [token, done]
        {
            if (!token.expired())
                done();
        });
}

} // namespace qvr_midi
