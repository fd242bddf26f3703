// Scanning folders into the browser database, the query, and loading entries back.
#include "BrowserFixture.h"

#include "presets/FileIO.h"

using tq_test::BrowserFixture;

namespace
{
struct BrowserDBScan : public BrowserFixture
{
    /** The "Scan" alerts shown so far. */
    juce::StringArray scan_alerts() const
    {
        // Other dialogs may be recorded in the same test, so only those titled "Scan" count.
        juce::StringArray out;
        for (const auto& r : dialogs.get_records())
            if (r.title == "Scan")
                out.add(r.message);
        return out;
    }

    // Files have to be written before this call, since it scans at once and the results are
    // complete when it returns. Genres are always kept; categories only on request.
    std::unique_ptr<qvr_audio_app::BrowserDB> scanned_db(bool keeps_categories = false)
    {
        auto db = make_db(keeps_categories, true);
        db->add_folder(folder.getFullPathName());
        db->scan_folders();
        return db;
    }
};

// Fixed first part of the alert; the names of the files follow it, separated by commas.
const juce::String scan_text =
    "It has not been possible to scan all patches due to some not being for this synth:\n";
} // namespace

TEST_F(BrowserDBScan, TheSameSoundAloneAndInABankHasOneIdInTwoPacks)
{
    auto bass = sound("Deep Bass", 2, 20);
    auto lead = sound("Lead", 7, 30);
    auto pad = sound("Pad", 8, 40);
    const auto bass_dump = dump_of(*bass);
    write("bass.syx", bass_dump);
    // Dumps are 527 bytes long, so the three start at 0, 527 and 1054, the offsets listed below.
    auto bank = join({dump_of(*lead), bass_dump, dump_of(*pad)});
    bank.insert(bank.end(), 100, 0x00); // a stray tail is ignored
    write("Bank One.syx", bank);

    auto db = scanned_db();
    EXPECT_FALSE(db->is_scanning());
    EXPECT_EQ(listing(*db), juce::StringArray({"Bank One/Deep Bass@527", "Bank One/Lead@0",
                                               "Bank One/Pad@1054", "Factory/Deep Bass@-1"}));
    // The id covers the data bytes alone and nothing about the file or the position, which is why
    // both copies of the sound share it. SHA-256 has 32 bytes, hence 64 hex digits.
    const auto id = id_of(bass_dump);
    ASSERT_EQ(id.length(), 64);
    // Pack numbers start at 1 in the order of the pack names, because 0 searches all packs. That
    // explains the 1 added to the index.
    const auto* alone = db->find_entry(1 + db->get_pack_names(false).indexOf("Factory"), id);
    EXPECT_EQ(db->find_entry(0, id)->pack, "Bank One"); // the first pack in name order
    const auto* in_bank = db->find_entry(1 + db->get_pack_names(false).indexOf("Bank One"), id);
    ASSERT_NE(alone, nullptr);
    ASSERT_NE(in_bank, nullptr);
    EXPECT_NE(alone, in_bank);
    EXPECT_EQ(in_bank->type, 1);
    EXPECT_EQ(in_bank->patch_category, 2); // read from the image's category byte
    EXPECT_EQ(alone->patch_category, 2);

    // One call by id reaches both copies; the two pointers taken earlier must still be valid and
    // show the new value.
    db->set_rating(id, 4, true);
    EXPECT_EQ(alone->rating, 4);
    EXPECT_EQ(in_bank->rating, 4);
    // Counts entries, not distinct sounds: one single file and three in the bank.
    EXPECT_EQ(db->get_folder_counts(), std::vector<int>({4}));
    EXPECT_TRUE(scan_alerts().isEmpty());
    EXPECT_EQ(db->get_pack_names(true), juce::StringArray({"Bank One (3)", "Factory (1)"}));
}

TEST_F(BrowserDBScan, XmlPresetAndXmlBankFilesAreIndexedByTheirImages)
{
    auto keys = sound("Keys", 6, 50);
    qvr_midi::FileIO::save_single(folder.getChildFile("keys.xml").getFullPathName(), *keys, false, nullptr);

    juce::XmlElement bank("Tonquill-VirePatches");
    auto strings = sound("Strings", 11, 60);
    auto bell = sound("Bell", 3, 70);
    // Builds the bank by hand: save_xml() fills each child, and the name is set on it separately.
    for (auto* p : {strings.get(), bell.get()})
    {
        auto* child = bank.createNewChildElement("Patch");
        p->save_xml(*child);
        child->setAttribute("name", p->get_name());
    }
    folder.getChildFile("Orchestra.xml").replaceWithText(bank.toString());
    folder.getChildFile("other.xml").replaceWithText("<Something/>"); // passed over, not reported

    auto db = scanned_db();
    // In an XML bank the offset is the index of the child element, not a byte position, so the
    // second sound has offset 1. The listing is sorted by name, which puts "Bell" first.
    EXPECT_EQ(listing(*db),
              juce::StringArray({"Factory/Keys@-1", "Orchestra/Bell@1", "Orchestra/Strings@0"}));
    // The expected id is computed from the sysex dump although the file is XML. One sound thus has
    // one id in either format.
    const auto* keys_entry = db->find_entry(0, id_of(dump_of(*keys)));
    ASSERT_NE(keys_entry, nullptr);
    EXPECT_EQ(keys_entry->patch_category, 6);
    EXPECT_NE(db->find_entry(0, id_of(dump_of(*bell))), nullptr);
    EXPECT_NE(db->find_entry(0, id_of(dump_of(*strings))), nullptr);
    EXPECT_TRUE(scan_alerts().isEmpty());
}

TEST_F(BrowserDBScan, FilesNotForThisSynthAreReportedOnceAndUpperCaseSysexIsRead)
{
    auto good = dump_of(*sound("Good"));
    auto foreign = good;
    foreign[1] = 0x41; // another maker's message
    // Two dumps in a row give the file a valid bank length, so only the altered byte can make it
    // unacceptable.
    write("foreign bank.syx", join({foreign, foreign}));
    write("broken.xml", {'<', 'a', 'b'});
    // At 526 bytes this holds no complete dump. It yields no entry and, unlike the broken files,
    // does not appear in the alert below.
    write("short.syx", std::vector<juce::uint8>(good.begin(), good.begin() + 527 - 1) /* one byte short */);
    write("UPPER.SYX", good);
    write("notes.txt", {'x'}); // not a preset file name
    auto unterminated = good;
    // Index 526 is the last of the 527 bytes, where the dump's end mark belongs.
    unterminated[526] = 0x00;
    write("bad single.syx", unterminated);

    auto db = scanned_db();
    EXPECT_EQ(listing(*db), juce::StringArray({"Factory/Good@-1"}));
    EXPECT_EQ(db->find_entry(0, id_of(good))->path, folder.getChildFile("UPPER.SYX").getFullPathName());
    // All refused files share a single alert, their names in alphabetical order, instead of one
    // dialog per file.
    ASSERT_EQ(scan_alerts().size(), 1);
    EXPECT_EQ(scan_alerts()[0], scan_text + "bad single.syx, broken.xml, foreign bank.syx");
}

TEST_F(BrowserDBScan, ABankDumpTheDecoderRefusesEndsThatFile)
{
    auto a = dump_of(*sound("A", 1, 1));
    auto b = dump_of(*sound("B", 1, 2));
    auto c = dump_of(*sound("C", 1, 3));
    b[526] = 0x00; // no F7
    write("Cut.syx", join({a, b, c}));
    auto db = scanned_db();
    // The sound before the refused dump stays in the database, but "C" is not reached although its
    // own dump is intact: the scan of the file stops and does not skip ahead.
    EXPECT_EQ(listing(*db), juce::StringArray({"Cut/A@0"}));
}

TEST_F(BrowserDBScan, NamesAreMadeUniqueInAPackAndASoundIsAddedOnce)
{
    auto db = make_db();
    auto& scratch = *db->get_scratch_preset();
    const auto path = folder.getChildFile("x.syx").getFullPathName();
    EXPECT_TRUE(db->add_entry(&scratch, 0, path, "Pad 1", -1, "id1"));
    // A different id under a name already used in the pack gets a number: the second "Pad 1"
    // becomes "Pad 1(1)", the third "Pad 1(2)".
    EXPECT_TRUE(db->add_entry(&scratch, 0, path, "Pad 1", -1, "id2"));
    EXPECT_TRUE(db->add_entry(&scratch, 0, path, "Pad 1", -1, "id3"));
    // The id decides, not the name: "id2" is already in this pack, so the call is refused in spite
    // of the new name.
    EXPECT_FALSE(db->add_entry(&scratch, 0, path, "Other", -1, "id2"));
    // Both rules hold per pack. In "Else" the same id is accepted and the name needs no number.
    EXPECT_TRUE(db->add_entry(&scratch, 0,
                              folder.getSiblingFile("Else").getChildFile("y.syx").getFullPathName(), "Pad 1",
                              -1, "id2"));
    EXPECT_EQ(listing(*db), juce::StringArray({"Else/Pad 1@-1", "Factory/Pad 1(1)@-1", "Factory/Pad 1(2)@-1",
                                               "Factory/Pad 1@-1"}));
}

TEST_F(BrowserDBScan, ARescanKeepsWhatTheUserGaveEachSound)
{
    auto bass = dump_of(*sound("Bass", 2, 5));
    auto lead = dump_of(*sound("Lead", 7, 6));
    write("bass.syx", bass);
    write("lead.syx", lead);
    auto db = scanned_db(true);
    // The three setters change memory only; the save() further down writes them together with the
    // user slot.
    db->set_rating(id_of(bass), 2, false);
    db->set_category(id_of(bass), 9, false);
    db->set_genre(id_of(bass), 3, false);
    auto* e = db->find_entry(0, id_of(bass));
    e->user_set[5] = true;
    e->user_values[5] = 1;
    db->save();

    folder.getChildFile("lead.syx").deleteFile();
    // Now "Lead" exists only in the bank, while "Bass" exists both alone and in the bank, where no
    // entry had been before.
    write("Bank.syx", join({lead, bass}));
    db->scan_folders();
    EXPECT_EQ(listing(*db), juce::StringArray({"Bank/Bass@527", "Bank/Lead@0", "Factory/Bass@-1"}));
    // Packs 1 and 2 are "Bank" and "Factory". The user's values are carried over by id, so the
    // copy newly found in the bank receives them too.
    for (int pack : {1, 2})
    {
        const auto* kept = db->find_entry(pack, id_of(bass));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->rating, 2);
        EXPECT_EQ(kept->category, 9);
        EXPECT_EQ(kept->genre, 3);
        EXPECT_TRUE(kept->user_set[5]);
        EXPECT_EQ(kept->user_values[5], 1);
    }
    // Nothing was ever given to this sound, so its move into the bank leaves it unrated.
    EXPECT_EQ(db->find_entry(0, id_of(lead))->rating, -1);

    // ... and in the file, through a new database.
    auto reread = make_db(true, true);
    EXPECT_EQ(reread->get_rating(id_of(bass)), 2);
    EXPECT_EQ(reread->find_entry(0, id_of(bass))->user_values[5], 1);
    EXPECT_EQ(reread->get_folders(), juce::StringArray({folder.getFullPathName()}));
    // Two sounds in the bank and one alone. The first scan counted 2 and no save() follows the
    // second, so the scan itself must have stored this number.
    EXPECT_EQ(reread->get_folder_counts(), std::vector<int>({3}));
}

TEST_F(BrowserDBScan, CountsTakeOnlyTheNamedCategoriesAndGenres)
{
    auto db = make_db(true, true);
    auto& scratch = *db->get_scratch_preset();
    // Values around the limits: far beyond the names, the last valid index of both lists (17 and
    // 14), the first invalid one (18 and 15), and an ordinary one. A huge number used as an index
    // or a size would break the counting.
    const struct
    {
        const char* id;
        int category, genre;
    } sounds[] = {{"1", 2000000000, 2000000000}, {"2", 17, 14}, {"3", 18, 15}, {"4", 1, 1}};
    for (const auto& s : sounds)
    {
        ASSERT_TRUE(db->add_entry(&scratch, 0, folder.getChildFile("f.syx").getFullPathName(),
                                  juce::String("Sound ") + s.id, -1, s.id));
        db->set_category(s.id, s.category, false);
        db->set_genre(s.id, s.genre, false);
    }
    const auto all = db->query(0, -1, -1, -3, -1, {}, {});
    EXPECT_EQ(all.names.size(), 4) << "every entry is still listed";
    // 18 category names and 15 genre names: values beyond them are not counted.
    std::vector<int> categories(18, 0), genres(15, 0);
    // Only sounds "2" and "4" are counted: categories 17 and 1, genres 14 and 1.
    categories[17] = categories[1] = genres[14] = genres[1] = 1;
    EXPECT_EQ(all.category_counts, categories);
    EXPECT_EQ(all.genre_counts, genres);
}

TEST_F(BrowserDBScan, QueryFiltersCountsAndListsEveryMatchingEntry)
{
    auto db = make_db(true, true);
    auto& scratch = *db->get_scratch_preset();
    struct Sound
    {
        const char* pack;
        const char* name;
        const char* id;
        int category, genre, rating;
    };
    const Sound sounds[] = {
        {"Alpha", "Lead", "1", 7, 4, -1},    {"Beta", "Lead", "2", 7, 5, 3},
        {"Gamma", "Lead", "3", 7, 4, 0},     {"Alpha", "Soft Pad", "4", 8, 4, 4},
        {"Beta", "Bass 100%", "5", 2, 9, 3},
    };
    // Attributes are set by id after adding, which works because the ids here are unique across
    // the packs.
    for (const auto& s : sounds)
    {
        ASSERT_TRUE(db->add_entry(&scratch, 0,
                                  folder.getSiblingFile(s.pack).getChildFile("f.syx").getFullPathName(),
                                  s.name, -1, s.id));
        db->set_category(s.id, s.category, false);
        db->set_genre(s.id, s.genre, false);
        db->set_rating(s.id, s.rating, false);
    }

    // Every matching entry is listed: the third "Lead" too, with its own mark.
    auto all = db->query(0, -1, -1, -3, -1, {}, {});
    // Packs are visited in name order, so the "Lead" of "Alpha" stays plain, that of "Beta" gets
    // "[DUPL]" and that of "Gamma" gets "[DUPL 2]". The list is then sorted with the marks
    // included: the bracket comes after the letters, and the space in "[DUPL 2]" sorts before the
    // closing bracket, which puts id 3 ahead of id 2.
    EXPECT_EQ(all.names,
              juce::StringArray({"Bass 100%", "Lead", "Soft Pad", "[DUPL 2] Lead", "[DUPL] Lead"}));
    EXPECT_EQ(all.ids, juce::StringArray({"5", "1", "4", "3", "2"}));
    EXPECT_EQ(all.descriptions[0], "Pack: Beta");
    // Six fixed places, indexed by rating plus one: one unrated, one rated 0, two rated 3 and one
    // rated 4.
    EXPECT_EQ(all.rating_counts, std::vector<int>({1, 1, 0, 0, 2, 1}));
    // Indexed by the category itself and ending at the highest one counted: category 8 gives nine
    // places, with three sounds at 7.
    EXPECT_EQ(all.category_counts, std::vector<int>({0, 0, 1, 0, 0, 0, 0, 3, 1}));
    EXPECT_EQ(all.genre_counts, std::vector<int>({0, 0, 0, 0, 3, 1, 0, 0, 0, 1}));

    struct Case
    {
        int category, genre, rating, pack;
        const char* text;
        juce::StringArray ids;
    };
    // For category, genre and pack, -1 means no restriction. For the rating, -3 takes everything,
    // -2 anything rated (0 included), -1 only unrated sounds, and 0 or more exactly that rating.
    // Pack numbers start at 0 here, unlike in find_entry(), so 1 is "Beta" and 7 matches nothing.
    // The text matches any part of the name without regard to case, and "*" and "%" are ordinary
    // characters.
    const Case cases[] = {
        {7, -1, -3, -1, "", {"1", "3", "2"}},
        {-1, 4, -3, -1, "", {"1", "4", "3"}},
        {-1, -1, -2, -1, "", {"5", "2", "4", "3"}},
        {-1, -1, -1, -1, "", {"1"}},
        {-1, -1, 3, -1, "", {"5", "2"}},
        {-1, -1, -3, 1, "", {"5", "2"}},
        {-1, -1, -3, 7, "", {}},
        {-1, -1, -3, -1, "PAD", {"4"}},
        {-1, -1, -3, -1, "0%", {"5"}},
        {-1, -1, -3, -1, "*", {}},
        {7, 4, -2, -1, "lead", {"3"}},
    };
    for (const auto& c : cases)
    {
        // All filters must agree. In the last case id 1 drops out as unrated and id 2 by its genre
        // 5, which leaves id 3 with its rating of 0.
        auto r = db->query(0, c.category, c.genre, c.rating, c.pack, c.text, {});
        EXPECT_EQ(r.ids, c.ids) << c.category << " " << c.genre << " " << c.rating << " " << c.pack << " "
                                << c.text;
        EXPECT_EQ(r.names.size(), r.descriptions.size());
    }
    // Counts cover every visited entry, listed or not.
    auto rated = db->query(0, -1, -1, -2, -1, {}, {});
    // The rating filter hides id 1 from the list, yet the counts still include it.
    EXPECT_EQ(rated.rating_counts, all.rating_counts);
    auto beta = db->query(0, -1, -1, -3, 1, {}, {});
    // A pack choice does limit the counts, since entries of other packs are not visited: "Beta"
    // has two sounds rated 3, at index 4.
    EXPECT_EQ(beta.rating_counts, std::vector<int>({0, 0, 0, 0, 2, 0}));
}

TEST_F(BrowserDBScan, UserFiltersSelectByTheirSlotsAndCountValues)
{
    auto db = make_db();
    auto& scratch = *db->get_scratch_preset();
    for (const auto* id : {"a", "b", "c"})
        db->add_entry(&scratch, 0, folder.getChildFile(juce::String(id) + ".syx").getFullPathName(), id, -1,
                      id);
    // Sets the flag together with the value, because a value of 0 alone would look like an unused
    // slot.
    auto set_user = [&](const char* id, int k, int value)
    {
        auto* e = db->find_entry(0, id);
        e->user_set[(size_t)k] = true;
        e->user_values[(size_t)k] = value;
    };
    set_user("a", 2, 0);
    set_user("b", 2, 1);
    set_user("b", 4, 0); // a second slot of the same filter
    // One filter over user slots 2 and 4, with two possible values.
    db->add_user_filter("Mood", 2, 0, {{"First", 2, {}}, {"Second", 4, {}}}, {});

    struct Case
    {
        int selection;
        juce::StringArray ids;
    };
    for (const auto& c : {Case{0, {"a", "b", "c"}}, Case{1, {"a"}}, Case{2, {"b"}}})
    {
        // Selection 0 is "[All]" and selection n stands for the stored value n - 1. Sound "b" is
        // not listed for selection 1 although its slot 4 holds 0: its slot 2, holding 1, decides.
        auto r = db->query(0, -1, -1, -3, -1, {}, {{"Mood", c.selection}});
        EXPECT_EQ(r.ids, c.ids) << c.selection;
        ASSERT_EQ(r.user_counts.size(), 1u);
        // Counting takes both slots, so value 0 occurs twice ("a" in slot 2, "b" in slot 4) and
        // value 1 once. The selection does not change these numbers.
        EXPECT_EQ(r.user_counts[0], std::vector<int>({2, 1, 0}));
    }
}

TEST_F(BrowserDBScan, EntriesLoadBackIntoTheScratchPresetOnlyFromTheFolders)
{
    auto bass = sound("Bass Line", 2, 11);
    auto lead = sound("Lead Line", 7, 12);
    write("bass.syx", dump_of(*bass));
    write("Bank.syx", join({dump_of(*lead), dump_of(*bass)}));
    qvr_midi::FileIO::save_single(folder.getChildFile("keys.xml").getFullPathName(), *sound("Keys", 6, 13),
                                  false, nullptr);
    auto db = scanned_db();
    auto& scratch = *db->get_scratch_preset();

    const auto* in_bank =
        db->find_entry(1 + db->get_pack_names(false).indexOf("Bank"), id_of(dump_of(*bass)));
    ASSERT_NE(in_bank, nullptr);
    // The bank holds the lead first, so the right name and a drift of 11 prove that the entry's
    // offset of 527 was used. The values land in the scratch preset; the call itself returns the
    // name.
    EXPECT_EQ(db->load_entry(in_bank, false), "Bass Line");
    EXPECT_EQ(scratch.get_value("/osc0/drift"), 11);
    EXPECT_EQ(scratch.get_value("/patch/category"), 2);
    // Building the sound again with the same name and values gives the same data bytes, and
    // therefore the same id.
    const auto* keys = db->find_entry(0, id_of(dump_of(*sound("Keys", 6, 13))));
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(db->load_entry(keys, false), "Keys");
    EXPECT_EQ(scratch.get_value("/osc0/drift"), 13);

    // A bank that became shorter than the entry's dump.
    auto moved = *in_bank;
    // Works on a copy, so the database's own entry stays usable. The bank is two dumps long, 1054
    // bytes, so this offset points exactly at its end and nothing is left to read.
    moved.offset = 1054;
    EXPECT_EQ(db->load_entry(&moved, false), "");
    EXPECT_EQ(dialogs.get_records().back().title, "Cannot open for reading");
    EXPECT_EQ(dialogs.get_records().back().message, in_bank->path);

    // A file outside the user's folders is never opened, whatever the entry says.
    const auto outside = write("bass.syx", dump_of(*bass), data_root.root().getChildFile("Elsewhere"));
    // The file outside holds a valid dump, so its location is the only reason for the refusal.
    // Offset and type are changed as well, to make the entry describe a whole file.
    auto stray = *in_bank;
    stray.path = outside.getFullPathName();
    stray.offset = -1;
    stray.type = 0;
    EXPECT_EQ(db->load_entry(&stray, false), "");
    // This path lies inside a registered folder, so here it is the missing file that makes loading
    // fail.
    stray.path = folder.getChildFile("missing.syx").getFullPathName();
    EXPECT_EQ(db->load_entry(&stray, false), "");

    // The hook answers first.
    db->set_entry_loader(
        [](const qvr_app::BrowserDB_Interface::Entry*, qvr_app::Preset_Interface* p, int)
        {
            p->set_name("From Hook");
            return true;
        });
    EXPECT_EQ(db->load_entry(in_bank, false), "From Hook");
}

TEST_F(BrowserDBScan, ARandomPickIsNullWhenNothingLoads)
{
    auto db = make_db();
    EXPECT_EQ(db->load_random_entry(), nullptr);
    write("bass.syx", dump_of(*sound("Bass Line", 2, 11)));
    db->add_folder(folder.getFullPathName());
    db->scan_folders();
    // With a single entry the random choice is fixed. The result is the scratch preset itself,
    // which the caller does not own and which the next load overwrites.
    EXPECT_EQ(db->load_random_entry(), db->get_scratch_preset());
    EXPECT_EQ(db->get_scratch_preset()->get_name(), "Bass Line");
    // The entry stays in the database while its file is gone, so the pick finds something but
    // cannot load it.
    folder.getChildFile("bass.syx").deleteFile();
    EXPECT_EQ(db->load_random_entry(), nullptr);
}

TEST_F(BrowserDBScan, ScanHookHandlesFilesFirstWithTheExtraPattern)
{
    write("wave.wav", {1, 2, 3});
    write("bass.syx", dump_of(*sound("Bass Line")));
    auto db = make_db();
    juce::StringArray seen;
    // The hook returns whether it handled the file and how many entries it added. Answering false
    // hands "bass.syx" to the normal reading; the extra pattern is what brings "*.wav" files into
    // the scan at all.
    db->set_scan_hook(
        [&](const juce::File& file, qvr_app::Preset_Interface* scratch, int folder_index)
        {
            seen.add(file.getFileName() + ":" + juce::String(folder_index));
            if (file.getFileExtension() != ".wav")
                return std::make_pair(false, 0);
            return std::make_pair(
                true, db->add_entry(scratch, folder_index, file.getFullPathName(), "Wave", -1, "w") ? 1 : 0);
        },
        "*.wav");
    // A folder that does not exist keeps its place in the list with a count of 0, so the real
    // folder has index 1, as the hook sees.
    db->add_folder("/no/such/folder");
    db->add_folder(folder.getFullPathName());
    db->scan_folders();
    EXPECT_EQ(seen, juce::StringArray({"bass.syx:1", "wave.wav:1"}));
    // The 2 adds the entry from normal reading to the 1 reported by the hook.
    EXPECT_EQ(db->get_folder_counts(), std::vector<int>({0, 2}));
    EXPECT_EQ(listing(*db), juce::StringArray({"Factory/Bass Line@-1", "Factory/Wave@-1"}));
}

TEST_F(BrowserDBScan, DataInitialisationCreatesThePatchDatabaseOverTheEditBuffer)
{
    // The fixture's constructor has already run the data initialisation through filled_store(), so
    // the database exists here without make_db().
    auto* db = app->get_browser_db();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->get_name(), "browserdb");
    EXPECT_EQ(db->get_paths_key(), "db_paths");
    EXPECT_EQ(db->get_scratch_preset(), app->get_presets()->get_work_preset(0));
    // A second initialisation must keep the same database and working preset, because pointers to
    // both may be held elsewhere.
    app->init_data_once(true);
    EXPECT_EQ(app->get_browser_db(), db);
    EXPECT_EQ(db->get_scratch_preset(), app->get_presets()->get_work_preset(0));
}
