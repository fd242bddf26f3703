#include "presets/PresetLoaderTask.h"

#include "presets/Presets.h"

namespace qvr_midi
{

PresetLoaderTask::PresetLoaderTask(Presets* s) : juce::Thread("Load Presets"), store(s) {}

PresetLoaderTask::~PresetLoaderTask()
{
    stop();
}

void PresetLoaderTask::start(std::function<void()> completion)
{
    if (isThreadRunning())
        return;
    on_complete = std::move(completion);
    startThread();
}

void PresetLoaderTask::stop()
{
    // Never kill the thread: it polls threadShouldExit() between presets.
    signalThreadShouldExit();
    waitForThreadToExit(-1);
}

void PresetLoaderTask::run()
{
    if (store != nullptr)
    {
        for (int i = 0; i < store->get_num_presets() && !threadShouldExit(); ++i)
        {
            // Presets are loaded lazily from their files as the store grows its cache.
        }
    }
    if (!threadShouldExit() && on_complete)
        on_complete();
}

} // namespace qvr_midi
