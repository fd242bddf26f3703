// The browser panel: its names and settings, locations, the DB and Organise buttons, showing,
// the filters with their counts and colours, and the browser in the main window (choosing an
// entry sends one patch image to the synthesizer).
#include "BrowserRig.h"

#include "browser/BrowserPages.h"
#include "browser/PresetBrowser.h"
#include "device/VireAppState.h"
#include "presets/FileIO.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"

#include <map>

using namespace tq_browser;
using qvr_gui::PresetBrowser;

namespace
{
/** A browser over the rig's application with the recorder as the main window's listener. */
struct Browser_Under_Test
{
    // The one flag sets both the name and the kind of browser, so the component names
    // "PresetBrowser::Browser" and "PresetBrowser::Organiser" follow from it.
    Browser_Under_Test(Browser_Rig& r, bool organiser)
        : browser(organiser ? "Organiser" : "Browser", organiser)
    {
        browser.set_application(r.rig.app);
        browser.set_listener(&recorder);
        browser.setBounds(0, 0, 900, 400);
        browser.ui_post_create();
    }
    // Declared before the browser, so the listener is still alive while the browser is destroyed.
    Recorder recorder;
    PresetBrowser browser;
};

void choose(qvr_gui::MultiCombo& combo, const juce::String& text)
{
    // Matches the bare text or the text followed by a count, as in "[Rated] (12)". Requiring " ("
    // after the text keeps "*" from matching "***** (3)". The change is sent synchronously, so its
    // handlers have run when this returns.
    for (int i = 0; i < combo.getNumItems(); ++i)
        if (combo.getItemText(i) == text || combo.getItemText(i).startsWith(text + " ("))
        {
            combo.setSelectedItemIndex(i, juce::sendNotificationSync);
            return;
        }
    // This failure does not stop the test: the combo keeps its old entry and the checks that
    // follow run against that.
    ADD_FAILURE() << "no entry " << text;
}

/** The browser's settings with ratings shown. */
juce::StringPairArray browse_settings()
{
    return flags_on({"has_patch_browse", "browser_has_rating"});
}

/** Categories and genres kept by the database. */
void enable_filters(Browser_Rig& r)
{
    r.db().set_keeps_attributes(true, true);
}
} // namespace

// Covers construction first and showing second. The names, grid settings and button states are
// checked before the first set_shown(true), so they must come from the set-up alone.
TEST(BrowserPanel, NamesGridSettingsAndShowing)
{
    Browser_Rig r;
    Browser_Under_Test side(r, false);
    auto& b = side.browser;
    EXPECT_EQ(b.getName(), "PresetBrowser::Browser");
    EXPECT_EQ(b.get_left_list().getName(), "PresetBrowserSelectionComponent::Browser::left");
    EXPECT_EQ(b.get_right_list().getName(), "PresetBrowserSelectionComponent::Browser::right");
    for (const char* name : {"Mode", "Category", "Genre", "Pack", "Rating", "Bank", "Colour"})
        EXPECT_EQ(b.get_combo(name).getName(), name);
    EXPECT_EQ(b.get_db_button().getName(), "DB");
    EXPECT_EQ(b.get_organise_button().getName(), "Organise");
    EXPECT_EQ(b.get_filter_text().getName(), "Filter");
    const auto& g = b.get_grid_settings();
    EXPECT_EQ(g.rows, 8);
    EXPECT_EQ(g.columns, 8);
    EXPECT_EQ(g.font_height, -1);
    EXPECT_EQ(g.text_layout, 9);
    EXPECT_FALSE(b.get_right_list().isVisible());
    EXPECT_FALSE(b.get_db_button().isEnabled());
    EXPECT_FALSE(b.get_combo("Pack").isEnabled());
    EXPECT_EQ(tq_window::items_of(b.get_combo("Colour")),
              juce::StringArray({"[Default]", "None", "Category", "Genre"}));

    // Hidden, a refresh does nothing; the first showing builds the filters once.
    b.refresh(true);
    EXPECT_EQ(b.get_filter_updates(), 0);
    b.set_shown(true);
    EXPECT_EQ(b.get_filter_updates(), 1);
    EXPECT_TRUE(b.is_initialised());
    b.set_shown(false);
    b.set_shown(true);
    // The count staying at 1 shows that hiding and showing again reuses the filters already built.
    EXPECT_EQ(b.get_filter_updates(), 1);
    EXPECT_EQ(tq_window::items_of(b.get_combo("Mode")), juce::StringArray({"Internal", "Storage", "Waves"}));

    // The organiser shows both lists in mode 3 with their help lines.
    Browser_Under_Test organiser(r, true);
    // Checked before set_shown(true): the second list depends on the organiser flag, not on the
    // panel having been shown.
    EXPECT_TRUE(organiser.browser.get_right_list().isVisible());
    EXPECT_TRUE(organiser.browser.get_left_list().is_organiser());
    EXPECT_EQ(organiser.browser.get_right_list().get_colour_mode(), List::colour_init_empty);
    organiser.browser.set_shown(true);
    EXPECT_TRUE(organiser.browser.get_organise_button().getToggleState());
}

// Follows one choice in the "Mode" combo to all it affects: the report to the window, the saved
// location, the left list's source and colour mode, and which controls are enabled or visible.
TEST(BrowserPanel, LocationsDecideSourceButtonsAndWhichFiltersShow)
{
    Browser_Rig r(browse_settings());
    enable_filters(r);
    r.scan_generated(4);
    Browser_Under_Test side(r, false);
    auto& b = side.browser;
    b.set_shown(true);
    auto& location = b.get_combo("Mode");

    EXPECT_FALSE(b.get_db_button().isEnabled());
    choose(location, "Storage");
    EXPECT_TRUE(side.recorder.calls.contains("location_changed Storage"));
    EXPECT_EQ(r.rig.state().browser_location, "Storage");
    EXPECT_EQ(b.get_left_list().get_source(), List::source_external);
    EXPECT_EQ(b.get_left_list().get_colour_mode(), List::colour_duplicates);
    EXPECT_TRUE(b.get_combo("Pack").isEnabled());
    EXPECT_TRUE(b.get_db_button().isEnabled());
    // The folder list needs both the "Storage" location and the DB button on. The test goes
    // through Storage with the button off (hidden), Internal with it on (hidden) and Storage with
    // it on (shown).
    EXPECT_FALSE(b.is_db_shown());

    // Back at "Internal" the DB button is off whatever its state.
    b.get_db_button().setToggleState(true, juce::dontSendNotification);
    // The toggle above was set without a notification, so this change of location is the first
    // event that can act on it.
    choose(location, "Internal");
    EXPECT_FALSE(b.get_db_button().isEnabled());
    EXPECT_FALSE(b.is_db_shown());
    EXPECT_FALSE(b.get_combo("Pack").isEnabled());
    EXPECT_EQ(b.get_left_list().get_source(), List::source_internal);
    EXPECT_EQ(b.get_left_list().get_colour_mode(), List::colour_init_empty);

    choose(location, "Storage");
    EXPECT_TRUE(b.is_db_shown()); // the button is still on
    // The folder list takes exactly the left list's place.
    b.resized();
    EXPECT_FALSE(b.get_left_list().isVisible());
    ASSERT_NE(b.get_path_list(), nullptr);
    EXPECT_TRUE(b.get_path_list()->isVisible());
    EXPECT_EQ(b.get_path_list()->getBounds(), b.get_left_list().getBounds());
    // Sent synchronously, so the button's handler has already brought the left list back for the
    // next check.
    b.get_db_button().setToggleState(false, juce::sendNotificationSync);
    EXPECT_TRUE(b.get_left_list().isVisible());
    // The four files of the scan above, in a pack of their own and with no names repeated.
    EXPECT_EQ(b.get_left_list().get_external_paths().size(), 4);
    for (const char* name : {"Category", "Genre", "Rating", "Pack", "Colour"})
        EXPECT_TRUE(b.get_combo(name).isVisible()) << name;

    // A location of another database hides the filters.
    choose(location, "Waves");
    for (const char* name : {"Category", "Genre", "Rating", "Pack", "Colour"})
        EXPECT_FALSE(b.get_combo(name).isVisible()) << name;
    EXPECT_FALSE(b.get_filter_text().isVisible());
    // The location combo has to stay, since it is the way back from a location without filters.
    EXPECT_TRUE(b.get_combo("Mode").isVisible());
    // Choosing a location writes it into the application's state, so "Waves" is replaced before
    // the test ends.
    r.rig.state().browser_location = "Internal";
}

// Each button asks for the opposite of its own panel: the side browser reports 1 to open the
// organiser, the organiser reports 0 to close it.
TEST(BrowserPanel, OrganiseButtonsOpenAndCloseTheOrganiser)
{
    Browser_Rig r;
    Browser_Under_Test side(r, false);
    Browser_Under_Test organiser(r, true);
    side.browser.get_organise_button().triggerClick();
    organiser.browser.get_organise_button().triggerClick();
    // triggerClick posts the click as a message, so nothing has been reported until the queue is
    // drained.
    ASSERT_TRUE(tq_test::drain_messages());
    EXPECT_EQ(side.recorder.calls, juce::StringArray({"organiser_shown 1"}));
    EXPECT_EQ(organiser.recorder.calls, juce::StringArray({"organiser_shown 0"}));
    // A click does not leave the button on by itself; in the first test the organiser's button
    // came on through set_shown(true).
    EXPECT_FALSE(side.browser.get_organise_button().getToggleState());
    EXPECT_FALSE(organiser.browser.get_organise_button().getToggleState());
}

// Rating and text must reach the left list and leave the right list's filter alone. The colour
// choice further down is the exception and is checked on both lists.
TEST(BrowserPanel, RatingEntriesColourEntryAndTextWriteTheLeftListOnly)
{
    Browser_Rig r(browse_settings());
    enable_filters(r);
    Browser_Under_Test side(r, false);
    auto& b = side.browser;
    b.set_shown(true);
    auto& rating = b.get_combo("Rating");
    // A star entry is stored as its number of stars less one, so "*****" is 4 and "*" is 0, and
    // negative values stand for the bracketed entries. The map visits its keys in sorted order,
    // not as written, which does not matter because each case sets the filter afresh.
    const std::map<juce::String, int> cases{{"[All]", -3}, {"*****", 4}, {"*", 0}, {"[None]", -1}, {"[Rated]", -2}};
    for (const auto& [entry, value] : cases)
    {
        choose(rating, entry);
        EXPECT_EQ(b.get_left_list().filter.rating, value) << entry;
        // -3 is the "[All]" value, so the right list goes on filtering nothing by rating.
        EXPECT_EQ(b.get_right_list().filter.rating, -3);
    }
    b.get_filter_text().setText("Bass", juce::sendNotificationSync);
    EXPECT_EQ(b.get_left_list().filter.text, "Bass");
    EXPECT_TRUE(b.get_right_list().filter.text.isEmpty());

    choose(b.get_combo("Colour"), "Category");
    EXPECT_EQ(b.get_left_list().get_colour_mode(), List::colour_category);
    EXPECT_EQ(b.get_right_list().get_colour_mode(), List::colour_category);
    choose(b.get_combo("Colour"), "[Default]");
    // "[Default]" hands the choice back to the source, and for Internal that is the init/empty
    // mode.
    EXPECT_EQ(b.get_left_list().get_colour_mode(), List::colour_init_empty);
}

// Works out the expected counts and rows from the generator's formulas, then compares them with
// what the combos and the left list show. Ratings and categories are written to the database
// before the browser exists, so its first counts already include them.
TEST(BrowserPanel, CountsOf10000ScannedFilesAndAFilterByCategoryRatingAndText)
{
    Browser_Rig r(browse_settings());
    enable_filters(r);
    constexpr int n = 10000;
    r.scan_generated(n);
    // A fatal check, because every expected count below assumes that all n files were found.
    ASSERT_EQ(r.db().get_count(), n);
    // Kept categories from the generator; every third sound rated (i % 5 stars - 1).
    std::map<juce::String, int> index_of_id;
    // The database keys its entries by id, so the sound number is read back from the name: "Sound
    // 00042" gives 42.
    for (const auto& [pack, entries] : r.db().get_packs())
        for (const auto& [id, entry] : entries)
            index_of_id[id] = entry.name.fromFirstOccurrenceOf("Sound ", false, false).getIntValue();
    // Sound 6 gets 6 % 5 = 1, which is two stars, and sound 7 gets -1 for unrated. Of the 10000
    // sounds 3334 are multiples of 3 and so rated, leaving 6666 unrated.
    auto rating_of = [](int i) { return i % 3 == 0 ? i % 5 : -1; };
    for (const auto& [id, i] : index_of_id)
    {
        r.db().set_category(id, generated_category(i), false);
        r.db().set_rating(id, rating_of(i), false);
    }
    // Ratings run from -1 to 4 and are shifted up by one to serve as an index: slot 0 counts the
    // unrated sounds and slot 5 those with five stars.
    std::vector<int> by_category(18, 0), by_rating(6, 0);
    for (int i = 0; i < n; ++i)
    {
        ++by_category[(size_t)generated_category(i)];
        ++by_rating[(size_t)(rating_of(i) + 1)];
    }

    Browser_Under_Test side(r, false);
    auto& b = side.browser;
    b.set_shown(true);
    choose(b.get_combo("Mode"), "Storage");
    const auto categories = tq_window::items_of(b.get_combo("Category"));
    const auto& names = r.db().get_category_names();
    ASSERT_EQ(categories.size(), names.size() + 1);
    EXPECT_EQ(categories[0], "[All]");
    // Entry 0 is "[All]", so category c sits at entry c + 1. The generator yields 0 to 17, which
    // matches the 18 slots of by_category.
    for (int c = 0; c < names.size(); ++c)
        EXPECT_EQ(categories[c + 1], names[c] + " (" + juce::String(by_category[(size_t)c]) + ")");
    for (int k = 0; k < categories.size(); ++k)
        EXPECT_EQ(b.get_combo("Category").getItemId(k), k + 1); // ids 1, 2, ... in order
    const auto ratings = tq_window::items_of(b.get_combo("Rating"));
    EXPECT_EQ(ratings[0], "[All]");
    // Stars are listed from five down to one, so entry k shows by_rating[6 - k]: entry 1 takes
    // slot 5 and entry 5 takes slot 1.
    EXPECT_EQ(ratings[1], "***** (" + juce::String(by_rating[5]) + ")");
    EXPECT_EQ(ratings[5], "* (" + juce::String(by_rating[1]) + ")");
    EXPECT_EQ(ratings[6], "[None] (" + juce::String(by_rating[0]) + ")");
    // "[Rated]" is everything except the unrated sounds: 10000 - 6666 = 3334.
    EXPECT_EQ(ratings[7], "[Rated] (" + juce::String(n - by_rating[0]) + ")");

    // Category 6, rated, names containing "12".
    choose(b.get_combo("Category"), names[6]);
    choose(b.get_combo("Rating"), "[Rated]");
    b.get_filter_text().setText("12", juce::sendNotificationSync);
    // Sound 312 is one that passes: 312 * 7 = 2184 leaves 6 when divided by 18, its rating is 312
    // % 5 = 2, and "Sound 00312" contains "12".
    juce::StringArray expected;
    for (int i = 0; i < n; ++i)
        if (generated_category(i) == 6 && rating_of(i) >= 0 && generated_name(i).contains("12"))
            expected.add(generated_name(i));
    // Without this, an empty listing would equal an empty expectation and the comparison would
    // prove nothing.
    ASSERT_GT(expected.size(), 0);
    auto listed = b.get_left_list().get_rows();
    // The list pads its page with blank cells, which have to go before the comparison. Order is
    // compared too: the numbers are zero-padded, so the loop above builds the names in
    // alphabetical order.
    listed.removeEmptyStrings();
    EXPECT_EQ(listed, expected);
    // The chosen entries stay chosen with their counts updated; "[All]" carries none.
    EXPECT_EQ(b.get_combo("Category").getText(), names[6] + " (" + juce::String(by_category[6]) + ")");
    // Counts cover the whole database, not the filtered rows: "[Rated]" still shows 3334 although
    // the category and the text narrow the listing.
    EXPECT_EQ(b.get_combo("Rating").getText(), "[Rated] (" + juce::String(n - by_rating[0]) + ")");
    r.rig.state().browser_location = "Internal";
}

// Takes colour lists from the defaults through stored settings and an edit back to stored text,
// with short, malformed and oversized input on the way.
TEST(BrowserPanel, ColourListsDefaultsSettingsAndEdits)
{
    const auto categories = PresetBrowser::default_colours(true);
    ASSERT_EQ(categories.size(), 20);
    EXPECT_EQ(PresetBrowser::default_colours(false).size(), 19);
    EXPECT_EQ(categories[0].getARGB(), 0x00000000u);
    EXPECT_EQ(categories[1].getARGB(), 0xff800080u);
    EXPECT_EQ(categories[2].getARGB(), 0xff9d3a9du);
    EXPECT_EQ(categories[13].getARGB(), 0xffc4c400u);
    EXPECT_EQ(categories[14].getARGB(), 0xffffff00u);

    Browser_Rig r;
    // 0xffff0000 does not fit a signed 32-bit integer: the settings keep it unsigned.
    r.rig.state().set_property("category_cols", "4294901760,1,2,3,x");
    // Set before the browser is built: it is not shown in this test, so it reads both lists during
    // its set-up.
    r.rig.state().set_property("genre_cols", "5,6,7,8,9");
    Browser_Under_Test side(r, true);
    auto& b = side.browser;
    // Five values were stored, yet the category list has its full 20 entries: those from index 5
    // on come from the defaults. The unreadable "x" at index 4 becomes 0 and does not fall back to
    // a default.
    ASSERT_EQ(b.get_category_colours().size(), 20);
    EXPECT_EQ(b.get_category_colours()[0].getARGB(), 0xffff0000u);
    EXPECT_EQ(b.get_category_colours()[4].getARGB(), 0u); // not a number
    EXPECT_EQ(b.get_category_colours()[5].getARGB(), categories[5].getARGB());
    // The genre list, in contrast, keeps just its five stored entries until an edit makes it
    // longer.
    EXPECT_EQ(b.get_genre_colours().size(), 5);

    // The combo cells take the list's colours, black past its end.
    const auto cells = b.get_combo("Genre").colour_provider(juce::StringArray{"a", "b", "c", "d", "e", "f"}, 0, 6);
    // Cell k takes colour k, so cell 1 gets the stored 6. Six cells are asked of five colours,
    // which leaves cell 5 past the end.
    EXPECT_EQ(cells[1].getARGB(), 6u);
    EXPECT_EQ(cells[5].getARGB(), 0xff000000u);

    // An edit past the end lands at its index; closing the editor stores the list.
    b.set_list_colour(false, 8, juce::Colour(0xfffefefeu));
    // Writing index 8 into a list of five makes it nine long, and the gap at 5 to 7 is filled with
    // defaults, as the check on index 6 shows.
    ASSERT_EQ(b.get_genre_colours().size(), 9);
    EXPECT_EQ(b.get_genre_colours()[8].getARGB(), 0xfffefefeu);
    EXPECT_EQ(b.get_genre_colours()[6].getARGB(), PresetBrowser::default_colours(false)[6].getARGB());
    b.save_genre_colours();
    b.save_category_colours();
    // Colours are saved as unsigned decimal numbers: 0xfffefefe is 4294901502.
    EXPECT_TRUE(r.rig.state().get_property("genre_cols").toString().endsWith(",4294901502"));
    // The "x" was read as 0 and is saved as "0". The comma after it shows that the filled-in
    // defaults are saved as well.
    EXPECT_TRUE(r.rig.state().get_property("category_cols").toString().startsWith("4294901760,1,2,3,0,"));
}

// Goes through the real main window instead of a recorder, once for each source: internal, scanned
// file and user bank. In each case the synthesizer must get exactly one dump with the chosen name.
TEST(BrowserPanel, TheWindowsBrowserSendsTheChosenEntryAsOnePatchImage)
{
    Browser_Rig r;
    r.name_store("P");
    r.scan_generated(6);
    qvr_gui::register_browser_pages();
    auto page = qvr_gui::Page_Registry::create("Browser", r.rig.base_window());
    auto* browser = dynamic_cast<PresetBrowser*>(page.get());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->getName(), "PresetBrowser::Browser");
    auto organiser = qvr_gui::Page_Registry::create("Organiser", r.rig.base_window()); // "has_patch_browse"
    ASSERT_NE(organiser, nullptr);
    EXPECT_EQ(organiser->getName(), "PresetBrowser::Organiser");
    browser->setBounds(0, 0, 900, 400);
    browser->set_shown(true);
    auto& list = browser->get_left_list();
    // Discards whatever set-up and showing have sent, so the count below starts from zero.
    r.take_sysex();

    // An internal entry: the presets bar selects it and sends it.
    list.select_entry(list.get_rows().indexOf("A007: P7"));
    r.settle();
    auto sent = tq_bar::Bar_Rig::dumps(r.take_sysex(), 0x00);
    // Exactly one: a second send of the same patch would fail here just as a missing one would.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(tq_bar::Bar_Rig::dump_name(sent[0]).trimEnd(), "P7");
    EXPECT_EQ(r.bar().get_current_index(), 7);

    // A scanned file: loaded into the edit buffer and sent once.
    list.set_source(List::source_external);
    // Sound 4 is even and therefore one of the XML files, so what goes out has to be built from
    // loaded values and is not a dump copied from disk.
    list.select_entry(list.get_rows().indexOf("Sound 00004"));
    r.settle();
    sent = tq_bar::Bar_Rig::dumps(r.take_sysex(), 0x00);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(tq_bar::Bar_Rig::dump_name(sent[0]).trimEnd(), "Sound 00004");
    EXPECT_EQ(r.store().get_work_preset(0)->get_name(), "Sound 00004");

    // With unsaved edits the discard check asks first; Cancel keeps the edit buffer.
    r.edit();
    // The answer is queued before the selection that raises the question, so it is waiting when
    // the dialog asks.
    r.dialogs.queue_choice(1); // "Cancel"
    list.select_entry(list.get_rows().indexOf("Sound 00005"));
    r.settle();
    EXPECT_TRUE(tq_bar::Bar_Rig::dumps(r.take_sysex(), 0x00).empty());
    EXPECT_EQ(r.store().get_work_preset(0)->get_name(), "Sound 00004");

    // A user bank entry: applied to the edit buffer and sent once (after the check).
    qvr_midi::Presets user("UserBank", "Patch", "Patches", 2, 1, 1, 0);
    auto* first = r.rig.app->create_preset(0, "User One", false);
    first->copy_from(*r.store().get_preset(3), false);
    // Named after the copy, so the dump carries "User One" whatever name the copy brought along.
    first->set_name("User One", true);
    user.add(first);
    list.set_user_store(&user);
    list.set_source(List::source_user);
    // The cancelled change above left the edits unsaved, so the check asks again and needs a
    // second answer.
    r.dialogs.queue_choice(0); // "Ok"
    list.select_entry(0);
    r.settle();
    sent = tq_bar::Bar_Rig::dumps(r.take_sysex(), 0x00);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(tq_bar::Bar_Rig::dump_name(sent[0]).trimEnd(), "User One");
    // `user` is a local declared after the page and is destroyed before it, so the list has to let
    // go of it first.
    list.set_user_store(nullptr);
    // The registry is shared through static functions, so the factories are emptied here and do
    // not carry over into later tests.
    qvr_gui::Page_Registry::set_factory("Browser", {});
    qvr_gui::Page_Registry::set_factory("Organiser", {});
}

// Checks a stored favourite twice, in memory and by reading its file back, and then the hook
// through which the presets bar tells the browser to refresh.
TEST(BrowserPanel, TheWindowsBrowserStoresFavouritesToTheirFileAndFollowsFileLoads)
{
    Browser_Rig r;
    r.name_store("P");
    r.scan_generated(3);
    qvr_gui::register_browser_pages();
    auto page = qvr_gui::Page_Registry::create("Browser", r.rig.base_window());
    auto* browser = dynamic_cast<PresetBrowser*>(page.get());
    ASSERT_NE(browser, nullptr);
    browser->setBounds(0, 0, 900, 400);
    browser->set_shown(true);
    auto& list = browser->get_left_list();
    list.refresh_list();

    // "Store to favourite 2" (id 33) of entry 12: the global list holds it, and so does
    // "favourites.xml".
    list.menu_result(33, {12}, 12);
    r.settle();
    EXPECT_EQ(r.rig.app->get_favourites()->get_preset(1)->get_name(), "P12");
    qvr_midi::Presets read("Favourites", "Favourite", "Favourites", 16, 1, 1, 0);
    // The store is filled before loading, and the name "unread" would show up in any slot the file
    // did not replace.
    for (int i = 0; i < 16; ++i)
        read.add(r.rig.app->create_preset(i, "unread", false));
    bool loaded = false;
    qvr_midi::FileIO::load_presets(r.rig.app->get_user_folder().getChildFile("favourites.xml").getFullPathName(),
                                   "Favourites", &read, false, [&loaded](bool ok) { loaded = ok; });
    // The callback writes to a local variable and is checked straight after the call, so the load
    // has to finish before load_presets returns.
    ASSERT_TRUE(loaded);
    EXPECT_EQ(read.get_preset(1)->get_name(), "P12");

    // A file load from the presets bar refreshes the browser: files scanned since show up.
    list.set_source(List::source_external);
    auto sounds = [&list]
    {
        int n = 0;
        // Counts rows that begin with "Sound", which leaves out blank filler cells and repeated
        // files, whose rows begin with "[DUPL]".
        for (const auto& row : list.get_rows())
            n += row.startsWith("Sound") ? 1 : 0;
        return n;
    };
    const int before = sounds();
    r.scan_generated(5, "More");
    // Scanning alone must not change the rows on show; the growth checked below then comes from
    // the hook. The new pack repeats sounds 0 to 2 and adds 3 and 4.
    EXPECT_EQ(sounds(), before);
    ASSERT_TRUE((bool)r.bar().browser_refresh);
    r.bar().browser_refresh();
    r.settle();
    EXPECT_GT(sounds(), before);

    // A browser that is gone is skipped by the hook.
    page.reset();
    // No expectation follows: the check is that the call returns although the page it served has
    // been destroyed.
    r.bar().browser_refresh();
}

// Stores two scanned files as favourites and compares the editor's name and category before and
// after. The file's own values must arrive in the slot without passing through the edit buffer.
TEST(BrowserPanel, AScannedFileStoredToAFavouriteIsThatFileNotTheEditor)
{
    Browser_Rig r;
    r.name_store("P");
    r.scan_generated(6);
    qvr_gui::register_browser_pages();
    auto page = qvr_gui::Page_Registry::create("Browser", r.rig.base_window());
    auto* browser = dynamic_cast<PresetBrowser*>(page.get());
    ASSERT_NE(browser, nullptr);
    browser->setBounds(0, 0, 900, 400);
    browser->set_shown(true);
    auto& list = browser->get_left_list();
    list.set_source(List::source_external);
    auto* table = r.rig.app->get_parameters();
    const auto live_name = r.bar().get_current_name();
    const int live_category = table->find("/patch/category")->get_value();
    // Empties the record of sent messages, so the last check sees just what storing the favourites
    // might send.
    r.take_sysex();

    // "Store to favourite <slot + 1>" (id 32 + slot) on a scanned preset file and a SysEx dump.
    struct Case
    {
        int sound, slot;
    };
    // Sound 4 is even and so an XML file, sound 3 is odd and so a SysEx dump; the two cases cover
    // both ways of reading a file.
    for (const auto& c : {Case{4, 2}, Case{3, 5}})
    {
        const auto name = generated_name(c.sound);
        SCOPED_TRACE(name);
        // Categories are 4 * 7 % 18 = 10 and 3 * 7 % 18 = 3. If the editor held the same value, a
        // favourite taken from the editor by mistake would go unnoticed.
        ASSERT_NE(generated_category(c.sound), live_category) << "the file differs from the editor";
        const int row = list.get_rows().indexOf(name);
        ASSERT_GE(row, 0);
        // Slot 2 gives id 34 and slot 5 gives id 37.
        list.menu_result(32 + c.slot, {row}, row);
        r.settle();
        auto* favourite = r.rig.app->get_favourites()->get_preset(c.slot);
        EXPECT_EQ(favourite->get_name(), name);
        EXPECT_EQ(favourite->get_value("/patch/category"), generated_category(c.sound));
    }
    // The favourites file holds them too.
    qvr_midi::Presets read("Favourites", "Favourite", "Favourites", 16, 1, 1, 0);
    for (int i = 0; i < 16; ++i)
        read.add(r.rig.app->create_preset(i, "unread", false));
    bool loaded = false;
    qvr_midi::FileIO::load_presets(r.rig.app->get_user_folder().getChildFile("favourites.xml").getFullPathName(),
                                   "Favourites", &read, false, [&loaded](bool ok) { loaded = ok; });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(read.get_preset(2)->get_name(), generated_name(4));
    EXPECT_EQ(read.get_preset(5)->get_name(), generated_name(3));
    // The category is read back as well as the name, which shows that the file holds the sound's
    // values and not merely its title.
    EXPECT_EQ(read.get_preset(5)->get_value("/patch/category"), generated_category(3));

    // The editor still shows its own patch and nothing went to the synthesizer.
    EXPECT_EQ(r.bar().get_current_name(), live_name);
    EXPECT_EQ(table->find("/patch/category")->get_value(), live_category);
    // Storing a favourite changes the list and its file, and must not send anything to the device.
    EXPECT_TRUE(r.take_sysex().empty());
    page.reset();
    qvr_gui::Page_Registry::set_factory("Browser", {});
    qvr_gui::Page_Registry::set_factory("Organiser", {});
}
