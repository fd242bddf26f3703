// Morph and the four randomise methods on a running instance: the application's own patch store
// and patch browser database as the sources, the values on their way to the simulated instrument,
// the sections the table's defaults leave out, and the exclusions the user saved.
#include "IntegrationSupport.h"

#include "params/Parameter.h"
#include "presets/BrowserDB.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "core/AppState.h"

#include <algorithm>
#include <set>

using qvr_tq::Vire::Mode;
using tq_test::Sim_Instance;

namespace
{

constexpr int randomised_sections = 24; // the table's default: sections 0 to 23 take part

int section_of(const qvr_midi::Parameter& p)
{
    return p.group < 0 ? -1 : p.group % 100;
}

/** A one-byte value of the patch image. The oscillator waves are left out: "wave" and
    "wavemore" share their two bytes in a coded form. */
bool is_plain_patch_value(const qvr_midi::Parameter& p)
{
    return p.index != -1 && p.sysex_kind == 1 && p.sysex_offset >= 0 && p.type == 1 && p.min < p.max &&
           !p.get_name().endsWith("/wave") && !p.get_name().endsWith("/wavemore");
}

bool takes_part(const qvr_midi::Parameter& p)
{
    return p.randomise_included && p.listable && section_of(p) >= 0 && section_of(p) < randomised_sections;
}

/** Every integer record of the patch with a value in `preset`: `pick(p)` of its range. */
void fill(qvr_midi::Preset& preset, Sim_Instance& s, const std::function<int(const qvr_midi::Parameter&)>& pick)
{
    for (auto* p : s.table().get_parameter_list())
        if (p != nullptr && p->index != -1 && p->sysex_kind == 1 && p->type != 6 && p->type != 19)
            preset.set_value(p->get_name(), pick(*p), false);
}

/** Values by path of every registered parameter. */
std::map<juce::String, int> values_of(Sim_Instance& s)
{
    std::map<juce::String, int> out;
    for (auto* p : s.table().get_parameter_list())
        if (p != nullptr && p->index != -1)
            out[p->get_name()] = p->get_value();
    return out;
}

struct SimRandomise : public ::testing::Test
{
    SimRandomise()
    {
        s.connect();
        store = s.app->get_current_presets();
        // Two store presets: every value at its minimum, every value at its maximum.
        low = &store->get(0, false, true, false);
        high = &store->get(1, false, true, false);
        fill(*low, s, [](const qvr_midi::Parameter& p) { return p.min; });
        fill(*high, s, [](const qvr_midi::Parameter& p) { return p.max; });
        // A parameter the user excluded and a section of the modulation matrix stay put.
        excluded = &s.param("/filter/res");
        excluded->randomise_included = false;
        excluded->morph_included = false;
    }

    /** The table's values reached the instrument: its edit buffer holds the transmitted form of
        every one-byte value. */
    void expect_instrument_holds_table()
    {
        ASSERT_TRUE(s.settle_until([&] { return s.sim->count_received(0x00) > 0; }));
        const auto image = s.sim->edit_patch();
        for (auto* p : s.table().get_parameter_list())
            if (p != nullptr && is_plain_patch_value(*p))
            {
                EXPECT_EQ((int)image[(size_t)p->sysex_offset], p->get_midi_val(p->get_value())) << p->get_name();
            }
    }

    /** The parameters outside the randomised sections and the excluded one kept their values;
        answers how many inside changed. */
    int expect_only_included_changed(const std::map<juce::String, int>& before)
    {
        int changed = 0;
        for (auto* p : s.table().get_parameter_list())
        {
            if (p == nullptr || p->index == -1)
                continue;
            const bool moved = p->get_value() != before.at(p->get_name());
            if (takes_part(*p))
                changed += moved ? 1 : 0;
            else
                EXPECT_FALSE(moved) << p->get_name() << " is outside the randomised sections or excluded";
            EXPECT_TRUE((p->get_value() >= p->min && p->get_value() <= p->max) || !moved) << p->get_name();
        }
        return changed;
    }

    Sim_Instance s{Mode::vire};
    qvr_midi::Presets* store = nullptr;
    qvr_midi::Preset* low = nullptr;
    qvr_midi::Preset* high = nullptr;
    qvr_midi::Parameter* excluded = nullptr;
};

} // namespace

TEST_F(SimRandomise, TheTableDefaultsLeaveTheModulationMatrixOut)
{
    const auto& table = s.table();
    ASSERT_EQ(table.randomise_sections.size(), 46u);
    for (int i = 0; i < 46; ++i)
        EXPECT_EQ(table.randomise_sections[(size_t)i], i < 24) << "section " << i;
    EXPECT_EQ(table.morph_sections, qvr_midi::Parameters::SectionMask(46, true));

    // "Abs" over everything leaves the modulation slots (sections 24 to 39) alone.
    const auto before = values_of(s);
    s.table().randomise(0, 100, 0, 0, 0, false, -1, {}, true, true, false);
    EXPECT_GT(expect_only_included_changed(before), 50);
    expect_instrument_holds_table();
}

TEST_F(SimRandomise, RelMovesValuesAndTheInstrumentFollows)
{
    const auto before = values_of(s);
    s.table().randomise(1, 50, 1, 2, 0, false, -1, {}, true, true, false);
    EXPECT_GT(expect_only_included_changed(before), 50);
    expect_instrument_holds_table();
}

TEST_F(SimRandomise, PresetDrawsBetweenTwoPresetsOfTheStore)
{
    const auto before = values_of(s);
    s.table().randomise(2, 0, 1, 0, 0, false, -1, {}, true, true, false);
    EXPECT_GT(expect_only_included_changed(before), 50) << "the store's presets are the sources";
    expect_instrument_holds_table();

    // Presets that agree leave every value where it is.
    fill(*high, s, [](const qvr_midi::Parameter& p) { return p.min; });
    const auto again = values_of(s);
    s.table().randomise(2, 0, 1, 0, 0, false, -1, {}, false, true, false);
    for (auto* p : s.table().get_parameter_list())
        if (p != nullptr && p->index != -1 && takes_part(*p) && p->get_value() != again.at(p->get_name()))
        {
            EXPECT_EQ(p->get_value(), p->min) << p->get_name();
        }
}

TEST_F(SimRandomise, CombiTakesEachGroupFromOneStorePreset)
{
    const auto before = values_of(s);
    // Two presets to choose from, every value taken from the chosen one, no noise, the store.
    s.table().randomise(3, 2, 100, 0, 0, false, -1, {}, true, true, false);
    EXPECT_GT(expect_only_included_changed(before), 50);
    std::map<int, std::set<bool>> at_top_by_group;
    for (auto* p : s.table().get_parameter_list())
        if (p != nullptr && p->index != -1 && takes_part(*p) && is_plain_patch_value(*p))
        {
            ASSERT_TRUE(p->get_value() == p->min || p->get_value() == p->max) << p->get_name();
            at_top_by_group[p->group].insert(p->get_value() == p->max);
        }
    ASSERT_FALSE(at_top_by_group.empty());
    for (const auto& [group, tops] : at_top_by_group)
        EXPECT_EQ(tops.size(), 1u) << "group " << group << " mixes two presets";
    expect_instrument_holds_table();
}

TEST_F(SimRandomise, CombiFromStorageTakesARandomBrowserEntryAndKeepsTheEditBuffer)
{
    // One sound in the patch browser: every value in the middle of its range.
    auto* sound = &store->get(2, false, true, false);
    fill(*sound, s, [](const qvr_midi::Parameter& p) { return p.min + (p.max - p.min) / 2; });
    sound->set_name("Middle", true);
    sound->write_sysex(false, false);
    const auto entry_image =
        std::vector<juce::uint8>(sound->get_sysex().get_data(), sound->get_sysex().get_data() + 510);
    const auto dump = s.sysex().build_dump(entry_image.data(), -1, 1);
    ASSERT_EQ(dump.status, 0);
    const auto folder = s.data_root.root().getChildFile("Sounds");
    folder.createDirectory();
    folder.getChildFile("middle.syx").replaceWithData(dump.bytes.data(), dump.bytes.size());
    auto* db = s.app->get_browser_db();
    ASSERT_NE(db, nullptr);
    db->add_folder(folder.getFullPathName());
    db->scan_folders();
    ASSERT_EQ(db->get_count(), 1);

    auto* edit_buffer = s.app->get_presets()->get_work_preset(0);
    const auto edit_name = edit_buffer->get_name();
    const auto before = values_of(s);
    s.table().randomise(3, 2, 100, 0, 1, false, -1, {}, true, true, false);
    EXPECT_GT(expect_only_included_changed(before), 50);
    expect_instrument_holds_table();
    // The instrument now holds the browser entry's bytes wherever randomise took part.
    const auto image = s.sim->edit_patch();
    for (auto* p : s.table().get_parameter_list())
        if (p != nullptr && takes_part(*p) && is_plain_patch_value(*p))
        {
            EXPECT_EQ(image[(size_t)p->sysex_offset], entry_image[(size_t)p->sysex_offset]) << p->get_name();
        }
    EXPECT_EQ(edit_buffer->get_name(), edit_name) << "the database read into a preset of its own";
    EXPECT_EQ(db->get_scratch_preset(), edit_buffer);
}

TEST_F(SimRandomise, MorphSendsEveryValueInItsTransmittedFormAndSkipsExclusions)
{
    auto& table = s.table();
    table.morph_sections[11] = false; // the filter section stays
    const int cutoff_before = s.param("/filter/frequency").get_value();
    const auto before = values_of(s);
    s.sim->clear_received();
    table.morph(low, high, 127.0f, 0, 0, true);
    s.deliver();

    const auto image = s.sim->edit_patch();
    // Wire forms of the maximum values (the patch layout's tables).
    EXPECT_EQ(image[42], 127) << "/osc0/drift, NRPN 0:10";
    EXPECT_EQ(image[111], 127) << "/mixer/osc2 255: CC 24 carries 127";
    EXPECT_EQ(image[112], 64) << "... and CC 56 its low bit";
    EXPECT_EQ(image[49], 114) << "/osc1/fine 100 is sent as 228";
    EXPECT_EQ(image[50], 0);
    EXPECT_EQ(s.param("/osc0/drift").get_value(), 127);
    EXPECT_EQ(s.param("/mixer/osc2").get_value(), 255);

    EXPECT_EQ(s.param("/filter/frequency").get_value(), cutoff_before) << "section 11 is masked";
    EXPECT_EQ(excluded->get_value(), before.at("/filter/res")) << "excluded from morph";
    EXPECT_TRUE(s.midi().take_external_change());
}

// A whole patch sent to the instrument (Rand sends one) replaces every value it held: a single
// value sent afterwards goes out even when it is the one last sent singly before the patch, or
// the instrument keeps the patch's value while the pages show the single one.
TEST_F(SimRandomise, AMorphBackAfterRandSendsTheValuesRandReplaced)
{
    auto& table = s.table();
    table.morph(low, high, 0.0f, 0, 0, true); // every morphed value at its minimum, sent singly
    s.deliver();
    s.sim->clear_received();
    table.randomise(0, 100, 0, 1, 0, false, -1, {}, true, true, false); // "Abs", the whole patch sent
    ASSERT_TRUE(s.settle_until([&] { return s.sim->count_received(0x00) > 0; }));
    table.morph(low, high, 0.0f, 0, 0, true); // back to the first patch
    s.deliver();

    const auto image = s.sim->edit_patch();
    int back = 0;
    for (auto* p : table.get_parameter_list())
        if (p != nullptr && is_plain_patch_value(*p) && p->morph_included && p->listable &&
            section_of(*p) >= 0 && p->get_value() == p->min)
        {
            ++back;
            EXPECT_EQ((int)image[(size_t)p->sysex_offset], p->get_midi_val(p->min)) << p->get_name();
        }
    EXPECT_GT(back, 50);
}

TEST(SimExclusions, SavedExclusionsAndMasksComeBackWithTheTable)
{
    Sim_Instance s(Mode::vire);
    auto* state = s.app->get_app_state();
    ASSERT_NE(state, nullptr);
    const int drift = s.param("/osc0/drift").index;
    const int res = s.param("/filter/res").index;
    state->set_property("exclude_rand", juce::String(drift), false);
    state->set_property("exclude_morph", juce::String(res), false);
    juce::StringArray mask;
    for (int i = 0; i < 46; ++i)
        mask.add(i == 3 ? "1" : "0");
    state->set_property("rand_sections", mask.joinIntoString(","), false);

    s.app->init_data_once(true); // a forced re-initialisation rebuilds the table
    auto& table = s.table();
    EXPECT_FALSE(s.param("/osc0/drift").randomise_included);
    EXPECT_TRUE(s.param("/osc0/drift").morph_included);
    EXPECT_FALSE(s.param("/filter/res").morph_included);
    EXPECT_TRUE(s.param("/filter/res").randomise_included);
    ASSERT_EQ(table.randomise_sections.size(), 46u);
    EXPECT_TRUE(table.randomise_sections[3]);
    EXPECT_FALSE(table.randomise_sections[0]);
    EXPECT_EQ(table.morph_sections, qvr_midi::Parameters::SectionMask(46, true)) << "nothing saved for morph";

    // The route candidates are filled with the table.
    const auto& mods = table.get_mod_candidates();
    const auto& macros = table.get_macro_candidates();
    EXPECT_FALSE(mods.empty());
    EXPECT_FALSE(macros.empty());
    for (auto* p : mods)
        EXPECT_TRUE(p->option_a && p->listable && !p->part_ten) << p->get_name();
    for (auto* p : macros)
        EXPECT_TRUE(p->option_b && p->listable && !p->part_ten) << p->get_name();
    EXPECT_EQ(std::count(mods.begin(), mods.end(), &s.param("/osc1/fixedwave")), 0) << "not listable";
}
