// The section panels of the Vire editor page, built for one page: the oscillators, and the other
// sections with their names, path prefixes, section ids, colours and controls.
#include "editor/VireAnimate.h"
#include "editor/VireEnv.h"
#include "editor/VireFilter.h"
#include "editor/VireOsc.h"
#include "editor/VireWaveView.h"
#include "editor/VireSection.h"
#include "editor/VireSynthMain.h"
#include "editor/VireSectionTypes.h"

namespace qvr_tq::Vire
{

namespace
{
struct Section_Identity
{
    const char* name;     ///< the name (numbered through the instance where one is given)
    const char* prefix;   ///< the path prefix (likewise)
    int id;               ///< the section id
    int instance;         ///< the instance index, -1 for a single section
    int colour_index;     ///< the colour-table entry of the header, -1 for entry 0
    bool number_name;     ///< the instance numbers the name
    bool copy_paste, load_save;
};

/** The sections after the oscillators, in list order. */
constexpr Section_Identity identities[num_sections] = {
    {"Oscillator", "/osc", 0, 0, -1, true, true, true},  {"Oscillator", "/osc", 0, 1, -1, true, true, true},
    {"Oscillator", "/osc", 0, 2, -1, true, true, true},  {"Osc", "/osc0", 3, -1, -1, true, true, true},
    {"Amp Env", "/env", 4, 0, 7, false, true, true},     {"Mod Env 1", "/env", 4, 1, 8, false, true, true},
    {"Mod Env 2", "/env", 4, 2, 9, false, true, true},   {"LFO", "/lfo", 7, 0, 3, true, true, true},
    {"LFO", "/lfo", 7, 1, 4, true, true, true},          {"LFO", "/lfo", 7, 2, 5, true, true, true},
    {"LFO", "/lfo", 7, 3, 6, true, true, true},          {"Filter", "/filter", 11, -1, -1, true, true, true},
    {"Voice", "/voice", 12, -1, -1, true, true, true},   {"Arp", "/arp", 14, -1, -1, true, true, true},
    {"Chorus", "/fx/chorus", 19, -1, 11, true, true, true}, {"Delay", "/fx/delay", 20, -1, 11, true, true, true},
    {"Reverb", "/fx/reverb", 21, -1, 11, true, true, true}, {"Mixer", "/mixer", 15, -1, -1, true, false, false},
    {"FX", "/fx/efx", 23, -1, 11, true, false, false},   {"Dist", "/fx/dist", 22, -1, 11, true, false, false},
    {"FM", "/fm", 16, 0, -1, true, false, true},         {"FM", "/fm", 16, 1, -1, true, false, true},
    {"FM", "/fm", 16, 2, -1, true, false, true},         {"Multi", "/multi", 13, -1, -1, true, true, true},
    {"Wave", "/wave", 24, -1, -1, true, true, true},     {"Animate", "/animate", 45, -1, -1, true, true, true},
};

/** A section whose own behaviour comes with its Part: the framework's controls of its path in
    rows of up to six. */
class Plain_Section : public UIComponent_Section
{
public:
    Plain_Section(qvr_gui::SynthMain_Interface& page, const Options& options, const Section_Identity& s)
        : UIComponent_Section(page, s.prefix, s.name, s.id, options)
    {
        if (s.colour_index != -1)
            set_colour_index(s.colour_index, 0.1f);
        add_section_controls(-1);
    }

    void resized() override
    {
        int shown = 0;
        for (const auto& c : controls)
            if (c != nullptr && c->as_component() != nullptr && c->as_component()->isVisible())
                ++shown;
        const int per_row = juce::jlimit(1, 6, (shown + 1) / 2);
        std::vector<std::vector<float>> rows;
        for (int left = shown; left > 0; left -= per_row)
            rows.push_back(std::vector<float>((size_t)juce::jmin(per_row, left), 1.0f));
        if (rows.empty())
            layout_header();
        else
            layout_rows(0, rows);
    }
};
} // namespace

std::unique_ptr<qvr_gui::UIComponent_Section> make_section(SynthMain& page, Section s)
{
    if (auto typed = make_typed_section(page, s))
        return typed;
    const auto& identity = identities[(int)s];
    if (s == Section::osc1 || s == Section::osc2 || s == Section::osc3)
        return std::make_unique<Osc>(page, identity.instance);
    if (s == Section::filter)
        return std::make_unique<Filter>(page);
    if (s == Section::env_amp || s == Section::env_mod1 || s == Section::env_mod2)
        return std::make_unique<Env>(page, identity.instance, identity.colour_index, identity.name);
    if (s == Section::animate)
        return std::make_unique<Animate>(page);
    if (s == Section::wave)
        return std::make_unique<WaveView>(page);
    auto options = UIComponent_Section::default_options(identity.instance);
    options.number_title = identity.number_name;
    options.has_copy_paste = identity.copy_paste;
    options.has_load_save = identity.load_save;
    return std::make_unique<Plain_Section>(page, options, identity);
}

} // namespace qvr_tq::Vire
