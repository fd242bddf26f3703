// Controller keys and the lock-free paged tables.
#include "midi/ControllerKeys.h"
#include "midi/PagedTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using qvr_midi::KeyLayout;

// Pins the key numbers themselves. Each row gives channel, number, NRPN MSB and data MSB, where -1
// stands for none, and the key expected for them. An expected key of -1 means the combination is
// refused.
TEST(ControllerKeys, KeysOfTheNarrowAndWideLayouts)
{
    const KeyLayout narrow;
    KeyLayout wide;
    wide.wide = true;
    struct Case
    {
        const KeyLayout& layout;
        int channel, number, msb, data_msb, key;
    };
    // A narrow channel block holds 128 plain controllers, then 128 numbers for each NRPN MSB from
    // 0 to 62. A key is (channel - 1) * 8192 + number, plus 128 + MSB * 128 for an NRPN, so the
    // last one is 15 * 8192 + 128 + 62 * 128 + 127 = 131071. MSB 63 would begin at 8192, inside
    // the next channel's block.
    const Case cases[] = {
        {narrow, 1, 7, -1, -1, 7},
        {narrow, 2, 7, -1, -1, 8199},
        {narrow, 1, 0, 0, -1, 128},
        {narrow, 16, 127, 62, -1, 131071}, // the last key of a port
        {narrow, 1, 0, 63, -1, -1},        // MSB above the highest
        {narrow, 0, 7, -1, -1, -1},
        {narrow, 17, 7, -1, -1, -1},
        {narrow, -1, 7, -1, -1, 7}, // channel-less
        {narrow, -1, 5, 1, -1, 128 + 128 + 5},
        {narrow, 1, 5, 1, 9, 128 + 128 + 5}, // the data MSB counts only when wide
        {wide, 1, 5, 1, -1, 16512 + 128 + 5},
        {wide, 1, 5, 1, 3, 16512 + 256 + 3 * 128 + 5},
        {wide, 2, 7, -1, -1, wide.channel_block() + 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qvr_midi::controller_key(c.layout, c.channel, c.number, c.msb, c.data_msb), c.key)
            << c.channel << " " << c.number << " " << c.msb << " " << c.data_msb;

    EXPECT_EQ(narrow.keys_per_port(), 131072);
    EXPECT_EQ(narrow.channel_block(), 8192);
    // Wide keys give each MSB 129 groups of 128, one without a data MSB and one for each data MSB,
    // which is 16512 keys. A channel block is 128 + 63 * 16512 = 1040384 keys, and 16 channels
    // make 16646144.
    EXPECT_EQ(wide.keys_per_port(), 16646144);
}

TEST(ControllerKeys, DescriptionsReadTheKeyBack)
{
    const KeyLayout narrow;
    KeyLayout wide;
    wide.wide = true;
    EXPECT_EQ(qvr_midi::describe_controller_key(narrow, 8199, -1), "CC 2-7");
    EXPECT_EQ(qvr_midi::describe_controller_key(narrow, 128, -1), "NRPN 1-0/0");
    EXPECT_EQ(qvr_midi::describe_controller_key(narrow, 131071, -1), "NRPN 16-62/127");
    // The last argument is a zero-based channel, so 4 reads as channel 5. With -1 the channel
    // comes from the key: 8199 / 8192 = 1, which reads as channel 2.
    EXPECT_EQ(qvr_midi::describe_controller_key(narrow, 7, 4), "CC 5-7") << "an explicit channel wins";
    const int key = qvr_midi::controller_key(wide, 3, 5, 1, 3);
    EXPECT_EQ(qvr_midi::describe_controller_key(wide, key, -1), "NRPN 3-1/5-3");
    EXPECT_EQ(qvr_midi::describe_message(juce::MidiMessage::controllerEvent(16, 74, 1)), "CC 16-74");
}

TEST(PagedTables, MissingPagesReadTheDefaultAndCostNothing)
{
    qvr_midi::PagedIntTable table(131072);
    // 131072 entries on 1024 pages are 128 per page, so index 5000 is entry 8 of page 39.
    EXPECT_EQ(table.page_count(), 1024);
    EXPECT_EQ(table.get(5000), -1);
    EXPECT_EQ(table.get(-1), -1);
    EXPECT_EQ(table.get(131072), -1);

    table.set(5000, -1);
    EXPECT_EQ(table.installed_pages(), 0) << "writing the default to a missing page allocates nothing";
    table.set(5000, 42);
    table.set(131072, 1); // outside: ignored
    table.set(-3, 1);
    EXPECT_EQ(table.installed_pages(), 1);
    EXPECT_EQ(table.get(5000), 42);
    EXPECT_EQ(table.get(5001), -1);
    EXPECT_EQ(table.exchange(5000, 7), 42);
    EXPECT_EQ(table.add_page(1024), nullptr) << "no page outside the table";

    table.fill_existing(-1);
    EXPECT_EQ(table.get(5000), -1);
    EXPECT_EQ(table.installed_pages(), 1) << "pages are kept while the table lives";

    int token = 0;
    // 300 is no multiple of 128, so index 299 lies on a third page that is only partly used.
    qvr_midi::PagedTable<int> pointers(300);
    pointers.set(299, &token);
    EXPECT_EQ(pointers.get(299), &token);
    EXPECT_EQ(pointers.get(298), nullptr);
}

TEST(PagedTables, ConcurrentPageInstallsEndWithOnePageHoldingBothWrites)
{
    for (int round = 0; round < 200; ++round)
    {
        qvr_midi::PagedIntTable table(1024);
        std::atomic<bool> go{false};
        auto writer = [&](int index, int value)
        {
            while (!go.load())
            {
            }
            table.set(index, value);
        };
        // Indices 130 and 131 share page 1 (128 to 255), and both threads spin on the flag to
        // reach the missing page together. The thread that loses the install must write into the
        // winner's page, or its value is lost.
        std::thread a(writer, 130, 1), b(writer, 131, 2);
        go = true;
        a.join();
        b.join();
        EXPECT_EQ(table.installed_pages(), 1);
        ASSERT_EQ(table.get(130), 1) << "round " << round;
        ASSERT_EQ(table.get(131), 2) << "round " << round;
    }
}

// One thread binds keys (installing pages) while another reads them: a reader sees either the
// default or the exact value written for that key, never anything else.
TEST(PagedTables, StressOneWriterOneReader)
{
    constexpr int size = 131072;
    qvr_midi::PagedTable<const int> bindings(size);
    qvr_midi::PagedIntTable values(size);
    static int targets[size / 64];
    std::atomic<bool> done{false};
    std::atomic<long> wrong{0}, seen{0};

    std::thread reader(
        [&]
        {
            while (!done.load(std::memory_order_acquire))
                for (int key = 0; key < size; key += 61)
                {
                    const int v = values.get(key);
                    // Keys are not negative, so key ^ 0x5A5A can never be -1 and the default stays
                    // distinguishable. Key 5000, for example, must read 18898 or -1.
                    if (v != -1 && v != (key ^ 0x5A5A))
                        ++wrong;
                    const int* bound = bindings.get(key);
                    if (bound != nullptr && bound != &targets[key / 64])
                        ++wrong;
                    if (v != -1)
                        ++seen;
                }
        });

    // The three passes start at 0, 1 and 2 and step by 3, so together they write every key once.
    // That is why each page must be installed at the end.
    for (int pass = 0; pass < 3; ++pass)
        for (int key = pass; key < size; key += 3)
        {
            values.set(key, key ^ 0x5A5A);
            bindings.set(key, &targets[key / 64]);
        }
    done = true;
    reader.join();

    EXPECT_EQ(wrong.load(), 0);
    for (int key = 0; key < size; key += 997)
    {
        EXPECT_EQ(values.get(key), key ^ 0x5A5A);
        EXPECT_EQ(bindings.get(key), &targets[key / 64]);
    }
    EXPECT_EQ(values.installed_pages(), values.page_count());
}
