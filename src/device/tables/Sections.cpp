/*
 * Holds the fixed data that steers the table build: which page each section is on, the order of
 * build steps for each mode, and the text lists for the parameter picker. build_records reads the
 * two sequences from front to back, so their order determines the order of the records. The header
 * declares the arrays without a length, which is why each has a size constant next to it that
 * readers must use as the bound. section_page is the lookup over the section table.
 */
#include "device/tables/Sections.h"

#include <iterator>

namespace qvr_tq::Vire
{

// clang-format off
const SectionInfo section_table[] = {
    // section  contents                                     page
    {0,  "oscillator 1",                                     0},
    {1,  "oscillator 2",                                     0},
    {2,  "oscillator 3",                                     0},
    {3,  "oscillator common and noise",                      0},
    {4,  "envelope 1 (Amp Env)",                             7},
    {5,  "envelope 2 (Mod Env 1)",                           8},
    {6,  "envelope 3 (Mod Env 2)",                           9},
    {7,  "LFO 1",                                            3},
    {8,  "LFO 2",                                            4},
    {9,  "LFO 3",                                            5},
    {10, "LFO 4",                                            6},
    {11, "filter",                                           0},
    {12, "voice",                                            0},
    {14, "arpeggiator and the animate buttons",              0},
    {15, "mixer",                                            0},
    {16, "FM 1",                                             11},
    {17, "FM 2",                                             11},
    {18, "FM 3",                                             11},
    {19, "chorus",                                           11},
    {20, "delay",                                            11},
    {21, "reverb",                                           11},
    {22, "distortion",                                       11},
    {23, "effects routing and bypass",                       11},
    {24, "modulation slot 1",  0}, {25, "modulation slot 2",  0}, {26, "modulation slot 3",  0},
    {27, "modulation slot 4",  0}, {28, "modulation slot 5",  0}, {29, "modulation slot 6",  0},
    {30, "modulation slot 7",  0}, {31, "modulation slot 8",  0}, {32, "modulation slot 9",  0},
    {33, "modulation slot 10", 0}, {34, "modulation slot 11", 0}, {35, "modulation slot 12", 0},
    {36, "modulation slot 13", 0}, {37, "modulation slot 14", 0}, {38, "modulation slot 15", 0},
    {39, "modulation slot 16", 0},
    {40, "FX modulation slot 1", 11}, {41, "FX modulation slot 2", 11},
    {42, "FX modulation slot 3", 11}, {43, "FX modulation slot 4", 11},
    {45, "animate attack and release",                       0},
};
// std::size needs the array's full type, which is known only where the array is defined; computing
// the count here keeps it in step when rows are added or removed.
const std::size_t section_table_size = std::size(section_table);

// The multi name is built first; the remote records leave the device selectors unset.
const BuildCall vire_build_sequence[] = {
    {BuildStep::add_multi_name,           -1},
    {BuildStep::create_remote_parameters, -1},
    {BuildStep::add_synth_parameters,      0},
    {BuildStep::add_vire_fm_parameters,   -1},
    {BuildStep::add_fx_parameters,         0},
    {BuildStep::create_vmacro_parameters, -1},
    {BuildStep::add_extra_parameters,      0},
    {BuildStep::set_dest_names,           -1},
    {BuildStep::build_section_map,        -1},
    {BuildStep::copy_wave_host_indices,   -1},
    {BuildStep::set_section_selections,   -1},
};
// In the sequence above each part is 0 or -1, and run treats -1 as part 0, so all records of a
// Vire build belong to pass 0.
const std::size_t vire_build_sequence_size = std::size(vire_build_sequence);

// Part 0 is built completely before parts 1 and 2, which then alternate step by step: synth 1,
// synth 2, FM 1, FM 2 and so on. The records of one part are therefore not contiguous. The
// argument of set_dest_names is a list part rather than a synth part, which explains its values
// -1, 0 and 1.
const BuildCall zurezu_build_sequence[] = {
    {BuildStep::add_multi_name,           -1},
    {BuildStep::create_remote_parameters, -1},
    {BuildStep::add_synth_parameters,      0},
    {BuildStep::add_zurezu_fm_parameters,  0},
    {BuildStep::add_fx_parameters,         0},
    {BuildStep::create_vmacro_parameters, -1},
    {BuildStep::add_extra_parameters,      0},
    {BuildStep::set_dest_names,           -1},
    {BuildStep::add_synth_parameters,      1},
    {BuildStep::add_synth_parameters,      2},
    {BuildStep::add_zurezu_fm_parameters,  1},
    {BuildStep::add_zurezu_fm_parameters,  2},
    {BuildStep::add_fx_parameters,         1},
    {BuildStep::add_fx_parameters,         2},
    {BuildStep::add_extra_parameters,      1},
    {BuildStep::add_extra_parameters,      2},
    {BuildStep::set_dest_names,            0},
    {BuildStep::set_dest_names,            1},
    {BuildStep::build_section_map,        -1},
    {BuildStep::copy_wave_host_indices,   -1},
    {BuildStep::set_section_selections,   -1},
};
// Must be used with zurezu_build_sequence only: this sequence is longer than the Vire one, and
// mixing the two would read past the end of the shorter array.
const std::size_t zurezu_build_sequence_size = std::size(zurezu_build_sequence);

// An entry is either a single name or a word, a colon and the text that goes with it, as in
// "Mod:Mod Env". The colon is part of the string, so a name containing one would change the
// entry's form.
const char* const picker_list_1[] = {"Oscillator", "FX Mod", "Mod:Mod Env", "FM", "LFO"};
const std::size_t picker_list_1_size = std::size(picker_list_1);
// "t1", "t2" and "fx" are the same words that PartRules uses for its path prefixes, so a change to
// those prefixes has to be checked against this list.
const char* const picker_list_2[] = {"t1:Part A", "t2:Part B", "fx:FX", "Osc:Osc Common"};
const std::size_t picker_list_2_size = std::size(picker_list_2);
// The commas sit inside one string: the list has a single element with three names after the
// colon, and its size is 1.
const char* const picker_list_3[] = {"Env:Amp Env 1,Mod Env 1,Mod Env 2"};
const std::size_t picker_list_3_size = std::size(picker_list_3);
const char* const picker_list_4[] = {"Mod:FX Mod"};
const std::size_t picker_list_4_size = std::size(picker_list_4);
// clang-format on

int section_page(int section)
{
    // A search by number is needed because sections 13 and 44 are absent, so position and section
    // number drift apart: index 13 holds section 14. The first match is returned, so each section
    // should have one row.
    for (const SectionInfo& info : section_table)
        if (info.section == section)
            return info.page;
    // Page 0 is a real page, so a missing section has to be reported as a negative number. The
    // marker inherited (-2) has no row either and also ends here.
    return -1;
}

} // namespace qvr_tq::Vire
