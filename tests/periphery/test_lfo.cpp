/*
 * Pins down the integer waveform tables, the way an LFO selects one by shape number, and how a
 * clock turns elapsed milliseconds into values for listeners. The tables belong to the process,
 * and an LFO only points at one. The clock is restarted and then ticked with absolute times; the
 * first tick sets the starting point and later ones move along the table.
 */
#include "midi/lfo/LFO.h"
#include "midi/lfo/LFOClock.h"

#include <gtest/gtest.h>

using qvr_midi::LFO;

namespace
{
struct Point
{
    int shape;
    int index;
    int value;
};
} // namespace

TEST(LFO, WaveformTablesHoldTheirPoints)
{
    // The ramp up is trunc(i x 127 / 1024): point 8 gives 0.99, so 0, and point 9 gives 1.12, so
    // 1. The ramp down is 127 minus that truncated value, hence 64 at point 512, not 63.
    const Point points[] = {
        {0, 0, 0},      {0, 700, 0},   {0, 1023, 0},                 // flat
        {1, 0, 0},      {1, 8, 0},     {1, 9, 1},     {1, 512, 63},  // ramp up
        {1, 1023, 126},                                              // 126.876 truncated
        {2, 0, 127},    {2, 9, 126},   {2, 512, 64},  {2, 1023, 1},  // ramp down
        {3, 0, 0},      {3, 256, 63},  {3, 511, 126}, {3, 512, 127}, // triangle rises
        {3, 768, 63},   {3, 1023, 0},                                // 0.248 truncated
        {4, 0, 127},    {4, 511, 127}, {4, 512, 0},   {4, 1023, 0},  // square
    };
    for (const auto& p : points)
    {
        const int* table = LFO::get_waveform_table(p.shape);
        ASSERT_NE(table, nullptr) << "shape " << p.shape;
        EXPECT_EQ(table[p.index], p.value) << "shape " << p.shape << " point " << p.index;
    }
}

TEST(LFO, TablesStayWithinMidiRangeAndRampsAreMonotonic)
{
    for (int shape = 0; shape < LFO::num_shapes; ++shape)
    {
        const int* t = LFO::get_waveform_table(shape);
        for (int i = 0; i < LFO::table_size; ++i)
        {
            ASSERT_GE(t[i], 0);
            ASSERT_LE(t[i], 127);
        }
    }
    const int* up = LFO::get_waveform_table(1);
    const int* down = LFO::get_waveform_table(2);
    for (int i = 1; i < LFO::table_size; ++i)
    {
        // Neighbours may be equal, since the table has far more points than the 128 possible
        // values.
        ASSERT_GE(up[i], up[i - 1]);
        ASSERT_LE(down[i], down[i - 1]);
    }
}

TEST(LFO, ConstructionAndShapeSelection)
{
    // The rate follows from the index as index + 1: LFO 0 runs at 1 and LFO 2 at 3. The initial
    // last_value of -1 lies outside 0 to 127, so a first value of 0 still counts as new.
    LFO first(0), other(2);
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.shape, 1);
    EXPECT_EQ(first.get_table(), LFO::get_waveform_table(1));
    EXPECT_FLOAT_EQ(first.rate, 1.0f);
    EXPECT_FLOAT_EQ(other.rate, 3.0f);
    EXPECT_EQ(other.offset, 0);
    EXPECT_EQ(other.last_value, -1);
    EXPECT_EQ(other.phase, 0);

    other.set_shape(4);
    EXPECT_EQ(other.shape, 4);
    EXPECT_EQ(other.get_table(), LFO::get_waveform_table(4));

    // A shape outside the table range is stored as given but yields a null table, so callers must
    // check the pointer before reading.
    for (int outside : {7, 5, -1})
    {
        other.set_shape(outside);
        EXPECT_EQ(other.shape, outside);
        EXPECT_EQ(other.get_table(), nullptr) << outside;
    }

    other.set_shape(0);
    ASSERT_NE(other.get_table(), nullptr);
    EXPECT_EQ(other.get_table()[100], 0);

    // Every LFO shares the process-wide tables.
    first.set_shape(3);
    other.set_shape(3);
    EXPECT_EQ(first.get_table(), other.get_table());
}

TEST(LFO, TheClockTellsTheListenersOfEachNewValueOnly)
{
    struct Recorder : LFO::Listener
    {
        void lfo_changed(int value) override { values.push_back(value); }
        std::vector<int> values;
    } a, b;

    LFO lfo(0); // ramp up, one cycle per second
    juce::CriticalSection lock;
    // The LFO and the lock are declared before the clock and so outlive it.
    qvr_midi::LFOClock clock({&lfo}, lock);
    lfo.listeners.add(&a);
    lfo.listeners.add(&b);

    clock.restart();
    clock.tick(5000); // starts at point 0: value 0
    clock.tick(5250); // 256 points later: trunc(256 / 1024 x 127) = 31
    clock.tick(5250); // no time has passed: no new value, nobody is told
    lfo.listeners.remove(&a);
    clock.tick(5500); // point 512: 63, only to the listener still on the list

    EXPECT_EQ(a.values, (std::vector<int>{0, 31}));
    EXPECT_EQ(b.values, (std::vector<int>{0, 31, 63}));
}
