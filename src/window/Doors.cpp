/*
 * Holds the window's command-button captions and turns door data into text or lookups. The command
 * table is checked while compiling, so a caption can be fetched by using the enum value as the
 * index. Side-panel modes map to rows of the door table in the header, and a fault found in a door
 * table becomes a readable sentence that names the rows concerned.
 */
#include "window/Doors.h"

namespace qvr_gui
{

namespace
{
// clang-format off
constexpr std::array<Bar_Command_Row, command_count> commands = {{
    {Bar_Command::patches,     "Patches"},
    {Bar_Command::section,     "Section"},
    {Bar_Command::all,         "All"},
    {Bar_Command::map,         "Map"},
    {Bar_Command::multi,       "Multi"},
    {Bar_Command::both,        "Both"},
    {Bar_Command::back,        "Back"},
    {Bar_Command::full,        "Full"},
    {Bar_Command::help,        "Help"},
    {Bar_Command::setup,       "Setup"},
    {Bar_Command::more,        "More..."},
    {Bar_Command::pattern_seq, "P-Seq"},
    {Bar_Command::seq_auto,    "Seq-Auto"},
    {Bar_Command::sysex,       "Sysex"},
    {Bar_Command::seq_second,  "Seq"},
    {Bar_Command::audition,    "Audition"},
}};
// clang-format on

constexpr bool commands_in_order()
{
    // The order of the tests matters: the caption is compared with null before its first character
    // is read.
    for (int i = 0; i < command_count; ++i)
        if (static_cast<int>(commands[(size_t)i].command) != i || commands[(size_t)i].caption == nullptr ||
            *commands[(size_t)i].caption == '\0')
            return false;
    return true;
}
static_assert(commands_in_order(), "one command row per Bar_Command, in its order, each with a caption");

// The wording completes the duplicate-caption sentence in describe(), after "in the".
juce::String kind_name(Door_Kind kind)
{
    switch (kind)
    {
    case Door_Kind::view:
        return "view row";
    case Door_Kind::tab:
        return "tabs";
    case Door_Kind::side_panel:
        return "side panel's row";
    }
    return {};
}
} // namespace

const Door* side_door_of(Side_Mode mode)
{
    switch (mode)
    {
    case Side_Mode::hide:
        return &door(Door_Id::side_hide);
    case Side_Mode::settings:
        return &door(Door_Id::side_settings);
    // Single modes share the button of their combined mode, so the returned row's own mode can
    // differ from the one asked for: xy yields a row whose mode is xy_and_perform.
    case Side_Mode::xy:
    case Side_Mode::perform_controls:
    case Side_Mode::xy_and_perform:
        return &door(Door_Id::side_xy_and_perform);
    case Side_Mode::randomise:
    case Side_Mode::morph:
    case Side_Mode::randomise_and_morph:
        return &door(Door_Id::side_randomise_and_morph);
    case Side_Mode::favourites:
        return &door(Door_Id::side_favourites);
    case Side_Mode::browse:
        return &door(Door_Id::side_browse);
    case Side_Mode::midi_monitor:
        return &door(Door_Id::side_midi_monitor);
    case Side_Mode::unchosen:
    case Side_Mode::motion:
    case Side_Mode::seq:
        return nullptr;
    }
    // Reached only by a value outside the enumeration, since every enumerator returns above.
    return nullptr;
}

juce::String describe_pages(const Door& d)
{
    juce::StringArray names;
    for (const char* name : d.pages.names)
        if (name != nullptr)
            names.add(name);
    return names.joinIntoString(d.pages.rule == Page_Rule::all ? " and " : " or ");
}

juce::String describe(const Door_Fault& fault, const Door_Table& table)
{
    // Row 4 of the window's table reads: row 4 ("Drumpad"). An index outside the table, such as
    // the default -1, gives only its number, and a null caption, itself a reportable fault, shows
    // as empty quotes.
    auto row = [&table](int i)
    {
        if (!juce::isPositiveAndBelow(i, door_count))
            return juce::String("row ") + juce::String(i);
        const auto& d = table[(size_t)i];
        return "row " + juce::String(i) + " (\"" + juce::String(d.caption != nullptr ? d.caption : "") +
               "\")";
    };
    switch (fault.kind)
    {
    case Door_Fault_Kind::none:
        return {};
    case Door_Fault_Kind::out_of_order:
        return row(fault.row) + " holds another door than its place's";
    case Door_Fault_Kind::no_caption:
        return row(fault.row) + " has no caption";
    // Here fault.row indexes the table unchecked, so the fault must come from this same table. If
    // row 2 repeated row 1's caption, the text would be: row 2 ("Perform") has the caption of row
    // 1 ("Perform") in the view row.
    case Door_Fault_Kind::caption_twice:
        return row(fault.row) + " has the caption of " + row(fault.other) + " in the " +
               kind_name(table[(size_t)fault.row].kind);
    case Door_Fault_Kind::no_page:
        return row(fault.row) + " leads to no page";
    case Door_Fault_Kind::wrong_action:
        return row(fault.row) + " has the action of another row's door";
    case Door_Fault_Kind::no_target:
        return row(fault.row) + " chooses no view or side-panel mode";
    }
    return {};
}

const std::array<Bar_Command_Row, command_count>& bar_commands()
{
    return commands;
}

juce::String caption_of(Bar_Command command)
{
    // No range check: the command must be a real enumerator.
    return commands[static_cast<size_t>(command)].caption;
}

} // namespace qvr_gui
