/*
 * Loads the built VST3 through JUCE and supplies what the tests feed it and measure around it. The
 * bundle is scanned once, and each load creates a new instance from that cached description.
 * States travel as JUCE's binary XML with a base64 child, which the state helpers unpack and build
 * again. Thread, descriptor and ended-program counts come from /proc and a SIGCHLD handler, so
 * they cover the whole process and not one instance.
 */
#include "HostSupport.h"

#include <dirent.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace tq_host
{

const juce::File& vst3_bundle()
{
    static const juce::File bundle{TQ_VST3_PATH};
    return bundle;
}

const std::string& vst2_library()
{
    static const std::string library{TQ_VST2_PATH};
    return library;
}

// The member `data` is constructed before this body runs, so its root is known here. setenv copies
// the text, which lets the temporary string go. A plug-in has to be loaded after this point to see
// the variable.
ScopedPluginDataRoot::ScopedPluginDataRoot()
{
    setenv("TONQUILL_DATA_ROOT", data.root().getFullPathName().toRawUTF8(), 1);
}

// The variable is cleared before `data` itself is destroyed, since members go after the
// destructor's body.
ScopedPluginDataRoot::~ScopedPluginDataRoot()
{
    unsetenv("TONQUILL_DATA_ROOT");
}

const juce::PluginDescription& vst3_description()
{
    // The static keeps the first result, even an empty one, so a scan that found nothing is not
    // repeated. The description is copied out because `types` deletes its own objects when the
    // lambda returns.
    static const juce::PluginDescription description = []
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile(types, vst3_bundle().getFullPathName());
        return types.isEmpty() ? juce::PluginDescription() : *types[0];
    }();
    return description;
}

std::unique_ptr<juce::AudioPluginInstance> load_vst3(double rate, int block)
{
    // An empty identifier is how vst3_description() reports that the scan found no type.
    const auto& description = vst3_description();
    if (description.fileOrIdentifier.isEmpty())
    {
        ADD_FAILURE() << "no plug-in found in " << vst3_bundle().getFullPathName();
        return nullptr;
    }
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription(description, rate, block, error);
    if (instance == nullptr)
        ADD_FAILURE() << "VST3 instance not created: " << error;
    return instance;
}

const std::vector<double>& sample_rates()
{
    static const std::vector<double> rates{22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0};
    return rates;
}

const std::vector<int>& block_sizes()
{
    // Sizes such as 7 and 511 are no powers of two, so they catch code that assumes such blocks; 1
    // is the smallest block with any samples.
    static const std::vector<int> sizes{1, 7, 32, 64, 128, 256, 511, 512, 1024, 4096};
    return sizes;
}

juce::MidiBuffer random_midi(juce::Random& random, int frames, int count)
{
    using juce::MidiMessage;
    juce::MidiBuffer midi;
    // `count` is the number of draws, not of events: a bank select draw adds three events, so 12
    // draws can give up to 36.
    for (int n = 0; n < count; ++n)
    {
        const int channel = 1 + random.nextInt(16);
        // nextInt needs a positive range, so a block of 0 frames puts its events at sample 0;
        // events_inside_block() allows that same position.
        const int position = random.nextInt(juce::jmax(1, frames));
        const auto data = [&random] { return random.nextInt(128); };
        switch (random.nextInt(10))
        {
            case 0:
                midi.addEvent(MidiMessage::noteOn(channel, data(), (juce::uint8) data()), position);
                break;
            case 1:
                midi.addEvent(MidiMessage::noteOff(channel, data(), (juce::uint8) data()), position);
                break;
            case 2:
                midi.addEvent(MidiMessage::controllerEvent(channel, data(), data()), position);
                break;
            case 3: // bank select before a program change, as hosts send it
                midi.addEvent(MidiMessage::controllerEvent(channel, 0, data()), position);
                // Controllers 0 and 32 are the high and low part of the bank number. Events at one
                // position keep the order they were added in, so the program change stays behind
                // both.
                midi.addEvent(MidiMessage::controllerEvent(channel, 32, data()), position);
                midi.addEvent(MidiMessage::programChange(channel, data()), position);
                break;
            case 4:
                midi.addEvent(MidiMessage::pitchWheel(channel, random.nextInt(16384)), position);
                break;
            case 5:
                midi.addEvent(MidiMessage::channelPressureChange(channel, data()), position);
                break;
            case 6:
                midi.addEvent(MidiMessage::aftertouchChange(channel, data(), data()), position);
                break;
            case 7:
                midi.addEvent(MidiMessage::midiClock(), position);
                break;
            case 8:
            {
                juce::uint8 body[64];
                // The body has 1 to 64 data bytes, each below 128. createSysExMessage adds the
                // opening 0xF0 and closing 0xF7, so the event is 3 to 66 bytes long.
                const int size = 1 + random.nextInt((int) sizeof(body));
                for (int i = 0; i < size; ++i)
                    body[i] = (juce::uint8) data();
                midi.addEvent(MidiMessage::createSysExMessage(body, size), position);
                break;
            }
            default:
                midi.addEvent(random.nextBool() ? MidiMessage::midiStart() : MidiMessage::midiStop(),
                              position);
                break;
        }
    }
    return midi;
}

::testing::AssertionResult events_inside_block(const juce::MidiBuffer& midi, int frames)
{
    for (const auto metadata : midi)
    {
        if (metadata.samplePosition < 0 || metadata.samplePosition >= juce::jmax(1, frames))
            return ::testing::AssertionFailure() << "outgoing event at sample " << metadata.samplePosition
                                                 << " of a " << frames << " frame block";
        if (metadata.numBytes <= 0)
            return ::testing::AssertionFailure() << "outgoing event without bytes";
    }
    return ::testing::AssertionSuccess();
}

// Answers an empty block both when the data is not JUCE's binary XML and when it has no IComponent
// child. The base64 is JUCE's own form with the size in front, which host_state_with_component()
// writes too.
juce::MemoryBlock component_state(const juce::MemoryBlock& host_state)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary(host_state.getData(), (int) host_state.getSize());
    if (xml == nullptr)
        return {};
    auto* component = xml->getChildByName("IComponent");
    if (component == nullptr)
        return {};
    juce::MemoryBlock bytes;
    bytes.fromBase64Encoding(component->getAllSubText());
    return bytes;
}

juce::String component_state_text(const juce::MemoryBlock& host_state)
{
    const auto bytes = component_state(host_state);
    // The wrapper appends its own private data after the plug-in's XML text.
    const std::string raw(static_cast<const char*>(bytes.getData()), bytes.getSize());
    const auto start = raw.find('<');
    if (start == std::string::npos)
        return {};
    const auto end = raw.rfind('>');
    // Both brackets are included: for "<a/>" followed by private bytes, start is 0 and end is 3,
    // which gives a length of 4.
    return juce::String::fromUTF8(raw.data() + start, (int) (end + 1 - start));
}

juce::MemoryBlock host_state_with_component(const juce::MemoryBlock& payload)
{
    juce::XmlElement state("VST3PluginState");
    state.createNewChildElement("IComponent")->addTextElement(payload.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary(state, result);
    return result;
}

juce::String comparable_state(const juce::String& state_text)
{
    auto xml = juce::parseXML(state_text);
    if (xml == nullptr)
        return {};
    // A lambda cannot name itself, so the recursion goes through the std::function, captured by
    // reference because it is not yet initialised when the capture is made.
    std::function<void(juce::XmlElement&)> strip = [&strip](juce::XmlElement& element)
    {
        for (auto* name : {"instance", "plugin_instance"})
            element.removeAttribute(name);
        for (auto* child : element.getChildIterator())
            strip(*child);
    };
    // Parsing and printing again also evens out the layout, so two states differ only where their
    // elements, attributes or text do.
    strip(*xml);
    return xml->toString();
}

std::vector<std::pair<std::string, juce::MemoryBlock>> hostile_states(const juce::MemoryBlock& valid_state)
{
    std::vector<std::pair<std::string, juce::MemoryBlock>> states;
    const auto text = [](const char* t) { return juce::MemoryBlock(t, std::strlen(t)); };

    states.emplace_back("empty", juce::MemoryBlock());
    states.emplace_back("one zero byte", juce::MemoryBlock(1, true));

    // The fixed seed gives the same junk on every run, so a failure can be repeated.
    juce::Random random(4711);
    for (int size : {1, 3, 16, 1000, 70000})
    {
        juce::MemoryBlock junk((size_t) size);
        random.fillBitsRandomly(junk.getData(), junk.getSize());
        states.emplace_back("random binary of " + std::to_string(size) + " bytes", junk);
        // The entry above holds its own copy of the junk, so this changes only the next one. The
        // leading '<' gets the data past a check that looks at the first character alone.
        static_cast<char*>(junk.getData())[0] = '<';
        states.emplace_back("random binary of " + std::to_string(size) + " bytes after '<'", junk);
    }

    const auto valid_size = valid_state.getSize();
    // The guards keep the unsigned sizes from wrapping below zero. A state of 100 bytes is cut to
    // 50, 99, 98 and 20 bytes; an empty one gives 0 four times.
    for (size_t keep : {valid_size / 2, valid_size > 0 ? valid_size - 1 : 0,
                        valid_size > 1 ? valid_size - 2 : 0, (size_t) juce::jmin((int) valid_size, 20)})
        states.emplace_back("valid state truncated to " + std::to_string(keep) + " bytes",
                            juce::MemoryBlock(valid_state.getData(), keep));

    states.emplace_back("foreign XML",
                        text("<?xml version=\"1.0\"?>\n<OtherSynth program=\"3\"><patch/></OtherSynth>"));
    states.emplace_back("root in another case", text("<tonquill-vire instance=\"1\"/>"));
    states.emplace_back("root with a longer name", text("<Tonquill-Vire-Old instance=\"1\"/>"));
    states.emplace_back("unclosed root", text("<Tonquill-Vire instance=\"1\">"));
    states.emplace_back("root with trailing text", text("<Tonquill-Vire instance=\"1\"/> trailing"));
    states.emplace_back("root without the final bracket", text("<Tonquill-Vire instance=\"1\"/"));
    states.emplace_back("mismatched end tag",
                        text("<Tonquill-Vire><current_state></per_instance></Tonquill-Vire>"));
    states.emplace_back("bad attribute quoting", text("<Tonquill-Vire instance=1 name=\"x/>"));
    states.emplace_back("invalid UTF-8", text("<Tonquill-Vire name=\"\xff\xfe\xc0\"/>"));
    states.emplace_back("undefined entity", text("<Tonquill-Vire name=\"&undefined;\"/>"));
    states.emplace_back("recursive entity",
                        text("<!DOCTYPE Tonquill-Vire [<!ENTITY a \"&a;\">]><Tonquill-Vire name=\"&a;\"/>"));
    states.emplace_back(
        "external entity",
        text("<!DOCTYPE Tonquill-Vire [<!ENTITY e SYSTEM \"/etc/passwd\">]><Tonquill-Vire name=\"&e;\"/>"));
    return states;
}

namespace
{
// Names with a leading dot are left out, which drops the "." and ".." that readdir also returns. A
// folder that cannot be opened counts as 0.
int count_entries(const char* folder)
{
    int count = 0;
    if (auto* dir = opendir(folder))
    {
        while (auto* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(dir);
    }
    return count;
}
} // namespace

int thread_count()
{
    return count_entries("/proc/self/task");
}

std::string thread_names()
{
    std::string names;
    if (auto* dir = opendir("/proc/self/task"))
    {
        while (auto* entry = readdir(dir))
            if (entry->d_name[0] != '.')
            {
                // The kernel ends comm with a newline, hence the trim. A thread that ends between
                // the listing and this read leaves an empty name.
                const auto comm = juce::File("/proc/self/task/" + juce::String(entry->d_name) + "/comm")
                                      .loadFileAsString()
                                      .trim();
                names += (names.empty() ? "" : ", ") + comm.toStdString();
            }
        closedir(dir);
    }
    return names;
}

int open_file_count()
{
    return count_entries("/proc/self/fd") - 1; // the listing's own descriptor
}

namespace
{
// A signal handler receives no user pointer, so the count lives here and is shared by all
// counters. It is atomic because the signal can arrive on any thread.
std::atomic<int> ended_programs{0};

void count_ended_program(int)
{
    ended_programs.fetch_add(1);
}
} // namespace

EndedProgramCounter::EndedProgramCounter()
{
    // The count is reset before the handler goes in, so an ending right after sigaction is not
    // lost.
    ended_programs = 0;
    struct sigaction action = {};
    action.sa_handler = count_ended_program;
    // SA_RESTART lets interrupted system calls such as read carry on, where they could otherwise
    // fail with EINTR in code that knows nothing of this counter.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGCHLD, &action, &previous);
}

EndedProgramCounter::~EndedProgramCounter()
{
    sigaction(SIGCHLD, &previous, nullptr);
}

int EndedProgramCounter::ended() const noexcept
{
    return ended_programs.load();
}

// The first instance runs in a scope of its own that closes before the counter exists, so endings
// handled by then are not counted. The counted instances never open an editor.
int programs_ended_by_fresh_vst3_instances(int cycles)
{
    {
        auto earlier = load_vst3();
        if (earlier == nullptr)
        {
            ADD_FAILURE() << "the VST3 does not load";
            return -1;
        }
        earlier->prepareToPlay(44100.0, 256);
        std::unique_ptr<juce::AudioProcessorEditor> editor(earlier->createEditorIfNeeded());
        if (editor == nullptr)
        {
            ADD_FAILURE() << "the VST3 shows no editor";
            return -1;
        }
        // The editor refers to its processor, so it has to be deleted while the instance is still
        // alive.
        editor.reset();
        earlier->releaseResources();
    }

    const EndedProgramCounter programs;
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        auto instance = load_vst3();
        if (instance == nullptr)
        {
            ADD_FAILURE() << "the VST3 does not load";
            return -1;
        }
        instance->prepareToPlay(44100.0, 256);
        instance->releaseResources();
        // Deleting the instance inside the loop puts its teardown within the counter's life. A
        // program still running when ended() is read below is not included.
        instance.reset();
    }
    return programs.ended();
}

} // namespace tq_host
