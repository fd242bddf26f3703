// An instance whose editor never opens (this program makes no window): it holds the default patch
// until the synthesizer answers, its start-up starts the engine, the handshake's answer fetches the
// synthesizer's patch, and the synthesizer's controllers reach their parameters and the host
// without a control bound anywhere.
#include "IntegrationSupport.h"
#include "TableFixture.h"

#include "params/Parameter.h"
#include "params/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

using qvr_tq::Vire::Mode;
using qvr_tq::Vire::Sysex_Processor;
using tq_test::Sim_Instance;

namespace
{

/** What the host is told about its parameters. */
struct HostValues : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        values.push_back({index, value});
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<std::pair<int, float>> values;
};

} // namespace

TEST(SimNoEditor, TheStartUpFetchesThePatchAndTheSynthesizersControllersMoveParametersAndTheHost)
{
    Sim_Instance s(Mode::vire, tq_sim::Mode::vire, Sim_Instance::Delivery::manual, true);
    auto image = Sysex_Processor::init_patch(false);
    image[42] = 77; // /osc0/drift
    s.sim->set_edit_patch(image);
    HostValues host;
    s.processor->addListener(&host);

    ASSERT_TRUE(s.settle_until(
        [&]
        {
            return s.midi().is_started() && s.midi().is_connected() && s.sysex().outstanding_requests() == 0 &&
                   s.param("/osc0/drift").get_value() == 77;
        }))
        << "the start-up starts the engine, and the handshake's answer fetches the patch";
    EXPECT_EQ(s.app->get_main_gui(), nullptr);
    EXPECT_EQ(s.sim->count_received(0x40), 1);

    struct Case
    {
        const char* path;
        std::vector<std::pair<int, int>> controllers; // (number, value) on channel 1
        int value;
        bool host; // a host parameter whose range is 0..127
    };
    const Case cases[] = {
        {"/filter/res", {{79, 90}}, 90, true},                     // CC, host-automatable
        {"/filter/amp > filt", {{77, 0}}, -64, false},             // bipolar, no host index
        {"/voice/octave", {{99, 0}, {98, 6}, {6, 61}}, -3, false}, // NRPN, min not 0
        {"/filter/frequency", {{29, 100}, {61, 64}}, 201, false},  // 8-bit pair
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        auto& p = s.param(c.path);
        ASSERT_EQ(p.get_control(), nullptr) << "no control is bound";
        host.values.clear();
        for (const auto& [number, value] : c.controllers)
            s.sim->turn_controller(1, number, value);
        ASSERT_TRUE(s.settle_until([&] { return p.get_value() == c.value; })) << p.get_value();
        if (c.host)
        {
            ASSERT_NE(p.host_parameter, nullptr);
            ASSERT_FALSE(host.values.empty()) << "the host hears the synthesizer's value";
            EXPECT_EQ(host.values.back().first, p.host_parameter->getParameterIndex());
            EXPECT_FLOAT_EQ(host.values.back().second, (float)c.value / 127.0f);
        }
    }
    s.processor->removeListener(&host);
}

TEST(SimNoEditor, WithoutASynthesizerEveryParameterHoldsItsDefaultAndNothingIsEdited)
{
    // No instrument answers: the live patch is the default patch, with or without a host slot.
    Sim_Instance s(Mode::vire);
    ASSERT_TRUE(s.app->is_engine_started());
    int checked = 0, automatable = 0, others = 0;
    for (const char* file : {"osc.csv", "osc0.csv", "fm.csv", "mixer.csv", "filter.csv", "env.csv", "lfo.csv",
                             "voice.csv", "arp.csv", "mod.csv", "fx.csv", "fxmod.csv", "patch.csv"})
        for (const auto& row : tq_test::read_fixture(file))
        {
            if (!tq_test::fixture_row_applies(row, Mode::vire, true) || row.at("default").empty())
                continue;
            auto* p = s.table().find(juce::String(row.at("path")).removeCharacters("_"));
            if (p == nullptr || p->type == 19)
                continue;
            SCOPED_TRACE(row.at("path"));
            int expected = std::stoi(row.at("default"));
            // A 14-bit NRPN value whose default is given in 7-bit units holds it shifted.
            if (p->get_default_midi_val() != p->default_value)
                expected <<= 7;
            EXPECT_EQ(p->get_value(), expected);
            EXPECT_FALSE(p->is_dirty());
            ++checked;
            ++(p->host_parameter != nullptr ? automatable : others);
        }
    EXPECT_GT(automatable, 100);
    EXPECT_GT(others, 20);
    EXPECT_GT(checked, 250);
}
