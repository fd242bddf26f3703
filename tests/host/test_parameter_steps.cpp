// Hosts see the plug-in's parameters as the steps they are: every parameter a host can automate has
// steps (JUCE's VST3 host reads them from the plug-in's parameter info, as Ardour does), a switch
// two of them, and the steps are the values the plug-in shows. A value a host sets between two
// steps is taken as the nearest step, and the plug-in tells the host that step.
#include "HostSupport.h"
#include "Vst2Loader.h"
#include "Vst3Controller.h"

#include <chrono>
#include <map>
#include <set>
#include <cmath>
#include <mutex>
#include <thread>

namespace
{

/** The parameters a host offers for automation: the plug-in's own, without the wrapper's (its
    MIDI controllers and bypass switch) and without the placeholders of reserved slots. */
std::vector<juce::AudioProcessorParameter*> automatable(juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> result;
    auto* bypass = instance.getBypassParameter();
    for (auto* p : instance.getParameters())
    {
        const auto name = p->getName(100);
        if (p->isAutomatable() && p != bypass && !name.startsWith("MIDI CC ") && !name.startsWith("Reserved"))
            result.push_back(p);
    }
    return result;
}

/** Host slots of the Vire patch with their value ranges, as the parameter tables give them. */
struct Stepped
{
    int host_index;
    const char* path;
    int steps;
};

const Stepped table_cases[] = {
    {53, "/arp/on", 2},           // toggle 0..1: a switch
    {113, "/lfo1/wave", 4},       // menu of the four LFO waves
    {119, "/lfo2/wave", 4},       //
    {51, "/arp/rhythm", 33},      // 1..33
    {55, "/arp/swing", 61},       // 20..80
    {114, "/lfo1/sync_rate", 35}, // grid 0..34
    {115, "/lfo1/rate", 256},     // 0..255
    {98, "/env1/attack", 128},    // 0..127
    {102, "/env1/velocity", 128}, // -64..63
};

} // namespace

TEST(Vst3ParameterSteps, EveryAutomatableParameterIsSteppedAsTheValuesItShows)
{
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3();
    ASSERT_NE(instance, nullptr);
    const auto parameters = automatable(*instance);
    ASSERT_GT(parameters.size(), 250u);

    int switches = 0;
    for (auto* p : parameters)
    {
        const auto context =
            std::to_string(p->getParameterIndex()) + " '" + p->getName(100).toStdString() + "'";
        const int steps = p->getNumSteps();
        EXPECT_TRUE(p->isDiscrete()) << context;
        ASSERT_GE(steps, 2) << context;
        ASSERT_LT(steps, juce::AudioProcessor::getDefaultNumParameterSteps()) << context;
        switches += steps == 2 ? 1 : 0;
        // A value a third of a step off a step shows as that step: the steps are the plug-in's
        // values (up to 64 steps of each parameter are looked at, the ends always).
        const int stride = juce::jmax(1, (steps - 1) / 63);
        std::vector<int> looked_at;
        for (int k = 0; k < steps - 1; k += stride)
            looked_at.push_back(k);
        looked_at.push_back(steps - 1);
        for (const int k : looked_at)
        {
            const float step = (float)k / (float)(steps - 1), third = 1.0f / (3.0f * (float)(steps - 1));
            const auto shown = p->getText(step, 100);
            if (k > 0)
            {
                EXPECT_EQ(p->getText(step - third, 100), shown) << context << ", step " << k;
            }
            if (k < steps - 1)
            {
                EXPECT_EQ(p->getText(step + third, 100), shown) << context << ", step " << k;
            }
        }
    }
    RecordProperty("switches", switches);
    EXPECT_GT(switches, 2) << "the 0/1 switches are shown to hosts as switches";

    for (const auto& c : table_cases)
    {
        ASSERT_LT(c.host_index, instance->getParameters().size()) << c.path;
        auto* p = instance->getParameters()[c.host_index];
        EXPECT_EQ(p->getNumSteps(), c.steps) << c.path << " '" << p->getName(100) << "'";
        EXPECT_TRUE(p->isDiscrete()) << c.path;
        // Neighbouring steps are different values.
        EXPECT_NE(p->getText(0.0f, 100), p->getText(1.0f / (float)(c.steps - 1), 100)) << c.path;
    }
}

TEST(Vst3ParameterSteps, AValueBetweenStepsIsTakenAsTheNearestStepAndTheHostIsTold)
{
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3(48000.0, 256);
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000.0, 256);
    juce::Random random(61);
    // host index, the value the host sets, the step the plug-in takes
    const std::tuple<int, float, float> cases[] = {{53, 0.461f, 0.0f},       // a switch
                                                   {113, 0.6f, 2.0f / 3.0f}, // the third of four waves
                                                   {114, 0.51f, 17.0f / 34.0f}};
    for (const auto& [index, set, step] : cases)
    {
        auto* p = instance->getParameters()[index];
        p->beginChangeGesture();
        p->setValueNotifyingHost(set);
        p->endChangeGesture();
        EXPECT_TRUE(tq_test::pump_messages_until(
            [&]
            {
                EXPECT_TRUE(tq_host::process_noise_block<float>(*instance, 256, random));
                return std::abs(p->getValue() - step) < 1.0e-5f;
            },
            5000))
            << index << " '" << p->getName(100) << "': the host still holds " << p->getValue() << ", not "
            << step;
        EXPECT_EQ(p->getText(p->getValue(), 100), p->getText(step, 100)) << index;
    }
    // A value on a step is left as the host set it: the plug-in tells nothing back.
    auto* p = instance->getParameters()[113];
    p->setValueNotifyingHost(1.0f / 3.0f);
    // The plug-in runs its own message thread, which the host cannot watch: a pace.
    tq_test::pump_messages(100);
    EXPECT_TRUE(tq_host::process_noise_block<float>(*instance, 256, random));
    tq_test::pump_messages(100); // a bounded wait: nothing may be told back

    EXPECT_FLOAT_EQ(p->getValue(), 1.0f / 3.0f);
    instance->releaseResources();
}

TEST(Vst2ParameterSteps, AValueBetweenStepsIsTakenAsTheNearestStepAndTheHostIsTold)
{
    tq_host::ScopedPluginDataRoot data;
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    plugin.start(48000.0, 256);
    juce::Random random(62);
    const std::tuple<int, float, float> cases[] = {{53, 0.461f, 0.0f}, {113, 0.6f, 2.0f / 3.0f}};
    for (const auto& [index, set, step] : cases)
    {
        plugin.forget_automation();
        plugin.set_parameter(index, set);
        EXPECT_NEAR(plugin.get_parameter(index), step, 1.0e-5f) << index;
        // The plug-in tells the host from its message thread.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::abs(plugin.last_automation(index) - step) > 1.0e-5f &&
               std::chrono::steady_clock::now() < deadline)
        {
            auto outputs = tq_host::noise_channels<float>(plugin.effect()->numOutputs, 256, random);
            plugin.process(outputs, 256);
            std::this_thread::sleep_for(std::chrono::milliseconds(2)); // the host's audio pace
        }
        EXPECT_NEAR(plugin.last_automation(index), step, 1.0e-5f)
            << index << " '" << plugin.parameter_name(index) << "': the host was not told the step";
    }
    plugin.stop();
}

// A VST2 host learns each parameter's steps from effGetParameterProperties: a switch for a
// two-valued parameter, otherwise a step of the 0..1 range from which the host counts the steps
// (1 + ceil(1 / step), as Ardour counts them), the same count the VST3 has. No integer range:
// hosts take it for the range of the values they set.
TEST(Vst2ParameterSteps, DiscreteParametersTellTheirSteps)
{
    tq_host::ScopedPluginDataRoot data;
    auto vst3 = tq_host::load_vst3();
    ASSERT_NE(vst3, nullptr);
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    ASSERT_GT(plugin.num_parameters(), 250);
    ASSERT_LE(plugin.num_parameters(), vst3->getParameters().size());

    const auto host_steps = [](const tq_test::Vst2Loader::ParameterProperties& p)
    {
        if ((p.flags & tq_test::Vst2Loader::parameter_is_switch) != 0)
            return 2;
        if ((p.flags & tq_test::Vst2Loader::parameter_uses_float_step) == 0 || !(p.step > 0.0f) ||
            p.step >= 1.0f)
            return 0;
        return 1 + (int)std::ceil(1.0f / p.step);
    };

    int switches = 0, stepped = 0;
    for (int i = 0; i < plugin.num_parameters(); ++i)
    {
        const auto name = plugin.parameter_name(i);
        const auto p = plugin.parameter_properties(i);
        ASSERT_FALSE(p.overran) << i << " '" << name << "'";
        ASSERT_TRUE(p.answered) << i << " '" << name << "' tells the host nothing of its steps";
        EXPECT_EQ(p.flags & tq_test::Vst2Loader::parameter_uses_integer_min_max, 0)
            << i << " '" << name << "'";
        EXPECT_EQ(host_steps(p), vst3->getParameters()[i]->getNumSteps()) << i << " '" << name << "'";
        EXPECT_FALSE(p.label.empty()) << i;
        EXPECT_LE(p.small_step, p.step) << i;
        EXPECT_GE(p.large_step, p.step) << i;
        if ((p.flags & tq_test::Vst2Loader::parameter_is_switch) != 0)
            ++switches;
        else
            ++stepped;
    }
    std::cout << "[ vst2     ] " << plugin.num_parameters() << " parameters: " << stepped << " stepped, "
              << switches << " switches" << std::endl;
    RecordProperty("stepped", stepped);
    RecordProperty("switches", switches);

    for (const auto& c : table_cases)
    {
        const auto p = plugin.parameter_properties(c.host_index);
        EXPECT_EQ(host_steps(p), c.steps) << c.path;
        EXPECT_EQ((p.flags & tq_test::Vst2Loader::parameter_is_switch) != 0, c.steps == 2) << c.path;
    }
    // Past the last parameter the plug-in answers nothing.
    EXPECT_FALSE(plugin.parameter_properties(plugin.num_parameters()).answered);
}

namespace
{

/** Choices of the Vire patch with their value names in the order of their values: all of them,
    or the first and the last of `count`. */
struct ChoiceCase
{
    const char* name;
    std::vector<const char*> labels;
    int count;
};

const ChoiceCase choice_cases[] = {
    {"Arp Type", {"Up", "Down", "Up-Down1", "Up-Down2", "Played", "Random", "Chord 1", "Chord 2"}, 8},
    {"Osc1 Wave", {"Sin", "User 10"}, 74},
    {"Mod1 Source2", {"Direct", "Noise"}, 24},
    {"Fxmod1 Source1", {"Direct", "Noise"}, 17},
};

/** The choices of the Vire patch a host sees: the combo, grid and menu rows of the parameter
    tables with host slots: oscillators 1 to 3 (range, wave, fixed note: 9), filter shape and
    slope (2), voice mode, unison and spread mode (3), LFOs 1 and 2 (range, sync rate, wave, fade
    type: 8), LFOs 3 and 4 (wave, sync rate: 4), arpeggiator type and sync rate (2), the two sources
    of the 16 modulation slots (32) and of the 4 FX-modulation slots (8), and the effects' routing,
    chorus type and mode, delay ratio, sync time, time mode and type, and reverb type (8). */
constexpr int choices_of_the_patch = 76;

/** Parameters that are no choice: a switch and two integers. */
const char* const not_choices[] = {"Arp On", "Arp Rhythm", "Osc1 Coarse"};

} // namespace

// A VST3 host reads each choice as a list (ParameterInfo::kIsList) and its value names through
// getParamStringByValue, one per step; switches and integers are no lists.
TEST(Vst3ParameterSteps, ChoicesAreListsOfTheirNames)
{
    tq_host::ScopedPluginDataRoot data;
    const tq_test::Vst3Controller controller(tq_host::vst3_bundle().getFullPathName().toStdString());
    ASSERT_TRUE(controller.error().empty()) << controller.error();
    ASSERT_GT(controller.parameters().size(), 250u);

    std::map<std::string, tq_test::Vst3Controller::Parameter> by_title;
    int lists = 0;
    for (const auto& p : controller.parameters())
    {
        by_title[p.title] = p;
        if ((p.flags & tq_test::Vst3Controller::is_list) == 0)
            continue;
        ++lists;
        // Every step of a list has a name of its own.
        EXPECT_GE(p.step_count, 1) << p.title;
        std::set<std::string> names;
        for (int k = 0; k <= p.step_count; ++k)
            names.insert(controller.text_of(p.id, (double)k / (double)juce::jmax(1, p.step_count)));
        EXPECT_EQ((int)names.size(), p.step_count + 1) << p.title;
        EXPECT_EQ(names.count(""), 0u) << p.title;
    }
    std::cout << "[ vst3     ] " << controller.parameters().size() << " parameters, " << lists
              << " of them lists of their value names" << std::endl;
    RecordProperty("lists", lists);
    EXPECT_EQ(lists, choices_of_the_patch);

    for (const auto& c : choice_cases)
    {
        const auto at = by_title.find(c.name);
        ASSERT_NE(at, by_title.end()) << c.name;
        const auto& p = at->second;
        EXPECT_NE(p.flags & tq_test::Vst3Controller::is_list, 0) << c.name;
        ASSERT_EQ(p.step_count + 1, c.count) << c.name;
        std::vector<std::string> names;
        for (int k = 0; k < c.count; ++k)
            names.push_back(controller.text_of(p.id, (double)k / (double)(c.count - 1)));
        if ((int)c.labels.size() == c.count)
        {
            for (int k = 0; k < c.count; ++k)
                EXPECT_EQ(names[(size_t)k], c.labels[(size_t)k]) << c.name << ", item " << k;
        }
        else
        {
            EXPECT_EQ(names.front(), c.labels.front()) << c.name;
            EXPECT_EQ(names.back(), c.labels.back()) << c.name;
        }
    }
    for (const auto* name : not_choices)
    {
        const auto at = by_title.find(name);
        ASSERT_NE(at, by_title.end()) << name;
        EXPECT_EQ(at->second.flags & tq_test::Vst3Controller::is_list, 0) << name;
    }
}

namespace
{

/** What the plug-in tells the host about one parameter, in order: "begin" and "end" of gestures,
    and values. */
class ToldToHost : public juce::AudioProcessorParameter::Listener
{
public:
    explicit ToldToHost(juce::AudioProcessorParameter& p) : parameter(p) { parameter.addListener(this); }
    ~ToldToHost() override { parameter.removeListener(this); }

    void parameterValueChanged(int, float value) override { add(juce::String(value, 5)); }
    void parameterGestureChanged(int, bool starting) override { add(starting ? "begin" : "end"); }

    juce::StringArray events() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return told;
    }

private:
    void add(const juce::String& event)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        told.add(event);
    }

    juce::AudioProcessorParameter& parameter;
    mutable std::mutex mutex;
    juce::StringArray told;
};

/** A host's transport, playing or stopped. */
class Transport : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(playing.load());
        info.setBpm(120.0);
        return info;
    }

    std::atomic<bool> playing{false};
};

} // namespace

// A host records in touch or latch mode what the plug-in tells it while its transport plays: the
// step the plug-in takes for a value between steps is told only while the transport stands (a host
// records nothing then); while it plays (its automation plays the value) the plug-in takes the step
// silently, and opens no gesture either way.
TEST(Vst3ParameterSteps, TheStepIsToldOnlyWhileTheHostStands)
{
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3(48000.0, 256);
    ASSERT_NE(instance, nullptr);
    Transport transport;
    instance->setPlayHead(&transport);
    instance->prepareToPlay(48000.0, 256);
    juce::Random random(63);
    auto process = [&] { EXPECT_TRUE(tq_host::process_noise_block<float>(*instance, 256, random)); };

    // host index, the value the host sets, the step the plug-in takes (as above)
    const std::tuple<int, float, float> cases[] = {{113, 0.6f, 2.0f / 3.0f}, {114, 0.51f, 17.0f / 34.0f}};
    for (const bool playing : {false, true})
        for (const auto& [index, set, step] : cases)
        {
            transport.playing = playing;
            process();
            auto* p = instance->getParameters()[index];
            const auto context = std::to_string(index) + (playing ? ", playing" : ", stopped");
            ToldToHost told(*p);
            // As a host's automation gives it: with the next block.
            p->setValue(set);
            if (!playing)
            {
                EXPECT_TRUE(tq_test::pump_messages_until(
                    [&]
                    {
                        process();
                        return !told.events().isEmpty();
                    },
                    5000))
                    << context << ": " << told.events().joinIntoString(" ");
                // A bounded wait: anything else told comes within it.
                tq_test::pump_messages(50);
                EXPECT_EQ(told.events().joinIntoString(" "), juce::String(step, 5)) << context;
                continue;
            }
            // A bounded wait: nothing may be told while the host plays.
            for (int turn = 0; turn < 15; ++turn)
            {
                process();
                tq_test::pump_messages(10);
            }
            EXPECT_TRUE(told.events().isEmpty()) << context << ": " << told.events().joinIntoString(" ");
        }
    instance->releaseResources();
    instance->setPlayHead(nullptr);
}
