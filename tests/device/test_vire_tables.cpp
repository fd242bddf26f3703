// Every row of the parameter tables against the expected rows in tests/device/data.
#include "TableFixture.h"

#include "device/VireParameters.h"
#include "device/tables/DestinationLists.h"
#include "device/tables/Sections.h"
#include "device/tables/ValueLists.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qvr_tq::Vire;
using namespace tq_test;

namespace
{

// Fixture rows and records from build_records meet by path: by_path picks one pass, and
// expect_row_matches compares a row with its record column by column. Sets and multisets of paths
// then catch records that no row names, which the row-driven comparison alone would miss. Further
// tests compare sequences, because the order of records, sections, destinations and build steps is
// part of the expected tables. Each test reads and builds what it needs, so nothing carries over
// from one test to the next.
const Mode both_modes[] = {Mode::vire, Mode::zurezu};

// std::stoi throws on empty text, so min, sent_min and label_width are tested with empty() before
// they get here.
int to_int(const std::string& text)
{
    return std::stoi(text);
}

/** Compares one expected row with the record built for it. */
void expect_row_matches(const CsvRow& row, const Record& r, const std::map<std::string, Record>& same_pass)
{
    const std::string where = row.at("path") + " in " + row.at("modes");
    SCOPED_TRACE(where);

    // The checks are EXPECTs where possible, so one run lists the differing columns of a row
    // instead of just the first. The exception is the wave lookup below, whose ASSERT leaves this
    // function but not the calling test.
    EXPECT_EQ(midi_text(r.midi), row.at("midi"));
    EXPECT_EQ(r.bytes.first, to_int(row.at("offset")));
    EXPECT_EQ(r.bytes.count, to_int(row.at("bytes")));
    EXPECT_EQ((r.flags & flag::part0_offset_only) != 0, row.at("part0_only") == "1");
    EXPECT_EQ((r.flags & flag::needs_os21) != 0, row.at("os21") == "1");

    // A blank min leaves the range unchecked here; a "max=" word in the flags column can still fix
    // the upper end further down.
    if (!row.at("min").empty())
    {
        EXPECT_EQ(r.range.min, to_int(row.at("min")));
        EXPECT_EQ(r.range.max, to_int(row.at("max")));
    }
    if (row.at("sent_min").empty())
    {
        EXPECT_EQ(r.sent.min, -1);
        EXPECT_EQ(r.sent.max, -1);
    }
    else
    {
        EXPECT_EQ(r.sent.min, to_int(row.at("sent_min")));
        EXPECT_EQ(r.sent.max, to_int(row.at("sent_max")));
    }
    EXPECT_EQ(r.default_value, to_int(row.at("default")));

    const std::string& host = row.at("host");
    if (host.front() == '(')
    {
        // The wavemore records take the host index of their wave record after the build.
        EXPECT_EQ(r.host, -1);
        EXPECT_NE(r.flags & flag::host_of_wave, 0u);
        // The last path piece is swapped: "/osc1/wavemore" looks for "/osc1/wave" in the same
        // pass.
        const std::string wave = r.path.substr(0, r.path.rfind('/')) + "/wave";
        ASSERT_TRUE(same_pass.count(wave) == 1);
        // The cell "(30)" is cut to "30" by dropping the first and last character, and that index
        // must be the wave record's, not this record's.
        EXPECT_EQ(same_pass.at(wave).host, to_int(host.substr(1, host.size() - 2)));
    }
    else
    {
        EXPECT_EQ(r.host, to_int(host));
    }

    const int section = row.at("section") == "inherit" ? inherited : to_int(row.at("section"));
    EXPECT_EQ(r.section, section);
    const int page = row.at("page") == "inherit" ? inherited : to_int(row.at("page"));
    EXPECT_EQ(r.page, page);
    // The column has three states: blank means the record sets no page of its own, "1" sets it
    // with the flag on, and other text sets it with the flag off.
    EXPECT_EQ(r.own_page, !row.at("page_flag").empty());
    EXPECT_EQ(r.page_flag, row.at("page_flag") == "1");

    EXPECT_EQ(control_text(r.control.kind), row.at("control"));
    EXPECT_EQ(control_kind_number(r.control.kind), to_int(row.at("kind")));
    EXPECT_EQ(value_name_strings(r.control.list), fixture_list_names(row.at("list")));
    const std::string& list = row.at("list");
    // A named list must be that list; names written in the row may come from a shared list of the same names.
    if (list.rfind('@') != std::string::npos)
    {
        // The text after the last '@' is the key, so "@key" must give "key". Comparing keys
        // separates two lists that happen to hold the same names.
        EXPECT_EQ(shared_list_key(r.control.list), list.substr(list.rfind('@') + 1));
    }
    EXPECT_EQ(layout_tokens(r.control), split_set(row.at("layout"), ';'));
    EXPECT_EQ(r.control.text_length, to_int(row.at("text_length")));

    // A null pointer counts as an empty text, since a blank cell cannot tell the two apart.
    EXPECT_EQ(r.display != nullptr ? r.display : "", unescape(row.at("display")));
    EXPECT_EQ(r.label != nullptr ? r.label : "", row.at("label"));
    EXPECT_EQ(r.label_width, row.at("label_width").empty() ? -1 : to_int(row.at("label_width")));

    std::set<std::string> expected_flags;
    // Words with "part=" or "max=" carry a value and are checked against their own fields:
    // "max=64" is cut after 4 characters and must equal a range.max of 64. They are kept out of
    // expected_flags, because flag_words is compared with the plain words as a whole.
    for (const std::string& word : split_set(row.at("flags"), '|'))
    {
        if (word.rfind("part=", 0) == 0)
            EXPECT_EQ(r.part, to_int(word.substr(5)));
        else if (word.rfind("max=", 0) == 0)
            EXPECT_EQ(r.range.max, to_int(word.substr(4)));
        else
            expected_flags.insert(word);
    }
    EXPECT_EQ(flag_words(r), expected_flags);
}

/** One fixture file of section rows: each row of each mode against the record of that path. */
class SectionTable : public ::testing::TestWithParam<const char*>
{
};

TEST_P(SectionTable, EveryRowMatchesTheExpectedRow)
{
    const std::string file = GetParam();
    const std::vector<CsvRow> rows = read_fixture(file);
    // An empty file would let the loops below run without comparing a single row.
    ASSERT_FALSE(rows.empty());
    // The multi records are counted with part 1.
    const int pass = file == "multi.csv" ? 1 : 0;
    for (const Mode mode : both_modes)
    {
        SCOPED_TRACE(mode_key(mode));
        const std::map<std::string, Record> records = by_path(build_records(mode, true), pass);
        int matched = 0;
        for (const CsvRow& row : rows)
        {
            if (!fixture_row_applies(row, mode, true))
                continue;
            const auto found = records.find(row.at("path"));
            ASSERT_NE(found, records.end()) << row.at("path") << " missing";
            expect_row_matches(row, found->second, records);
            ++matched;
        }
        // multi.csv must match nothing in Vire mode, which has no multi records. For the other
        // files a count of 0 would mean that the mode filter dropped each row and the test proved
        // nothing.
        if (file == "multi.csv" && mode == Mode::vire)
            EXPECT_EQ(matched, 0);
        else
            EXPECT_GT(matched, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Vire, SectionTable,
                         ::testing::Values("osc.csv", "osc0.csv", "fm.csv", "mixer.csv", "env.csv",
                                           "filter.csv", "voice.csv", "lfo.csv", "arp.csv", "patch.csv",
                                           "mod.csv", "fxmod.csv", "fx.csv", "multi.csv"),
                         [](const ::testing::TestParamInfo<const char*>& param_info)
                         {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so "osc0.csv" is cut at the dot to "osc0". The names must also
                             // differ from each other within the suite.
                             std::string name = param_info.param;
                             return name.substr(0, name.find('.'));
                         });

// The files of the suite above without multi.csv, whose records belong to pass 1. A new section
// file has to be added to both lists.
const char* const section_files[] = {"osc.csv",    "osc0.csv",  "fm.csv",  "mixer.csv", "env.csv",
                                     "filter.csv", "voice.csv", "lfo.csv", "arp.csv",   "patch.csv",
                                     "mod.csv",    "fxmod.csv", "fx.csv"};

TEST(VireTables, PartZeroHoldsExactlyTheRecordsOfTheRowTables)
{
    for (const Mode mode : both_modes)
    {
        for (const bool os21 : {true, false})
        {
            SCOPED_TRACE(std::string(mode_key(mode)) + (os21 ? " with os_2.1" : " without os_2.1"));
            // A multiset keeps repeats, so a path built twice, or listed twice for one build,
            // fails unless both sides agree.
            std::multiset<std::string> expected;
            for (const char* file : section_files)
                for (const CsvRow& row : read_fixture(file))
                    if (fixture_row_applies(row, mode, os21))
                        expected.insert(row.at("path"));
            std::multiset<std::string> actual;
            for (const Record& r : build_records(mode, os21))
                if (r.pass == 0)
                    actual.insert(r.path);
            EXPECT_EQ(actual, expected);
        }
    }
}

TEST(VireTables, MultiRecordsExistOnlyInZurezuMode)
{
    for (const Record& r : build_records(Mode::vire, true))
    {
        EXPECT_EQ(r.pass, 0) << r.path;
        EXPECT_NE(r.path.rfind("/t", 0), 0u) << r.path;
        EXPECT_NE(r.path.rfind("/multi", 0), 0u) << r.path;
    }
    std::set<std::string> expected;
    for (const CsvRow& row : read_fixture("multi.csv"))
        expected.insert(row.at("path"));
    std::set<std::string> actual;
    for (const Record& r : build_records(Mode::zurezu, true))
        if (r.path.rfind("/t", 0) != 0 && r.pass != 0)
            actual.insert(r.path);
    EXPECT_EQ(actual, expected);
}

TEST(VireTables, SharedValueListsMatch)
{
    std::map<std::string, std::vector<std::string>> expected;
    for (const CsvRow& row : read_fixture("lists.csv"))
    {
        std::vector<std::string>& names = expected[row.at("list")];
        // The index column must equal the number of names read so far for that list: 0 for its
        // first row, 1 for the next. A swapped or missing row fails here, before the names are
        // compared.
        EXPECT_EQ(static_cast<int>(names.size()), to_int(row.at("index"))) << row.at("list");
        names.push_back(row.at("text"));
    }
    std::set<std::string> seen;
    // The loop relies on ListId values running without holes from 0 to delay_output_buttons. A
    // value added after that one is not visited until the end of the loop is moved.
    for (int id = 0; id <= static_cast<int>(ListId::delay_output_buttons); ++id)
    {
        const ListId list = static_cast<ListId>(id);
        const std::string key = shared_list_key(list);
        if (key.empty() || list == ListId::sync_rates_b_with_none)
            continue;
        // The lookup in expected below adds an empty entry for a key without rows, so such a list
        // must have no names. Its key is recorded here, and the final loop therefore accepts the
        // added entry.
        seen.insert(key);
        // The destination lists are attached after the build: no fixed names.
        EXPECT_EQ(value_name_strings(list), expected[key]) << key;
    }
    for (const auto& [key, names] : expected)
        EXPECT_EQ(seen.count(key), 1u) << key << " has no list";
}

TEST(VireTables, DestinationListsMatchInOrder)
{
    const std::vector<CsvRow> rows = read_fixture("destinations.csv");
    // The position in both arrays is the fixture's kind, 0 for modulation and 1 for FX modulation,
    // so the two must keep the same order.
    const DestRow* tables[] = {mod_destination_rows, fx_mod_destination_rows};
    const std::size_t sizes[] = {mod_destination_rows_size, fx_mod_destination_rows_size};
    for (int kind = 0; kind < 2; ++kind)
    {
        std::vector<CsvRow> expected;
        for (const CsvRow& row : rows)
            if (to_int(row.at("kind")) == kind)
                expected.push_back(row);
        ASSERT_EQ(sizes[kind], expected.size()) << "kind " << kind;
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            const DestRow& d = tables[kind][i];
            const CsvRow& e = expected[i];
            SCOPED_TRACE("kind " + std::to_string(kind) + " entry " + e.at("name"));
            const char* modes = d.modes == Modes::both ? "both" : d.modes == Modes::vire ? "vire" : "zurezu";
            const char* entry = d.entry == DestEntry::single  ? "single"
                                : d.entry == DestEntry::plain ? "plain"
                                                              : "record";
            EXPECT_EQ(modes, e.at("modes"));
            EXPECT_EQ(entry, e.at("entry"));
            EXPECT_EQ(d.label, e.at("label"));
            EXPECT_EQ(d.path, e.at("path"));
            EXPECT_EQ(d.name, e.at("name"));
            EXPECT_EQ(d.number, to_int(e.at("number")));
        }
    }
}

TEST(VireTables, DestinationEntriesNameRecordsOfTheTable)
{
    // Every record entry resolves, once underscores are ignored, to a record of the mode (the "dummy" row
    // of the Vire list names none on purpose).
    for (const Mode mode : both_modes)
    {
        std::set<std::string> paths;
        for (const Record& r : build_records(mode, true))
            if (r.pass == 0)
            {
                // Underscores are removed from the record side only, so "/fx/a_b" is stored as
                // "/fx/ab"; destination rows must already be written without them.
                std::string p = r.path;
                p.erase(std::remove(p.begin(), p.end(), '_'), p.end());
                paths.insert(p);
            }
        int entries = 0;
        for (const auto& [rows, size] :
             {std::make_pair(mod_destination_rows, mod_destination_rows_size),
              std::make_pair(fx_mod_destination_rows, fx_mod_destination_rows_size)})
        {
            for (std::size_t i = 0; i < size; ++i)
            {
                const DestRow& d = rows[i];
                if (!in_mode(d.modes, mode))
                    continue;
                if (d.entry != DestEntry::record)
                {
                    ++entries;
                    continue;
                }
                const std::string path = std::string(d.path) + "/" + d.name;
                if (std::string(d.name) == "dummy")
                {
                    // The dummy row must resolve to nothing and is not counted, so the total below
                    // stays the number of real destinations.
                    EXPECT_EQ(paths.count(path), 0u);
                    continue;
                }
                EXPECT_EQ(paths.count(path), 1u) << path << " in " << mode_key(mode);
                ++entries;
            }
        }
        // 48 or 49 modulation destinations and 24 FX-modulation destinations.
        EXPECT_EQ(entries, (mode == Mode::vire ? 48 : 49) + 24);
    }
}

TEST(VireTables, ThePickerGroupsItsMenuWithTheFourLists)
{
    qvr_tq::Vire::Parameters table;
    EXPECT_EQ(table.prefix_group_table,
              juce::StringArray({"Oscillator", "FX Mod", "Mod:Mod Env", "FM", "LFO"}));
    EXPECT_EQ(table.rename_table, juce::StringArray({"t1:Part A", "t2:Part B", "fx:FX", "Osc:Osc Common"}));
    EXPECT_EQ(table.list_group_table, juce::StringArray({"Env:Amp Env 1,Mod Env 1,Mod Env 2"}));
    EXPECT_EQ(table.nesting_table, juce::StringArray({"Mod:FX Mod"}));
}

TEST(VireTables, SectionsAndPagesMatch)
{
    const std::vector<CsvRow> rows = read_fixture("sections.csv");
    ASSERT_EQ(section_table_size, rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(section_table[i].section, to_int(rows[i].at("section")));
        EXPECT_EQ(section_table[i].page, to_int(rows[i].at("page"))) << section_table[i].section;
    }
    EXPECT_EQ(section_page(13), -1);
    EXPECT_EQ(section_page(44), -1);
}

TEST(VireTables, BuildersAddTheirRecordsInTheGivenOrder)
{
    // One list of build_order.csv and the place where its members should appear. Records from
    // other build steps are ignored, so two cases may share a head, as lfo34 and lfo34_extra do.
    struct OrderCase
    {
        const char* list;
        BuildStep builder;
        std::vector<std::string> heads; // every head gives the same member sequence
        // True when the member column holds a whole path; otherwise the head is put in front of
        // it, "/osc1/" plus "x" giving "/osc1/x".
        bool full_paths;
    };
    const OrderCase cases[] = {
        {"oscillator", BuildStep::add_synth_parameters, {"/osc1/", "/osc2/", "/osc3/"}, false},
        {"osc_common", BuildStep::add_synth_parameters, {"/osc0/"}, false},
        {"envelope", BuildStep::add_synth_parameters, {"/env1/", "/env2/", "/env3/"}, false},
        {"filter", BuildStep::add_synth_parameters, {"/filter/"}, false},
        {"voice", BuildStep::add_synth_parameters, {"/voice/"}, false},
        {"lfo12", BuildStep::add_synth_parameters, {"/lfo1/", "/lfo2/"}, false},
        {"lfo34", BuildStep::add_synth_parameters, {"/lfo3/", "/lfo4/"}, false},
        {"lfo34_extra", BuildStep::add_extra_parameters, {"/lfo3/", "/lfo4/"}, false},
        {"slot", BuildStep::add_synth_parameters, {"/mod1/", "/mod16/", "/fxmod1/", "/fxmod4/"}, false},
        {"effects", BuildStep::add_fx_parameters, {"/fx/"}, true},
        {"effects_extra", BuildStep::add_extra_parameters, {"/fx/"}, true},
    };
    const std::vector<CsvRow> rows = read_fixture("build_order.csv");
    for (const Mode mode : both_modes)
    {
        for (const bool os21 : {true, false})
        {
            const std::vector<Record> records = build_records(mode, os21);
            for (const OrderCase& c : cases)
            {
                for (const std::string& head : c.heads)
                {
                    SCOPED_TRACE(std::string(c.list) + " " + head + " " + mode_key(mode));
                    std::vector<std::string> expected;
                    for (const CsvRow& row : rows)
                    {
                        if (row.at("list") != c.list || !fixture_row_applies(row, mode, os21))
                            continue;
                        const std::string path = c.full_paths ? row.at("member") : head + row.at("member");
                        if (!os21 && (path == "/fx/delay/type" || path == "/fx/delay/output"))
                            continue;
                        expected.push_back(path);
                    }
                    std::vector<std::string> actual;
                    // For short members a further slash after the head excludes the record:
                    // "/osc1/x" is kept, "/osc1/x/y" is not. With full paths the deeper levels
                    // count too, as in "/fx/delay/type".
                    for (const Record& r : records)
                        if (r.pass == 0 && r.builder == c.builder && r.path.rfind(head, 0) == 0 &&
                            (c.full_paths || r.path.find('/', head.size()) == std::string::npos))
                            actual.push_back(r.path);
                    EXPECT_EQ(actual, expected);
                }
            }
        }
    }
}

TEST(VireTables, MainBuilderVisitsTheSectionsInOrder)
{
    std::vector<int> expected;
    for (const CsvRow& row : read_fixture("synth_sections.csv"))
        expected.push_back(to_int(row.at("section")));
    for (const Mode mode : both_modes)
    {
        for (int pass = 0; pass < (mode == Mode::vire ? 1 : 3); ++pass)
        {
            std::vector<int> actual;
            for (const Record& r : build_records(mode, true))
            {
                // Records with an inherited section have no number of their own and would break up
                // the runs collected below.
                if (r.pass != pass || r.builder != BuildStep::add_synth_parameters || r.section == inherited)
                    continue;
                // Runs of one section collapse to a single entry: 3, 3, 5, 3 becomes 3, 5, 3. A
                // return to an earlier section therefore stays visible and fails if the fixture
                // does not expect it.
                if (actual.empty() || actual.back() != r.section)
                    actual.push_back(r.section);
            }
            EXPECT_EQ(actual, expected) << mode_key(mode) << " part " << pass;
        }
    }
}

TEST(VireTables, BuildSequencesFollowTheModes)
{
    // Vire builds part 0 only; Zurezu adds the parts of a multi after part 0, builder by builder.
    const auto steps_of = [](const BuildCall* calls, std::size_t n, BuildStep step)
    {
        // The parts are kept in call order, so the comparisons below check both which parts a step
        // runs for and in which sequence. An empty result means that the step is not called.
        std::vector<int> parts;
        for (std::size_t i = 0; i < n; ++i)
            if (calls[i].step == step)
                parts.push_back(calls[i].part);
        return parts;
    };
    EXPECT_EQ(steps_of(vire_build_sequence, vire_build_sequence_size, BuildStep::add_synth_parameters),
              std::vector<int>{0});
    EXPECT_EQ(steps_of(vire_build_sequence, vire_build_sequence_size, BuildStep::add_zurezu_fm_parameters),
              std::vector<int>{});
    EXPECT_EQ(steps_of(zurezu_build_sequence, zurezu_build_sequence_size, BuildStep::add_synth_parameters),
              (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(steps_of(zurezu_build_sequence, zurezu_build_sequence_size, BuildStep::add_vire_fm_parameters),
              std::vector<int>{});
    // This step gets -1, 0 and 1, unlike add_synth_parameters above with 0, 1 and 2, so the two
    // lists cannot be exchanged.
    EXPECT_EQ(steps_of(zurezu_build_sequence, zurezu_build_sequence_size, BuildStep::set_dest_names),
              (std::vector<int>{-1, 0, 1}));
}

} // namespace
