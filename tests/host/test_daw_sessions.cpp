// A user's project in a real DAW keeps the plug-in's patch: Ardour's headless session tool
// (ardour7-lua, Dummy audio backend) creates a session with a MIDI track holding the built plug-in,
// sets every parameter the host can automate to a value of its own and saves; a new process opens
// the session (with the same data folder, or an empty one as on another machine), reads every
// parameter back and saves again. Every value comes back and the second save holds the plug-in
// state of the first, and Ardour's own value of every parameter is the value the plug-in holds in
// that state. VST3 and VST2, both settings of "Load at startup". Ardour comes with the test
// dependencies (scripts/deps.sh test); without it the tests skip, unless TQ_REQUIRE_ARDOUR is set.
#include "ArdourTool.h"
#include "HostSupport.h"

#include <cmath>
#include <iostream>
#include <map>
#include <optional>

namespace
{

using namespace tq_ardour;

struct Case
{
    bool vst3_format;
    bool load_at_startup;
    bool empty_folder;
};

std::string case_name(const testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.vst3_format ? "Vst3" : "Vst2") +
           (info.param.load_at_startup ? "_LoadAtStartupOn" : "_LoadAtStartupOff") +
           (info.param.empty_folder ? "_EmptyDataFolder" : "_SameDataFolder");
}

/** "index<TAB>name<TAB>value" lines by name. */
std::map<juce::String, double> read_values(const juce::File& file)
{
    std::map<juce::String, double> values;
    juce::StringArray lines;
    lines.addLines(file.loadFileAsString());
    for (const auto& line : lines)
    {
        auto fields = juce::StringArray::fromTokens(line, "\t", "");
        if (fields.size() == 3)
            values[fields[1]] = fields[2].getDoubleValue();
    }
    return values;
}

/** The plug-in's own state document inside a saved session: the base64 chunk of its processor,
    with what identifies the instance left out. */
juce::String plugin_state_in(const juce::File& session_file)
{
    auto session = juce::parseXML(session_file);
    if (session == nullptr)
        return {};
    std::function<juce::XmlElement*(juce::XmlElement&)> find_chunk =
        [&](juce::XmlElement& e) -> juce::XmlElement*
    {
        if (e.hasTagName("chunk"))
            return &e;
        for (auto* child : e.getChildIterator())
            if (auto* found = find_chunk(*child))
                return found;
        return nullptr;
    };
    auto* chunk = find_chunk(*session);
    if (chunk == nullptr)
        return {};
    juce::MemoryOutputStream decoded;
    if (!juce::Base64::convertFromBase64(decoded, chunk->getAllSubText().trim()))
        return {};
    // A VST3 chunk wraps the component's state in the preset file's binary header.
    const auto bytes = decoded.getMemoryBlock();
    const std::string raw(static_cast<const char*>(bytes.getData()), bytes.getSize());
    const std::string closing = "</Tonquill-Vire>";
    const auto start = raw.find("<?xml");
    const auto end = raw.find(closing);
    if (start == std::string::npos || end == std::string::npos || end < start)
        return {};
    return tq_host::comparable_state(
        juce::String::fromUTF8(raw.data() + start, (int)(end + closing.size() - start)));
}

/** The plug-in's own display of its parameters (the VST3 through JUCE's host; the VST2 has the
    same parameters under the same names and shows values alike): two values are the same value
    of a parameter when the plug-in shows them alike, whichever step of the parameter the host's
    value falls on. */
class Display
{
public:
    Display() : instance(tq_host::load_vst3())
    {
        if (instance == nullptr)
            return;
        auto* bypass = instance->getBypassParameter();
        for (auto* p : instance->getParameters())
        {
            const auto name = p->getName(100);
            // The parameters the host can automate: no slot placeholder, none of the wrapper's
            // own (its MIDI controllers, its bypass switch).
            if (p->isAutomatable() && p != bypass && !name.startsWith("Reserved") &&
                !name.startsWith("MIDI CC "))
                by_name[name] = p;
        }
    }

    /** Each parameter's value in the session: shown differently from its default. */
    std::map<juce::String, double> distinct_values() const
    {
        std::map<juce::String, double> values;
        int k = 0;
        for (const auto& [name, p] : by_name)
        {
            const auto at_default = shown(name, p->getDefaultValue());
            // A stepped parameter gets a value a third of a step off one of its steps, as a host
            // that does not know the steps may set it: the plug-in takes the step and tells the
            // host, so the host holds the step as well. A switch gets 0 or 1 (Ardour takes any
            // value above 0 of a switch as on).
            const int steps = p->getNumSteps();
            const bool stepped = steps >= 2 && steps < juce::AudioProcessor::getDefaultNumParameterSteps();
            double chosen = 0.0;
            for (int attempt = 0; attempt < 8; ++attempt)
            {
                chosen = (double)((k * 37 + 11 + attempt * 29) % 101) / 100.0;
                if (stepped)
                {
                    const double step = std::round(chosen * (steps - 1));
                    const double off = steps > 2 ? (step < steps - 1 ? 1.0 : -1.0) / 3.0 : 0.0;
                    chosen = (step + off) / (double)(steps - 1);
                }
                if (shown(name, chosen) != at_default)
                    break;
            }
            values[name] = chosen;
            ++k;
        }
        return values;
    }

    juce::String shown(const juce::String& name, double value) const
    {
        return by_name.at(name)->getText((float)value, 100);
    }

    /** Each parameter's value (normalised) in a new instance that restored the plug-in's own
        state document `state`: the value the plug-in holds in the project. */
    static std::map<juce::String, double> held_after_restore(const juce::String& state)
    {
        std::map<juce::String, double> values;
        tq_host::ScopedPluginDataRoot data;
        auto restored = tq_host::load_vst3();
        if (restored == nullptr)
            return values;
        const auto payload = tq_host::host_state_with_component(
            juce::MemoryBlock(state.toRawUTF8(), state.getNumBytesAsUTF8()));
        restored->setStateInformation(payload.getData(), (int)payload.getSize());
        for (auto* p : restored->getParameters())
            values[p->getName(100)] = p->getValue();
        return values;
    }

private:
    tq_host::ScopedPluginDataRoot data;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::map<juce::String, juce::AudioProcessorParameter*> by_name;
};

/** Parameters of `wanted` whose value in `found` the plug-in does not show as the wanted one,
    each with both values. */
juce::StringArray shown_otherwise(const Display& display, const std::map<juce::String, double>& wanted,
                                  const std::map<juce::String, double>& found)
{
    juce::StringArray differing;
    for (const auto& [name, value] : wanted)
    {
        const auto at = found.find(name);
        if (at == found.end())
            differing.add(name + " (missing)");
        else if (display.shown(name, at->second) != display.shown(name, value))
            differing.add(name + " (" + display.shown(name, at->second) + ", saved " +
                          display.shown(name, value) + ")");
    }
    return differing;
}

/** Parameters of `wanted` whose value the host holds (`host`) differs from the plug-in's, each with
    both values. */
juce::StringArray held_otherwise(const std::map<juce::String, double>& wanted,
                                 const std::map<juce::String, double>& host,
                                 const std::map<juce::String, double>& plugin)
{
    juce::StringArray differing;
    for (const auto& [name, value] : wanted)
    {
        const auto at_host = host.find(name);
        const auto at_plugin = plugin.find(name);
        if (at_host == host.end() || at_plugin == plugin.end())
            differing.add(name + " (missing)");
        else if (std::abs(at_host->second - at_plugin->second) > 1.0e-4)
            differing.add(name + " (Ardour " + juce::String(at_host->second, 4) + ", plug-in " +
                          juce::String(at_plugin->second, 4) + ")");
    }
    return differing;
}

class ArdourSessions : public testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(ArdourSessions, EveryAutomatableParameterComesBackAfterASaveAndAReload)
{
    const auto skip = reason_to_skip();
    if (!skip.empty())
        GTEST_SKIP() << skip;
    const auto& c = GetParam();
    const auto format = c.vst3_format ? vst3() : vst2();

    const Display display;
    const auto wanted = display.distinct_values();
    ASSERT_GT(wanted.size(), 250u);

    // Ardour's home (its plug-in cache) and the session's folder.
    const tq_test::TempDataRoot scratch;
    const auto home = scratch.root().getChildFile("home");
    const auto session = scratch.root().getChildFile("session");
    ASSERT_TRUE(home.createDirectory());
    const auto set_file = scratch.root().getChildFile("set.txt");
    {
        juce::StringArray lines;
        for (const auto& [name, value] : wanted)
            lines.add(name + "\t" + juce::String(value, 6));
        ASSERT_TRUE(set_file.replaceWithText(lines.joinIntoString("\n") + "\n"));
    }

    std::optional<tq_host::ScopedPluginDataRoot> data;
    const auto new_data_folder = [&]
    {
        data.reset();
        data.emplace();
        if (c.load_at_startup)
        {
            juce::StringPairArray settings;
            settings.set("plugin_load_at_startup", "1");
            tq_test::preset_user_properties(settings, "Tonquill-Vire");
        }
    };
    new_data_folder();
    const auto environment = [&]
    {
        return juce::StringArray{
            "LD_LIBRARY_PATH=" + ardour_folder().getFullPathName(), "HOME=" + home.getFullPathName(),
            "TONQUILL_DATA_ROOT=" + data->root().getFullPathName(),
            juce::String(format.search_variable) + "=" + format.search_folder.getFullPathName()};
    };

    // The session tool reads only Ardour's plug-in cache, which its scanner writes.
    const auto scan = run(environment(), {ardour_folder().getChildFile(format.scanner).getFullPathName(),
                                          "--force", format.binary.getFullPathName()});
    ASSERT_EQ(scan.exit_code, 0) << tail_of(scan.output);

    const auto session_step = [&](const char* step, const juce::File& values)
    {
        auto env = environment();
        env.addArray({juce::String("TQ_STEP=") + step, "TQ_SESSION_DIR=" + session.getFullPathName(),
                      "TQ_PLUGIN=Tonquill-Vire", juce::String("TQ_TYPE=") + format.ardour_type,
                      "TQ_SET=" + set_file.getFullPathName(), "TQ_VALUES=" + values.getFullPathName()});
        return run(env, {session_tool().getFullPathName(), session_script().getFullPathName()});
    };

    const auto set_values = scratch.root().getChildFile("set-values.txt");
    const auto saved = session_step("save", set_values);
    ASSERT_EQ(saved.exit_code, 0) << tail_of(saved.output);
    const auto first_state = plugin_state_in(session.getChildFile("project.ardour"));
    ASSERT_TRUE(first_state.isNotEmpty()) << "the saved session holds no state of the plug-in";
    // The host holds what it set before it saves.
    const auto not_set = shown_otherwise(display, wanted, read_values(set_values));
    ASSERT_TRUE(not_set.isEmpty()) << "not held before the save: " << not_set.joinIntoString(", ");

    if (c.empty_folder)
        new_data_folder();
    const auto reloaded_values = scratch.root().getChildFile("reloaded-values.txt");
    const auto reloaded = session_step("reload", reloaded_values);
    ASSERT_EQ(reloaded.exit_code, 0) << tail_of(reloaded.output);

    // Quiet in the host: the MIDI system's messages go to the plug-in's log, not to Ardour's output.
    for (const auto* step : {&saved, &reloaded})
        EXPECT_FALSE(step->output.contains("ALSA lib")) << tail_of(step->output);

    const auto lost = shown_otherwise(display, wanted, read_values(reloaded_values));
    std::cout << "[ ardour   ] " << format.label << ", Load at startup " << (c.load_at_startup ? "on" : "off")
              << ", " << (c.empty_folder ? "empty" : "same")
              << " data folder: " << (wanted.size() - (size_t)lost.size()) << " of " << wanted.size()
              << " automatable parameters came back" << std::endl;
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " of " << wanted.size()
                                << " parameters did not come back: " << lost.joinIntoString(", ");
    const auto second_state = plugin_state_in(session.getChildFile("project.ardour"));
    EXPECT_EQ(second_state, first_state) << "the plug-in state of the second save differs from the first";

    // The host holds the value the plug-in holds: Ardour's own value of each parameter, before
    // the save and after the reload, is the plug-in's value in the project it saved then.
    const auto before_save =
        held_otherwise(wanted, read_values(set_values), Display::held_after_restore(first_state));
    EXPECT_TRUE(before_save.isEmpty()) << before_save.size() << " of " << wanted.size()
                                       << " parameters are held otherwise by Ardour than by the plug-in "
                                          "before the save: "
                                       << before_save.joinIntoString(", ");
    const auto after_reload =
        held_otherwise(wanted, read_values(reloaded_values), Display::held_after_restore(second_state));
    EXPECT_TRUE(after_reload.isEmpty()) << after_reload.size() << " of " << wanted.size()
                                        << " parameters are held otherwise by Ardour than by the plug-in "
                                           "after the reload: "
                                        << after_reload.joinIntoString(", ");
}

INSTANTIATE_TEST_SUITE_P(Projects, ArdourSessions,
                         testing::Values(Case{true, false, false}, Case{true, false, true},
                                         Case{true, true, false}, Case{true, true, true},
                                         Case{false, false, false}, Case{false, false, true},
                                         Case{false, true, false}, Case{false, true, true}),
                         case_name);

namespace
{

/** How Ardour shows one control input of the plug-in (the session tool's "kinds" lines). */
struct Kind
{
    bool list = false;
    bool toggle = false;
    int steps = 0; ///< Ardour's count of steps, 0 for a continuous control
    juce::StringArray labels;
};

std::map<juce::String, Kind> read_kinds(const juce::File& file)
{
    std::map<juce::String, Kind> kinds;
    juce::StringArray lines;
    lines.addLines(file.loadFileAsString());
    for (const auto& line : lines)
    {
        auto fields = juce::StringArray::fromTokens(line, "\t", "");
        if (fields.size() < 5)
            continue;
        Kind k;
        k.list = fields[2] == "1";
        k.toggle = fields[3] == "1";
        k.steps = fields[4].getIntValue();
        if (fields.size() > 5 && fields[5].isNotEmpty())
            k.labels = juce::StringArray::fromTokens(fields[5], "|", "");
        kinds[fields[1]] = k;
    }
    return kinds;
}

/** Choices of the Vire patch, each with its value names in the order of their values. */
struct ChoiceCase
{
    const char* name;
    std::vector<const char*> labels; ///< all of them, or the first and the last with `count`
    int count;
};

const ChoiceCase choice_cases[] = {
    {"Arp Type", {"Up", "Down", "Up-Down1", "Up-Down2", "Played", "Random", "Chord 1", "Chord 2"}, 8},
    {"Osc1 Wave", {"Sin", "User 10"}, 74},
    {"Mod1 Source2", {"Direct", "Noise"}, 24},
};

/** An integer parameter: -128..127. */
constexpr const char* integer_case = "Osc1 Coarse";
constexpr int integer_case_steps = 256;

class ArdourParameterKinds : public testing::TestWithParam<bool>
{
};

std::string format_name(const testing::TestParamInfo<bool>& info)
{
    return info.param ? "Vst3" : "Vst2";
}

} // namespace

// Ardour sees every parameter of the VST3 and the VST2 with its steps (a two-valued one as a
// switch), so that its controls and automation move in the plug-in's steps, and an Ardour that
// lists VST3 choices offers each as a menu of its value names.
TEST_P(ArdourParameterKinds, ChoicesAreMenusOfTheirNamesAndEveryParameterHasItsSteps)
{
    const auto skip = reason_to_skip();
    if (!skip.empty())
        GTEST_SKIP() << skip;
    const bool vst3_format = GetParam();
    const auto format = vst3_format ? vst3() : vst2();

    const tq_test::TempDataRoot scratch;
    const tq_host::ScopedPluginDataRoot data;
    const auto home = scratch.root().getChildFile("home");
    ASSERT_TRUE(home.createDirectory());
    const auto set_file = scratch.root().getChildFile("set.txt");
    ASSERT_TRUE(set_file.replaceWithText(""));
    const juce::StringArray environment{
        "LD_LIBRARY_PATH=" + ardour_folder().getFullPathName(), "HOME=" + home.getFullPathName(),
        "TONQUILL_DATA_ROOT=" + data.root().getFullPathName(),
        juce::String(format.search_variable) + "=" + format.search_folder.getFullPathName()};
    const auto scan = run(environment, {ardour_folder().getChildFile(format.scanner).getFullPathName(),
                                        "--force", format.binary.getFullPathName()});
    ASSERT_EQ(scan.exit_code, 0) << tail_of(scan.output);

    const auto kinds_file = scratch.root().getChildFile("kinds.txt");
    auto env = environment;
    env.addArray({"TQ_STEP=save",
                  "TQ_SESSION_DIR=" + scratch.root().getChildFile("session").getFullPathName(),
                  "TQ_PLUGIN=Tonquill-Vire", juce::String("TQ_TYPE=") + format.ardour_type,
                  "TQ_SET=" + set_file.getFullPathName(),
                  "TQ_VALUES=" + scratch.root().getChildFile("values.txt").getFullPathName(),
                  "TQ_KINDS=" + kinds_file.getFullPathName()});
    const auto session = run(env, {session_tool().getFullPathName(), session_script().getFullPathName()});
    ASSERT_EQ(session.exit_code, 0) << tail_of(session.output);
    const auto kinds = read_kinds(kinds_file);
    ASSERT_GT(kinds.size(), 250u);

    int lists_with_labels = 0, stepped = 0, toggles = 0, continuous = 0;
    juce::StringArray not_stepped;
    for (const auto& [name, k] : kinds)
    {
        if (k.list && k.labels.size() >= 2)
            ++lists_with_labels;
        if (k.toggle)
            ++toggles;
        else if (k.steps >= 2)
            ++stepped;
        else
        {
            ++continuous;
            not_stepped.add(name);
        }
    }
    std::cout << "[ ardour   ] " << format.label << ": " << kinds.size() << " controls, " << lists_with_labels
              << " choices listed with their labels, " << stepped << " stepped, " << toggles << " switches, "
              << continuous << " continuous" << std::endl;
    RecordProperty("lists_with_labels", lists_with_labels);
    RecordProperty("stepped", stepped);
    RecordProperty("switches", toggles);

    // The plug-in's parameters all have steps: Ardour sees none as continuous.
    EXPECT_TRUE(not_stepped.isEmpty())
        << not_stepped.size() << " controls Ardour sees as continuous: " << not_stepped.joinIntoString(", ");

    // Ardour 7.3 reads a VST3 parameter's list flag but keeps no names for its items, and so
    // drops the flag again (a list without item names is none to it): only an Ardour that lists
    // VST3 choices shows them here. The flag itself is checked through the VST3 interfaces by
    // Vst3ParameterSteps.ChoicesAreListsOfTheirNames.
    const bool ardour_lists = lists_with_labels > 0;
    if (vst3_format && !ardour_lists)
        std::cout << "[ ardour   ] this Ardour lists no VST3 choice (it keeps no item names of a VST3 list)"
                  << std::endl;
    for (const auto& c : choice_cases)
    {
        const auto at = kinds.find(c.name);
        ASSERT_NE(at, kinds.end()) << c.name;
        const auto& k = at->second;
        EXPECT_EQ(k.steps, c.count) << c.name;
        if (!vst3_format || !ardour_lists)
            continue;
        // A VST3 choice is a menu of its value names.
        EXPECT_TRUE(k.list) << c.name;
        ASSERT_EQ(k.labels.size(), c.count) << c.name << ": " << k.labels.joinIntoString("|");
        if ((int)c.labels.size() == c.count)
        {
            for (int i = 0; i < c.count; ++i)
                EXPECT_EQ(k.labels[i], c.labels[(size_t)i]) << c.name << ", item " << i;
        }
        else
        {
            EXPECT_EQ(k.labels[0], c.labels.front()) << c.name;
            EXPECT_EQ(k.labels[c.count - 1], c.labels.back()) << c.name;
        }
    }
    const auto integer = kinds.find(integer_case);
    ASSERT_NE(integer, kinds.end()) << integer_case;
    EXPECT_FALSE(integer->second.list) << "an integer parameter is no menu";
    EXPECT_EQ(integer->second.steps, integer_case_steps) << integer_case;
}

INSTANTIATE_TEST_SUITE_P(Formats, ArdourParameterKinds, testing::Values(true, false), format_name);
