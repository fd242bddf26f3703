// Plug-in state saved and restored from a host's own thread while the message thread is busy:
// the calls end while it is still busy, a save holds the values running now, a read right after a
// restore gives the restored state, and the message thread applies the restores once it is free.
#include "BridgeRig.h"

#include "core/Xml.h"

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <thread>

using tq_bridge::BridgeRig;

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{

juce::MemoryBlock state_of(BridgeRig& rig)
{
    juce::MemoryBlock block;
    rig.processor->getStateInformation(block);
    return block;
}

std::unique_ptr<juce::XmlElement> document(const juce::MemoryBlock& block)
{
    return qvr_app::parse_xml_strict(block.toString());
}

/** The patch value saved under `attribute` in a state document, -1 without one. */
int saved_value(const juce::MemoryBlock& block, const juce::String& attribute)
{
    auto doc = document(block);
    auto* current = doc != nullptr ? doc->getChildByName("current_state") : nullptr;
    auto* values = current != nullptr ? current->getChildByName("Parameters") : nullptr;
    if (values == nullptr)
        return -1;
    return values->getIntAttribute(attribute, -1);
}

int saved_channel(const juce::MemoryBlock& block)
{
    auto doc = document(block);
    auto* instance = doc != nullptr ? doc->getChildByName("per_instance") : nullptr;
    return instance != nullptr ? instance->getIntAttribute("midi_ch_0", -99) : -99;
}

/** Counts the restores the processor applied. */
struct Restores : public qvr_audio_app::AudioProcessor_Base::Listener
{
    void plugin_state_changed(bool) override { ++applied; }
    int applied = 0;
};

/** Dispatches what is queued for the message thread now. */
void drain_messages()
{
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
}

/** Runs `host_calls` on a thread of its own while this (the message) thread dispatches nothing;
    answers whether the calls ended before the hang guard gave up. */
bool run_while_message_thread_blocked(const std::function<void()>& host_calls)
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread host(
        [&]
        {
            host_calls();
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
            ended.notify_all();
        });
    bool finished = false;
    {
        std::unique_lock<std::mutex> lock(mutex);
        finished = ended.wait_for(lock, std::chrono::seconds(20), [&] { return done; });
    }
    if (!finished)
        tq_test::pump_messages_until([&] { std::lock_guard<std::mutex> lock(mutex); return done; }, 20000);
    host.join();
    return finished;
}

} // namespace

TEST(StateFromHostThreads, SaveAndRestoreEndWhileTheMessageThreadIsBusy)
{
    juce::MemoryBlock other;
    {
        BridgeRig a;
        a.connect();
        a.param("/osc0/drift").set_val(9);
        a.midi().get_port(0)->channel = 7;
        other = state_of(a);
    }

    BridgeRig b;
    b.connect();
    const auto drift = b.param("/osc0/drift").joined_name;
    b.app->get_app_state()->set_property("plugin_load_at_startup", true);
    drain_messages(); // the start-up's posted work is done
    // Changed after the instance last built its state: a save must carry it all the same.
    b.param("/osc0/drift").set_val(33);
    const int channel = b.midi().get_port(0)->channel.load();

    Restores restores;
    b.processor->add_listener(&restores);
    juce::MemoryBlock saved, after_restore, after_second_restore;
    ASSERT_TRUE(run_while_message_thread_blocked(
        [&]
        {
            b.processor->getStateInformation(saved);
            b.processor->setStateInformation(other.getData(), (int)other.getSize());
            b.processor->getStateInformation(after_restore);
            b.processor->setStateInformation(saved.getData(), (int)saved.getSize());
            b.processor->getStateInformation(after_second_restore);
        }))
        << "the host's calls waited for the busy message thread";

    // The save is complete and holds what runs now.
    auto saved_doc = document(saved);
    ASSERT_NE(saved_doc, nullptr);
    EXPECT_EQ(saved_doc->getNumChildElements(), 3);
    EXPECT_EQ(saved_value(saved, drift), 33);
    EXPECT_EQ(saved_channel(saved), channel);

    // Each read right after a restore gives the state that restore leaves.
    EXPECT_EQ(saved_value(after_restore, drift), 9);
    EXPECT_EQ(saved_channel(after_restore), 7);
    EXPECT_EQ(saved_value(after_second_restore, drift), 33);
    EXPECT_EQ(saved_channel(after_second_restore), channel);
    EXPECT_EQ(document(after_second_restore)->getNumChildElements(), 3);

    // Once free, the message thread applies the restores in order: the last one stays.
    drain_messages();
    EXPECT_EQ(restores.applied, 2);
    EXPECT_EQ(b.param("/osc0/drift").get_value(), 33);
    EXPECT_EQ(b.midi().get_port(0)->channel.load(), channel);
    EXPECT_EQ(saved_value(state_of(b), drift), 33);
    b.processor->remove_listener(&restores);
}

TEST(StateFromHostThreads, ASaveAfterRestoresInARowGivesTheLastOnesStateEveryTime)
{
    // Two projects' states, each with its own patch value and port 0 channel.
    std::vector<juce::MemoryBlock> projects;
    for (const auto& [value, channel] : {std::pair{9, 7}, std::pair{21, 5}})
    {
        BridgeRig other;
        other.connect();
        other.param("/osc0/drift").set_val(value);
        other.midi().get_port(0)->channel = channel;
        projects.push_back(state_of(other));
    }

    BridgeRig rig;
    rig.connect();
    const auto drift = rig.param("/osc0/drift").joined_name;
    rig.app->get_app_state()->set_property("plugin_load_at_startup", true);
    drain_messages();
    rig.param("/osc0/drift").set_val(33);

    // Both restores are handed over before the message thread runs either; the saves that follow
    // give the state the second one leaves, and the same document each time.
    juce::MemoryBlock first_save, second_save;
    ASSERT_TRUE(run_while_message_thread_blocked(
        [&]
        {
            for (const auto& project : projects)
                rig.processor->setStateInformation(project.getData(), (int)project.getSize());
            rig.processor->getStateInformation(first_save);
            rig.processor->getStateInformation(second_save);
        }));
    EXPECT_EQ(saved_value(first_save, drift), 21);
    EXPECT_EQ(saved_channel(first_save), 5);
    EXPECT_EQ(document(first_save)->getNumChildElements(), 3);
    EXPECT_EQ(second_save.toString(), first_save.toString());

    drain_messages();
    EXPECT_EQ(rig.param("/osc0/drift").get_value(), 21);
    EXPECT_EQ(saved_value(state_of(rig), drift), 21);
    EXPECT_EQ(saved_channel(state_of(rig)), 5);
}

TEST(StateFromHostThreads, ASaveFromAHostThreadFollowsEveryChangeOfTheRunningPatch)
{
    BridgeRig rig(
        [](tq_bridge::TestTable& t)
        {
            tq_bridge::small_table(t);
            t.add(qvr_midi::Parameter("/patch/name").set_text(16).set_type(6).set_not_automatable());
        });
    rig.connect();
    const auto drift = rig.param("/osc0/drift").joined_name;
    drain_messages();
    for (int value : {11, 12, 13})
    {
        rig.param("/osc0/drift").set_val(value);
        juce::MemoryBlock saved;
        ASSERT_TRUE(run_while_message_thread_blocked([&] { rig.processor->getStateInformation(saved); }));
        EXPECT_EQ(saved_value(saved, drift), value);
    }
    // What the message thread saves and what a host thread saves are the same document.
    drain_messages();
    juce::MemoryBlock from_host;
    ASSERT_TRUE(run_while_message_thread_blocked([&] { rig.processor->getStateInformation(from_host); }));
    EXPECT_EQ(from_host.toString(), state_of(rig).toString());

    // After a save on the message thread, a change of the patch's name or of a value and a change
    // back each reach the next save from a host thread.
    const auto saved_name = [](const juce::MemoryBlock& block)
    {
        auto doc = document(block);
        auto* current = doc != nullptr ? doc->getChildByName("current_state") : nullptr;
        return current != nullptr ? current->getStringAttribute("name") : juce::String("?");
    };
    const auto host_save = [&]
    {
        juce::MemoryBlock saved;
        EXPECT_TRUE(run_while_message_thread_blocked([&] { rig.processor->getStateInformation(saved); }));
        return saved;
    };
    const auto built = state_of(rig);
    rig.param("/patch/name").set_val(juce::String("Glass Choir"), true, false);
    EXPECT_EQ(saved_name(host_save()), "Glass Choir");
    rig.param("/osc0/drift").set_val(40);
    EXPECT_EQ(saved_value(host_save(), drift), 40);
    rig.param("/osc0/drift").set_val(13);
    rig.param("/patch/name").set_val(saved_name(built), true, false);
    EXPECT_EQ(host_save().toString(), built.toString());
}

TEST(StateFromHostThreads, ASaveFromAHostThreadHoldsAChangeTheHostQueuedJustBefore)
{
    BridgeRig rig;
    rig.connect();
    const auto drift = rig.param("/osc0/drift").joined_name;
    drain_messages();
    // Saved on the message thread, then from a host thread with nothing changed between.
    state_of(rig);
    for (float normalised : {0.25f, 0.75f})
    {
        juce::MemoryBlock unchanged, saved;
        ASSERT_TRUE(run_while_message_thread_blocked(
            [&]
            {
                rig.processor->getStateInformation(unchanged);
                // The host moves the parameter from its own thread and saves at once, before the
                // message thread has applied the change.
                rig.host_of("/osc0/drift").setValueNotifyingHost(normalised);
                rig.processor->getStateInformation(saved);
            }));
        drain_messages();
        const int applied = rig.param("/osc0/drift").get_value();
        EXPECT_NE(saved_value(unchanged, drift), applied) << normalised;
        EXPECT_EQ(saved_value(saved, drift), applied) << normalised;
    }
}

TEST(StateFromHostThreads, ARestoreWaitsUntilTheHostsCallHasReturned)
{
    BridgeRig rig;
    rig.connect();
    rig.app->get_app_state()->set_property("plugin_load_at_startup", true);
    drain_messages(); // the start-up's posted work is done
    rig.param("/osc0/drift").set_val(9);
    const auto nine = state_of(rig);
    rig.param("/osc0/drift").set_val(33);

    Restores restores;
    rig.processor->add_listener(&restores);
    // The host's thread hands the restore over and is still inside its call (a wrapper's state
    // call ends after ours returns) while the message thread turns.
    std::mutex mutex;
    std::condition_variable changed;
    bool handed = false, released = false;
    std::thread host(
        [&]
        {
            const qvr_audio_app::AudioProcessor_Base::HostStateCall call(*rig.processor);
            rig.processor->setStateInformation(nine.getData(), (int)nine.getSize());
            std::unique_lock<std::mutex> lock(mutex);
            handed = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
        });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return handed; }));
    }
    // A bounded wait: nothing may apply the restore while the host's call runs.
    tq_test::pump_messages(100);
    EXPECT_EQ(restores.applied, 0) << "applied while the host's call was still running";
    EXPECT_EQ(rig.param("/osc0/drift").get_value(), 33);

    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    host.join();
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return restores.applied == 1; }));
    EXPECT_EQ(rig.param("/osc0/drift").get_value(), 9);
    rig.processor->remove_listener(&restores);
}

TEST(StateFromHostThreads, RestoresFromAHostThreadApplyInTheOrderTheHostGaveThem)
{
    BridgeRig rig;
    rig.connect();
    rig.app->get_app_state()->set_property("plugin_load_at_startup", true);
    drain_messages();
    const auto drift = rig.param("/osc0/drift").joined_name;
    std::vector<juce::MemoryBlock> states;
    for (int value : {9, 40})
    {
        rig.param("/osc0/drift").set_val(value);
        states.push_back(state_of(rig));
    }
    rig.param("/osc0/drift").set_val(33);

    Restores restores;
    rig.processor->add_listener(&restores);
    // Two restores in a row inside one call of a wrapper, the message thread turning in between
    // (the first one's run is put off while the call lasts): the second one stays.
    for (int round = 0; round < 8; ++round)
    {
        std::mutex mutex;
        std::condition_variable changed;
        int step = 0;
        std::thread host(
            [&]
            {
                const qvr_audio_app::AudioProcessor_Base::HostStateCall call(*rig.processor);
                rig.processor->setStateInformation(states[0].getData(), (int)states[0].getSize());
                std::unique_lock<std::mutex> lock(mutex);
                step = 1;
                changed.notify_all();
                changed.wait(lock, [&] { return step == 2; });
                lock.unlock();
                rig.processor->setStateInformation(states[1].getData(), (int)states[1].getSize());
            });
        {
            std::unique_lock<std::mutex> lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return step == 1; }));
        }
        tq_test::settle();
        {
            std::lock_guard<std::mutex> lock(mutex);
            step = 2;
            changed.notify_all();
        }
        host.join();
        ASSERT_TRUE(tq_test::pump_messages_until([&] { return restores.applied == 2 * (round + 1); }));
        EXPECT_EQ(rig.param("/osc0/drift").get_value(), 40) << "round " << round;
        EXPECT_EQ(saved_value(state_of(rig), drift), 40) << "round " << round;
        EXPECT_NEAR(rig.host_of("/osc0/drift").getValue(), 40.0f / 127.0f, 1.0e-6f) << "round " << round;
    }
    rig.processor->remove_listener(&restores);
}

TEST(StateFromHostThreads, TheHostHoldsTheRestoredValuesWhenARestoreFromItsThreadReturns)
{
    // The patch values to restore, in the units the host sees: (v - min) / (max - min).
    struct Case
    {
        const char* path;
        int value;
        float host_value;
    };
    const Case cases[] = {
        {"/osc0/drift", 9, 9.0f / 127.0f},     // a CC dial
        {"/filter/cutoff", 33, 33.0f / 127.0f}, // an NRPN dial
        {"/osc0/sync", 0, 0.0f},                // an on/off whose default is on
        {"/osc0/wave", 2, 1.0f},                // the last of three items
        {"/filter/mode", 0, 0.0f},              // the first of two items, default the second
    };
    juce::MemoryBlock restored;
    {
        BridgeRig a;
        a.connect();
        for (const auto& c : cases)
            a.param(c.path).set_val(c.value);
        restored = state_of(a);
    }

    // The same restore from the message thread: what the synthesizer receives then.
    juce::StringArray sent_by_message_thread;
    {
        BridgeRig c;
        c.connect();
        c.app->get_app_state()->set_property("plugin_load_at_startup", true);
        drain_messages();
        c.processor->setStateInformation(restored.getData(), (int)restored.getSize());
        drain_messages();
        sent_by_message_thread = c.sent();
    }
    ASSERT_EQ(sent_by_message_thread.size(), 1) << "the patch goes as one dump";

    BridgeRig b;
    b.connect();
    b.app->get_app_state()->set_property("plugin_load_at_startup", true);
    drain_messages();
    b.host.clear();

    // The host reads its parameters right after its call returns, while the message thread is
    // still busy; then, as some hosts do, it plays the values it was told back to the plug-in.
    std::vector<float> read_back;
    std::vector<std::pair<int, float>> told;
    ASSERT_TRUE(run_while_message_thread_blocked(
        [&]
        {
            b.processor->setStateInformation(restored.getData(), (int)restored.getSize());
            for (const auto& c : cases)
                read_back.push_back(b.host_of(c.path).getValue());
            told = b.host.values;
            for (const auto& c : cases)
                b.host_of(c.path).setValueNotifyingHost(c.host_value);
        }));
    ASSERT_EQ(read_back.size(), std::size(cases));
    for (size_t k = 0; k < std::size(cases); ++k)
    {
        const auto& c = cases[k];
        EXPECT_NEAR(read_back[k], c.host_value, 1.0e-6f) << c.path;
        // The host was told each value during its call.
        const int index = b.host_of(c.path).getParameterIndex();
        const auto last = std::find_if(told.rbegin(), told.rend(),
                                       [index](const auto& entry) { return entry.first == index; });
        ASSERT_NE(last, told.rend()) << c.path << ": the host was not told";
        EXPECT_NEAR(last->second, c.host_value, 1.0e-6f) << c.path;
    }
    EXPECT_TRUE(b.sent().isEmpty()) << "the synthesizer hears of the patch from the message thread";

    // Once the message thread runs the restore, the synthesizer receives what a restore on the
    // message thread sends (the values the host played back add nothing), and the records and
    // the host agree.
    tq_test::settle();
    EXPECT_EQ(b.sent().joinIntoString("\n"), sent_by_message_thread.joinIntoString("\n"));
    for (const auto& c : cases)
    {
        EXPECT_EQ(b.param(c.path).get_value(), c.value) << c.path;
        EXPECT_NEAR(b.host_of(c.path).getValue(), c.host_value, 1.0e-6f) << c.path;
    }
}

TEST(StateFromHostThreads, ARestoreFromAHostThreadWhileAnOlderHostChangeIsBeingAppliedKeepsTheRestoredValue)
{
    juce::MemoryBlock restored;
    {
        BridgeRig a;
        a.connect();
        a.param("/osc0/drift").set_val(90);
        restored = state_of(a);
    }
    BridgeRig b;
    b.connect();
    b.app->get_app_state()->set_property("plugin_load_at_startup", true);
    drain_messages();
    auto& table = b.table();
    auto& drift = b.param("/osc0/drift");
    auto& host = b.host_of("/osc0/drift");
    drift.set_val(10);
    const float old_value = 30.0f / 127.0f, restored_value = 90.0f / 127.0f;

    // The host moves the parameter on its audio thread: the change waits for the message thread.
    std::thread audio([&] { host.setValue(old_value); });
    audio.join();
    // The message thread's drain takes the change from its slot...
    qvr_midi::Parameters::QueuedHostChange change;
    ASSERT_TRUE(table.take_queued_host_change(host.getParameterIndex(), change));
    ASSERT_FLOAT_EQ(change.normalised, old_value);
    // ...and before it has applied it, the host restores a state from another thread, which
    // supersedes the waiting change.
    std::thread restore([&]
                        { b.processor->setStateInformation(restored.getData(), (int)restored.getSize()); });
    restore.join();
    EXPECT_NEAR(host.getValue(), restored_value, 1.0e-6f);
    int queued = -1;
    EXPECT_TRUE(table.get_queued_host_value(drift, queued));
    EXPECT_EQ(queued, 90) << "a save now carries the restored value";

    // The drain applies what it took, and runs again: the record ends with the value the host
    // holds, before the message thread has run the posted restore.
    table.apply_queued_host_change(change);
    table.apply_queued_host_changes();
    EXPECT_FALSE(table.get_queued_host_value(drift, queued)) << "nothing is left for the message thread";
    EXPECT_EQ(drift.get_value(), 90) << "the older host change won over the restore";
    EXPECT_NEAR(host.getValue(), restored_value, 1.0e-6f);

    // Once the posted restore has run, both still hold the restored value.
    tq_test::settle();
    EXPECT_EQ(drift.get_value(), 90);
    EXPECT_NEAR(host.getValue(), restored_value, 1.0e-6f);
    EXPECT_EQ(saved_value(state_of(b), drift.joined_name), 90);
}
