// The built plug-ins' instance lifecycle with a saved patch: values set by the host are saved, the
// instance is deleted, a new one restored from that state holds every value again (its own saved
// state, taken from its running parameters, equals the restored one) and shows them to the host,
// and so do later restores in the same instance. The restored patch is offered to the
// synthesizer: with no MIDI device on this machine the plug-in logs that it could not send it.
#include "HostSupport.h"
#include "Vst2Loader.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

namespace
{

/** Loading the saved patch is a user setting ("Load at startup"), off until set. */
void switch_patch_loading_on()
{
    juce::StringPairArray settings;
    settings.set("plugin_load_at_startup", "1");
    settings.set("midi_sets_dirty", "0");
    tq_test::preset_user_properties(settings, "Tonquill-Vire");
}

/** The patch parameters among the host parameters: no placeholder, no wrapper parameter, and
    none of the remote controls ("Custom n", the XY pads), which drive other parameters and are
    no part of a patch. */
std::vector<int> patch_parameters(const std::function<juce::String(int)>& name_of, int count,
                                  const std::function<bool(int)>& automatable)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
    {
        const auto name = name_of(i);
        if (automatable(i) && !name.startsWith("Reserved") && !name.startsWith("MIDI CC ") &&
            !name.startsWith("Custom ") && !name.startsWith("Xy"))
            out.push_back(i);
    }
    return out;
}

/** A spread of normalised values: each parameter gets its own. */
float probe(int i)
{
    return (float)((i * 37 + 11) % 101) / 100.0f;
}

/** The lines of the plug-in's log file under the data root ("" when there is none). */
juce::String log_text(const juce::File& root)
{
    for (const auto& file : root.findChildFiles(juce::File::findFiles, true, "tonquill.txt"))
        return file.loadFileAsString();
    return {};
}

int count_of(const juce::String& text, const juce::String& line)
{
    int count = 0;
    for (int at = text.indexOf(line); at >= 0; at = text.indexOf(at + 1, line))
        ++count;
    return count;
}

juce::String text_of(const std::vector<char>& chunk)
{
    return juce::String::fromUTF8(chunk.data(), (int)chunk.size());
}

/** Pumps messages until `done` holds. A restore from a host's thread reaches the plug-in's message
    thread in its own time: the tests wait for what it leaves, with a bound only for a hang. */
bool wait_for(const std::function<bool()>& done)
{
    return tq_test::pump_messages_until(done, 60000);
}

/** Set on the thread that plays the host's own thread. */
thread_local bool on_host_thread = false;

/** Runs `calls` on a thread of the host's own while this (the host's message) thread turns. */
void run_on_host_thread(const std::function<void()>& calls)
{
    std::atomic<bool> done{false};
    std::thread host(
        [&]
        {
            on_host_thread = true;
            calls();
            done = true;
        });
    tq_test::pump_messages_until([&] { return done.load(); }, 60000);
    host.join();
}

/** Two saves of one instance with every patch parameter moved in between: the patch parameters,
    each save's state and the values the host showed when it was taken. */
template <typename State>
struct TwoSaves
{
    std::vector<int> indices;
    std::vector<State> states;
    std::vector<std::vector<juce::String>> shown;
};

void save_twice(TwoSaves<juce::MemoryBlock>& saves)
{
    auto first = tq_host::load_vst3();
    ASSERT_NE(first, nullptr);
    first->prepareToPlay(44100.0, 256);
    auto& params = first->getParameters();
    saves.indices = patch_parameters([&](int i) { return params[i]->getName(100); }, params.size(),
                                     [&](int i) { return params[i]->isAutomatable(); });
    ASSERT_GT(saves.indices.size(), 100u);
    for (int round = 0; round < 2; ++round)
    {
        for (int i : saves.indices)
            params[i]->setValue(probe(i + round * 13));
        juce::Random random(5);
        ASSERT_TRUE(tq_host::process_noise_block<float>(*first, 256, random)); // the changes arrive
        // The plug-in takes them on its own message thread, which the host cannot watch: a pace.
        tq_test::pump_messages(50);
        std::vector<juce::String> values; // as the plug-in shows them (it quantises)
        for (int i : saves.indices)
            values.push_back(params[i]->getCurrentValueAsText());
        saves.shown.push_back(values);
        saves.states.emplace_back();
        first->getStateInformation(saves.states.back());
    }
    ASSERT_NE(saves.shown[0], saves.shown[1]);
    first->releaseResources();
}

void save_twice(TwoSaves<std::vector<char>>& saves)
{
    tq_test::Vst2Loader first(tq_host::vst2_library());
    ASSERT_NE(first.effect(), nullptr) << first.error();
    saves.indices = patch_parameters([&](int i) { return juce::String(first.parameter_name(i)); },
                                     first.num_parameters(), [&](int i) { return first.can_be_automated(i); });
    ASSERT_GT(saves.indices.size(), 100u);
    for (int round = 0; round < 2; ++round)
    {
        // Saved right away: host values not yet taken by the message thread are saved too.
        for (int i : saves.indices)
            first.set_parameter(i, probe(i + round * 13));
        std::vector<juce::String> values;
        for (int i : saves.indices)
            values.push_back(first.parameter_display(i));
        saves.shown.push_back(values);
        saves.states.push_back(first.get_chunk());
    }
    ASSERT_NE(saves.shown[0], saves.shown[1]);
}

/** A host parameter's name as a state's patch names its value: the words joined by "_", without
    ">" ("Osc1 Mod1 > Shape" is saved as "Osc1_Mod1_Shape"). */
juce::String saved_name(const juce::String& host_name)
{
    auto words = juce::StringArray::fromTokens(host_name, " ", "");
    words.removeString(">");
    words.removeEmptyStrings();
    return words.joinIntoString("_");
}

/** The positions in `indices` of the host parameters whose values the states carry: those whose
    name a state's patch values are saved under. */
std::vector<size_t> carried_by(const std::vector<juce::String>& state_texts, const std::vector<int>& indices,
                               const std::function<juce::String(int)>& name_of)
{
    std::vector<std::unique_ptr<juce::XmlElement>> documents;
    for (const auto& text : state_texts)
        documents.push_back(juce::parseXML(text));
    std::vector<size_t> carried;
    for (size_t k = 0; k < indices.size(); ++k)
    {
        const auto name = saved_name(name_of(indices[k]));
        for (const auto& document : documents)
        {
            auto* current = document != nullptr ? document->getChildByName("current_state") : nullptr;
            auto* values = current != nullptr ? current->getChildByName("Parameters") : nullptr;
            if (values != nullptr && values->hasAttribute(name))
            {
                carried.push_back(k);
                break;
            }
        }
    }
    return carried;
}

/** The value a hosted instance last told its host for each parameter (NaN: none since forget). */
class ToldValues : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ToldValues(const juce::Array<juce::AudioProcessorParameter*>& parameters)
        : watched(parameters), told((size_t)parameters.size())
    {
        forget();
        for (auto* p : watched)
            p->addListener(this);
    }
    ~ToldValues() override
    {
        for (auto* p : watched)
            p->removeListener(this);
    }

    void forget()
    {
        for (auto& value : told)
            value = std::numeric_limits<float>::quiet_NaN();
    }
    float last(int index) const { return told[(size_t)index].load(); }

private:
    void parameterValueChanged(int index, float value) override
    {
        if (index >= 0 && index < (int)told.size())
            told[(size_t)index] = value;
    }
    void parameterGestureChanged(int, bool) override {}

    juce::Array<juce::AudioProcessorParameter*> watched;
    std::vector<std::atomic<float>> told;
};

const juce::String not_sent = "load_plugin_state: Not sending MIDI as output port not open";

/** What every test starts from: a data root of its own, "Load at startup" on, and two saves of one
    instance of the format (`State` its saved state), every patch parameter moved in between. */
template <typename State> class Lifecycle : public testing::Test
{
protected:
    void SetUp() override
    {
        switch_patch_loading_on();
        save_twice(saves);
    }

    /** Waits until the log says that `count` restores tried to send their patch (without a
        device they could not), and checks it. */
    void expect_sends_tried(int count)
    {
        wait_for([&] { return count_of(log_text(data.root()), not_sent) >= count; });
        EXPECT_GE(count_of(log_text(data.root()), not_sent), count) << log_text(data.root());
    }

    tq_host::ScopedPluginDataRoot data;
    TwoSaves<State> saves;
};

} // namespace

class Vst3StateLifecycle : public Lifecycle<juce::MemoryBlock>
{
};
class Vst2StateLifecycle : public Lifecycle<std::vector<char>>
{
};

TEST_F(Vst3StateLifecycle, HostValuesComeBackInANewInstanceAndOnEveryLaterRestore)
{
    const auto& states = saves.states;
    const auto& saved = saves.shown;
    const auto& indices = saves.indices;

    auto second = tq_host::load_vst3();
    ASSERT_NE(second, nullptr);
    auto& params = second->getParameters();
    for (int round : {0, 1, 0})
    {
        const auto& state = states[(size_t)round];
        second->setStateInformation(state.getData(), (int)state.getSize());
        // Saved at once and again once the host shows the restored values: the restored state
        // both times.
        for (const char* when : {"at once", "once shown"})
        {
            juce::MemoryBlock now;
            second->getStateInformation(now);
            EXPECT_EQ(tq_host::comparable_state(tq_host::component_state_text(now)),
                      tq_host::comparable_state(tq_host::component_state_text(state)))
                << "restore of state " << round << ", saved " << when;
            // Parameters outside the patch (no MIDI, no image byte) keep their own values.
            int shown = 0;
            wait_for(
                [&]
                {
                    shown = 0;
                    for (size_t k = 0; k < indices.size(); ++k)
                        shown += params[indices[k]]->getCurrentValueAsText() == saved[(size_t)round][k] ? 1 : 0;
                    return shown > (int)indices.size() * 9 / 10;
                });
            EXPECT_GT(shown, (int)indices.size() * 9 / 10) << "restore of state " << round;
        }
        if (testing::Test::HasFailure())
            break;
    }
    // Each restore tried to send the patch; without a device the log says why it could not.
    expect_sends_tried(3);
}

TEST_F(Vst2StateLifecycle, HostValuesComeBackInANewInstanceAndOnEveryLaterRestore)
{
    const auto& chunks = saves.states;
    const auto& saved = saves.shown;
    const auto& indices = saves.indices;

    tq_test::Vst2Loader second(tq_host::vst2_library());
    ASSERT_NE(second.effect(), nullptr) << second.error();
    for (int round : {0, 1, 0})
    {
        second.set_chunk(chunks[(size_t)round]);
        // Saved at once and again once the host shows the restored values: the restored chunk
        // both times.
        for (const char* when : {"at once", "once shown"})
        {
            EXPECT_EQ(tq_host::comparable_state(text_of(second.get_chunk())),
                      tq_host::comparable_state(text_of(chunks[(size_t)round])))
                << "restore of chunk " << round << ", saved " << when;
            int shown = 0;
            wait_for(
                [&]
                {
                    shown = 0;
                    for (size_t k = 0; k < indices.size(); ++k)
                        shown += juce::String(second.parameter_display(indices[k])) == saved[(size_t)round][k] ? 1 : 0;
                    return shown > (int)indices.size() * 9 / 10;
                });
            EXPECT_GT(shown, (int)indices.size() * 9 / 10) << "restore of chunk " << round;
        }
        if (testing::Test::HasFailure())
            break;
    }
    expect_sends_tried(3);
}

// Hosts read the parameters right after their state call returns (automation lanes, undo
// snapshots, validators): every value the state carries is in place by then, the host has been
// told, and a save right after gives the restored state. The call comes from the host's message
// thread and from a thread of its own, many times over: a restore that lagged behind would show
// in some rounds.
TEST_F(Vst3StateLifecycle, EveryValueTheStateCarriesIsInPlaceWhenTheRestoreReturns)
{

    auto instance = tq_host::load_vst3();
    ASSERT_NE(instance, nullptr);
    auto& params = instance->getParameters();
    const auto carried =
        carried_by({tq_host::component_state_text(saves.states[0]), tq_host::component_state_text(saves.states[1])},
                   saves.indices, [&](int i) { return params[i]->getName(100); });
    ASSERT_GT(carried.size(), 100u);
    ToldValues told(params);

    for (int round = 0; round < 24; ++round)
    {
        const size_t which = (size_t)round % 2; // every round moves the parameters
        const bool from_host_thread = round % 4 >= 2;
        const auto& state = saves.states[which];
        std::vector<float> before, held, told_now;
        for (size_t k : carried)
            before.push_back(params[saves.indices[k]]->getValue());
        told.forget();
        juce::MemoryBlock after;
        const auto restore = [&]
        {
            instance->setStateInformation(state.getData(), (int)state.getSize());
            for (size_t k : carried)
            {
                held.push_back(params[saves.indices[k]]->getValue());
                told_now.push_back(told.last(saves.indices[k]));
            }
            instance->getStateInformation(after);
        };
        if (from_host_thread)
            run_on_host_thread(restore);
        else
            restore();

        int wrong = 0, untold = 0;
        juce::String first_wrong;
        for (size_t n = 0; n < carried.size(); ++n)
        {
            const int i = saves.indices[carried[n]];
            const auto shown = params[i]->getText(held[n], 100);
            if (shown != saves.shown[which][carried[n]])
            {
                if (wrong++ == 0)
                    first_wrong = params[i]->getName(100) + " shows " + shown + ", saved " +
                                  saves.shown[which][carried[n]];
            }
            if (held[n] != before[n] && told_now[n] != held[n])
                ++untold;
        }
        const auto where = "round " + std::to_string(round) + (from_host_thread ? ", host thread" : ", message thread");
        EXPECT_EQ(wrong, 0) << where << " of " << carried.size() << " values; first: " << first_wrong;
        EXPECT_EQ(untold, 0) << where << ": changed values the host was not told";
        EXPECT_EQ(tq_host::comparable_state(tq_host::component_state_text(after)),
                  tq_host::comparable_state(tq_host::component_state_text(state)))
            << where;
        if (HasFailure())
            break;
    }
}

TEST_F(Vst2StateLifecycle, EveryValueTheStateCarriesIsInPlaceWhenTheRestoreReturns)
{

    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    const auto carried = carried_by({text_of(saves.states[0]), text_of(saves.states[1])}, saves.indices,
                                    [&](int i) { return juce::String(plugin.parameter_name(i)); });
    ASSERT_GT(carried.size(), 100u);

    for (int round = 0; round < 24; ++round)
    {
        const size_t which = (size_t)round % 2;
        const bool from_host_thread = round % 4 >= 2;
        const auto& chunk = saves.states[which];
        std::vector<float> before, held, told;
        std::vector<juce::String> shown;
        for (size_t k : carried)
            before.push_back(plugin.get_parameter(saves.indices[k]));
        plugin.forget_automation();
        std::vector<char> after;
        const auto restore = [&]
        {
            plugin.set_chunk(chunk);
            for (size_t k : carried)
            {
                const int i = saves.indices[k];
                shown.push_back(plugin.parameter_display(i));
                held.push_back(plugin.get_parameter(i));
                told.push_back(plugin.last_automation(i));
            }
            after = plugin.get_chunk();
        };
        if (from_host_thread)
            run_on_host_thread(restore);
        else
            restore();

        int wrong = 0, untold = 0;
        juce::String first_wrong;
        for (size_t n = 0; n < carried.size(); ++n)
        {
            if (shown[n] != saves.shown[which][carried[n]])
            {
                if (wrong++ == 0)
                    first_wrong = juce::String(plugin.parameter_name(saves.indices[carried[n]])) + " shows " +
                                  shown[n] + ", saved " + saves.shown[which][carried[n]];
            }
            if (held[n] != before[n] && told[n] != held[n])
                ++untold;
        }
        const auto where = "round " + std::to_string(round) + (from_host_thread ? ", host thread" : ", message thread");
        EXPECT_EQ(wrong, 0) << where << " of " << carried.size() << " values; first: " << first_wrong;
        EXPECT_EQ(untold, 0) << where << ": changed values the host was not told";
        EXPECT_EQ(tq_host::comparable_state(text_of(after)), tq_host::comparable_state(text_of(chunk))) << where;
        if (HasFailure())
            break;
    }
}

TEST_F(Vst2StateLifecycle, StateCallsFromAHostThreadHoldingItsLockNeitherHangNorLoseState)
{
    const auto& chunks = saves.states;
    const auto& saved = saves.shown;
    const auto& indices = saves.indices;

    // A host whose callbacks take its dispatch lock: a plug-in thread calling back (the restored
    // values told to the host) waits while the host's thread holds it. The wait gives up only
    // when the test has to end a hang. (Declared before the plug-in, which calls back until it
    // is deleted.)
    std::recursive_timed_mutex host_lock;
    std::atomic<bool> give_up{false};
    std::atomic<int> waited_callbacks{0};
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    plugin.set_callback_hook(
        [&](int)
        {
            if (on_host_thread)
                return;
            while (!host_lock.try_lock_for(std::chrono::milliseconds(20)))
            {
                ++waited_callbacks;
                if (give_up.load())
                    return;
            }
            host_lock.unlock();
        });

    std::atomic<bool> done{false};
    std::vector<juce::String> read_back;
    std::thread host(
        [&]
        {
            on_host_thread = true;
            std::lock_guard<std::recursive_timed_mutex> guard(host_lock);
            for (int round : {0, 1, 0})
            {
                plugin.set_chunk(chunks[(size_t)round]);
                read_back.push_back(text_of(plugin.get_chunk()));
            }
            done = true;
        });
    const bool finished = tq_test::pump_messages_until([&] { return done.load(); }, 20000);
    give_up = true;
    host.join();
    ASSERT_TRUE(finished) << "the state calls waited while the host held its lock";

    ASSERT_EQ(read_back.size(), 3u);
    for (size_t k = 0; k < read_back.size(); ++k)
        EXPECT_EQ(tq_host::comparable_state(read_back[k]),
                  tq_host::comparable_state(text_of(chunks[k == 1 ? 1u : 0u])))
            << "state read back after restore " << k;

    // Once the host lets go, the last restore is applied: the host sees its values.
    int equal = 0;
    wait_for(
        [&]
        {
            equal = 0;
            for (size_t k = 0; k < indices.size(); ++k)
                equal += juce::String(plugin.parameter_display(indices[k])) == saved[0][k] ? 1 : 0;
            return equal > (int)indices.size() * 9 / 10;
        });
    EXPECT_GT(equal, (int)indices.size() * 9 / 10);
    EXPECT_EQ(tq_host::comparable_state(text_of(plugin.get_chunk())), tq_host::comparable_state(text_of(chunks[0])));
}
