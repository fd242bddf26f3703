#pragma once
// The doors of the main window: every button that leads to a page. One table names each door
// once: its button's caption, what a click does, the view or side-panel mode it chooses, the pages
// it shows and when the window offers it. The window makes its view and tab buttons from the
// table and acts on their clicks by the row's action; the side panel makes its row of buttons from
// it; the window checks with it that every door it offers leads to a page. The window's other
// buttons (commands that lead to no page) have a table of their own, below.

#include "window/Views.h"

#include <juce_core/juce_core.h>

#include <array>

namespace qvr_gui
{

/** Every door of the window, in the order of the table's rows. */
enum class Door_Id
{
    // The main selector's view row.
    midi_monitor,
    perform,
    user,
    keys,
    drumpad,
    seq,
    synth,
    macro,
    mod,
    motion,
    dozara,
    tuning,
    vmod,
    // The touch layouts' tabs (the "Extra" combo clicks them).
    tab_hide,
    tab_xy,
    tab_perform,
    tab_xy_and_perform,
    tab_randomise,
    tab_morph,
    tab_randomise_and_morph,
    tab_favourites,
    tab_browse,
    tab_settings,
    tab_midi_monitor,
    // The side panel's row.
    side_hide,
    side_settings,
    side_xy_and_perform,
    side_randomise_and_morph,
    side_favourites,
    side_browse,
    side_midi_monitor
};

/** The number of doors (rows of the table). */
constexpr int door_count = static_cast<int>(Door_Id::side_midi_monitor) + 1;

/** Where a door's button sits. */
enum class Door_Kind
{
    view,      ///< the main selector's view row: a button of the window
    tab,       ///< the window's tab buttons, which the touch layouts' "Extra" combo clicks
    side_panel ///< the side panel's row: a button of the panel
};

/** What a click on a door does. */
enum class Door_Action
{
    view,         ///< shows its view while the button is on, the synth view once it is switched off
    synth,        ///< shows the synth view; Shift-click picks the patch colour instead
    vmod,         ///< as `view`, after a one-time notice where the modulators run in the application
    take_over,    ///< the view takes the view buttons over; "Back" returns to the view before
    with_back,    ///< shows its view (the synth view once switched off), remembering the one before
    midi_monitor, ///< brings the MIDI monitor under the button bar and shows its view
    choices,      ///< its own choices show its views (the "Motion" and "D-Ozara" buttons): the click
                  ///< itself does nothing more
    seq,          ///< the step sequencer: its full-screen view, or over the side panel's place
    side_mode,    ///< sets the side panel's mode
    side_mode_xy, ///< as side_mode; Shift-click on the desktop first switches the XY assignment set
    side_panel    ///< a button of the side panel's own row: the panel sets its mode itself
};

/** Whether a door needs all of its pages or at least one of them. */
enum class Page_Rule
{
    all, ///< every page named shows
    any  ///< one of them shows, the others may be missing (an optional page)
};

/** The names of the pages a door shows. A name is one of `synth_page` and `settings_page`, the
    name of a page the side panel holds ("Favourites", "Browser", "RandControls", "MorphControls";
    the side panel's page goes before a window's place of the same name), or the name of the
    window's place that holds the page ("Tuning", "Keyboard", "XYPanel", ...). */
struct Door_Pages
{
    Page_Rule rule = Page_Rule::all;
    std::array<const char*, 2> names{}; ///< null after the last one
};

/** The page names that are no place: the edition's synth page and its settings page. */
constexpr const char* synth_page = "Synth";
constexpr const char* settings_page = "Settings";

/** When the window offers a door (`MainGUI_Base::offers`). "Touch" means the phone and tablet
    layouts, "desktop touch" the desktop with the setting "desktop_touch" (the settings panel's
    "Perform"). */
enum class Offer
{
    always,
    never,              ///< a tab no layout shows (kept as the window's button)
    midi_monitor_view,  ///< the window's MIDI monitor option and the setting "show_midi_monitor",
                        ///< unless screenshots are taken ("do_screenshots")
    midi_monitor_panel, ///< the window's MIDI monitor option and the setting "show_midi_monitor"
    perform,            ///< flag "has_perf", touch or desktop touch
    user_layout,        ///< flag "app_has_controls", touch or desktop touch
    keyboard,           ///< the window's keyboard option, a tablet or desktop touch, and `perform`
    drum_pads,          ///< the window's drum-pad option, a tablet or desktop touch, and `perform`
    seq,                ///< flag "has_seq"
    synth,              ///< the single patch is edited, and flag "has_vmacro", "has_vmod" or `keyboard`
    macro_option,       ///< the window's "Macro" option
    mod_option,         ///< the window's "Mod" option
    motion,             ///< flag "full_screen_motion_seq" or touch, and a motion or step-sequencer
                        ///< page (flags "has_motion", "has_synth_seq")
    vmacro,             ///< flag "has_vmacro"
    tuning,             ///< the settings record's tuning switch
    vmod,               ///< flag "has_vmod"
    xy,                 ///< flag "has_xy"
    randomise_or_morph, ///< flag "has_rand" or "has_morph"
    favourites,         ///< flag "has_favourites"
    patch_browse,       ///< flag "has_patch_browse" (the button is enabled once the presets are loaded)
    touch_tabs,         ///< touch, with any of the tabs below
    touch_xy,           ///< touch and flag "has_xy"
    touch_perform,      ///< touch and flag "has_perf"
    touch_randomise,    ///< touch and flag "has_rand"
    touch_morph         ///< touch and flag "has_morph"
};

/** One door: a button and the pages it leads to. */
struct Door
{
    Door_Id id;
    Door_Kind kind;
    const char* caption; ///< the button's text (and its component name)
    Door_Action action;
    View view;      ///< the view it shows (view doors; "Seq": its full-screen view)
    Side_Mode mode; ///< the side panel's mode it sets (tab and side-panel doors; "Seq": the
                    ///< overlay), Side_Mode::unchosen for the other view doors
    Door_Pages pages;
    Offer offer;
};

/** The rows of a door table, one per Door_Id in its order. */
using Door_Table = std::array<Door, door_count>;

/** What is wrong with a door table. */
enum class Door_Fault_Kind
{
    none,
    out_of_order,  ///< a row's id is not the id of its place: every id has one row, in id order
    no_caption,    ///< an empty caption
    caption_twice, ///< two doors of one row (kind) share a caption: the selector finds buttons by it
    no_page,       ///< a door without a page
    wrong_action,  ///< the action is one of another kind's doors
    no_target      ///< a view door choosing "back", or a side door (or "Seq") without its mode
};

/** The first fault of a table and the rows it concerns. */
struct Door_Fault
{
    Door_Fault_Kind kind = Door_Fault_Kind::none;
    int row = -1;   ///< the row at fault
    int other = -1; ///< caption_twice: the earlier row with that caption
};

/** The kind of door an action belongs to. */
constexpr Door_Kind kind_of(Door_Action action)
{
    switch (action)
    {
    case Door_Action::view:
    case Door_Action::synth:
    case Door_Action::vmod:
    case Door_Action::take_over:
    case Door_Action::with_back:
    case Door_Action::midi_monitor:
    case Door_Action::choices:
    case Door_Action::seq:
        return Door_Kind::view;
    case Door_Action::side_mode:
    case Door_Action::side_mode_xy:
        return Door_Kind::tab;
    case Door_Action::side_panel:
        return Door_Kind::side_panel;
    }
    return Door_Kind::view;
}

/** Whether two texts are equal (usable at compile time). */
constexpr bool same_text(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}

/** The first fault of `table` (kind none when it has none). The window's table is checked when it
    is compiled; a table built otherwise can be checked at run time. */
constexpr Door_Fault first_door_fault(const Door_Table& table)
{
    for (int i = 0; i < door_count; ++i)
    {
        const auto& row = table[(size_t)i];
        if (static_cast<int>(row.id) != i)
            return {Door_Fault_Kind::out_of_order, i, -1};
        if (row.caption == nullptr || *row.caption == '\0')
            return {Door_Fault_Kind::no_caption, i, -1};
        for (int j = 0; j < i; ++j)
            if (table[(size_t)j].kind == row.kind && same_text(table[(size_t)j].caption, row.caption))
                return {Door_Fault_Kind::caption_twice, i, j};
        if (row.pages.names[0] == nullptr || *row.pages.names[0] == '\0')
            return {Door_Fault_Kind::no_page, i, -1};
        if (kind_of(row.action) != row.kind)
            return {Door_Fault_Kind::wrong_action, i, -1};
        const bool needs_mode = row.kind != Door_Kind::view || row.action == Door_Action::seq;
        const bool side_place = row.mode == Side_Mode::motion || row.mode == Side_Mode::seq;
        if ((row.kind == Door_Kind::view && row.view == View::back) ||
            (needs_mode &&
             (row.mode == Side_Mode::unchosen || (side_place && row.action != Door_Action::seq))))
            return {Door_Fault_Kind::no_target, i, -1};
    }
    return {};
}

/** The helpers that write the table's rows, and the table. */
namespace door_rows
{
constexpr Door_Pages page(const char* name)
{
    return {Page_Rule::all, {name, nullptr}};
}

constexpr Door_Pages all_of(const char* a, const char* b)
{
    return {Page_Rule::all, {a, b}};
}

constexpr Door_Pages any_of(const char* a, const char* b)
{
    return {Page_Rule::any, {a, b}};
}

/** A door of the main selector's view row. */
constexpr Door view_door(Door_Id id, const char* caption, Door_Action action, View view, Door_Pages pages,
                         Offer offer, Side_Mode mode = Side_Mode::unchosen)
{
    return {id, Door_Kind::view, caption, action, view, mode, pages, offer};
}

/** A tab of the touch layouts. */
constexpr Door tab_door(Door_Id id, const char* caption, Door_Action action, Side_Mode mode, Door_Pages pages,
                        Offer offer)
{
    return {id, Door_Kind::tab, caption, action, View::synth, mode, pages, offer};
}

/** A button of the side panel's row. */
constexpr Door side_door(Door_Id id, const char* caption, Side_Mode mode, Door_Pages pages, Offer offer)
{
    return {id, Door_Kind::side_panel, caption, Door_Action::side_panel, View::synth, mode, pages, offer};
}

using A = Door_Action;
using D = Door_Id;
using M = Side_Mode;
using O = Offer;

// clang-format off
inline constexpr Door_Table table = {{
    // The main selector's view row, in the order the row shows them.
    view_door(D::midi_monitor, "MIDI Mon", A::midi_monitor, View::midi_monitor,    page("MIDI_Monitor"),         O::midi_monitor_view),
    view_door(D::perform,      "Perform",  A::take_over,    View::perform,         page("PerformanceView"),      O::perform),
    view_door(D::user,         "User",     A::take_over,    View::user_layout,     page("CustomLayout"),         O::user_layout),
    view_door(D::keys,         "Keys",     A::view,         View::keyboard,        page("Keyboard"),             O::keyboard),
    view_door(D::drumpad,      "Drumpad",  A::view,         View::drum_pads,       page("Drumpad"),              O::drum_pads),
    view_door(D::seq,          "Seq",      A::seq,          View::seq_full_screen, page("SynthSeq"),             O::seq, M::seq),
    view_door(D::synth,        "Synth",    A::synth,        View::synth,           page(synth_page),             O::synth),
    view_door(D::macro,        "Macro",    A::view,         View::macro,           page(synth_page),             O::macro_option),
    view_door(D::mod,          "Mod",      A::view,         View::mod,             page(synth_page),             O::mod_option),
    view_door(D::motion,       "Motion",   A::choices,      View::motion,          any_of("Motion", "SynthSeq"), O::motion),
    view_door(D::dozara,       "D-Ozara",  A::choices,      View::dozara,          page("VMacros"),              O::vmacro),
    view_door(D::tuning,       "Tuning",   A::with_back,    View::tuning,          page("Tuning"),               O::tuning),
    view_door(D::vmod,         "V-Mod",    A::vmod,         View::vmod,            page("VMods"),                O::vmod),
    // The tabs of the touch layouts.
    tab_door(D::tab_hide,                "Hide",       A::side_mode,    M::hide,                page(synth_page),                     O::touch_tabs),
    tab_door(D::tab_xy,                  "XY",         A::side_mode_xy, M::xy,                  page("XYPanel"),                      O::touch_xy),
    tab_door(D::tab_perform,             "Perf",       A::side_mode,    M::perform_controls,    page("Perform"),                      O::touch_perform),
    tab_door(D::tab_xy_and_perform,      "XY Perf",    A::side_mode_xy, M::xy_and_perform,      all_of("XYPanel", "Perform"),         O::never),
    tab_door(D::tab_randomise,           "Rand",       A::side_mode,    M::randomise,           page("RandControls"),                 O::touch_randomise),
    tab_door(D::tab_morph,               "Morph",      A::side_mode,    M::morph,               page("MorphControls"),                O::touch_morph),
    tab_door(D::tab_randomise_and_morph, "Rand Morph", A::side_mode,    M::randomise_and_morph, all_of("RandControls", "MorphControls"), O::never),
    tab_door(D::tab_favourites,          "Faves",      A::side_mode,    M::favourites,          page("Favourites"),                   O::never),
    tab_door(D::tab_browse,              "Browse",     A::side_mode,    M::browse,              page("Browser"),                      O::never),
    tab_door(D::tab_settings,            "Settings",   A::side_mode,    M::settings,            page(settings_page),                  O::never),
    tab_door(D::tab_midi_monitor,        "MIDI Mon",   A::side_mode,    M::midi_monitor,        page("MIDI_Monitor"),                 O::never),
    // The side panel's row, in the order the panel shows them.
    side_door(D::side_hide,                "Hide",              M::hide,                page(synth_page),                        O::always),
    side_door(D::side_settings,            "Settings",          M::settings,            page(settings_page),                     O::always),
    side_door(D::side_xy_and_perform,      "XY / Performance",  M::xy_and_perform,      all_of("XYPanel", "Perform"),            O::xy),
    side_door(D::side_randomise_and_morph, "Randomise / Morph", M::randomise_and_morph, all_of("RandControls", "MorphControls"), O::randomise_or_morph),
    side_door(D::side_favourites,          "Favourites",        M::favourites,          page("Favourites"),                      O::favourites),
    side_door(D::side_browse,              "Browse",            M::browse,              page("Browser"),                         O::patch_browse),
    side_door(D::side_midi_monitor,        "MIDI Monitor",      M::midi_monitor,        page("MIDI_Monitor"),                    O::midi_monitor_panel),
}};
// clang-format on
} // namespace door_rows

// A fault in the table stops the build here; describe(first_door_fault(window_doors()),
// window_doors()) names it.
static_assert(first_door_fault(door_rows::table).kind == Door_Fault_Kind::none, "the door table has a fault");

/** The window's doors, in Door_Id order. */
constexpr const Door_Table& window_doors()
{
    return door_rows::table;
}

/** The window's door `id` (the table holds one row per id, in id order: checked above). */
constexpr const Door& door(Door_Id id)
{
    return door_rows::table[static_cast<size_t>(id)];
}

/** The caption of the window's door `id`. */
inline juce::String caption_of(Door_Id id)
{
    return door(id).caption;
}

/** The side panel's door that shows `mode` ("XY / Performance" for the XY pads, the performance
    controls and both), or null for a mode the panel has no button for (unchosen, the motion and
    step-sequencer overlays). */
const Door* side_door_of(Side_Mode mode);

/** The pages of `door` as the reader names them: "Tuning", "XYPanel and Perform", "Motion or
    SynthSeq". */
juce::String describe_pages(const Door& door);

/** What `fault` means in `table`, naming the rows ("" for none). */
juce::String describe(const Door_Fault& fault, const Door_Table& table);

/** The window's buttons that lead to no page: commands. */
enum class Bar_Command
{
    patches,     ///< expands or docks the presets bar
    section,     ///< touch: every section's performance mode (its long press)
    all,         ///< touch: "Reload All" (its long press)
    map,         ///< touch: the mapping mode, outside the radio group
    multi,       ///< the multi / single chooser
    both,        ///< the setting "select_control_all"
    back,        ///< back from a view that took the view buttons over
    full,        ///< shows or hides the side panel
    help,        ///< the help overlay
    setup,       ///< the settings panel
    more,        ///< the button bar's second row
    pattern_seq, ///< never placed: no action
    seq_auto,    ///< no action
    sysex,       ///< the SysEx tester
    seq_second,  ///< the second "Seq": no action
    audition     ///< the audition browser
};

/** The number of commands. */
constexpr int command_count = static_cast<int>(Bar_Command::audition) + 1;

/** One command button. */
struct Bar_Command_Row
{
    Bar_Command command;
    const char* caption;
};

/** The window's command buttons, in Bar_Command order (checked when compiled). */
const std::array<Bar_Command_Row, command_count>& bar_commands();

/** The caption of command `command`. */
juce::String caption_of(Bar_Command command);

} // namespace qvr_gui
