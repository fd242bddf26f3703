/*
 * Checks how qvr_midi::AttributesDB moves per-sound attributes between memory and an XML file in a
 * temporary folder. A test changes entries through one database, then inspects the text on disk or
 * opens a second, fresh database on the same path, so data passes between the two only through the
 * file. The path has to be set before read(), and a database takes in a file just once, so seeing
 * a changed file needs a new object. Broken input and injected write faults show what happens to
 * the file already there.
 */
#include "TestSupport.h"

#include "platform/SafeFile.h"
#include "presets/AttributesDB.h"

#include <gtest/gtest.h>

using qvr_midi::AttributesDB;

namespace
{
struct AttributesFixture : public ::testing::Test
{
    // Creates the directory but not the file, so a test that writes nothing first opens its
    // database on a missing file.
    AttributesFixture() { folder.createDirectory(); }

    /** A database pointed at the test file and read. */
    std::unique_ptr<AttributesDB> open_db()
    {
        auto db = std::make_unique<AttributesDB>();
        db->set_path(file);
        db->read();
        return db;
    }

    // Declaration order matters: folder is built from root and file from folder, and members are
    // initialised in the order they are declared.
    tq_test::TempDataRoot root;
    juce::File folder = root.root().getChildFile("user");
    juce::File file = folder.getChildFile("VirePatches_custom.xml");
};
} // namespace

TEST_F(AttributesFixture, ExtraAttributeAloneIsWrittenAsTheOnlyAttributeBesideTheName)
{
    auto db = open_db();
    // No write() follows, so set_attribute() itself has to bring the file up to date before it is
    // loaded below.
    db->set_attribute("Pad", "/osc1/wave", "abc");

    const auto text = file.loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE(text.contains("\r\n"));
    auto root = juce::parseXML(text);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), "AttributesDB");
    auto* list = root->getChildByName("Patches");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getNumChildElements(), 1);
    auto* patch = list->getFirstChildElement();
    EXPECT_EQ(patch->getTagName(), "Patch");
    // Two attributes means that category, genre and rating, still at their defaults, are left out
    // of the element.
    ASSERT_EQ(patch->getNumAttributes(), 2);
    EXPECT_EQ(patch->getAttributeName(0), "name");
    EXPECT_EQ(patch->getStringAttribute("name"), "Pad");
    // Slashes in a key become underscores in the attribute name: "/osc1/wave" is stored as
    // "_osc1_wave".
    EXPECT_EQ(patch->getStringAttribute("_osc1_wave"), "abc");

    auto again = open_db();
    EXPECT_EQ(again->get_attribute("Pad", "/osc1/wave", "none"), "abc");
    EXPECT_TRUE(again->has_attribute("Pad", "/osc1/wave"));
    EXPECT_FALSE(again->has_attribute("Pad", "/osc2/wave"));
    EXPECT_EQ(again->get_attribute("Lead", "/osc1/wave", "none"), "none");
}

TEST_F(AttributesFixture, EntriesSurviveAWriteAndReadIncludingKeysWithUnderscores)
{
    auto db = open_db();
    // This reference is used again after more entries were added, so get_or_create() must not move
    // existing entries in memory.
    auto& pad = db->get_or_create("Pad");
    pad.category = 9;
    pad.genre = 2;
    // Zero is a rating in its own right and has to be written; the unrated state is -1.
    pad.rating = 0;
    pad.extra["/osc1/shape_amount"] = "x";
    pad.extra["/osc2/wave"] = "y";
    db->get_or_create("Plain"); // defaults only: not written
    auto& unrated = db->get_or_create("Back");
    unrated.rating = 3;
    ASSERT_TRUE(db->write());
    unrated.rating = -1; // back to nothing: leaves the file, stays in memory
    ASSERT_TRUE(db->write());
    EXPECT_TRUE(db->contains("Back"));

    auto again = open_db();
    ASSERT_TRUE(again->contains("Pad"));
    EXPECT_FALSE(again->contains("Plain"));
    EXPECT_FALSE(again->contains("Back"));
    const auto* entry = again->find("Pad");
    EXPECT_EQ(entry->category, 9);
    EXPECT_EQ(entry->genre, 2);
    EXPECT_EQ(entry->rating, 0);
    // Comparing whole maps proves that keys come back exactly: the underscore in "shape_amount"
    // must not return as a slash.
    EXPECT_EQ(entry->extra, pad.extra);
}

TEST_F(AttributesFixture, ReadingTakesLeadingNumbersAndTheLaterOfTwoEntries)
{
    // The root tag differs in case, the list is not called "Patches" and one child is not called
    // "Patch", yet the elements are still read. The last child has no name and still makes an
    // entry.
    file.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<attributesdb><List>"
                         "<Patch name=\"Pad\" cat=\"12x\" rating=\"abc\" a_b=\"1\"/>"
                         "<Patch name=\"Pad\" genre=\"-3\"/><Other cat=\"4\"/></List></attributesdb>\r\n");
    auto db = open_db();
    ASSERT_FALSE(db->read_failed());
    const auto* pad = db->find("Pad");
    ASSERT_NE(pad, nullptr);
    // Replacement is complete, not a merge: the first element's 12 does not survive in the second,
    // which has no cat attribute.
    EXPECT_EQ(pad->category, 0); // the later element replaced the first
    EXPECT_EQ(pad->genre, -3);
    const auto* unnamed = db->find("");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->category, 4);

    file.replaceWithText("<AttributesDB><Patches><Patch name=\"Pad\" cat=\"12x\" rating=\"abc\" a_b=\"1\"/>"
                         "</Patches></AttributesDB>");
    auto second = open_db();
    // Only leading digits count, so "12x" gives 12. Text without any gives 0, which is a rating of
    // 0 and not the unrated -1.
    EXPECT_EQ(second->find("Pad")->category, 12);
    EXPECT_EQ(second->find("Pad")->rating, 0);
    EXPECT_EQ(second->get_attribute("Pad", "a/b", {}), "1"); // files of older versions keep their meaning
}

TEST_F(AttributesFixture, AFileThatCannotBeReadIsKeptAndMovedAsideBeforeTheNextWrite)
{
    const juce::String broken =
        "<AttributesDB><Patches><Patch name=\"Pad\" cat=\"3\"/></Patches>"; // truncated
    // Two kinds of unreadable content: XML that does not parse, and well-formed XML whose root
    // element is not the expected one.
    for (const auto& content : {broken, juce::String("<Other/>")})
    {
        // Removes the copy left by the previous pass; otherwise the check for it below could
        // succeed on old content.
        file.getSiblingFile(file.getFileName() + ".bad").deleteFile();
        file.replaceWithText(content);
        auto db = open_db();
        EXPECT_TRUE(db->read_failed());
        // The truncated text holds a complete "Pad" element, but a failed read takes over nothing
        // from it.
        EXPECT_FALSE(db->contains("Pad"));
        EXPECT_EQ(file.loadFileAsString(), content) << "reading changes nothing";

        db->get_or_create("Lead").rating = 4;
        ASSERT_TRUE(db->write());
        const auto aside = file.getSiblingFile(file.getFileName() + ".bad");
        EXPECT_EQ(aside.loadFileAsString(), content) << "the user's file is kept";
        EXPECT_TRUE(file.loadFileAsString().contains("Lead"));
    }
}

TEST_F(AttributesFixture, AFailedWriteLeavesThePreviousFileIntact)
{
    auto db = open_db();
    db->get_or_create("Pad").rating = 2;
    ASSERT_TRUE(db->write());
    const auto before = file.loadFileAsString();

    db->get_or_create("Lead").rating = 4;
    for (auto fault :
         {qvr_platform::WriteFault::open, qvr_platform::WriteFault::midway, qvr_platform::WriteFault::rename})
    {
        // The fault lasts for one pass of the loop, so the write after the loop runs without any.
        qvr_platform::ScopedWriteFault failing(fault);
        EXPECT_FALSE(db->write());
        EXPECT_EQ(file.loadFileAsString(), before);
    }
    // One child means that no temporary file stays behind, whichever stage of the write failed.
    EXPECT_EQ(folder.getNumberOfChildFiles(
                  juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
              1);
    EXPECT_TRUE(db->write()) << "the next write stores everything";
    EXPECT_TRUE(file.loadFileAsString().contains("Lead"));
}

TEST_F(AttributesFixture, AReadWithoutAPathDoesNotUseUpTheOneRead)
{
    file.replaceWithText(
        "<AttributesDB><Patches><Patch name=\"Pad\" rating=\"1\"/></Patches></AttributesDB>");
    AttributesDB db;
    db.read(); // no path yet
    EXPECT_FALSE(db.is_read());
    db.set_path(file);
    db.read();
    EXPECT_TRUE(db.is_read());
    EXPECT_EQ(db.find("Pad")->rating, 1);

    // A later change of path reads nothing more; the next write keeps what the new file held.
    const auto other = folder.getChildFile("Other_custom.xml");
    // This file exists before the database is pointed at it, and its content never reaches memory,
    // so a plain overwrite would lose "Old".
    other.replaceWithText(
        "<AttributesDB><Patches><Patch name=\"Old\" rating=\"2\"/></Patches></AttributesDB>");
    db.set_path(other);
    // Does nothing, because the one read was used on the first path.
    db.read();
    EXPECT_FALSE(db.contains("Old"));
    ASSERT_TRUE(db.write());
    EXPECT_TRUE(other.getSiblingFile("Other_custom.xml.bad").loadFileAsString().contains("Old"));
}
