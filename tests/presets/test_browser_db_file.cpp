// The browser database's entries, its file, its folder list and its kept attributes.
#include "BrowserFixture.h"

#include "platform/SafeFile.h"
#include "core/AppState.h"

using tq_test::BrowserFixture;

namespace
{
struct BrowserDBFile : public BrowserFixture
{
    /** Adds an entry with the given pack folder and fields straight into a database. */
    static void put(qvr_audio_app::BrowserDB& db, const juce::String& id, const juce::String& path,
                    int offset, const juce::String& name = "Sound")
    {
        // A failed ASSERT in a helper leaves only the helper, so the calling test goes on. The
        // offset decides the pack: -1 stands for a whole file, filed under the name of its folder,
        // while 0 or more stands for a sound in a bank, filed under the bank file's name without
        // extension.
        ASSERT_TRUE(db.add_entry(nullptr, 0, path, name, offset, id));
    }

    // Gives an absolute path below the temporary root. The tests here only store such paths in
    // entries and never create the sound files.
    juce::String root_path(const juce::String& rest) const
    {
        return data_root.root().getChildFile(rest).getFullPathName();
    }
};
} // namespace

TEST_F(BrowserDBFile, FileKeepsEveryFieldInItsAttributeAndReadsBackByTheKeepFlags)
{
    {
        // Keeps genres but not categories, so one entry shows both ways of writing. The block ends
        // the database's life before the file is examined.
        auto db = make_db(false, true);
        put(*db, "aa", root_path("Bass/one.syx"), -1, "One");
        put(*db, "bb", root_path("Bank.syx"), 527, "Two");
        // Pack number 0 looks through all packs; numbers from 1 pick a single one.
        auto* one = db->find_entry(0, "aa");
        one->patch_category = 5;
        one->category = 9; // not kept: not written
        one->patch_genre = 2;
        one->genre = 7; // kept: replaces the patch genre
        one->rating = 3;
        // A flag beside the value lets a stored 0 differ from a slot that was never set.
        one->user_set[3] = true;
        one->user_values[3] = 0;
        one->user_set[11] = true;
        one->user_values[11] = 42;
        ASSERT_TRUE(db->save());
    }

    const auto text = app->get_user_folder().getChildFile("browserdb.xml").loadFileAsString();
    auto root = juce::parseXML(text);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->hasTagName("BrowserDB"));
    auto* list = root->getChildByName("Patches");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getNumChildElements(), 2);
    // Packs in name order: "Bank" (the bank file) before "Bass" (the folder).
    auto* bank = list->getChildElement(0);
    auto* single = list->getChildElement(1);
    juce::StringArray names;
    for (int i = 0; i < single->getNumAttributes(); ++i)
        names.add(single->getAttributeName(i) + "=" + single->getAttributeValue(i));
    // Compares names, values and their order in one string. The single cat attribute carries
    // patch_category (5, not 9) because categories are not kept, while genre carries the entry's
    // own 7. The offset is missing since -1 means a whole file, and only the two user slots that
    // were set appear.
    EXPECT_EQ(names.joinIntoString(" "), "type=0 id=aa index=0 path=" + root_path("Bass/one.syx") +
                                             " name=One cat=5 genre=7 rating=3 user_3=0 user_11=42");
    EXPECT_EQ(bank->getStringAttribute("offset"), "527");
    EXPECT_EQ(bank->getStringAttribute("type"), "1");
    // An unrated entry holds -1, which is expressed by leaving the attribute out.
    EXPECT_FALSE(bank->hasAttribute("rating"));
    EXPECT_TRUE(text.contains("\r\n"));

    auto db = make_db(false, true);
    auto* one = db->find_entry(0, "aa");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->patch_category, 5);
    // The file has one cat attribute and the flags decide which field receives it. With categories
    // not kept, the 5 goes to patch_category and this field stays at its default.
    EXPECT_EQ(one->category, 0);
    EXPECT_EQ(one->genre, 7);
    // The patch genre 2 was not written, because the kept 7 took its place, so it cannot come
    // back.
    EXPECT_EQ(one->patch_genre, 0);
    EXPECT_EQ(one->rating, 3);
    EXPECT_EQ(one->offset, -1);
    EXPECT_TRUE(one->user_set[3]);
    EXPECT_EQ(one->user_values[11], 42);
    EXPECT_FALSE(one->user_set[0]);
    EXPECT_EQ(db->get_pack_names(false), juce::StringArray({"Bank", "Bass"}));
    EXPECT_EQ(db->get_genre("aa"), 7);
    EXPECT_EQ(db->get_category("aa"), 5); // categories not kept: the patch's
}

TEST_F(BrowserDBFile, ReadingTakesTypeOffsetAndDuplicatesAsTheyCome)
{
    const auto bank = root_path("Bank.syx");
    juce::XmlElement root("BrowserDB");
    auto* list = root.createNewChildElement("Patches");
    // A null type or offset leaves that attribute out, which is different from writing an empty
    // one.
    auto add = [&](const char* type, const char* id, const char* offset, const char* name)
    {
        auto* e = list->createNewChildElement("Entry");
        if (type != nullptr)
            e->setAttribute("type", type);
        e->setAttribute("id", id);
        e->setAttribute("path", bank);
        e->setAttribute("name", name);
        if (offset != nullptr)
            e->setAttribute("offset", offset);
    };
    // A bank entry without an offset starts at 0, the first sound of the bank.
    add("1", "a", nullptr, "no offset");
    // Type 0 overrides the stored 1054: a whole file has no position, so the entry gets -1.
    add("0", "b", "1054", "whole file");
    // Same id and same pack twice: the later element wins, leaving "second" at 1054.
    add("1", "c", "527", "first");
    add("1", "c", "1054", "second");
    // A missing type counts as 0, so the offset 5 is dropped as well.
    add(nullptr, "d", "5", "no type");
    app->get_user_folder().getChildFile("browserdb.xml").replaceWithText(root.toString());

    auto db = make_db();
    struct Row
    {
        const char* id;
        int type, offset;
        const char* name;
        const char* pack;
    };
    for (const auto& r : {Row{"a", 1, 0, "no offset", "Bank"}, Row{"c", 1, 1054, "second", "Bank"},
                          Row{"b", 0, -1, "whole file", ""}, Row{"d", 0, -1, "no type", ""}})
    {
        const auto* e = db->find_entry(0, r.id);
        ASSERT_NE(e, nullptr) << r.id;
        EXPECT_EQ(e->type, r.type) << r.id;
        EXPECT_EQ(e->offset, r.offset) << r.id;
        EXPECT_EQ(e->name, r.name) << r.id;
        // A blank pack in the table means that it is not compared. Those entries are whole files
        // lying directly in the temporary root, so their pack follows that folder's name.
        if (juce::String(r.pack).isNotEmpty())
        {
            EXPECT_EQ(e->pack, r.pack) << r.id;
        }
    }
    // Five elements were written, but the two with id "c" share one entry.
    EXPECT_EQ(db->get_count(), 4);
}

TEST_F(BrowserDBFile, KeepFlagsSetAfterLoadingReadTheFileAgain)
{
    {
        auto db = make_db(true, true);
        put(*db, "aa", root_path("Pads/a.syx"), -1);
        db->set_category("aa", 8, false);
        // Only this call asks for a save, and it writes the category set just before as well.
        db->set_genre("aa", 4, true);
    }
    auto db = make_db(false, false);
    // With the flags off, the saved 8 is taken as the sound's own category.
    EXPECT_EQ(db->find_entry(0, "aa")->patch_category, 8);
    // Changing the flags changes which field an attribute belongs to, so the values must be sorted
    // anew: the 8 moves from patch_category to category, and patch_category returns to 0.
    db->set_keeps_attributes(true, true);
    const auto* e = db->find_entry(0, "aa");
    EXPECT_EQ(e->category, 8);
    EXPECT_EQ(e->genre, 4);
    EXPECT_EQ(e->patch_category, 0);
}

TEST_F(BrowserDBFile, AttributesReachEveryCopyOfASoundAndSaveOnlyWhenAsked)
{
    auto db = make_db(true, true);
    // One id in three packs: two folders and a bank file. Ids are unique only within a pack.
    put(*db, "same", root_path("A/x.syx"), -1);
    put(*db, "same", root_path("B/x.syx"), -1);
    put(*db, "same", root_path("C.syx"), 0);
    put(*db, "other", root_path("A/y.syx"), -1);
    const auto file = db->get_file();

    db->set_rating("same", 4, false);
    EXPECT_FALSE(file.existsAsFile());
    // The save flag stores the whole database, including the rating set a moment ago without
    // saving.
    db->set_category("same", 6, true);
    ASSERT_TRUE(file.existsAsFile());
    for (const auto& pack : {"A", "B", "C"})
    {
        const auto& e = db->get_packs().at(pack).at("same");
        EXPECT_EQ(e.rating, 4) << pack;
        EXPECT_EQ(e.category, 6) << pack;
    }
    EXPECT_EQ(db->get_rating("other"), -1);
    // An unknown id gives the same -1 as an unrated sound, so callers cannot tell the two apart by
    // this value.
    EXPECT_EQ(db->get_rating("missing"), -1);
    EXPECT_EQ(db->get_attribute(7, "same"), -1);
    EXPECT_EQ(db->find_entry(2, "same"), &db->get_packs().at("B").at("same")); // pack k: pack_names[k - 1]
    EXPECT_EQ(db->find_entry(-1, "same"), nullptr);
    EXPECT_EQ(db->find_entry(9, "same"), nullptr);
    // With true, the number of entries follows each name: "A" holds "same" and "other", hence 2.
    EXPECT_EQ(db->get_pack_names(true), juce::StringArray({"A (2)", "B (1)", "C (1)"}));
}

TEST_F(BrowserDBFile, FolderListLivesInThePropertyAndAnOutOfRangeRemoveStillSaves)
{
    {
        auto db = make_db();
        db->add_folder("/sounds/one");
        db->add_folder("/sounds/two");
        db->add_folder("/sounds/three");
        // Indices start at 0, so this takes out "two" and "three" moves up to index 1, as path_1
        // shows below.
        db->remove_folder(1);
        const auto before = app->get_app_state()->get_property("db_paths").toString();
        // Deleting the file first makes its presence afterwards proof that the next call saved,
        // even though it removed nothing.
        app->get_user_folder().getChildFile("browserdb.xml").deleteFile();
        db->remove_folder(5);
        EXPECT_EQ(app->get_app_state()->get_property("db_paths").toString(), before);
        EXPECT_TRUE(db->get_file().existsAsFile());
    }
    auto root = juce::parseXML(app->get_app_state()->get_property("db_paths").toString());
    ASSERT_NE(root, nullptr);
    auto* paths = root->getChildByName("Paths");
    ASSERT_NE(paths, nullptr);
    EXPECT_EQ(paths->getStringAttribute("path_1"), "/sounds/three");
    EXPECT_EQ(paths->getStringAttribute("path_1_entries"), "0");

    // The list comes from the application's property, so a new database sees it without any scan,
    // and both counts are still 0.
    auto db = make_db();
    EXPECT_EQ(db->get_folders(), juce::StringArray({"/sounds/one", "/sounds/three"}));
    EXPECT_EQ(db->get_folder_counts(), std::vector<int>({0, 0}));

    // Text that does not parse as XML gives an empty list instead of an error.
    app->get_app_state()->set_property("db_paths", "not xml");
    EXPECT_TRUE(make_db()->get_folders().isEmpty());
}

TEST_F(BrowserDBFile, AFailedWriteKeepsThePreviousFile)
{
    auto db = make_db();
    put(*db, "aa", root_path("A/x.syx"), -1);
    ASSERT_TRUE(db->save());
    const auto before = db->get_file().loadFileAsString();
    // Makes memory differ from the file, so that a write which got through in spite of the fault
    // would be noticed.
    put(*db, "bb", root_path("A/y.syx"), -1);
    for (auto fault : {qvr_platform::WriteFault::open, qvr_platform::WriteFault::midway})
    {
        qvr_platform::ScopedWriteFault failing(fault);
        EXPECT_FALSE(db->save());
        EXPECT_EQ(db->get_file().loadFileAsString(), before);
    }
}

TEST_F(BrowserDBFile, LocationsFiltersAndHooksAreKeptAsGiven)
{
    auto db = make_db();
    EXPECT_EQ(db->get_locations(), juce::StringArray({"Internal", "Storage"}));
    EXPECT_EQ(db->get_location(), "Internal");
    // An empty current location selects the first of the list.
    db->set_locations({"Internal Multi", "Waves"}, {});
    EXPECT_EQ(db->get_location(), "Internal Multi");
    db->set_locations({"Internal", "Waves"}, "Waves");
    EXPECT_EQ(db->get_location(), "Waves");

    EXPECT_EQ(db->get_category_names().size(), 18);
    EXPECT_EQ(db->get_category_names()[13], "Voc/Tune");
    EXPECT_EQ(db->get_genre_names().size(), 15);
    EXPECT_EQ(db->get_genre_names()[3], "D&B/Breaks");

    // The 2 sets how many values the filter has. Their names are generated as "User 1" and "User
    // 2" behind "[All]", so a count of 0 leaves "[All]" alone.
    db->add_user_filter("Mood", 2, 7, {{"Dark", 3, {}}}, "t");
    db->add_user_filter("Empty", 0, 0, {}, {});
    ASSERT_EQ(db->get_user_filters().size(), 2u);
    EXPECT_EQ(db->get_user_filters()[0].value_names, juce::StringArray({"[All]", "User 1", "User 2"}));
    EXPECT_EQ(db->get_user_filters()[1].value_names, juce::StringArray({"[All]"}));
    // Neither -1 nor 9 is the index of an existing filter. Together the two calls add exactly one
    // filter, at the end, and it carries the names passed with 9.
    db->set_user_filter(-1, {});
    db->set_user_filter_values(9, {"[All]", "Hot"});
    ASSERT_EQ(db->get_user_filters().size(), 3u);
    EXPECT_EQ(db->get_user_filters()[2].value_names, juce::StringArray({"[All]", "Hot"}));
    // An index in range replaces the value names only; the filter's name and slots stay as they
    // were.
    db->set_user_filter_values(0, {"[All]", "Soft"});
    EXPECT_EQ(db->get_user_filters()[0].name, "Mood");
    EXPECT_EQ(db->get_user_filters()[0].slots.size(), 1u);

    EXPECT_FALSE(db->get_entry_menu());
    int chosen = 0;
    // Leaves the entry menu empty and sets just the handler, which must then receive the item
    // number unchanged.
    db->set_menu_hooks({}, [&](int item) { chosen = item; });
    db->get_menu_handler()(5);
    EXPECT_EQ(chosen, 5);
}

TEST_F(BrowserDBFile, TheShortConstructorTakesNameAndPrefixInEitherOrder)
{
    struct Case
    {
        // The arguments are told apart by content: the one containing "browserdb" is the name.
        // When both contain it, as in the last case, the name is the one without ".xml". Whatever
        // precedes "browserdb" also precedes "db_paths" in the key, so "multi_browserdb" gives
        // "multi_db_paths".
        const char *first, *second, *name, *key;
    };
    for (const auto& c :
         {Case{"db", "browserdb", "browserdb", "db_paths"}, Case{"browserdb", "db", "browserdb", "db_paths"},
          Case{"multi_db", "multi_browserdb", "multi_browserdb", "multi_db_paths"},
          Case{"wave_browserdb", "wave_browserdb.xml", "wave_browserdb", "wave_db_paths"}})
    {
        // No application is passed here, yet get_file() has to lie in its user folder.
        qvr_audio_app::BrowserDB db(app->get_presets()->get_work_preset(0), c.first, c.second);
        EXPECT_EQ(db.get_name(), c.name) << c.first << " " << c.second;
        EXPECT_EQ(db.get_paths_key(), c.key) << c.first << " " << c.second;
        EXPECT_EQ(db.get_file(), app->get_user_folder().getChildFile(juce::String(c.name) + ".xml"));
    }
}
