// A mutation fuzzer for the tuning-file importers: ".scl" and ".kbm" texts and ".syx" bytes,
// grown from the fixture files and a few built-in seeds by random edits, each pushed through
// the same readers and conversions as an import (and the table text form read from stored
// settings). Built with AddressSanitizer by scripts/fuzz_tuning.sh; not part of the test suite.
//
// Usage: fuzz_tuning <fixtures folder> [iterations] [seed]
#include "midi/mts/MtsDump.h"
#include "tuning/TuningFiles.h"

#include "../support/ByteMutations.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace tf = qvr_midi::TuningFiles;
using qvr_midi::TuningData::TuningTable;

namespace
{
using Bytes = std::string;

// Numbers at and past the edges a parser must handle: -2147483649 is one below the smallest 32-bit
// int, 1e-400 is too small for a double, and 1/0 divides by zero.
const char* const tokens[] = {"/", ".", "!", "\r", "\n", "\r\n", " ", "\t", "x", "X", "-", "+", "e", "E",
                              "0", "1/0", "0/1", "3/2", "2/1", "1200.0", "99999999999999999999", "-2147483649",
                              "1e308", "1e-400", "nan", "inf", "\xC3\xA9", "\xFF", "\xF0\x7E\x00\x08\x01",
                              "\xF7", "\x7F\x7F\x7F", "128", "2147483647", "-1", "1024", "1025"};

struct Mutator : tq_test::Byte_Mutations
{
    using Byte_Mutations::Byte_Mutations;

    // Takes the seed by value, so the corpus entry stays as it was, and applies one to eight
    // edits, each to the result of the one before.
    Bytes mutate(Bytes input, const std::vector<Bytes>& corpus)
    {
        const int edits = 1 + (int) pick(8);
        for (int e = 0; e < edits; ++e)
        {
            switch (pick(9))
            {
            case 0: // flip a bit
                flip_bit(input);
                break;
            case 1: // random byte
                random_byte(input);
                break;
            case 2: // insert a token
                insert_token(input, tokens);
                break;
            case 3: // delete a range
                delete_range(input, 64);
                break;
            case 4: // duplicate a range
                duplicate_range(input, 256, 200000);
                break;
            case 5: // splice with another input
                splice(input, corpus);
                break;
            case 6: // change a digit
                // Tries at most eight random positions, so an input with few or no digits may pass
                // through unchanged.
                for (size_t tries = 0; tries < 8 && !input.empty(); ++tries)
                {
                    const auto at = pick(input.size());
                    if (input[at] >= '0' && input[at] <= '9')
                    {
                        input[at] = (char) ('0' + pick(10));
                        break;
                    }
                }
                break;
            case 7: // truncate
                // The new length is below the old one: ten bytes become nine at most and possibly
                // none, so the readers meet empty input too.
                if (!input.empty())
                    input.resize(pick(input.size()));
                break;
            default: // a long line or a big block now and then
                // Taken by about one edit in 9 * 64 = 576. The block repeats one digit up to twice
                // max_line_length, so it can fall on either side of that limit; size() + 1 also
                // allows it at the very end.
                if (pick(64) == 0)
                    input.insert(pick(input.size() + 1), Bytes(1 + pick(tf::max_line_length * 2), (char) ('0' + pick(10))));
                break;
            }
        }
        return input;
    }
};

Bytes read_file(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    // The explicit length keeps zero bytes, at which a plain C string would end.
    return Bytes(static_cast<const char*>(block.getData()), block.getSize());
}

void check(bool ok, const char* what)
{
    // Aborts at once, so a broken rule stops the run as a sanitizer report does; unlike assert, it
    // also works in builds with NDEBUG.
    if (!ok)
    {
        std::fprintf(stderr, "fuzz_tuning: broken invariant: %s\n", what);
        std::abort();
    }
}

void check_table(const TuningTable& table)
{
    for (int k = 0; k < TuningTable::num_notes; ++k)
    {
        const auto e = table.get_entry(k);
        check(e.target >= 0 && e.target <= 127 && e.offset >= 0 && e.offset <= 255, "entry in range");
    }
    const auto dump = qvr_midi::make_tuning_dump(table, 0);
    check(dump.size() == 408, "dump size");
    // The first and last byte are left out because the F0 and F7 around a SysEx message have their
    // high bit set. With 408 bytes this tests indices 1 to 406.
    for (size_t i = 1; i + 1 < dump.size(); ++i)
        check(dump[i] < 0x80, "7-bit dump data");
}

const tf::Scale twelve{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200};

// Each stage may refuse the input through error, and a refusal is a normal result that ends this
// input. Only input accepted by all of them has to give a valid table and export.
void run_scale(const Bytes& input)
{
    juce::String error;
    const auto text = tf::decode_text(input.data(), input.size(), "f.scl", error);
    if (error.isNotEmpty())
        return;
    const auto scale = tf::parse_scala_scale(text, "f.scl", error);
    if (error.isNotEmpty())
        return;
    check(!scale.empty(), "a scale without error has pitches");
    const auto cents = tf::map_scale_to_keys(scale, {}, error);
    if (error.isNotEmpty())
        return;
    tf::ImportedTuning imported;
    std::copy(cents.begin(), cents.end(), imported.cents.begin());
    TuningTable table;
    tf::apply_cents(table, imported, {});
    check_table(table);
    // The first 40 characters of the mutated text go into the export, so odd characters are tried
    // there too. However many pitches came in, the export must parse back to 12.
    const auto exported = tf::scala_text(table, "f.scl", text.substring(0, 40), {});
    check(tf::parse_scala_scale(exported, "f.scl", error).size() == 12, "export reads back");
}

void run_mapping(const Bytes& input)
{
    juce::String error;
    const auto text = tf::decode_text(input.data(), input.size(), "f.kbm", error);
    if (error.isNotEmpty())
        return;
    const auto mapping = tf::parse_keyboard_mapping(text, "f.kbm", error);
    if (error.isNotEmpty())
        return;
    check(mapping.map_size <= tf::max_map_size, "map size capped");
    // The scale is a fixed one of twelve equal steps, so a failure from here on comes from the
    // mutated mapping.
    const auto cents = tf::map_scale_to_keys(twelve, mapping, error);
    if (error.isNotEmpty())
        return;
    tf::ImportedTuning imported;
    std::copy(cents.begin(), cents.end(), imported.cents.begin());
    TuningTable table;
    tf::apply_cents(table, imported, {});
    check_table(table);
}

void run_sysex(const Bytes& input)
{
    juce::String error;
    TuningTable table;
    if (tf::parse_sysex_dump(input.data(), input.size(), "f.syx", table, error))
    {
        check_table(table);
        tf::ImportedTuning imported;
        // Goes through cents into a fresh table. Only the ranges are tested afterwards, not
        // equality with the first table.
        imported.cents = tf::table_to_cents(table, {});
        TuningTable again;
        tf::apply_cents(again, imported, {});
        check_table(again);
    }
    // The same bytes as a received message (after F0).
    if (input.size() > 1)
    {
        TuningTable received;
        // The size test leaves at least one byte after the skipped one. The table is checked
        // whether or not the message was taken, so a refused message must leave it valid too.
        received.set_from_mts(reinterpret_cast<const juce::uint8*>(input.data()) + 1, (int) input.size() - 1);
        check_table(received);
        qvr_midi::mts_checksum_ok(reinterpret_cast<const juce::uint8*>(input.data()) + 1, (int) input.size() - 1);
    }
}

void run_table_text(const Bytes& input)
{
    juce::String error;
    // The error is not looked at: whatever text comes back goes on to read_text, which has to
    // leave a valid table.
    const auto text = tf::decode_text(input.data(), input.size(), "settings", error);
    TuningTable table;
    table.read_text(text, true);
    check_table(table);
    TuningTable back;
    // Compares tables, not texts: the mutated text may be malformed, but what write_text makes of
    // the resulting table must read back to the same entries.
    back.read_text(table.write_text(true), true);
    for (int k = 0; k < 128; ++k)
        check(back.get_entry(k) == table.get_entry(k), "text form round trip");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <fixtures folder> [iterations] [seed]\n", argv[0]);
        return 2;
    }
    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    const long long iterations = argc > 2 ? std::atoll(argv[2]) : 1000000;
    const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20261214;

    std::vector<Bytes> scales, mappings, dumps;
    for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, "*.scl"))
        scales.push_back(read_file(f));
    for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, "*.kbm"))
        mappings.push_back(read_file(f));
    TuningTable table;
    table.set_name("Seed");
    // Asks for targets one below, on or one above each note, with varied offsets: note 5 gets 5 +
    // 2 - 1 = 6 and 185.
    for (int k = 0; k < 128; ++k)
        table.set_entry(k, k + (k % 3) - 1, (k * 37) % 256);
    const auto dump = qvr_midi::make_tuning_dump(table, 4);
    dumps.emplace_back(dump.begin(), dump.end());
    // The length 6 is needed because the third byte is zero. Two whole dumps follow the short
    // message, so the reader meets several messages in one input.
    dumps.push_back(Bytes("\xF0\x7E\x00\x06\x01\xF7", 6) + dumps[0] + dumps[0]);
    if (scales.empty() || mappings.empty())
    {
        std::fprintf(stderr, "fuzz_tuning: no .scl or .kbm seeds in %s\n", argv[1]);
        return 2;
    }

    Mutator mutator(seed);
    long long counts[3] = {0, 0, 0};
    for (long long i = 0; i < iterations; ++i)
    {
        const int kind = (int) (i % 3);
        auto& corpus = kind == 0 ? scales : kind == 1 ? mappings : dumps;
        auto input = mutator.mutate(corpus[mutator.pick(corpus.size())], corpus);
        if (kind == 0)
            run_scale(input);
        else if (kind == 1)
            run_mapping(input);
        else
            run_sysex(input);
        // 16 and 3 share no factor, so this reaches the three kinds in turn: i = 0 is a scale, 16
        // a mapping and 32 a dump.
        if (i % 16 == 0)
            run_table_text(input);
        ++counts[kind];
        // Keep some mutants as seeds, so that edits pile up.
        if (mutator.pick(256) == 0 && input.size() < 65536)
        {
            // Past 512 entries a random one is overwritten, fixtures included, so the corpus stays
            // bounded over a long run.
            if (corpus.size() < 512)
                corpus.push_back(input);
            else
                corpus[mutator.pick(corpus.size())] = input;
        }
    }
    std::printf("fuzz_tuning: %lld inputs (%lld .scl, %lld .kbm, %lld .syx), seed %llu: no crash\n", iterations,
                counts[0], counts[1], counts[2], (unsigned long long) seed);
    return 0;
}
