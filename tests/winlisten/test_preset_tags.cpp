// The main window after the background loading and after a preset was applied: the status bar
// shows the preset's genre and rating (the Vire database keeps genres, not categories), the
// D-Ozaras take the first preset's assignments, and a loader thread's report is carried out on
// the message thread.
#include "WindowRig.h"

#include "browser/BrowserPages.h"
#include "browser/PresetBrowser.h"
#include "browser/PresetsBarFactory.h"
#include "browser/Presets_UI.h"
#include "midi/MIDIProcessor.h"
#include "midi/VMacro.h"
#include "modulation/ModulationPages.h"
#include "modulation/VMacros.h"
#include "perform/PerformPages.h"
#include "perform/SubPanel.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "presets/Presets.h"
#include "window/PageRegistry.h"
#include "window/PresetsBarSeam.h"

#include <gtest/gtest.h>

#include <thread>

using tq_window::Window_Rig;

namespace
{
/** The presets bar and the modulation pages for the tests of a scope. */
struct Pages_Registration
{
    Pages_Registration()
    {
        qvr_gui::Page_Registry::clear();
        qvr_gui::register_presets_bar();
        qvr_gui::register_modulation_pages();
    }
    ~Pages_Registration()
    {
        qvr_gui::set_presets_bar_factory({});
        qvr_gui::Page_Registry::clear();
    }
};

juce::StringPairArray quiet_settings()
{
    juce::StringPairArray s;
    s.set("skip_help_at_startup", "1");
    s.set("last_version_run", "2.1.0");
    s.set("ignore_discard_changes", "1");
    return s;
}

/** Gives the preset at `index` of `store` a name and its tags (rating -1: none). */
qvr_midi::Preset& tagged(qvr_midi::Presets& store, int index, const juce::String& name, int genre, int rating)
{
    auto* p = store.get_preset(index, false, true, true);
    EXPECT_NE(p, nullptr) << index;
    p->set_name(name, true);
    p->set_genre(genre, false, false, false);
    p->set_rating(rating, false, false);
    return *p;
}
} // namespace

TEST(WindowPresetTags, TheLoadingReportOfALoaderThreadShowsTheFirstPresetOnTheMessageThread)
{
    Pages_Registration pages;
    Window_Rig rig(false, quiet_settings());
    auto& w = rig.window();
    auto& status = w.get_vire_status_bar();
    auto& store = *rig.app->get_presets();
    ASSERT_GE(status.genre_combo.getNumItems(), 3) << "the database's genres";
    ASSERT_EQ(status.rating_combo.getNumItems(), 6);

    // Preset 0: genre 2, rating 3, and D-Ozara 1's first slot aimed at a destination.
    auto& first = tagged(store, 0, "Loaded First", 2, 3);
    const auto& list = rig.app->get_parameters()->get_macro_candidates();
    const int dest = 10; // the destination chooser's entry: 1-based in the destination list
    ASSERT_GT((int)list.size(), dest);
    first.set_value("/vm1/desta/dest", dest, false);
    auto* panel = dynamic_cast<qvr_gui::VMacros*>(w.get_place_page("VMacros"));
    ASSERT_NE(panel, nullptr);
    auto& record = *rig.app->get_midi_processor()->get_vmacro(0);
    record.slots[0].parameter = nullptr;

    status.genre_combo.setSelectedItemIndex(0, juce::dontSendNotification);
    status.rating_combo.setSelectedItemIndex(5, juce::dontSendNotification);
    const int category_before = status.category_combo.getSelectedItemIndex();

    // Reported from another thread: nothing of the window is touched there.
    std::thread loader([&w] { w.presets_loaded(); });
    loader.join();
    EXPECT_EQ(status.genre_combo.getSelectedItemIndex(), 0);
    EXPECT_EQ(status.rating_combo.getSelectedItemIndex(), 5);
    EXPECT_EQ(record.slots[0].parameter, nullptr);

    tq_test::settle();
    EXPECT_EQ(status.genre_combo.getSelectedItemIndex(), 2);
    EXPECT_EQ(status.rating_combo.getSelectedItemIndex(), 4 - 3);
    EXPECT_EQ(status.category_combo.getSelectedItemIndex(), category_before)
        << "the database keeps no categories: the category stays as it was";
    EXPECT_EQ(record.slots[0].parameter, list[(size_t)(dest - 1)]);
    EXPECT_EQ(panel->macro(0).name_label.getText(), record.name) << "the panel shows the record's name again";
    // The bar's names were rebuilt: the renamed first preset is listed.
    auto& bar = dynamic_cast<qvr_gui::Presets_UI&>(w.get_presets_bar());
    juce::StringArray names;
    for (int i = 0; i < bar.names_combo.getNumItems(); ++i)
        names.add(bar.names_combo.getItemText(i));
    EXPECT_TRUE(names.joinIntoString("|").contains("Loaded First")) << names.joinIntoString("|");
}

TEST(WindowPresetTags, ThePresetTheBarSelectsShowsItsGenreAndRating)
{
    Pages_Registration pages;
    Window_Rig rig(false, quiet_settings());
    rig.connect();
    auto& w = rig.window();
    auto& status = w.get_vire_status_bar();
    auto& store = *rig.app->get_presets();
    auto& bar = dynamic_cast<qvr_gui::Presets_UI&>(w.get_presets_bar());

    struct Case
    {
        int index, genre, rating;
        int genre_entry, rating_entry; // expected selections
    };
    const Case cases[] = {
        {5, 1, 4, 1, 0},  // "*****"
        {6, 3, 0, 3, 4},  // "*"
        {7, 0, -1, 0, 5}, // no rating: "None"
    };
    for (const auto& c : cases)
        tagged(store, c.index, "Tagged " + juce::String(c.index), c.genre, c.rating);
    for (const auto& c : cases)
    {
        status.genre_combo.setSelectedItemIndex(2, juce::dontSendNotification);
        status.rating_combo.setSelectedItemIndex(2, juce::dontSendNotification);
        bar.set_selected_preset(c.index, true, false);
        rig.settle();
        EXPECT_EQ(status.get_patch_name(), "Tagged " + juce::String(c.index));
        EXPECT_EQ(status.genre_combo.getSelectedItemIndex(), c.genre_entry) << c.index;
        EXPECT_EQ(status.rating_combo.getSelectedItemIndex(), c.rating_entry) << c.index;
    }
}

TEST(WindowPresetTags, ATagTheBrowserWritesForTheCurrentPatchShowsInTheStatusBar)
{
    Pages_Registration pages;
    qvr_gui::register_browser_pages();
    qvr_gui::register_perform_pages();
    qvr_gui::register_sub_panel();
    Window_Rig rig(false, quiet_settings());
    auto& w = rig.window();
    auto& status = w.get_vire_status_bar();
    auto& store = *rig.app->get_presets();
    auto& bar = dynamic_cast<qvr_gui::Presets_UI&>(w.get_presets_bar());
    auto* side_panel = w.get_side_panel();
    ASSERT_NE(side_panel, nullptr);
    side_panel->show_mode(qvr_gui::Side_Mode::browse); // "Browse"
    auto* browser = dynamic_cast<qvr_gui::PresetBrowser*>(side_panel->get_page("Browser"));
    ASSERT_NE(browser, nullptr);
    auto& list = browser->get_left_list(); // the store's entries, one row each
    list.refresh_list();
    tagged(store, 5, "Current", 0, -1);
    bar.set_selected_preset(5, true, false);
    rig.settle();
    ASSERT_EQ(store.get_current_index(), 5);
    ASSERT_GE(status.genre_combo.getNumItems(), 4);

    // The list's menu ids: ratings 16 (five stars) to 21 (none), genre g at 192 + g.
    struct Case
    {
        const char* what;
        int id, row;
        int genre_entry, rating_entry; // the status bar afterwards
    };
    const Case cases[] = {
        {"five stars on the current patch", 16, 5, 0, 0},   {"one star on another entry", 19, 6, 0, 0},
        {"genre 3 on the current patch", 192 + 3, 5, 3, 0}, {"genre 1 on another entry", 192 + 1, 7, 3, 0},
        {"no rating on the current patch", 21, 5, 3, 5},
    };
    status.genre_combo.setSelectedItemIndex(0, juce::dontSendNotification);
    status.rating_combo.setSelectedItemIndex(0, juce::dontSendNotification);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        list.menu_result(c.id, {c.row}, c.row);
        EXPECT_EQ(status.genre_combo.getSelectedItemIndex(), c.genre_entry);
        EXPECT_EQ(status.rating_combo.getSelectedItemIndex(), c.rating_entry);
    }
    EXPECT_EQ(store.get_preset(6, false, true, true)->get_rating(), 1) << "the other entry took its rating";
}
