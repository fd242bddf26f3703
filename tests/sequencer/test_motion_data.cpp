// Motion data: its XML form inside presets, the reading rules and hostile elements.

#include "SeqDataFixture.h"

#include <limits>

using qvr_midi::MotionData;
using tq_test::SeqDataFixture;

namespace
{
using MotionXml = SeqDataFixture;

std::unique_ptr<juce::XmlElement> parsed(const juce::String& text)
{
    auto element = juce::parseXML(text);
    EXPECT_NE(element, nullptr) << text;
    return element;
}

/** Lane `lane` of a slot, step by step (4 values per step). */
std::vector<int> lane_of(const MotionData::Slot& slot, int lane)
{
    std::vector<int> out;
    for (size_t s = 0; s < 4; ++s)
        out.push_back(slot.values[(size_t)lane + s * 4]);
    return out;
}

/** Every slot with known values: lane l at step s holds 100 × (slot + 1) + 10 × l + s. */
void fill(MotionData& data)
{
    data.steps_on = {true, false, true, false};
    for (auto& slot : data.slots)
    {
        slot.param = slot.index + 5;
        slot.on = false;
        slot.smooth = false;
        slot.steps_on = {false, true, true, false};
        for (int l = 0; l < 4; ++l)
            for (int s = 0; s < 4; ++s)
                slot.values[(size_t)(l + s * 4)] = 100 * (slot.index + 1) + 10 * l + s;
    }
}

bool same_slot(const MotionData& a, const MotionData& b, size_t i)
{
    const auto &x = a.slots[i], &y = b.slots[i];
    return x.param == y.param && x.on == y.on && x.smooth == y.smooth && x.values == y.values &&
           x.steps_on == y.steps_on;
}

bool same(const MotionData& a, const MotionData& b)
{
    if (a.steps_on != b.steps_on || a.slots.size() != b.slots.size())
        return false;
    for (size_t i = 0; i < a.slots.size(); ++i)
        if (!same_slot(a, b, i))
            return false;
    return true;
}
} // namespace

TEST_F(MotionXml, PresetsWriteTheMotionFormAndReadItBackExactly)
{
    auto& data = motion(3);
    ASSERT_EQ(data.slots.size(), 4u) << "data_slots";
    ASSERT_EQ(data.steps_on.size(), 4u) << "steps";
    data.steps_on = {true, true, false, true};
    // Slot 0 has values and switches but no parameter: not written.
    data.slots[0].values[0] = 42;
    data.slots[0].steps_on[2] = true;
    // The smooth slot of the documented example; lanes 1 to 3 are not written.
    auto& smooth = data.slots[1];
    smooth.param = 3;
    smooth.steps_on = {true, false, true, true};
    const int lane0[4] = {10, 0, 127, 64};
    for (int s = 0; s < 4; ++s)
    {
        smooth.values[(size_t)(s * 4)] = lane0[s];
        smooth.values[(size_t)(s * 4 + 1)] = 99;
    }
    auto& full = data.slots[2];
    full.param = 15;
    full.on = false;
    full.smooth = false;
    full.steps_on = {false, true, false, false};
    for (int l = 0; l < 4; ++l)
        for (int s = 0; s < 4; ++s)
            full.values[(size_t)(l + s * 4)] = 10 * l + s;
    full.values[3] = -5;

    const juce::String expected =
        "<Motion on=\"1101\">"
        "<Slot index=\"1\" on=\"1\" smooth=\"1\" param=\"3\" steps_on=\"1011\">"
        "<Data index=\"0\" data=\"10:0:127:64:\"/></Slot>"
        "<Slot index=\"2\" on=\"0\" smooth=\"0\" param=\"15\" steps_on=\"0100\">"
        "<Data index=\"0\" data=\"0:1:2:3:\"/><Data index=\"1\" data=\"10:11:12:13:\"/>"
        "<Data index=\"2\" data=\"20:21:22:23:\"/><Data index=\"3\" data=\"-5:31:32:33:\"/></Slot>"
        "</Motion>";
    EXPECT_EQ(child_text(3, "Motion"), expected);

    // Through the store's file: the same element comes back. Loading starts from reset data, so
    // what was not written (slot 0, the smooth slot's other lanes) reads as initial.
    ASSERT_TRUE(save_store("patches.xml"));
    fill(motion(3));
    ASSERT_TRUE(load_store("patches.xml"));
    EXPECT_EQ(child_text(3, "Motion"), expected);
    const auto& back = motion(3);
    EXPECT_EQ(back.slots[0].param, 0);
    EXPECT_EQ(back.slots[0].values[0], 0);
    EXPECT_EQ(lane_of(back.slots[1], 0), (std::vector<int>{10, 0, 127, 64}));
    EXPECT_EQ(lane_of(back.slots[1], 1), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(lane_of(back.slots[2], 3), (std::vector<int>{-5, 31, 32, 33}));
    EXPECT_FALSE(back.slots[2].on);

    // A preset element read into a preset that held other motion gives the same data.
    auto element = element_of(3);
    fill(motion(7));
    slot(7).load_xml(*element);
    EXPECT_TRUE(same(motion(7), motion(3)));
}

TEST_F(MotionXml, ReadingFollowsTheDocumentedRules)
{
    struct Case
    {
        const char* xml;
        std::function<void(const MotionData&, const MotionData&)> check; // (read, before)
    };
    const Case cases[] = {
        {"<Motion><Slot index=\"1\" on=\"1\" smooth=\"0\" param=\"2\"><Data index=\"0\" data=\"5:7:\"/>"
         "<Data index=\"2\"/></Slot></Motion>",
         [](const MotionData& d, const MotionData& before)
         {
             EXPECT_EQ(lane_of(d.slots[1], 0), (std::vector<int>{5, 7, 0, 0}));
             EXPECT_EQ(lane_of(d.slots[1], 2), (std::vector<int>{0, 0, 0, 0})) << "missing data: zeros";
             EXPECT_EQ(lane_of(d.slots[1], 1), lane_of(before.slots[1], 1)) << "no Data: kept";
             EXPECT_EQ(d.slots[1].steps_on, std::vector<bool>(4, false)) << "missing steps_on clears";
             EXPECT_TRUE(d.slots[1].on);
             EXPECT_EQ(d.steps_on, before.steps_on) << "no \"on\": page switches kept";
             EXPECT_TRUE(same_slot(d, before, 0) && same_slot(d, before, 2) && same_slot(d, before, 3));
         }},
        {"<Motion on=\"1\"/>",
         [](const MotionData& d, const MotionData& before)
         {
             EXPECT_EQ(d.steps_on, (std::vector<bool>{true, false, false, false}));
             EXPECT_EQ(d.slots[0].values, before.slots[0].values);
         }},
        {"<Motion><Slot index=\"2\" smooth=\"2\" param=\" 12abc\"/><Slot index=\"3\" smooth=\"true\" on=\"01\"/>"
         "</Motion>",
         [](const MotionData& d, const MotionData&)
         {
             EXPECT_FALSE(d.slots[2].smooth);
             EXPECT_EQ(d.slots[2].param, 12);
             EXPECT_FALSE(d.slots[2].on) << "a missing \"on\" reads as 0";
             EXPECT_FALSE(d.slots[3].smooth);
             EXPECT_TRUE(d.slots[3].on) << "\"01\" reads as 1";
         }},
        {"<Motion><Slot param=\"4\" smooth=\"1\" steps_on=\"0110\"><Data index=\"1\" data=\"9:9:9:9:\"/>"
         "<Data data=\"1:2:3:4:\"/></Slot><slot index=\"1\" param=\"9\"/><Other/></Motion>",
         [](const MotionData& d, const MotionData& before)
         {
             EXPECT_EQ(d.slots[0].param, 4) << "a missing index is slot 0";
             EXPECT_EQ(lane_of(d.slots[0], 0), (std::vector<int>{1, 2, 3, 4}));
             EXPECT_EQ(lane_of(d.slots[0], 1), lane_of(before.slots[0], 1)) << "smooth: other lanes skipped";
             EXPECT_EQ(d.slots[0].steps_on, (std::vector<bool>{false, true, true, false}));
             EXPECT_TRUE(same_slot(d, before, 1)) << "tags are matched exactly";
         }},
        {"<Patch name=\"x\"><Parameters/></Patch>",
         [](const MotionData& d, const MotionData& before) { EXPECT_TRUE(same(d, before)); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        auto& data = motion(5);
        fill(data);
        const MotionData before = data;
        data.load_xml(*parsed(c.xml));
        c.check(data, before);
    }
}

TEST_F(MotionXml, HostileElementsAreRefusedOrClampedAndTouchNothingElse)
{
    const juce::String ones = juce::String::repeatedString("1", 100000);
    const juce::String many = juce::String::repeatedString("7:", 100000);
    struct Case
    {
        juce::String xml;
        std::function<void(const MotionData&, const MotionData&)> check;
    };
    const auto unchanged = [](const MotionData& d, const MotionData& before) { EXPECT_TRUE(same(d, before)); };
    const Case cases[] = {
        // Slots outside the data.
        {"<Motion><Slot index=\"4\" param=\"1\"/><Slot index=\"-1\" param=\"1\"/>"
         "<Slot index=\"99999999999999999999\" param=\"1\"/><Slot index=\"-99999999999999999999\"/></Motion>",
         unchanged},
        // Lanes outside the slot: the slot's switches are read, its values are not touched.
        {"<Motion><Slot index=\"1\" on=\"1\" smooth=\"0\" param=\"6\" steps_on=\"1111\">"
         "<Data index=\"4\" data=\"1:1:1:1:\"/><Data index=\"-1\" data=\"1:\"/>"
         "<Data index=\"4294967296\" data=\"1:\"/></Slot></Motion>",
         [](const MotionData& d, const MotionData& before)
         {
             EXPECT_EQ(d.slots[1].values, before.slots[1].values);
             EXPECT_EQ(d.slots[1].steps_on, std::vector<bool>(4, true));
         }},
        // Huge texts and numbers: only the configured steps are read; values stop at the int range.
        {"<Motion on=\"" + ones + "\"><Slot index=\"0\" smooth=\"0\" param=\"15\" steps_on=\"" + ones +
             "\"><Data index=\"1\" data=\"" + many + "\"/><Data index=\"2\" "
             "data=\"99999999999999999999:-99999999999999999999:2147483648:-2147483649:\"/></Slot></Motion>",
         [](const MotionData& d, const MotionData& before)
         {
             constexpr int hi = std::numeric_limits<int>::max(), lo = std::numeric_limits<int>::min();
             EXPECT_EQ(d.steps_on, std::vector<bool>(4, true));
             EXPECT_EQ(d.slots[0].steps_on, std::vector<bool>(4, true));
             EXPECT_EQ(d.slots[0].values.size(), 16u);
             EXPECT_EQ(lane_of(d.slots[0], 1), (std::vector<int>{7, 7, 7, 7}));
             EXPECT_EQ(lane_of(d.slots[0], 2), (std::vector<int>{hi, lo, hi, lo}));
             EXPECT_EQ(d.slots[0].param, 15);
             EXPECT_TRUE(same_slot(d, before, 1));
         }},
        // A parameter outside the configured list binds nothing.
        {"<Motion><Slot index=\"1\" param=\"16\"/><Slot index=\"2\" param=\"-7\"/></Motion>",
         [](const MotionData& d, const MotionData&)
         {
             EXPECT_EQ(d.slots[1].param, 0);
             EXPECT_EQ(d.slots[2].param, 0);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml.substring(0, 120));
        auto& data = motion(5);
        fill(data);
        const MotionData before = data;
        data.load_xml(*parsed(c.xml));
        ASSERT_EQ(data.slots.size(), 4u);
        c.check(data, before);
    }
}
