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

const juce::String not_sent = "load_plugin_state: Not sending MIDI as output port not open";

} // namespace

TEST(Vst3StateLifecycle, HostValuesComeBackInANewInstanceAndOnEveryLaterRestore)
{
    tq_host::ScopedPluginDataRoot data;
    switch_patch_loading_on();

    std::vector<juce::MemoryBlock> states;
    std::vector<std::vector<juce::String>> saved;
    std::vector<int> indices;
    {
        auto first = tq_host::load_vst3();
        ASSERT_NE(first, nullptr);
        first->prepareToPlay(44100.0, 256);
        auto& params = first->getParameters();
        indices = patch_parameters([&](int i) { return params[i]->getName(100); }, params.size(),
                                   [&](int i) { return params[i]->isAutomatable(); });
        ASSERT_GT(indices.size(), 100u);
        for (int round = 0; round < 2; ++round)
        {
            for (int i : indices)
                params[i]->setValue(probe(i + round * 13));
            juce::Random random(5);
            ASSERT_TRUE(tq_host::process_noise_block<float>(*first, 256, random)); // the changes arrive
            tq_test::pump_messages(50);
            std::vector<juce::String> values; // as the plug-in shows them (it quantises)
            for (int i : indices)
                values.push_back(params[i]->getCurrentValueAsText());
            saved.push_back(values);
            states.emplace_back();
            first->getStateInformation(states.back());
        }
        ASSERT_NE(saved[0], saved[1]);
        first->releaseResources();
    }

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
    wait_for([&] { return count_of(log_text(data.root()), not_sent) >= 3; });
    EXPECT_GE(count_of(log_text(data.root()), not_sent), 3) << log_text(data.root());
}

TEST(Vst2StateLifecycle, HostValuesComeBackInANewInstanceAndOnEveryLaterRestore)
{
    tq_host::ScopedPluginDataRoot data;
    switch_patch_loading_on();

    std::vector<std::vector<char>> chunks;
    std::vector<std::vector<juce::String>> saved;
    std::vector<int> indices;
    {
        tq_test::Vst2Loader first(tq_host::vst2_library());
        ASSERT_NE(first.effect(), nullptr) << first.error();
        indices = patch_parameters([&](int i) { return juce::String(first.parameter_name(i)); },
                                   first.num_parameters(), [&](int i) { return first.can_be_automated(i); });
        ASSERT_GT(indices.size(), 100u);
        for (int round = 0; round < 2; ++round)
        {
            // Saved right away: host values not yet taken by the message thread are saved too.
            for (int i : indices)
                first.set_parameter(i, probe(i + round * 13));
            std::vector<juce::String> values;
            for (int i : indices)
                values.push_back(first.parameter_display(i));
            saved.push_back(values);
            chunks.push_back(first.get_chunk());
        }
        ASSERT_NE(saved[0], saved[1]);
    }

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
    wait_for([&] { return count_of(log_text(data.root()), not_sent) >= 3; });
    EXPECT_GE(count_of(log_text(data.root()), not_sent), 3) << log_text(data.root());
}

TEST(Vst2StateLifecycle, StateCallsFromAHostThreadHoldingItsLockNeitherHangNorLoseState)
{
    tq_host::ScopedPluginDataRoot data;
    switch_patch_loading_on();

    std::vector<std::vector<char>> chunks;
    std::vector<std::vector<juce::String>> saved;
    std::vector<int> indices;
    {
        tq_test::Vst2Loader first(tq_host::vst2_library());
        ASSERT_NE(first.effect(), nullptr) << first.error();
        indices = patch_parameters([&](int i) { return juce::String(first.parameter_name(i)); },
                                   first.num_parameters(), [&](int i) { return first.can_be_automated(i); });
        for (int round = 0; round < 2; ++round)
        {
            for (int i : indices)
                first.set_parameter(i, probe(i + round * 7));
            std::vector<juce::String> values;
            for (int i : indices)
                values.push_back(first.parameter_display(i));
            saved.push_back(values);
            chunks.push_back(first.get_chunk());
        }
    }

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
