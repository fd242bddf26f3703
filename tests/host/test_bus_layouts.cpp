// The bus layouts a host may ask of the built plug-ins: exactly mono and stereo outputs without an
// input are taken; every other request is refused and leaves the layout as it was; processing
// works after every change.
#include "HostSupport.h"
#include "Vst2Loader.h"

namespace
{
using juce::AudioChannelSet;

// One layout request and the answer it must get; the name goes into the failure messages.
struct Vst3LayoutCase
{
    const char* name;
    AudioChannelSet output;
    AudioChannelSet input; // disabled: no input bus asked for
    bool accepted;
};

const Vst3LayoutCase vst3_cases[] = {
    {"mono output", AudioChannelSet::mono(), {}, true},
    {"stereo output", AudioChannelSet::stereo(), {}, true},
    {"LCR output", AudioChannelSet::createLCR(), {}, false},
    {"quadraphonic output", AudioChannelSet::quadraphonic(), {}, false},
    {"5.1 output", AudioChannelSet::create5point1(), {}, false},
    {"7.1 output", AudioChannelSet::create7point1(), {}, false},
    {"stereo output with a stereo input", AudioChannelSet::stereo(), AudioChannelSet::stereo(), false},
    {"mono output with a mono input", AudioChannelSet::mono(), AudioChannelSet::mono(), false},
};

// A disabled input adds no input bus at all, rather than a bus with zero channels. The output is
// added in either case, so a disabled output still counts as one bus, with no channels.
juce::AudioProcessor::BusesLayout vst3_layout(const AudioChannelSet& output,
                                              const AudioChannelSet& input = {})
{
    juce::AudioProcessor::BusesLayout layout;
    if (!input.isDisabled())
        layout.inputBuses.add(input);
    layout.outputBuses.add(output);
    return layout;
}

// Runs the smallest block, a middle one and the full prepared size of 512. It ends with
// releaseResources, so the caller can change the layout again straight away.
void expect_processing_works(juce::AudioPluginInstance& instance, const std::string& context)
{
    // The fixed seed gives the same random sequence on every call, so a failure can be repeated.
    juce::Random random(7);
    instance.prepareToPlay(48000.0, 512);
    for (int frames : {1, 64, 512})
        EXPECT_TRUE(tq_host::process_noise_block<float>(instance, frames, random)) << context;
    instance.releaseResources();
}

} // namespace

// Tries each of the 8 cases from stereo and again from mono. With a single start, a refusal that
// falls back to a default layout could look like one that leaves the layout alone.
TEST(Vst3BusLayouts, AcceptsExactlyMonoAndStereoOutputsWithoutInput)
{
    // Declared before the instance and therefore destroyed after it.
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3();
    ASSERT_NE(instance, nullptr);
    instance->releaseResources();

    for (const auto& start : {AudioChannelSet::stereo(), AudioChannelSet::mono()})
        for (const auto& c : vst3_cases)
        {
            const auto context = std::string(c.name) + " from " + start.getDescription().toStdString();
            ASSERT_TRUE(instance->setBusesLayout(vst3_layout(start))) << context;
            // The query comes before the change, and both must give the same answer.
            EXPECT_EQ(instance->checkBusesLayoutSupported(vst3_layout(c.output, c.input)), c.accepted)
                << context;
            EXPECT_EQ(instance->setBusesLayout(vst3_layout(c.output, c.input)), c.accepted) << context;

            // A refused 5.1 request from mono must leave 1 channel, and from stereo 2; an accepted
            // mono request from stereo must give 1.
            const auto expected = c.accepted ? c.output : start;
            EXPECT_EQ(instance->getBusCount(true), 0) << context;
            EXPECT_EQ(instance->getChannelLayoutOfBus(false, 0), expected) << context;
            EXPECT_EQ(instance->getTotalNumOutputChannels(), expected.size()) << context;
            expect_processing_works(*instance, context);
        }
}

TEST(Vst3BusLayouts, AHostMayDeactivateTheOutputAndTurnItBackOn)
{
    // VST3 lets a host deactivate any bus; the plug-in must keep processing and come back in the
    // layout the host asks for next.
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3();
    ASSERT_NE(instance, nullptr);
    instance->releaseResources();

    // Here the disabled output is an accepted request, unlike the empty output arrangement in the
    // VST2 cases below.
    EXPECT_TRUE(instance->setBusesLayout(vst3_layout(AudioChannelSet::disabled())));
    EXPECT_EQ(instance->getTotalNumOutputChannels(), 0);
    expect_processing_works(*instance, "output deactivated");

    EXPECT_TRUE(instance->setBusesLayout(vst3_layout(AudioChannelSet::stereo())));
    EXPECT_EQ(instance->getTotalNumOutputChannels(), 2);
    expect_processing_works(*instance, "output back in stereo");

    // After the output has been off and on again, a refusal must still keep the current layout: 2
    // channels, not 6.
    EXPECT_FALSE(instance->setBusesLayout(vst3_layout(AudioChannelSet::create5point1())));
    EXPECT_EQ(instance->getTotalNumOutputChannels(), 2);
}

namespace
{

// Type and channel count are separate fields because a request passes them separately and they can
// disagree, as in the case of a stereo type with one channel.
struct Vst2LayoutCase
{
    const char* name;
    int input_type, input_channels; // input_channels -1: no input arrangement passed
    int output_type, output_channels;
    bool accepted;
};

// fst-dev names only the empty, mono, stereo, 10.2 and user-defined arrangements; a host without
// the surround type codes asks for 5.1 and 7.1 as user-defined arrangements of 6 and 8 speakers.
const Vst2LayoutCase vst2_cases[] = {
    {"mono output", kSpeakerArrEmpty, 0, kSpeakerArrMono, 1, true},
    {"stereo output", kSpeakerArrEmpty, 0, kSpeakerArrStereo, 2, true},
    {"stereo output, no input arrangement", 0, -1, kSpeakerArrStereo, 2, true},
    {"disabled output", kSpeakerArrEmpty, 0, kSpeakerArrEmpty, 0, false},
    {"5.1 output (6 user-defined speakers)", kSpeakerArrEmpty, 0, kSpeakerArrUserDefined, 6, false},
    {"7.1 output (8 user-defined speakers)", kSpeakerArrEmpty, 0, kSpeakerArrUserDefined, 8, false},
    {"10.2 output", kSpeakerArrEmpty, 0, kSpeakerArr102, 12, false},
    {"stereo type with one channel", kSpeakerArrEmpty, 0, kSpeakerArrStereo, 1, false},
    {"stereo output with a stereo input", kSpeakerArrStereo, 2, kSpeakerArrStereo, 2, false},
    {"mono output with a mono input", kSpeakerArrMono, 1, kSpeakerArrMono, 1, false},
};

} // namespace

// Sends each of the 10 requests from a stereo and from a mono start, reads the arrangement back
// and then plays three block sizes, so a request that is answered correctly but breaks processing
// is noticed as well.
TEST(Vst2BusLayouts, SpeakerArrangementsTakeExactlyMonoAndStereoOutputs)
{
    tq_host::ScopedPluginDataRoot data;
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();

    // Before any request the plug-in must report no input and a stereo output.
    tq_test::Vst2Loader::Arrangement now;
    ASSERT_TRUE(plugin.get_speaker_arrangement(now));
    EXPECT_EQ(now.input_channels, 0);
    EXPECT_EQ(now.output_type, kSpeakerArrStereo);
    EXPECT_EQ(now.output_channels, 2);

    // One generator serves the whole test: the noise and MIDI differ from block to block, yet
    // repeat from run to run.
    juce::Random random(8);
    for (const auto& start : {std::make_pair(kSpeakerArrStereo, 2), std::make_pair(kSpeakerArrMono, 1)})
        for (const auto& c : vst2_cases)
        {
            const auto context =
                std::string(c.name) + " from " + std::to_string(start.second) + " channel(s)";
            // Sets the known start again, since the case before may have been accepted and changed
            // the arrangement.
            ASSERT_TRUE(plugin.set_speaker_arrangement(kSpeakerArrEmpty, 0, start.first, start.second))
                << context;
            EXPECT_EQ(plugin.set_speaker_arrangement(c.input_type, c.input_channels, c.output_type,
                                                     c.output_channels),
                      c.accepted)
                << context;

            ASSERT_TRUE(plugin.get_speaker_arrangement(now)) << context;
            EXPECT_EQ(now.input_channels, 0) << context;
            // A refused request must leave the start's type and count: 10.2 asked from mono still
            // reads back as mono with 1 channel. The cast gives both branches the type int.
            EXPECT_EQ(now.output_type, c.accepted ? c.output_type : (int) start.first) << context;
            EXPECT_EQ(now.output_channels, c.accepted ? c.output_channels : start.second) << context;

            // The host hands over as many buffers as the effect declares; the arrangement's
            // channels must come back silent.
            plugin.start(48000.0, 512);
            for (int frames : {1, 64, 512})
            {
                // The buffers start out full of noise, so silence afterwards shows that the
                // plug-in wrote to them and did not just leave them alone.
                auto outputs = tq_host::noise_channels<float>(plugin.effect()->numOutputs, frames, random);
                plugin.send_midi_buffer(tq_host::random_midi(random, frames));
                plugin.process(outputs, frames);
                // Drops the buffers beyond the arrangement before the silence check: with 2
                // declared outputs and a mono arrangement only the first is checked. The minimum
                // keeps resize from adding empty channels.
                outputs.resize((size_t) juce::jmin((int) outputs.size(), now.output_channels));
                EXPECT_TRUE(tq_host::is_silent(outputs, frames)) << context << ", " << frames << " frames";
            }
            plugin.stop();
        }
    // The loader's count runs on over all the blocks above, so one check at the end covers every
    // case and block size.
    EXPECT_EQ(plugin.misplaced_midi_out(), 0);
}
