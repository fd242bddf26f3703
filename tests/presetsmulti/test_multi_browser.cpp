// Single patches chosen in the browser while the window edits the multi: the patch goes into the
// part shown, the instrument gets the multi, and the stored multi stays as it was.
#include "MultiRig.h"
#include "PresetFolder.h"

#include "browser/BrowserPages.h"
#include "browser/PresetBrowser.h"
#include "editor/VireMainGUI.h"
#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "presets/BrowserDB.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "window/PageRegistry.h"
#include "window/SubPanel_Interface.h"

#include <gtest/gtest.h>

using tq_multi::Multi_Rig;

namespace
{
/** The window's browser page, as the side panel shows it. */
struct Window_Browser_Page
{
    explicit Window_Browser_Page(Multi_Rig& r)
    {
        qvr_gui::register_browser_pages();
        page = qvr_gui::Page_Registry::create("Browser", r.rig.base_window());
        browser = dynamic_cast<qvr_gui::PresetBrowser*>(page.get());
        if (browser != nullptr)
        {
            browser->setBounds(0, 0, 900, 400);
            browser->set_shown(true);
        }
    }
    ~Window_Browser_Page()
    {
        page.reset();
        qvr_gui::Page_Registry::set_factory("Browser", {});
        qvr_gui::Page_Registry::set_factory("Organiser", {});
    }

    /** Chooses a location in the "Mode" combo as the user does. */
    void locate(const juce::String& location)
    {
        auto& combo = browser->get_combo("Mode");
        for (int i = 0; i < combo.getNumItems(); ++i)
            if (combo.getItemText(i) == location)
            {
                combo.setSelectedItemIndex(i, juce::sendNotificationSync);
                return;
            }
        ADD_FAILURE() << "no location " << location;
    }

    /** Clicks the row of the left list that reads `text`. */
    void choose(const juce::String& text)
    {
        auto& list = browser->get_left_list();
        const int row = list.get_rows().indexOf(text);
        ASSERT_GE(row, 0) << text << " in " << list.get_rows().joinIntoString("|");
        list.select_entry(row);
    }

    std::unique_ptr<juce::Component> page;
    qvr_gui::PresetBrowser* browser = nullptr;
};

/** A byte of the multi image the instrument holds in its edit buffer. */
int synth_multi_byte(Multi_Rig& r, int offset)
{
    return r.rig.sim->edit_multi()[(size_t)offset];
}
} // namespace

TEST(MultiBrowser, AChosenSinglePatchGoesIntoTheShownPartAndTheInstrumentGetsTheMulti)
{
    Multi_Rig r;
    // Patch 7 of the store and a scanned patch file, each with a filter resonance of its own.
    auto& patch = *r.rig.app->get_presets()->get_preset(7, false, true, true);
    patch.set_name("Lead Seven", true);
    patch.set_value("/filter/res", 77, false);
    const auto folder = r.rig.data_root.root().getChildFile("Sounds/Pack");
    tq_browser::write_preset_folder(*r.rig.app, folder, 4);
    auto& patch_db = *r.rig.app->get_browser_db();
    patch_db.add_folder(folder.getFullPathName());
    patch_db.scan_folders();
    r.rig.app->get_presets()->names_changed(true);

    r.user_switches_to(true);
    ASSERT_TRUE(r.in_multi_editing());
    ASSERT_EQ(r.window().current_part, 1);
    auto& table = r.table();
    // Part B holds an edit of its own that the instrument has.
    auto& res_b = *table.find("/t2/filter/res");
    res_b.set_val(33, true, true);
    r.rig.app->get_midi_processor()->send_param(&res_b, false, true, false);
    r.settle();
    const auto stored_multi = r.multis().get_current(false).get_values().ints;

    Window_Browser_Page page(r);
    ASSERT_NE(page.browser, nullptr);
    page.locate("Internal Single");
    r.rig.sim->clear_received();
    page.choose("A007: Lead Seven");
    r.settle();

    // One multi went out, no single patch; the instrument's part A is the patch, part B kept its edit.
    EXPECT_EQ(r.rig.sim->count_received(0x00), 0);
    EXPECT_EQ(r.rig.sim->count_received(0x02), 1);
    EXPECT_EQ(juce::String((const char*)r.rig.sim->edit_multi().data(), 10), "Lead Seven");
    EXPECT_EQ(synth_multi_byte(r, 128), 77);       // "/filter/res" of part A
    EXPECT_EQ(synth_multi_byte(r, 512 + 128), 33); // and of part B
    // The window shows it in part A.
    EXPECT_EQ(table.find("/t1/patch/name")->get_text().trimEnd(), "Lead Seven");
    EXPECT_EQ(table.find("/t1/filter/res")->get_value(), 77);
    EXPECT_EQ(res_b.get_value(), 33);
    EXPECT_EQ(r.window().get_vire_status_bar().multi_label.getText().trimEnd(), "Part: Lead Seven");
    EXPECT_TRUE(table.is_edited()) << "the part differs from the stored multi";

    // A scanned file chosen while part B shows goes into part B, read without being sent alone.
    auto* part_b_button = tq_window::selector_button(r.rig.base_window(), "Part B");
    ASSERT_NE(part_b_button, nullptr);
    tq_window::click(*part_b_button);
    r.settle();
    ASSERT_EQ(r.window().current_part, 2);
    page.locate("Storage Single");
    r.rig.sim->clear_received();
    page.choose(tq_browser::generated_name(2));
    r.settle();
    EXPECT_EQ(r.rig.sim->count_received(0x00), 0);
    EXPECT_EQ(r.rig.sim->count_received(0x02), 1);
    EXPECT_EQ(table.find("/t2/patch/name")->get_text().trimEnd(), tq_browser::generated_name(2));
    EXPECT_EQ(juce::String((const char*)r.rig.sim->edit_multi().data() + 512, 11), tq_browser::generated_name(2));
    EXPECT_EQ(table.find("/t1/patch/name")->get_text().trimEnd(), "Lead Seven");
    EXPECT_EQ(synth_multi_byte(r, 128), 77);

    // The stored multi is what it was: the copies are edits until the user stores them.
    EXPECT_EQ(r.multis().get_current(false).get_values().ints, stored_multi);
}

namespace
{
/** The showing text button below `root` whose text is `text`, or null. */
juce::Button* button_in(juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* b = dynamic_cast<juce::TextButton*>(child);
            b != nullptr && b->isVisible() && b->getButtonText() == text)
            return b;
        if (auto* found = child->isVisible() ? button_in(*child, text) : nullptr)
            return found;
    }
    return nullptr;
}

/** Whether `c` and every parent up to `top` are visible. */
bool visible_in(const juce::Component& c, const juce::Component& top)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
    {
        if (!p->isVisible())
            return false;
        if (p == &top)
            return true;
    }
    return false;
}
} // namespace

TEST(MultiBrowser, TheSidePanelsBrowserShowsWhatTheWindowEditsWithoutGenreAndRatingForMultis)
{
    // The window as the product composes it, its side panel's browser open on the patches.
    tq_window::Product_Pages pages;
    juce::StringPairArray settings;
    settings.set("ignore_discard_changes", "1");
    tq_window::Window_Rig rig(true, settings);
    auto& w = rig.base_window();
    w.setSize(1750, 950);
    rig.connect();
    auto* side = w.get_side_panel();
    ASSERT_NE(side, nullptr);
    auto* panel = w.find_place("SubPanel");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(rig.settle_until(
        [&]
        {
            auto* b = button_in(*panel, "Browse");
            return b != nullptr && b->isEnabled();
        },
        20000))
        << "the patches are loaded";
    tq_window::click(*button_in(*panel, "Browse"));
    auto* browser = dynamic_cast<qvr_gui::PresetBrowser*>(side->get_page("Browser"));
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(visible_in(*browser, w));
    auto& locations = browser->get_combo("Mode");
    auto& genre = browser->get_combo("Genre");
    auto& rating = browser->get_combo("Rating");
    auto& list = browser->get_left_list();
    auto state = [&]
    {
        return tq_window::items_of(locations).joinIntoString(",") + " | " + locations.getText() +
               " | genre " + (visible_in(genre, w) ? "shown" : "hidden") + ", rating " +
               (visible_in(rating, w) ? "shown" : "hidden") + " | " + list.get_rows()[0];
    };
    // An option of the "Multi" chooser, clicked; the window then asks the instrument for what it
    // edits.
    auto choose = [&](const char* option)
    {
        auto* chooser = tq_window::selector_button(w, option);
        ASSERT_NE(chooser, nullptr) << option;
        tq_window::click(*chooser);
        rig.settle_until(
            [&]
            { return rig.app->get_midi_processor()->get_sysex_processor()->outstanding_requests() == 0; });
    };
    const auto patches =
        "Internal,Storage,Waves | Internal | genre shown, rating shown | " + list.get_rows()[0];
    EXPECT_EQ(state(), patches);
    const auto first_patch = rig.app->get_presets()->get_preset(0, false, true, true)->get_name();
    EXPECT_TRUE(list.get_rows()[0].endsWith(": " + first_patch)) << list.get_rows()[0] << ", " << first_patch;

    // "Multi": the browser lists the multis at the multi database's first location, and its
    // genre and rating filters go.
    choose("Multi");
    const auto multis = state();
    EXPECT_TRUE(multis.startsWith("Internal Multi,Storage Multi,Internal Single,Storage Single,Waves | "
                                  "Internal Multi | genre hidden, rating hidden | "))
        << multis;
    const auto first_multi = rig.app->get_multis()->get_preset(0, false, true, true)->get_name();
    EXPECT_TRUE(list.get_rows()[0].endsWith(": " + first_multi)) << list.get_rows()[0] << ", " << first_multi;

    // "Single": the patches again, with both filters.
    choose("Single");
    EXPECT_EQ(state(), patches);
}
