// The Zurezu's multi in the standalone window as the product composes it: the side panel's browser
// lists the multis again when the user comes back to the multi from the single patch, and the
// status bar's mark and Store's alert follow the edits of the multi and of the single patch, and
// the single patch and the multi the user left come back at the next start.
#include "DoorWalk.h"
#include "StartedProduct.h"

#include "browser/PresetBrowser.h"
#include "pages/UIComponent_Section.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "presets/Presets.h"
#include "doubles/ScriptedDialogs.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using tq_product::Product_Window;
using tq_product::wait_for;

// Named apart: the test files of this program are compiled together.
namespace zurezu_multi
{
/** The showing labels reading `text` in the frame (the cells of an open grid). */
juce::Array<juce::Component*> cells_reading(Product_Window& product, const juce::String& text)
{
    return tq_product::find_all(product.frame(),
                                [&](juce::Component& c)
                                {
                                    auto* label = dynamic_cast<juce::Label*>(&c);
                                    return label != nullptr && c.isShowing() && label->getText() == text;
                                });
}

using tq_product::listed;

/** The parameter of part A that the tests edit in the multi. */
const juce::String part_a_path = "/t1/filter/res";

/** The product started in a data folder of the test's own, the scripted dialogs answering, with
    the Zurezu chosen in its settings (the next launch is the Zurezu's). */
class ProductZurezuMulti : public tq_product::Started_Product
{
public:
    ProductZurezuMulti() { install_dialogs<qvr_platform::ScriptedDialogs>(); }

    void SetUp() override
    {
        Started_Product::SetUp();
        if (IsSkipped())
            return;
        choose_synth("Zurezu");
    }

    /** Clicks the edit-mode button reading `caption` ("Multi" enters the multi, "Single" leaves
        it). */
    void switch_mode(const juce::String& caption, const juce::String& then)
    {
        auto* button = text_button(caption);
        ASSERT_NE(button, nullptr) << "the window shows \"" << caption << "\"";
        product().click(*button);
        wait_for([&] { return text_button(then) != nullptr; }, "\"" + caption + "\" to switch the mode");
    }

    /** The location the user picks in the browser's location list. */
    void pick_location(qvr_gui::PresetBrowser& browser, const juce::String& location)
    {
        product().click(browser.get_combo("Mode"));
        wait_for([&] { return !cells_reading(product(), location).isEmpty(); },
                 "the location list to offer " + location);
        const auto cells = cells_reading(product(), location);
        ASSERT_FALSE(cells.isEmpty());
        product().click(*cells.getLast());
        wait_for([&] { return browser.get_combo("Mode").getText() == location; }, "the location " + location);
    }

    /** Turns the knob of parameter `path` by dragging it `pixels` upwards, as a user does. */
    void turn_knob_of(const juce::String& path, int pixels)
    {
        auto* p = product().window().get_app()->get_parameters()->find(path);
        ASSERT_NE(p, nullptr) << path;
        auto* k = qvr_gui::get_labelled_slider(p->get_control());
        ASSERT_NE(k, nullptr) << path;
        ASSERT_EQ(tq_product::why_not_reachable(*k), "") << path;
        turn(*k, pixels);
    }

    /** The value of parameter `path` in the window's table. */
    int value_of(const juce::String& path)
    {
        auto* p = product().window().get_app()->get_parameters()->find(path);
        return p != nullptr ? p->get_current_value() : -1;
    }

    /** Edits part A of the multi the window shows by turning its knob: `stored` receives the value
        before, `edited` the value after; fails when the drag changed nothing. */
    void edit_part_a(int& stored, int& edited)
    {
        stored = value_of(part_a_path);
        turn_knob_of(part_a_path, 40);
        edited = value_of(part_a_path);
        ASSERT_NE(edited, stored) << "the drag edited part A";
    }

    /** Enters the multi again (from the single patch) and checks that it shows part A's edit
        `edited` (`why` tells where it comes from), marked in the status bar and on Store alike;
        saves the screen as `picture`. */
    void expect_edited_multi_shown(int edited, const juce::String& why, const juce::String& picture);
};
} // namespace zurezu_multi

using zurezu_multi::ProductZurezuMulti;

// Multi -> Browse -> "Internal Single" -> Single -> Multi: the browser's list shows the multis of
// "Internal Multi" again, as it did before, without another location being chosen.
TEST_F(ProductZurezuMulti, TheBrowserListsTheMultisAgainAfterASingleInBetween)
{
    using namespace zurezu_multi;

    auto& product = launch_without_help();
    ASSERT_EQ(product.window().get_app()->get_app_state()->get_synth_name(), "Zurezu");
    switch_mode("Multi", "Single");
    auto* browse = tq_product::door_button(product, qvr_gui::door(qvr_gui::Door_Id::side_browse));
    ASSERT_NE(browse, nullptr);
    product.click(*browse);
    auto find_browser = [&]
    {
        const auto found = tq_product::find_all(product.frame(), [](juce::Component& c)
                                                { return c.isShowing() && dynamic_cast<qvr_gui::PresetBrowser*>(&c); });
        return found.isEmpty() ? nullptr : dynamic_cast<qvr_gui::PresetBrowser*>(found.getFirst());
    };
    wait_for([&] { return find_browser() != nullptr; }, "the browser to show");
    auto* browser = find_browser();
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->get_combo("Mode").getText(), "Internal Multi");
    const auto multis = listed(*browser);
    ASSERT_FALSE(multis.isEmpty()) << "the browser lists the multis";

    pick_location(*browser, "Internal Single");
    ASSERT_FALSE(listed(*browser).isEmpty());
    switch_mode("Single", "Multi");
    switch_mode("Multi", "Single");
    wait_for([&] { return browser->isShowing(); }, "the browser to show");
    EXPECT_EQ(browser->get_combo("Mode").getText(), "Internal Multi");
    EXPECT_EQ(listed(*browser), multis) << "the list shows the multis of the location shown";
    tq_product::save_screen(product.frame(), "zurezu multi browser after single");
}

// Browse -> Hide -> Multi -> Browse: the browser, hidden while the window turned to the multi,
// shows "Internal Multi" and lists the multis when it shows again, as it does when it stays open.
TEST_F(ProductZurezuMulti, TheBrowserHiddenAcrossTheSwitchListsTheMultisWhenItShowsAgain)
{
    using namespace zurezu_multi;

    auto& product = launch_without_help();
    auto* browse = tq_product::door_button(product, qvr_gui::door(qvr_gui::Door_Id::side_browse));
    ASSERT_NE(browse, nullptr);
    auto find_browser = [&]
    {
        const auto found = tq_product::find_all(product.frame(), [](juce::Component& c)
                                                { return c.isShowing() && dynamic_cast<qvr_gui::PresetBrowser*>(&c); });
        return found.isEmpty() ? nullptr : dynamic_cast<qvr_gui::PresetBrowser*>(found.getFirst());
    };
    product.click(*browse);
    wait_for([&] { return find_browser() != nullptr; }, "the browser to show");
    ASSERT_EQ(find_browser()->get_combo("Mode").getText(), "Internal");
    const auto patches = listed(*find_browser());
    ASSERT_FALSE(patches.isEmpty()) << "the browser lists the patches";
    auto* hide = text_button("Hide");
    ASSERT_NE(hide, nullptr);
    product.click(*hide);
    wait_for([&] { return find_browser() == nullptr; }, "the browser to hide");

    switch_mode("Multi", "Single");
    product.click(*browse);
    wait_for([&] { return find_browser() != nullptr; }, "the browser to show again");
    auto* browser = find_browser();
    EXPECT_EQ(browser->get_combo("Mode").getText(), "Internal Multi");
    const auto multis = listed(*browser);
    EXPECT_FALSE(multis.isEmpty()) << "the browser lists the multis";
    EXPECT_NE(multis, patches) << "the browser lists the multis, not the patches";
    tq_product::save_screen(product.frame(), "zurezu multi browser shown again");
}

// The user edits part A of the multi and quits without storing: the next start brings the edit
// back in the multi, marked as an edit, as the single patch's edit buffer comes back.
TEST_F(ProductZurezuMulti, AnEditedMultiComesBackAfterARestart)
{
    using namespace zurezu_multi;
    int edited = -1, stored = -1;
    {
        auto& product = launch_without_help();
        switch_mode("Multi", "Single");
        ASSERT_NO_FATAL_FAILURE(edit_part_a(stored, edited));
        tq_product::save_screen(product.frame(), "zurezu multi edited");
    }
    auto& product = launch_without_help();
    if (text_button("Multi") != nullptr)
        switch_mode("Multi", "Single");
    tq_product::save_screen(product.frame(), "zurezu multi after restart");
    EXPECT_EQ(value_of(part_a_path), edited) << "the multi's edit came back (stored value " << stored << ")";
    auto* p = product.window().get_app()->get_parameters()->find(part_a_path);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->is_dirty()) << "the knob is still marked as an edit of the multi";
}

// The user edits part A of the multi, stores it into its slot and quits: the next start shows
// the multi as stored when the user turns to it, unedited, without the synthesizer's answer.
TEST_F(ProductZurezuMulti, AStoredMultiComesBackAsStoredAfterARestart)
{
    using namespace zurezu_multi;
    int edited = -1, stored = -1;
    {
        auto& product = launch_without_help();
        switch_mode("Multi", "Single");
        ASSERT_NO_FATAL_FAILURE(edit_part_a(stored, edited));
        product.click(*tq_product::bar_button(product, "Store"));
        wait_for([] { return tq_product::menu_item("Store: A000: Init M1") != nullptr; }, "the Store menu to open");
        auto* item = tq_product::menu_item("Store: A000: Init M1");
        tq_product::wait_until_menu_takes_clicks(*item);
        product.click(*item);
        wait_for([] { return tq_product::menu_item("Store: A000: Init M1") == nullptr; }, "the Store menu to close");
    }
    auto& product = launch_without_help();
    switch_mode("Multi", "Single");
    tq_product::save_screen(product.frame(), "zurezu stored multi after restart");
    EXPECT_EQ(value_of(part_a_path), edited) << "the multi as stored (value before the edit " << stored << ")";
    auto* p = product.window().get_app()->get_parameters()->find(part_a_path);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->is_dirty()) << "the stored multi is not an edit";
}

namespace zurezu_multi
{
/** Whether the status bar's mark and Store's alert (its dark red, read from the display) are
    on: "marked, Store red", "unmarked, Store grey", or a mix when they disagree. */
juce::String mark_and_alert(Product_Window& product)
{
    auto* store = tq_product::bar_button(product, "Store");
    int red = 0;
    if (store != nullptr)
    {
        const auto image = tq_product::screen_pixels(*store);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt(x, y);
                red += p.getRed() > 100 && p.getGreen() < 50 && p.getBlue() < 50 ? 1 : 0;
            }
    }
    const bool marked = tq_product::status_name(product).endsWith(" *");
    return juce::String(marked ? "marked" : "unmarked") + ", Store " + (red > 20 ? "red" : "grey");
}

/** mark_and_alert once the window has shown the state (the status bar and Store's alert follow
    the current patch a moment later). */
juce::String shown_mark_and_alert(Product_Window& product, const juce::String& expected)
{
    tq_product::eventually([&] { return mark_and_alert(product) == expected; }, 1500);
    return mark_and_alert(product);
}

void ProductZurezuMulti::expect_edited_multi_shown(int edited, const juce::String& why,
                                                   const juce::String& picture)
{
    switch_mode("Multi", "Single");
    tq_product::save_screen(product().frame(), picture);
    EXPECT_EQ(value_of(part_a_path), edited) << why;
    EXPECT_EQ(shown_mark_and_alert(product(), "marked, Store red"), "marked, Store red")
        << "the edited multi is marked, in the status bar and on Store alike";
}
} // namespace zurezu_multi

// The status bar's "*" and Store's red tell one edited state of whatever the window edits: the
// single patch edited, a fresh multi, the multi edited, the single patch in between (its own edit
// still marked) and the edited multi again.
TEST_F(ProductZurezuMulti, TheMarkAndStoresAlertFollowTheEditedMultiAcrossASingleInBetween)
{
    using namespace zurezu_multi;
    auto& product = launch_without_help();
    EXPECT_EQ(shown_mark_and_alert(product, "unmarked, Store grey"), "unmarked, Store grey") << "a fresh single";
    const int single_stored = value_of("/filter/res");
    turn_knob_of("/filter/res", 40);
    ASSERT_NE(value_of("/filter/res"), single_stored) << "the drag edited the single patch";
    EXPECT_EQ(shown_mark_and_alert(product, "marked, Store red"), "marked, Store red") << "the single edited";
    switch_mode("Multi", "Single");
    EXPECT_EQ(shown_mark_and_alert(product, "unmarked, Store grey"), "unmarked, Store grey") << "a fresh multi";

    int stored = -1, edited = -1;
    ASSERT_NO_FATAL_FAILURE(edit_part_a(stored, edited));
    EXPECT_EQ(shown_mark_and_alert(product, "marked, Store red"), "marked, Store red") << "the multi edited";

    switch_mode("Single", "Multi");
    EXPECT_EQ(shown_mark_and_alert(product, "marked, Store red"), "marked, Store red")
        << "the single patch's edit is still marked";

    expect_edited_multi_shown(edited, "the multi's edit is still there", "zurezu multi edited again");
}

// The same after a restart: the edited multi comes back in the edit buffer while the window starts
// with the single patch; going to the multi shows it marked, in the status bar and on Store.
TEST_F(ProductZurezuMulti, TheMarkAndStoresAlertFollowAnEditedMultiKeptOverARestart)
{
    using namespace zurezu_multi;
    int stored = -1, edited = -1;
    {
        launch_without_help();
        switch_mode("Multi", "Single");
        ASSERT_NO_FATAL_FAILURE(edit_part_a(stored, edited));
        switch_mode("Single", "Multi");
    }
    auto& product = launch_without_help();
    ASSERT_NE(text_button("Multi"), nullptr) << "the restart shows the single patch";
    EXPECT_EQ(shown_mark_and_alert(product, "unmarked, Store grey"), "unmarked, Store grey")
        << "the single patch is not edited";
    expect_edited_multi_shown(edited, "the multi's edit came back", "zurezu multi edited after restart");
}

namespace zurezu_multi
{
/** The showing browser of the side panel, or null. */
qvr_gui::PresetBrowser* side_browser(Product_Window& product)
{
    const auto found = tq_product::find_all(product.frame(), [](juce::Component& c)
                                            { return c.isShowing() && dynamic_cast<qvr_gui::PresetBrowser*>(&c); });
    return found.isEmpty() ? nullptr : dynamic_cast<qvr_gui::PresetBrowser*>(found.getFirst());
}

/** The side panel's browser after the user's click on "Browse"; null (the test failed) when
    the door or the browser is missing. */
qvr_gui::PresetBrowser* open_side_browser(Product_Window& product)
{
    auto* browse = tq_product::door_button(product, qvr_gui::door(qvr_gui::Door_Id::side_browse));
    EXPECT_NE(browse, nullptr);
    if (browse == nullptr)
        return nullptr;
    product.click(*browse);
    wait_for([&] { return side_browser(product) != nullptr; }, "the browser to show");
    return side_browser(product);
}

/** The showing row of the browser's list reading `text`, or null. */
juce::Label* list_row(qvr_gui::PresetBrowser& browser, const juce::String& text)
{
    const auto found = tq_product::find_all(browser,
                                            [&](juce::Component& c)
                                            {
                                                auto* label = dynamic_cast<juce::Label*>(&c);
                                                return label != nullptr && c.isShowing() && label->getText() == text;
                                            });
    return found.isEmpty() ? nullptr : dynamic_cast<juce::Label*>(found.getFirst());
}

/** The attributes of the "Patch" element of the file `name` in the Zurezu's user folder below
    `root` (empty when there is no such file or element). */
juce::StringPairArray kept_patch(const juce::File& root, const juce::String& name)
{
    juce::StringPairArray attributes;
    juce::Array<juce::File> files;
    for (const auto& file : root.findChildFiles(juce::File::findFiles, true, name))
        if (file.getParentDirectory().getFileName() == "Tonquill-Zurezu")
            files.add(file);
    if (files.size() != 1)
        return attributes;
    const auto document = juce::XmlDocument::parse(files.getFirst());
    if (auto* patch = document != nullptr ? document->getChildByName("Patch") : nullptr)
        for (int i = 0; i < patch->getNumAttributes(); ++i)
            attributes.set(patch->getAttributeName(i), patch->getAttributeValue(i));
    return attributes;
}
} // namespace zurezu_multi

// The user turns a knob of the single patch and goes to the multi at once (before the edit
// buffer's timer has kept the edit), then quits: the next start shows the single patch as the
// user left it, marked as an edit, and the edit buffer's file holds it.
TEST_F(ProductZurezuMulti, ASingleEditJustBeforeTheMultiComesBackAfterARestart)
{
    using namespace zurezu_multi;
    const juce::String path = "/filter/res";
    int stored = -1, edited = -1;
    {
        auto& product = launch_without_help();
        wait_for([&] { return tq_product::status_name(product) == "Init P1"; }, "the first patch to show");
        stored = value_of(path);
        turn_knob_of(path, 40);
        edited = value_of(path);
        ASSERT_NE(edited, stored) << "the drag edited the single patch";
        switch_mode("Multi", "Single");
    }
    const auto kept = kept_patch(data_root(), "preset_auto_save.xml");
    EXPECT_EQ(kept["edited"], "1") << "the edit buffer's file holds the edited patch";
    EXPECT_EQ(kept["index"], "0") << "as an edit of the first slot";

    auto& product = launch_without_help();
    ASSERT_NE(text_button("Multi"), nullptr) << "the restart shows the single patch";
    EXPECT_EQ(value_of(path), edited) << "the edit came back (stored value " << stored << ")";
    EXPECT_EQ(shown_mark_and_alert(product, "marked, Store red"), "marked, Store red")
        << "the single patch is marked as edited";
    EXPECT_EQ(tq_product::status_name(product), "Init P1 *");
    tq_product::save_screen(product.frame(), "zurezu single edit kept over the multi");
}

// A single patch is taken from the browser ("Internal Single") into part A of the multi: the part
// is now that patch, named as it is, and the multi differs from its slot (whose part A is "Init")
// even where the values agree. The window shows it (the status bar's mark, Store's alert);
// choosing another multi asks first, "Cancel" keeps the part, "Ok" replaces the multi.
TEST_F(ProductZurezuMulti, ASinglePatchTakenIntoAPartMarksTheMultiEdited)
{
    using namespace zurezu_multi;
    auto& dialogs = install_dialogs<qvr_platform::ScriptedDialogs>();
    auto& product = launch_without_help();
    switch_mode("Multi", "Single");
    ASSERT_EQ(shown_mark_and_alert(product, "unmarked, Store grey"), "unmarked, Store grey") << "a fresh multi";
    ASSERT_TRUE(tq_product::label_shows(product, "Part: Init")) << "part A of the stored multi";
    auto* browser = open_side_browser(product);
    ASSERT_NE(browser, nullptr);
    pick_location(*browser, "Internal Single");
    wait_for([&] { return list_row(*browser, "A001: Init P2") != nullptr; }, "the browser to list the patches");
    product.click(*list_row(*browser, "A001: Init P2"));
    wait_for([&] { return tq_product::label_shows(product, "Part: Init P2"); }, "part A to take the single patch");
    EXPECT_EQ(shown_mark_and_alert(product, "marked, Store red"), "marked, Store red")
        << "the multi differs from its slot";
    EXPECT_TRUE(tq_product::status_name(product).endsWith(" *")) << tq_product::status_name(product);
    tq_product::save_screen(product.frame(), "zurezu single taken into part A");

    // Another multi replaces it only on the user's word.
    pick_location(*browser, "Internal Multi");
    wait_for([&] { return list_row(*browser, "A001: Init M2") != nullptr; }, "the browser to list the multis");
    const auto asked = dialogs.count();
    dialogs.queue_choice(1); // "Cancel"
    product.click(*list_row(*browser, "A001: Init M2"));
    tq_product::eventually([&] { return dialogs.count() > asked; }, 1500);
    ASSERT_GT(dialogs.count(), asked) << "the user is asked before the edited multi goes";
    EXPECT_EQ(dialogs.get_records().back().title, "Discard Changes - Multi");
    tq_product::drain();
    EXPECT_TRUE(tq_product::label_shows(product, "Part: Init P2")) << "\"Cancel\" keeps the part";
    EXPECT_EQ(shown_mark_and_alert(product, "marked, Store red"), "marked, Store red");

    dialogs.queue_choice(0); // "Ok"
    product.click(*list_row(*browser, "A001: Init M2"));
    wait_for([&] { return tq_product::status_name(product) == "Init M2"; }, "the chosen multi to replace the edited one");
    EXPECT_TRUE(tq_product::label_shows(product, "Part: Init"));
    EXPECT_EQ(shown_mark_and_alert(product, "unmarked, Store grey"), "unmarked, Store grey");
}

// The user picks a multi slot without editing it and quits: the next start shows that slot when
// the user turns to the multi, and the multi's file names it.
TEST_F(ProductZurezuMulti, AnUneditedMultiSlotComesBackAfterARestart)
{
    using namespace zurezu_multi;
    {
        auto& product = launch_without_help();
        switch_mode("Multi", "Single");
        auto* browser = open_side_browser(product);
        ASSERT_NE(browser, nullptr);
        wait_for([&] { return list_row(*browser, "A002: Init M3") != nullptr; }, "the browser to list the multis");
        product.click(*list_row(*browser, "A002: Init M3"));
        wait_for([&] { return tq_product::status_name(product) == "Init M3"; }, "the multi slot to show");
        ASSERT_TRUE(tq_product::combo_shows(product, "A002: Init M3"));
        ASSERT_EQ(shown_mark_and_alert(product, "unmarked, Store grey"), "unmarked, Store grey");
    }
    quit();
    EXPECT_EQ(kept_patch(data_root(), "multi_auto_save.xml")["index"], "2") << "the multi's file names its slot";

    auto& product = launch_without_help();
    switch_mode("Multi", "Single");
    tq_product::save_screen(product.frame(), "zurezu multi slot after restart");
    tq_product::eventually([&] { return tq_product::status_name(product) == "Init M3"; }, 1500);
    EXPECT_EQ(tq_product::status_name(product), "Init M3") << "the slot picked came back, unedited";
    EXPECT_TRUE(tq_product::combo_shows(product, "A002: Init M3"));
    EXPECT_EQ(shown_mark_and_alert(product, "unmarked, Store grey"), "unmarked, Store grey");
}
