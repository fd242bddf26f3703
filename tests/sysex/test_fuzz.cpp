// A million random and mutated messages through the scan, the dispatcher, the decoders and the
// pattern matcher: no crash, no read outside the message (run under AddressSanitizer), and no
// stored data changed by a message that is not a well-formed reply.
#include "SysexTestSupport.h"

#include "SynthSimulator.h"
#include "TestSupport.h"
#include "midi/sysex/SysexPattern.h"

using namespace qvr_midi;
using Vire = qvr_tq::Vire::Sysex_Processor;

namespace
{
// Xorshift generator: each next() folds three shifted copies of the state back into it, so one
// seed gives the same number sequence on every run. The state must not be zero, because zero
// shifted and XORed stays zero.
struct Random
{
    juce::uint64 state;
    juce::uint64 next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    // The result runs from 0 to n - 1, so n must be above zero: a remainder by zero is undefined.
    int below(int n) { return static_cast<int>(next() % static_cast<juce::uint64>(n)); }
    juce::uint8 byte7() { return static_cast<juce::uint8>(next() & 0x7F); }
    juce::uint8 byte8() { return static_cast<juce::uint8>(next() & 0xFF); }
};

/** A MIDI engine that takes every send and shows nothing. */
struct Quiet_Link : Sysex_Link
{
    // Accepting each send lets fetch() keep its request outstanding. A refused send is not
    // counted, and arm() would then leave nothing for a reply to answer.
    bool send_sysex(int, const juce::uint8*, int, int, int) override { return true; }
    void monitor_text(const juce::String&, bool) override {}
    void monitor_sysex(bool, const juce::uint8*, int, const juce::String&, int) override {}
};

/** One processor with a store that counts every write. */
struct Target
{
    explicit Target(bool zurezu_mode) : zurezu(zurezu_mode), processor(nullptr)
    {
        if (zurezu)
            processor.set_zurezu();
        else
            processor.set_vire();
        processor.set_link(&link);
        Sysex_Processor::Hooks hooks;
        // The hook captures this and the processor holds the address of link, so a Target must
        // stay where it was built. The image is copied because the test compares it after scan()
        // has returned.
        hooks.store_dump = [this](int kind, int index, const juce::uint8* image, int length)
        {
            // The refusal comes before the count, so writes moves only for an accepted dump. Bank
            // 4 with slot 127 is index 511, the last one taken.
            if (index >= 512)
                return false;
            ++writes;
            last_kind = kind;
            last_store.assign(image, image + length);
            return true;
        };
        hooks.store_tuning_dump = [this](int index, const juce::uint8*, int length, bool)
        {
            // Programs 1 to 16 arrive as indexes 0 to 15, and 406 is the length of a tuning dump
            // without its F0 and F7.
            if (index >= 16 || length != 406)
                return false;
            ++writes;
            return true;
        };
        processor.set_hooks(hooks);
        processor.awaiting_reply = true; // tuning dumps signal (no event) instead of posting
        header = Vire::header_of_mode(zurezu);
    }
    ~Target() { processor.set_link(nullptr); }

    /** Keeps requests of every kind outstanding so that replies can be taken: a current patch
        and multi, two memory slots, a tuning table and a wavetable message. */
    void arm(Random& random, int round)
    {
        // The round counts this target's own messages, so the requests are renewed at least every
        // 16 of them, and sooner once fewer than three are left. Ending the old ones first keeps
        // them from piling up.
        if (round % 16 == 0 || processor.outstanding_requests(1) < 3)
        {
            processor.reply_received(1); // ends patch, multi and tuning requests
            processor.fetch(1, 0, false, -1);
            processor.fetch(1, 0, true, 5);
            processor.fetch(1, 0, true, random.below(512));
            if (zurezu)
            {
                processor.fetch(2, 0, false, -1);
                processor.fetch(2, 0, true, 7);
            }
            processor.request_tuning_dump(2);
        }
        // Both random arguments stay in the ranges well_formed() accepts for a wavetable block: 0
        // to 4 as in d[14], 0 to 9 as in d[13].
        if (processor.outstanding_requests(4) < 1)
            processor.fetch(4, random.below(5), false, random.below(10));
        // Set again for every message, so that a tuning dump signals instead of posting whatever
        // the previous scan or the fetches above did to the flag.
        processor.awaiting_reply = true;
    }

    /** Whether the scan may take this message: a reply the instrument could have sent. */
    bool well_formed(const std::vector<juce::uint8>& d) const
    {
        for (auto b : d)
            if (b >= 0x80)
                return false;
        const int n = static_cast<int>(d.size());
        // The length is tested first, so d[0] to d[4] exist when they are read. A message with
        // this prefix is judged here by its program number alone: 1 and 16 pass, 0 and 17 do not.
        if (n == 406 && d[0] == 0x7E && d[1] == 0x00 && d[2] == 0x08 && d[3] == 0x01)
            return d[4] >= 1 && d[4] <= 16;
        // The header begins with F0, which scanned data does not carry, hence the + 1. The length
        // test protects both the seven header bytes compared here and the command byte d[7] read
        // below.
        if (n < 8 || !std::equal(header.begin() + 1, header.end(), d.begin()))
            return false;
        switch (d[7])
        {
        case 0x00:
            // Fifteen bytes precede an image: seven of header, the command and seven more. That
            // gives 15 + 510 = 525 for a patch and 15 + 1022 = 1037 for a multi.
            return n == 525;
        case 0x01:
            // Bank bytes of memory slots count from 1 (index 300 is bank 3, slot 44), so a zero in
            // d[11] names no slot.
            return n == 525 && d[11] >= 1;
        case 0x02:
            return zurezu && n == 1037;
        case 0x03:
            return zurezu && n == 1037 && d[11] >= 1;
        case 0x07:
            return n == 21 && d[13] >= 64 && d[13] <= 73;
        case 0x06:
            // 529 is 14 bytes up to and including the table number in d[13], the block number in
            // d[14] and 514 bytes of wave data.
            return n == 529 && d[13] <= 9 && d[14] <= 4;
        default:
            return false;
        }
    }

    bool zurezu;
    Quiet_Link link;
    // Declared after link, so it is destroyed before the link it points to.
    Vire processor;
    std::vector<juce::uint8> header;
    long writes = 0;
    int last_kind = 0;
    std::vector<juce::uint8> last_store;
};

std::vector<juce::uint8> dump_data(const std::vector<juce::uint8>& header, juce::uint8 command,
                                   int image_length, Random& random)
{
    std::vector<juce::uint8> d(header.begin() + 1, header.end());
    // The command lands in d[7], the bank in d[11] and the slot in d[12]. Odd commands are memory
    // dumps and get bank 1 to 4 with slot 0 to 127, which covers indexes 0 to 511; even ones leave
    // both at zero.
    const juce::uint8 rest[] = {command,
                                0,
                                0,
                                0,
                                static_cast<juce::uint8>(command & 1 ? 1 + random.below(4) : 0),
                                static_cast<juce::uint8>(command & 1 ? random.below(128) : 0),
                                0,
                                0};
    d.insert(d.end(), std::begin(rest), std::end(rest));
    for (int i = 0; i < image_length; ++i)
        d.push_back(random.byte7());
    return d;
}

void mutate(std::vector<juce::uint8>& d, Random& random)
{
    // Several of these changes can leave the message well-formed, for instance a new value inside
    // the image, so the test judges the result with well_formed() and not by the mutation chosen.
    switch (random.below(8))
    {
    case 0:
        break; // left well-formed
    case 1:
        // The + 1 allows every length from empty to unchanged, and keeps the argument of below()
        // above zero for an empty message.
        d.resize(static_cast<size_t>(random.below(static_cast<int>(d.size()) + 1)));
        break;
    case 2:
        d.insert(d.end(), static_cast<size_t>(1 + random.below(40)), random.byte7());
        break;
    case 3:
        if (!d.empty())
            d[static_cast<size_t>(random.below(static_cast<int>(d.size())))] = random.byte7();
        break;
    case 4:
        // Setting the top bit puts one byte outside the 7-bit range, which must spoil the message
        // wherever it falls.
        if (!d.empty())
            d[static_cast<size_t>(random.below(static_cast<int>(d.size())))] |= 0x80;
        break;
    case 5:
        // The XOR value is 1 to 127, so the chosen header byte always changes while its top bit
        // does not: the message fails on its header, not on the 7-bit rule.
        if (d.size() > 7)
            d[static_cast<size_t>(random.below(7))] ^= static_cast<juce::uint8>(1 + random.below(0x7F));
        break;
    case 6:
        if (d.size() > 7)
            d[7] = random.byte7();
        break;
    default:
        // Bytes 11 to 14 hold the bank, slot, table and block numbers, so this aims at the range
        // checks while the length stays right.
        if (d.size() > 14)
            d[static_cast<size_t>(11 + random.below(4))] = random.byte7();
        break;
    }
}

std::vector<juce::uint8> make_message(const Target& t, Random& random)
{
    switch (random.below(8))
    {
    case 0:
    {
        // Lengths reach 1199, past the 1037 bytes of the longest well-formed message.
        std::vector<juce::uint8> d(static_cast<size_t>(random.below(1200)));
        for (auto& b : d)
            b = random.byte8();
        return d;
    }
    case 1:
    {
        std::vector<juce::uint8> d(t.header.begin() + 1, t.header.end());
        const int extra = random.below(1100);
        for (int i = 0; i < extra; ++i)
            d.push_back(random.byte7());
        return d;
    }
    case 2:
    case 3:
    {
        auto d = dump_data(t.header, static_cast<juce::uint8>(random.below(2)), 510, random);
        mutate(d, random);
        return d;
    }
    case 4:
    {
        // Both targets get multi dumps, although only the zurezu one may take them.
        auto d = dump_data(t.header, static_cast<juce::uint8>(2 + random.below(2)), 1022, random);
        mutate(d, random);
        return d;
    }
    case 5:
    {
        const bool block = random.below(2) == 0;
        std::vector<juce::uint8> d(t.header.begin() + 1, t.header.end());
        // The table number goes just past its limits on purpose: 0 to 10 for a block, where 9 is
        // the last valid one, and 60 to 75 for a header, where 64 to 73 are valid.
        const juce::uint8 rest[] = {
            static_cast<juce::uint8>(block ? 0x06 : 0x07),
            0,
            0,
            0,
            0,
            0,
            static_cast<juce::uint8>(block ? random.below(11) : 60 + random.below(16))};
        d.insert(d.end(), std::begin(rest), std::end(rest));
        // With 14 bytes before it, a tail of 515 makes the block's 529 bytes and a tail of 7 the
        // header's 21. The block's first tail byte is its number, 0 to 5, where 5 is one too many.
        const int tail = block ? 515 : 7;
        for (int i = 0; i < tail; ++i)
            d.push_back(block && i == 0 ? static_cast<juce::uint8>(random.below(6)) : random.byte7());
        mutate(d, random);
        return d;
    }
    case 6:
    {
        tq_sim::Synth_Simulator::Tuning table;
        // Programs 17 to 20 have no table, so some dumps are wrong before mutate() touches them.
        auto m = tq_sim::Synth_Simulator::make_tuning_dump(table, 1 + random.below(20));
        auto d = tq_test::data_of(m);
        mutate(d, random);
        return d;
    }
    default:
    {
        std::vector<juce::uint8> d(static_cast<size_t>(random.below(20)));
        for (auto& b : d)
            b = random.byte7();
        return d;
    }
    }
}
} // namespace

TEST(SysexFuzz, AMillionRandomAndMutatedMessages)
{
    constexpr int messages = 1000000;
    Random random{0x9E3779B97F4A7C15ull};
    {
        // The inner scope destroys both processors before the queue is drained below, so their
        // posted notifications run with nobody left to notify. The array elements are built in
        // place, which keeps the captured this pointers valid.
        Target targets[] = {Target(false), Target(true)};
        const auto decode_patch = Vire::make_decoder(1);
        const auto decode_multi = Vire::make_decoder(2);
        long processed = 0, taken_dumps = 0;

        for (int i = 0; i < messages; ++i)
        {
            auto& t = targets[i & 1];
            t.arm(random, i >> 1);
            const auto data = make_message(t, random);
            // Read after arm(), so that only what scan() does can move the count.
            const long before = t.writes;

            Scan_Result result;
            const auto answer = t.processor.scan(result, random.below(8) == 0 ? 3 : 0, data.data(),
                                                 static_cast<int>(data.size()), false);
            if (!answer.first)
            {
                ASSERT_EQ(t.writes, before) << "message " << i << " changed stored data without being taken";
                continue;
            }
            ++processed;
            // This holds in one direction only: whatever is taken must be well-formed, but a
            // well-formed message may still be refused.
            ASSERT_TRUE(t.well_formed(data))
                << "message " << i << " of " << data.size() << " bytes was taken";
            // The size test makes data[7] readable and leaves out tuning dumps; the command test
            // leaves out wavetable blocks, which are 529 bytes long but carry command 6.
            if (t.writes != before && data.size() >= 525 && data[7] <= 3)
            {
                ++taken_dumps;
                ASSERT_TRUE(std::equal(t.last_store.begin(), t.last_store.end(), data.begin() + 15));
            }

            // The decoders and the pattern matcher see the same bytes as a whole message.
            if ((i & 15) == 0)
            {
                std::vector<juce::uint8> message(data.size() + 2, 0xF0);
                std::copy(data.begin(), data.end(), message.begin() + 1);
                message.back() = 0xF7;
                int bank = 0, slot = 0, extra = 0;
                bool stop = false;
                juce::String name;
                const auto image = decode_patch(message.data(), static_cast<int>(message.size()), true, bank,
                                                slot, extra, stop, name);
                // A decoder may give nothing or a whole patch image, but no part of one.
                ASSERT_TRUE(image.empty() || image.size() == 510u);
                decode_multi(message.data(), static_cast<int>(message.size()), true, bank, slot, extra, stop,
                             name);
                // Wildcards (FF) and end marks (FE) are made far more frequent than chance, so
                // that patterns get beyond their first byte and end at different places.
                std::vector<juce::uint8> pattern(static_cast<size_t>(random.below(12)));
                for (auto& b : pattern)
                    b = static_cast<juce::uint8>(random.below(3) == 0   ? 0xFF
                                                 : random.below(8) == 0 ? 0xFE
                                                                        : random.byte8());
                match_sysex_pattern(message.data(), static_cast<int>(message.size()), pattern);
                match_sysex_pattern(message, pattern, random.below(2) == 0);
            }
        }
        // Without these lower bounds the test could pass by having every message refused.
        EXPECT_GT(processed, 10000) << "the mutations keep some messages well-formed";
        EXPECT_GT(taken_dumps, 10000);
        for (auto& t : targets)
        {
            EXPECT_GE(t.processor.pending_requests.load(), 0);
            const auto* patch = t.processor.get_formats().get_sysex_format(1, 0);
            EXPECT_TRUE(
                std::all_of(patch->data.begin(), patch->data.end(), [](juce::uint8 b) { return b == 0; }))
                << "the format's own data is never the store";
        }
    }
    // Notifications posted for processors that are gone do nothing: every one of them runs. The
    // fuzzing posts many, which take a while under the sanitizers.
    EXPECT_TRUE(tq_test::drain_messages(300000)) << "the posted notifications never ran out";
}
