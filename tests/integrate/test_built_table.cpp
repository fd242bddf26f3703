// The BUILT parameter table of both operation modes against the expected rows in tests/device/data:
// every record's path, MIDI numbers, range, transmitted range, offset, default, host index,
// section, page, control, names and flags, in part 0 and in both parts of a multi.
#include "IntegrationSupport.h"
#include "TableFixture.h"

#include "device/tables/DestinationLists.h"
#include "device/tables/Sections.h"
#include "device/tables/ValueLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace qvr_tq::Vire;
using namespace tq_test;
using qvr_midi::Parameter;

namespace
{

// std::stoi throws on an empty string, so cells that may be empty are tested for that before they
// come here.
int to_int(const std::string& text)
{
    return std::stoi(text);
}

// Writes a record's MIDI numbers in the notation of the rows' "midi" column. The NRPN is tested
// first and wins when a CC is set too. MSB 1 with LSB 20 gives "nrpn:1:20", a paired CC 70 gives
// "ccpair:70", and a record with neither gives "-".
std::string midi_text_of(const Parameter& p)
{
    if (p.nrpn_msb != -1)
        return "nrpn:" + std::to_string(p.nrpn_msb) + ":" + std::to_string(p.nrpn_lsb);
    if (p.cc != -1)
        return (p.cc_pair ? "ccpair:" : "cc:") + std::to_string(p.cc);
    return "-";
}

/** The registered path of a path of the row tables: the table registers it without "_". */
juce::String registered(const std::string& path)
{
    // "/osc1/shape_amount" becomes "/osc1/shapeamount".
    return juce::String(path).removeCharacters("_");
}

/** One part's view of a table: part 0 is the patch; parts 1 and 2 the parts of a multi. */
struct PartView
{
    int part;
    std::string head; ///< "" or "/t1", "/t2"
    int shift;        ///< 0 or 512
};

// The shift is added to the row's image offset. A row with offset 144 is expected at 144 in parts
// 0 and 1 and at 144 + 512 = 656 in part 2.
const PartView part_views[] = {{0, "", 0}, {1, "/t1", 0}, {2, "/t2", 512}};

/** The group and page the builder defaults held for a record whose row leaves them unset: those
    of the record built before it (for the page, the last one built without a page of its own),
    except that the D-Ozara step between the effects and the extra records of part 0 resets the
    page to 0 (and, when it adds records, the section to -1); "/osc0/tuning" is the first record
    after it. */
struct Carried
{
    // The starting values are what the first record of the list is expected to inherit.
    int group = -1;
    int page = 0;
};

// Replays the build order over the finished list and notes for each record the group and page in
// force just before it. The keys point into this table's records, so the result is of use only
// until the table is rebuilt.
std::map<const Parameter*, Carried> carried_defaults(const qvr_midi::Parameters& table)
{
    std::map<const Parameter*, Carried> out;
    Carried current;
    bool vmacro_records = false;
    for (auto* p : table.get_parameter_list())
    {
        // These paths have no leading slash. The flag is read at "/osc0/tuning", so it counts the
        // records that come before that one.
        if (p->path.startsWith("vmacros/"))
            vmacro_records = true;
        // The reset stands before the entry is stored, because "/osc0/tuning" itself already sees
        // the reset values.
        if (p->path == "/osc0/tuning")
        {
            current.page = 0;
            if (vmacro_records)
                current.group = -1;
        }
        // Stored before the record's own group and page are taken over: the entry is what the
        // record inherits, not what it passes on.
        out[p] = current;
        current.group = p->group;
        // A record with page_flag set or a negative page leaves the carried page alone. After a
        // page of 3 and then a flagged record with page 5, the next record still inherits 3. The
        // group is taken over without such a condition.
        if (!p->page_flag && p->page >= 0)
            current.page = p->page;
    }
    return out;
}

// Compares one built record with its row, as seen from one part. The EXPECT checks let a single
// run list the differing fields together. The one ASSERT, near the end, leaves this function but
// not the calling test.
void expect_built_row(const CsvRow& row, const Parameter& p, const PartView& view, const Carried& carried,
                      const qvr_midi::Parameters& table)
{
    const bool part0_only = row.at("part0_only") == "1";
    // rfind(text, 0) == 0 tests for a prefix. Multi records exist once for the whole multi, so the
    // part's shift is not added to their offset and they are expected in the multi image although
    // they come with the view of part 0.
    const bool multi_record = row.at("path").rfind("/multi", 0) == 0 || row.at("path") == "/synth/menu";

    EXPECT_EQ(midi_text_of(p), row.at("midi"));
    const int offset = to_int(row.at("offset"));
    // A negative offset in the row means the record has no byte in the image. A row marked
    // part0_only keeps its byte in part 0 and is expected at -1 in parts 1 and 2.
    if (offset < 0 || (view.part != 0 && part0_only))
        EXPECT_EQ(p.sysex_offset, -1);
    else
    {
        EXPECT_EQ(p.sysex_offset, offset + (multi_record ? 0 : view.shift));
        EXPECT_FALSE(p.not_in_patch);
    }
    // Kind 1 is the patch image, kind 2 the multi image that holds parts 1 and 2 together with the
    // multi's own records.
    EXPECT_EQ(p.sysex_kind, view.part == 0 && !multi_record ? 1 : 2);

    // The destinations' range is their list's, attached after the build (checked on its own).
    if (!row.at("min").empty() && row.at("control") != "value_list")
    {
        EXPECT_EQ(p.min, to_int(row.at("min")));
        EXPECT_EQ(p.max, to_int(row.at("max")));
    }
    // Rows fill sent_min and sent_max when a transmitted range is expected; an empty cell demands
    // that the record has none.
    if (!row.at("sent_min").empty())
    {
        EXPECT_EQ(p.midi_min, to_int(row.at("sent_min")));
        EXPECT_EQ(p.midi_max, to_int(row.at("sent_max")));
    }
    else
        EXPECT_FALSE(p.has_midi_range());
    EXPECT_EQ(p.default_value, to_int(row.at("default")));

    const std::string& host = row.at("host");
    // Takes the number out of its parentheses when the cell has them: "(12)" has size 4, and
    // substr(1, 2) leaves "12". In part 0 the number counts either way; records of other parts
    // expect -1.
    const int expected_host = host.front() == '(' ? to_int(host.substr(1, host.size() - 2)) : to_int(host);
    EXPECT_EQ(p.host_index, view.part == 0 ? expected_host : (host.front() == '(' ? -1 : -1));

    // Sections are numbered in hundreds by pass: section 24 is group 24 in part 0, 124 in part 1
    // and 224 in part 2. Multi records count as pass 1. Pages, below, get no such step.
    const int pass = multi_record ? 1 : view.part;
    // "inherit" marks a row that leaves the group unset; the expected value then comes from the
    // replayed build order and is compared without the hundreds, since the carried group already
    // contains them.
    if (row.at("section") == "inherit")
        EXPECT_EQ(p.group, carried.group);
    else
        EXPECT_EQ(p.group, pass * 100 + to_int(row.at("section")));
    if (row.at("page") == "inherit")
        EXPECT_EQ(p.page, carried.page);
    else
        EXPECT_EQ(p.page, to_int(row.at("page")));
    EXPECT_EQ(p.page_flag, row.at("page_flag") == "1");

    EXPECT_EQ(p.control_kind, to_int(row.at("kind")));
    const auto layout = split_set(row.at("layout"), ';');
    // The flag is expected to be set unless the layout says flag_off, the kind is 1 or the control
    // is one of the six named here.
    EXPECT_EQ(p.control_flag, layout.count("flag_off") == 0 && to_int(row.at("kind")) != 1 &&
                                  row.at("control") != "combo" && row.at("control") != "grid" &&
                                  row.at("control") != "menu" && row.at("control") != "value_list" &&
                                  row.at("control") != "buttons" && row.at("control") != "button");
    const auto names = fixture_list_names(row.at("list"));
    std::vector<std::string> actual_names;
    // Buttons keep their names as button texts; the other controls keep them as value names.
    const auto& shown = row.at("control") == "buttons" ? p.extras().button_layout.texts : p.extras().value_names;
    for (const auto& n : shown)
        actual_names.push_back(n.toStdString());
    // The destination lists have their own test, so the names of value_list rows are not compared
    // here.
    if (row.at("control") != "value_list")
    {
        EXPECT_EQ(actual_names, names);
    }
    // Each number passed to substr is the length of its prefix, so "cols=4" leaves "4".
    // "button_width=" is not mistaken for "width=" because the prefix has to stand at the start.
    // Tokens without a branch here, such as flag_off, are passed over.
    for (const auto& token : layout)
    {
        if (token.rfind("cols=", 0) == 0)
        {
            EXPECT_EQ(p.extras().combo_layout.columns, to_int(token.substr(5)));
        }
        else if (token.rfind("width=", 0) == 0)
        {
            EXPECT_EQ(p.extras().combo_layout.item_width, to_int(token.substr(6)));
        }
        else if (token.rfind("menu_offset=", 0) == 0)
        {
            EXPECT_EQ(p.extras().menu_layout.offset, to_int(token.substr(12)));
        }
        else if (token.rfind("button_width=", 0) == 0)
        {
            EXPECT_EQ(p.extras().button_layout.width, to_int(token.substr(13)));
        }
        else if (token == "toggle")
        {
            EXPECT_TRUE(p.extras().button_layout.toggle);
        }
    }
    // A length of 0 in the row means that nothing is checked, not that the record's length has to
    // be 0.
    if (to_int(row.at("text_length")) > 0)
    {
        EXPECT_EQ(p.text_length, to_int(row.at("text_length")));
    }
    // The part names of a multi are texts of 16 characters, host-automatable like the other part records.
    const bool part_name = view.part != 0 && row.at("path") == "/patch/name";
    // Only "/patch/name" in parts 1 and 2 departs from its row, with a type and default text of
    // its own. For other records the type is chosen in order: name gives 6, text gives 19, a CC
    // pair or the type10 flag gives 10, and the rest 1.
    if (part_name)
    {
        EXPECT_EQ(p.type, 19);
        EXPECT_EQ(p.default_text, "Init Multi      ");
    }
    else
        EXPECT_EQ(p.type, row.at("control") == "name"   ? 6
                          : row.at("control") == "text" ? 19
                          : (row.at("midi").rfind("ccpair", 0) == 0 ||
                             row.at("flags").find("type10") != std::string::npos)
                              ? 10
                              : 1);

    EXPECT_EQ(p.display_name.toStdString(), unescape(row.at("display")));
    EXPECT_EQ(p.label.toStdString(), row.at("label"));
    // An empty cell stands for a width that was not set, which the record holds as -1.
    EXPECT_EQ(p.label_width, row.at("label_width").empty() ? -1 : to_int(row.at("label_width")));

    const auto words = split_set(row.at("flags"), '|');
    const auto has = [&](const char* w) { return words.count(w) == 1; };
    // The multi records take the part of the pass that builds them (1), the multi name that of part 0.
    int part = multi_record ? (row.at("path") == "/multi/name" ? 0 : 1) : view.part;
    // Words with a value are handled before the plain flags. "part=" replaces the expected part
    // worked out above, so this loop has to run before p.part is compared; the others are checked
    // on the spot.
    for (const auto& w : words)
        if (w.rfind("part=", 0) == 0)
        {
            part = to_int(w.substr(5));
        }
        else if (w.rfind("max=", 0) == 0)
        {
            EXPECT_EQ(p.max, to_int(w.substr(4)));
        }
        else if (w.rfind("long=", 0) == 0)
        {
            EXPECT_EQ(p.long_name.toStdString(), w.substr(5));
        }
        else if (w.rfind("short=", 0) == 0)
        {
            EXPECT_EQ(p.xml_name.toStdString(), w.substr(6));
        }
    EXPECT_EQ(p.part, part);
    EXPECT_EQ(p.no_dirty, has("no_dirty"));
    // The row describes the patch name of part 0; the part names of a multi are automatable even
    // when that row says not_automatable.
    EXPECT_EQ(p.automatable, !has("not_automatable") || part_name);
    EXPECT_EQ(p.macro_mappable, !has("not_macro_mappable"));
    EXPECT_EQ(p.mod_mappable, !has("not_mod_mappable"));
    EXPECT_EQ(p.listable, !has("not_listable"));
    // listable2 is the stricter of the two: options_cleared turns it off while listable stays on.
    EXPECT_EQ(p.listable2, !has("not_listable") && !has("options_cleared"));
    EXPECT_EQ(p.option_a, !has("options_cleared") && !has("no_rand_morph_layout"));
    // The two flags are compared as one, so preset_flags_cleared is met as soon as one of them is
    // off.
    EXPECT_EQ(p.bulk_a && p.bulk_b, !has("preset_flags_cleared"));
    EXPECT_EQ(p.part_ten, has("remote_only"));
    EXPECT_EQ(p.layout_flag, has("layout_flag"));
    // Compared as a yes or no: a transmit offset other than 1 counts the same as none.
    EXPECT_EQ(p.transmit_offset == 1, has("offset_one"));
    EXPECT_EQ(p.clamp_to_max, has("clamp_to_max"));
    // The flag also follows from the range itself: a transmitted range or a minimum other than "0"
    // implies it. A row with minimum 0, no transmitted range and no flag expects false.
    EXPECT_EQ(p.range_explicit, has("range_explicit") || !row.at("sent_min").empty() ||
                                    (!row.at("min").empty() && row.at("min") != "0"));
    if (has("not_in_image"))
    {
        // Either way of being left out of the image is accepted.
        EXPECT_TRUE(p.not_in_patch || p.sysex_offset == -1);
    }
    if (has("host_of_wave") && view.part == 0)
    {
        // The wave record's path is the same with "wavemore" replaced by "wave"; in part 0 both
        // records share one host index.
        auto* wave = table.find(registered(row.at("path")).replace("wavemore", "wave"));
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(p.host_index, wave->host_index);
    }
}

// Runs once for each row file; the parameter is the file's name.
class BuiltSection : public ::testing::TestWithParam<const char*>
{
};

// Builds the table of both modes and takes each row that applies through the parts that exist in
// that mode. The SCOPED_TRACE lines add mode and path to a failure, since expect_built_row knows
// neither the mode nor the full path.
TEST_P(BuiltSection, EveryBuiltRecordMatchesItsRowInEveryPart)
{
    const std::string file = GetParam();
    const std::vector<CsvRow> rows = read_fixture(file);
    for (const Mode mode : {Mode::vire, Mode::zurezu})
    {
        SCOPED_TRACE(mode_key(mode));
        Built_Table table(mode, true);
        const auto carried = carried_defaults(table.table);
        // Counts the compared rows, so a file whose rows were all filtered out cannot pass
        // unnoticed.
        int matched = 0;
        for (const PartView& view : part_views)
        {
            // The multi parts are looked for in zurezu mode only.
            if (mode == Mode::vire && view.part != 0)
                continue;
            for (const CsvRow& row : rows)
            {
                if (!fixture_row_applies(row, mode, true))
                    continue;
                const bool multi_record = file == "multi.csv";
                // Multi records have no part prefix, so one pass over their rows is enough.
                if (multi_record && view.part != 0)
                    continue;
                const std::string path = (multi_record ? "" : view.head) + row.at("path");
                SCOPED_TRACE(path);
                // Lookups take the row tables' path (with "_") and the registered one.
                auto* p = table.table.find(path);
                // An ASSERT, because the pointer is dereferenced in the next line.
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(p->get_name(), registered(path));
                EXPECT_EQ(table.table.find(registered(path)), p);
                // at(p) throws if the record found is not in the table's list, so a lookup that
                // led outside the list would fail here.
                expect_built_row(row, *p, multi_record ? PartView{0, "", 0} : view, carried.at(p),
                                 table.table);
                ++matched;
            }
        }
        // No row of multi.csv is expected to apply in vire mode; in the other cases at least one
        // has to.
        if (file == "multi.csv" && mode == Mode::vire)
            EXPECT_EQ(matched, 0);
        else
            EXPECT_GT(matched, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Vire, BuiltSection,
                         ::testing::Values("osc.csv", "osc0.csv", "fm.csv", "mixer.csv", "env.csv",
                                           "filter.csv", "voice.csv", "lfo.csv", "arp.csv", "patch.csv",
                                           "mod.csv", "fxmod.csv", "fx.csv", "multi.csv"),
                         [](const ::testing::TestParamInfo<const char*>& param_info)
                         {
                             std::string name = param_info.param;
                             // Test names may not contain a dot, so "osc0.csv" becomes "osc0".
                             return name.substr(0, name.find('.'));
                         });

// Counts the device records of each part and compares them with the fixture, then uses those
// counts to check the registry's maps, both after a rebuild and after a late registration.
TEST(BuiltTable, CountsHostIndicesAndRegistryMapsMatch)
{
    for (const Mode mode : {Mode::vire, Mode::zurezu})
        for (const bool os21 : {true, false})
        {
            SCOPED_TRACE(std::string(mode_key(mode)) + (os21 ? " os21" : ""));
            Built_Table t(mode, os21);
            // Without os21, each part is expected to have two records fewer, and both of these
            // would have had a byte in the image.
            const int fewer = os21 ? 0 : 2;
            // A part without records reads as 0, since operator[] creates the missing count.
            std::map<int, int> records, with_offset;
            for (auto* p : t.table.get_parameter_list())
            {
                // Parts are told apart by path prefix. The multi's own records are counted with
                // part 1.
                const int pass = p->path.startsWith("/t1") || p->path.startsWith("/multi") ? 1
                                 : p->path.startsWith("/t2")                               ? 2
                                                                                           : 0;
                if (p->sysex_kind < 0 || p->path.startsWith("vmacros/") || p->path.startsWith("perf/"))
                    continue; // the framework's remote and D-Ozara records are not the device's
                ++records[pass];
                if (p->sysex_offset >= 0 && !p->not_in_patch)
                    ++with_offset[pass];
            }
            for (const CsvRow& row : read_fixture("counts.csv"))
            {
                if (row.at("mode") != mode_key(mode) || row.at("part") == "total")
                    continue;
                const int part = to_int(row.at("part"));
                const int expected = to_int(row.at("records")) - fewer;
                // /synth/menu is counted with the multi records (part 1) but has no /t prefix.
                const int synth_menu = mode == Mode::zurezu ? (part == 1 ? 1 : part == 0 ? -1 : 0) : 0;
                // The loop above puts /synth/menu in part 0. In zurezu mode, 300 counted there
                // compare as 299, while 300 counted in part 1 compare as 301.
                EXPECT_EQ(records[part] + synth_menu, expected) << "part " << part;
                EXPECT_EQ(with_offset[part], to_int(row.at("with_offset")) - fewer) << "part " << part;
            }

            for (const CsvRow& row : read_fixture("host_indices.csv"))
            {
                auto* p = t.table.find(row.at("path"));
                // Continues after a missing record, so one run names each path that is absent.
                if (p == nullptr)
                {
                    ADD_FAILURE() << row.at("path");
                    continue;
                }
                EXPECT_EQ(p->host_index, to_int(row.at("host"))) << row.at("path");
            }
            // Records of the multi parts are expected to have no host index.
            for (auto* p : t.table.get_parameter_list())
                if (p->path.startsWith("/t"))
                {
                    EXPECT_EQ(p->host_index, -1) << p->path;
                }

            // The registry's format maps hold every record with a byte, keyed by offset.
            const auto* patch = t.table.get_sysex_formats().get_sysex_format(1, 0);
            ASSERT_NE(patch, nullptr);
            // A position that two records shared would show as a difference here, as long as the
            // keys hold one entry for each occupied position.
            EXPECT_EQ((int)patch->param_keys().size(), with_offset[0]);
            EXPECT_EQ(patch->params_by_position().at(42)->get_name(), "/osc0/drift");
            if (mode == Mode::zurezu)
            {
                const auto* multi = t.table.get_sysex_formats().get_sysex_format(2, 0);
                ASSERT_NE(multi, nullptr);
                // Parts 1 and 2 lie in one image, so the map's size is the sum of their counts.
                EXPECT_EQ((int)multi->param_keys().size(), with_offset[1] + with_offset[2]);
                // Row offset 144 plus part 2's shift of 512. The multi's own record in the next
                // line sits at its offset without a shift.
                EXPECT_EQ(multi->params_by_position().at(656)->get_name(), "/t2/env1/attack");
                EXPECT_EQ(multi->params_by_position().at(924)->get_name(), "/multi/levelb");
            }

            // Built again, the maps hold the new records (never the ones the rebuild removed), and
            // a copy of the registry, as the SysEx processor keeps, finds the same.
            t.table.rebuild_table(true);
            // A copy by value, made after the rebuild. The loop below puts both registries through
            // the same checks, and the comparison by pointer shows that they lead to the table's
            // present records.
            const qvr_midi::SysexFormats copy = t.table.get_sysex_formats();
            const qvr_midi::Sysex_Buffer* table_format = t.table.get_sysex_formats().get_sysex_format(1, 0);
            for (const auto* format : {table_format, copy.get_sysex_format(1, 0)})
            {
                ASSERT_NE(format, nullptr);
                EXPECT_EQ((int)format->param_keys().size(), with_offset[0]);
                EXPECT_EQ(format->params_by_position().at(42), t.table.find("/osc0/drift"));
                EXPECT_EQ(format->params_by_name().at("/osc0/drift"), t.table.find("/osc0/drift"));
            }

            // A record registered after the build goes into fresh maps: a copy made before keeps
            // what it had, and the registry's format finds the record once the maps are handed out.
            int free_offset = 0;
            // Looks for the first position without a record, so the late one takes nobody's place.
            // The map is finite, so the search ends.
            while (copy.get_sysex_format(1, 0)->params_by_position().count(free_offset) != 0)
                ++free_offset;
            qvr_midi::Parameter extra("/late/extra");
            extra.set_sysex_offset(free_offset);
            extra.sysex_kind = 1;
            extra.sysex_part = 0;
            extra.add_to(t.table);
            // The checks go on with the table's last record, not with the local one it was added
            // from.
            auto* added = t.table.get_parameter_list().back();
            ASSERT_NE(added, nullptr);
            ASSERT_EQ(added->sysex_kind, 1);
            ASSERT_EQ(added->sysex_part, 0);
            EXPECT_EQ(copy.get_sysex_format(1, 0)->params_by_position().count(free_offset), 0u);
            EXPECT_EQ(copy.get_sysex_format(1, 0)->params_by_name().count(added->path), 0u);
            EXPECT_EQ((int)copy.get_sysex_format(1, 0)->param_keys().size(), with_offset[0]);
            // The registration has the new record at once; the format returned by
            // get_sysex_formats is checked after the fill call in the next line.
            EXPECT_EQ(t.table.get_format_registration(1, 0)->params_by_position.at(free_offset), added);
            t.table.fill_sysex_format_maps();
            const auto* refreshed = t.table.get_sysex_formats().get_sysex_format(1, 0);
            EXPECT_EQ(refreshed->params_by_position().at(free_offset), added);
            // Exactly one more than before: the late record was added and none was lost.
            EXPECT_EQ((int)refreshed->param_keys().size(), with_offset[0] + 1);
        }
}

// Checks the 16 modulation and 4 effect modulation slots of each part, then follows one
// destination from its list position to its transmitted number and back.
TEST(BuiltTable, DestinationListsAttachToEverySlotOfEveryPart)
{
    for (const Mode mode : {Mode::vire, Mode::zurezu})
    {
        Built_Table t(mode, true);
        // The zurezu list has one entry more, destination number 37, which is checked further
        // down.
        const int mod_entries = mode == Mode::vire ? 48 : 49;
        const juce::StringArray heads =
            mode == Mode::vire ? juce::StringArray{""} : juce::StringArray{"", "/t1", "/t2"};
        for (const auto& head : heads)
        {
            for (int slot = 1; slot <= 16; ++slot)
            {
                auto* dest = t.table.find(head + "/mod" + juce::String(slot) + "/dest");
                ASSERT_NE(dest, nullptr);
                EXPECT_EQ(dest->extras().value_list.size(), mod_entries) << dest->path;
                // A slot's value is a position in the list, so 48 entries give the range 0 to 47.
                EXPECT_EQ(dest->max, mod_entries - 1);
            }
            for (int slot = 1; slot <= 4; ++slot)
            {
                auto* dest = t.table.find(head + "/fxmod" + juce::String(slot) + "/dest");
                ASSERT_NE(dest, nullptr);
                EXPECT_EQ(dest->extras().value_list.size(), 24) << dest->path;
                EXPECT_EQ(dest->max, 23);
            }
        }
        // Number 37 (dual separation) only where the record exists.
        auto* dest = t.table.find("/mod1/dest");
        const auto& midi = dest->midi_table;
        EXPECT_EQ(std::count(midi.begin(), midi.end(), 37), mode == Mode::vire ? 0 : 1);
        // The entry's position is the value; its destination number is what travels.
        int pan = -1;
        // Searches by destination number, as the position depends on which entries the mode's list
        // has. If none matches, pan stays -1 and the ASSERT below stops the test.
        for (const auto& e : dest->extras().value_list.entries)
            if (e.value == 38)
                pan = e.position;
        ASSERT_GE(pan, 0);
        // The way out and back have to agree: if number 38 stood at position 30, value 30 would be
        // sent as 38, and a received 38 would give 30 again.
        EXPECT_EQ(dest->get_midi_val(pan), 38);
        EXPECT_EQ(dest->get_midi_val(pan, true, true), 38);
        EXPECT_EQ(dest->midi_to_val(38, true), pan);
        // The listed records know their destination position.
        EXPECT_GE(t.table.find("/filter/frequency")->mod_dest_index, 0);
    }
}

TEST(BuiltTable, ModeNamesSectionsAndColours)
{
    Built_Table t(Mode::zurezu, true);
    // Slots are counted from 0 in the call and from 1 in the name and path, so slot 2 is "Mod 3"
    // and "/mod3/dest". Kind 0 is the modulation and kind 1 the effect modulation; the other kinds
    // tried here answer "Unknown".
    EXPECT_EQ(t.table.get_mod_name(0, 2), "Mod 3");
    EXPECT_EQ(t.table.get_mod_name(1, 0), "FX Mod 1");
    EXPECT_EQ(t.table.get_mod_name(2, 0), "Unknown");
    EXPECT_EQ(t.table.get_mod_path(0, 2, "dest"), "/mod3/dest");
    EXPECT_EQ(t.table.get_mod_path(1, 3, "dest"), "/fxmod4/dest");
    EXPECT_EQ(t.table.get_mod_path(5, 0, "dest"), "Unknown");
    EXPECT_EQ(t.table.get_colour(12), 0xFFFFFFFFu);

    // An ASSERT, because the loop indexes 46 entries. Sections 0 to 23 are open to randomising and
    // 24 to 45 are not, while morphing takes in all 46.
    ASSERT_EQ(t.table.get_rand_sections().size(), 46u);
    for (int i = 0; i < 46; ++i)
    {
        EXPECT_EQ(t.table.get_rand_sections()[(size_t)i], i < 24) << i;
        EXPECT_TRUE(t.table.get_morph_sections()[(size_t)i]);
    }
    // The fields randomise and morph read are the ones the build filled.
    EXPECT_EQ(t.table.randomise_sections, t.table.get_rand_sections());
    EXPECT_EQ(t.table.morph_sections, t.table.get_morph_sections());

    // Each record's image format: the patch image for part 0, the multi image for parts 1 and 2.
    EXPECT_EQ(t.table.get_parameter_format(*t.table.find("/osc0/drift")).length, 510);
    // The multi image has room for the shifted part: the last offset of a 510-byte patch is 509,
    // and 509 + 512 = 1021 is the last of 1022.
    EXPECT_EQ(t.table.get_parameter_format(*t.table.find("/t2/osc0/drift")).length, 1022);
    EXPECT_THROW(t.table.get_parameter_format(*t.table.find("/custom/1")), std::out_of_range)
        << "a remote record belongs to no image";
    EXPECT_EQ(t.table.get_part_prefix(), "/t");
    // Part 2 times 100 plus section 24.
    EXPECT_EQ(t.table.find("/t2/mod1/depth")->group, 224);
    // Both spellings have to lead to the same record, not just to equal ones.
    EXPECT_EQ(t.table.find("/osc1/shapeamount"), t.table.find("/osc1/shape_amount"));
    EXPECT_EQ(t.table.find("/filter/dualsep"), t.table.find("/filter/dual_sep"));
}

} // namespace

namespace
{
/** A record's fields as one text, for comparing tables built apart. */
juce::String fingerprint(const Parameter& p)
{
    // The index is included, so a different order shows as well. Owner and current value are left
    // out because they belong to the single table; the test checks them separately. Of the value
    // list only the size goes in.
    juce::String t;
    t << p.index << ' ' << p.path << ' ' << p.source_path << ' ' << p.xml_name << ' ' << p.joined_name << ' '
      << p.short_joined_name << ' ' << p.long_display_name << ' ' << p.long_name << ' ' << p.title << ' '
      << p.base_name << ' ' << p.display_name << ' ' << p.label << ' ' << p.key << ' ' << p.cc << ' '
      << p.nrpn_msb << ' ' << p.nrpn_lsb << ' ' << p.min << ' ' << p.max << ' ' << p.midi_min << ' '
      << p.midi_max << ' ' << p.default_value << ' ' << p.type << ' ' << p.sysex_kind << ' ' << p.sysex_part
      << ' ' << p.sysex_offset << ' ' << p.bit_low << ' ' << p.bit_high << ' ' << p.host_index << ' '
      << p.group << ' ' << p.page << ' ' << p.part << ' ' << p.aux_number << ' ' << (int)p.automatable
      << (int)p.listable << (int)p.eight_bit << (int)p.use_value_offset << ' ' << p.value_offset << ' '
      << p.control_kind << ' ' << p.extras().value_names.joinIntoString("|") << ' ' << p.extras().value_list.size();
    return t;
}

// Turns records into their indices, since pointers from two tables differ even where the tables
// match. A null entry becomes -2, so its place in the list is kept.
std::vector<int> indices_of(const std::vector<Parameter*>& records)
{
    std::vector<int> out;
    for (const auto* p : records)
        out.push_back(p != nullptr ? p->index : -2);
    return out;
}
} // namespace

// Takes two tables made the usual way and one built directly, and compares records, lookups,
// sections and formats. It then changes one copy after another to show that nothing leaks between
// them or into a table made later.
TEST(BuiltTable, TablesCopiedFromTheProcessTemplateMatchATableBuiltRecordByRecord)
{
    for (const Mode mode : {Mode::vire, Mode::zurezu})
        for (const bool os21 : {true, false})
        {
            SCOPED_TRACE(std::string(mode_key(mode)) + (os21 ? " os21" : ""));
            Built_Table first(mode, os21), second(mode, os21); // both copies of one template
            // Borrows the engine of the first table, which is declared before it and so is
            // destroyed after it.
            qvr_tq::Vire::Parameters direct;
            direct.set_engine(&first.engine);
            direct.set_mode(mode, os21);
            direct.build_table();

            for (auto* copy : {&first.table, &second.table})
            {
                const auto& records = copy->get_parameter_list();
                // Equal sizes are required first, since the loop reads both lists with one index.
                ASSERT_EQ(records.size(), direct.get_parameter_list().size());
                for (size_t i = 0; i < records.size(); ++i)
                {
                    const auto& built = *direct.get_parameter_list()[i];
                    const auto& copied = *records[i];
                    ASSERT_EQ(fingerprint(copied), fingerprint(built));
                    // A copied record has to point to its new table, not to the one it was copied
                    // from.
                    EXPECT_EQ(copied.owner, copy);
                    for (const auto& [name, alternative, xml] :
                         {std::tuple{built.path, false, false}, std::tuple{built.long_display_name, true, false},
                          std::tuple{built.joined_name, false, true}})
                    {
                        // The answer is compared with the direct table's answer, not with record
                        // i: where several records share a name, the lookup has to pick the same
                        // one in both tables.
                        const auto* expected = direct.find_parameter(name, alternative, xml);
                        const auto* found = copy->find_parameter(name, alternative, xml);
                        ASSERT_EQ(found != nullptr, expected != nullptr) << name;
                        if (found != nullptr)
                        {
                            EXPECT_EQ(found->index, expected->index) << name;
                            EXPECT_EQ(found->owner, copy) << name;
                        }
                    }
                    // -1 means the record has no key. The others have to lead back to this very
                    // record, so two records cannot share a key here.
                    if (built.key != -1)
                    {
                        EXPECT_EQ(copy->find_by_key(built.key), &copied);
                    }
                }

                // The sizes are compared first, because the loop goes over the direct table's
                // sections and would miss an extra one in the copy.
                ASSERT_EQ(copy->get_section_map().size(), direct.get_section_map().size());
                for (const auto& [section, members] : direct.get_section_map())
                    EXPECT_EQ(indices_of(copy->get_section_map().at(section)), indices_of(members)) << section;
                ASSERT_EQ(copy->get_section_groups().size(), direct.get_section_groups().size());
                for (size_t g = 0; g < direct.get_section_groups().size(); ++g)
                    EXPECT_EQ(indices_of(copy->get_section_groups()[g]), indices_of(direct.get_section_groups()[g]));

                for (const auto& [kind, part] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{2, 1}, std::pair{2, 2}})
                {
                    const auto* expected = direct.get_format_registration(kind, part);
                    const auto* found = copy->get_format_registration(kind, part);
                    // A format that the mode does not have must be missing from both tables; then
                    // there is nothing further to compare.
                    ASSERT_EQ(found != nullptr, expected != nullptr) << kind << "/" << part;
                    if (found == nullptr)
                        continue;
                    EXPECT_EQ(found->param_keys, expected->param_keys);
                    ASSERT_EQ(found->params_by_position.size(), expected->params_by_position.size());
                    // The direct table's index picks the copy's own record. This relies on a
                    // record's index being its position in the list.
                    for (const auto& [offset, p] : expected->params_by_position)
                        EXPECT_EQ(found->params_by_position.at(offset), records[(size_t)p->index]);
                    ASSERT_EQ(found->params_by_name.size(), expected->params_by_name.size());
                    for (const auto& [name, p] : expected->params_by_name)
                        EXPECT_EQ(found->params_by_name.at(name), records[(size_t)p->index]);
                }

                EXPECT_EQ(copy->slot_counts, direct.slot_counts);
                ASSERT_EQ(copy->dest_lists.size(), direct.dest_lists.size());
                // Only the sizes of the destination lists are compared, not their entries.
                for (const auto& [kind, list] : direct.dest_lists)
                    EXPECT_EQ(copy->dest_lists.at(kind).size(), list.size());
                EXPECT_EQ(copy->get_rand_sections(), direct.get_rand_sections());
                EXPECT_EQ(copy->get_morph_sections(), direct.get_morph_sections());
                EXPECT_EQ(copy->get_mode(), direct.get_mode());
                EXPECT_EQ(copy->get_os21(), direct.get_os21());
                EXPECT_EQ(copy->get_part_prefix(), direct.get_part_prefix());
            }

            // The copies are the tables' own: a value set in one stays out of the other.
            auto& drift_first = *first.table.find("/osc0/drift");
            auto& drift_second = *second.table.find("/osc0/drift");
            ASSERT_NE(&drift_first, &drift_second);
            drift_first.value = 99;
            // The second value was not set here, so 99 could only have come from the first table.
            EXPECT_NE(drift_second.value.load(), 99);

            // So are the layouts the copies share with the template: a change in one copy shows
            // neither in the other nor in a table copied from the template afterwards.
            const auto& list_first = first.table.get_parameter_list();
            // Position of the first record with control kind 3. With none, the distance equals the
            // list's size and the ASSERT below stops the test before the list is read. The same
            // position is used in the second and third tables.
            const auto combo_at = (size_t)(std::find_if(list_first.begin(), list_first.end(),
                                                        [](const auto* p) { return p->control_kind == 3; }) -
                                           list_first.begin());
            ASSERT_LT(combo_at, list_first.size());
            auto& combo_first = *list_first[combo_at];
            const auto& combo_second = *second.table.get_parameter_list()[combo_at];
            // Held by value, so it keeps the columns from before the edit and can serve as the
            // expected value for the other tables.
            const auto built_layout = combo_first.extras().combo_layout;
            // Writing goes through edit_extras, reading through extras. Adding 5 makes the new
            // number of columns differ from the built one, whatever that was.
            combo_first.edit_extras().combo_layout.set_columns(built_layout.columns + 5);
            combo_first.edit_extras().button_layout.set_texts({"Off", "On"});
            EXPECT_EQ(combo_first.extras().combo_layout.columns, built_layout.columns + 5);
            EXPECT_EQ(combo_second.extras().combo_layout.columns, built_layout.columns);
            EXPECT_TRUE(combo_second.extras().button_layout.texts.isEmpty());

            // A record registered later belongs to its table alone: the other copy and the next
            // table copied from the template do not find it, and the names registered before
            // still find their records.
            qvr_midi::Parameter late("/late/only");
            late.add_to(first.table);
            auto* added = first.table.get_parameter_list().back();
            ASSERT_NE(first.table.find(added->path), nullptr);
            EXPECT_EQ(first.table.find(added->path), added);
            qvr_midi::Parameter other("/late/other");
            other.add_to(second.table);
            auto* added_second = second.table.get_parameter_list().back();
            // Both tables had the same length, so the two late records get the same index under
            // different names. A name map shared between the tables would therefore show up in the
            // lookups below.
            EXPECT_EQ(added_second->index, added->index);
            EXPECT_EQ(second.table.find(added->path), nullptr);
            EXPECT_EQ(first.table.find(added_second->path), nullptr);
            EXPECT_EQ(second.table.find(added_second->path), added_second);
            // Made after the changes to the first two tables, so a change that had reached the
            // template would appear here.
            Built_Table third(mode, os21);
            EXPECT_EQ(third.table.find(added->path), nullptr);
            const auto& combo_third = *third.table.get_parameter_list()[combo_at];
            EXPECT_EQ(combo_third.path, combo_first.path);
            EXPECT_EQ(combo_third.extras().combo_layout.columns, built_layout.columns);
            EXPECT_TRUE(combo_third.extras().button_layout.texts.isEmpty());
            // The record is still the same object after the late registration, so references taken
            // earlier stay valid.
            EXPECT_EQ(first.table.find("/osc0/drift"), &drift_first);
            EXPECT_EQ(third.table.find("/osc0/drift")->owner, &third.table);
        }
}
