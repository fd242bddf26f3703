#pragma once

#include <juce_core/juce_core.h>

namespace qvr_midi
{

/** The section defaults of a parameter table. The device layer's table builder updates it section
    by section; Parameter::add_to completes each record from it. */
struct ParameterDefaults
{
    /** A number of the device layer, passed on unchanged. */
    int further_default = 1;
    /** Part index minus one, stored in each record. */
    int part_offset = -1;
    /** MIDI channel of the section (-1: none). */
    int channel = -1;
    /** SysEx format (kind 1 patch, 2 multi, 4 wavetable) and its part; -1 unset. */
    int sysex_kind = -1;
    int sysex_part = -1;
    /** Added to every SysEx offset of the records. */
    int sysex_base = 0;
    /** Logical MIDI port of the records. */
    int aux_number = 0;
    /** Section number (part x 100 + section). */
    int section = -1;
    /** Group base; a record's group is group_base x 100 + section. */
    int group_base = 0;
    /** Part of the records (-1: none). */
    int part = -1;
    /** A number of the device layer. */
    int reserved = -1;
    /** Page of the records. */
    int page = 0;
    /** Value range the records take unless they set their own (-1: none). */
    int range_min = -1;
    int range_max = -1;
    /** Transmitted range the records take unless they set their own (-1: none). */
    int midi_min = -1;
    int midi_max = -1;
    /** Menu number copied into each menu layout. */
    int menu_number = -1;
    /** Width of value boxes (-1: 32). */
    int box_width = -1;
    /** A number of the device layer. */
    int reserved_b = -1;
    /** Flags copied into the records (see add_to). */
    bool midi_range_flag = false;
    bool default_cc_range = false;
    bool channel_free = false;
    bool automatable = false;
    bool section_flag = false;
    bool combo_flag_a = false;
    bool nrpn_14bit = false;
    /** A flag of the device layer, passed on unchanged. */
    bool record_flag = false;
    /** Path prefix of the part ("t1", "t2", "fx", "t1/fx" or empty). */
    juce::String path_prefix;
    /** Type given to records that set none. */
    int type = 1;

    /** Stores the part index minus one. */
    void set_part_offset(int n) { part_offset = n; }
    /** Stores the MIDI channel. */
    void set_channel(int n) { channel = n; }
    /** Stores the SysEx format of the records. */
    void set_device(int kind, int format_part)
    {
        sysex_kind = kind;
        sysex_part = format_part;
    }
    /** Sets the logical port back to 0. */
    void clear_aux_number() { aux_number = 0; }
    /** Sets the SysEx base back to 0. */
    void clear_sysex_base() { sysex_base = 0; }
    /** Stores the section number (part x 100 + section). */
    void set_section(int n) { section = n; }
    /** Stores the part. */
    void set_part(int n) { part = n; }
    /** Stores the path prefix. */
    void set_path_prefix(const juce::String& prefix) { path_prefix = prefix; }
    /** Makes the following records host-automatable. */
    void set_automatable() { automatable = true; }
    /** Stores the page. */
    void set_page(int n) { page = n; }
    /** Sets flag a of every following record's combo layout. */
    void set_flag() { combo_flag_a = true; }
};

} // namespace qvr_midi
