// The main window's organiser view and the panels a new macro or modulation mapping opens, on the
// real application, parameter table and pages.
#include "WindowRig.h"

#include "browser/BrowserPages.h"
#include "browser/PresetsBarFactory.h"
#include "browser/PresetBrowser.h"
#include "editor/VireSynthMain.h"
#include "midi/MIDIProcessor.h"
#include "perform/PerformPages.h"
#include "perform/SubPanel.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "presets/Presets.h"
#include "window/PageRegistry.h"
#include "window/PresetsBarSeam.h"

#include <gtest/gtest.h>

using tq_window::Window_Rig;

namespace
{
// Held at the top of a test, before its Window_Rig: the pages are then registered when the window
// is built, and since locals go in reverse order, they stay registered until the window is gone.
// The registry is shared by the tests, so it is emptied at both ends, and the bar's factory is
// replaced by an empty one in a step of its own.
struct Views_Pages_Registration
{
    Views_Pages_Registration()
    {
        qvr_gui::Page_Registry::clear();
        qvr_gui::register_presets_bar();
        qvr_gui::register_browser_pages();
    }
    ~Views_Pages_Registration()
    {
        qvr_gui::set_presets_bar_factory({});
        qvr_gui::Page_Registry::clear();
    }
};

juce::StringPairArray views_quiet_settings()
{
    juce::StringPairArray s;
    s.set("skip_help_at_startup", "1");
    s.set("last_version_run", "2.1.0");
    return s;
}

/** The first parameter of the table that is a destination of modulation matrix `kind`. */
qvr_midi::Parameter* mod_destination(qvr_midi::Parameters& table, int kind, qvr_midi::Parameter* other = nullptr)
{
    // Null entries are skipped, and so are parameters whose mod_dest_index is 0, because 0 is what
    // an unmapped slot holds. Passing the first result as `other` gives a second, different
    // destination. Null comes back when the table has none, so callers assert on the result.
    for (auto* p : table.get_parameter_list())
        if (p != nullptr && p != other && p->mod_dest_index > 0 && p->route_kind == kind)
            return p;
    return nullptr;
}
} // namespace

// Walks synth, keyboard, organiser, keyboard, synth and checks after each step which view is
// remembered and which components are enabled or visible.
TEST(WindowOrganiser, TheOrganiserTakesTheWindowAndItsButtonReturnsToTheViewBefore)
{
    Views_Pages_Registration pages;
    Window_Rig rig(false, views_quiet_settings());
    auto& w = rig.window();
    auto* organiser = dynamic_cast<qvr_gui::PresetBrowser*>(w.get_place_page("Organiser"));
    ASSERT_NE(organiser, nullptr) << "\"has_patch_browse\" gives the window its organiser";
    auto& page = *w.get_single_page();
    // The cast gives access to the selector's enabled state as a JUCE component; it yields null if
    // the selector is none.
    auto* selector = dynamic_cast<juce::Component*>(w.get_main_selector());
    ASSERT_NE(selector, nullptr);

    // Leaving while it is not shown changes nothing.
    EXPECT_EQ(w.set_organise_mode(false), qvr_gui::View::synth);
    // set_organise_mode() answers the view that is current after the call, so the refused request
    // reports the synth view and leaves the remembered view alone.
    EXPECT_EQ(w.previous_view, qvr_gui::View::synth);

    // Entered from the keyboard view: everything under it is disabled, the organiser shows.
    w.show_view(qvr_gui::View::keyboard);
    EXPECT_EQ(w.set_organise_mode(true), qvr_gui::View::organiser);
    EXPECT_EQ(w.set_organise_mode(true), qvr_gui::View::organiser) << "a second request changes nothing";
    // The repeated request must not have stored the organiser itself as the view before, or
    // leaving would lead straight back to it.
    EXPECT_EQ(w.previous_view, qvr_gui::View::keyboard);
    EXPECT_FALSE(page.isEnabled());
    EXPECT_FALSE(w.get_presets_bar().isEnabled());
    EXPECT_FALSE(selector->isEnabled());
    EXPECT_TRUE(organiser->getParentComponent()->isVisible());
    // get_content_height() follows the current view, while content_height() is the base it is
    // measured against: the organiser makes the content 170 higher.
    EXPECT_EQ(w.get_content_height(), w.content_height() + 170);

    // Its own "Organise" button goes back to the keyboard, where the synth page stays hidden.
    tq_window::click(organiser->get_organise_button());
    EXPECT_EQ(w.current_view, qvr_gui::View::keyboard);
    EXPECT_TRUE(page.isEnabled());
    EXPECT_TRUE(w.get_presets_bar().isEnabled());
    EXPECT_TRUE(selector->isEnabled());
    EXPECT_FALSE(organiser->getParentComponent()->isVisible());
    // Enabled and visible are separate states: leaving enables the synth page again, but it takes
    // show_view(synth) to make it visible.
    EXPECT_FALSE(page.isVisible()) << "going back to the keyboard does not show the synth page over it";
    w.show_view(qvr_gui::View::synth);
    EXPECT_TRUE(page.isVisible());
}

// Two browsers of the same class list one store. The side panel's one has to catch up with a
// change made while the organiser was open, and its count of filter updates tells whether it was
// rebuilt.
TEST(WindowOrganiser, LeavingItListsTheStoreAgainInTheSidePanelsBrowser)
{
    Views_Pages_Registration pages;
    // These must also come before the rig, as the side panel is fetched from the finished window.
    // The destructor of `pages` clears them along with the others.
    qvr_gui::register_perform_pages();
    qvr_gui::register_sub_panel();
    Window_Rig rig(false, views_quiet_settings());
    auto& w = rig.window();
    auto* side_panel = w.get_side_panel();
    ASSERT_NE(side_panel, nullptr);
    auto* side = dynamic_cast<qvr_gui::PresetBrowser*>(side_panel->get_page("Browser"));
    auto* organiser = dynamic_cast<qvr_gui::PresetBrowser*>(w.get_place_page("Organiser"));
    ASSERT_NE(side, nullptr);
    ASSERT_NE(organiser, nullptr);
    side_panel->show_mode(
        qvr_gui::Side_Mode::browse); // "Browse": the side panel's browser shows and lists the store
    ASSERT_TRUE(side->is_shown());
    auto& list = side->get_left_list();
    auto& store = *rig.app->get_presets();
    // Fetches the rows again on each call, so the same lambda shows the list before and after the
    // rebuild.
    auto row_of = [&list](int index) { return list.get_rows()[index]; };
    // Makes sure that the name found at the end can only come from the renaming below.
    ASSERT_FALSE(row_of(3).contains("Renamed In The Organiser"));

    // The side browser's own "Organise" button opens the organiser; there the store changes.
    tq_window::click(side->get_organise_button());
    ASSERT_EQ(w.current_view, qvr_gui::View::organiser);
    // Renamed directly in the store, past both browsers, so the side list has to be built again to
    // show it.
    store.get_preset(3, false, true, true)->set_name("Renamed In The Organiser", true);
    // Read after the organiser has opened and the store has changed, so a higher count later can
    // only come from the way back.
    const int updates = side->get_filter_updates();

    // The organiser's button hands the window back: the side browser builds its filters and
    // its list again.
    tq_window::click(organiser->get_organise_button());
    ASSERT_NE(w.current_view, qvr_gui::View::organiser);
    // Asks for more updates than before, not for an exact number, so the rebuild is free to update
    // the filters more than once.
    EXPECT_GT(side->get_filter_updates(), updates);
    EXPECT_TRUE(row_of(3).contains("Renamed In The Organiser")) << row_of(3);

    // Leaving while the organiser is not shown changes nothing.
    const int after = side->get_filter_updates();
    w.set_organise_mode(false);
    EXPECT_EQ(side->get_filter_updates(), after);
}

// map_mod() does two things that are checked apart: it writes the route into the parameter table,
// and in the synth view it opens the matrix of the parameter's route_kind (0 the modulation
// matrix, 1 the effects matrix) at the slot.
TEST(WindowMappings, ANewModulationMappingOpensItsMatrixAtTheSlotInTheSynthView)
{
    Window_Rig rig(false, views_quiet_settings());
    auto& w = rig.window();
    auto& table = *rig.app->get_parameters();
    auto& page = *w.get_single_page();
    auto* matrix = page.get_mod_matrix();
    auto* fx = page.get_fx_mods();
    ASSERT_NE(matrix, nullptr);
    ASSERT_NE(fx, nullptr);
    auto* p = mod_destination(table, 0);
    // A second destination, so that the keyboard case writes a value of its own and cannot pass on
    // one left by an earlier case.
    auto* q = mod_destination(table, 0, p);
    auto* f = mod_destination(table, 1);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(q, nullptr);
    ASSERT_NE(f, nullptr);
    // Finds the parameter that holds a slot's destination. Slots count from 0 here, so dest(0, 4)
    // belongs to what the case below calls slot 5.
    auto dest = [&table](int kind, int slot) { return table.find(table.get_mod_path(kind, slot, "dest")); };
    ASSERT_NE(dest(0, 4), nullptr);
    ASSERT_NE(dest(1, 2), nullptr);

    struct Case
    {
        const char* what;
        qvr_gui::View view;
        qvr_midi::Parameter* parameter;
        int slot;
        bool unmap;
        bool matrix_single, fx_single; // the panel open in single-slot mode afterwards
    };
    // The order matters: the third case unmaps slot 4, which the first one mapped, so its
    // destination really goes from p's index back to 0.
    const Case cases[] = {
        {"matrix slot 5 in the synth view", qvr_gui::View::synth, p, 4, false, true, false},
        {"effects matrix slot 3", qvr_gui::View::synth, f, 2, false, false, true},
        {"unmapping opens nothing", qvr_gui::View::synth, p, 4, true, false, false},
        {"another view: only the route", qvr_gui::View::keyboard, q, 6, false, false, false},
    };
    for (const auto& c : cases)
    {
        w.show_view(c.view);
        // Closes what the case before opened; otherwise a panel left open would look like the work
        // of this map_mod().
        page.show_mods(false, 0, -1);
        w.map_mod(c.parameter, c.slot, c.unmap);
        const int kind = c.parameter->route_kind;
        // Checked in the keyboard view too: the route is written there although no panel opens.
        EXPECT_EQ(dest(kind, c.slot)->get_value(), c.unmap ? 0 : c.parameter->mod_dest_index) << c.what;
        // The page has one flag for both matrices, so it is expected to be set when either of them
        // opens.
        EXPECT_EQ(page.mod_shown, c.matrix_single || c.fx_single) << c.what;
        EXPECT_EQ(matrix->single, c.matrix_single) << c.what;
        EXPECT_EQ(fx->single, c.fx_single) << c.what;
        if (c.matrix_single)
        {
            EXPECT_EQ(matrix->selected_cell, c.slot) << c.what;
        }
        if (c.fx_single)
        {
            EXPECT_EQ(fx->selected_cell, c.slot) << c.what;
        }
    }
    w.show_view(qvr_gui::View::synth);
}

TEST(WindowMappings, TheMacroPanelOpensOnlyWithAMacroLayout)
{
    Window_Rig rig(false, views_quiet_settings());
    auto& w = rig.window();
    auto& table = *rig.app->get_parameters();
    auto& page = *w.get_single_page();
    // This synthesizer has no macro slots: nothing to open, and no division by zero.
    const int kept = table.slots_per_macro;
    // The slot count is changed in the live table, which is why the old value is kept and put back
    // at the end. At zero show_macro() has to give up before it divides the route by it.
    table.slots_per_macro = 0;
    w.show_macro(5);
    EXPECT_FALSE(page.extra_shown);
    // With four slots a macro, route 6 is page 1, item 2 of the macro panel.
    table.slots_per_macro = 4;
    w.show_view(qvr_gui::View::keyboard);
    w.show_macro(6);
    EXPECT_FALSE(page.extra_shown) << "only in the synth view";
    w.show_view(qvr_gui::View::synth);
    w.show_macro(6);
    EXPECT_TRUE(page.extra_shown);
    // The macro panel and the modulation matrices have separate flags; opening the one must not
    // open the other.
    EXPECT_FALSE(page.mod_shown);
    table.slots_per_macro = kept;
}

// D-Ozara comes first and Synth second, each with the other as `off`, so the second round also
// proves that the button selected before is let go.
TEST(WindowViews, TheSelectorShowsTheButtonOfTheCurrentView)
{
    Window_Rig rig(false, views_quiet_settings());
    auto& w = rig.window();
    auto& selector = *w.get_main_selector();
    struct Case
    {
        qvr_gui::View view;
        const char* on;
        const char* off;
    };
    for (const auto& c :
         {Case{qvr_gui::View::dozara, "D-Ozara", "Synth"}, Case{qvr_gui::View::synth, "Synth", "D-Ozara"}})
    {
        w.show_view(c.view);
        // The buttons are built for the current state first; select_view_button() then looks among
        // them and answers whether the view has one.
        w.rebuild_selector();
        ASSERT_TRUE(w.select_view_button()) << c.on;
        EXPECT_TRUE(selector.is_selected(c.on)) << c.on;
        EXPECT_FALSE(selector.is_selected(c.off)) << c.on;
    }
    w.show_view(qvr_gui::View::keyboard);
    EXPECT_FALSE(w.select_view_button()) << "the desktop offers no \"Keys\"";
    w.show_view(qvr_gui::View::synth);
}

TEST(WindowViews, InMultiEditingTheSelectorShowsThePartShown)
{
    Window_Rig zurezu(true, views_quiet_settings());
    auto& z = zurezu.window();
    zurezu.connect();
    z.set_edit_multi(true, true);
    auto& sysex = *zurezu.app->get_midi_processor()->get_sysex_processor();
    // Waits until no request is outstanding, so that the part is chosen on a processor that has
    // finished loading.
    zurezu.settle_until([&sysex] { return sysex.outstanding_requests() == 0; });
    z.select_part(2, true, true);
    z.rebuild_selector();
    ASSERT_TRUE(z.select_view_button());
    // Part 2 is "Part B": select_part() counts from 1.
    EXPECT_TRUE(z.get_main_selector()->is_selected("Part B"));
    EXPECT_FALSE(z.get_main_selector()->is_selected("Part A"));
}
