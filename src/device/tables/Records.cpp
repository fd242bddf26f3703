/*
 * Expands the row tables into one flat list of Record values for a given mode and os21 setting.
 * build_records walks the mode's build sequence and hands each step to run, which chooses the
 * tables and member orders for it. The helpers below run look rows up by name and append to one
 * shared vector, so the output order is the build order: first the sequence, then the member
 * orders, never the order of rows in a table. Records of one part can therefore lie apart in the
 * list, and records_of_pass gathers them again.
 */
#include "device/tables/Records.h"

#include "device/tables/EffectsTables.h"
#include "device/tables/EnvelopeFilterVoiceTables.h"
#include "device/tables/ImageLayout.h"
#include "device/tables/LfoArpPatchTables.h"
#include "device/tables/ModMatrixTables.h"
#include "device/tables/OscillatorTables.h"

#include <cstring>

namespace qvr_tq::Vire
{
namespace
{

/** The state of one builder call: which part it builds and what the builder defaults say. */
struct Pass
{
    Mode mode;
    bool os21;
    int part;
    BuildStep builder;
    // A reference, so passes created for different steps append to the same list; a Pass must not
    // outlive that vector.
    std::vector<Record>& out;
};

// Gives the leading path component with its slash: part 0 yields an empty string, part 2 yields
// "/t2". PartRules::path_prefix is the form without a slash ("t2") and can't be swapped for it.
std::string part_path(int part)
{
    return part == 0 ? std::string() : std::string(part_path_prefix) + std::to_string(part);
}

// Every condition has to hold. Since the callers go on searching after a match, several rows may
// share a name and differ in mode or part flags; this test picks those that exist in the current
// pass.
bool row_applies(const Notes& notes, Modes modes, const Pass& pass)
{
    if (!in_mode(modes, pass.mode))
        return false;
    if ((notes.flags & flag::needs_os21) != 0 && !pass.os21)
        return false;
    if ((notes.flags & flag::only_part0) != 0 && pass.part != 0)
        return false;
    if ((notes.flags & flag::only_parts12) != 0 && pass.part == 0)
        return false;
    return true;
}

// The order of the tests matters: a CC pair or a type10 flag wins over the control kind, so a
// two-byte row is type 10 even if its control is a text field.
int type_of(const Midi& midi, const Control& control, Flags flags)
{
    if (midi.kind == MidiKind::cc_pair || (flags & flag::type10) != 0)
        return 10;
    if (control.kind == Ctl::name)
        return 6;
    if (control.kind == Ctl::text || control.kind == Ctl::text_slider)
        return 19;
    return 1;
}

/** Completes a record from the part rules and one instance of a row. */
template <std::size_t N>
void add(const Pass& pass, const Table<N>& table, const Row<N>& row, std::size_t i, std::string path,
         std::string builder_path, const std::string& prefix)
{
    const int part = pass.part;
    Record r;
    r.path = std::move(path);
    r.builder_path = std::move(builder_path);
    r.prefix = prefix;
    r.builder = pass.builder;
    r.pass = part;
    // A row may name its own MIDI part, while r.pass keeps the builder's part. The two can differ,
    // and grouping and counting go by pass.
    r.part = row.notes.part >= 0 ? row.notes.part : part;
    r.device = PartRules::device_selector(part);
    // Only -1 falls back to the table's section. The value inherited (-2) is copied through on
    // purpose, and Record::group then returns -1.
    r.section = row.notes.section != -1 ? row.notes.section : table.sections[i];
    r.page = table.pages[i];
    if (row.notes.page != -1)
    {
        r.page = row.notes.page;
        // An inherited page is stored too, but it does not count as the record's own page.
        r.own_page = row.notes.page != inherited;
        r.page_flag = row.notes.page_flag;
    }
    r.type = type_of(row.midi[i], row.control, row.notes.flags);
    r.midi = row.midi[i];
    r.bytes = row.offset[i];
    // Must come before the shift below: no_byte has count 0, so the record then skips the shift
    // and keeps first at -1.
    if (r.bytes.count > 0 && part != 0 && (row.notes.flags & flag::part0_offset_only) != 0)
        r.bytes = no_byte;
    // Row offsets are those of part 0. Offset 10 stays 10 in parts 0 and 1 and becomes 522 in part
    // 2.
    if (r.bytes.count > 0)
        r.bytes.first += PartRules::offset_shift(part);
    r.range = row.range;
    r.sent = row.sent;
    r.default_value = row.def[i];
    r.default_text = row.notes.default_text;
    r.control = row.control;
    // The row's host index applies to part 0 only; handing it to parts 1 and 2 as well would give
    // several records the same index.
    r.host = PartRules::has_host_index(part) ? row.host[i] : -1;
    r.display = row.notes.display_name;
    r.label = row.notes.label_text;
    r.label_width = row.notes.label_width;
    r.flags = row.notes.flags;
    pass.out.push_back(std::move(r));
}

/** How the path of a literal-path row is formed. */
enum class PathForm
{
    part,    ///< behind the part path ("/t1/voice/mode")
    effects, ///< behind the part path; the builder path drops the "/fx" that the prefix supplies
    multi    ///< the multi records: no part path
};

/** Adds the rows named `member` of a table of literal paths. */
void add_path(const Pass& pass, const Table<1>& table, const char* member, const std::string& prefix,
              PathForm form = PathForm::part)
{
    // The loop does not stop at the first match, so each applicable row of that name adds a
    // record. A name that matches no row adds nothing and raises no error.
    for (std::size_t k = 0; k < table.row_count; ++k)
    {
        const Row<1>& row = table.rows[k];
        if (std::strcmp(row.name, member) != 0 || !row_applies(row.notes, row.modes, pass))
            continue;
        std::string builder_path = row.name;
        // Needs a row name that starts with "/fx", as the three characters are cut without a
        // check. "/fx/chorus/type" becomes "/chorus/type", while the full path keeps the "/fx".
        // This form takes precedence over the table's group word.
        if (form == PathForm::effects)
            builder_path = builder_path.substr(std::strlen("/fx"));
        else if (table.group != nullptr)
            builder_path = "/" + std::string(table.group) + "-" + builder_path.substr(1);
        // The multi form leaves out the part path even when the pass is for part 1.
        const std::string head = form == PathForm::multi ? std::string() : part_path(pass.part);
        add(pass, table, row, 0, head + row.name, builder_path, prefix);
    }
}

void add_paths(const Pass& pass, const Table<1>& table, const MemberOrder& order, const std::string& prefix,
               PathForm form = PathForm::part)
{
    for (std::size_t m = 0; m < order.count; ++m)
        add_path(pass, table, order.members[m], prefix, form);
}

/** Adds the members in `order` of instance `i` of a per-instance table. */
template <std::size_t N>
void add_instance(const Pass& pass, const Table<N>& table, std::size_t i, const MemberOrder& order)
{
    // i counts from zero and first_instance supplies the printed number: with "osc", a first
    // instance of 1 and i = 2 the result is "osc3".
    const std::string instance = std::string(table.instance) + std::to_string(table.first_instance + int(i));
    // The member order drives the outer loop, so rows can be rearranged in the table without
    // changing the build order.
    for (std::size_t m = 0; m < order.count; ++m)
    {
        for (std::size_t k = 0; k < table.row_count; ++k)
        {
            const Row<N>& row = table.rows[k];
            if (std::strcmp(row.name, order.members[m]) != 0 || !row_applies(row.notes, row.modes, pass))
                continue;
            const std::string tail = instance + "/" + row.name;
            // A row can opt out of the table's group form with literal_path. For "osc1/wave" in
            // group "oscs" the two outcomes are "/osc1/wave" and "/oscs-osc1/wave".
            const bool literal = table.group == nullptr || (row.notes.flags & flag::literal_path) != 0;
            const std::string builder_path =
                literal ? "/" + tail : "/" + std::string(table.group) + "-" + tail;
            // i also selects the column for the MIDI number, bytes, default, host index, section
            // and page inside add.
            add(pass, table, row, i, part_path(pass.part) + "/" + tail, builder_path,
                PartRules::path_prefix(pass.part));
        }
    }
}

// Finishes all members of one instance before starting the next.
template <std::size_t N> void add_instances(const Pass& pass, const Table<N>& table, const MemberOrder& order)
{
    for (std::size_t i = 0; i < N; ++i)
        add_instance(pass, table, i, order);
}

// Builds the records slot by slot, each slot's members in slot_build_order. It fills the Record
// itself instead of calling add, so row_applies is not consulted, and type and default value keep
// their initial 1 and 0.
void add_slots(const Pass& pass, const SlotTable& table)
{
    for (std::size_t s = 0; s < table.slot_count; ++s)
    {
        const SlotRow& slot = table.slots[s];
        for (std::size_t m = 0; m < slot_build_order.count; ++m)
        {
            const char* member = slot_build_order.members[m];
            for (std::size_t k = 0; k < table.member_count; ++k)
            {
                const SlotMember& sm = table.members[k];
                if (std::strcmp(sm.member, member) != 0)
                    continue;
                const std::string tail =
                    std::string(table.word) + std::to_string(slot.slot) + "/" + sm.member;
                Record r;
                r.path = part_path(pass.part) + "/" + tail;
                r.builder_path = "/" + tail;
                r.prefix = PartRules::path_prefix(pass.part);
                r.builder = pass.builder;
                r.pass = pass.part;
                r.part = pass.part;
                r.device = PartRules::device_selector(pass.part);
                // Slot numbers start at 1, hence the minus one: with a first section of 24, slot
                // 16 lands in section 39.
                r.section = table.first_section + slot.slot - 1;
                r.page = table.page;
                // The slot supplies the NRPN MSB and the member the LSB, so one member list serves
                // all slots.
                r.midi = nrpn(slot.msb, sm.lsb);
                // The result indexes the slot's offsets unchecked, so each member in the table
                // needs a valid, non-negative column.
                const int column = slot_offset_column(sm.member);
                r.bytes =
                    at(slot.offsets[static_cast<std::size_t>(column)] + PartRules::offset_shift(pass.part));
                r.range = sm.range;
                r.sent = sm.sent;
                r.control = sm.control;
                // Only the depth member carries a host index, and only in part 0.
                r.host = PartRules::has_host_index(pass.part) && std::strcmp(sm.member, "depth") == 0
                             ? slot.depth_host
                             : -1;
                r.display = sm.notes.display_name;
                r.long_name =
                    std::string(table.long_prefix) + std::to_string(slot.slot) + " " + sm.long_suffix;
                r.short_name = sm.short_name;
                r.flags = sm.notes.flags;
                pass.out.push_back(std::move(r));
            }
        }
    }
}

// The call order here is the record order within the part; moving a line reorders the built table.
void add_synth_parameters(const Pass& pass)
{
    const std::string prefix = PartRules::path_prefix(pass.part);
    add_paths(pass, patch_table, patch_build_order, prefix);
    add_paths(pass, osc_common_table, osc_common_build_order, prefix);
    add_instances(pass, oscillator_table, oscillator_build_order);
    add_instances(pass, envelope_table,
                  pass.mode == Mode::zurezu ? envelope_build_order_zurezu : envelope_build_order_vire);
    add_instances(pass, lfo12_table, lfo12_build_order);
    add_paths(pass, mixer_table, mixer_build_order, prefix);
    add_paths(pass, filter_table, filter_build_order, prefix);
    add_paths(pass, arp_table, arp_build_order, prefix);
    add_paths(pass, voice_table, voice_build_order, prefix);
    add_slots(pass, mod_matrix_table);
    add_instances(pass, lfo34_table, lfo34_build_order);
    add_slots(pass, fx_mod_table);
    // The multi records are not repeated per part: they are added once, at the end of part 1's
    // synth step, and so count with pass 1.
    if (pass.mode == Mode::zurezu && pass.part == 1)
        add_paths(pass, multi_table, multi_build_order, "", PathForm::multi);
}

// Runs as a separate, later step, so these records follow the part's synth, FM and effects records
// even where they belong to the same sections.
void add_extra_parameters(const Pass& pass)
{
    const std::string prefix = PartRules::path_prefix(pass.part);
    add_paths(pass, osc_common_table, osc_common_extra_build_order, prefix);
    add_paths(pass, voice_table, voice_extra_build_order, prefix);
    add_instances(pass, lfo34_table, lfo34_extra_build_order);
    if (pass.mode == Mode::vire)
        add_instances(pass, envelope_table, envelope_extra_build_order_vire);
    add_paths(pass, arp_table, arp_extra_build_order, prefix);
    add_paths(pass, effects_table, effects_extra_build_order, PartRules::fx_prefix(pass.part),
              PathForm::effects);
    add_instances(pass, oscillator_table, fixed_wave_build_order);
}

void run(BuildStep step, int part, Mode mode, bool os21, std::vector<Record>& out)
{
    // Steps without a part argument pass -1; the part rules expect 0, 1 or 2, so they run as part
    // 0.
    const int build_part = part < 0 ? 0 : part;
    const Pass pass{mode, os21, build_part, step, out};
    switch (step)
    {
    case BuildStep::add_multi_name:
        if (mode == Mode::zurezu)
        {
            // Built first with the part-0 defaults and device selector 2; counted with part 1.
            const std::size_t first = out.size();
            add_path(Pass{mode, os21, 0, step, out}, multi_table, "/multi/name", "", PathForm::multi);
            // Remembering an index rather than an iterator keeps the start valid when the vector
            // reallocates. Only the records just added are changed.
            for (std::size_t k = first; k < out.size(); ++k)
            {
                out[k].pass = 1;
                out[k].device = 2;
            }
        }
        break;
    case BuildStep::add_synth_parameters:
        add_synth_parameters(pass);
        break;
    case BuildStep::add_zurezu_fm_parameters:
        add_instances(pass, zurezu_fm_table, zurezu_fm_build_order);
        break;
    case BuildStep::add_vire_fm_parameters:
        add_paths(pass, vire_fm_table, vire_fm_build_order, "");
        break;
    case BuildStep::add_fx_parameters:
        add_paths(pass, effects_table, effects_build_order, PartRules::fx_prefix(build_part),
                  PathForm::effects);
        break;
    case BuildStep::add_extra_parameters:
        add_extra_parameters(pass);
        break;
    // These steps add no records here. They are listed instead of a default label so that a
    // compiler can warn when a new BuildStep is left unhandled.
    case BuildStep::create_remote_parameters:
    case BuildStep::create_vmacro_parameters:
    case BuildStep::set_dest_names:
    case BuildStep::build_section_map:
    case BuildStep::copy_wave_host_indices:
    case BuildStep::set_section_selections:
        break;
    }
}

} // namespace

std::vector<Record> build_records(Mode mode, bool os21)
{
    std::vector<Record> out;
    // Sequence and count are chosen by the same test and must stay paired, because the loop below
    // relies on the count alone to stop.
    const BuildCall* calls = mode == Mode::vire ? vire_build_sequence : zurezu_build_sequence;
    const std::size_t count = mode == Mode::vire ? vire_build_sequence_size : zurezu_build_sequence_size;
    for (std::size_t k = 0; k < count; ++k)
        run(calls[k].step, calls[k].part, mode, os21, out);
    return out;
}

// Returns copies in their original order, and an empty vector when no record matches. The filter
// is the pass, not the MIDI part, so the Zurezu multi name is returned for pass 1 although it was
// built with part 0 defaults.
std::vector<Record> records_of_pass(const std::vector<Record>& records, int pass)
{
    std::vector<Record> out;
    for (const Record& r : records)
        if (r.pass == pass)
            out.push_back(r);
    return out;
}

} // namespace qvr_tq::Vire
