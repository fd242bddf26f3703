#pragma once
// A tick driver for the arpeggiator: the clock is a switch the test reads, every tick is a call
// of hiResTimerCallback, and every note the clock sends is recorded with its tick.

#include "midi/arp/ArpRepeat.h"

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace tq_test
{

/** A clock that never ticks by itself. */
struct SwitchClock : qvr_midi::ArpRepeat::Clock
{
    void start_clock(int period_ms) override
    {
        period = period_ms;
        ++starts;
    }
    void stop_clock() override { ++stops; }
    std::atomic<int> period{0}, starts{0}, stops{0};
};

/** One note message the arpeggiator sent. */
struct SentNote
{
    long tick;
    int status, note, velocity;
    bool on() const { return velocity > 0; }
};

/** An arpeggiator without a MIDI processor: port 0's part channels are a table of the test. */
class RecordingArp : public qvr_midi::ArpRepeat
{
public:
    RecordingArp() : qvr_midi::ArpRepeat(nullptr)
    {
        for (auto& c : part_channels)
            c = -1;
        set_clock(&clock);
        set_random_seed(1);
    }
    ~RecordingArp() override { set_clock(nullptr); }

    int get_part_channel(int index) override
    {
        return index >= 0 && index < 16 ? part_channels[(size_t)index].load() : -1;
    }
    bool send_note_message(const juce::MidiMessage& m) override
    {
        std::lock_guard<std::mutex> lock(notes_mutex);
        const auto* raw = m.getRawData();
        notes.push_back({ticks.load(), raw[0], raw[1], raw[2]});
        return true;
    }

    /** Runs `n` milliseconds of the clock. */
    void run(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            ++ticks;
            hiResTimerCallback();
        }
    }

    /** The notes sent so far, and forgets them. */
    std::vector<SentNote> take()
    {
        std::lock_guard<std::mutex> lock(notes_mutex);
        auto out = std::move(notes);
        notes.clear();
        return out;
    }

    /** The note numbers of the note-ons in `sent`. */
    static std::vector<int> note_ons(const std::vector<SentNote>& sent)
    {
        std::vector<int> out;
        for (const auto& n : sent)
            if (n.on())
                out.push_back(n.note);
        return out;
    }

    /** The ticks of the note-ons in `sent`. */
    static std::vector<long> note_on_ticks(const std::vector<SentNote>& sent)
    {
        std::vector<long> out;
        for (const auto& n : sent)
            if (n.on())
                out.push_back(n.tick);
        return out;
    }

    SwitchClock clock;
    std::array<std::atomic<int>, 16> part_channels;
    std::atomic<long> ticks{0};

private:
    std::mutex notes_mutex;
    std::vector<SentNote> notes;
};

} // namespace tq_test
