// The window's door table: each door the window offers leads to a page, and a composition that
// leaves a door without its page is reported, not shown as an empty area.
#include "WindowRig.h"

#include "plugin/PageComposition.h"
#include "window/Doors.h"
#include "window/PageRegistry.h"

#include <gtest/gtest.h>

using tq_window::Window_Rig;

TEST(DoorTable, EachCaptionNamesOneDoorAndEachViewDoorItsView)
{
    // The views the desktop window's view buttons choose.
    const std::pair<const char*, int> views[] = {{"MIDI Mon", 16}, {"Perform", 1}, {"User", 10}, {"Keys", 4},
                                                 {"Drumpad", 5},   {"Synth", 0},   {"Macro", 7},  {"Mod", 6},
                                                 {"Motion", 12},   {"D-Ozara", 8}, {"Tuning", 13}, {"V-Mod", 9}};
    for (const auto& [caption, view] : views)
    {
        const auto* door = qvr_gui::find_door(qvr_gui::Door_Kind::view, caption);
        ASSERT_NE(door, nullptr) << caption;
        EXPECT_EQ(door->target, view) << caption;
    }
    // The side panel's buttons and their modes.
    const std::pair<const char*, int> modes[] = {{"Hide", 0},        {"Settings", 1}, {"XY / Performance", 4},
                                                 {"Randomise / Morph", 7}, {"Favourites", 10}, {"Browse", 11},
                                                 {"MIDI Monitor", 12}};
    for (const auto& [caption, mode] : modes)
    {
        const auto* door = qvr_gui::find_door(qvr_gui::Door_Kind::side_panel, caption);
        ASSERT_NE(door, nullptr) << caption;
        EXPECT_EQ(door->target, mode) << caption;
    }
    for (const auto& door : qvr_gui::window_doors())
        EXPECT_EQ(qvr_gui::find_door(door.kind, door.caption), &door) << door.caption << " twice";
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
    EXPECT_EQ(rig.base_window().doors_without_page().joinIntoString(", "), "Tuning (Tuning)");
    qvr_gui::Page_Registry::clear();
}
