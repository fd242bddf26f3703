#include "window/Doors.h"

namespace qvr_gui
{

const std::vector<Door>& window_doors()
{
    // clang-format off
    static const std::vector<Door> doors = {
        // The main selector's view row.
        {Door_Kind::view, "MIDI Mon",   16, "MIDI_Monitor",    "setting \"show_midi_monitor\" (the settings panel's MIDI Monitor)"},
        {Door_Kind::view, "Perform",     1, "PerformanceView", "setting \"desktop_touch\" (the settings panel's Perform)"},
        {Door_Kind::view, "User",       10, "CustomLayout",    "setting \"desktop_touch\""},
        {Door_Kind::view, "Keys",        4, "Keyboard",        "setting \"desktop_touch\""},
        {Door_Kind::view, "Drumpad",     5, "Drumpad",         "the window's drum-pad option (off in this edition)"},
        {Door_Kind::view, "Synth",       0, "",                "always"},
        {Door_Kind::view, "Macro",       7, "",                "the window's macro option (off in this edition)"},
        {Door_Kind::view, "Mod",         6, "",                "the window's mod option; the edition's own \"Mod\" shows view 0's matrices"},
        {Door_Kind::view, "Motion",     12, "Motion|SynthSeq", "flags \"has_motion\" or \"has_synth_seq\" (settings of the same names)"},
        {Door_Kind::view, "D-Ozara",     8, "VMacros",         "flag \"has_vmacro\""},
        {Door_Kind::view, "Tuning",     13, "Tuning",          "the settings record's tuning switch (on)"},
        {Door_Kind::view, "V-Mod",       9, "VMods",           "flag \"has_vmod\" (setting of the same name)"},
        // The side panel's row.
        {Door_Kind::side_panel, "Hide",               0, "",                 "always"},
        {Door_Kind::side_panel, "Settings",           1, "Settings",         "always"},
        {Door_Kind::side_panel, "XY / Performance",   4, "XYPanel+Perform",  "flag \"has_xy\""},
        {Door_Kind::side_panel, "Randomise / Morph",  7, "SubPanel",         "flags \"has_rand\" or \"has_morph\""},
        {Door_Kind::side_panel, "Favourites",        10, "Favourites",       "flag \"has_favourites\""},
        {Door_Kind::side_panel, "Browse",            11, "Browser",          "flag \"has_patch_browse\", once the presets are loaded"},
        {Door_Kind::side_panel, "MIDI Monitor",      12, "MIDI_Monitor",     "setting \"show_midi_monitor\""},
    };
    // clang-format on
    return doors;
}

const Door* find_door(Door_Kind kind, const juce::String& caption)
{
    for (const auto& door : window_doors())
        if (door.kind == kind && caption == door.caption)
            return &door;
    return nullptr;
}

juce::String view_door_caption(int view)
{
    for (const auto& door : window_doors())
        if (door.kind == Door_Kind::view && door.target == view)
            return door.caption;
    return {};
}

juce::StringArray door_places()
{
    juce::StringArray places;
    for (const auto& door : window_doors())
        for (const auto& place : juce::StringArray::fromTokens(door.pages, "+|", ""))
            if (place.isNotEmpty())
                places.addIfNotAlreadyThere(place);
    return places;
}

} // namespace qvr_gui
