#pragma once

#include "device/tables/TableTypes.h"

#include <cstddef>

namespace qvr_tq::Vire
{

/** One section of a part: group = part x 100 + section. */
struct SectionInfo
{
    int section;
    const char* contents;
    int page; ///< the section's page; FM: 11, left by the FX-modulation slots
};

/** The sections of every part, in section order (13 and 44 are not used). */
extern const SectionInfo section_table[];
extern const std::size_t section_table_size;

/** The page of `section`, or -1 for a section that is not used. */
int section_page(int section);

/** Host indices of part 0 lie in this range. */
constexpr int first_host_index = 24;
constexpr int last_host_index = 124;

/** Offsets of part 2 in the multi image are those of the row tables plus this. */
constexpr int part2_offset_shift = 512;

/** Builder defaults that depend on the part (0 = single patch, 1 and 2 = the parts of a multi). */
struct PartRules
{
    /** Device selector: 1 = the patch image, 2 = the multi image. */
    static constexpr int device_selector(int part) { return part == 0 ? 1 : 2; }
    /** Second device selector, passed on unchanged. */
    static constexpr int second_device_selector = 0;
    /** SysEx base: cleared; part 2's offsets carry their +512 themselves. */
    static constexpr int sysex_base = 0;
    /** Part offset stored in each record: the part number minus one. */
    static constexpr int part_offset(int part) { return part - 1; }
    /** Path prefix of the part's records ("", "t1", "t2"). */
    static constexpr const char* path_prefix(int part) { return part == 1 ? "t1" : part == 2 ? "t2" : ""; }
    /** Path prefix of the part's effects records ("fx", "t1/fx", "t2/fx"). */
    static constexpr const char* fx_prefix(int part)
    {
        return part == 1 ? "t1/fx" : part == 2 ? "t2/fx" : "fx";
    }
    /** Added to every row offset of the part. */
    static constexpr int offset_shift(int part) { return part == 2 ? part2_offset_shift : 0; }
    /** Only part 0 records get their fixed host index. */
    static constexpr bool has_host_index(int part) { return part == 0; }
    /** Records are host-automatable unless marked otherwise. */
    static constexpr bool automatable = true;
    /** The further default of the base table and the record flag, passed on. */
    static constexpr int further_default = 0;
    static constexpr bool record_flag = true;
};

/** The table's part-path prefix: "/t" followed by the part number forms "/t1", "/t2". */
constexpr const char* part_path_prefix = "/t";

/** One step of the table build; `part` is the builder's part argument (-1 where it takes none; for
    set_dest_names the list part: -1, 0 or 1). */
enum class BuildStep : std::uint8_t
{
    add_multi_name,           ///< Zurezu: device selector 2 and "/multi/name"; Vire: device selector 1 only
    create_remote_parameters, ///< base table
    add_synth_parameters,     ///< patch, oscillators, envelopes, LFOs, mixer, filter, arp, voice, mod slots
    add_zurezu_fm_parameters, ///< FM 1 to 3 with their MIDI numbers and bytes
    add_vire_fm_parameters,   ///< FM 1 to 3 without MIDI numbers and bytes, plus the enable toggles
    add_fx_parameters,        ///< effects sections 19 to 23
    create_vmacro_parameters, ///< base table
    add_extra_parameters,     ///< the later records placed into existing sections
    set_dest_names,           ///< destination lists (list part -1, 0, 1)
    build_section_map,        ///< base table; then every record's owner is the table
    copy_wave_host_indices,   ///< the host index of each wave record copied to its wavemore record
    set_section_selections    ///< randomise and morph section flags
};

struct BuildCall
{
    BuildStep step;
    int part;
};

/** The build of the Vire table, in order. */
extern const BuildCall vire_build_sequence[];
extern const std::size_t vire_build_sequence_size;

/** The build of the Zurezu table, in order. */
extern const BuildCall zurezu_build_sequence[];
extern const std::size_t zurezu_build_sequence_size;

/** Number of randomise and of morph section flags, and how many leading randomise flags are on. */
constexpr int section_selection_count = 46;
constexpr int randomise_sections_on = 24;
constexpr int morph_sections_on = 46;

/** The four text lists that group the parameter picker's menu (set by the table's constructor). */
extern const char* const picker_list_1[];
extern const std::size_t picker_list_1_size;
extern const char* const picker_list_2[];
extern const std::size_t picker_list_2_size;
extern const char* const picker_list_3[];
extern const std::size_t picker_list_3_size;
extern const char* const picker_list_4[];
extern const std::size_t picker_list_4_size;

/** The table name passed to the base table. */
constexpr const char* table_name = "Default";

} // namespace qvr_tq::Vire
