#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <map>

namespace qvr_midi
{

/** Change gestures around the editor's writes to host parameters: the first write to a host
    parameter opens its gesture, and a 50 ms timer closes every gesture whose last write is 300 ms
    or more old. A burst of writes closer together than that is one gesture.

    Gestures are opened only on the message thread; writes from other threads go to the host
    without a gesture. The map of open gestures is guarded by a critical section, and the begin
    and end calls are made while holding it. Destroying the object stops the timer and forgets
    the open gestures without ending them. */
class Host_Gestures : public juce::Timer
{
public:
    /** The timer period and the quiet time after which a gesture closes. */
    static constexpr int period_ms = 50;
    static constexpr uint32_t close_after_ms = 300;

    Host_Gestures() = default;
    ~Host_Gestures() override;

    Host_Gestures(const Host_Gestures&) = delete;
    Host_Gestures& operator=(const Host_Gestures&) = delete;

    /** Sets the host parameter to the normalised value and notifies the host; on the message
        thread inside a change gesture that stays open until 300 ms after the last write. */
    void set_value_with_gesture(juce::AudioProcessorParameter* parameter, float normalised);

    /** Ends the gestures that have been quiet for 300 ms or more; stops the timer when none is
        left open. Message thread. */
    void timerCallback() override;

    /** Whether a gesture of the host parameter is open. */
    bool is_open(const juce::AudioProcessorParameter* parameter) const;

    /** Number of open gestures. */
    int get_num_open() const;

private:
    juce::CriticalSection lock;
    std::map<juce::AudioProcessorParameter*, uint32_t> last_writes;
};

} // namespace qvr_midi
