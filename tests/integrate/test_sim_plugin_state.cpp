// The host's saved state with the simulated instrument: a patch saved by one instance comes back in
// a new one and reaches the instrument as one dump, every restore in the session is applied, a
// restore before the port opens is sent once it does, and broken or foreign data changes nothing.
#include "IntegrationSupport.h"

#include "params/Parameter.h"
#include "params/Parameters.h"

#include <random>

using qvr_tq::Vire::Mode;
using qvr_tq::Vire::Sysex_Processor;
using tq_test::Map_Values;
using tq_test::Sim_Instance;

namespace
{

constexpr juce::uint8 edit_buffer_dump = 0x00;

/** The patch parameters of part 0 (those a saved patch carries). */
std::vector<qvr_midi::Parameter*> patch_parameters(Sim_Instance& s)
{
    std::vector<qvr_midi::Parameter*> out;
    for (auto* p : s.table().get_parameter_list())
        if (p->sysex_kind == 1 && p->sysex_part == 0 && p->sysex_offset >= 0 && !p->not_in_patch && p->bulk_a)
            out.push_back(p);
    return out;
}

/** The parameters the host can automate that a saved patch does not carry. */
std::vector<qvr_midi::Parameter*> host_parameters_beside_patch(Sim_Instance& s)
{
    const auto patch = patch_parameters(s);
    std::vector<qvr_midi::Parameter*> out;
    for (auto* p : s.table().get_parameter_list())
        if (p->host_parameter != nullptr && p->type != 6 && p->type != 19 &&
            std::find(patch.begin(), patch.end(), p) == patch.end())
            out.push_back(p);
    return out;
}

/** Values and texts of the patch parameters by path ("name" for the patch name). */
using Snapshot = std::map<juce::String, juce::String>;

Snapshot snapshot(Sim_Instance& s, bool with_host = true)
{
    Snapshot out;
    for (auto* p : patch_parameters(s))
    {
        out[p->get_name()] = p->type == 6 || p->type == 19 ? p->get_text() : juce::String(p->get_value());
        if (auto* host = p->host_parameter; host != nullptr && with_host) // what the host sees follows
            out[p->get_name() + " (host)"] = juce::String(host->getValue(), 5);
    }
    return out;
}

Snapshot without_host(Snapshot values)
{
    for (auto it = values.begin(); it != values.end();)
        it = it->first.endsWith(" (host)") ? values.erase(it) : std::next(it);
    return values;
}

/** Gives every patch parameter a random valid value, through an image as a fetched dump would. */
void randomise_patch(Sim_Instance& s, unsigned seed)
{
    std::mt19937 rng(seed);
    Map_Values values;
    for (auto* p : patch_parameters(s))
    {
        if (p->type == 6)
            values.names[p->get_name()] = "Saved " + juce::String((int)seed);
        else if (p->type == 19)
            values.texts[p->get_name()] = juce::String("T") + juce::String((int)(rng() % 10));
        else
            values.values[p->get_name()] = p->min + (int)(rng() % (unsigned)(p->max - p->min + 1));
    }
    std::vector<juce::uint8> image((size_t)Sysex_Processor::patch_length, 0);
    ASSERT_GT(s.sysex().build_outgoing_sysex(values, image.data(), 1, false), 0);
    s.sysex().load_params_of(1, 0, image.data(), false, false, false);
    s.table().send_all_to_host(false, -1); // the host's view follows
    s.settle();
}

juce::MemoryBlock save_state(Sim_Instance& s)
{
    juce::MemoryBlock state;
    s.processor->getStateInformation(state);
    return state;
}

void restore(Sim_Instance& s, const juce::MemoryBlock& state)
{
    s.processor->setStateInformation(state.getData(), (int)state.getSize());
    s.deliver();
    s.settle();
}

/** Fetches the instrument's edit buffer into the parameters (the host is not told of a fetched
    patch, so comparisons after it leave the host's view out). */
void fetch_back(Sim_Instance& s)
{
    ASSERT_TRUE(s.midi().fetch(1, 0, -1));
    ASSERT_TRUE(s.settle_until([&] { return s.sysex().outstanding_requests() == 0; }));
    s.settle();
}

/** A connected instance that applies the patch of a restored state. */
std::unique_ptr<Sim_Instance> loading_instance()
{
    auto s = std::make_unique<Sim_Instance>(Mode::vire);
    s->sim->set_edit_patch(tq_sim::Synth_Simulator::make_patch("On The Synth", 99));
    s->connect();
    s->app->get_app_state()->set_property("plugin_load_at_startup", true);
    s->sim->clear_received();
    return s;
}

int differences(const Snapshot& expected, const Snapshot& actual)
{
    int count = 0;
    for (const auto& [path, value] : expected)
    {
        const auto it = actual.find(path);
        if (it == actual.end() || it->second != value)
        {
            ADD_FAILURE() << path << ": expected " << value << ", got "
                          << (it == actual.end() ? juce::String("<missing>") : it->second);
            if (++count > 10)
                break;
        }
    }
    return count;
}

} // namespace

TEST(SimPluginState, ASavedPatchComesBackInANewInstanceAndTheInstrumentGetsItOnce)
{
    juce::MemoryBlock state;
    Snapshot saved;
    {
        Sim_Instance a(Mode::vire);
        a.connect();
        randomise_patch(a, 7);
        saved = snapshot(a);
        state = save_state(a);
    } // the instance is gone before the next one starts
    ASSERT_GT(saved.size(), 100u);
    ASSERT_TRUE(state.toString().contains("<current_state")) << state.toString();

    auto b = loading_instance();
    ASSERT_NE(snapshot(*b), saved);
    restore(*b, state);

    EXPECT_EQ(differences(saved, snapshot(*b)), 0);
    EXPECT_EQ(b->sim->count_received(edit_buffer_dump), 1) << "one dump to the edit buffer";
    EXPECT_TRUE(b->sim->received_midi().empty()) << "no controller follows the dump";
    EXPECT_TRUE(b->app->take_pending_flag(false));
    EXPECT_EQ(b->app->get_pending_text(), "Saved 7");

    // What the instrument holds now is the saved patch: fetched back, it changes nothing.
    randomise_patch(*b, 8);
    fetch_back(*b);
    EXPECT_EQ(differences(without_host(saved), snapshot(*b, false)), 0);
}

TEST(SimPluginState, EveryRestoreOfTheSessionIsAppliedAndSent)
{
    std::vector<std::pair<juce::MemoryBlock, Snapshot>> states;
    {
        Sim_Instance a(Mode::vire);
        a.connect();
        for (unsigned seed : {11u, 12u})
        {
            randomise_patch(a, seed);
            states.emplace_back(save_state(a), snapshot(a));
        }
    }

    auto b = loading_instance();
    int dumps = 0;
    for (size_t round : {0u, 1u, 0u, 0u})
    {
        SCOPED_TRACE("restore of state " + std::to_string(round));
        restore(*b, states[round].first);
        EXPECT_EQ(b->sim->count_received(edit_buffer_dump), ++dumps);
        EXPECT_EQ(differences(states[round].second, snapshot(*b)), 0);
        EXPECT_TRUE(b->app->take_pending_flag(false));
    }
    fetch_back(*b);
    EXPECT_EQ(differences(without_host(states[0].second), snapshot(*b, false)), 0);
}

TEST(SimPluginState, ARestoreBeforeThePortOpensIsSentWhenItOpens)
{
    juce::MemoryBlock state;
    Snapshot saved;
    {
        Sim_Instance a(Mode::vire);
        a.connect();
        randomise_patch(a, 21);
        saved = snapshot(a);
        state = save_state(a);
    }

    Sim_Instance b(Mode::vire); // the instrument is plugged in after the start: no port is open
    b.app->get_app_state()->set_property("plugin_load_at_startup", true);
    b.midi().get_port(0)->refresh_devices(true, false); // the port's list knows the instrument now
    b.processor->setStateInformation(state.getData(), (int)state.getSize());
    EXPECT_EQ(differences(saved, snapshot(b)), 0) << "the editor shows the restored patch at once";
    EXPECT_FALSE(b.app->take_pending_flag(false));
    EXPECT_TRUE(b.monitor_texts().contains("load_plugin_state: Not sending MIDI as output port not open"));
    EXPECT_EQ(b.sim->count_received(edit_buffer_dump), 0);

    // The delayed reopening finds the instrument and sends the kept patch, once.
    EXPECT_TRUE(b.settle_until([&] { return b.sim->count_received(edit_buffer_dump) > 0; }));
    tq_test::pump_messages(150); // a bounded wait: no second send may follow
    b.deliver();
    EXPECT_EQ(b.sim->count_received(edit_buffer_dump), 1);
    EXPECT_TRUE(b.app->take_pending_flag(false));
    fetch_back(b);
    EXPECT_EQ(differences(without_host(saved), snapshot(b, false)), 0);
}

TEST(SimPluginState, BrokenForeignOrSwitchedOffStatesChangeNoValue)
{
    juce::MemoryBlock valid;
    {
        Sim_Instance a(Mode::vire);
        a.connect();
        randomise_patch(a, 31);
        valid = save_state(a);
    }
    const auto text = valid.toString();
    const auto block = [](const juce::String& t)
    { return juce::MemoryBlock(t.toRawUTF8(), t.getNumBytesAsUTF8()); };

    auto b = loading_instance();
    const auto before = snapshot(*b);
    const int channel = b->midi().get_port(0)->channel.load();

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        {"empty", {}},
        {"not XML", block("Tonquill-Vire current_state")},
        {"truncated", juce::MemoryBlock(valid.getData(), valid.getSize() / 2)},
        {"cut before the final bracket", block(text.upToLastOccurrenceOf(">", false, false))},
        {"another root", block(text.replace("Tonquill-Vire", "Tonquill-Other"))},
        {"root in another case", block(text.replace("Tonquill-Vire", "tonquill-vire"))},
    };
    for (const auto& [name, data] : cases)
    {
        SCOPED_TRACE(name);
        restore(*b, data);
        EXPECT_EQ(differences(before, snapshot(*b)), 0);
        EXPECT_EQ(b->sim->count_received(edit_buffer_dump), 0);
        EXPECT_EQ(b->app->get_kept_state(), nullptr);
        EXPECT_EQ(b->midi().get_port(0)->channel.load(), channel);
    }

    // With loading switched off the patch is ignored, the rest of the state still counts.
    b->app->get_app_state()->set_property("plugin_load_at_startup", false);
    restore(*b, block(text.replace("midi_ch_0=\"1\"", "midi_ch_0=\"5\"")));
    EXPECT_EQ(differences(before, snapshot(*b)), 0);
    EXPECT_EQ(b->sim->count_received(edit_buffer_dump), 0);
    EXPECT_EQ(b->midi().get_port(0)->channel.load(), 5);
}

TEST(SimPluginState, OnlyAValidChannelReplacesPortZerosChannel)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    auto& channel = s.midi().get_port(0)->channel;
    const std::pair<const char*, int> cases[] = {
        {"<per_instance midi_ch_0=\"9\"/>", 9},  {"<per_instance midi_ch_0=\"0\"/>", 9},
        {"<per_instance midi_ch_0=\"17\"/>", 9}, {"<per_instance/>", 9},
        {"<per_instance midi_ch_0=\"-1\"/>", 9}, {"<per_instance midi_ch_0=\"16\"/>", 16},
        {"<per_instance midi_ch_0=\"x\"/>", 16},
    };
    for (const auto& [child, expected] : cases)
    {
        const juce::String text = juce::String("<Tonquill-Vire>") + child + "</Tonquill-Vire>";
        s.processor->setStateInformation(text.toRawUTF8(), (int)text.getNumBytesAsUTF8());
        EXPECT_EQ(channel.load(), expected) << child;
    }
}

// The host parameters a patch does not hold (the FM amounts, the performance controls, the XY pads,
// morph) travel in the state beside it: a new instance gives them back to the host and to its
// controls, and the instrument still receives the patch as one dump and nothing else.
TEST(SimPluginState, ValuesBesideThePatchComeBackWithoutReachingTheInstrument)
{
    juce::MemoryBlock state;
    std::map<juce::String, int> saved;
    {
        Sim_Instance a(Mode::vire);
        a.connect();
        randomise_patch(a, 41);
        const auto beside = host_parameters_beside_patch(a);
        ASSERT_GE(beside.size(), 34u); // 16 custom controls, 8 pad axes, morph, 9 FM amounts
        int k = 0;
        for (auto* p : beside)
        {
            // As the host's automation moves them: each a value of its own.
            const int value = p->min + (k++ * 37 + 11) % (p->max - p->min + 1);
            auto* host = p->host_parameter;
            host->setValueNotifyingHost((float)(value - p->min) / (float)(p->max - p->min));
        }
        a.settle();
        for (auto* p : beside)
            saved[p->path] = p->get_value();
        state = save_state(a);
    }

    auto b = loading_instance();
    restore(*b, state);
    int wrong = 0;
    for (auto* p : host_parameters_beside_patch(*b))
    {
        const auto it = saved.find(p->path);
        ASSERT_NE(it, saved.end()) << p->path;
        const float shown = p->host_parameter->getValue();
        const float expected = (float)(it->second - p->min) / (float)(p->max - p->min);
        if (p->get_value() != it->second || std::abs(shown - expected) > 1.0e-4f)
        {
            ADD_FAILURE() << p->path << ": " << p->get_value() << " (host " << shown << "), saved "
                          << it->second;
            ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(b->sim->count_received(edit_buffer_dump), 1) << "one dump to the edit buffer";
    EXPECT_TRUE(b->sim->received_midi().empty()) << "no controller follows the dump";
}
