// Registration: running indices, the derived names, the lookup maps, SysEx keys and sections.
#include "ParamTestSupport.h"

#include <gtest/gtest.h>

using qvr_midi::Parameter;

TEST(ParameterNaming, NamesDerivedFromTheSourcePath)
{
    struct Case
    {
        // What the builder hands in. A dash in the first segment splits a group from its member,
        // as in "/envs-env1", and the names below use one side or the other.
        const char* source;
        const char* prefix;
        // The path drops the group before the dash and the underscores inside a segment, and
        // shortens some words: "/macro3/position" becomes "/m3/pos". A prefix goes in front as a
        // segment of its own.
        const char* path;
        // Built from the finished path, prefix included: slashes turn into spaces and words are
        // capitalised, so "/t1/env1/delay" reads "T1 Env1 Delay".
        const char* words;
        // As the words, but with one underscore between them. The " > " of "/mod1 > shape/x"
        // collapses into that same single underscore.
        const char* joined;
        // The joined name without its first word. With a prefix it is the prefix that goes and the
        // module stays: "T1_Env1_Delay" gives "Env1_Delay", while "Env1_Delay" gives "Delay".
        const char* short_joined;
        // Taken from the source, not from the path: it keeps the group, drops the member after the
        // dash and ignores the prefix. "/envs-env1/delay" is "envs_delay" with and without "t1",
        // so this name alone does not tell two members of a group apart.
        const char* xml;
        // The last segment of the source, where an underscore still separates words: "noise_lpf"
        // is "Noise Lpf" here although the path holds "noiselpf".
        const char* title;
    };
    // clang-format off
    const Case cases[] = {
        {"/envs-env1/delay",    "",   "/env1/delay",        "Env1 Delay",         "Env1_Delay",      "Delay",         "envs_delay",      "Delay"},
        {"/envs-env1/delay",    "t1", "/t1/env1/delay",     "T1 Env1 Delay",      "T1_Env1_Delay",   "Env1_Delay",    "envs_delay",      "Delay"},
        {"/patch/name",         "",   "/patch/name",        "Patch Name",         "Patch_Name",      "Name",          "patch_name",      "Name"},
        {"/osc0/noise_lpf",     "",   "/osc0/noiselpf",     "Osc0 Noiselpf",      "Osc0_Noiselpf",   "Noiselpf",      "osc0_noise_lpf",  "Noise Lpf"},
        {"/mod1 > shape/x",     "",   "/mod1 > shape/x",    "Mod1 > Shape X",     "Mod1_Shape_X",    "Shape_X",       "mod1 > shape_x",  "X"},
        {"/macro3/position",    "",   "/m3/pos",            "M3 Pos",             "M3_Pos",          "Pos",           "macro3_position", "Position"},
        {"/chorus/type",        "fx", "/fx/chorus/type",    "Fx Chorus Type",     "Fx_Chorus_Type",  "Chorus_Type",   "chorus_type",     "Type"},
        {"/oscs-osc1/wave",     "t2", "/t2/osc1/wave",      "T2 Osc1 Wave",       "T2_Osc1_Wave",    "Osc1_Wave",     "oscs_wave",       "Wave"},
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        tq_test::TableFixture f;
        // The prefix has to be in the defaults before add, because the names are derived as the
        // record is registered.
        f.table.get_defaults().set_path_prefix(c.prefix);
        auto& p = f.add(Parameter(c.source));
        EXPECT_EQ(p.get_name(), c.path);
        EXPECT_EQ(p.name_copy, c.path);
        EXPECT_EQ(p.long_display_name, c.words);
        // With no explicit long or display name on the record, long_name repeats the long display
        // name and base_name repeats the title.
        EXPECT_EQ(p.long_name, c.words);
        EXPECT_EQ(p.joined_name, c.joined);
        EXPECT_EQ(p.short_joined_name, c.short_joined);
        EXPECT_EQ(p.xml_name, c.xml);
        EXPECT_EQ(p.title, c.title);
        EXPECT_EQ(p.base_name, c.title);
    }
}

TEST(ParameterNaming, NamesBeyondAsciiFollowTheSameRules)
{
    // A user's or a pack's name may hold letters beyond ASCII: they stay as they are, only a to z
    // begin a capitalised word, and the rules cut and join around them.
    struct Case
    {
        const char* source; ///< UTF-8, as every text below
        const char* path;
        // In "/osc1/ébène" the second word stays lower case: é is not in a to z, and the b after
        // it does not begin a word.
        const char* words;
        const char* joined;
        const char* short_joined;
        const char* xml;
        const char* title;
    };
    // clang-format off
    const Case cases[] = {
        {"/osc1/wav\u00e9_x",       "/osc1/wav\u00e9x",  "Osc1 Wav\u00e9x",      "Osc1_Wav\u00e9x",      "Wav\u00e9x",      "osc1_wav\u00e9_x", "Wav\u00e9 X"},
        {"/envs-env1/d\u00e9lai",   "/env1/d\u00e9lai",  "Env1 D\u00e9lai",      "Env1_D\u00e9lai",      "D\u00e9lai",      "envs_d\u00e9lai",  "D\u00e9lai"},
        {"/osc1/\u00e9b\u00e8ne", "/osc1/\u00e9b\u00e8ne", "Osc1 \u00e9b\u00e8ne", "Osc1_\u00e9b\u00e8ne", "\u00e9b\u00e8ne", "osc1_\u00e9b\u00e8ne", "\u00e9b\u00e8ne"},
    };
    // clang-format on
    const auto text = [](const char* utf8) { return juce::String::fromUTF8(utf8); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        tq_test::TableFixture f;
        // The texts are decoded explicitly, since juce::String's plain const char* constructor is
        // meant for ASCII.
        auto& p = f.add(Parameter(text(c.source)));
        EXPECT_EQ(p.get_name(), text(c.path));
        EXPECT_EQ(p.long_display_name, text(c.words));
        EXPECT_EQ(p.joined_name, text(c.joined));
        EXPECT_EQ(p.short_joined_name, text(c.short_joined));
        EXPECT_EQ(p.xml_name, text(c.xml));
        EXPECT_EQ(p.title, text(c.title));
        EXPECT_EQ(f.table.find(text(c.path)), &p);
    }
}

TEST(ParameterNaming, AcronymSettingAndBuilderNames)
{
    tq_test::TableFixture f;
    // The setting works on the front of a word too: "fxsend" becomes "FXsend", not just a word
    // that is an acronym as a whole.
    f.engine.state->set_property("capitalise_acronymns", true);
    auto& lfo = f.add(Parameter("/lfo2/fxsend"));
    EXPECT_EQ(lfo.long_display_name, "LFO2 FXsend");

    // Switched between two adds to the same table, which shows that the table does not fix the
    // setting when it is created.
    f.engine.state->set_property("capitalise_acronymns", false);
    auto& plain = f.add(Parameter("/lfo2/fxsend2"));
    EXPECT_EQ(plain.long_display_name, "Lfo2 Fxsend2");

    // Names given by the builder win over derived ones. Only base_name still comes from the path,
    // so "shape_amount" remains readable as "Shape Amount" beside the title "Shape".
    auto& named = f.add(Parameter("/osc1/shape_amount")
                            .set_display_name("Shape")
                            .set_short_name("shp")
                            .set_long_name("Long"));
    EXPECT_EQ(named.title, "Shape");
    EXPECT_EQ(named.xml_name, "shp");
    EXPECT_EQ(named.long_name, "Long");
    EXPECT_EQ(named.base_name, "Shape Amount");

    auto flagged = Parameter("/vm1/pos");
    // The flag must be on the record before add derives the names. It puts an underscore in front
    // of both joined forms, and the short form keeps it although "Vm1" is cut away.
    flagged.name_flag_a = true;
    auto& marked = f.add(flagged);
    EXPECT_EQ(marked.joined_name, "_Vm1_Pos");
    EXPECT_EQ(marked.short_joined_name, "_Pos");
}

TEST(ParameterNaming, RunningIndicesAndLookups)
{
    tq_test::TableFixture f;
    auto& a = f.add(Parameter("/osc1/shape_amount"));
    auto& b = f.add(Parameter("/envs-env1/delay"));
    // Indices count from 0 in the order of registration.
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(b.index, 1);
    EXPECT_EQ(f.table.size(), 2);
    EXPECT_EQ(a.owner, &f.table);

    EXPECT_EQ(f.table.find("/osc1/shapeamount"), &a);
    EXPECT_EQ(f.table.find("/osc1/shape_amount"), &a) << "the builder's path with underscores finds it too";
    // The two flags choose another map: the second argument looks up the long display name, the
    // third the joined name.
    EXPECT_EQ(f.table.find("Env1 Delay", true), &b);
    EXPECT_EQ(f.table.find("Env1_Delay", false, true), &b);
    EXPECT_EQ(f.table.find("/nothing"), nullptr);
    // An index past the end gives null, so callers have to check the result.
    EXPECT_EQ(f.table.get_parameter(5), nullptr);

    // Part paths.
    f.table.set_part_prefix("/t");
    // Part numbers count from 0 and -1 means no part. Part 1 therefore appends 2 to the prefix
    // "/t", giving "/t2/osc0/drift".
    EXPECT_EQ(f.table.get_part_path("/osc0/drift", -1), "/osc0/drift");
    EXPECT_EQ(f.table.get_part_path("/osc0/drift", 1), "/t2/osc0/drift");
    // The defaults' prefix yields the same "/t2" path that get_part_path builds for part 1, and
    // the part lookup relies on the two agreeing.
    f.table.get_defaults().set_path_prefix("t2");
    auto& part = f.add(Parameter("/osc0/drift"));
    EXPECT_EQ(f.table.find_part_parameter("/osc0/drift", 1), &part);
}

TEST(ParameterNaming, PatchPartOneStaysOutOfTheXmlNameMap)
{
    tq_test::TableFixture f;
    // With these device numbers the record is still found by path, but its joined name "A_B" is
    // left out of the map.
    f.table.get_defaults().set_device(1, 1);
    auto& p = f.add(Parameter("/a/b"));
    EXPECT_EQ(f.table.find("/a/b"), &p);
    EXPECT_EQ(f.table.find(p.joined_name, false, true), nullptr);
}

TEST(ParameterNaming, BipolarOffsetMovesIntoTheValueOffset)
{
    tq_test::TableFixture f;
    // The offset is the distance from the minimum to 0: -64 needs 64 to start at 0. Once it sits
    // in value_offset, bipolar_offset is -1.
    auto& p = f.add(Parameter("/a/b").set_range(-64, 63));
    EXPECT_TRUE(p.use_value_offset);
    EXPECT_EQ(p.value_offset, 64);
    EXPECT_EQ(p.bipolar_offset, -1);

    f.table.get_defaults().set_device(1, 10);
    EXPECT_TRUE(f.add(Parameter("/perf/x")).part_ten);
}

TEST(ParameterNaming, SysexKeysPerFormat)
{
    tq_test::TableFixture f;
    // Two bit ranges of the same offset, 0 to 3 and 4 to 6. The bits are part of the key, so
    // neither collides with the other or with the records that set no bits.
    auto low = Parameter("/a/low").set_sysex_offset(54);
    low.bit_low = 0;
    low.bit_high = 3;
    auto high = Parameter("/a/high").set_sysex_offset(54);
    high.bit_low = 4;
    high.bit_high = 6;
    // Order matters here: of two records with an equal key, the one added first keeps it.
    auto& first = f.add(Parameter("/a/first").set_sysex_offset(54));
    auto& same = f.add(Parameter("/a/same").set_sysex_offset(54));
    auto& lo = f.add(low);
    auto& hi = f.add(high);
    auto& outside = f.add(Parameter("/a/outside").set_no_sysex());

    // Read as 1, 00, 054, 1, 0, 0: kind, part, offset, type and the two bits, with unset bits
    // written as 0.
    EXPECT_EQ(first.key, 100054100);
    EXPECT_EQ(same.key, -1) << "the second parameter with an equal key keeps none";
    EXPECT_NE(lo.key, -1);
    EXPECT_NE(hi.key, -1);
    EXPECT_NE(lo.key, hi.key);
    EXPECT_EQ(outside.key, -1);
    EXPECT_EQ(f.table.find_by_key(first.key), &first);
    EXPECT_EQ(f.table.find("/a/same"), &same) << "still registered and reachable by path";

    const auto* format = f.table.get_format_registration(1, 0);
    ASSERT_NE(format, nullptr);
    // The three are first, lo and hi. The duplicate and the record without SysEx have no key to
    // add.
    EXPECT_EQ(format->param_keys.size(), 3u);
    EXPECT_EQ(format->params_by_name.at("/a/first"), &first);
}

TEST(ParameterNaming, SysexKeysJoinTheDigitsOfEveryField)
{
    // kind, part (at least 2 digits), offset (at least 3), type, low bit, high bit: decimal
    // digits one after the other; a field wider than its minimum keeps all its digits.
    const struct
    {
        // A low bit of -1 is written as 0, and a high bit of -1 repeats the low one: 5 and -1 end
        // the last key in 55.
        int kind, part, offset, type, lo, hi;
        // Needs 64 bits: 2, 01, 1234, 12, 4, 6 joins to 20112341246, beyond the range of a 32-bit
        // int.
        juce::int64 key;
    } cases[] = {
        {2, 1, 1234, 12, 4, 6, 20112341246LL},
        {1, 10, 5, 3, -1, -1, 110005300LL},
        {4, 0, 0, 7, 0, 7, 400000707LL},
        {1, 3, 99, 2, 5, -1, 103099255LL},
    };
    tq_test::TableFixture f;
    int n = 0;
    for (const auto& c : cases)
    {
        Parameter record("/keys/k" + juce::String(n++));
        record.set_sysex_offset(c.offset);
        record.sysex_kind = c.kind;
        record.sysex_part = c.part;
        record.type = c.type;
        record.bit_low = c.lo;
        record.bit_high = c.hi;
        auto& p = f.add(record);
        EXPECT_EQ(p.key, c.key) << p.path;
        EXPECT_EQ(f.table.find_by_key(c.key), &p) << p.path;
    }
}

TEST(ParameterNaming, SectionMap)
{
    tq_test::TableFixture f;
    auto& delay = f.add(Parameter("/envs-env1/delay"));
    auto& attack = f.add(Parameter("/envs-env1/attack"));
    f.table.get_defaults().set_path_prefix("t1");
    auto& drift = f.add(Parameter("/osc0/drift"));
    // Called after the adds, as the map is built from the records registered by then. Its keys are
    // the paths without their last segment, and each list keeps the order of registration.
    f.table.build_section_map();

    const auto& map = f.table.get_section_map();
    EXPECT_EQ(map.at("/env1"), (std::vector<Parameter*>{&delay, &attack}));
    EXPECT_EQ(map.at("/t1/osc0"), (std::vector<Parameter*>{&drift}));
    EXPECT_EQ(f.table.get_section_groups().size(), 2u);
}

TEST(ParameterNaming, ValueListOfParameterPaths)
{
    tq_test::TableFixture f;
    f.table.set_part_prefix("/t");
    auto& cutoff = f.add(Parameter("/filter/cutoff"));
    // From here the same source registers as "/t1/filter/cutoff", a separate record from the plain
    // one above.
    f.table.get_defaults().set_path_prefix("t1");
    auto& part_cutoff = f.add(Parameter("/filter/cutoff"));

    qvr_midi::ValueList list;
    list.owner = &f.table;
    list.mark_mod = true;
    list.route_kind = 1;
    // With the last list empty, positions count up over the paths that were found, and the numbers
    // 10 to 12 are not used as positions. The repeated "cutoff" makes a second entry, whose
    // position 1 is the one left on the parameter.
    list.add_parameter_paths("Filter", "/filter", {"cutoff", "missing", "cutoff"}, {10, 11, 12}, {});
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.entries[0].name, "Filter/Cutoff");
    EXPECT_EQ(list.entries[1].position, 1) << "a missing path takes no position";
    EXPECT_EQ(cutoff.mod_dest_index, 1);
    EXPECT_EQ(cutoff.route_kind, 1);

    qvr_midi::ValueList parts;
    parts.owner = &f.table;
    // Part 0 resolves "/filter/cutoff" to "/t1/filter/cutoff", so the marks land on the part's
    // record.
    parts.part = 0;
    parts.mark_macro = true;
    parts.add_parameter_paths("F", "/filter", {"cutoff"}, {5}, {-1});
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts.entries[0].position, 5);
    EXPECT_EQ(part_cutoff.macro_dest_index, 5);
    EXPECT_EQ(part_cutoff.macro_dest_part, 0);

    qvr_midi::ValueList slots;
    slots.owner = &f.table;
    // The section ":" adds an entry without a registered parameter: no path holds "dummy", yet the
    // list grows by one.
    slots.add_parameter_paths("", ":", {"dummy"}, {0}, {});
    ASSERT_EQ(slots.size(), 1);
    EXPECT_EQ(slots.entries[0].name, "");
}

#include "params/NamedItemState.h"
#include "presets/Preset.h"

TEST(ParameterNaming, FetchedPatchTakesTheAttributesRememberedForItsName)
{
    struct Store : qvr_midi::NamedItemStore
    {
        bool find_named_item_state(const juce::String& name, qvr_midi::NamedItemState& state) const override
        {
            if (name != "Known")
                return false;
            // Genre is deliberately left unset, so the state that comes back is only partly
            // filled.
            state.category = 3;
            state.rating = 4;
            return true;
        }
        void set_category_by_name(const juce::String&, int c) override { category = c; }
        void set_genre_by_name(const juce::String&, int g) override { genre = g; }
        void set_rating_by_name(const juce::String&, int r, bool w) override
        {
            rating = r;
            written = w;
        }
        // Starting at -1 tells a setter that was not called from one that was. For the same reason
        // written starts as true, the opposite of what the call must pass.
        int category = -1, genre = -1, rating = -1;
        bool written = true;
    } store;

    qvr_midi::apply_named_item_state(qvr_midi::Preset(0, "Unknown"), &store);
    EXPECT_EQ(store.category, -1);
    qvr_midi::apply_named_item_state(qvr_midi::Preset(0, "Known"), &store);
    EXPECT_EQ(store.category, 3);
    EXPECT_EQ(store.genre, -1) << "an absent attribute is not applied";
    EXPECT_EQ(store.rating, 4);
    EXPECT_FALSE(store.written);
    // A null store is accepted. There is nothing to compare, so the check is that the call
    // returns.
    qvr_midi::apply_named_item_state(qvr_midi::Preset(0, "Known"), nullptr);
}
