// Building the Vire and Zurezu parameter table from the checked row tables: the builders, the
// builder defaults they set, and one record's setters.
#include "device/VireParameters.h"

#include "device/VireAppState.h"
#include "device/tables/Sections.h"
#include "device/tables/ValueLists.h"
#include "core/AppState.h"

#include <map>
#include <mutex>

namespace qvr_tq::Vire
{
namespace
{
/** The type of a name record: the format's name field. */
constexpr int name_type = 6;

/** The value names of a list, converted once per process: every record and every instance's
    table shares the same immutable texts. */
const juce::StringArray& names_of(ListId list)
{
    static std::mutex mutex;
    static std::map<ListId, juce::StringArray> converted;
    // The lock covers lookup and conversion, so two threads asking for the same list cannot both
    // fill it. The reference returned below outlives the lock: map nodes do not move on insertion,
    // and no entry is changed or erased after it is added.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = converted.find(list);
    if (it == converted.end())
    {
        juce::StringArray out;
        for (const auto& name : value_name_strings(list))
            out.add(juce::String::fromUTF8(name.c_str()));
        it = converted.emplace(list, std::move(out)).first;
    }
    return it->second;
}

// A null text becomes an empty string, so the result no longer tells "absent" from "empty".
// add_record therefore tests the row's own pointer where the difference matters.
juce::String text_of(const char* text)
{
    return text != nullptr ? juce::String::fromUTF8(text) : juce::String();
}

juce::String text_of(const std::string& text)
{
    return text.empty() ? juce::String() : juce::String::fromUTF8(text.c_str(), (int)text.size());
}

qvr_midi::ComboLayout combo_layout_of(const Control& control)
{
    // Zero or negative measures are skipped, which leaves the layout's own setting in place.
    qvr_midi::ComboLayout layout;
    if (control.columns > 0)
        layout.set_columns(control.columns);
    if (control.item_width > 0)
        layout.set_item_width(control.item_width);
    if (control.combo_flags)
        layout.set_flag_a().set_flag_b();
    return layout;
}

/** The control of a row: value names and their layout, buttons, or the control kind. */
void apply_control(qvr_midi::Parameter& p, const Control& control)
{
    // The row stores the flag inverted. It matters to the slider and toggle kinds and to
    // text_slider; the other kinds do not use it.
    const bool kind_flag = !control.flag_off;
    switch (control.kind)
    {
    // Nothing to set here. A name gets its type and text length in apply_range, which goes by the
    // row's type number.
    case Ctl::rotary:
    case Ctl::name:
        break;
    case Ctl::plain_slider:
    case Ctl::fader:
    case Ctl::linear:
    case Ctl::note_slider:
    case Ctl::toggle:
        p.set_control_kind(control_kind_number(control.kind), kind_flag);
        break;
    case Ctl::button:
    case Ctl::buttons:
    {
        qvr_midi::ButtonLayout layout;
        // A single button gets a layout without texts, so its list is not looked up; width and
        // toggle apply to both kinds.
        if (control.kind == Ctl::buttons)
            layout.set_texts(names_of(control.list));
        if (control.button_width > 0)
            layout.set_width(control.button_width);
        if (control.button_toggle)
            layout.set_toggle();
        p.set_button_texts(layout);
        break;
    }
    case Ctl::combo:
        p.set_value_names(names_of(control.list), combo_layout_of(control));
        break;
    case Ctl::grid:
        p.set_value_grid(names_of(control.list), combo_layout_of(control));
        break;
    case Ctl::menu:
    {
        qvr_midi::MenuLayout layout;
        // The offset acts as a switch: any non-zero value turns it on, and the amount itself is
        // not passed on.
        if (control.menu_offset != 0)
            layout.set_offset();
        p.set_value_menu(names_of(control.list), layout);
        break;
    }
    case Ctl::value_list:
        // The destinations are attached after the build (set_dest_names).
        p.set_value_items(qvr_midi::ValueList{}, combo_layout_of(control));
        break;
    case Ctl::text:
        p.set_text(control.text_length);
        break;
    case Ctl::text_slider:
        p.set_text(control.text_length);
        p.set_control_kind(0, kind_flag);
        break;
    }
}

/** The type, range, transmitted range and default of a row. */
void apply_range(qvr_midi::Parameter& p, const Record& r)
{
    // cc_pair is read from the parameter, not from the row, so the controller has to be set before
    // this runs. A type 10 row whose parameter is a pair matches neither branch and keeps the type
    // it already has.
    if (r.type == 10 && !p.cc_pair)
        p.set_type(10);
    else if (r.type == name_type)
    {
        p.set_type(name_type);
        p.text_length = r.control.text_length;
    }

    if (r.type == 19)
        return; // a text keeps the range of its builder

    // A sent minimum of -1 means the row has no transmitted range of its own. For example, -64..63
    // sent as 0..127 goes to set_range_midi with all four numbers; 1..8 without a sent range goes
    // to set_range(1, 8, -1, 1.0); 0..5 without the explicit flag just sets the maximum to 5.
    if (r.sent.min != -1)
        p.set_range_midi(r.range.min, r.range.max, r.sent.min, r.sent.max);
    else if ((r.flags & flag::range_explicit) != 0 || r.range.min != 0)
        p.set_range(r.range.min, r.range.max, -1, 1.0);
    else
        p.set_max(r.range.max);
}
} // namespace

const PreparedRecords& prepared_records(Mode mode, bool os21)
{
    static std::mutex mutex;
    static std::map<std::pair<Mode, bool>, PreparedRecords> prepared; // entries stay: references hold
    std::lock_guard<std::mutex> lock(mutex);
    auto [it, added] = prepared.try_emplace({mode, os21});
    // The entry is filled while the lock is still held, so another thread asking for the same mode
    // waits and then sees the complete records, not the empty entry try_emplace has just made.
    if (added)
    {
        auto& out = it->second;
        out.records = build_records(mode, os21);
        out.texts.reserve(out.records.size());
        // One text entry is pushed for each record, in order, because add_records reads both
        // vectors with the same index.
        for (const auto& r : out.records)
            out.texts.push_back({text_of(r.builder_path), text_of(r.default_text), text_of(r.display),
                                 text_of(r.label), text_of(r.long_name), text_of(r.short_name)});
    }
    return it->second;
}

// --- Construction -----------------------------------------------------------------------------

Parameters::Parameters() : qvr_midi::Parameters(qvr_tq::Vire::table_name)
{
    auto list = [](const char* const* names, std::size_t count)
    {
        juce::StringArray out;
        for (std::size_t i = 0; i < count; ++i)
            out.add(names[i]);
        return out;
    };
    picker_lists = {list(picker_list_1, picker_list_1_size), list(picker_list_2, picker_list_2_size),
                    list(picker_list_3, picker_list_3_size), list(picker_list_4, picker_list_4_size)};
    // The picker groups its menu with them: sections gathered by name start, renamed, gathered
    // by list and nested.
    prefix_group_table = picker_lists[0];
    rename_table = picker_lists[1];
    list_group_table = picker_lists[2];
    nesting_table = picker_lists[3];
}

Parameters::~Parameters() = default;

// Stores the choice and builds nothing: it takes effect at the next build_table, and until then
// get_mode and get_os21 keep answering for the previous build. Once forced, the application state
// is no longer consulted.
void Parameters::set_mode(Mode mode, bool os21)
{
    mode_forced = true;
    forced_mode = mode;
    forced_os21 = os21;
}

bool Parameters::mode_from_state() const
{
    if (mode_forced)
        return forced_mode == Mode::zurezu;
    // The cast also yields null when there is no state at all, so a table without an application
    // falls through to Vire mode.
    if (const auto* state = dynamic_cast<const AppState*>(get_app_state()))
        return state->zurezu_mode.load();
    return false;
}

bool Parameters::os21_from_state() const
{
    if (mode_forced)
        return forced_os21;
    const auto* state = get_app_state();
    // Without an application state the 2.1 feature counts as present, so an unforced table on its
    // own is built as Vire with 2.1.
    return state == nullptr || state->get_flag("os_2.1");
}

// --- The build ------------------------------------------------------------------------------------

void Parameters::build_table()
{
    // Has to precede build_part: set_dest_names, which runs inside it, puts this prefix before the
    // part number to find the slots of a multi's parts.
    set_part_prefix(part_path_prefix);
    const bool zurezu = mode_from_state();
    // Set before build_part because set_dest_names chooses the destination rows by get_mode().
    built_mode = zurezu ? Mode::zurezu : Mode::vire;
    built_os21 = os21_from_state();
    records = &prepared_records(built_mode, built_os21);
    build_part(zurezu);
    // The pointer is set just for the length of the build; add_records does nothing while it is
    // null. The records themselves stay in the process-wide store, so nothing is freed here.
    records = nullptr;
    start_at_defaults();
}

std::unique_ptr<qvr_midi::Parameters> Parameters::make_template_table() const
{
    // The forced settings are copied, not the mode of the last build. If nothing was forced, the
    // new table asks its own application state when it is built.
    auto table = std::make_unique<Parameters>();
    table->mode_forced = mode_forced;
    table->forced_mode = forced_mode;
    table->forced_os21 = forced_os21;
    return table;
}

juce::String Parameters::get_build_inputs() const
{
    // Gives "zurezu 2.1" or plain "vire", for example. It is worked out from the present state, so
    // it can differ from what get_mode reports for the table already built.
    return juce::String(mode_from_state() ? "zurezu" : "vire") + (os21_from_state() ? " 2.1" : "");
}

void Parameters::copy_build_state(const qvr_midi::Parameters& source)
{
    // A source of another class leaves both values as they were. The forced mode is not touched,
    // so a later build here still follows this table's own settings.
    if (const auto* built = dynamic_cast<const Parameters*>(&source))
    {
        built_mode = built->built_mode;
        built_os21 = built->built_os21;
    }
}

// The order of the steps fixes the order of the records. Part 0 is the single patch, parts 1 and 2
// belong to the multi. Each set_dest_names call has to follow the records of its part, since it
// looks up their "dest" parameters by path and skips those it cannot find.
void Parameters::build_part(bool zurezu)
{
    auto& d = get_defaults();
    d.set_automatable();
    d.set_device(1, PartRules::second_device_selector);
    d.set_part(0);

    add_multi_name(zurezu);
    create_remote_parameters();
    add_synth_parameters(zurezu, 0);
    if (zurezu)
        add_zurezu_fm_parameters(0);
    else
        add_vire_fm_parameters();
    add_fx_parameters(zurezu, 0);
    create_vmacro_parameters();
    add_extra_parameters(zurezu, 0);
    set_dest_names(-1);

    if (zurezu)
    {
        add_synth_parameters(true, 1);
        add_synth_parameters(true, 2);
        add_zurezu_fm_parameters(1);
        add_zurezu_fm_parameters(2);
        add_fx_parameters(true, 1);
        add_fx_parameters(true, 2);
        add_extra_parameters(true, 1);
        add_extra_parameters(true, 2);
        // List parts count from 0 where builder parts count from 1: list part 0 looks under the
        // part prefix followed by 1, which is builder part 1.
        set_dest_names(0);
        set_dest_names(1);
    }

    create_vmod_parameters(); // last: the records before keep their places
    build_section_map();
    // Runs after the last records have been created, so that the modulation macros' records get
    // their owner too.
    for (auto* p : get_parameter_list())
        p->owner = this;
    copy_wave_host_indices(zurezu);

    // The table's own masks: randomise and morph read these.
    randomise_sections.assign(section_selection_count, false);
    for (int i = 0; i < randomise_sections_on; ++i)
        randomise_sections[(size_t)i] = true;
    morph_sections.assign(section_selection_count, true);
    macro_count = 0;
    slots_per_macro = 0;
}

void Parameters::add_multi_name(bool zurezu)
{
    get_defaults().set_device(zurezu ? 2 : 1, PartRules::second_device_selector);
    // In Vire mode this step sets the device and adds no record.
    if (zurezu)
        add_records(BuildStep::add_multi_name, -1);
}

void Parameters::add_synth_parameters(bool zurezu, int part)
{
    // These are starting values for the step. add_record replaces the path prefix and device with
    // each row's own, and the page where a row gives one, so a setting made here lasts until a row
    // changes it.
    auto& d = get_defaults();
    d.further_default = PartRules::further_default;
    d.set_device(PartRules::device_selector(part), PartRules::second_device_selector);
    d.clear_sysex_base();
    d.set_page(0);
    d.record_flag = PartRules::record_flag;
    d.set_automatable();
    d.set_path_prefix(PartRules::path_prefix(part));
    d.set_part_offset(PartRules::part_offset(part));
    if (zurezu)
        d.set_part(part);
    add_records(BuildStep::add_synth_parameters, part);
}

void Parameters::add_zurezu_fm_parameters(int part)
{
    auto& d = get_defaults();
    d.set_device(PartRules::device_selector(part), PartRules::second_device_selector);
    d.set_automatable();
    d.set_path_prefix(PartRules::path_prefix(part));
    d.set_part(part);
    add_records(BuildStep::add_zurezu_fm_parameters, part);
}

void Parameters::add_vire_fm_parameters()
{
    // Sets no defaults of its own: section and page carry on from the last synth record wherever a
    // row inherits them.
    add_records(BuildStep::add_vire_fm_parameters, 0);
}

void Parameters::add_fx_parameters(bool zurezu, int part)
{
    auto& d = get_defaults();
    if (zurezu)
        d.set_part(part);
    d.set_path_prefix(PartRules::fx_prefix(part));
    d.set_page(11);
    d.set_automatable();
    add_records(BuildStep::add_fx_parameters, part);
}

void Parameters::add_extra_parameters(bool zurezu, int part)
{
    auto& d = get_defaults();
    if (zurezu)
        d.set_part(part);
    d.set_path_prefix(PartRules::path_prefix(part));
    add_records(BuildStep::add_extra_parameters, part);
    // Set again because add_record leaves the last row's prefix in the defaults, and whatever is
    // built next would start from that.
    d.set_path_prefix(PartRules::path_prefix(part));
}

void Parameters::add_records(BuildStep step, int part)
{
    if (records == nullptr)
        return;
    // Scans the whole table and keeps its order within a step. The multi name is taken whatever
    // its pass; other steps take the rows of the given part.
    for (size_t i = 0; i < records->records.size(); ++i)
        if (const auto& r = records->records[i];
            r.builder == step && (step == BuildStep::add_multi_name || r.pass == part))
            add_record(r, records->texts[i]);
}

void Parameters::add_record(const Record& r, const RecordTexts& texts)
{
    auto& d = get_defaults();
    d.set_path_prefix(r.prefix);
    d.set_device(r.device, PartRules::second_device_selector);
    // The pass moves the section into its part's hundred: section 7 becomes 7, 107 or 207 for pass
    // 0, 1 or 2. An inheriting row keeps the section of the row before it, so reordering rows can
    // change their sections.
    if (r.section != inherited)
        d.set_section(r.pass * 100 + r.section);
    // With its own page, a row's page number goes to the parameter through set_step further down,
    // and the default page follows the section instead. Otherwise the row's page becomes the
    // default for this row and for later ones that inherit.
    if (r.own_page)
    {
        if (r.section != inherited && section_page(r.section) >= 0)
            d.set_page(section_page(r.section));
    }
    else if (r.page != inherited)
        d.set_page(r.page);

    qvr_midi::Parameter p(texts.builder_path, -1);
    switch (r.midi.kind)
    {
    case MidiKind::cc:
        p.set_cc(r.midi.number);
        break;
    case MidiKind::cc_pair:
        p.set_cc(r.midi.number, true);
        break;
    case MidiKind::nrpn:
        p.set_nrpn(r.midi.number, r.midi.lsb);
        break;
    case MidiKind::none:
        break;
    }
    apply_control(p, r.control);
    // Must follow the controller and control steps: it reads cc_pair, and for type 19 it returns
    // early and leaves the range as it stands.
    apply_range(p, r);
    p.set_default(r.default_value);
    if (r.default_text != nullptr)
        p.set_default_text(texts.default_text);
    if (r.in_image())
        p.set_sysex_offset(r.bytes.first);
    p.set_part(r.part);

    // One of the three is enough to set them all; an absent text is passed as an empty string and
    // an absent width as -1.
    if (r.display != nullptr || r.label != nullptr || r.label_width != -1)
        p.set_display_name(texts.display, texts.label, r.label_width);
    if (r.own_page)
        p.set_step(r.page, r.page_flag);
    if (r.host != -1)
        p.set_host_index(r.host);
    if (!r.long_name.empty())
        p.set_long_name(texts.long_name);
    if (r.short_name != nullptr)
        p.set_short_name(texts.short_name);

    // The bits are tested one by one, so a row may combine them, and they are applied after the
    // setters above.
    const Flags f = r.flags;
    if ((f & flag::no_dirty) != 0)
        p.set_no_dirty();
    if ((f & flag::not_automatable) != 0)
        p.set_not_automatable();
    if ((f & flag::not_macro_mappable) != 0)
        p.clear_macro_mappable();
    if ((f & flag::not_mod_mappable) != 0)
        p.clear_mod_mappable();
    if ((f & flag::not_listable) != 0)
        p.clear_listable();
    if ((f & flag::options_cleared) != 0)
        p.clear_options();
    if ((f & flag::no_rand_morph_layout) != 0)
        p.clear_flag_8a().clear_flag_8b().clear_flag_8c();
    if ((f & flag::preset_flags_cleared) != 0)
        p.clear_rand_morph();
    if ((f & flag::not_in_image) != 0)
        p.set_no_sysex();
    if ((f & flag::remote_only) != 0)
        p.set_remote_only();
    if ((f & flag::layout_flag) != 0)
        p.set_flag_87();
    if ((f & flag::offset_one) != 0)
        p.set_offset_one();
    if ((f & flag::clamp_to_max) != 0)
        p.clamp_to_max = true;

    // Registration comes last, when the parameter is fully configured.
    p.add_to(*this, -1, (f & flag::extra_registration) != 0);
}

void Parameters::copy_wave_host_indices(bool zurezu)
{
    // Vire mode has three pairs to match, Zurezu mode nine, such as "/t1/osc2/wave" with
    // "/t1/osc2/wavemore". All parts must have been built by now, as a pair with a missing half is
    // skipped.
    const juce::StringArray prefixes = zurezu ? juce::StringArray{"", "/t1", "/t2"} : juce::StringArray{""};
    for (const auto& prefix : prefixes)
        for (int osc = 1; osc <= 3; ++osc)
        {
            const juce::String base = prefix + "/osc" + juce::String(osc);
            auto* wave = find(base + "/wave");
            auto* wavemore = find(base + "/wavemore");
            // Replaces the index the wavemore got from its own row, so both halves of an
            // oscillator's wave carry the same host index.
            if (wave != nullptr && wavemore != nullptr)
                wavemore->host_index = wave->host_index;
        }
}

} // namespace qvr_tq::Vire
