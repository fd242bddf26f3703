/*
 * Checks what a store of presets answers when asked for duplicates, filtered listings, counts and
 * pack choices. The cases build a small store through named_store, set a few values or attributes
 * and read the result of get_duplicate_info or a related query. Matches follow the filters passed
 * in, while the counts cover the store as a whole. Categories and genres come from the preset
 * values unless the Preset_Query_Source says to take them from the attributes, which are looked up
 * by preset name.
 */
#include "PresetFixture.h"
#include <numeric>

using qvr_midi::Preset;
using qvr_midi::Presets;
using tq_test::PresetFixture;

namespace
{
/** A store of presets named `names`, indexes 0, 1, ... */
std::unique_ptr<Presets> named_store(tq_test::Preset_Test_App& app, const juce::StringArray& names,
                                     int banks = 1)
{
    auto store = std::make_unique<Presets>("Q", "Item", "Items", names.size(), 1, banks, -1);
    for (int i = 0; i < names.size(); ++i)
        store->add(app.create_preset(i, names[i], false), true);
    store->load_attributes(app.get_user_folder());
    return store;
}
} // namespace

TEST_F(PresetFixture, DuplicatesAreFoundByExactNameExceptInitAndEmpty)
{
    auto store =
        named_store(*app, {"Pad", "Pad", "Init Patch", "Init Patch", "Pad", "pad", "[Empty]", "[Empty]"});
    // With true there is one entry per preset, the index of the nearest earlier preset of that
    // name or -1: index 4 points to 1, not to 0. With false just the indexes that have an earlier
    // namesake are returned, and pad does not count as Pad.
    EXPECT_EQ(store->find_duplicates(true), (std::vector<int>{-1, 0, -1, -1, 1, -1, -1, -1}));
    EXPECT_EQ(store->find_duplicates(false), (std::vector<int>{1, 4}));
}

TEST_F(PresetFixture, ListingFiltersWhileCountsDescribeTheWholeStore)
{
    juce::StringArray names;
    for (int i = 0; i < 8; ++i)
        names.add(i % 3 == 0 ? "PAD soft" : "Lead " + juce::String(i));
    auto store = named_store(*app, names, 2); // two banks of 4
    // A rating of 0 is a real rating and differs from having none. In the filter, -3 takes
    // everything, -2 the rated and -1 the unrated, which is why preset 1 appears under -2.
    store->get(1, false, false, false).set_rating(0, false, false);
    store->get(5, false, false, false).set_rating(4, false, false);
    store->get(2, false, false, false).set_category(3, true, false, false);
    store->get(6, false, false, false).set_category(3, true, false, false);
    store->get(7, false, false, false).set_genre(2, true, false, false);

    qvr_midi::Preset_Query_Source source;
    struct Case
    {
        int bank, category, genre, rating;
        const char* text;
        std::vector<int> matches;
    };
    const std::vector<Case> cases{
        {-1, -1, -1, -3, "", {0, 1, 2, 3, 4, 5, 6, 7}},
        {-1, -1, -1, -2, "", {1, 5}},             // rated
        {-1, -1, -1, -1, "", {0, 2, 3, 4, 6, 7}}, // not rated
        {-1, -1, -1, 4, "", {5}},
        {-1, -1, -1, -3, "pad", {0, 3, 6}}, // ignoring case
        {1, -1, -1, -3, "", {4, 5, 6, 7}},  // bank B
        {-1, 3, -1, -3, "", {2, 6}},
        {1, 3, -1, -3, "", {6}},
    };
    for (const auto& c : cases)
    {
        const auto listing =
            store->get_duplicate_info(source, c.bank, c.category, c.genre, c.rating, c.text, {});
        EXPECT_EQ(listing.matches, c.matches)
            << c.bank << " " << c.category << " " << c.rating << " " << c.text;
        EXPECT_EQ(listing.names.size(), (int)c.matches.size());
        // Slot 0 counts the unrated and slot r + 1 the rating r: six unrated, one rating of 0 in
        // slot 1 and one of 4 in slot 5. The same numbers must come out for each filter in the
        // table.
        EXPECT_EQ(listing.rating_counts, (std::vector<int>{6, 1, 0, 0, 0, 1}));
        ASSERT_GE(listing.category_counts.size(), 4u);
        EXPECT_EQ(listing.category_counts[0], 6);
        EXPECT_EQ(listing.category_counts[3], 2);
    }

    const auto all = store->get_duplicate_info(source, -1, -1, -1, -3, {}, {});
    EXPECT_EQ(all.names[3], "4: PAD soft");
    EXPECT_EQ(all.duplicate_notes[0], "");
    EXPECT_EQ(all.duplicate_notes[3], "Duplicate of: 1");
    EXPECT_EQ(all.duplicate_notes[6], "Duplicate of: 4");
    EXPECT_EQ(all.genre_counts[2], 1);

    // Categories kept in the attributes database instead of the values.
    source.categories_from_attributes = true;
    // Passing false as the second argument stores the category in the attributes; true, as above,
    // stores it in the values.
    store->get(1, false, false, false).set_category(5, false, false, false);
    const auto by_attributes = store->get_duplicate_info(source, -1, 5, -1, -3, {}, {});
    EXPECT_EQ(by_attributes.matches, (std::vector<int>{1}));
}

TEST_F(PresetFixture, AnOddCategoryInTheAttributesIsNotCounted)
{
    auto store = named_store(*app, {"A", "B"});
    store->get_attributes().get_or_create("A").category = -5;
    qvr_midi::Preset_Query_Source source;
    source.categories_from_attributes = true;
    const auto listing = store->get_duplicate_info(source, -1, -1, -1, -3, {}, {});
    // B has no category and counts under 0, while -5 has no slot and is skipped. The vector ends
    // at the highest category counted, hence one entry.
    EXPECT_EQ(listing.category_counts, (std::vector<int>{1}));
}

TEST_F(PresetFixture, OnlyKnownCategoriesAndGenresAreCounted)
{
    auto store = named_store(*app, {"A", "B", "C"});
    // Because the size of the counts follows the categories seen, a number this large must be
    // turned away before it is counted, or it would ask for two billion slots.
    store->get(0, false, false, false).set_value("/patch/category", 2000000000, false);
    store->get(1, false, false, false).set_value("/patch/category", 17, false);
    store->get(2, false, false, false).set_value("/patch/category", 18, false);
    qvr_midi::Preset_Query_Source source;
    const auto listing = store->get_duplicate_info(source, -1, -1, -1, -3, {}, {});
    // The browser's default list names 18 categories (0 to 17): 18 and beyond are not counted.
    ASSERT_EQ(listing.category_counts.size(), 18u);
    EXPECT_EQ(listing.category_counts[17], 1);
    EXPECT_EQ(std::accumulate(listing.category_counts.begin(), listing.category_counts.end(), 0), 1);
    EXPECT_EQ(listing.matches.size(), 3u) << "the presets are still listed";

    source.categories_from_attributes = true;
    source.genres_from_attributes = true;
    source.num_categories = 4;
    source.num_genres = 2;
    store->get_attributes().get_or_create("A").category = 3;
    store->get_attributes().get_or_create("B").category = 4;
    store->get_attributes().get_or_create("A").genre = 1;
    store->get_attributes().get_or_create("C").genre = 1000000;
    const auto by_lists = store->get_duplicate_info(source, -1, -1, -1, -3, {}, {});
    // A counts under 3, B's 4 is outside a list of 4 (0 to 3) and C falls under 0. For genres A is
    // 1, B is 0 and C's million is dropped.
    EXPECT_EQ(by_lists.category_counts, (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ(by_lists.genre_counts, (std::vector<int>{1, 1}));
}

TEST_F(PresetFixture, ConditionsAndPacks)
{
    Preset preset(0, "P");
    preset.set_value("/osc1/wave", 3, false);
    preset.set_value("/t1/osc1/wave", 5, false);
    EXPECT_TRUE(Presets::conditions_hold(preset, {}));
    EXPECT_TRUE(Presets::conditions_hold(preset, {"/osc1/wave,3"}));
    EXPECT_FALSE(Presets::conditions_hold(preset, {"/osc1/wave,4"}));
    EXPECT_TRUE(Presets::conditions_hold(preset, {"/missing,0"})) << "no value holds for 0";
    EXPECT_FALSE(Presets::conditions_hold(preset, {"/missing,1"}));
    EXPECT_TRUE(Presets::conditions_hold(preset, {"/missing"}));

    // The pack has 4 entries starting at value 2, so entry n stands for value 2 + n - 1. Each set
    // pairs the path of a value with conditions of its own. Entry 1 asks for value 2, which
    // neither path holds: they are 3 and 5.
    qvr_midi::Preset_Pack pack{"Waves", 4, 2, {{"/osc1/wave", {}}, {"/t1/osc1/wave", {"/osc1/wave,9"}}}};
    const std::vector<qvr_midi::Preset_Pack> packs{pack};
    EXPECT_TRUE(Presets::packs_allow(preset, packs, {})) << "an empty selection lists everything";
    EXPECT_TRUE(Presets::packs_allow(preset, packs, {{"Waves", 0}}));
    EXPECT_TRUE(Presets::packs_allow(preset, packs, {{"Waves", 2}})) << "value 3 = base 2 + 2 - 1";
    EXPECT_FALSE(Presets::packs_allow(preset, packs, {{"Waves", 1}}));

    // A later set whose value matches but whose conditions fail turns the preset away.
    preset.set_value("/t1/osc1/wave", 3, false);
    // Now both paths hold 3, but the second set wants /osc1/wave to be 9; that one failure
    // outweighs the match of the first set.
    EXPECT_FALSE(Presets::packs_allow(preset, packs, {{"Waves", 2}}));

    auto store = named_store(*app, {"A", "B"});
    store->get(1, false, false, false).set_value("/osc1/wave", 4, false);
    qvr_midi::Preset_Query_Source source;
    source.packs = packs;
    // Entry 3 means value 4, found in preset 1 and counted in slot 2. Preset 0 has no wave value
    // and is counted in no slot.
    const auto listing = store->get_duplicate_info(source, -1, -1, -1, -3, {}, {{"Waves", 3}});
    EXPECT_EQ(listing.matches, (std::vector<int>{1}));
    ASSERT_EQ(listing.pack_counts.size(), 1u);
    EXPECT_EQ(listing.pack_counts[0], (std::vector<int>{0, 0, 1, 0}));
}
