// Every host parameter of the built plug-ins, whatever their number: a name, a default in range,
// normalised values that survive a set and get, text conversions in both directions, and host
// automation between blocks. The checks are generic so they cover parameters added later.
#include "HostSupport.h"
#include "Vst2Loader.h"

#include <cmath>

namespace
{

/** The normalised values each parameter is set to: the ends, the middle and random values. */
std::vector<float> probe_values(juce::Random& random)
{
    return {0.0f, 0.5f, 1.0f, random.nextFloat(), random.nextFloat(), random.nextFloat()};
}

bool in_unit_range(float value)
{
    return !std::isnan(value) && value >= 0.0f && value <= 1.0f;
}

bool is_continuous(const juce::AudioProcessorParameter& p)
{
    return !p.isDiscrete() && !p.isBoolean() &&
           p.getNumSteps() >= juce::AudioProcessor::getDefaultNumParameterSteps();
}

/** Whether the plug-in shows `value` of a stepped parameter as one of the two steps around it
    (JUCE's VST3 host keeps the value the host set; the plug-in quantises it). */
bool shown_as_a_step(juce::AudioProcessorParameter& p, float value)
{
    const int steps = p.getNumSteps();
    if (steps < 2)
        return true;
    const auto scaled = value * (float) (steps - 1);
    const auto below = std::floor(scaled) / (float) (steps - 1);
    const auto above = std::ceil(scaled) / (float) (steps - 1);
    const auto text = p.getText(value, 1024);
    return text == p.getText(below, 1024) || text == p.getText(above, 1024);
}

/** The hidden parameters through which JUCE's VST3 wrapper carries MIDI controllers ("MIDI CC
    channel|number"). Their text parsing is the VST3 SDK's and does not clamp odd input. */
bool is_wrapper_midi_cc(juce::AudioProcessorParameter& p)
{
    return !p.isAutomatable() && p.getName(64).startsWith("MIDI CC ") &&
           p.getName(64).fromFirstOccurrenceOf("MIDI CC ", false, false).containsOnly("0123456789|");
}

} // namespace

TEST(Vst3Parameters, EveryParameterHasANameADefaultAndKeepsItsValues)
{
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3();
    ASSERT_NE(instance, nullptr);
    juce::Random random(51);
    const auto& parameters = instance->getParameters();
    RecordProperty("parameters", parameters.size());

    for (auto* p : parameters)
    {
        const auto name = p->getName(1024);
        const auto context =
            "parameter " + std::to_string(p->getParameterIndex()) + " '" + name.toStdString() + "'";
        EXPECT_TRUE(name.trim().isNotEmpty()) << context;
        EXPECT_TRUE(in_unit_range(p->getDefaultValue())) << context << ": default " << p->getDefaultValue();
        EXPECT_TRUE(in_unit_range(p->getValue())) << context;
        EXPECT_GE(p->getNumSteps(), 2) << context;
        (void) p->getLabel();
        (void) p->getName(8); // hosts with short names

        for (float value : probe_values(random))
        {
            p->setValue(value);
            const auto got = p->getValue();
            ASSERT_TRUE(in_unit_range(got)) << context << " set to " << value;
            if (is_continuous(*p))
                EXPECT_NEAR(got, value, 1.0e-4f) << context;
            else
                EXPECT_TRUE(shown_as_a_step(*p, got)) << context << ": " << got;

            // Text of a value and back: never out of range, and the text of the parsed value is
            // the same text.
            const auto text = p->getText(got, 1024);
            const auto parsed = p->getValueForText(text);
            ASSERT_TRUE(in_unit_range(parsed)) << context << ": '" << text << "' parsed as " << parsed;
            EXPECT_EQ(p->getText(parsed, 1024), text) << context;
            (void) p->getText(got, 4);
            (void) p->getCurrentValueAsText();
        }
        if (!is_wrapper_midi_cc(*p))
        {
            for (const auto* odd : {"", "-", "1e39", "nan", "-inf", "ÄÖÜ", "  12 dB  ", "999999999999"})
                EXPECT_TRUE(in_unit_range(p->getValueForText(juce::String::fromUTF8(odd))))
                    << context << ": '" << odd << "'";
        }
        p->setValue(p->getDefaultValue());
    }
}

TEST(Vst3Parameters, HostAutomationBetweenBlocks)
{
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3(48000.0, 256);
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000.0, 256);
    juce::Random random(52);
    const auto& parameters = instance->getParameters();

    for (int block = 0; block < 24; ++block)
    {
        for (auto* p : parameters)
        {
            // Automatable parameters move every block, the others now and then (hosts may still
            // set them, e.g. when restoring a project).
            if (!p->isAutomatable() && random.nextInt(8) != 0)
                continue;
            const auto value = random.nextFloat();
            p->beginChangeGesture();
            p->setValueNotifyingHost(value);
            p->endChangeGesture();
        }
        ASSERT_TRUE(tq_host::process_noise_block<float>(*instance, block % 3 == 0 ? 1 : 256, random))
            << block;
    }
    for (auto* p : parameters)
        EXPECT_TRUE(in_unit_range(p->getValue())) << p->getName(64);
    instance->releaseResources();
}

TEST(Vst2Parameters, EveryParameterHasANameADefaultAndKeepsItsValues)
{
    tq_host::ScopedPluginDataRoot data;
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    juce::Random random(53);
    RecordProperty("parameters", plugin.num_parameters());

    for (int index = 0; index < plugin.num_parameters(); ++index)
    {
        const auto name = plugin.parameter_name(index);
        const auto context = "parameter " + std::to_string(index) + " '" + name + "'";
        EXPECT_FALSE(juce::String(name).trim().isEmpty()) << context;
        const auto initial = plugin.get_parameter(index);
        EXPECT_TRUE(in_unit_range(initial)) << context;
        (void) plugin.parameter_label(index);
        (void) plugin.can_be_automated(index);

        for (float value : probe_values(random))
        {
            plugin.set_parameter(index, value);
            const auto got = plugin.get_parameter(index);
            ASSERT_TRUE(in_unit_range(got)) << context << " set to " << value;
            plugin.set_parameter(index, got); // a stepped parameter keeps its step
            EXPECT_NEAR(plugin.get_parameter(index), got, 1.0e-6f) << context;

            const auto text = plugin.parameter_display(index);
            plugin.string_to_parameter(index, text);
            EXPECT_TRUE(in_unit_range(plugin.get_parameter(index))) << context << ": '" << text << "'";
            EXPECT_EQ(plugin.parameter_display(index), text) << context;
        }
        for (const auto* odd : {"", "-", "1e39", "nan", "ÄÖÜ", "999999999999"})
        {
            plugin.string_to_parameter(index, odd);
            EXPECT_TRUE(in_unit_range(plugin.get_parameter(index))) << context << ": '" << odd << "'";
        }
        plugin.set_parameter(index, initial);
    }
    // Indices past the end are the host's mistake and must be harmless.
    for (int index : {plugin.num_parameters(), plugin.num_parameters() + 1000, -1})
    {
        plugin.set_parameter(index, 0.5f);
        EXPECT_TRUE(in_unit_range(plugin.get_parameter(index)));
        (void) plugin.parameter_name(index);
        (void) plugin.parameter_display(index);
    }
}

TEST(Vst2Parameters, HostAutomationBetweenBlocks)
{
    tq_host::ScopedPluginDataRoot data;
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    juce::Random random(54);
    plugin.start(44100.0, 256);
    for (int block = 0; block < 24; ++block)
    {
        for (int index = 0; index < plugin.num_parameters(); ++index)
            if (plugin.can_be_automated(index) || random.nextInt(8) == 0)
                plugin.set_parameter(index, random.nextFloat());
        const int frames = block % 3 == 0 ? 1 : 256;
        auto outputs = tq_host::noise_channels<float>(plugin.effect()->numOutputs, frames, random);
        plugin.send_midi_buffer(tq_host::random_midi(random, frames));
        plugin.process(outputs, frames);
        ASSERT_TRUE(tq_host::is_silent(outputs, frames)) << block;
    }
    plugin.stop();
    for (int index = 0; index < plugin.num_parameters(); ++index)
        EXPECT_TRUE(in_unit_range(plugin.get_parameter(index))) << index;
}
