// The built plug-ins under concurrent use: an audio thread processes without pause while the
// message thread works the editor, the state and the parameters; several instances live in one
// process at once; an instance is created on one thread and processed on another.
#include "HostSupport.h"
#include "Vst2Loader.h"

#include <atomic>
#include <thread>

namespace
{

/** Runs `block` again and again on its own thread until stopped; counts blocks and failures. */
class AudioThread
{
public:
    // The thread starts inside the initialiser list, so `block_function` may be called before the
    // constructor returns. Whatever it captures must be ready by then and must outlive this
    // object.
    explicit AudioThread(std::function<bool(juce::Random&)> block_function)
        : block(std::move(block_function)), thread([this] { run(); })
    {
    }

    // Joins on every way out of a test. A failing ASSERT returns from the middle of the test body,
    // and destroying a std::thread that is still joinable would terminate the whole process.
    ~AudioThread() { stop(); }

    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

    void stop()
    {
        // The flag is read only between blocks, so a block in progress runs to its end before the
        // join returns. A second call, such as the destructor's after an explicit stop, finds the
        // thread no longer joinable and does nothing.
        running = false;
        if (thread.joinable())
            thread.join();
    }

    /** Waits (turning the test's message loop) until at least `count` blocks have run. */
    bool wait_for_blocks(int count)
    {
        // The target counts from now, and a block counts when it ends. With 10 blocks done and the
        // eleventh in progress, a count of 2 waits for 12, so at least one block both starts and
        // ends after the call. A recorded failure also ends the wait with true; the tests report
        // it through their final check of `failures`.
        const int target = blocks.load() + count;
        return tq_test::pump_messages_until([&] { return blocks.load() >= target || failures.load() > 0; },
                                            5000);
    }

    std::atomic<int> blocks{0}, failures{0};

private:
    void run()
    {
        // Shared by all audio threads of the process and atomic because several may start
        // together. The first draws 7000, the next 7001, so that parallel instances do not process
        // the same random sequence.
        static std::atomic<juce::int64> seeds{7000};
        juce::Random random(seeds++);
        while (running)
        {
            // The failure is counted before the block is, so whoever sees the new block count also
            // sees the failure that belongs to it.
            if (!block(random))
                ++failures;
            ++blocks;
        }
    }

    std::function<bool(juce::Random&)> block;
    std::atomic<bool> running{true};
    // Must stay the last member: members are initialised in order of declaration, and the new
    // thread uses `block`, `running` and both counters at once.
    std::thread thread;
};

/** The block size every instance here is prepared for; blocks vary from 1 frame up to it. */
constexpr int max_block = 512;

bool vst3_block(juce::AudioPluginInstance& instance, juce::Random& random)
{
    // nextInt(512) yields 0 to 511, so a block has 1 to 512 frames: never empty and never above
    // the prepared size.
    const int frames = 1 + random.nextInt(max_block);
    return tq_host::process_noise_block<float>(instance, frames, random);
}

bool vst2_block(tq_test::Vst2Loader& plugin, juce::Random& random)
{
    const int frames = 1 + random.nextInt(max_block);
    // The buffers go in filled with noise, so a plug-in that leaves its outputs untouched fails
    // the silence check below just as one that writes sound does.
    auto outputs = tq_host::noise_channels<float>(plugin.effect()->numOutputs, frames, random);
    plugin.send_midi_buffer(tq_host::random_midi(random, frames));
    plugin.process(outputs, frames);
    return tq_host::is_silent(outputs, frames);
}

} // namespace

TEST(Vst3ThreadSafety, MessageThreadWorksWhileTheAudioThreadProcesses)
{
    // Declared first so that it is destroyed last, after the audio thread and the plug-in
    // instance.
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(44100.0, max_block);
    juce::MemoryBlock saved;
    instance->getStateInformation(saved);
    // The damaged states are derived from a real one, saved before the audio thread starts. The
    // component's part is taken out of the host's state here and put back into a host state in
    // each round.
    const auto hostile = tq_host::hostile_states(tq_host::component_state(saved));
    juce::Random random(71);

    // Declared after the instance, so an early return joins this thread before the instance it
    // processes is deleted.
    AudioThread audio([&](juce::Random& r) { return vst3_block(*instance, r); });
    for (int round = 0; round < 12; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        // Makes sure that blocks run while the editor is open; without the wait a round could pass
        // between two blocks.
        ASSERT_TRUE(audio.wait_for_blocks(2));

        juce::MemoryBlock state;
        instance->getStateInformation(state);
        instance->setStateInformation(state.getData(), (int) state.getSize());
        // Takes the damaged states in turn and starts over when they run out: with 5 of them,
        // rounds 0, 5 and 10 would use the first. The valid state goes in just before, so each
        // round loads both kinds.
        const auto junk = tq_host::host_state_with_component(hostile[(size_t) round % hostile.size()].second);
        instance->setStateInformation(junk.getData(), (int) junk.getSize());

        // Every automatable parameter moves in each round, and each of the others with a chance of
        // 1 in 64. The short-circuit means that a number for this choice is drawn only for
        // parameters that are not automatable.
        for (auto* p : instance->getParameters())
            if (p->isAutomatable() || random.nextInt(64) == 0)
                p->setValueNotifyingHost(random.nextFloat());
        ASSERT_TRUE(audio.wait_for_blocks(2));
        // Closes the editor while blocks are still being processed; the wait after it covers the
        // time without an editor.
        editor.reset();
        ASSERT_TRUE(audio.wait_for_blocks(2));
    }
    // The thread must be joined first: the counters are then final, and releaseResources cannot
    // overlap a process call.
    audio.stop();
    EXPECT_EQ(audio.failures.load(), 0) << "of " << audio.blocks.load() << " blocks";
    instance->releaseResources();
}

TEST(Vst2ThreadSafety, MessageThreadWorksWhileTheAudioThreadProcesses)
{
    tq_host::ScopedPluginDataRoot data;
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    // Taken before the plug-in starts, as the model from which the damaged chunks are made.
    const auto saved = plugin.get_chunk();
    const auto hostile = tq_host::hostile_states(juce::MemoryBlock(saved.data(), saved.size()));
    plugin.start(44100.0, max_block);
    juce::Random random(72);

    AudioThread audio([&](juce::Random& r) { return vst2_block(plugin, r); });
    for (int round = 0; round < 12; ++round)
    {
        ERect* rect = nullptr;
        // The editor is worked without a parent window: the round asks for its size, idles it and
        // closes it, and effEditOpen is never sent.
        plugin.dispatch(effEditGetRect, 0, 0, &rect);
        ASSERT_TRUE(audio.wait_for_blocks(2));
        plugin.dispatch(effEditIdle);

        const auto chunk = plugin.get_chunk();
        plugin.set_chunk(chunk);
        const auto& junk = hostile[(size_t) round % hostile.size()].second;
        plugin.set_chunk(std::vector<char>(static_cast<const char*>(junk.getData()),
                                           static_cast<const char*>(junk.getData()) + junk.getSize()));
        // Unlike the VST3 test, this moves every parameter in every round, since no automatable
        // flag is consulted here.
        for (int index = 0; index < plugin.num_parameters(); ++index)
            plugin.set_parameter(index, random.nextFloat());
        ASSERT_TRUE(audio.wait_for_blocks(2));
        plugin.dispatch(effEditClose);
        ASSERT_TRUE(audio.wait_for_blocks(2));
    }
    audio.stop();
    EXPECT_EQ(audio.failures.load(), 0) << "of " << audio.blocks.load() << " blocks";
    EXPECT_EQ(plugin.misplaced_midi_out(), 0);
    plugin.stop();
}

// Some hosts save and restore state, and move parameters, from threads of their own.
TEST(Vst3ThreadSafety, StateAndParametersFromABackgroundThread)
{
    tq_host::ScopedPluginDataRoot data;
    auto instance = tq_host::load_vst3();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(44100.0, max_block);
    AudioThread audio([&](juce::Random& r) { return vst3_block(*instance, r); });

    // Atomic because the background thread sets it while the message thread polls it.
    std::atomic<bool> done{false};
    std::thread background(
        [&]
        {
            juce::Random random(75);
            for (int round = 0; round < 10; ++round)
            {
                juce::MemoryBlock state;
                instance->getStateInformation(state); // JUCE's host locks the message thread
                instance->setStateInformation(state.getData(), (int) state.getSize());
                for (auto* p : instance->getParameters())
                    if (p->isAutomatable())
                        p->setValueNotifyingHost(random.nextFloat());
            }
            done = true;
        });
    // The message loop has to turn while the background thread works: its state calls need the
    // message thread, and going straight to join() would leave both waiting for each other. This
    // is an EXPECT because an early return would destroy a joinable thread.
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return done.load(); }, 20000));
    background.join();
    ASSERT_TRUE(audio.wait_for_blocks(2));
    audio.stop();
    EXPECT_EQ(audio.failures.load(), 0);
    instance->releaseResources();
}

TEST(Vst2ThreadSafety, StateAndParametersFromABackgroundThread)
{
    tq_host::ScopedPluginDataRoot data;
    tq_test::Vst2Loader plugin(tq_host::vst2_library());
    ASSERT_NE(plugin.effect(), nullptr) << plugin.error();
    plugin.start(44100.0, max_block);
    AudioThread audio([&](juce::Random& r) { return vst2_block(plugin, r); });

    std::thread background(
        [&]
        {
            juce::Random random(76);
            for (int round = 0; round < 10; ++round)
            {
                // The chunk read is written straight back while the message thread writes the same
                // parameters. Which write wins is left open, so no parameter value is checked at
                // the end.
                plugin.set_chunk(plugin.get_chunk());
                for (int index = 0; index < plugin.num_parameters(); ++index)
                    plugin.set_parameter(index, random.nextFloat());
            }
        });
    for (int round = 0; round < 10; ++round) // the message thread moves parameters meanwhile
        for (int index = 0; index < plugin.num_parameters(); ++index)
            plugin.set_parameter(index, 0.5f);
    // Joins without turning the message loop, so the background calls have to finish even while
    // the message thread is blocked here.
    background.join();
    ASSERT_TRUE(audio.wait_for_blocks(2));
    audio.stop();
    EXPECT_EQ(audio.failures.load(), 0);
    plugin.stop();
}

TEST(ThreadSafety, SeveralInstancesOfBothFormatsProcessAtOnce)
{
    tq_host::ScopedPluginDataRoot data;
    auto vst3_a = tq_host::load_vst3();
    auto vst3_b = tq_host::load_vst3();
    ASSERT_NE(vst3_a, nullptr);
    ASSERT_NE(vst3_b, nullptr);
    tq_test::Vst2Loader vst2_a(tq_host::vst2_library());
    tq_test::Vst2Loader vst2_b(tq_host::vst2_library());
    ASSERT_NE(vst2_a.effect(), nullptr) << vst2_a.error();
    ASSERT_NE(vst2_b.effect(), nullptr) << vst2_b.error();
    for (auto* instance : {vst3_a.get(), vst3_b.get()})
        instance->prepareToPlay(48000.0, max_block);
    for (auto* plugin : {&vst2_a, &vst2_b})
        plugin->start(48000.0, max_block);

    {
        // The inner scope ends these four threads before any plug-in is stopped or deleted, also
        // when an ASSERT inside it returns early.
        AudioThread a3([&](juce::Random& r) { return vst3_block(*vst3_a, r); });
        AudioThread b3([&](juce::Random& r) { return vst3_block(*vst3_b, r); });
        AudioThread a2([&](juce::Random& r) { return vst2_block(vst2_a, r); });
        AudioThread b2([&](juce::Random& r) { return vst2_block(vst2_b, r); });
        for (int round = 0; round < 8; ++round)
        {
            // The message thread moves state between the instances of one format meanwhile.
            juce::MemoryBlock state;
            vst3_a->getStateInformation(state);
            vst3_b->setStateInformation(state.getData(), (int) state.getSize());
            vst2_b.set_chunk(vst2_a.get_chunk());
            // Each instance has to get through blocks in every round, so one that is stalled by
            // another's work fails here by timeout.
            for (auto* audio : {&a3, &b3, &a2, &b2})
                ASSERT_TRUE(audio->wait_for_blocks(2));
        }
        for (auto* audio : {&a3, &b3, &a2, &b2})
        {
            // The threads stop one after another, so the later ones go on processing while the
            // earlier ones are joined.
            audio->stop();
            EXPECT_EQ(audio->failures.load(), 0) << "of " << audio->blocks.load() << " blocks";
        }
    }
    for (auto* plugin : {&vst2_a, &vst2_b})
        plugin->stop();
}

// The instances of one loaded library share process-wide records; deleting the older one must
// leave the newer one whole.
TEST(Vst2ThreadSafety, OlderInstanceDeletedWhileTheNewerOneRuns)
{
    tq_host::ScopedPluginDataRoot data;
    // Held by pointer so that it can be deleted in the middle of the test. It is created first and
    // never started; only the newer instance processes.
    auto older = std::make_unique<tq_test::Vst2Loader>(tq_host::vst2_library());
    tq_test::Vst2Loader newer(tq_host::vst2_library());
    ASSERT_NE(older->effect(), nullptr) << older->error();
    ASSERT_NE(newer.effect(), nullptr) << newer.error();
    newer.start(44100.0, max_block);
    AudioThread audio([&](juce::Random& r) { return vst2_block(newer, r); });
    ASSERT_TRUE(audio.wait_for_blocks(4));
    older.reset();
    ASSERT_TRUE(audio.wait_for_blocks(4));
    // Saving and restoring after the deletion shows that the survivor can still write its state,
    // root tag included, and read it back while its audio thread runs.
    const auto chunk = newer.get_chunk();
    EXPECT_TRUE(juce::String::fromUTF8(chunk.data(), (int) chunk.size()).contains("<Tonquill-Vire"));
    newer.set_chunk(chunk);
    ASSERT_TRUE(audio.wait_for_blocks(4));
    audio.stop();
    EXPECT_EQ(audio.failures.load(), 0);
    newer.stop();
}

TEST(Vst3ThreadSafety, OlderInstanceDeletedWhileTheNewerOneRuns)
{
    tq_host::ScopedPluginDataRoot data;
    auto older = tq_host::load_vst3();
    auto newer = tq_host::load_vst3();
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);
    newer->prepareToPlay(44100.0, max_block);
    AudioThread audio([&](juce::Random& r) { return vst3_block(*newer, r); });
    ASSERT_TRUE(audio.wait_for_blocks(4));
    // Blocks run both before and after this point, so the deletion falls into continuous
    // processing of the newer instance.
    older.reset();
    ASSERT_TRUE(audio.wait_for_blocks(4));
    juce::MemoryBlock state;
    newer->getStateInformation(state);
    // The host wraps the plug-in's state in its own format, so the text is extracted before the
    // tag is looked for.
    EXPECT_TRUE(tq_host::component_state_text(state).contains("<Tonquill-Vire"));
    newer->setStateInformation(state.getData(), (int) state.getSize());
    ASSERT_TRUE(audio.wait_for_blocks(4));
    audio.stop();
    EXPECT_EQ(audio.failures.load(), 0);
    newer->releaseResources();
}

TEST(ThreadSafety, CreatedOnOneThreadProcessedOnAnother)
{
    tq_host::ScopedPluginDataRoot data;
    std::unique_ptr<tq_test::Vst2Loader> plugin;
    // Joined at once, so the pointer is completely written before this thread reads it. The checks
    // stay out here because an ASSERT inside the lambda would leave only the lambda.
    std::thread([&] { plugin = std::make_unique<tq_test::Vst2Loader>(tq_host::vst2_library()); }).join();
    ASSERT_NE(plugin->effect(), nullptr) << plugin->error();

    std::atomic<int> failures{0};
    std::thread(
        [&]
        {
            juce::Random random(73);
            // Starting, processing and stopping all happen on this second thread, which is not the
            // one that created the plug-in.
            plugin->start(48000.0, max_block);
            for (int block = 0; block < 50; ++block)
                if (!vst2_block(*plugin, random))
                    ++failures;
            plugin->stop();
        })
        .join();
    EXPECT_EQ(failures.load(), 0);
    const auto chunk = plugin->get_chunk(); // back on the message thread
    EXPECT_FALSE(chunk.empty());
    plugin.reset();

    // The VST3 is created on the message thread (JUCE's host requires it) and processed by
    // threads that come and go, as in hosts with a pool of audio threads.
    auto instance = tq_host::load_vst3();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000.0, max_block);
    // Each worker is joined before the next one starts, so process calls never overlap: 4 workers
    // with 20 blocks each give 80 blocks from four threads in turn. The join also keeps the
    // captured `worker` valid and unchanged while the lambda reads it.
    for (int worker = 0; worker < 4; ++worker)
        std::thread(
            [&]
            {
                juce::Random random(74 + worker);
                for (int block = 0; block < 20; ++block)
                    if (!vst3_block(*instance, random))
                        ++failures;
            })
            .join();
    // The counter is not reset after the VST2 part, so this total covers both formats.
    EXPECT_EQ(failures.load(), 0);
    instance->releaseResources();
}
