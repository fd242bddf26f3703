// Completing a built record from the table's section defaults.
#include "params/Parameter.h"

#include "params/Parameters.h"
#include "core/Interfaces.h"

namespace qvr_midi
{

// Numbers still at -1 are taken from the section. The SysEx offsets are instead shifted in place,
// so a second call on the same record would add the base twice.
bool Parameter::add_to(Parameters& table, int, bool flag)
{
    const auto& d = table.get_defaults();

    // This leaves midi_range_explicit alone, so a section MIDI range further down can still
    // replace 0 to 127.
    if (d.default_cc_range && midi_min == -1 && midi_max == -1)
    {
        midi_min = 0;
        midi_max = 127;
    }

    if (auto* engine = table.get_engine())
    {
        auto* app = engine->get_app();
        if (app == nullptr || !app->is_external())
            eight_bit = engine->is_sysex_eight_bit();
    }

    if (sysex_kind == -1)
        sysex_kind = d.sysex_kind;
    if (sysex_part == -1)
        sysex_part = d.sysex_part;
    if (aux_number == -1)
        aux_number = d.aux_number;
    if (part == -1)
        part = d.part;
    // A group_base of 2 and a section of 5 give group 205.
    if (group == -1)
        group = d.group_base * 100 + d.section;
    if (page == -1)
        page = d.page;
    if (box_width == -1)
        box_width = d.box_width;

    if (d.section_flag)
        section_flag = true;

    if (sysex_offset != -1)
        sysex_offset += d.sysex_base;
    if (second_offset != -1)
        second_offset += d.sysex_base;

    if (type == 0)
    {
        type = d.type;
        // Only a type inherited from the section is promoted to 12. The record's own nrpn_14bit
        // decides, as the section's flag is merged in afterwards.
        if (type == 11 && nrpn_14bit && !nrpn_scaled)
            type = 12;
    }
    if (d.nrpn_14bit)
        nrpn_14bit = true;

    // A bool has no unset value such as -1, so the explicit flags tell a chosen false from an
    // untouched one.
    if (!channel_free_explicit)
        channel_free = d.channel_free;
    if (!automatable_explicit)
        automatable = d.automatable;

    if (d.combo_flag_a && !extras().combo_layout.flag_a)
        edit_extras().combo_layout.flag_a = true;

    if (!range_explicit && d.range_min != -1 && d.range_max != -1)
    {
        min = d.range_min;
        max = d.range_max;
    }
    if (!midi_range_explicit && d.midi_min != -1 && d.midi_max != -1)
    {
        midi_min = d.midi_min;
        midi_max = d.midi_max;
        midi_range_flag = d.midi_range_flag;
    }

    if (extras().menu_layout.menu_number != d.menu_number)
        edit_extras().menu_layout.menu_number = d.menu_number;

    // The first three "/" tokens of the source path (the first is empty for a leading "/").
    juce::String* sections[] = {&path_section_0, &path_section_1, &path_section_2};
    for (auto* s : sections)
        *s = juce::String();
    if (source_path.isNotEmpty())
    {
        auto token = source_path.getCharPointer();
        // "/t1/osc0/drift" gives "", "t1" and "osc0"; "osc0/drift" gives "osc0", "drift" and "".
        for (auto* s : sections)
        {
            auto end = token;
            while (!end.isEmpty() && *end != '/')
                ++end;
            *s = juce::String(token, end);
            // Stopping at the terminator keeps token from stepping past the end of the string.
            if (end.isEmpty())
                break;
            token = end + 1;
        }
    }

    if (midi_table.empty() && range_first != -1 && range_last != -1 && range_first <= range_last)
        for (int n = range_first; n <= range_last; ++n)
            midi_table.push_back(n);

    part_prefix = d.path_prefix;
    part_offset = d.part_offset;

    // Registration comes last, so the table sees the completed record.
    return table.register_parameter(*this, flag);
}

} // namespace qvr_midi
