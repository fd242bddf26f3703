/*
 * Exercises the file-replacing functions with faults injected at chosen stages of a write. The
 * rule under test is that a target keeps its old state or gets the complete new contents, and that
 * no temporary file stays behind, with and without a batch of unflushed writes. The last case
 * covers moving a file out of the way under a name that is still free.
 */
#include "TestSupport.h"

#include "platform/SafeFile.h"

#include <gtest/gtest.h>

using qvr_platform::WriteFault;

TEST(SafeFiles, AFailedWriteLeavesTheOldFileAndNoTemporaryBehind)
{
    tq_test::TempDataRoot root;
    const auto target = root.root().getChildFile("data.xml");
    target.replaceWithText("previous");
    const juce::String next = "the new contents";

    for (auto fault : {WriteFault::open, WriteFault::midway, WriteFault::rename})
    {
        // The fault lasts as long as this object, so it ends with each pass and the writes after
        // the loop go through.
        qvr_platform::ScopedWriteFault failing(fault);
        juce::String error;
        EXPECT_FALSE(qvr_platform::replace_file_with_text(target, next, &error));
        EXPECT_TRUE(error.contains("injected")) << error;
        EXPECT_EQ(target.loadFileAsString(), "previous");
        // The target itself is the one file counted; a temporary left by the failed write would
        // make it two.
        EXPECT_EQ(root.root().getNumberOfChildFiles(juce::File::findFiles, "*"), 1);
    }

    EXPECT_TRUE(qvr_platform::replace_file_with_text(target, next));
    EXPECT_EQ(target.loadFileAsString(), next);
    EXPECT_TRUE(qvr_platform::replace_file(root.root().getChildFile("new.bin"), "\x01\x02", 2));
    EXPECT_EQ(root.root().getChildFile("new.bin").getSize(), 2);

    juce::String error;
    EXPECT_FALSE(
        qvr_platform::replace_file_with_text(root.root().getChildFile("no/such/folder.xml"), "x", &error));
    EXPECT_TRUE(error.contains("folder missing"));
}

TEST(SafeFiles, ABatchOfUnflushedWritesCreatesNewFilesWholeOrNotAtAll)
{
    // A batch makes its new files in place, or (read meanwhile by another thread) renamed into
    // place, which only a failing rename tells apart from outside.
    using NewFiles = qvr_platform::ScopedUnflushedWrites::NewFiles;
    for (auto mode : {NewFiles::in_place, NewFiles::renamed})
    {
        SCOPED_TRACE(mode == NewFiles::in_place ? "in place" : "renamed");
        tq_test::TempDataRoot root;
        const qvr_platform::ScopedUnflushedWrites batch(mode);
        const auto fresh = root.root().getChildFile("Patch_3.xml");
        const auto existing = root.root().getChildFile("Patch_4.xml");
        existing.replaceWithText("previous");

        // A failed write leaves no file where there was none, and an existing file as it was.
        for (auto fault : {WriteFault::open, WriteFault::midway, WriteFault::rename})
        {
            qvr_platform::ScopedWriteFault failing(fault);
            // A new file written in place needs no rename, so the rename fault does not touch it
            // and the write succeeds. The existing file is replaced through a rename in both
            // modes, so it fails on each of the three faults.
            const bool made = mode == NewFiles::in_place && fault == WriteFault::rename;
            juce::String error;
            EXPECT_EQ(qvr_platform::replace_file_with_text(fresh, "new", &error), made);
            if (!made)
            {
                EXPECT_TRUE(error.contains("injected")) << error;
            }
            EXPECT_FALSE(qvr_platform::replace_file_with_text(existing, "next", &error));
            EXPECT_EQ(existing.loadFileAsString(), "previous");
            EXPECT_EQ(fresh.existsAsFile(), made);
            // Gone before the next fault, which must again find no file of that name.
            fresh.deleteFile();
            EXPECT_EQ(root.root().getNumberOfChildFiles(juce::File::findFiles, "*"), 1);
        }

        // Started after the faults, so it counts just the two writes that follow, one for each
        // target.
        const qvr_platform::ScopedWriteLog writes;
        EXPECT_TRUE(qvr_platform::replace_file_with_text(fresh, "new"));
        EXPECT_TRUE(qvr_platform::replace_file_with_text(existing, "next"));
        EXPECT_EQ(fresh.loadFileAsString(), "new");
        EXPECT_EQ(existing.loadFileAsString(), "next");
        EXPECT_EQ(writes.count(fresh), 1);
        EXPECT_EQ(writes.count(existing), 1);
        EXPECT_EQ(root.root().getNumberOfChildFiles(juce::File::findFiles, "*"), 2);
        EXPECT_EQ(root.root().getNumberOfChildFiles(juce::File::findFiles, ".*"), 0) << "no temporary file";
    }
}

TEST(SafeFiles, MovingAsideKeepsEveryEarlierCopy)
{
    tq_test::TempDataRoot root;
    const auto file = root.root().getChildFile("Patch_1.xml");
    file.replaceWithText("one");
    const auto first = qvr_platform::move_aside(file);
    // The first copy gets .bad and the next .bad2, since a taken name is not reused. With nothing
    // left to move, the result is an empty File.
    EXPECT_EQ(first.getFileName(), "Patch_1.xml.bad");
    file.replaceWithText("two");
    const auto second = qvr_platform::move_aside(file);
    EXPECT_EQ(second.getFileName(), "Patch_1.xml.bad2");
    EXPECT_EQ(first.loadFileAsString(), "one");
    EXPECT_EQ(second.loadFileAsString(), "two");
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(qvr_platform::move_aside(file), juce::File());
}
