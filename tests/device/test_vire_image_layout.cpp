// The byte layout of the patch and multi images, the parts of a multi, host indices and record counts,
// checked against the expected layout in tests/device/data.
#include "TableFixture.h"

#include "device/tables/ImageLayout.h"
#include "device/tables/LfoArpPatchTables.h"

#include <gtest/gtest.h>

using namespace qvr_tq::Vire;
using namespace tq_test;

namespace
{

// Records from build_records are filtered by pass and in_image, then compared with CSV rows by
// path or counted into per-byte counters. Pass 0 is checked against the patch image, passes 1 and
// 2 against the multi image, where the second part sits 512 bytes after the first. The counter
// tests find gaps and overlaps that a comparison of paths would miss. The tests keep no state
// between them, so they can run in any order.
const Mode image_modes[] = {Mode::vire, Mode::zurezu};

// Throws on empty or non-numeric text, so a blank cell ends the running test with a failure rather
// than counting as 0.
int int_of(const std::string& text)
{
    return std::stoi(text);
}

std::string build_name(Mode mode, bool os21)
{
    return std::string(mode_key(mode)) + (os21 ? " with os_2.1" : " without os_2.1");
}

/** The unused patch bytes the fixture lists for a build. */
std::vector<int> expected_unused_patch_bytes(Mode mode, bool os21)
{
    std::vector<int> out;
    for (const CsvRow& row : read_fixture("unused.csv"))
    {
        const std::string& when = row.at("condition");
        // The range is inclusive: first 10 and last 12 give 10, 11 and 12. A condition word other
        // than these three adds nothing here, but UnusedByteListMatches would then report it as a
        // key the table lacks.
        if (when == "always" || (when == "vire" && mode == Mode::vire) || (when == "no_os21" && !os21))
            for (int b = int_of(row.at("first")); b <= int_of(row.at("last")); ++b)
                out.push_back(b);
    }
    return out;
}

/** The part-0-only bytes of the byte map (not in the multi image). */
std::vector<int> part0_only_bytes()
{
    // Offsets are relative to the start of a patch, and rows are taken without regard to mode or
    // OS build. Callers add 512 themselves to reach the second part.
    std::vector<int> out;
    for (const CsvRow& row : read_fixture("bytemap.csv"))
        if (row.at("multi") == "0")
            for (int b = 0; b < int_of(row.at("bytes")); ++b)
                out.push_back(int_of(row.at("offset")) + b);
    return out;
}

TEST(VireImageLayout, PatchRecordsSitAtTheBytesOfTheByteMap)
{
    const std::vector<CsvRow> map = read_fixture("bytemap.csv");
    for (const Mode mode : image_modes)
    {
        for (const bool os21 : {true, false})
        {
            SCOPED_TRACE(build_name(mode, os21));
            std::set<std::tuple<std::string, int, int>> expected;
            for (const CsvRow& row : map)
                if (fixture_row_applies(row, mode, os21))
                    expected.emplace(row.at("path"), int_of(row.at("offset")), int_of(row.at("bytes")));
            std::set<std::tuple<std::string, int, int>> actual;
            for (const Record& r : build_records(mode, os21))
                if (r.pass == 0 && r.in_image())
                    actual.emplace(r.path, r.bytes.first, r.bytes.count);
            EXPECT_EQ(actual, expected);
        }
    }
}

TEST(VireImageLayout, EveryPatchByteIsARecordByteOrADocumentedUnusedByte)
{
    for (const Mode mode : image_modes)
    {
        for (const bool os21 : {true, false})
        {
            SCOPED_TRACE(build_name(mode, os21));
            // One counter per byte of the patch. Records and listed unused bytes each add 1, so
            // the final value must be 1: 0 is an undocumented gap, 2 is an overlap or a byte
            // listed as unused although a record holds it.
            std::vector<int> cover(patch_image_size, 0);
            for (const Record& r : build_records(mode, os21))
            {
                if (r.pass != 0 || !r.in_image())
                    continue;
                EXPECT_EQ(r.device, 1) << r.path;
                // These two bounds are ASSERTs because the loop below uses the bytes as indices
                // into cover; going on after a failure would write outside the vector.
                ASSERT_GE(r.bytes.first, 0) << r.path;
                ASSERT_LE(r.bytes.first + r.bytes.count, patch_image_size) << r.path;
                for (int b = 0; b < r.bytes.count; ++b)
                    ++cover[static_cast<std::size_t>(r.bytes.first + b)];
            }
            for (const int b : expected_unused_patch_bytes(mode, os21))
                ++cover[static_cast<std::size_t>(b)];
            for (int b = 0; b < patch_image_size; ++b)
                EXPECT_EQ(cover[static_cast<std::size_t>(b)], 1) << "byte " << b;
        }
    }
}

TEST(VireImageLayout, UnusedByteListMatches)
{
    std::map<std::string, std::set<int>> expected;
    for (const CsvRow& row : read_fixture("unused.csv"))
        for (int b = int_of(row.at("first")); b <= int_of(row.at("last")); ++b)
            expected[row.at("condition")].insert(b);
    std::map<std::string, std::set<int>> actual;
    for (std::size_t i = 0; i < unused_patch_bytes_size; ++i)
    {
        const UnusedBytes& u = unused_patch_bytes[i];
        const char* when = u.when == UnusedWhen::always      ? "always"
                           : u.when == UnusedWhen::vire_mode ? "vire"
                                                             : "no_os21";
        for (int b = u.first; b <= u.last; ++b)
            actual[when].insert(b);
    }
    EXPECT_EQ(actual, expected);
}

TEST(VireImageLayout, ZurezuFixedBytesLieInTheUnusedTail)
{
    ASSERT_EQ(zurezu_fixed_patch_bytes_size, 2u);
    EXPECT_EQ(zurezu_fixed_patch_bytes[0].offset, 412);
    EXPECT_EQ(zurezu_fixed_patch_bytes[0].value, 0x7F);
    EXPECT_EQ(zurezu_fixed_patch_bytes[1].offset, 414);
    EXPECT_EQ(zurezu_fixed_patch_bytes[1].value, 0x3C);
    // For Zurezu with os_2.1 the helper keeps just the "always" rows, so offsets 412 and 414 must
    // be unused in each build, not merely in one.
    const std::vector<int> unused = expected_unused_patch_bytes(Mode::zurezu, true);
    for (std::size_t i = 0; i < zurezu_fixed_patch_bytes_size; ++i)
        EXPECT_NE(std::find(unused.begin(), unused.end(), zurezu_fixed_patch_bytes[i].offset), unused.end());
}

TEST(VireImageLayout, EveryMultiByteIsARecordByteOrADocumentedUnusedByte)
{
    for (const bool os21 : {true, false})
    {
        SCOPED_TRACE(os21 ? "with os_2.1" : "without os_2.1");
        // Three counters per byte: records counts what the records of passes 1 and 2 hold, unused
        // counts the bytes that the patch layout leaves free in a part, and multi_records counts
        // the share of records that belongs to the multi itself.
        std::vector<int> records(multi_image_size, 0);
        std::vector<int> unused(multi_image_size, 0);
        std::vector<int> multi_records(multi_image_size, 0);
        for (const Record& r : build_records(Mode::zurezu, os21))
        {
            if (r.pass == 0 || !r.in_image())
                continue;
            EXPECT_EQ(r.device, 2) << r.path;
            ASSERT_GE(r.bytes.first, 0) << r.path;
            ASSERT_LE(r.bytes.first + r.bytes.count, multi_image_size) << r.path;
            // rfind with position 0 tests for a prefix. Records copied for a part start with "/t1"
            // or "/t2"; a path without "/t" in front is one of the multi's own.
            const bool own = r.path.rfind("/t", 0) != 0;
            for (int b = 0; b < r.bytes.count; ++b)
            {
                ++records[static_cast<std::size_t>(r.bytes.first + b)];
                if (own)
                    ++multi_records[static_cast<std::size_t>(r.bytes.first + b)];
            }
        }
        // Each part occupies a block laid out like a patch, so patch byte 412 becomes 412 in the
        // first block and 924 in the second.
        for (const int base : {0, 512})
        {
            for (const int b : expected_unused_patch_bytes(Mode::zurezu, os21))
                ++unused[static_cast<std::size_t>(base + b)];
            for (const int b : part0_only_bytes())
                ++unused[static_cast<std::size_t>(base + b)];
        }
        // Bytes 510 and 511 lie just before the second block and are counted once, outside the
        // loop over the bases.
        ++unused[510];
        ++unused[511];
        for (int b = 0; b < multi_image_size; ++b)
        {
            const auto i = static_cast<std::size_t>(b);
            EXPECT_LE(records[i], 1) << "byte " << b << " shared";
            // The multi's own records use bytes that the patch layout leaves free in each part's block.
            if (multi_records[i] != 0)
            {
                EXPECT_EQ(unused[i], 1) << "multi record at byte " << b;
            }
            // A part record gives 1 + 0 - 0, a free byte 0 + 1 - 0, and a multi record in a free
            // byte 1 + 1 - 1. A byte that nothing accounts for gives 0 and fails.
            EXPECT_EQ(records[i] + unused[i] - multi_records[i], 1) << "byte " << b;
        }
    }
}

TEST(VireImageLayout, MultiGapBytesMatch)
{
    std::set<int> expected{510, 511};
    for (const int b : part0_only_bytes())
    {
        expected.insert(b);
        expected.insert(b + 512);
    }
    std::set<int> actual;
    for (std::size_t i = 0; i < multi_gap_bytes_size; ++i)
        for (int b = multi_gap_bytes[i].first; b <= multi_gap_bytes[i].last; ++b)
            actual.insert(b);
    EXPECT_EQ(actual, expected);
}

TEST(VireImageLayout, PartsOfAMultiRepeatPartZeroInTheMultiImage)
{
    std::map<std::string, CsvRow> map;
    for (const CsvRow& row : read_fixture("bytemap.csv"))
        map[row.at("path")] = row;
    const std::vector<Record> records = build_records(Mode::zurezu, true);
    const std::map<std::string, Record> part0 = by_path(records, 0);
    for (const int pass : {1, 2})
    {
        const std::string head = "/t" + std::to_string(pass);
        // A copy that shrinks: each record found is erased at the end of the loop, so what remains
        // has no counterpart in part 0.
        std::map<std::string, Record> part = by_path(records, pass);
        for (const auto& [path, p0] : part0)
        {
            SCOPED_TRACE(head + path);
            const auto found = part.find(head + path);
            ASSERT_NE(found, part.end());
            const Record& r = found->second;
            EXPECT_EQ(r.part, pass);
            EXPECT_EQ(r.device, 2);
            EXPECT_EQ(r.host, -1);
            EXPECT_EQ(midi_text(r.midi), midi_text(p0.midi));
            EXPECT_EQ(r.sent.min, p0.sent.min);
            EXPECT_EQ(r.sent.max, p0.sent.max);
            EXPECT_EQ(r.section, p0.section);
            const bool effects = path.rfind("/fx/", 0) == 0;
            // "/fx/delay/type" in part 2 must have the prefix "t2/fx", while a path outside "/fx/"
            // gets plain "t2".
            EXPECT_EQ(r.prefix, effects ? "t" + std::to_string(pass) + "/fx" : "t" + std::to_string(pass));
            const auto m = map.find(path);
            if (m == map.end() || m->second.at("multi") == "0")
            {
                EXPECT_FALSE(r.in_image());
            }
            else
            {
                // Patch offset 100 stays 100 in part 1 and becomes 612 in part 2.
                EXPECT_EQ(r.bytes.first, int_of(m->second.at("offset")) + (pass == 2 ? 512 : 0));
                EXPECT_EQ(r.bytes.count, int_of(m->second.at("bytes")));
            }
            part.erase(found);
        }
        // Besides the part-0 records, part 1 counts the multi records, which carry no part prefix.
        for (const auto& [path, r] : part)
            EXPECT_EQ(path.rfind("/t", 0), std::string::npos) << path << " has no part-0 record";
    }
}

TEST(VireImageLayout, PartNamesAreTextRecordsWithTheirDefaultText)
{
    const std::map<std::string, Record> part0 = by_path(build_records(Mode::zurezu, true), 0);
    EXPECT_EQ(part0.at("/patch/name").type, 6);
    for (const int pass : {1, 2})
    {
        const std::map<std::string, Record> part = by_path(build_records(Mode::zurezu, true), pass);
        const Record& name = part.at("/t" + std::to_string(pass) + "/patch/name");
        EXPECT_EQ(name.type, 19);
        EXPECT_EQ(name.control.text_length, 16);
        // The text is padded with spaces to exactly 16 characters, matching text_length, and STREQ
        // compares the padding too.
        EXPECT_STREQ(name.default_text, "Init Multi      ");
        EXPECT_EQ(name.bytes.first, pass == 2 ? 512 : 0);
        EXPECT_EQ(name.flags & flag::not_automatable, 0u);
    }
}

TEST(VireImageLayout, ValueWidthsMatchTheirBytes)
{
    for (const Mode mode : image_modes)
    {
        for (const Record& r : build_records(mode, true))
        {
            if (!r.in_image())
                continue;
            SCOPED_TRACE(r.path);
            const int width = r.type == 6 || r.type == 19 ? 16 : r.type == 10 ? 2 : 1;
            EXPECT_EQ(r.bytes.count, width);
            // A pair value is 8 bits wide; every other value fits 7 bits once transmitted.
            const int top = r.sent.max >= 0 ? r.sent.max : r.range.max;
            EXPECT_LE(top, r.type == 10 ? 255 : 127);
        }
    }
}

TEST(VireImageLayout, HostIndicesAreUniqueAndMatchTheHostTable)
{
    std::map<std::string, int> expected;
    for (const CsvRow& row : read_fixture("host_indices.csv"))
        expected[row.at("path")] = int_of(row.at("host"));
    for (const Mode mode : image_modes)
    {
        SCOPED_TRACE(mode_key(mode));
        std::map<std::string, int> actual;
        std::set<int> used;
        for (const Record& r : build_records(mode, true))
        {
            if (r.pass != 0)
            {
                EXPECT_EQ(r.host, -1) << r.path;
                continue;
            }
            if (r.host == -1)
                continue;
            EXPECT_GE(r.host, 24) << r.path;
            EXPECT_LE(r.host, 124) << r.path;
            EXPECT_TRUE(used.insert(r.host).second) << r.path << " shares " << r.host;
            actual[r.path] = r.host;
        }
        EXPECT_EQ(actual, expected);
        // Indices 24 to 124 are 101 values, so 101 different ones in that range leave no index
        // free. A further host parameter would need the limits and this count changed.
        EXPECT_EQ(used.size(), 101u);
    }
}

TEST(VireImageLayout, RecordCountsMatch)
{
    const std::vector<CsvRow> rows = read_fixture("counts.csv");
    // Walks record_counts in step with the non-total rows, so the table must keep the order of
    // counts.csv.
    std::size_t parts = 0;
    for (const CsvRow& row : rows)
    {
        const Mode mode = row.at("mode") == "vire" ? Mode::vire : Mode::zurezu;
        for (const bool os21 : {true, false})
        {
            const std::vector<Record> records = build_records(mode, os21);
            // The fixture counts describe the os_2.1 build; without it each pass has 2 records
            // fewer. Totals thus drop by 2 in Vire mode and by 6 over the three Zurezu passes.
            const int fewer = os21 ? 0 : 2;
            if (row.at("part") == "total")
            {
                const int passes = mode == Mode::vire ? 1 : 3;
                EXPECT_EQ(static_cast<int>(records.size()), int_of(row.at("records")) - fewer * passes)
                    << build_name(mode, os21);
                continue;
            }
            const int pass = int_of(row.at("part"));
            int with_offset = 0;
            const std::vector<Record> part = records_of_pass(records, pass);
            for (const Record& r : part)
                with_offset += r.in_image() ? 1 : 0;
            SCOPED_TRACE(build_name(mode, os21) + " part " + row.at("part"));
            EXPECT_EQ(static_cast<int>(part.size()), int_of(row.at("records")) - fewer);
            EXPECT_EQ(with_offset, int_of(row.at("with_offset")) - fewer);
        }
        // Total rows have no entry in record_counts, so they must not advance parts.
        if (row.at("part") == "total")
            continue;
        ASSERT_LT(parts, record_counts_size);
        const RecordCount& c = record_counts[parts++];
        EXPECT_EQ(mode_key(c.mode), row.at("mode"));
        EXPECT_EQ(c.part, int_of(row.at("part")));
        EXPECT_EQ(c.records, int_of(row.at("records")));
        EXPECT_EQ(c.with_offset, int_of(row.at("with_offset")));
    }
    EXPECT_EQ(parts, record_counts_size);
}

TEST(VireImageLayout, PathsAreUniqueWithinAPart)
{
    for (const Mode mode : image_modes)
    {
        // The set lives for a whole build, so a path may not repeat across passes either. The
        // "/t1" and "/t2" prefixes keep the part copies apart.
        std::set<std::string> seen;
        for (const Record& r : build_records(mode, true))
            EXPECT_TRUE(seen.insert(r.path).second) << r.path << " twice in " << mode_key(mode);
    }
}

} // namespace
