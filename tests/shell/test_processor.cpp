/*
 * Drives the plug-in's processor and application object as a host would and checks MIDI routing,
 * saved state, lifetime and process-wide data. The fixture builds a processor, replaces its MIDI
 * engine with one that writes down its calls as text, and sends messages through processBlock.
 * Tests then compare those texts, the monitor's entries or what is left in the host's buffer.
 * Where creation or deletion is itself the subject, tests build processors directly. The MIDI
 * engine exists only after post_create(), so that call has to come before work that needs the
 * engine.
 */
#include "TestSupport.h"

#include "controls/TonquillLookAndFeel.h"

#include "device/VireAudioProcessor.h"
#include "midi/MIDIProcessor.h"
#include "platform/Clock.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"
#include "shell/ExternalApp.h"
#include "core/ProcessWide.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>

using qvr_audio_app::ProcessWide;

namespace
{

/** A MIDI engine that records what block handling hands it. */
class RecordingMidi : public qvr_midi::MIDIProcessor
{
public:
    explicit RecordingMidi(qvr_app::AudioApp_Interface* app) : MIDIProcessor(app, nullptr, nullptr) {}

    // Like the other overrides here it records the call and reports success, so the message goes
    // no further and the caller carries on as if it had been sent. The two flags are not recorded.
    bool send_midi(int port, const juce::MidiMessage& m, bool, bool, const juce::String& text) override
    {
        record("send_midi", port, m, text);
        return true;
    }
    bool forward(int port, const juce::MidiMessage& m) override
    {
        record("forward", port, m, {});
        return true;
    }
    bool send_note_on_port(int port, const juce::MidiMessage& m, bool) override
    {
        record("note", port, m, {});
        return true;
    }
    bool on_pc(int channel, int program, bool skip_echo, bool echo) override
    {
        // The two flags are written as digits with no space between them, so "on_pc 3 17 01" means
        // channel 3, program 17, skip_echo false and echo true.
        calls.add("on_pc " + juce::String(channel) + " " + juce::String(program) + " "
                        + juce::String((int) skip_echo) + juce::String((int) echo));
        return true;
    }
    // Host messages arrive with a null source, and the different label lets a test tell them from
    // messages of a real input device.
    void handleIncomingMidiMessage(qvr_platform::MidiInputDevice* source, const juce::MidiMessage& m) override
    {
        record(source == nullptr ? "input(host)" : "input", 0, m, {});
    }

    // One text per call, in call order. Tests that send several messages clear it in between.
    juce::StringArray calls;

private:
    // Builds name, port and the raw bytes in hex. Group size 0 leaves out the spaces, so a note-on
    // for channel 1, key 60, velocity 100 on port 0 gives "note 0 903c64". The text follows in
    // quotes only when it is not empty.
    void record(const juce::String& what, int port, const juce::MidiMessage& m, const juce::String& text)
    {
        calls.add(what + " " + juce::String(port) + " " + juce::String::toHexString(m.getRawData(), m.getRawDataSize(), 0)
                  + (text.isEmpty() ? juce::String() : " '" + text + "'"));
    }
};

struct ProcessorFixture : public ::testing::Test
{
    ProcessorFixture()
    {
        // JUCE reads this setting while a processor is being constructed. It is set just for that
        // moment and then put back, so that processors made later by other tests do not count as
        // VST3 too.
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
        processor = std::make_unique<qvr_tq::Vire::AudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        processor->post_create();
        app = processor->get_app();
        // The monitor has to be on for the tests that read its entries through monitor_texts().
        app->get_app_state()->set_property("show_midi_monitor", true);
        // Comes after post_create(), which makes the first engine. The next two calls move the
        // application and its stores over to this one.
        midi = new RecordingMidi(app);
        app->publish_midi_processor();
        app->init_data_once(true); // the stores' presets belong to the engine that replaced the first
        processor->prepareToPlay(48000.0, 256);
    }

    // Copies the texts in entry order, so a caller holds a snapshot and has to ask again to see
    // later entries.
    juce::StringArray monitor_texts() const
    {
        juce::StringArray texts;
        for (const auto& e : midi->get_monitor_entries())
            texts.add(e.text);
        return texts;
    }

    // Runs one block with the caller's MIDI buffer, which afterwards holds what goes back to the
    // host. The audio is filled with 0.5 beforehand, so the zeros checked at the end prove that
    // the processor silenced the block and did not merely leave it alone.
    void run_block(juce::MidiBuffer& midi_buffer, int samples = 256)
    {
        juce::AudioBuffer<float> audio(2, samples);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < samples; ++i)
                audio.setSample(ch, i, 0.5f);
        processor->processBlock(audio, midi_buffer);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < samples; ++i)
                ASSERT_EQ(audio.getSample(ch, i), 0.0f);
    }

    // The buffer is local, so whatever the processor returns to the host is dropped. Tests that
    // need to see it call run_block() with a buffer of their own.
    void run_block_with(const juce::MidiMessage& message)
    {
        juce::MidiBuffer buffer;
        buffer.addEvent(message, 3);
        run_block(buffer);
    }

    // Declared first so that it is destroyed last: the processor is gone before its temporary data
    // folder is.
    tq_test::TempDataRoot data_root;
    std::unique_ptr<qvr_tq::Vire::AudioProcessor> processor;
    // Both pointers are only borrowed. The fixture never deletes them, and they are of no use once
    // the processor is gone.
    qvr_audio_app::AudioApp_Base* app = nullptr;
    RecordingMidi* midi = nullptr;
};

} // namespace

TEST_F(ProcessorFixture, DescribesItselfAsTheSpecifiedInstrument)
{
    EXPECT_EQ(processor->getName(), "Tonquill-Vire");
    EXPECT_EQ(processor->getBusCount(true), 0);
    ASSERT_EQ(processor->getBusCount(false), 1);
    EXPECT_EQ(processor->getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(processor->getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE(processor->acceptsMidi());
    EXPECT_TRUE(processor->producesMidi());
    EXPECT_EQ(processor->getTailLengthSeconds(), 0.0);
    EXPECT_EQ(processor->getNumPrograms(), 0);
    EXPECT_TRUE(processor->hasEditor());
}

TEST_F(ProcessorFixture, ProgramNamesAnswerNAOutsideTheStoreIncludingNegativeIndices)
{
    // The store has 512 entries, so 512 is the first index past its end, and -1 the first one
    // before it.
    for (int index : {-1, -1000, 512, 100000})
        EXPECT_EQ(processor->getProgramName(index), "N/A") << index;
    EXPECT_EQ(processor->getProgramName(0), "Init P1");
    processor->changeProgramName(0, "Fat Bass");
    // Renaming outside the store must do nothing. The check of program 0 afterwards shows that the
    // negative index did not land on the first entry.
    processor->changeProgramName(-1, "ignored");
    EXPECT_EQ(processor->getProgramName(0), "Fat Bass");
}

TEST_F(ProcessorFixture, AcceptsMonoOrStereoOutputOnly)
{
    // Only the output side is filled in. The input list stays empty, which fits an instrument
    // without input buses.
    juce::AudioProcessor::BusesLayout layout;
    for (auto set : {juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo()})
    {
        layout.outputBuses = {set};
        EXPECT_TRUE(processor->isBusesLayoutSupported(layout)) << set.getDescription();
    }
    for (auto set : {juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::quadraphonic()})
    {
        layout.outputBuses = {set};
        EXPECT_FALSE(processor->isBusesLayoutSupported(layout)) << set.getDescription();
    }
}

TEST_F(ProcessorFixture, ThruRoutesEachHostMessageKindToItsPlace)
{
    struct Case
    {
        juce::MidiMessage message;
        juce::String expected;
    };
    // Notes go to the note call, program changes to on_pc, the clock to forward and the rest to
    // send_midi. Only the controller is sent without the "Host: " text. In the hex, the low digit
    // of the first byte is the channel minus one, so channel 16 gives 8f. The centred pitch wheel,
    // 8192, splits into the 7-bit halves 00 and 40.
    const Case cases[] = {
        {juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), "note 0 903c64"},
        {juce::MidiMessage::noteOff(16, 61, (juce::uint8) 0), "note 0 8f3d00"},
        {juce::MidiMessage::programChange(3, 17), "on_pc 3 17 01"},
        {juce::MidiMessage::pitchWheel(2, 8192), "send_midi 0 e10040 'Host: '"},
        {juce::MidiMessage::aftertouchChange(1, 60, 5), "send_midi 0 a03c05 'Host: '"},
        {juce::MidiMessage::channelPressureChange(1, 9), "send_midi 0 d009 'Host: '"},
        {juce::MidiMessage::midiClock(), "forward 0 f8"},
        {juce::MidiMessage::controllerEvent(1, 7, 100), "send_midi 0 b00764"},
    };
    for (const auto& c : cases)
    {
        midi->calls.clear();
        run_block_with(c.message);
        // Exactly one call shows that a message does not take two routes, and it guards the index
        // on the next line.
        ASSERT_EQ(midi->calls.size(), 1) << c.expected;
        EXPECT_EQ(midi->calls[0], c.expected);
    }

    // The last case left its call in the list, which would spoil the check for emptiness.
    midi->calls.clear();
    const juce::uint8 sysex[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    run_block_with(juce::MidiMessage(sysex, 6));
    EXPECT_TRUE(midi->calls.isEmpty()) << "SysEx from the host is ignored";
}

TEST_F(ProcessorFixture, NoteOnWithVelocityZeroIsLoggedAsOff)
{
    // JUCE keeps this as a note-on message with velocity 0. MIDI defines that as a note-off, and
    // the monitor has to name it so.
    run_block_with(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 0));
    EXPECT_TRUE(monitor_texts().contains("Host: Note Ch.1: off 60 0"));
}

TEST_F(ProcessorFixture, ThruOffIgnoresEveryHostMessage)
{
    midi->midi_thru = false;
    // With thru on, these three kinds would reach three different calls of the recorder, so an
    // empty list covers each of those routes.
    for (const auto& m : {juce::MidiMessage::noteOn(1, 60, (juce::uint8) 1), juce::MidiMessage::controllerEvent(1, 7, 1),
                          juce::MidiMessage::programChange(1, 2)})
        run_block_with(m);
    EXPECT_TRUE(midi->calls.isEmpty());
}

TEST_F(ProcessorFixture, HostControllersGoToTheInputHandlerWhileHostMidiIsInUse)
{
    // With this flag set, the controller takes the input path with a null source instead of going
    // to send_midi as in the routing test.
    midi->use_host_midi = true;
    run_block_with(juce::MidiMessage::controllerEvent(2, 74, 3));
    ASSERT_EQ(midi->calls.size(), 1);
    EXPECT_EQ(midi->calls[0], juce::String("input(host) 0 b14a03"));
}

TEST_F(ProcessorFixture, EchoOfASynthControllerIsHeldBackOnlyInsideTheWindow)
{
    // A clock set by hand makes the echo window exact, where real time would make the limit
    // unpredictable.
    qvr_platform::ManualClock clock(10000);
    qvr_platform::ScopedClock scoped(clock);

    // Stands for controller 7 with value 100 on channel 1, received from the synth at time 10000.
    midi->recent_synth_controllers.add(10000, 1, 7, 100);
    // 499 ms after the entry, the last millisecond at which the echo is still held back.
    clock.set(10499);
    run_block_with(juce::MidiMessage::controllerEvent(1, 7, 100));
    EXPECT_TRUE(midi->calls.isEmpty());
    EXPECT_TRUE(monitor_texts().contains("Host: CC Ch.1: 7 100 (from synth, not sent)"));

    // Same message, same time: it passes now because an entry holds back one echo only.
    run_block_with(juce::MidiMessage::controllerEvent(1, 7, 100));
    EXPECT_EQ(midi->calls.size(), 1) << "the first echo consumed the entry";

    midi->calls.clear();
    midi->recent_synth_controllers.add(20000, 1, 7, 100);
    // Exactly 500 ms after the new entry, so the limit itself already lies outside the window.
    clock.set(20500);
    run_block_with(juce::MidiMessage::controllerEvent(1, 7, 100));
    EXPECT_EQ(midi->calls.size(), 1) << "500 ms later it is sent";
    EXPECT_TRUE(monitor_texts().contains("Host: CC Ch.1: 7 100"));
}

TEST_F(ProcessorFixture, BankSelectControllersAreStoredNeverSent)
{
    // Controllers 0 and 32 are the MIDI bank select pair, high part and low part. Each must land
    // in its own field.
    run_block_with(juce::MidiMessage::controllerEvent(1, 0, 2));
    run_block_with(juce::MidiMessage::controllerEvent(1, 32, 5));
    EXPECT_TRUE(midi->calls.isEmpty());
    EXPECT_EQ(midi->host_bank_msb.load(), 2);
    EXPECT_EQ(midi->host_bank.load(), 5);
}

TEST_F(ProcessorFixture, QueuedMessagesReachTheHostBufferAtSampleZeroInOrder)
{
    // The message with the later time stamp is queued first. The expected order, 21 before 20,
    // therefore shows that the queue sorts by time stamp and not by arrival, even though both end
    // up at sample 0.
    auto late = juce::MidiMessage::controllerEvent(1, 20, 1);
    late.setTimeStamp(9.0);
    auto early = juce::MidiMessage::controllerEvent(1, 21, 1);
    early.setTimeStamp(2.0);
    app->send_midi_to_host(late);
    app->send_midi_to_host(early);

    juce::MidiBuffer buffer;
    run_block(buffer);
    std::vector<int> seen;
    for (const auto metadata : buffer)
    {
        EXPECT_EQ(metadata.samplePosition, 0);
        seen.push_back(metadata.getMessage().getControllerNumber());
    }
    EXPECT_EQ(seen, (std::vector<int>{21, 20}));

    buffer.clear();
    run_block(buffer);
    EXPECT_TRUE(buffer.isEmpty()) << "the queue is emptied by the drain";
}

TEST(ProcessorWithoutEngine, KeepsQueuedMessagesUntilTheEngineExists)
{
    tq_test::TempDataRoot root;
    qvr_tq::Vire::AudioProcessor processor; // no post_create: no MIDI processor yet
    processor.get_app()->send_midi_to_host(juce::MidiMessage::controllerEvent(1, 20, 1));

    juce::AudioBuffer<float> audio(2, 64);
    audio.clear();
    // A single non-zero sample is enough to show that the block is silenced even before the engine
    // exists.
    audio.setSample(0, 3, 1.0f);
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 1), 0);
    processor.processBlock(audio, buffer);
    EXPECT_EQ(audio.getSample(0, 3), 0.0f);
    // The queued message is still waiting, and the host's own note was not added to it.
    EXPECT_EQ(processor.get_host_midi_queue().size(), 1u);

    // Once the engine exists, the next block delivers the message that was kept.
    processor.post_create();
    juce::MidiBuffer next;
    processor.processBlock(audio, next);
    ASSERT_EQ(next.getNumEvents(), 1);
    EXPECT_EQ(next.begin().operator*().samplePosition, 0);
}

TEST_F(ProcessorFixture, StateHasTheApplicationNameAsRootAndRestoresInANewInstance)
{
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    auto xml = juce::parseXML(state.toString());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "Tonquill-Vire");
    // The state is plain XML text with nothing in front of it, which is what lets the test parse
    // it straight from the block.
    EXPECT_TRUE(state.toString().startsWith("<?xml"));

    // Keeps the flag of each notification, so both the number of restores and their results can be
    // compared at the end.
    struct Listener : qvr_audio_app::AudioProcessor_Base::Listener
    {
        void plugin_state_changed(bool loaded) override { results.push_back(loaded); }
        std::vector<bool> results;
    } listener;

    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    qvr_tq::Vire::AudioProcessor second;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    second.post_create();
    second.add_listener(&listener);
    // The first restore runs with loading at start-up not switched on: the listener is told, but
    // no patch is kept. The second runs with it on and keeps the patch. Both report false.
    second.setStateInformation(state.getData(), (int) state.getSize());
    EXPECT_EQ(second.get_app()->get_kept_state(), nullptr) << "the patch is kept only when asked to load";
    second.get_app()->get_app_state()->set_property("plugin_load_at_startup", true);
    second.setStateInformation(state.getData(), (int) state.getSize());
    EXPECT_NE(second.get_app()->get_kept_state(), nullptr);
    EXPECT_EQ(listener.results, (std::vector<bool>{false, false})) << "no output port: the patch waits for it";
    second.remove_listener(&listener);
}

TEST_F(ProcessorFixture, UnusableStateDataChangesNothing)
{
    struct Listener : qvr_audio_app::AudioProcessor_Base::Listener
    {
        void plugin_state_changed(bool) override { ++calls; }
        int calls = 0;
    } listener;
    processor->add_listener(&listener);

    // Besides plain rubbish, the list has the right root name in an unfinished tag, a foreign
    // root, and the right name in lower case, so the root must match to the letter.
    const juce::String inputs[] = {"", "not xml", "<Tonquill-Vire", "<Other-Root/>", "<tonquill-vire/>", "<"};
    for (const auto& text : inputs)
        processor->setStateInformation(text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    processor->setStateInformation(nullptr, 0);
    // The pointer is valid but the size is 0, so the size has to decide and the text must not be
    // read.
    processor->setStateInformation("<", 0);
    EXPECT_EQ(listener.calls, 0);
    processor->remove_listener(&listener);
}

TEST_F(ProcessorFixture, RestoreReopensThePortsOnceAShortWhileLater)
{
    // Reads the monitor afresh at each call, so the same lambda serves the check right after the
    // restore, the wait and the final count.
    const auto attempts = [this]
    {
        int n = 0;
        for (const auto& text : monitor_texts())
            n += text == "Attempting to reopen MIDI ports" ? 1 : 0;
        return n;
    };
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    processor->setStateInformation(state.getData(), (int) state.getSize());
    EXPECT_EQ(attempts(), 0) << "not at once";
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return attempts() > 0; }));
    tq_test::pump_messages(250); // a bounded wait: no second attempt may follow
    EXPECT_EQ(attempts(), 1) << "one restore, one attempt";
}

TEST(ProcessorLifetime, DeletedRightAfterARestoreLeavesNothingPending)
{
    tq_test::TempDataRoot root;
    // Nothing handles messages inside the loop, so each round's reopening is still due when its
    // processor is deleted.
    for (int round = 0; round < 3; ++round)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
        auto processor = std::make_unique<qvr_tq::Vire::AudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        processor->post_create();
        juce::MemoryBlock state;
        processor->getStateInformation(state);
        processor->setStateInformation(state.getData(), (int) state.getSize());
        processor.reset(); // before the reopening is due
    }
    // A bounded wait past the time the reopening was due: it must not reach a deleted processor.
    tq_test::pump_messages(250);
}

TEST(ProcessWideState, NewestProcessorOwnsItAndOlderOnesLeaveItAlone)
{
    tq_test::TempDataRoot root;
    auto first = std::make_unique<qvr_tq::Vire::AudioProcessor>();
    auto* first_state = ProcessWide::get_app_state();
    ASSERT_NE(first_state, nullptr);

    auto second = std::make_unique<qvr_tq::Vire::AudioProcessor>();
    auto* second_state = ProcessWide::get_app_state();
    EXPECT_NE(second_state, nullptr);
    // Ownership moves to the newest processor as soon as it is constructed, without post_create().
    EXPECT_EQ(ProcessWide::get_app_state_owner(), second.get());

    first.reset();
    EXPECT_EQ(ProcessWide::get_app_state(), second_state) << "deleting the older instance keeps the newer state";
    second.reset();
    // Deleting the owner clears the process-wide pointer.
    EXPECT_EQ(ProcessWide::get_app_state(), nullptr);
}

TEST(InstanceNumbers, CountUpAndAreNeverReused)
{
    tq_test::TempDataRoot root;
    auto a = std::make_unique<qvr_tq::Vire::AudioProcessor>();
    const int first = a->get_app()->get_instance_number();
    auto b = std::make_unique<qvr_tq::Vire::AudioProcessor>();
    a.reset();
    b.reset();
    qvr_tq::Vire::AudioProcessor c;
    // The second processor took first + 1, and deleting both gives no number back. The check is
    // relative because earlier tests in the same process have used up numbers too.
    EXPECT_EQ(c.get_app()->get_instance_number(), first + 2);
}

TEST(ApplicationObject, StoresAndSmallAccessors)
{
    tq_test::TempDataRoot root;
    qvr_tq::Vire::AudioProcessor processor;
    auto* app = processor.get_app();
    ASSERT_NE(app->get_presets(), nullptr);
    EXPECT_EQ(app->get_presets()->get_size(), 512);
    EXPECT_EQ(app->get_presets()->get_folder_name(), "VirePatches");
    ASSERT_NE(app->get_multis(), nullptr);
    EXPECT_EQ(app->get_multis()->get_size(), 512);
    EXPECT_EQ(app->get_favourites()->get_size(), 16);
    EXPECT_EQ(app->get_favourites2()->get_folder_name(), "Favourites");

    app->set_current_presets(app->get_multis());
    EXPECT_EQ(app->get_current_presets(), app->get_multis());
    // Null does not leave the application without a current store: it falls back to the patch
    // store.
    app->set_current_presets(nullptr);
    EXPECT_EQ(app->get_current_presets(), app->get_presets());

    EXPECT_EQ(app->get_current_program(), 0);
    app->set_current_program(5);
    EXPECT_EQ(processor.getCurrentProgram(), 5);
    EXPECT_EQ(app->get_command_key_name(), "CTRL");

    auto* record = app->get_settings_record();
    EXPECT_TRUE(record->tuning_on);
    EXPECT_EQ(record->num_tuning_tables, 16);
    EXPECT_EQ(record->highest_fine_tuning, 255);
    EXPECT_TRUE(record->seq_flag);
}

TEST_F(ProcessorFixture, HostMidiIsConsumedAndOnlyTheApplicationsMessagesGoBackToTheHost)
{
    // With thru on, the host's messages go to the engine; with it off, they are dropped. Neither
    // way may they come back in the buffer.
    for (bool thru : {true, false})
    {
        midi->midi_thru = thru;
        // Channel 2 and controller 21 differ from both host events below, so the one message left
        // over cannot be mistaken for one of them.
        app->send_midi_to_host(juce::MidiMessage::controllerEvent(2, 21, 1));
        juce::MidiBuffer buffer;
        buffer.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 5);
        buffer.addEvent(juce::MidiMessage::controllerEvent(1, 7, 3), 9);
        run_block(buffer);
        ASSERT_EQ(buffer.getNumEvents(), 1) << "thru " << thru;
        const auto out = (*buffer.begin()).getMessage();
        EXPECT_TRUE(out.isControllerOfType(21));
        EXPECT_EQ(out.getChannel(), 2);
    }
}

namespace
{
// The least an external application needs: it has no processor and no window and loads no files,
// so only the base class's behaviour is under test.
class TestExternalApp : public qvr_audio_app::ExternalApp
{
public:
    // The null first argument is the absent processor. The closing 7 comes back in the name of the
    // settings folder and file, "Tonquill-ext-7".
    TestExternalApp()
        : ExternalApp(nullptr, "2.1.0", new qvr_midi::Presets("ExtPatches", "Patch", "Patches", 4),
                      new qvr_app::AppState("Tonquill-Vire", "Vire", "Vire"), 7)
    {
    }
    qvr_midi::Preset* create_preset(int index, const juce::String& name, bool) override
    {
        return new qvr_midi::Preset(index, name);
    }
    void create_gui(bool) override {}
    bool load_sysex_file(const juce::File&, qvr_midi::Presets*) override { return false; }
};
} // namespace

TEST(ExternalApplication, ItsEndGivesJUCEItsOwnDefaultLookAndFeelBack)
{
    tq_test::TempDataRoot root;
    qvr_gui::register_default_look_and_feel(); // as the plug-in's composition root does
    qvr_gui::TonquillLookAndFeel installed;
    // The flag is static and outlives the test, so its value is kept here and put back at the end.
    const bool was_installed = ProcessWide::default_look_and_feel_installed;
    ProcessWide::default_look_and_feel_installed = true; // another application installed its own
    juce::LookAndFeel::setDefaultLookAndFeel(&installed);
    {
        // The inner block ends the application's life at once, so its destructor has run before
        // the default is checked.
        TestExternalApp app;
    }
    EXPECT_NE(&juce::LookAndFeel::getDefaultLookAndFeel(), &installed);
    ProcessWide::default_look_and_feel_installed = was_installed;
}

TEST(ExternalApplication, HasNoLookAndFeelAndItsOwnStoreName)
{
    tq_test::TempDataRoot root;
    TestExternalApp app;
    EXPECT_TRUE(app.is_external());
    EXPECT_EQ(app.create_look_and_feel(), nullptr);
    // Start-up comes before the property is set, and the file is looked for straight after, with
    // no wait for a delayed save.
    qvr_audio_app::startup(&app, true);
    app.get_app_state()->set_property("midi_ch", 3, true);
    EXPECT_TRUE(qvr_platform::Folders::app_data()
                    .getChildFile("Tonquill-ext-7")
                    .getChildFile("Tonquill-ext-7.properties")
                    .existsAsFile());
    EXPECT_EQ(app.get_current_program(), 0) << "no processor: program 0";
}
