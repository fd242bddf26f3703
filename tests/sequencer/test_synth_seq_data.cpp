// Step-sequence data: its XML form inside presets, the reading rules and hostile elements.

#include "SeqDataFixture.h"

using qvr_midi::SynthSeqData;
using tq_test::SeqDataFixture;

namespace
{
using SeqXml = SeqDataFixture;

// The caller owns the element. A failed parse is reported with its text, but the null pointer is
// still returned and the callers dereference it at once, so every text passed in must be
// well-formed.
std::unique_ptr<juce::XmlElement> parsed_xml(const juce::String& text)
{
    auto element = juce::parseXML(text);
    EXPECT_NE(element, nullptr) << text;
    return element;
}

/** Every track with known steps, some switches off and settings of its own. */
void fill(SynthSeqData& d)
{
    for (auto& track : d.tracks)
        for (int p = 0; p < 16; ++p)
        {
            auto& step = track.steps[(size_t)p];
            // Steps differ within a track and the same step differs between tracks: step 0 holds
            // 36 on track 0 and 48 on track 1. Swapped or shifted values therefore show up in a
            // comparison.
            step.note = 36 + track.index * 12 + p;
            step.velocity = 127 - p;
            // The remainder keeps the gate below 100: step 14 gives 98, step 15 gives 105 and so
            // 5.
            step.gate = (p * 7) % 100;
            step.trig = (p + track.index) % 3 == 0;
            step.flag = p % 5 == 1;
        }
    // The switches turned off differ between "on" and "active", so a mix-up of the two lists is
    // noticed.
    d.on[3] = d.on[15] = false;
    d.active[0] = false;
    d.gate = 55;
    // A float holds 133.5 exactly, which lets the tests compare the tempo with == after its trip
    // through text.
    d.bpm = 133.5f;
    d.swing = 62;
    d.res = 3;
    d.length = 12;
}

bool same_steps(const SynthSeqData& a, const SynthSeqData& b, size_t track)
{
    return a.tracks[track].steps == b.tracks[track].steps;
}

// Compares the steps of the four tracks and every setting that fill() changes. A setting added to
// the sequence must be added here too, or its loss goes unnoticed.
bool same(const SynthSeqData& a, const SynthSeqData& b)
{
    for (size_t t = 0; t < 4; ++t)
        if (!same_steps(a, b, t))
            return false;
    return a.on == b.on && a.active == b.active && a.gate == b.gate && a.bpm == b.bpm && a.swing == b.swing &&
           a.res == b.res && a.length == b.length;
}

// Each entry ends with its colon: zeros(2) is "0:0:". A full lane of 16 is thus "60:" followed by
// zeros(15).
juce::String zeros(int n)
{
    return juce::String::repeatedString("0:", n);
}
} // namespace

TEST_F(SeqXml, PresetsWriteTheSequenceFormAndReadItBackExactly)
{
    // Left without its closing so that either "/>" or "><Track" can follow.
    const juce::String fresh = "<Seq on=\"1111111111111111\" active=\"1111111111111111\" len=\"16\" gate=\"0\" "
                               "bpm=\"20.0\" swing=\"0\" res=\"0\"";
    EXPECT_EQ(child_text(3, "Seq"), fresh + "/>");

    // One trigger: "index" and "trigs" only. A note 60 on step 0: "60:" and fifteen "0:".
    seq(3).tracks[2].steps[5].trig = true;
    seq(3).tracks[0].steps[0].note = 60;
    // Tracks 1 and 3 have nothing set and are left out, as are the all-zero lanes of the tracks
    // written. Step 5 is the sixth character of "trigs".
    EXPECT_EQ(child_text(3, "Seq"), fresh + "><Track index=\"0\" notes=\"60:" + zeros(15) +
                                        "\"/><Track index=\"2\" trigs=\"0000010000000000\"/></Seq>");
    ASSERT_TRUE(save_store("one.xml"));
    // Reset in memory first, so that the values checked below can only come from the file.
    seq(3) = SynthSeqData();
    ASSERT_TRUE(load_store("one.xml"));
    EXPECT_EQ(seq(3).tracks[2].steps[5].trig, true);
    EXPECT_EQ(seq(3).tracks[0].steps[0].note, 60);

    // Every value, the user's length and the second flag survive the store's file.
    fill(seq(4));
    const auto written = child_text(4, "Seq");
    // The leading space makes the match start at an attribute's name, not at the tail of a longer
    // one.
    EXPECT_TRUE(written.contains(" length=\"12\"")) << written;
    // fill() flags the steps with p % 5 == 1, which are 1, 6 and 11.
    EXPECT_TRUE(written.contains(" flags=\"0100001000010000\"")) << written;
    EXPECT_TRUE(written.contains(" bpm=\"133.5\"")) << written;
    const SynthSeqData expected = seq(4);
    ASSERT_TRUE(save_store("full.xml"));
    seq(4) = SynthSeqData();
    ASSERT_TRUE(load_store("full.xml"));
    EXPECT_TRUE(same(seq(4), expected));
    EXPECT_EQ(child_text(4, "Seq"), written);

    // Copying a preset's sequence copies all of it.
    SynthSeqData copy;
    copy = seq(4);
    EXPECT_TRUE(same(copy, expected));
}

TEST_F(SeqXml, ReadingFollowsTheDocumentedRules)
{
    struct Case
    {
        juce::String xml;
        std::function<void(const SynthSeqData&, const SynthSeqData&)> check; // (read, before)
    };
    const Case cases[] = {
        {"<Seq on=\"1\" active=\"0101\" gate=\"9\" bpm=\"99.5\"><Track index=\"1\" notes=\"1:2:3\" "
         "vels=\"" + zeros(16) + "5:6:\"/><track index=\"2\" notes=\"1:\"/><Other/></Seq>",
         [](const SynthSeqData& d, const SynthSeqData& before)
         {
             auto on = std::vector<bool>(16, false);
             on[0] = true;
             EXPECT_EQ(d.on, on);
             auto active = std::vector<bool>(16, false);
             active[1] = active[3] = true;
             EXPECT_EQ(d.active, active);
             EXPECT_EQ(d.gate, 9);
             EXPECT_EQ(d.bpm, 99.5f);
             // fill() set swing to 62 and res to 3, so a missing "swing" or "res" resets to 0,
             // unlike a missing "length".
             EXPECT_EQ(d.swing, 0);
             EXPECT_EQ(d.res, 0);
             EXPECT_EQ(d.length, before.length) << "no \"length\": kept";
             const auto& steps = d.tracks[1].steps;
             EXPECT_EQ(steps[0].note, 1);
             EXPECT_EQ(steps[2].note, 3);
             EXPECT_EQ(steps[3].note, 0) << "fewer parts: zeros";
             EXPECT_EQ(steps[15].velocity, 0) << "parts past 16 ignored";
             EXPECT_EQ(steps[4].gate, 0) << "a missing lane reads as zeros";
             EXPECT_FALSE(steps[0].trig);
             // fill() sets this flag, so a kept flag can be told from a cleared one.
             EXPECT_EQ(steps[1].flag, before.tracks[1].steps[1].flag) << "no \"flags\": kept";
             EXPECT_TRUE(same_steps(d, before, 0) && same_steps(d, before, 2) && same_steps(d, before, 3))
                 << "other tracks and a lower-case \"track\" change nothing";
         }},
        // The sequence inside a preset element, or its own element as a single file hands it over.
        {"<Patch><Seq gate=\"4\"/></Patch>",
         [](const SynthSeqData& d, const SynthSeqData&) { EXPECT_EQ(d.gate, 4); }},
        // No "Seq" at all: nothing changes (switches, tempo and settings included).
        {"<Patch name=\"x\" on=\"0\" bpm=\"1\"><Parameters/></Patch>",
         [](const SynthSeqData& d, const SynthSeqData& before) { EXPECT_TRUE(same(d, before)); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        auto& data = seq(5);
        // Refilled for each case, so no case depends on the one before, and kept values differ
        // from zeros.
        fill(data);
        const SynthSeqData before = data;
        // The parsed element lives only until the end of this statement.
        data.load_xml(*parsed_xml(c.xml));
        c.check(data, before);
    }
}

TEST_F(SeqXml, HostileElementsAreRefusedOrClampedAndTouchNothingElse)
{
    const juce::String ones = juce::String::repeatedString("1", 100000);
    struct Case
    {
        juce::String xml;
        std::function<void(const SynthSeqData&, const SynthSeqData&)> check;
    };
    const Case cases[] = {
        // Tracks outside 0 to 3 change no track.
        {"<Seq><Track index=\"4\" notes=\"1:\"/><Track index=\"-1\" notes=\"1:\"/>"
         "<Track index=\"4294967296\" notes=\"1:\"/><Track index=\"99999999999999999999\" trigs=\"1\"/></Seq>",
         [](const SynthSeqData& d, const SynthSeqData& before)
         {
             // 4294967296 is 2 to the power 32 and becomes 0 if cut to 32 bits. Track 0 would then
             // get note 1 in place of 36.
             for (size_t t = 0; t < 4; ++t)
                 EXPECT_TRUE(same_steps(d, before, t)) << t;
         }},
        // Values and settings out of range are clamped; long texts are read up to the step count.
        {"<Seq on=\"" + ones + "\" active=\"" + ones + "\" gate=\"5000\" swing=\"-3\" res=\"99999999999\" "
         "bpm=\"1e308\" length=\"9999\"><Track index=\"3\" notes=\"300:-5:99999999999999999999:\" "
         "vels=\"128:\" gates=\"-1:1000:\" trigs=\"" + ones + "\" flags=\"" + ones + "\"/></Seq>",
         [](const SynthSeqData& d, const SynthSeqData& before)
         {
             EXPECT_EQ(d.on, std::vector<bool>(16, true));
             EXPECT_EQ(d.active, std::vector<bool>(16, true));
             EXPECT_EQ(d.gate, 100);
             EXPECT_EQ(d.swing, 0);
             EXPECT_EQ(d.res, 127);
             // 1e308 fits a double but not a float, so the limit has to apply before the value is
             // narrowed.
             EXPECT_EQ(d.bpm, 999.0f);
             EXPECT_EQ(d.length, 16);
             const auto& steps = d.tracks[3].steps;
             // The 100000-character texts must not grow the list. The assertion also ends this
             // check before the indexing below.
             ASSERT_EQ(steps.size(), 16u);
             EXPECT_EQ(steps[0].note, 127);
             EXPECT_EQ(steps[1].note, 0);
             EXPECT_EQ(steps[2].note, 127);
             EXPECT_EQ(steps[0].velocity, 127);
             EXPECT_EQ(steps[0].gate, 0);
             // A step's gate goes up to 127, while the sequence's own gate stops at 100.
             EXPECT_EQ(steps[1].gate, 127);
             EXPECT_TRUE(steps[15].trig && steps[15].flag);
             EXPECT_TRUE(same_steps(d, before, 0));
         }},
        {"<Seq bpm=\"nan\" length=\"-2\"/>",
         [](const SynthSeqData& d, const SynthSeqData&)
         {
             // NaN compares false with every number, so an ordinary range comparison does not
             // catch it. It has to end as 0 here.
             EXPECT_EQ(d.bpm, 0.0f);
             EXPECT_EQ(d.length, 0);
         }},
        {"<Seq bpm=\"-40\" res=\"-3\"/>",
         [](const SynthSeqData& d, const SynthSeqData&)
         {
             EXPECT_EQ(d.bpm, 0.0f);
             EXPECT_EQ(d.res, 0);
         }},
    };
    for (const auto& c : cases)
    {
        // Shortened because one case carries four texts of 100000 characters.
        SCOPED_TRACE(c.xml.substring(0, 120));
        auto& data = seq(5);
        fill(data);
        const SynthSeqData before = data;
        data.load_xml(*parsed_xml(c.xml));
        // Stops the test before the checks index the four tracks.
        ASSERT_EQ(data.tracks.size(), 4u);
        c.check(data, before);
    }
}
