// The section panels of the Vire editor page: their names, path prefixes, section ids and
// colours, built for one page.
#include "editor/VireSynthMain.h"

namespace qvr_tq::Vire
{

namespace
{
struct Section_Identity
{
    const char* name;
    const char* prefix;
    int id;
    int colour_index;
};

/** Name, numbered path prefix, section id and colour index of each section, in list order. */
constexpr Section_Identity identities[num_sections] = {
    {"Oscillator 1", "/osc1", 0, -1}, {"Oscillator 2", "/osc2", 1, -1}, {"Oscillator 3", "/osc3", 2, -1},
    {"Osc", "/osc0", 3, -1},          {"Amp Env", "/env1", 4, 7},      {"Mod Env 1", "/env2", 5, 8},
    {"Mod Env 2", "/env3", 6, 9},     {"LFO 1", "/lfo1", 7, 3},        {"LFO 2", "/lfo2", 8, 4},
    {"LFO 3", "/lfo3", 9, 5},         {"LFO 4", "/lfo4", 10, 6},       {"Filter", "/filter", 11, -1},
    {"Voice", "/voice", 12, -1},      {"Arp", "/arp", 14, -1},         {"Chorus", "/fx/chorus", 19, 11},
    {"Delay", "/fx/delay", 20, 11},   {"Reverb", "/fx/reverb", 21, 11}, {"Mixer", "/mixer", 15, -1},
    {"FX", "/fx/efx", 23, 11},        {"Dist", "/fx/dist", 22, 11},    {"FM 1", "/fm1", 16, -1},
    {"FM 2", "/fm2", 17, -1},         {"FM 3", "/fm3", 18, -1},        {"Multi", "/multi", 13, -1},
    {"Wave", "/wave", 24, -1},        {"Animate", "/animate", 45, -1},
};

/** A section panel: its header with the title in the section colour. */
class Section_Panel : public qvr_gui::UIComponent_Base
{
public:
    Section_Panel(SynthMain& page, const Section_Identity& identity)
        : qvr_gui::UIComponent_Base(page.get_app(), identity.name)
    {
        getProperties().set("path", identity.prefix);
        getProperties().set("group", identity.id);
        getProperties().set("colour_index", identity.colour_index);
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xff181818));
        g.setColour(juce::Colour(0xff303030));
        g.fillRect(getLocalBounds().removeFromTop(20));
        g.setColour(juce::Colours::white);
        g.setFont(juce::Font(11.0f));
        g.drawText(getName(), getLocalBounds().removeFromTop(20).reduced(4, 0), juce::Justification::centred);
    }
};
} // namespace

std::unique_ptr<qvr_gui::UIComponent_Base> make_section(SynthMain& page, Section s)
{
    return std::make_unique<Section_Panel>(page, identities[(int)s]);
}

} // namespace qvr_tq::Vire
