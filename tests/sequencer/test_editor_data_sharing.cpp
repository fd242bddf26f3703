// Presets of a store share motion and sequence data nobody changed; a change, a copy or a file
// read stays with the preset it was made to.

#include "SeqDataFixture.h"

using tq_test::SeqDataFixture;

namespace
{
using EditorDataSharing = SeqDataFixture;
} // namespace

TEST_F(EditorDataSharing, AChangeACopyOrAFileReadStaysWithItsPreset)
{
    const auto initial_seq = child_text(4, "Seq");
    const auto initial_motion = child_text(4, "Motion");
    ASSERT_TRUE(initial_seq.isNotEmpty());
    ASSERT_TRUE(initial_motion.isNotEmpty());
    EXPECT_EQ(child_text(7, "Seq"), initial_seq);

    // A change to one preset's data leaves every other preset as it was.
    seq(3).tracks[1].steps[0].note = 60;
    seq(3).tracks[1].steps[0].trig = true;
    motion(3).slots[1].param = 3;
    motion(3).slots[1].values[0] = 99;
    const auto changed_seq = child_text(3, "Seq");
    const auto changed_motion = child_text(3, "Motion");
    EXPECT_TRUE(changed_seq.contains("notes=\"60:")) << changed_seq;
    EXPECT_TRUE(changed_motion.contains("param=\"3\"")) << changed_motion;
    for (int other : {0, 4, 7})
    {
        SCOPED_TRACE(other);
        EXPECT_EQ(child_text(other, "Seq"), initial_seq);
        EXPECT_EQ(child_text(other, "Motion"), initial_motion);
    }

    // A copy takes the data; a later change of the copy leaves the original alone.
    slot(5).copy_editor_data(slot(3));
    EXPECT_EQ(child_text(5, "Seq"), changed_seq);
    seq(5).gate = 40;
    motion(5).slots[1].values[0] = 1;
    EXPECT_EQ(child_text(3, "Seq"), changed_seq);
    EXPECT_EQ(child_text(3, "Motion"), changed_motion);
    EXPECT_NE(child_text(5, "Seq"), changed_seq);

    // A preset read from text carries that text's data, and the initial data again after a
    // preset without any; changing it then leaves the others alone too.
    slot(6).load_xml(*element_of(3));
    EXPECT_EQ(child_text(6, "Seq"), changed_seq);
    EXPECT_EQ(child_text(6, "Motion"), changed_motion);
    slot(6).load_xml(*element_of(4));
    EXPECT_EQ(child_text(6, "Seq"), initial_seq);
    EXPECT_EQ(child_text(6, "Motion"), initial_motion);
    seq(6).bpm = 99.0f;
    EXPECT_EQ(child_text(4, "Seq"), initial_seq);

    // Back to the defaults: the initial data, whatever the preset held.
    slot(3).init("Init", false, false, false, -1, -1);
    EXPECT_EQ(child_text(3, "Seq"), initial_seq);
    EXPECT_EQ(child_text(3, "Motion"), initial_motion);
    EXPECT_TRUE(child_text(5, "Seq").contains("gate=\"40\"")) << "the copy keeps its own";
}
