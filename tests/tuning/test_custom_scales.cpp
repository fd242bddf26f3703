// The user's own scales: one store for the process, kept in the property store of the states
// that use it, surviving the end of any one of them.
#include "TuningTestSupport.h"

#include "core/AppState.h"
#include "tuning/CustomScales.h"

#include <gtest/gtest.h>

using qvr_audio_app::CustomScales;

namespace
{
class State : public qvr_audio_app::AppState
{
public:
    State() : qvr_audio_app::AppState(nullptr, "Tonquill-Test", "Test", "Test", {}) {}
};

std::unique_ptr<juce::PropertiesFile> open_store(const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return std::make_unique<juce::PropertiesFile>(file, options);
}

struct CustomScalesTest : public ::testing::Test
{
    CustomScalesTest() { CustomScales::delete_instance(); }
    ~CustomScalesTest() override { CustomScales::delete_instance(); }
    tq_tuning_test::Scratch scratch;
};
} // namespace

TEST_F(CustomScalesTest, StoreOutlivesAnyOneStateAndMovesToTheNext)
{
    auto first_file = open_store(scratch.folder.getChildFile("first.properties"));
    auto second_file = open_store(scratch.folder.getChildFile("second.properties"));
    auto first = std::make_unique<State>();
    State second;
    first->attach_properties(first_file.get());
    second.attach_properties(second_file.get());
    auto* scales = CustomScales::get_instance(nullptr);

    // The state the store was created over goes (an instance closed): the others keep the store.
    first.reset();
    ASSERT_TRUE(CustomScales::has_instance());
    EXPECT_EQ(CustomScales::get_instance(nullptr), scales);
    EXPECT_EQ(scales->add({"After", {0, 5}}), 1);
    EXPECT_EQ(second_file->getValue("custom_scale_1"), "After:0:5:");
    EXPECT_FALSE(first_file->containsKey("custom_scale_1"));
}

TEST_F(CustomScalesTest, AddRemoveAndNamesKeepTheStoredKeysReadable)
{
    auto file = open_store(scratch.folder.getChildFile("scales.properties"));
    State state;
    state.attach_properties(file.get());
    auto* scales = CustomScales::get_instance(nullptr);
    ASSERT_EQ(scales->get_num_scales(), 1);
    EXPECT_FALSE(file->containsKey("custom_scale_0")); // the default is not stored until a change

    // A ":" in a name would end it early when read back.
    EXPECT_EQ(scales->add({"a:b", {0, 4, 7}}), 1);
    EXPECT_EQ(scales->add({"Empty", {}}), 2);
    EXPECT_EQ(file->getValue("custom_scale_1"), "a-b:0:4:7:");
    EXPECT_EQ(file->getValue("custom_scale_2"), "Empty:");

    // Removing the first scale moves the others down and drops the highest key.
    scales->remove(0);
    scales->remove(7);
    scales->remove(-1);
    EXPECT_EQ(file->getValue("custom_scale_0"), "a-b:0:4:7:");
    EXPECT_EQ(file->getValue("custom_scale_1"), "Empty:");
    EXPECT_FALSE(file->containsKey("custom_scale_2"));
    scales->load();
    ASSERT_EQ(scales->get_num_scales(), 2);
    EXPECT_TRUE(scales->get_entry(1).intervals.isEmpty());

    // The list stops at the number of scales that can be read back.
    while (!scales->is_full())
        ASSERT_GE(scales->add({"S", {0}}), 0);
    EXPECT_EQ(scales->get_num_scales(), CustomScales::max_scales);
    EXPECT_EQ(scales->add({"One too many", {0}}), -1);
    EXPECT_FALSE(file->containsKey("custom_scale_64"));
    scales->load();
    EXPECT_EQ(scales->get_num_scales(), CustomScales::max_scales);

    // Removing every scale leaves no key; the next load gives the default scale again.
    while (scales->get_num_scales() > 0)
        scales->remove(0);
    EXPECT_FALSE(file->containsKey("custom_scale_0"));
    scales->load();
    ASSERT_EQ(scales->get_num_scales(), 1);
    EXPECT_EQ(CustomScales::to_text(scales->get_entry(0)), "Custom 1:0:2:4:5:7:9:11:");
}
