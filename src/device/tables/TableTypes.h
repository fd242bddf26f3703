#pragma once

#include "device/tables/ValueLists.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qvr_tq::Vire
{

/** The operation mode a table is built for. */
enum class Mode : std::uint8_t
{
    vire,
    zurezu
};

/** Which operation modes have a row. */
enum class Modes : std::uint8_t
{
    both,
    vire,
    zurezu
};

/** True when a row of `modes` exists in `mode`. */
constexpr bool in_mode(Modes modes, Mode mode)
{
    return modes == Modes::both || (modes == Modes::vire) == (mode == Mode::vire);
}

/** Marks a section or page that the builder leaves to the builder defaults of the previous builder. */
constexpr int inherited = -2;

/** The MIDI form of a record. */
enum class MidiKind : std::uint8_t
{
    none,    ///< travels only in whole dumps (or not at all)
    cc,      ///< one 7-bit controller
    cc_pair, ///< 8-bit value: CC n carries value >> 1, CC n + 32 carries (value & 1) << 6
    nrpn     ///< NRPN MSB:LSB with 7-bit data
};

/** A record's MIDI number: CC n, CC pair n, NRPN msb:lsb, or none. */
struct Midi
{
    MidiKind kind;
    int number; ///< the CC number, or the NRPN MSB
    int lsb;    ///< the NRPN LSB, -1 for CCs
};

constexpr Midi no_midi{MidiKind::none, -1, -1};
constexpr Midi cc(int n)
{
    return {MidiKind::cc, n, -1};
}
constexpr Midi cc_pair(int n)
{
    return {MidiKind::cc_pair, n, -1};
}
constexpr Midi nrpn(int msb, int lsb)
{
    return {MidiKind::nrpn, msb, lsb};
}

/** The bytes of a record in its SysEx image; count 0 means the record is outside the image. */
struct Bytes
{
    int first;
    int count;
};

constexpr Bytes no_byte{-1, 0};
/** One byte at `offset`. */
constexpr Bytes at(int offset)
{
    return {offset, 1};
}
/** Two bytes from `offset` (8-bit pair values and `/arp/clock`). */
constexpr Bytes at2(int offset)
{
    return {offset, 2};
}
/** The 16-byte name field from `offset`. */
constexpr Bytes name_at(int offset)
{
    return {offset, 16};
}

/** An inclusive value range; {-1, -1} when not given. */
struct Range
{
    int min;
    int max;
};

/** No transmitted range of its own: the value range is sent as it is. */
constexpr Range same_sent{-1, -1};

/** The control the section factory builds for a record. */
enum class Ctl : std::uint8_t
{
    rotary,       ///< the default control, kind left as built
    plain_slider, ///< kind 0
    fader,        ///< kind 2
    linear,       ///< kind 8
    note_slider,  ///< kind 10
    toggle,       ///< kind 5, maximum 1
    button,       ///< kind 5 without texts
    buttons,      ///< kind 5 with two button texts
    combo,        ///< kind 3, value names
    grid,         ///< kind 6, value names in a grid
    menu,         ///< kind 7, value names as a radio row
    value_list,   ///< kind 3 over a list of names with values
    name,         ///< the format's name field (type 6)
    text,         ///< a text record (type 19), control kind left as built
    text_slider   ///< a text record (type 19) with control kind 0
};

/** The control-kind number of `ctl` (1, the record's initial kind, for rotary and name). */
constexpr int control_kind_number(Ctl ctl)
{
    switch (ctl)
    {
    case Ctl::plain_slider:
    case Ctl::text_slider:
        return 0;
    case Ctl::fader:
        return 2;
    case Ctl::combo:
    case Ctl::value_list:
        return 3;
    case Ctl::toggle:
    case Ctl::button:
    case Ctl::buttons:
        return 5;
    case Ctl::grid:
        return 6;
    case Ctl::menu:
        return 7;
    case Ctl::linear:
        return 8;
    case Ctl::note_slider:
        return 10;
    case Ctl::rotary:
    case Ctl::name:
    case Ctl::text:
        break;
    }
    return 1;
}

/** A control with its value list and layout. -1 means "not set" for the layout numbers. */
struct Control
{
    Ctl kind = Ctl::rotary;
    ListId list = ListId::none; ///< value names, or the two button texts
    int columns = -1;           ///< combo or grid columns
    int item_width = -1;        ///< combo or grid item width
    bool combo_flags = false;   ///< both combo flags on
    int menu_offset = 0;        ///< the menu layout's offset (-12 or 0)
    int button_width = -1;      ///< button layout width
    bool button_toggle = false; ///< toggle in the button layout
    bool flag_off = false;      ///< the control-kind flag is left clear
    int text_length = 0;        ///< characters of a name or text record
};

constexpr Control rotary()
{
    return {};
}
constexpr Control plain_slider()
{
    return {Ctl::plain_slider};
}
constexpr Control fader()
{
    return {Ctl::fader};
}
/** A fader whose control-kind flag is left clear. */
constexpr Control fader_flag_off()
{
    Control c{Ctl::fader};
    c.flag_off = true;
    return c;
}
constexpr Control linear()
{
    return {Ctl::linear};
}
constexpr Control note_slider()
{
    return {Ctl::note_slider};
}
constexpr Control toggle()
{
    return {Ctl::toggle};
}
constexpr Control combo(ListId list)
{
    return {Ctl::combo, list};
}
/** A combo with its layout: columns, item width (-1: the layout's default) and both combo flags. */
constexpr Control combo(ListId list, int columns, int item_width, bool flags)
{
    return {Ctl::combo, list, columns, item_width, flags};
}
constexpr Control grid(ListId list)
{
    return {Ctl::grid, list};
}
constexpr Control grid(ListId list, int columns, int item_width = -1)
{
    return {Ctl::grid, list, columns, item_width};
}
constexpr Control menu(ListId list)
{
    return {Ctl::menu, list};
}
/** A menu whose layout carries the offset -12. */
constexpr Control menu_with_offset(ListId list)
{
    Control c{Ctl::menu, list};
    c.menu_offset = -12;
    return c;
}
/** A list of names with their own numbers, attached after the build. */
constexpr Control value_list(ListId list, int columns, int item_width, bool flags)
{
    return {Ctl::value_list, list, columns, item_width, flags};
}
/** Two button texts, optionally with a button width. */
constexpr Control buttons(ListId texts, int width = -1)
{
    Control c{Ctl::buttons, texts};
    c.button_width = width;
    return c;
}
/** A button without texts of the given width. */
constexpr Control button(int width)
{
    Control c{Ctl::button};
    c.button_width = width;
    return c;
}
/** A button that is a toggle in its button layout. */
constexpr Control button_toggle()
{
    Control c{Ctl::button};
    c.button_toggle = true;
    return c;
}
constexpr Control name_field(int length)
{
    Control c{Ctl::name};
    c.text_length = length;
    return c;
}
constexpr Control text(int length)
{
    Control c{Ctl::text};
    c.text_length = length;
    return c;
}
/** A text record shown with control kind 0. */
constexpr Control text_slider(int length)
{
    Control c{Ctl::text_slider};
    c.text_length = length;
    return c;
}

/** Record flags of the row tables. */
using Flags = std::uint32_t;

namespace flag
{
enum : Flags
{
    no_dirty = 1u << 0,             ///< excluded from dirty tracking
    not_automatable = 1u << 1,      ///< explicitly not host-automatable
    not_macro_mappable = 1u << 2,   ///< not macro-mappable
    not_mod_mappable = 1u << 3,     ///< not mod-mappable
    not_listable = 1u << 4,         ///< left out of pickers, randomise, morph and custom layouts
    options_cleared = 1u << 5,      ///< the three option flags and the second listable flag cleared
    no_rand_morph_layout = 1u << 6, ///< the three option flags (randomise, morph, custom layout) cleared
    preset_flags_cleared = 1u << 7, ///< the two preset flags cleared
    extra_registration = 1u << 8,   ///< added with the registration flag set
    not_in_image = 1u << 9,         ///< explicitly outside the SysEx image
    remote_only = 1u << 10,         ///< the remote-only record flag
    layout_flag = 1u << 11,         ///< the section layout places the control like a plain slider
    offset_one = 1u << 12,          ///< bipolar display with transmit offset 1
    clamp_to_max = 1u << 13,        ///< a received value outside the range is taken as the maximum
    type10 = 1u << 14,              ///< two-byte value (type 10) without a CC
    range_explicit = 1u << 15,      ///< the value range is set explicitly with display scale 1.0
    host_of_wave = 1u << 16,        ///< takes the host index of the oscillator's wave record
    part0_offset_only = 1u << 17,   ///< has its byte only in part 0; parts 1 and 2 are outside the image
    needs_os21 = 1u << 18,          ///< exists only with the feature flag "os_2.1"
    literal_path = 1u << 19,        ///< built from its full literal path, not from the group form
    only_part0 = 1u << 20,          ///< the row describes part 0 only
    only_parts12 = 1u << 21,        ///< the row describes parts 1 and 2 only
};
} // namespace flag

/** The Notes column: names, page override, section override, MIDI part and flags. */
struct Notes
{
    const char* display_name = nullptr; ///< display name ("\n" = line break)
    const char* label_text = nullptr;   ///< group label
    int label_width = -1;               ///< 30 or unset
    int page = -1;                      ///< the record's own page, -1 = the section's page
    bool page_flag = false;             ///< the page flag that goes with `page`
    int section = -1;                   ///< -1 = the table's section, `inherited` = left to the defaults
    int part = -1;                      ///< MIDI part of a multi record, -1 = the builder's part
    const char* default_text = nullptr; ///< default text of a text record
    Flags flags = 0;

    constexpr Notes display(const char* d) const
    {
        Notes n = *this;
        n.display_name = d;
        return n;
    }
    constexpr Notes label(const char* l) const
    {
        Notes n = *this;
        n.label_text = l;
        return n;
    }
    constexpr Notes width(int w) const
    {
        Notes n = *this;
        n.label_width = w;
        return n;
    }
    constexpr Notes on_page(int p, bool page_flag_on) const
    {
        Notes n = *this;
        n.page = p;
        n.page_flag = page_flag_on;
        return n;
    }
    constexpr Notes page_inherited() const
    {
        Notes n = *this;
        n.page = inherited;
        return n;
    }
    constexpr Notes in_section(int s) const
    {
        Notes n = *this;
        n.section = s;
        return n;
    }
    constexpr Notes for_part(int p) const
    {
        Notes n = *this;
        n.part = p;
        return n;
    }
    constexpr Notes text_default(const char* t) const
    {
        Notes n = *this;
        n.default_text = t;
        return n;
    }
    constexpr Notes with(Flags f) const
    {
        Notes n = *this;
        n.flags |= f;
        return n;
    }
};

/** An empty Notes cell to start a chain from. */
constexpr Notes note{};

/** One printed row: a member of N instances (oscillators 1 / 2 / 3 ...) or, for N = 1, one path. */
template <std::size_t N> struct Row
{
    const char* name; ///< member (per-instance tables) or full path
    Modes modes;
    std::array<Midi, N> midi;
    std::array<Bytes, N> offset; ///< part-0 offsets; part 2 adds 512
    Range range;
    Range sent; ///< transmitted range, `same_sent` when not given
    std::array<int, N> def;
    Control control;
    std::array<int, N> host; ///< fixed host index of part 0, -1 = none
    Notes notes;
};

/** A printed table with the section and page of each instance. */
template <std::size_t N> struct Table
{
    /** Builder group word ("oscs" builds "/oscs-osc1/wave"), nullptr for literal paths. The records the
        extra builder adds to these groups (envelope delays of the Vire, LFO 3 and 4 phase, slew and fade
        time, the fixed-wave texts) are built in the same form. */
    const char* group;
    const char* instance; ///< path component of the instances ("osc" gives /osc1, /osc2 ...)
    int first_instance;   ///< number of the first instance
    std::array<int, N> sections;
    std::array<int, N> pages;
    const Row<N>* rows;
    std::size_t row_count;
};

/** The members of a table in the order a builder adds them. */
struct MemberOrder
{
    const char* const* members;
    std::size_t count;
};

template <std::size_t N> constexpr MemberOrder make_order(const char* const (&members)[N])
{
    return {members, N};
}

} // namespace qvr_tq::Vire
