// A store's presets at the table's defaults hold one value array between them; a change to one
// preset's values (or to a copy of them) is that preset's alone.
#include "LayoutRig.h"

#include "browser/Organiser.h"
#include "presets/PathMap.h"
#include "presets/Preset.h"
#include "presets/Presets.h"

#include <gtest/gtest.h>

TEST(SharedValues, PresetsAtTheirDefaultsShareAndAChangeStaysWithItsPreset)
{
    tq_test::TempDataRoot root;
    tq_layout::Instance instance;
    instance.window();
    auto store = qvr_gui::organiser::create_user_store(instance.app);
    ASSERT_NE(store, nullptr);
    ASSERT_GE(store->size(), 3);
    EXPECT_EQ(store->made_count(), 0) << "the user bank's entries are made when first asked for";
    auto* a = store->get_preset(0);
    auto* b = store->get_preset(1);
    auto* c = store->get_preset(2);
    EXPECT_EQ(store->made_count(), 3);
    EXPECT_EQ(b->get_name(), qvr_gui::organiser::empty_name);
    const auto defaults = b->get_values();
    ASSERT_GT(defaults.ints.size(), 100u);
    for (auto* p : {a, b, c})
    {
        EXPECT_TRUE(p->get_values().ints.is_shared());
        EXPECT_TRUE(p->get_values().ints == defaults.ints);
    }

    const auto path = defaults.ints.begin()->first;
    const int before = defaults.ints.begin()->second;
    EXPECT_TRUE(a->set_value(path, before + 1, true));
    EXPECT_EQ(a->get_int_value(path, -1), before + 1);
    EXPECT_FALSE(a->get_values().ints.is_shared());
    for (auto* p : {b, c})
    {
        EXPECT_EQ(p->get_int_value(path, -1), before);
        EXPECT_TRUE(p->get_values().ints.is_shared());
    }

    // Reset to its defaults, the changed preset holds them and shares their array again.
    a->init({}, false, false, false, -1, -1);
    EXPECT_EQ(a->get_int_value(path, -1), before);
    EXPECT_TRUE(a->get_values().ints == defaults.ints);
    EXPECT_TRUE(a->get_values().ints.is_shared());

    // A copy of shared values changes alone; so does the preset a copy was taken from.
    auto copy = c->get_values();
    copy.ints[path] = before + 2;
    copy.ints.erase(std::prev(copy.ints.end())->first);
    EXPECT_EQ(c->get_int_value(path, -1), before);
    EXPECT_EQ(c->get_values().ints.size(), defaults.ints.size());
    EXPECT_TRUE(c->set_value(path, before + 3, true));
    EXPECT_EQ(copy.ints.at(path), before + 2);
    EXPECT_EQ(b->get_int_value(path, -1), before);

    // Emptying entries touches neither the others nor the defaults they share.
    qvr_gui::organiser::empty_entries(*store, {0, 2});
    for (auto* p : {a, c})
        EXPECT_TRUE(p->get_values().ints.empty());
    EXPECT_TRUE(b->get_values().ints == defaults.ints);
    EXPECT_TRUE(b->get_values().ints.is_shared());
}

TEST(SharedValues, MapsThatShareChangeOnlyThemselves)
{
    using Map = qvr_midi::Path_Map<int>;
    Map source{{"/a", 1}, {"/b", 2}, {"/c", 3}};
    struct Case
    {
        const char* what;
        std::function<void(Map&)> change;
        const char* expected;
    };
    const Case cases[] = {
        {"operator[]", [](Map& m) { m["/b"] = 20; }, "/a=1 /b=20 /c=3"},
        {"a new key", [](Map& m) { m["/d"] = 4; }, "/a=1 /b=2 /c=3 /d=4"},
        {"a non-const iterator", [](Map& m) { m.begin()->second = 10; }, "/a=10 /b=2 /c=3"},
        {"find", [](Map& m) { m.find("/c")->second = 30; }, "/a=1 /b=2 /c=30"},
        {"erase", [](Map& m) { m.erase("/a"); }, "/b=2 /c=3"},
        {"insert_or_assign", [](Map& m) { m.insert_or_assign(m.end(), "/e", 5); }, "/a=1 /b=2 /c=3 /e=5"},
        {"clear", [](Map& m) { m.clear(); }, ""},
    };
    auto text = [](const Map& m)
    {
        juce::StringArray out;
        for (const auto& [k, v] : m)
            out.add(k + "=" + juce::String(v));
        return out.joinIntoString(" ");
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Map shared, second;
        shared.share(source);
        second = shared; // a copy of a sharing map shares too
        ASSERT_TRUE(second.is_shared());
        c.change(shared);
        EXPECT_EQ(text(shared), c.expected);
        EXPECT_EQ(text(source), "/a=1 /b=2 /c=3");
        EXPECT_EQ(text(second), "/a=1 /b=2 /c=3");
        c.change(source);
        EXPECT_EQ(text(second), "/a=1 /b=2 /c=3");
        source = Map{{"/a", 1}, {"/b", 2}, {"/c", 3}};
    }
    // A map that does not share is copied, never shared.
    Map own{{"/x", 1}};
    Map copy = own;
    EXPECT_FALSE(own.is_shared());
    EXPECT_FALSE(copy.is_shared());
}
