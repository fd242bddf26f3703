// Every door of the standalone window leads to a page that draws and can be used, and the user's
// page is edited through the editors its "Edit" shows: the window as the product composes it,
// clicked through its peer as a user clicks, checked on the screen.
#include "DoorWalk.h"
#include "StartedProduct.h"

#include "controls/UIControl.h"
#include "core/Interfaces.h"
#include "pages/LabeledControl.h"
#include "pages/layouts/CustomLayout.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

using qvr_gui::Door;
using qvr_gui::Door_Kind;
using tq_product::menu_item;
using tq_product::Product_Window;
using tq_product::wait_for;

namespace
{
class XlibEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { tq_test::ignore_x_errors(); }
};
const auto* const xlib_environment = ::testing::AddGlobalTestEnvironment(new XlibEnvironment);

/** Fails the test for `page` when it cannot be seen and used, or when the screen shows one
    colour where it is. */
void expect_page_works(juce::Component* page, const juce::String& what)
{
    ASSERT_NE(page, nullptr) << what << ": not there";
    const auto why = tq_product::why_not_reachable(*page);
    const int colours = tq_product::colours_in(tq_product::screen_pixels(*page));
    EXPECT_EQ(why, "") << what;
    EXPECT_GT(colours, 1) << what << ": the screen shows one colour there";
    if (why.isNotEmpty() || colours <= 1)
        tq_product::save_screen(*page->getTopLevelComponent(), "failed " + what);
}

/** The help overlay a first start shows is switched off as a user does, with "Help". */
void dismiss_help(Product_Window& product)
{
    if (auto* help = product.find_button("Help"); help != nullptr && help->getToggleState())
        product.click(*help);
}

/** The first showing label reading `text` inside `root`, or null. */
juce::Label* label_reading(juce::Component& root, const juce::String& text)
{
    const auto found =
        tq_product::find_all(root,
                             [&text](juce::Component& c)
                             {
                                 auto* label = dynamic_cast<juce::Label*>(&c);
                                 return label != nullptr && c.isShowing() && label->getText() == text;
                             });
    return found.isEmpty() ? nullptr : dynamic_cast<juce::Label*>(found.getFirst());
}

/** The showing control of the user's page bound to `p`, or null. */
juce::Component* cell_control(qvr_gui::CustomLayout& page, const qvr_midi::Parameter* p)
{
    const auto found =
        tq_product::find_all(page,
                             [p](juce::Component& c)
                             {
                                 auto* control = dynamic_cast<qvr_gui::UIControl*>(&c);
                                 return control != nullptr && c.isShowing() && control->parameter == p;
                             });
    return found.isEmpty() ? nullptr : found.getFirst();
}

/** Chooses "section" > "item" in the parameter picker of cell `cell`, as the user does in its menu. */
void choose_parameter(Product_Window& product, int cell, const juce::String& section,
                      const juce::String& item)
{
    auto* picker = product.find_named("Param " + juce::String(cell));
    ASSERT_NE(picker, nullptr);
    product.click(*picker);
    tq_test::pump_messages_until([&] { return menu_item(section) != nullptr; }, 3000);
    auto* group = menu_item(section);
    ASSERT_NE(group, nullptr) << "the picker's menu offers \"" << section << "\"";
    product.click(*group); // the pointer rests on it: its menu opens
    tq_test::pump_messages_until([&] { return menu_item(item) != nullptr; }, 3000);
    auto* entry = menu_item(item);
    ASSERT_NE(entry, nullptr) << "\"" << section << "\" offers \"" << item << "\"";
    product.click(*entry);
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return menu_item(item) == nullptr; }, 3000))
        << "the menu closed";
}

/** The showing labels whose text is `text`. */
int labels_reading(Product_Window& product, const juce::String& text)
{
    return tq_product::find_all(product.frame(),
                                [&text](juce::Component& c)
                                {
                                    auto* label = dynamic_cast<juce::Label*>(&c);
                                    return label != nullptr && c.isShowing() && label->getText() == text;
                                })
        .size();
}
} // namespace

/** The product started in a data folder of the test's own. */
class ProductDoors : public tq_product::Started_Product
{
public:
    /** Opens the User view of a first start with "Perform" ticked, then its edit face with "Edit";
        answers the page. */
    qvr_gui::CustomLayout* open_user_edit()
    {
        tick_perform();
        click_view("User");
        auto& product = this->product();
        wait_for([&] { return product.find_button("Edit") != nullptr; }, "the User view to show \"Edit\"");
        auto* edit = product.find_button("Edit");
        EXPECT_NE(edit, nullptr) << "the User view offers \"Edit\"";
        if (edit == nullptr || tq_product::why_not_reachable(*edit).isNotEmpty())
            return nullptr;
        product.click(*edit);
        wait_for([&] { return product.window().get_custom_layout() != nullptr; }, "the user's page to show");
        return product.window().get_custom_layout();
    }
};

TEST_F(ProductDoors, EverySidePanelDoorShowsItsPageAndEveryOtherDoorStaysUsable)
{
    auto& product = launch();
    dismiss_help(product);
    auto& w = product.window();
    EXPECT_EQ(w.doors_without_page().joinIntoString(", "), "") << "every door offered leads to a page";

    // The side panel's doors the table's conditions offer in this edition.
    const auto doors =
        tq_product::offered_doors(product, [](const Door& d) { return d.kind == Door_Kind::side_panel; });
    ASSERT_GE(doors.size(), 2) << "the side panel offers at least \"Hide\" and \"Settings\"";
    // Twice round: a page shown the second time must draw as it did the first.
    for (int round = 0; round < 2; ++round)
    {
        const auto clicked = tq_product::walk_doors(
            product, doors, "round " + juce::String(round + 1),
            [&](const Door& door)
            {
                auto* button = tq_product::door_button(product, door);
                EXPECT_TRUE(button != nullptr && button->getToggleState()) << "the click chose the door";
                // Every door of the panel is still there to click.
                for (const auto* other : doors)
                    if (auto* b = tq_product::door_button(product, *other))
                        EXPECT_EQ(tq_product::why_not_reachable(*b), "") << other->caption;
                    else
                        ADD_FAILURE() << other->caption << " is gone";
                EXPECT_LE(labels_reading(product, "Randomise"), 1) << "one caption per panel";
                EXPECT_LE(labels_reading(product, "Morph"), 1) << "one caption per panel";
            });
        EXPECT_EQ(clicked.size(), doors.size());
    }
}

TEST_F(ProductDoors, EveryViewDoorOfTheDefaultEditionShowsItsPage)
{
    auto& product = launch();
    dismiss_help(product);
    auto& w = product.window();
    EXPECT_EQ(w.doors_without_page().joinIntoString(", "), "") << "every door offered leads to a page";
    // The view doors the table's conditions offer on a first start.
    const auto doors =
        tq_product::offered_doors(product, [](const Door& d) { return d.kind == Door_Kind::view; });
    const auto clicked = tq_product::walk_doors(product, doors, "default edition",
                                                [&](const Door& door)
                                                {
                                                    for (const char* name : door.pages.names)
                                                        if (auto* page = tq_product::door_page(w, name))
                                                            expect_page_works(page, door.caption);
                                                });
    for (const auto id : {qvr_gui::Door_Id::synth, qvr_gui::Door_Id::dozara, qvr_gui::Door_Id::tuning})
        EXPECT_TRUE(clicked.contains(qvr_gui::caption_of(id)))
            << qvr_gui::caption_of(id) << " among " << clicked.joinIntoString(", ");

    // The edition's own "Mod" button (no door of the window's table) shows the synth page.
    auto* mod = text_button("Mod");
    ASSERT_NE(mod, nullptr) << "the edition offers its \"Mod\"";
    ASSERT_EQ(tq_product::why_not_reachable(*mod), "");
    product.click(*mod);
    tq_product::drain();
    expect_page_works(dynamic_cast<juce::Component*>(w.get_synth_page(-1)), "Mod");
}

TEST_F(ProductDoors, ThePerformSettingOpensThePerformUserAndKeysViewsAndEachShowsItsPage)
{
    auto& product = launch();
    dismiss_help(product);
    auto& w = product.window();
    // The doors behind the settings panel's "Perform": offered only once it is ticked.
    auto behind_perform = [](const Door& d)
    {
        return d.offer == qvr_gui::Offer::perform || d.offer == qvr_gui::Offer::user_layout ||
               d.offer == qvr_gui::Offer::keyboard;
    };
    EXPECT_TRUE(tq_product::offered_doors(product, behind_perform).isEmpty())
        << "a first start offers none of them";
    tick_perform();
    EXPECT_EQ(w.doors_without_page().joinIntoString(", "), "") << "every door offered leads to a page";
    const auto doors = tq_product::offered_doors(product, behind_perform);
    ASSERT_EQ(doors.size(), 3) << "the Perform, User and Keys views";

    const auto clicked = tq_product::walk_doors(
        product, doors, "after \"Perform\"",
        [&](const Door& door)
        {
            auto* page = tq_product::door_page(w, door.pages.names[0]);
            ASSERT_NE(page, nullptr);
            // The performance view arranges pages it borrows over its own: only the others are
            // reachable as one page.
            if (door.id != qvr_gui::Door_Id::perform)
                expect_page_works(page, door.caption);
            // Every button the view shows can be clicked: the page's own, and those of the view row
            // (the Perform and User views put theirs there).
            auto showing_button = [](juce::Component& c)
            { return c.isShowing() && dynamic_cast<juce::Button*>(&c) != nullptr; };
            auto buttons = tq_product::find_all(*page, showing_button);
            const int own = buttons.size();
            buttons.addArray(tq_product::find_all(*w.get_main_selector(), showing_button));
            EXPECT_TRUE(own > 0 || door.action == qvr_gui::Door_Action::take_over)
                << "the page shows buttons of its own unless it takes the view row over";
            EXPECT_GT(buttons.size(), own) << "the view row shows buttons";
            for (auto* c : buttons)
                EXPECT_EQ(tq_product::why_not_reachable(*c), "")
                    << c->getName() << " \"" << dynamic_cast<juce::Button*>(c)->getButtonText() << "\"";
        });
    EXPECT_EQ(clicked.size(), doors.size());
}

TEST_F(ProductDoors, TheMotionAndSequencerSwitchesGiveTheirPagesADoorOnTheDesktop)
{
    // The two settings the README tells a user to add to the settings file.
    juce::StringPairArray switches;
    switches.set("has_motion", "1");
    switches.set("has_synth_seq", "1");
    auto& product = launch(switches);
    dismiss_help(product);
    auto& w = product.window();
    EXPECT_EQ(w.doors_without_page().joinIntoString(", "), "") << "every door offered leads to a page";
    auto* door = product.find_button("Motion");
    ASSERT_NE(door, nullptr) << "the main selector offers the motion and step-sequencer pages";
    ASSERT_EQ(tq_product::why_not_reachable(*door), "");

    // Each click steps through the door's views: motion, step sequencer, both.
    struct Step
    {
        const char* shown;
        std::vector<const char*> places;
    };
    const Step steps[] = {{"Motion", {"Motion"}}, {"Seq", {"SynthSeq"}}, {"M/S", {"Motion", "SynthSeq"}}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.shown);
        product.click(*door);
        EXPECT_TRUE(wait_for([&] { return door->getButtonText() == step.shown; },
                             "the door to read its next caption"))
            << door->getButtonText();
        for (const char* place : step.places)
        {
            auto* page = w.get_place_page(place);
            expect_page_works(page, juce::String(step.shown) + " " + place);
        }
        tq_product::save_screen(product.frame(), juce::String("view motion ") + step.shown);
    }
}

TEST_F(ProductDoors, TheUserViewsEditFaceShowsEveryEditorAndACellEditedThroughThemShowsItsControl)
{
    auto& product = launch();
    dismiss_help(product);
    auto* page = open_user_edit();
    ASSERT_NE(page, nullptr);
    tq_product::save_screen(product.frame(), "user view edit face");

    // The header: the grid size pickers, Clear, Copy, Paste and the half switch; then the four
    // editors of every cell of a new page, 6 columns by 5 rows.
    expect_page_works(product.find_named("NumCols"), "NumCols");
    expect_page_works(product.find_named("NumRows"), "NumRows");
    for (const char* text : {"Clear", "Copy", "Paste", "Page 2"})
        expect_page_works(product.find_button(text), text);
    for (int i = 0; i < 6 * 5; ++i)
        for (const char* editor : {"Param ", "Display ", "Min ", "Max "})
            expect_page_works(product.find_named(editor + juce::String(i)), editor + juce::String(i));
    EXPECT_EQ(product.find_named("Param 30"), nullptr) << "a 6 x 5 page edits 30 cells";
    // Every button the edit face shows can be clicked.
    const auto buttons =
        tq_product::find_all(*page, [](juce::Component& c)
                             { return c.isShowing() && dynamic_cast<juce::Button*>(&c) != nullptr; });
    EXPECT_FALSE(buttons.isEmpty()) << "the edit face shows buttons";
    for (auto* c : buttons)
        EXPECT_EQ(tq_product::why_not_reachable(*c), "") << c->getName();

    // Filter key tracking (CC 75, 0..127, a knob on the synth page) goes into the first cell as a
    // horizontal slider, its range narrowed by a click on the maximum's track.
    auto& table = *product.window().get_app()->get_parameters();
    auto* key_track = table.find("/filter/key_track");
    ASSERT_NE(key_track, nullptr);
    const int kept = key_track->get_current_value();
    choose_parameter(product, 0, "Filter", "Key Track");
    auto* display = product.find_named("Display 0");
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->isEnabled()) << "a knob's cell can be drawn otherwise";
    product.click(*display);
    auto* horizontal = label_reading(*page, "Horizontal");
    ASSERT_NE(horizontal, nullptr) << "the display picker offers \"Horizontal\"";
    product.click(*horizontal);
    auto* max = dynamic_cast<juce::Slider*>(product.find_named("Max 0"));
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(max->getMaximum(), 127.0) << "the range editors span the parameter's range";
    product.click(*max, juce::Point<int>(max->getWidth() / 4, max->getHeight() / 2));
    const int high = juce::roundToInt(max->getValue());
    ASSERT_GT(high, 0);
    ASSERT_LT(high, kept) << "the click narrowed the range below the patch's value";
    tq_product::save_screen(product.frame(), "user view cell edited");

    // Back on the play face, the first cell shows the parameter's control as chosen, and the
    // patch keeps its value.
    product.click(*product.find_button("Edit"));
    wait_for([&] { return cell_control(*page, key_track) != nullptr; },
             "the cell to show the chosen control");
    tq_product::save_screen(product.frame(), "user view with the edited cell");
    auto* control = cell_control(*page, key_track);
    expect_page_works(control, "the cell's control");
    ASSERT_NE(control, nullptr);
    auto* slider = qvr_gui::get_labelled_slider(control);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ(slider->getMinimum(), 0.0);
    EXPECT_EQ(slider->getMaximum(), (double)high);
    EXPECT_EQ(key_track->get_current_value(), kept);
    EXPECT_FALSE(table.is_edited()) << "showing a page never edits the patch";
    auto* knob = qvr_gui::get_labelled_slider(key_track->get_control());
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getValue(), (double)kept);
}

TEST_F(ProductDoors, TheUserViewsPagesAndSnapshotsRowsSwitchPagesAndStoreASnapshot)
{
    auto& product = launch();
    dismiss_help(product);
    auto* page = open_user_edit();
    ASSERT_NE(page, nullptr);
    auto& table = *product.window().get_app()->get_parameters();
    auto* key_track = table.find("/filter/key_track");
    ASSERT_NE(key_track, nullptr);
    choose_parameter(product, 0, "Filter", "Key Track");
    product.click(*product.find_button("Edit"));
    ASSERT_TRUE(wait_for([&] { return cell_control(*page, key_track) != nullptr; },
                         "the cell to show the chosen control"));

    // "Pages": one cell per page; a page that names no parameter is shown in brackets.
    auto* pages = product.find_button("Pages");
    ASSERT_NE(pages, nullptr);
    product.click(*pages);
    wait_for([&] { return label_reading(*page, "Page 1") != nullptr; }, "the page cells to show");
    juce::StringArray names{"Page 1"};
    for (int n = 2; n <= 6; ++n)
        names.add("[Page " + juce::String(n) + "]");
    for (const auto& name : names)
        expect_page_works(label_reading(*page, name), name);
    ASSERT_NE(label_reading(*page, "[Page 2]"), nullptr);
    product.click(*label_reading(*page, "[Page 2]"));
    EXPECT_EQ(cell_control(*page, key_track), nullptr) << "page 2 holds no cell of it";
    ASSERT_NE(label_reading(*page, "Page 1"), nullptr);
    product.click(*label_reading(*page, "Page 1"));
    expect_page_works(cell_control(*page, key_track), "page 1's cell, shown again");

    // "Snapshots": six empty snapshots; Shift-click opens the store dialog, whose "Store" keeps
    // the page's values in the snapshot.
    auto* snapshots = product.find_button("Snapshots");
    ASSERT_NE(snapshots, nullptr);
    product.click(*snapshots);
    wait_for([&] { return label_reading(*page, "[Snapshot 1]") != nullptr; }, "the snapshot cells to show");
    tq_product::save_screen(product.frame(), "user view pages and snapshots");
    for (int n = 1; n <= 6; ++n)
        expect_page_works(label_reading(*page, "[Snapshot " + juce::String(n) + "]"),
                          "[Snapshot " + juce::String(n) + "]");
    for (const auto& name : names)
        expect_page_works(label_reading(*page, name), name + " beside the snapshots");
    ASSERT_NE(label_reading(*page, "[Snapshot 1]"), nullptr);
    product.click(*label_reading(*page, "[Snapshot 1]"), {}, juce::ModifierKeys::shiftModifier);
    wait_for([] { return tq_test::modal_alert() != nullptr; }, "the store dialog to open");
    auto* dialog = tq_test::modal_alert();
    ASSERT_NE(dialog, nullptr) << "Shift-click opens the store dialog";
    EXPECT_EQ(dialog->getName(), "Snapshot");
    tq_product::save_screen(*dialog, "user view store dialog");
    const auto store =
        tq_product::find_all(*dialog,
                             [](juce::Component& c)
                             {
                                 auto* b = dynamic_cast<juce::Button*>(&c);
                                 return b != nullptr && c.isShowing() && b->getButtonText() == "Store";
                             });
    ASSERT_EQ(store.size(), 1);
    expect_page_works(store.getFirst(), "the dialog's Store");
    product.click(*store.getFirst());
    EXPECT_TRUE(wait_for([] { return tq_test::modal_alert() == nullptr; }, "the store dialog to close"));
    expect_page_works(label_reading(*page, "Snapshot 1"), "the stored snapshot");
    EXPECT_FALSE(table.is_edited()) << "switching pages and storing never edit the patch";
}
