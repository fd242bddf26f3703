/*
 * Checks the section table and the custom scales, both kept in a properties store. For sections
 * the order is attach_properties, init_table, then setting or loading values, and save_sections to
 * replace the stored "_section:" keys. A stored slot has one key for its name, such as
 * "_section:3:1", and one per value with the value's name appended. The scale list is one object
 * per process, created when a state attaches or on request.
 */
#include "StateFixtures.h"

using tq_state_test::FlaggedState;
using tq_state_test::StateTest;

namespace
{

juce::StringArray section_keys(juce::PropertiesFile& store)
{
    juce::StringArray keys;
    for (const auto& key : store.getAllProperties().getAllKeys())
        if (key.startsWith("_section:"))
            keys.add(key);
    return keys;
}

} // namespace

TEST_F(StateTest, SectionTableHasTenSlotsForSections0To45And1024)
{
    FlaggedState state;
    EXPECT_EQ(state.get_section_count(), -1);
    state.init_table();
    EXPECT_EQ(state.get_section_count(), 46);

    const std::pair<int, int> cases[] = {{0, 10},    {45, 10},  {46, 0}, {1023, 0},
                                         {1024, 10}, {1025, 0}, {-1, 0}};
    for (const auto& [section, slots] : cases)
        EXPECT_EQ(state.get_num_slots(section), slots) << section;

    // Writes to slots that do not exist are ignored.
    state.set_section_value(50, 0, "cutoff", 3);
    // Slots are numbered 0 to 9, so slot 10 is one past the end.
    state.set_section_name(3, 10, "X");
    EXPECT_TRUE(state.get_section_values(50, 0).empty());
    EXPECT_EQ(state.get_section_name(3, 10), "");
}

TEST_F(StateTest, SectionsRoundTripThroughTheStoreReplacingOldKeys)
{
    auto file = data_root.root().getChildFile("sections.properties");
    auto store = open_store(file);
    FlaggedState state;
    state.attach_properties(store.get());
    state.init_table();

    state.set_property("other_setting", "kept");
    // Section 7, slot 2 has no name in the table, so save_sections has to remove both of these
    // keys.
    state.set_property("_section:7:2", "stale");
    state.set_property("_section:7:2:res", "1");

    state.set_section_name(3, 1, "A");
    state.set_section_values(3, 1, {{"cutoff", 64}});
    state.set_section_value(3, 1, "/osc0/drift", -5);
    state.set_section_value(4, 0, "ignored", 1); // slot without a name is not written
    state.save_sections();

    // The values come out ordered by name, not in the order they were set: '/' sorts before 'c',
    // so drift precedes cutoff.
    const juce::StringArray expected{"_section:3:1", "_section:3:1:/osc0/drift", "_section:3:1:cutoff"};
    EXPECT_EQ(section_keys(*store), expected);
    EXPECT_EQ(store->getValue("_section:3:1"), "A");
    EXPECT_EQ(store->getValue("_section:3:1:cutoff"), "64");
    EXPECT_EQ(store->getValue("other_setting"), "kept");
    // save_sections writes the file itself, so nothing is left waiting for a later save.
    EXPECT_FALSE(store->needsToBeSaved());
    EXPECT_TRUE(file.existsAsFile());

    // A fresh table (as at the next start) reads them back; keys for missing slots and
    // malformed keys are ignored.
    store->setValue("_section:50:0", "no slots here");
    store->setValue("_section:3:12", "slot out of range");
    store->setValue("_section:x:1", "not a number");
    store->setValue("_section:3", "too short");
    FlaggedState fresh;
    fresh.attach_properties(store.get());
    // The table has to exist before loading, since load_sections ignores keys whose slot it does
    // not have.
    fresh.init_table();
    fresh.load_sections();
    EXPECT_EQ(fresh.get_section_name(3, 1), "A");
    const qvr_audio_app::AppState::SlotValues values{{"cutoff", 64}, {"/osc0/drift", -5}};
    EXPECT_EQ(fresh.get_section_values(3, 1), values);
    EXPECT_EQ(fresh.get_section_name(50, 0), "");
    EXPECT_EQ(fresh.get_section_name(3, 0), "");
}

TEST_F(StateTest, SectionsNeedAStore)
{
    FlaggedState state;
    state.init_table();
    state.set_section_name(1, 1, "B");
    state.save_sections();
    state.load_sections();
    // Without a store, saving leaves no property behind and loading keeps the names already in the
    // table.
    EXPECT_FALSE(state.has_property("_section:1:1"));
    EXPECT_EQ(state.get_section_name(1, 1), "B");
}

TEST_F(StateTest, CustomScalesLiveOnceForTheProcessOverTheFirstAttachedState)
{
    auto file = data_root.root().getChildFile("scales.properties");
    // A scale is stored as its name and its intervals, each ended by a colon. Reading stops at the
    // first missing number: custom_scale_2 is absent, so custom_scale_3 is not loaded and the
    // count is 2.
    tq_state_test::write_file(file, "<?xml version=\"1.0\"?>\n<PROPERTIES>\n"
                                    "  <VALUE name=\"custom_scale_0\" val=\"Minor:0:2:3:5:7:8:10:\"/>\n"
                                    "  <VALUE name=\"custom_scale_1\" val=\"Odd: 4:-1:x:\"/>\n"
                                    "  <VALUE name=\"custom_scale_3\" val=\"after a gap:0:\"/>\n"
                                    "</PROPERTIES>\n");
    auto store = open_store(file);
    using qvr_audio_app::CustomScales;

    {
        FlaggedState state;
        EXPECT_FALSE(CustomScales::has_instance());
        state.attach_properties(store.get());
        ASSERT_TRUE(CustomScales::has_instance());

        // Null is enough here because the instance exists already; the pointer must not be used
        // after this block, which ends with the instance deleted.
        auto* scales = CustomScales::get_instance(nullptr);
        ASSERT_EQ(scales->get_num_scales(), 2);
        EXPECT_EQ(scales->get_entry(0).name, "Minor");
        EXPECT_EQ(scales->get_entry(0).intervals, juce::Array<int>({0, 2, 3, 5, 7, 8, 10}));
        // The space before 4 is skipped, -1 is kept, and x, not being a number, becomes 0.
        EXPECT_EQ(scales->get_entry(1).intervals, juce::Array<int>({4, -1, 0}));
        EXPECT_EQ(scales->get_entry(2).name, "");
        EXPECT_EQ(scales->get_entry(-1).name, "");

        // A second state attaching later shares the same instance.
        FlaggedState second;
        second.attach_properties(store.get());
        EXPECT_EQ(CustomScales::get_instance(nullptr), scales);

        scales->get_scales().add({"Added", {0, 7}});
        scales->save();
        EXPECT_EQ(store->getValue("custom_scale_2"), "Added:0:7:");
        EXPECT_FALSE(store->needsToBeSaved());
    }
    // Destroying an audio state deletes the process-wide instance.
    EXPECT_FALSE(CustomScales::has_instance());

    // Without any stored scale the list holds the default one, not stored until saved.
    FlaggedState empty_state;
    // The old instance is gone, so this call creates a new one over empty_state.
    auto* scales = CustomScales::get_instance(&empty_state);
    ASSERT_EQ(scales->get_num_scales(), 1);
    EXPECT_EQ(CustomScales::to_text(scales->get_entry(0)), "Custom 1:0:2:4:5:7:9:11:");
    EXPECT_FALSE(empty_state.has_property("custom_scale_0"));
}
