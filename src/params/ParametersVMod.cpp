// The parameters of the V-Mod page: four software LFOs ("/vlfo1" .. "/vlfo4"), four software
// envelopes ("/venv1" .. "/venv4") and eight routes ("/vmoda" .. "/vmodh"). They live only in the
// editor: not in the SysEx patch, not host-automatable, never route destinations themselves.
#include "params/Parameters.h"

#include "core/AppState.h"

namespace qvr_midi
{

namespace
{
constexpr int num_lfos = 4, num_envs = 4, num_routes = 8;
/** The section numbers of the page's panels. */
constexpr int lfo_section = 1060, env_section = 1064, route_section = 1068;

/** The set-up every V-Mod page parameter shares. */
Parameter& vmod_common(Parameter& p)
{
    p.clear_options();
    p.clear_macro_mappable().clear_mod_mappable();
    p.set_no_sysex();
    p.set_not_automatable();
    p.bracket_sysex_only = false;
    p.randomise_included = false;
    p.morph_included = false;
    return p;
}
} // namespace

void Parameters::create_vmod_parameters()
{
    auto* state = get_app_state();
    if (state == nullptr || !state->get_flag("has_vmod"))
        return;
    auto& d = get_defaults();
    d.set_path_prefix({});
    d.set_page(0);
    d.set_device(1, 0);

    ComboLayout combo;
    combo.item_width = 100;
    combo.item_height = 25;
    const juce::StringArray shapes{"Off", "Ramp Up", "Ramp Down", "Triangle", "Square"};
    for (int n = 1; n <= num_lfos; ++n)
    {
        const juce::String prefix = "/vlfo" + juce::String(n);
        d.set_section(lfo_section + n - 1);
        Parameter type(prefix + "/type");
        vmod_common(type).set_value_names(shapes, combo).set_default(1).set_display_name("Shape");
        type.add_to(*this);
        // Tenths of a cycle per second: LFO 1 starts at 1 Hz, the others at 3 Hz.
        Parameter rate(prefix + "/rate");
        vmod_common(rate).set_range(1, 127).set_default(n == 1 ? 10 : 30).set_display_name("Rate");
        rate.add_to(*this);
        Parameter offset(prefix + "/offset");
        vmod_common(offset).set_range(-64, 63).set_default(0).set_display_name("Offset");
        offset.add_to(*this);
        Parameter delay(prefix + "/delay");
        vmod_common(delay).set_default(0).set_display_name("Delay");
        delay.add_to(*this);
    }
    for (int n = 1; n <= num_envs; ++n)
    {
        const juce::String prefix = "/venv" + juce::String(n);
        d.set_section(env_section + n - 1);
        const char* stages[] = {"attack", "decay", "sustain", "release"};
        const char* titles[] = {"Attack", "Decay", "Sustain", "Release"};
        for (int s = 0; s < 4; ++s)
        {
            Parameter stage(prefix + "/" + stages[s]);
            vmod_common(stage).set_default(s == 2 ? 127 : 0).set_display_name(titles[s]);
            stage.add_to(*this);
        }
    }
    const juce::StringArray sources{"None", "LFO 1", "LFO 2", "LFO 3", "LFO 4"};
    for (int n = 0; n < num_routes; ++n)
    {
        const juce::String prefix = "/vmod" + juce::String::charToString((juce::juce_wchar)('a' + n));
        d.set_section(route_section + n);
        Parameter source1(prefix + "/source1");
        vmod_common(source1).set_value_names(sources, combo).set_display_name("Source 1");
        source1.add_to(*this);
        Parameter source2(prefix + "/source2");
        vmod_common(source2).set_value_names(sources, combo).set_display_name("Source 2");
        source2.add_to(*this);
        // The page fills the destination names from the table's modulation destinations.
        Parameter dest(prefix + "/dest");
        vmod_common(dest).set_value_names({"None"}, combo).set_display_name("Destination");
        dest.add_to(*this);
        Parameter depth(prefix + "/depth");
        vmod_common(depth).set_default(0).set_display_name("Depth");
        depth.add_to(*this);
        ButtonLayout bypass_texts;
        bypass_texts.texts = {"Bypass", "Bypass"};
        Parameter bypass(prefix + "/bypass");
        vmod_common(bypass).set_button_texts(bypass_texts).set_control_kind(5).set_display_name("Bypass");
        bypass.add_to(*this);
    }
    d.set_section(-1);
}

} // namespace qvr_midi
