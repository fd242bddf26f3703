// The parameters of the eight D-Ozaras: position, name and four destination slots each, so that
// D-Ozaras can be edited, stored with presets and addressed remotely.
#include "params/Parameters.h"

#include "core/AppState.h"

namespace qvr_midi
{

namespace
{
constexpr int num_vmacros = 8;
constexpr int first_vmacro_section = 1024;
constexpr int first_slot_section = 1032;
const char* const slot_letters[] = {"a", "b", "c", "d"};

/** The set-up every D-Ozara parameter but the position shares: not offered in pickers, not in
    the SysEx patch, not host-automatable. */
Parameter& vmacro_common(Parameter& p)
{
    p.clear_options();
    p.set_no_sysex();
    p.set_not_automatable();
    p.bracket_sysex_only = false;
    return p;
}
/** `p` takes the range of `destination` (bipolar when it spans 0). */
void take_range(Parameter& p, const Parameter& destination)
{
    p.set_range(destination.min, destination.max, 1.0);
    p.bipolar = destination.min < 0 && destination.max > 0;
    p.bipolar_offset = p.bipolar ? -destination.min : 0;
}
/** `p` takes the range a slot without a destination has: 0 to 127. */
void take_full_range(Parameter& p)
{
    p.set_range(0, 127, 1.0);
    p.bipolar = false;
    p.bipolar_offset = 0;
}
} // namespace

void Parameters::link_vmacro_slots()
{
    for (int n = 1; n <= num_vmacros; ++n)
        for (const char* letter : slot_letters)
        {
            const auto slot = "/vm" + juce::String(n) + "/dest" + letter;
            auto* dest = find(slot + "/dest");
            if (dest == nullptr)
                continue;
            // The destination's value is its place in the destination list after "None".
            dest->set_range(0, (int)macro_candidates.size(), 1.0);
            dest->bipolar = false;
            dest->bipolar_offset = 0;
            auto* start = find(slot + "/start");
            auto* end = find(slot + "/end");
            // Start and end follow the destination's range; without a destination they take their
            // own full range back, so that no earlier destination's range clips the values a
            // preset applies after it.
            dest->add_value_listener(
                [this, start, end](int d)
                {
                    const bool listed = d >= 1 && d <= (int)macro_candidates.size();
                    for (auto* p : {start, end})
                        if (p != nullptr)
                        {
                            if (listed)
                                take_range(*p, *macro_candidates[(size_t)(d - 1)]);
                            else
                                take_full_range(*p);
                        }
                    return true;
                });
        }
}

void Parameters::create_vmacro_parameters()
{
    auto& d = get_defaults();
    d.set_path_prefix({});
    d.set_page(0);
    d.set_device(1, 0);

    auto* state = get_app_state();
    if (state == nullptr || !state->get_flag("has_vmacro"))
        return;

    for (int n = 1; n <= num_vmacros; ++n)
    {
        const juce::String number(n);
        const juce::String vmacro = "vmacros/vmacro_" + number;
        d.set_section(first_vmacro_section + n - 1);

        Parameter remote("perf/vmacro/" + number);
        vmacro_common(remote).clear_macro_mappable().clear_mod_mappable();
        remote.randomise_included = false;
        remote.morph_included = false;
        remote.add_to(*this);

        Parameter position(vmacro + "/pos");
        position.set_control_kind(8)
            .set_display_name("VMacro " + number + " Pos")
            .set_long_name("VMacro " + number + " Pos")
            .set_short_name("macro_pos")
            .set_no_sysex();
        position.bracket_sysex_only = false;
        position.add_to(*this);

        Parameter name(vmacro + "/name");
        vmacro_common(name).set_control_kind(9);
        name.add_to(*this);

        for (int slot = 0; slot < 4; ++slot)
        {
            d.set_section(first_slot_section + 4 * (n - 1) + slot);
            const juce::String letter(slot_letters[slot]);
            const auto slot_path = vmacro + "::dest_" + letter;
            const auto short_prefix = "macro_dest_" + letter + "_";

            ComboLayout layout;
            layout.item_width = 100;
            layout.item_height = 25;
            Parameter dest(slot_path + "/dest");
            vmacro_common(dest).set_value_names({"None"}, layout).set_short_name(short_prefix + "dest");
            dest.add_to(*this);

            Parameter start(slot_path + "/start");
            vmacro_common(start).set_short_name(short_prefix + "start");
            start.add_to(*this);

            Parameter end(slot_path + "/end");
            vmacro_common(end).set_default(127).set_short_name(short_prefix + "end");
            end.add_to(*this);

            Parameter depth(slot_path + "/depth");
            vmacro_common(depth).set_default(127).set_short_name(short_prefix + "depth");
            depth.add_to(*this);
        }
    }
    d.set_section(-1);
}

} // namespace qvr_midi
