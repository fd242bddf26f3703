// Scala scales and keyboard mappings, MTS ".syx" files and the ".scl" export, against the
// worked values of the format rules: pitch words, 12-EDO identity, the 5-limit JI table with and
// without an A440 mapping, 19-EDO, the rounding and clamping of deviations, the error texts.
#include "TuningTestSupport.h"

#include "midi/mts/MtsDump.h"

#include <gtest/gtest.h>

using qvr_midi::TuningData::Entry;
using qvr_midi::TuningData::TuningTable;
namespace tf = qvr_midi::TuningFiles;
using tq_tuning_test::Scratch;

namespace
{
// Degrees 1 to 12 as a Scala body lists them: the unison 1/1 is implied and not written, and the
// last pitch, 2/1, is the period. Users of the table write the count 12 themselves, so the two
// must change together.
const char* const ji12_pitches[] = {"16/15", "9/8", "6/5", "5/4", "4/3", "45/32",
                                    "3/2",   "8/5", "5/3", "9/5", "15/8", "2/1"};

std::string scl(const juce::String& description, const std::vector<std::string>& body)
{
    std::string text = "! test\n" + description.toStdString() + "\n";
    for (const auto& line : body)
        text += line + "\n";
    return text;
}

// The count and the pitches get a leading space and a "!" line stands between them, so tests that
// use this text also cover indented lines and comments inside the body.
std::string ji12_scl()
{
    std::vector<std::string> body{" 12", "!"};
    for (auto* p : ji12_pitches)
        body.push_back(std::string(" ") + p);
    return scl("5-limit JI", body);
}

// The result holds the framing bytes too: F0 is byte 0 and F7 is byte 407, so the offsets in the
// tests count from F0.
std::vector<juce::uint8> whole_dump(const TuningTable& table, int program)
{
    return qvr_midi::make_tuning_dump(table, program);
}
} // namespace

TEST(ScalaVectors, PitchWordsReadAsCentsOrRatios)
{
    struct Case
    {
        const char* line;
        double cents;
    };
    // The period decides how a word is read: "5." is 5 cents, while "2" is the ratio 2/1, or 1200
    // cents. Text after the first word is ignored whether a space or a tab ends it, and a lone "."
    // counts as 0 cents.
    const Case cases[] = {
        {"701.955 ! a fifth", 701.955},
        {"3/2", 1200.0 * std::log2(1.5)},
        {"2", 1200.0},
        {"\t 386.3137\tthird", 386.3137},
        {"-50.0", -50.0},
        {"5.", 5.0},
        {"1.5e2", 150.0},
        {".", 0.0},
    };
    for (const auto& c : cases)
    {
        juce::String error;
        const auto scale = tf::parse_scala_scale(scl("d", {"1", c.line}), "t.scl", error);
        // Both checks are fatal because scale[0] is read next, and a failed parse returns an empty
        // scale.
        ASSERT_TRUE(error.isEmpty()) << c.line << ": " << error;
        ASSERT_EQ(scale.size(), 1u) << c.line;
        EXPECT_NEAR(scale[0], c.cents, 1e-9) << c.line;
    }
    // 3/2 is about 701.955 cents.
    juce::String error;
    EXPECT_NEAR(tf::parse_scala_scale(scl("d", {"1", "3/2"}), "t.scl", error)[0], 701.955, 0.0005);
}

TEST(ScalaVectors, ScaleFilesFailWithTheirMessagesAndReadNothing)
{
    struct Case
    {
        std::string text;
        const char* error;
    };
    // A negative ratio is refused although negative cents are accepted. A count too big for an int
    // is reported as 2147483647, the largest one. In "description only" the first line that isn't
    // a comment is used up as the description, so no line is left for the count.
    const Case cases[] = {
        {scl("d", {"1", "0/1"}), "F.scl: bad pitch '0/1'"},
        {scl("d", {"1", "3/0"}), "F.scl: bad pitch '3/0'"},
        {scl("d", {"2", "100.0", "-3/2"}), "F.scl: bad pitch '-3/2'"},
        {scl("d", {"1", "junk"}), "F.scl: bad pitch 'junk'"},
        {scl("d", {"1", "1e999/2"}), "F.scl: bad pitch '1e999/2'"},
        {scl("d", {"1", "1e999.0"}), "F.scl: bad pitch '1e999.0'"},
        {scl("d", {"12", "100.0", "200.0", "300.0", "400.0", "500.0", "600.0", "700.0", "800.0", "900.0",
                   "1000.0", "1100.0"}),
         "F.scl: expected 12 pitches, found 11"},
        {scl("d", {"0"}), "F.scl: expected 0 pitches, found 0"},
        {scl("d", {"-3", "100.0"}), "F.scl: expected -3 pitches, found 1"},
        {"! only comments\n!\n", "F.scl: no pitch count: the file holds no scale"},
        {"description only\n", "F.scl: no pitch count: the file holds no scale"},
        {scl("d", {"99999999999999999999", "2/1"}), "F.scl: expected 2147483647 pitches, found 1"},
        {scl("d", {"1", std::string(5000, '7') + ".0"}), "F.scl: line 4 is too long"},
    };
    for (const auto& c : cases)
    {
        juce::String error;
        // The length is passed along with the bytes, and the failure text is cut to 80 characters
        // because one case holds a pitch of 5000 digits.
        const auto scale = tf::parse_scala_scale(juce::String::fromUTF8(c.text.data(), (int) c.text.size()),
                                                 "F.scl", error);
        EXPECT_EQ(error, c.error) << c.text.substr(0, 80);
        // Holds even when good pitches came first, as in the case of 100.0 followed by -3/2: a
        // failed parse gives back no partial scale.
        EXPECT_TRUE(scale.empty());
    }

    // A 13th pitch after a count of 12 is not read, even when it is broken.
    juce::String error;
    std::vector<std::string> body{"12"};
    for (auto* p : ji12_pitches)
        body.push_back(p);
    body.push_back("0/0");
    // "0/0" would be a bad pitch if it were read, so an empty error shows that reading stops at
    // the count.
    EXPECT_EQ(tf::parse_scala_scale(scl("d", body), "F.scl", error).size(), 12u);
    EXPECT_TRUE(error.isEmpty()) << error;
}

TEST(ScalaVectors, TwelveEqualIsTheIdentityTable)
{
    Scratch scratch;
    std::vector<std::string> body{" 12", "!"};
    for (int j = 1; j <= 12; ++j)
        body.push_back(" " + std::to_string(j * 100) + ".0");
    // If the blank line were skipped, " 12" would become the description and "100.0" would be
    // taken for the count.
    const auto file = scratch.write("equal.scl", scl("", body)); // an empty first line is the description

    juce::String error;
    const auto imported = tq_tuning_test::import(file, error);
    ASSERT_TRUE(error.isEmpty()) << error;
    EXPECT_EQ(imported.name, "equal");
    // The imported cents are deviations from each key's own 12-EDO pitch, not pitches above note
    // 60, so an equal scale gives 0 on each key.
    for (double c : imported.cents)
        EXPECT_NEAR(c, 0.0, 1e-9);
    const auto table = tq_tuning_test::table_of(imported);
    for (int k = 0; k < 128; ++k)
        EXPECT_EQ(table.get_entry(k), (Entry{k, 0})) << k;
}

TEST(ScalaVectors, JustTwelveGivesTheWorkedEntriesDumpBytesAndChecksums)
{
    Scratch scratch;
    const auto file = scratch.write("ji12.scl", ji12_scl());
    juce::String error;
    auto table = tq_tuning_test::table_of(tq_tuning_test::import(file, error));
    ASSERT_TRUE(error.isEmpty()) << error;
    EXPECT_EQ(table.get_name(), "ji12");

    // An entry is a target note plus an offset upwards in 1/256 semitone. Key 64 is 5/4, 386.314
    // cents, which is 13.686 below 400. Times 2.56 that rounds to -35 steps, and as offsets can't
    // be negative it becomes note 63 plus 256 - 35 = 221.
    const Entry expected[] = {{60, 0},   {61, 30},  {62, 10}, {63, 40},  {63, 221}, {64, 251}, {65, 231},
                              {67, 5},   {68, 35},  {68, 216}, {70, 45}, {70, 226}, {72, 0}};
    for (int j = 0; j <= 12; ++j)
        EXPECT_EQ(table.get_entry(60 + j), expected[j]) << "note " << 60 + j;
    // Note 127 lies 67 keys above 60, five octaves and degree 7. The fifth 3/2 is 1.955 cents
    // sharp of 700, which gives 5 steps, so the top key still fits without clamping.
    EXPECT_EQ(table.get_entry(127), (Entry{127, 5}));

    struct DumpCase
    {
        const char* name;
        int program;
        juce::uint8 program_byte, checksum;
    };
    // The checksum is an XOR, so the rows can be derived from each other: going from program byte
    // 0x01 to 0x06 flips 0x07, and 0x77 becomes 0x70. The renamed row shows that the name is part
    // of the sum.
    const DumpCase dumps[] = {{"ji12", 0, 0x01, 0x77}, {"just12", 0, 0x01, 0x6C}, {"ji12", 5, 0x06, 0x70}};
    for (const auto& d : dumps)
    {
        table.set_name(d.name);
        const auto dump = whole_dump(table, d.program);
        ASSERT_EQ(dump.size(), 408u);
        EXPECT_EQ(dump[5], d.program_byte) << d.name;
        EXPECT_EQ(dump[406], d.checksum) << d.name << " program " << d.program;
        // Entries start at byte 22 with three bytes for each note. Note 64 holds {63, 221}: target
        // 0x3F, then 221 >> 1 = 0x6E, and the lowest bit of 221 moved up to bit 6, 0x40.
        EXPECT_EQ(dump[22 + 3 * 64], 0x3F);
        EXPECT_EQ(dump[23 + 3 * 64], 0x6E);
        EXPECT_EQ(dump[24 + 3 * 64], 0x40);
    }
}

TEST(ScalaVectors, KeyboardMappingsMoveTheReferenceAndLeaveUnmappedKeysEqual)
{
    Scratch scratch;
    const auto scale_file = scratch.write("ji12.scl", ji12_scl());
    // The values are, in order: map size, first key, last key, middle key, reference key,
    // reference frequency and formal octave degree. A map size of 0 means no table: keys follow
    // the scale degrees one by one from the middle key.
    const auto a440 = scratch.write("a440.kbm", "! A4 = 440\n0\n0\n127\n60\n69\n440.0\n0\n");

    juce::String error;
    auto table = tq_tuning_test::table_of(tq_tuning_test::import(scale_file, error, a440));
    ASSERT_TRUE(error.isEmpty()) << error;
    struct Row
    {
        int note;
        Entry entry;
    };
    // A4 is the 5/3 of this scale, 884.359 cents, 15.641 below equal temperament. Holding it at
    // 440 Hz raises the whole scale by that amount: note 60 moves up 15.641 * 2.56 = 40 steps, and
    // note 64 goes from -13.686 to +1.955 cents, 5 steps.
    for (const auto& r : {Row{60, {60, 40}}, Row{64, {64, 5}}, Row{67, {67, 45}}, Row{69, {69, 0}}, Row{72, {72, 40}}})
        EXPECT_EQ(table.get_entry(r.note), r.entry) << r.note;
    // The name is part of the checksum, so it is fixed here before the dump byte is compared.
    table.set_name("ji12");
    EXPECT_EQ(whole_dump(table, 0)[406], 0x72);

    // A ".kbm" beside the scale with the same name is taken when none is given.
    scratch.write("ji12.kbm", "! A4 = 440\n0\n0\n127\n60\n69\n440.0\n0\n");
    auto beside = tq_tuning_test::table_of(tq_tuning_test::import(scale_file, error));
    EXPECT_EQ(beside.get_entry(60), (Entry{60, 40}));

    // A 12-note equal scale with A4 at 440 on note 69 is equal temperament whatever the middle note.
    std::vector<std::string> body{"12"};
    for (int j = 1; j <= 12; ++j)
        body.push_back(std::to_string(j * 100) + ".0");
    const auto equal = scratch.write("equal.scl", scl("e", body));
    for (int middle : {0, 57, 60, 64, 127})
    {
        // The same file is rewritten for each middle note. The middle key only chooses where
        // degree 0 falls, while the reference line sets the pitch, and in an equal scale that
        // choice can't be heard.
        const auto kbm = scratch.write("m.kbm", "0\n0\n127\n" + std::to_string(middle) + "\n69\n440\n0\n");
        const auto imported = tq_tuning_test::import(equal, error, kbm);
        ASSERT_TRUE(error.isEmpty()) << error;
        for (double c : imported.cents)
            ASSERT_NEAR(c, 0.0, 1e-9) << "middle " << middle;
    }

    // Keys marked x or X, and keys outside the range, keep their equal-tempered pitch.
    const auto partial = scratch.write("p.kbm", "12\n50\n90\n60\n60\n261.6255653\n12\n0\nx\n2\nX\n4\n5\n6\n7\n8\n9\n10\n11\n");
    const auto imported = tq_tuning_test::import(scale_file, error, partial);
    ASSERT_TRUE(error.isEmpty()) << error;
    // Keys 61 and 63 fall on the x and X entries, 73 and 75 are the same entries one repetition
    // higher, and 49 and 91 lie just outside the range 50 to 90. The comparison is exact because
    // such keys get a deviation of exactly 0.
    for (int k : {49, 61, 63, 73, 75, 91})
        EXPECT_EQ(imported.cents[(size_t) k], 0.0) << k;
    // The ji12.kbm written above still lies beside the scale, so this value also shows that a
    // mapping passed in wins over it: with A4 as the reference, key 62 would be another 15.641
    // cents higher.
    EXPECT_NEAR(imported.cents[62], 1200.0 * std::log2(9.0 / 8.0) - 200.0, 1e-6);
}

TEST(ScalaVectors, FormalOctaveDegreeSetsThePitchBetweenRepetitionsOfTheMap)
{
    // A one-key map whose formal octave is degree 2 (9/8): each key steps up by 9/8, not by two
    // scale degrees (which would reach 5/4 on the second key).
    juce::String error;
    std::vector<std::string> body{"12"};
    for (auto* p : ji12_pitches)
        body.push_back(p);
    const auto scale = tf::parse_scala_scale(scl("ji", body), "ji.scl", error);
    const auto mapping = tf::parse_keyboard_mapping("1\n0\n127\n60\n60\n261.6255653\n2\n0\n", "m.kbm", error);
    ASSERT_TRUE(error.isEmpty()) << error;
    const double tone = 1200.0 * std::log2(9.0 / 8.0);
    // key_to_cents gives the pitch above the middle key, not a deviation from 12-EDO: key 61 is
    // 203.91, not 103.91. Key 58 checks that repetitions of the map also count downwards.
    EXPECT_NEAR(*tf::key_to_cents(scale, mapping, 61), tone, 1e-9);
    EXPECT_NEAR(*tf::key_to_cents(scale, mapping, 62), 2 * tone, 1e-9);
    EXPECT_NEAR(*tf::key_to_cents(scale, mapping, 58), -2 * tone, 1e-9);

    // With the formal octave at the scale's size both readings agree: the period.
    const auto octave = tf::parse_keyboard_mapping("2\n0\n127\n60\n60\n261.6255653\n12\n0\n7\n", "o.kbm", error);
    // The map has two keys, degrees 0 and 7. Key 61 is its second entry, the fifth, and key 63 is
    // the same entry one repetition up, so 1200 is added to 701.955.
    EXPECT_NEAR(*tf::key_to_cents(scale, octave, 61), 1200.0 * std::log2(1.5), 1e-9);
    EXPECT_NEAR(*tf::key_to_cents(scale, octave, 63), 1200.0 + 1200.0 * std::log2(1.5), 1e-9);
}

TEST(ScalaVectors, NineteenEqualLandsOnTheWorkedEntries)
{
    Scratch scratch;
    std::vector<std::string> body{"19"};
    // Five decimals leave an error of at most 0.000005 cents, far below one step of 0.390625
    // cents, so the rounding in the text can't shift an entry. The last pitch is written as
    // exactly 1200.00000.
    for (int i = 1; i <= 19; ++i)
        body.push_back(juce::String(1200.0 * i / 19.0, 5).toStdString());
    const auto file = scratch.write("19edo.scl", scl("19-EDO", body));
    juce::String error;
    const auto table = tq_tuning_test::table_of(tq_tuning_test::import(file, error));
    ASSERT_TRUE(error.isEmpty()) << error;
    // Key 61 is one step of 63.158 cents, 36.842 below its equal pitch. That rounds to -94 steps,
    // stored as note 60 with offset 256 - 94 = 162.
    const Entry expected[] = {{60, 0}, {60, 162}, {61, 67}, {61, 229}, {62, 135}, {63, 40}, {63, 202}};
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ(table.get_entry(60 + j), expected[j]) << 60 + j;
    // Nineteen keys make an octave here, so key 79 sounds note 72 and key 41 sounds note 48.
    EXPECT_EQ(table.get_entry(79), (Entry{72, 0}));
    EXPECT_EQ(table.get_entry(41), (Entry{48, 0}));
}

TEST(ScalaVectors, DeviationsRoundHalfToEvenAndClampAtTheEnds)
{
    struct Case
    {
        int note;
        double cents;
        Entry entry;
    };
    // One step is 0.390625 cents. 0.1953125 is half a step and goes to the even 0, while 0.5859375
    // is one and a half and goes to 2. 99.8046875 is 255.5 steps, rounds to 256 and carries into
    // note 61. NaN gives the key its own note, and 1.0e300 must be clamped before it becomes an
    // int, as that conversion would be undefined.
    const Case cases[] = {
        {0, -50.0, {0, 0}},           {126, 250.0, {127, 255}},     {60, 0.1953125, {60, 0}},
        {60, 0.5859375, {60, 2}},     {60, -50.0, {59, 128}},       {120, 1250.0, {127, 255}},
        {60, 99.609375, {60, 255}},   {60, 99.8046875, {61, 0}},          {5, -1.0e300, {0, 0}},
        {5, std::nan(""), {5, 0}},    {5, 1.0e300, {127, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tf::cents_to_entry(c.note, c.cents, {}), c.entry) << c.note << " " << c.cents;
}

TEST(ScalaVectors, MappingFilesFailWithTheirMessages)
{
    struct Case
    {
        std::string text;
        const char* error;
    };
    // The map size is checked against its limit even though no entries follow it. 1e999 doesn't
    // fit a double and gets the same message as zero and negative frequencies.
    const Case cases[] = {
        {"0\n0\n127\n60\n", "F.kbm: expected at least 7 values, found 4"},
        {"! nothing\n", "F.kbm: expected at least 7 values, found 0"},
        {"0\n0\n127\n60\n69\n0\n0\n", "F.kbm: bad reference frequency"},
        {"0\n0\n127\n60\n69\n-440\n0\n", "F.kbm: bad reference frequency"},
        {"0\n0\n127\n60\n69\n1e999\n0\n", "F.kbm: bad reference frequency"},
        {"2000000000\n0\n127\n60\n69\n440\n0\n", "F.kbm: map size 2000000000 is too large (at most 1024)"},
        {"2\n0\n127\n60\n69\n440\n0\n0\nfive\n", "F.kbm: bad mapping entry 'five'"},
    };
    for (const auto& c : cases)
    {
        juce::String error;
        tf::parse_keyboard_mapping(c.text, "F.kbm", error);
        EXPECT_EQ(error, c.error) << c.text;
    }

    // Seven values and a map size of 12: twelve keys without a degree, so the reference is unmapped.
    juce::String error;
    const auto mapping = tf::parse_keyboard_mapping("12\n0\n127\n60\n69\n440\n12\n", "F.kbm", error);
    ASSERT_TRUE(error.isEmpty()) << error;
    // The missing entries are filled up to the map size with -1, the mark of an unmapped key.
    EXPECT_EQ(mapping.mapping, std::vector<int>(12, -1));
    const tf::Scale scale{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200};
    // The parser accepts this mapping, and the failure comes only when it meets a scale: note 69
    // is 9 keys above the middle, entry 9 is -1, and without a degree there the reference
    // frequency has nothing to fix.
    EXPECT_TRUE(tf::map_scale_to_keys(scale, mapping, error).empty());
    EXPECT_EQ(error, "the reference note 69 isn't mapped to a scale degree");
}

TEST(ScalaVectors, OtherFileKindsFailWithTheirMessages)
{
    Scratch scratch;
    const auto good = qvr_midi::make_tuning_dump(TuningTable(), 0);
    struct Case
    {
        juce::String name;
        std::string bytes;
        juce::String error;
    };
    // The first dump lacks only its closing F7. The binary case passes its length because the
    // literal holds a zero byte, where a plain C string would end. The huge files are one byte
    // over the limit, and the size message is the same for text and dump files.
    const Case cases[] = {
        {"short.syx", std::string(good.begin(), good.end() - 1), "short.syx doesn't contain a MIDI Tuning Standard bulk dump"},
        {"other.syx", std::string(500, '\x10'), "other.syx doesn't contain a MIDI Tuning Standard bulk dump"},
        {"table.xml", "<nothing/>", "table.xml isn't a Tonquill tuning table"},
        {"notes.txt", "12", "notes.txt isn't a tuning table file (.xml, .scl or .syx)"},
        {"binary.scl", std::string("12\n\0\x01\x02", 6), "binary.scl isn't a text file"},
        {"huge.scl", std::string((size_t) tf::max_file_bytes + 1, ' '), "huge.scl is too large for a tuning file (over 1024 KB)"},
        {"huge.syx", std::string((size_t) tf::max_file_bytes + 1, '\x7E'), "huge.syx is too large for a tuning file (over 1024 KB)"},
    };
    for (const auto& c : cases)
    {
        const auto file = scratch.write(c.name, c.bytes);
        juce::String error;
        const auto result = tq_tuning_test::import(file, error);
        EXPECT_EQ(error, c.error);
    }
    juce::String error;
    // This file was never written. Like the messages above, the text gives the file's name without
    // its folder.
    tq_tuning_test::import(scratch.folder.getChildFile("missing.scl"), error);
    EXPECT_EQ(error, "missing.scl can't be read");
}

TEST(ScalaVectors, SysexFilesAreReadFromTheFirstBulkDumpOfAnyDevice)
{
    Scratch scratch;
    TuningTable table;
    table.set_name("From file");
    table.set_entry(60, 61, 128);
    table.set_entry(61, 63, 5);
    auto dump = qvr_midi::make_tuning_dump(table, 2);
    // The checksum isn't worked out again after this change, so the import here also accepts a
    // dump whose checksum no longer matches its bytes.
    dump[2] = 0x7F; // device ID "all"

    // The length 6 is needed because the third byte is zero. The import must step over this
    // complete message to reach the dump behind it.
    std::string bytes("\xF0\x7E\x00\x06\x01\xF7", 6); // an identity request first
    bytes += std::string(dump.begin(), dump.end());
    juce::String error;
    const auto imported = tq_tuning_test::import(scratch.write("t.syx", bytes), error);
    ASSERT_TRUE(error.isEmpty()) << error;
    EXPECT_EQ(imported.name, "From file");
    const auto back = tq_tuning_test::table_of(imported);
    EXPECT_EQ(back.get_entry(60), (Entry{61, 128}));
    EXPECT_EQ(back.get_entry(61), (Entry{63, 5}));
    EXPECT_EQ(back.get_entry(62), (Entry{62, 0}));

    // Without a name the file's name stands.
    table.set_name("");
    dump = qvr_midi::make_tuning_dump(table, 0);
    EXPECT_EQ(tq_tuning_test::import(scratch.write("nameless.syx", std::string(dump.begin(), dump.end())), error).name,
              "nameless");
}

TEST(ScalaVectors, ExportWritesTwelvePitchesWithFiveDecimalsAndCrLf)
{
    Scratch scratch;
    const auto file = scratch.write("ji12.scl", ji12_scl());
    juce::String error;
    const auto ji = tq_tuning_test::table_of(tq_tuning_test::import(file, error));
    ASSERT_TRUE(error.isEmpty()) << error;

    struct Case
    {
        TuningTable table;
        juce::String description;
        std::vector<juce::String> pitches;
        juce::String description_line;
    };
    // The ji12 pitches come from the table's rounded entries, not from the ratios: note 61 is 100
    // + 30 * 0.390625 = 111.71875, where 16/15 is 111.731. The "!" of "!Loud" has to go, since the
    // line would otherwise read as a comment and " 12" would become the description.
    const Case cases[] = {
        {TuningTable(), "Plain", {"100.00000", "200.00000", "300.00000", "400.00000", "500.00000", "600.00000",
                                   "700.00000", "800.00000", "900.00000", "1000.00000", "1100.00000", "1200.00000"},
         "Plain"},
        {ji, "ji12", {"111.71875", "203.90625", "315.62500", "386.32812", "498.04688", "590.23438", "701.95312",
                      "813.67188", "884.37500", "1017.57812", "1088.28125", "1200.00000"},
         "ji12"},
        {TuningTable(), "!Loud", {"100.00000", "200.00000", "300.00000", "400.00000", "500.00000", "600.00000",
                                   "700.00000", "800.00000", "900.00000", "1000.00000", "1100.00000", "1200.00000"},
         "Loud"},
    };
    for (const auto& c : cases)
    {
        const auto text = tf::scala_text(c.table, "out.scl", c.description, {});
        juce::String expected = "! out.scl\r\n!\r\n" + c.description_line + "\r\n 12\r\n!\r\n";
        for (const auto& p : c.pitches)
            expected << " " << p << "\r\n";
        EXPECT_EQ(text, expected);

        // The export reads back as the same scale.
        const auto scale = tf::parse_scala_scale(text, "out.scl", error);
        // Fatal, because the loop below indexes twelve pitches. They are compared with the printed
        // decimals, so the fifth-decimal rounding doesn't count as a difference.
        ASSERT_EQ(scale.size(), 12u) << error;
        for (int j = 0; j < 12; ++j)
            EXPECT_NEAR(scale[(size_t) j], c.pitches[(size_t) j].getDoubleValue(), 1e-9);
    }
}
