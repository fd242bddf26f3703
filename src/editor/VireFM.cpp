// The FM section: its controls, and on the Vire the claim of its modulation-matrix slots when
// the user switches FM on, their clearing when the user switches it off, and the knobs that
// move with the slots' depths.
#include "editor/VireFM.h"

#include "core/Layout.h"
#include "editor/VireSectionItems.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "platform/Dialogs.h"

namespace qvr_tq::Vire
{

namespace
{
/** The source each slot position takes: "Direct", "Mod Env2", "LFO2+/-". */
constexpr int position_sources[3] = {0, 13, 10};

qvr_gui::UIComponent_Section::Options fm_options(int index)
{
    auto o = UIComponent_Section::default_options(index);
    o.has_copy_paste = false;
    return o;
}
} // namespace

// The constructor looks this exact text up in the destination list to find route_value, so a
// changed spelling would leave route_value at -1. An index outside 0 to 2 is clamped, which keeps
// the array access in range.
const char* FM::route_name(int i)
{
    static const char* const names[3] = {"FM/Osc3 > Osc1", "FM/Osc1 > Osc2", "FM/Osc2 > Osc3"};
    return names[juce::jlimit(0, 2, i)];
}

juce::String FM::overwrite_message(int i)
{
    return "Enabling requires assigning Mod matrix elements " + juce::String(first_slot(i)) + " to " +
           juce::String(first_slot(i) + 2) + " which are currently assigned.\n\nDo you wish to overwrite?";
}

FM::FM(qvr_gui::SynthMain_Interface& page, int fm_index)
    : UIComponent_Section(page, "/fm", "FM", 16, fm_options(fm_index)), index(fm_index)
{
    add_section_controls(is_zurezu ? 3 : 4);
    if (index > 0)
        title_left = true;
    if (index == 0 && !qvr_audio_app::is_mobile_layout())
        set_pages({"Voice"}, false, {1.2f}, true, false, -1);
    // On the Zurezu the parameter pointers stay null, and that is what makes enable_changed() and
    // claim_mod_slots() return at once there.
    if (is_zurezu)
        return;

    auto* table = get_table();
    if (table == nullptr)
        return;
    part = page.get_part_index(false);
    const juce::String prefix = "/fm" + juce::String(index + 1);
    enable_param = table->find_part_parameter(prefix + "/enable", part);
    manual_param = table->find_part_parameter(prefix + "/manual", part);
    modenv2_param = table->find_part_parameter(prefix + "/modenv2", part);
    lfo2_param = table->find_part_parameter(prefix + "/lfo2", part);
    // The destination list of the section's first slot stands for all three slots; for index 1
    // that is "/mod11/dest". The position of the matching entry is the value later written as
    // destination, and value_names is searched only when the entries hold no match.
    if (auto* dest = table->find_part_parameter("/mod" + juce::String(first_slot(index)) + "/dest", part))
    {
        const auto& entries = dest->extras().value_list.entries;
        for (size_t i = 0; i < entries.size() && route_value == -1; ++i)
            if (entries[i].name == route_name(index))
                route_value = (int)i;
        if (route_value == -1)
            route_value = dest->extras().value_names.indexOf(route_name(index));
    }
}

FM::~FM() = default;

// All or nothing: when one of the four is missing the whole array comes back null, so callers need
// to test only element 0. The order is fixed, since callers read element 2 as destination and
// element 3 as depth.
std::array<qvr_midi::Parameter*, 4> FM::slot_parameters(int slot) const
{
    std::array<qvr_midi::Parameter*, 4> out{};
    auto* table = const_cast<FM*>(this)->get_table();
    if (table == nullptr)
        return out;
    const juce::String prefix = "/mod" + juce::String(slot);
    int k = 0;
    for (const char* member : {"/source1", "/source2", "/dest", "/depth"})
        out[(size_t)k++] = table->find_part_parameter(prefix + member, part);
    for (auto* p : out)
        if (p == nullptr)
            return {};
    return out;
}

void FM::write(qvr_midi::Parameter* parameter, int value)
{
    if (parameter->set_val(value, true, true))
        if (auto* engine = get_midi_processor())
            engine->send_param(parameter, false, false, false);
}

bool FM::value_changed(int control_index, int value)
{
    const bool result = UIComponent_Section::value_changed(control_index, value);
    // Only the user's own move of the switch claims or clears the slots.
    if (enable_param != nullptr && get_table() != nullptr &&
        get_table()->get_parameter(control_index) == enable_param)
        enable_changed(value);
    return result;
}

bool FM::enable_changed(int value)
{
    if (enable_param == nullptr)
        return false;
    if (value != 0)
    {
        bool conflict = false;
        // A slot that already leads to this route is no conflict, and neither is one whose four
        // values are all 0. A slot with another destination and, say, only a depth of 5 is one,
        // and the search stops there.
        for (int slot = first_slot(index); slot < first_slot(index) + 3 && !conflict; ++slot)
        {
            const auto params = slot_parameters(slot);
            if (params[0] == nullptr || params[2]->get_current_value() == route_value)
                continue;
            for (auto* p : params)
                conflict = conflict || p->get_current_value() != 0;
        }
        if (!conflict)
        {
            claim_mod_slots(1);
            return false;
        }
        // The answer comes through a callback. The SafePointer turns null if the section is
        // deleted before that, and the answer is then dropped.
        juce::Component::SafePointer<FM> self(this);
        qvr_platform::dialogs().ask_ok_cancel(juce::MessageBoxIconType::QuestionIcon, "Overwrite Mod",
                                              overwrite_message(index), "Ok", "Cancel",
                                              [self](bool ok)
                                              {
                                                  if (self != nullptr)
                                                      self->claim_mod_slots(ok ? 1 : 0);
                                              });
        return false;
    }

    // Switching off sets sources, destination and depth to 0 in each slot that exists; a slot's
    // update flags follow only when all four of its values are written.
    for (int slot = first_slot(index); slot < first_slot(index) + 3; ++slot)
    {
        const auto params = slot_parameters(slot);
        if (params[0] == nullptr)
            continue;
        for (auto* p : params)
            write(p, 0);
        for (auto* p : params)
            p->set_awaiting_update(true, false);
    }
    unlink_knobs();
    return false;
}

void FM::claim_mod_slots(int result)
{
    if (enable_param == nullptr)
        return;
    if (result == 0)
    {
        // Back to off in the model and on screen, without clearing the slots the user kept.
        enable_param->set_val(0, false, true);
        enable_param->set_awaiting_update(true, false);
        // Without a notification the button's listeners do not hear of this change, so it is not
        // taken for the user switching FM off, which would clear the slots.
        if (auto* button = dynamic_cast<juce::Button*>(enable_param->get_control()))
            button->setToggleState(false, juce::dontSendNotification);
        return;
    }
    // The order matches position_sources: for FM 1, slot 8 takes source 0 and pairs with manual,
    // slot 9 takes source 13 with modenv2, and slot 10 takes source 10 with lfo2.
    qvr_midi::Parameter* knobs[3] = {manual_param, modenv2_param, lfo2_param};
    for (int position = 0; position < 3; ++position)
    {
        const auto params = slot_parameters(first_slot(index) + position);
        if (params[0] == nullptr)
            continue;
        // A slot that already has the route keeps its sources and depth; only the knob is linked
        // to it below.
        if (params[2]->get_current_value() != route_value)
        {
            write(params[0], position_sources[position]);
            write(params[1], 0);
            write(params[2], route_value);
            write(params[3], 0);
        }
        auto* depth = qvr_gui::get_labelled_slider(params[3]->get_control());
        auto* knob = knobs[position] != nullptr ? qvr_gui::get_labelled_slider(knobs[position]->get_control())
                                                : nullptr;
        // referTo() makes both sliders share one value, so moving either moves the other. Both
        // controls must exist for that; otherwise this position is left unlinked.
        if (depth != nullptr && knob != nullptr)
            knob->getValueObject().referTo(depth->getValueObject());
        for (auto* p : params)
            p->set_awaiting_update(true, false);
    }
}

void FM::unlink_knobs()
{
    // Each knob gets a fresh value holding its present number, so it stays where it is but no
    // longer follows the depth slider.
    for (auto* p : {manual_param, modenv2_param, lfo2_param})
        if (auto* knob = p != nullptr ? qvr_gui::get_labelled_slider(p->get_control()) : nullptr)
            knob->getValueObject().referTo(juce::Value(knob->getValue()));
}

void FM::resized()
{
    if (is_zurezu)
        layout_rows(0, {{1.0f, 1.0f, 1.0f}}, {},
                    section_items::order_of(*this, {"/manual", "/modenv2", "/lfo2"}));
    else
        layout_rows(0, {{-1.0f, 1.0f}, {1.0f, 1.0f}}, {},
                    section_items::order_of(*this, {"/enable", "/manual", "/modenv2", "/lfo2"}));
}

} // namespace qvr_tq::Vire
