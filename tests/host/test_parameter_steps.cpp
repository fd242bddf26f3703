// Hosts see the plug-in's parameters as the steps they are: every parameter a host can automate has
// steps (JUCE's VST3 host reads them from the plug-in's parameter info, as Ardour does), a switch
// two of them, and the steps are the values the plug-in shows. A value a host sets between two
// steps is taken as the nearest step, and the plug-in tells the host that step.
#include "HostSupport.h"
#include "Vst2Loader.h"

#include <chrono>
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
