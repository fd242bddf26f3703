// The window's door table drives its doors: every door the table says an edition offers has a
// button the user sees, and a click on it shows the pages of its row; a table with a fault is
// named, at compile time for the window's own table and at run time for any other; a composition
// that leaves a door without its page is reported, not shown as an empty area.
#include "WindowRig.h"

#include "plugin/PageComposition.h"
#include "window/Doors.h"
#include "window/PageRegistry.h"
#include "window/SubPanel_Interface.h"

#include <gtest/gtest.h>

using qvr_gui::Door_Id;
using qvr_gui::Door_Kind;
using tq_window::Window_Rig;

namespace
{
/** The component the page name `name` of a door row stands for in `w`, or null. */
juce::Component* page_named(qvr_gui::MainGUI_Base& w, const char* name)
{
    if (qvr_gui::same_text(name, qvr_gui::synth_page))
        return dynamic_cast<juce::Component*>(w.get_synth_page(-1));
    if (qvr_gui::same_text(name, qvr_gui::settings_page))
        return w.get_setup_component();
    // The side panel's own pages first (the window keeps a hidden "Favourites" place of its own).
    if (auto* side = w.get_side_panel(); side != nullptr && side->get_page(name) != nullptr)
        return side->get_page(name);
    return w.find_place(name);
}

/** Whether `c` shows in the window: inside it, it and every parent up to the window visible, with
    an area. */
bool shows_in(juce::Component* c, juce::Component& w)
{
    if (c == nullptr || !w.isParentOf(c) || c->getWidth() <= 0 || c->getHeight() <= 0)
        return false;
    for (auto* p = c; p != &w; p = p->getParentComponent())
        if (!p->isVisible())
            return false;
    return true;
}

/** What is missing of the pages of `row` after its click (all of them must show, or one of them
    for a door that needs any): empty when the door shows its pages. */
juce::String pages_not_shown(qvr_gui::MainGUI_Base& w, const qvr_gui::Door& row)
{
    juce::StringArray missing;
    int named = 0;
    for (const char* name : row.pages.names)
        if (name != nullptr)
        {
            ++named;
            if (!shows_in(page_named(w, name), w))
                missing.add(name);
        }
    const bool shown = row.pages.rule == qvr_gui::Page_Rule::all ? missing.isEmpty() : missing.size() < named;
    return shown ? juce::String() : missing.joinIntoString(", ") + " not shown";
}

/** The button named `name` among the descendants of `root` that shows in the window `w`, or
    null. */
juce::Button* button_named(juce::Component& root, const juce::String& name, juce::Component& w)
{
    for (auto* child : root.getChildren())
    {
        if (auto* b = dynamic_cast<juce::Button*>(child);
            b != nullptr && b->getName() == name && shows_in(b, w))
            return b;
        if (auto* b = button_named(*child, name, w))
            return b;
    }
    return nullptr;
}

/** The button of door `row` that the user sees: in the main selector's row or in the side
    panel's; null when it does not show. */
juce::Button* shown_button(qvr_gui::MainGUI_Base& w, const qvr_gui::Door& row)
{
    switch (row.kind)
    {
    case Door_Kind::view:
        return w.get_main_selector() != nullptr ? button_named(*w.get_main_selector(), row.caption, w)
                                                : nullptr;
    case Door_Kind::side_panel:
        return w.find_place("SubPanel") != nullptr ? button_named(*w.find_place("SubPanel"), row.caption, w)
                                                   : nullptr;
    case Door_Kind::tab:
        return nullptr; // the touch layouts' "Extra" combo clicks them; the desktop offers none
    }
    return nullptr;
}

/** Clicks every door the table says the window offers, checks that its button shows and that its
    pages show after the click, and goes back to the synth page after each view; answers the
    captions clicked. */
juce::StringArray walk_doors(Window_Rig& rig, const juce::String& edition)
{
    auto& w = rig.base_window();
    w.setSize(1750, 950);
    w.resized();
    // "Browse" opens once the presets are loaded in the background.
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return w.are_presets_loaded(); }, 10000));
    juce::StringArray clicked;
    for (const auto& row : qvr_gui::window_doors())
    {
        if (!w.offers(row.offer))
            continue;
        SCOPED_TRACE((edition + ": \"" + row.caption + "\"").toStdString());
        auto* button = shown_button(w, row);
        if (button == nullptr || !button->isEnabled())
        {
            ADD_FAILURE() << "the window offers the door, but no button for it shows"
                          << (button != nullptr ? " enabled" : "");
            continue;
        }
        tq_window::click(*button);
        rig.settle_until(tq_window::message_marker());
        clicked.add(row.caption);
        EXPECT_EQ(pages_not_shown(w, row), "");
        // Back to the synth page: "Back" from a view that took the view buttons over, else "Synth".
        if (row.kind != Door_Kind::view)
            continue;
        auto* way_back =
            button_named(*w.get_main_selector(), qvr_gui::caption_of(qvr_gui::Bar_Command::back), w);
        if (way_back == nullptr)
            way_back = shown_button(w, qvr_gui::door(Door_Id::synth));
        if (way_back == nullptr)
        {
            ADD_FAILURE() << "no way back to the synth page";
            continue;
        }
        tq_window::click(*way_back);
        rig.settle_until(tq_window::message_marker());
        EXPECT_EQ(pages_not_shown(w, qvr_gui::door(Door_Id::synth)), "") << "back on the synth page";
    }
    return clicked;
}

/** The settings that offer the most doors on the desktop: the settings panel's "Perform" (the
    Perform, User and Keys views), the MIDI monitor, the motion and step-sequencer pages. */
juce::StringPairArray many_doors()
{
    juce::StringPairArray settings;
    for (const char* key : {"desktop_touch", "show_midi_monitor", "has_motion", "has_synth_seq"})
        settings.set(key, "1");
    return settings;
}

/** A copy of `table` whose door `id` has the caption `caption`. */
constexpr qvr_gui::Door_Table with_caption(qvr_gui::Door_Table table, Door_Id id, const char* caption)
{
    table[static_cast<size_t>(id)].caption = caption;
    return table;
}

// The window's table is checked when it is compiled: a renamed caption that another door of the
// row already has fails the build there, as it fails here for a copy.
static_assert(qvr_gui::first_door_fault(with_caption(qvr_gui::window_doors(), Door_Id::tuning, "Synth"))
                  .kind == qvr_gui::Door_Fault_Kind::caption_twice);
} // namespace

TEST(DoorTable, EveryDoorEachEditionOffersShowsThePagesOfItsRow)
{
    tq_window::Product_Pages pages;
    for (const bool zurezu : {false, true})
    {
        const juce::String edition = zurezu ? "zurezu" : "vire";
        Window_Rig rig(zurezu, many_doors());
        auto& w = rig.base_window();
        const auto clicked = walk_doors(rig, edition);
        // The table's conditions offer these in both editions: a walk that finds fewer clicked
        // nothing it should have.
        for (const auto id :
             {Door_Id::midi_monitor, Door_Id::perform, Door_Id::user, Door_Id::synth, Door_Id::motion,
              Door_Id::dozara, Door_Id::tuning, Door_Id::side_hide, Door_Id::side_settings,
              Door_Id::side_xy_and_perform, Door_Id::side_randomise_and_morph, Door_Id::side_browse})
            EXPECT_TRUE(w.offers(qvr_gui::door(id).offer) && clicked.contains(qvr_gui::caption_of(id)))
                << edition << ": \"" << qvr_gui::caption_of(id) << "\" among "
                << clicked.joinIntoString(", ");
    }
}

TEST(DoorTable, ATableWithAFaultIsNamedAndTheWindowsHasNone)
{
    const auto& table = qvr_gui::window_doors();
    EXPECT_EQ(qvr_gui::describe(qvr_gui::first_door_fault(table), table), "");

    struct Case
    {
        const char* what;
        qvr_gui::Door_Table copy;
        const char* named;
    };
    auto swapped = table;
    std::swap(swapped[2], swapped[3]);
    auto no_page = table;
    no_page[static_cast<size_t>(Door_Id::keys)].pages = {};
    auto wrong_action = table;
    wrong_action[static_cast<size_t>(Door_Id::side_browse)].action = qvr_gui::Door_Action::view;
    auto back = table;
    back[static_cast<size_t>(Door_Id::vmod)].view = qvr_gui::View::back;
    const Case cases[] = {
        {"a caption renamed to another door's of its row", with_caption(table, Door_Id::tuning, "Synth"),
         "row 11 (\"Synth\") has the caption of row 6 (\"Synth\") in the view row"},
        {"a caption renamed to nothing", with_caption(table, Door_Id::side_browse, ""),
         "row 29 (\"\") has no caption"},
        {"two rows swapped", swapped, "row 2 (\"Keys\") holds another door than its place's"},
        {"a door without a page", no_page, "row 3 (\"Keys\") leads to no page"},
        {"a side-panel door acting as a view door", wrong_action,
         "row 29 (\"Browse\") has the action of another row's door"},
        {"a view door choosing \"back\"", back, "row 12 (\"V-Mod\") chooses no view or side-panel mode"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qvr_gui::describe(qvr_gui::first_door_fault(c.copy), c.copy), c.named) << c.what;

    // A caption renamed to a new one is no fault: the window makes its button from the table and
    // acts on the button, not on its text.
    const auto renamed = with_caption(table, Door_Id::tuning, "Tunings");
    EXPECT_EQ(qvr_gui::first_door_fault(renamed).kind, qvr_gui::Door_Fault_Kind::none);
}

TEST(DoorTable, AnOfferedDoorWithoutItsPageIsReported)
{
    qvr_gui::register_plugin_pages();
    {
        Window_Rig rig;
        EXPECT_EQ(rig.base_window().doors_without_page().joinIntoString(", "), "")
            << "the product's composition gives every offered door its page";
    }
    // A composition that forgot the tuning page.
    qvr_gui::Page_Registry::set_factory("Tuning", {});
    Window_Rig rig;
    EXPECT_EQ(rig.base_window().doors_without_page().joinIntoString(", "),
              qvr_gui::caption_of(Door_Id::tuning) + " (Tuning)");
    qvr_gui::Page_Registry::clear();
}
