// The Vire table's destination lists and its versions of the editing operations, colours and
// route names.
#include "device/VireParameters.h"
#include "device/VirePreset.h"

#include "device/VireApp.h"
#include "device/VireAppState.h"
#include "device/VireWaveCoupling.h"
#include "device/VireWavetables.h"
#include "device/tables/DestinationLists.h"
#include "midi/MIDIProcessor.h"
#include "core/AppState.h"

namespace qvr_tq::Vire
{

// --- Destination lists ---------------------------------------------------------------------------

qvr_midi::ValueList Parameters::make_destination_list(int kind, int part, bool zurezu)
{
    qvr_midi::ValueList list;
    list.owner = this;
    list.mark_macro = destination_list_marks_macro;
    list.mark_mod = destination_list_marks_mod;
    // The dump byte and the NRPN carry the destination number, not the list position.
    list.use_values_for_sysex = destination_list_third_flag;
    list.route_kind = kind;
    list.part = part;
    list.prefix = destination_list_text;

    const Mode mode = zurezu ? Mode::zurezu : Mode::vire;
    const DestRow* rows = kind == mod_destination_kind ? mod_destination_rows : fx_mod_destination_rows;
    const std::size_t count =
        kind == mod_destination_kind ? mod_destination_rows_size : fx_mod_destination_rows_size;
    for (std::size_t i = 0; i < count; ++i)
    {
        const DestRow& row = rows[i];
        if (!in_mode(row.modes, mode))
            continue;
        const juce::String label = juce::String::fromUTF8(row.label);
        const juce::String name = juce::String::fromUTF8(row.name);
        switch (row.entry)
        {
        case DestEntry::single:
            list.add(name, row.number);
            break;
        case DestEntry::plain:
            list.add(label + "/" + name, row.number);
            break;
        case DestEntry::record:
            // A row without a group path names no record (the Vire's "dummy" row).
            if (juce::String(row.path).isNotEmpty())
                list.add_parameter_paths(label, juce::String::fromUTF8(row.path), {name}, {row.number}, {});
            break;
        }
    }
    return list;
}

void Parameters::set_dest_names(int part)
{
    const bool zurezu = get_mode() == Mode::zurezu;

    slot_counts[mod_destination_kind] = mod_slot_count;
    dest_lists[mod_destination_kind] = make_destination_list(mod_destination_kind, part, zurezu);
    qvr_midi::Parameters::set_dest_names(part);

    const auto fx_list = make_destination_list(fx_mod_destination_kind, part, zurezu);
    slot_counts[fx_mod_destination_kind] = fx_mod_slot_count;
    dest_lists[fx_mod_destination_kind] = fx_list;
    for (int slot = 0; slot < fx_mod_slot_count; ++slot)
    {
        const auto path = get_mod_path(fx_mod_destination_kind, slot, "dest");
        if (auto* p = find(part == -1 ? path : get_part_prefix() + juce::String(part + 1) + path))
            p->set_value_list(fx_list);
    }
}

// --- Editing operations --------------------------------------------------------------------------

bool Parameters::single_sends(bool send, int group)
{
    return send && group >= 0;
}

void Parameters::send_edit(bool send, int group, const Group_Values& before)
{
    if (!send)
        return;
    if (single_sends(send, group))
        send_group_changes(before);
    else
        send_patch_image(true); // the whole patch: one image
}

Parameters::Group_Values Parameters::group_values(int group, const juce::String& filter)
{
    Group_Values values;
    for_each_parameter(
        "group_values",
        [&values](qvr_midi::Parameter& p)
        {
            values.emplace_back(&p, p.get_value());
            return VisitResult{true, -1, false};
        },
        0, false, false, 0, group, filter);
    return values;
}

int Parameters::send_group_changes(const Group_Values& before)
{
    auto* sender = get_engine();
    if (sender == nullptr)
        return 0;
    // The synthesizer hears each changed value as its controller, in list order and the
    // engine's pause apart, as if the controls had been moved; values that only a patch image
    // carries go out together as one image of the current values.
    int sent = 0;
    bool image = false;
    for (const auto& [p, old_value] : before)
    {
        if (p->get_value() == old_value)
            continue;
        if (p->cc == -1 && p->nrpn_msb == -1 && p->second_number == -1)
        {
            image = true;
            continue;
        }
        sender->forget_sent_value(*p); // the synthesizer may hold another value than the last sent
        if (sender->send_parameter(*p, true))
            ++sent;
        const int delay = sender->get_inter_message_delay();
        if (delay > 0)
        {
            auto* event = sender->get_send_event();
            if (delay < 10 && event != nullptr)
                event->wait(delay);
            else
                juce::Thread::sleep(delay);
        }
    }
    if (image)
        send_patch_image(true);
    return sent;
}

int Parameters::set_defaults(bool send, bool update_controls, juce::NotificationType notification, int group,
                             const juce::String& filter)
{
    const auto before = single_sends(send, group) ? group_values(group, filter) : Group_Values{};
    const int count = qvr_midi::Parameters::set_defaults(false, update_controls, notification, group, filter);
    send_edit(send, group, before);
    return count;
}

int Parameters::reset(bool send, bool update_controls, juce::NotificationType notification, int group,
                      const juce::String& filter)
{
    const auto before = single_sends(send, group) ? group_values(group, filter) : Group_Values{};
    const int count = qvr_midi::Parameters::reset(false, update_controls, notification, group, filter);
    send_edit(send, group, before);
    return count;
}

int Parameters::paste(bool send, bool update_controls, juce::NotificationType notification, int group,
                      const juce::String& filter, Clipboard* clipboard)
{
    // The base recomputes the dirty state when it changed anything.
    const auto before = single_sends(send, group) ? group_values(group, filter) : Group_Values{};
    const int count =
        qvr_midi::Parameters::paste(false, update_controls, notification, group, filter, clipboard);
    send_edit(send, group, before);
    return count;
}

void Parameters::load_from_preset(qvr_midi::PresetValues* preset, int part, int flag, bool send)
{
    if (!send)
        return;
    // The preset's fixed wavetables go to their user slots before the patch itself.
    if (auto* vire = dynamic_cast<Preset*>(preset))
        vire->send_fixed_waves(vire->get_midi_processor());
    qvr_midi::Parameters::load_from_preset(preset, part, flag, send);
}

bool Parameters::update_ui_hook(qvr_midi::Parameter* parameter, int value)
{
    if (parameter == nullptr)
        return false;
    show_button_text(*parameter, value);
    return false;
}

bool Parameters::holds_value(const qvr_midi::Parameter& parameter, int value) const
{
    const int slot = value - wave_value_of_slot(0);
    if (slot < 0 || Wave_Coupling::role_of(parameter.get_name()) != Wave_Coupling::Role::wave)
        return true;
    // A user slot is a wave of the synthesizer only while it holds a wavetable (read back from
    // it, or sent to it); an empty one plays nothing and has no name.
    auto* engine = get_engine();
    auto* app = dynamic_cast<App*>(engine != nullptr ? engine->get_app() : nullptr);
    auto* store = app != nullptr ? dynamic_cast<Wavetables*>(app->get_wavetables()) : nullptr;
    auto* table = store != nullptr && slot < store->size() ? store->get_wavetable(slot) : nullptr;
    return table != nullptr && table->has_data.load();
}

int Parameters::read_image_value(const qvr_midi::PresetValues& preset, const qvr_midi::Parameter& parameter) const
{
    const int raw = qvr_midi::Parameters::read_image_value(preset, parameter);
    if (raw == qvr_midi::unset_value || Wave_Coupling::role_of(parameter.get_name()) != Wave_Coupling::Role::wave)
        return raw;
    // The wave byte 4 leaves the waveform to the wavemore byte.
    const auto* more = find(Wave_Coupling::partner_of(parameter.get_name()));
    const int more_raw = more != nullptr ? qvr_midi::Parameters::read_image_value(preset, *more) : qvr_midi::unset_value;
    if (more_raw == qvr_midi::unset_value)
        return raw;
    const int merged = Wave_Coupling::merge(raw, more_raw);
    return merged >= parameter.min && merged <= parameter.max ? merged : raw;
}

// --- Colours and route names ---------------------------------------------------------------------

juce::uint32 Parameters::get_colour(int n) const
{
    if (n > 11)
        return 0xFFFFFFFFu;
    const auto* state = get_app_state();
    if (state == nullptr || n < 0 || n >= state->get_colours().size())
        return 0;
    return state->get_colours()[n];
}

juce::String Parameters::get_mod_name(int kind, int slot) const
{
    if (kind >= 0 && kind < 2)
        return juce::String(mod_name_prefixes[kind]) + juce::String(slot + 1);
    return unknown_mod_kind;
}

juce::String Parameters::get_mod_path(int kind, int slot, const juce::String& member) const
{
    if (kind >= 0 && kind < 2)
        return juce::String(mod_path_prefixes[kind]) + juce::String(slot + 1) + "/" + member;
    return unknown_mod_kind;
}

} // namespace qvr_tq::Vire
