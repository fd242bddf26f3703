// Logical ports: scans, pairing, names, opening and closing, channels and key tables.
#include "MidiRig.h"

#include "core/LogFile.h"

using qvr_midi::MIDIPort;
using tq_test::MidiRig;

namespace
{
/** Records what a port tells its listeners (on the message thread). */
struct PortEvents : MIDIPort::Listener
{
    // The handlers write into one shared list, so a test can check the order between different
    // kinds of event as well as their content. The port number is left out, because a test listens
    // to a single port.
    void device_opened(int, const juce::String& d, const juce::String& e, bool in) override
    {
        events.add("opened " + d + " | " + e + (in ? " in" : " out"));
    }
    void device_closed(int, const juce::String& d, const juce::String&, bool in) override
    {
        // The entry name is dropped here, so closing reads "closed Box in" where opening reads
        // "opened Box | Box in".
        events.add("closed " + d + (in ? " in" : " out"));
    }
    void device_unavailable(int, const juce::String& d, const juce::String& e, bool in) override
    {
        events.add("unavailable " + d + " | " + e + (in ? " in" : " out"));
    }
    void status_changed(int, int status) override { events.add("status " + juce::String(status)); }
    void channel_changed(int, int part, int channel) override
    {
        events.add("channel " + juce::String(part) + " " + juce::String(channel));
    }
    juce::StringArray events;
};

// Writes each entry as "name=input/output" in list order, so one comparison covers pairing, naming
// and order.
juce::StringArray entry_names(const MIDIPort& port)
{
    juce::StringArray names;
    for (const auto& e : port.get_device_list())
        names.add(e->name + "=" + e->input_name + "/" + e->output_name);
    return names;
}

// Starts from a rig that is not connected and has no devices, so the counts and lists in the tests
// come from the devices they add themselves.
struct PortFixture : public ::testing::Test
{
    PortFixture()
    {
        // The rig's own synthesizer pair is unplugged: each test builds its own device world.
        rig.devices->remove_device("Vire MIDI In");
        rig.devices->remove_device("Vire MIDI Out");
    }
    MidiRig rig;
};
} // namespace

// Inputs and outputs are matched by the name left after a trailing "In" or "Out" is dropped:
// "Synth MIDI In" and "Synth MIDI Out" both become "Synth MIDI". The entry stays at the place of
// its input, ahead of "Other".
TEST_F(PortFixture, ScanPairsInputsAndOutputsIntoEntries)
{
    rig.devices->add_device("Synth MIDI In", true, false);
    rig.devices->add_device("Other");
    rig.devices->add_device("Synth MIDI Out", false, true);
    auto& port = rig.port(0);
    port.filtered = false;
    // Counts the accepted device names without "[None]": two inputs and two outputs.
    EXPECT_EQ(port.refresh_devices(true, false), 4);
    EXPECT_EQ(entry_names(port),
              juce::StringArray(
                  {"[None]=[None]/[None]", "Synth MIDI=Synth MIDI In/Synth MIDI Out", "Other=Other/Other"}));
    EXPECT_EQ(port.refresh_devices(false, false), 6) << "not forced: the last scan's name counts";
}

TEST_F(PortFixture, UnpairedOutputsAreSkippedOnAnUnfilteredSynthPortAndMainKeepsItsName)
{
    // "Main" ends in the letters "in" but not in a separate word, so it must not be cut to "Ma".
    // "Lonely Out" is cut to "Lonely", finds no input of that name and is left out with a line in
    // the monitor.
    rig.devices->add_device("Main", true, false);
    rig.devices->add_device("Main", false, true);
    rig.devices->add_device("Lonely Out", false, true);
    auto& port = rig.port(0);
    port.filtered = false;
    port.refresh_devices(true, false);
    EXPECT_EQ(entry_names(port), juce::StringArray({"[None]=[None]/[None]", "Main=Main/Main"}))
        << "only a whole trailing word \"in\" or \"out\" is dropped";
    EXPECT_TRUE(
        rig.monitor_texts().contains("Skipping output Lonely Out as no corresponding in port (Lonely)"));
}

// With two devices of the same name, both get a number, the first one included, so neither keeps
// the bare name. The scanned names list both, while the entries are "[None]" and one for the pair.
TEST_F(PortFixture, DuplicateNamesAreNumbered)
{
    rig.devices->add_device("USB MIDI");
    rig.devices->add_device("USB MIDI");
    auto& port = rig.port(1);
    port.filtered = false;
    port.refresh_devices(true, false);
    EXPECT_EQ(port.get_scanned_input_names(), juce::StringArray({"[None]", "USB MIDI (1)", "USB MIDI (2)"}));
    EXPECT_EQ(port.get_device_list().size(), 2u) << "the second device makes no entry of its own";
}

TEST_F(PortFixture, FilteredScansKeepOnlyIncludedNames)
{
    rig.devices->add_device("Vire Synth");
    rig.devices->add_device("Keyboard");
    rig.devices->add_device("Bluetooth Thing");
    auto& port = rig.port(1);
    // The first list includes and the second excludes. With exact_match off, "Vire Synth" matches
    // "Vire" and is listed under that shorter name. "Keyboard" is dropped, and "Bluetooth Thing"
    // matches neither list but stays.
    port.set_filter_lists({"Vire"}, {"Keyboard"});
    port.exact_match = false;
    port.refresh_devices(true, false);
    EXPECT_EQ(port.get_device_names(true), juce::StringArray({"[None]", "Vire", "Bluetooth Thing"}));
}

// The port is given the name of an input and has to find the output that belongs to it. pair_names
// turns "in" into "out" and "from" into "to"; the affixes replace one given word by another.
TEST_F(PortFixture, NameTransformationsPairAndAffixNames)
{
    rig.devices->add_device("Synth out");
    rig.devices->add_device("to Device 1");
    rig.devices->add_device("Synth OUT");
    auto& port = rig.port(1);
    port.filtered = false;
    port.pair_names = true;
    EXPECT_TRUE(port.open_output_by_name("Synth in", false));
    EXPECT_EQ(port.get_output_device_name(), "Synth out");
    EXPECT_TRUE(port.open_output_by_name("from Device 1", false));
    EXPECT_EQ(rig.devices->find("to Device 1")->output_open(), true);

    // Pairing is switched off so that the affixes alone decide. "Synth out" and "Synth OUT" are
    // two devices here, and "IN" to "OUT" must reach the one in capitals.
    port.pair_names = false;
    port.input_affix = "IN";
    port.output_affix = "OUT";
    EXPECT_TRUE(port.open_output_by_name("Synth IN", false));
    EXPECT_TRUE(rig.devices->find("Synth OUT")->output_open());

    // A missing device and "[None]" both return false, and the status tells them apart:
    // unavailable for a name that was not found, closed for a port meant to be empty.
    EXPECT_FALSE(port.open_output_by_name("Nothing", true));
    EXPECT_EQ(port.get_status(), MIDIPort::status_unavailable);
    EXPECT_FALSE(port.open_input_by_name("[None]", true));
    EXPECT_EQ(port.get_status(), MIDIPort::status_closed);
}

TEST_F(PortFixture, OpeningByIndexAndStatusNotifications)
{
    rig.devices->add_device("Box");
    auto& port = rig.port(1);
    port.filtered = false;
    port.refresh_devices(true, false);
    PortEvents events;
    port.add_listener(&events);
    // A new listener is told the current status at once, before anything changes. The list is
    // cleared afterwards so that the next comparison holds just the events of the opens.
    EXPECT_EQ(events.events, juce::StringArray({"status 7"}));
    events.events.clear();

    // By index, "[None]" counts as success and raises no event, while opening it by name returns
    // false. The list has two entries, so index 1 is "Box" and index 2 is out of range.
    EXPECT_TRUE(port.open_input_at(0)) << "[None] opens nothing";
    EXPECT_FALSE(port.open_input_at(2)) << "past the list";
    EXPECT_TRUE(port.open_input_at(1));
    EXPECT_TRUE(port.open_output_at(1));
    EXPECT_TRUE(rig.midi().port_fully_open(1));
    EXPECT_TRUE(port.open_output_at(1)) << "already open";
    // The status is reported after the input opens and not again after the output. The refused
    // index and the repeated open add no events.
    EXPECT_EQ(events.events, juce::StringArray({"opened Box | Box in", "status 7", "opened Box | Box out"}));
    EXPECT_EQ(rig.midi().get_port_device_name(1), "Box");
    EXPECT_EQ(rig.midi().get_port_device_name(3), "[None]");
    EXPECT_EQ(rig.midi().get_port_device_name(7), "Unknown input:7:7");
    EXPECT_TRUE(MIDIPort::get_inputs_in_use().contains("Box"));

    events.events.clear();
    EXPECT_TRUE(port.close_input(true));
    // On closing, the status comes before the closed event, the reverse of the order on opening
    // the input.
    EXPECT_EQ(events.events, juce::StringArray({"status 7", "closed Box in"}));
    EXPECT_FALSE(rig.devices->find("Box")->input_open());
    EXPECT_FALSE(MIDIPort::get_inputs_in_use().contains("Box"));
    EXPECT_FALSE(port.close_input(true)) << "nothing open";
    // The port holds a pointer to this local object, and the rig outlives the test body. Without
    // this call, closing down the rig could notify a listener that is gone.
    port.remove_listener(&events);
}

TEST_F(PortFixture, AFailedOpenIsReportedAndANewListenerHearsTheState)
{
    rig.devices->add_device("Flaky");
    // The device is present in the scan but refuses to open, so the port ends with the status for
    // a failed output and not with the one for a missing device.
    rig.devices->set_open_fails("Flaky", true);
    auto& port = rig.port(1);
    port.filtered = false;
    EXPECT_FALSE(port.open_output_by_name("Flaky", true));
    EXPECT_EQ(port.get_status(), MIDIPort::status_output_failed);
    EXPECT_TRUE(rig.monitor_texts().contains("Open out(1): Flaky: failed"));

    PortEvents events;
    port.add_listener(&events);
    // The failure happened before the listener was added. It is replayed on adding, first the
    // device and then the status, so a window opened later can still show it.
    EXPECT_EQ(events.events, juce::StringArray({"unavailable Flaky | Flaky out", "status 2"}));
    port.remove_listener(&events);
}

// The output alone is enough for the enquiry: no input is open and no messages are delivered
// between opening and reading the bytes. The status then shows that the handshake is waiting for
// its answer.
TEST_F(PortFixture, OpeningTheSynthOutputSendsTheIdentityRequestAtOnce)
{
    auto& synth = rig.devices->add_device("Vire");
    auto& port = rig.port(0);
    EXPECT_TRUE(port.open_output_by_name("Vire", true));
    EXPECT_EQ(tq_test::hex_all(synth.take_received()), juce::StringArray({"f0 7e 7f 06 01 f7"}));
    EXPECT_EQ(port.get_status(), MIDIPort::status_handshake_sent);
}

TEST_F(PortFixture, ChannelsKeysAndTables)
{
    auto& port = rig.port(0);
    // The table has 16 channel blocks of 8192 keys, 16 * 8192 = 131072, so valid keys run from 0
    // to 131071.
    EXPECT_EQ(port.get_key_count(false), 131072);
    EXPECT_EQ(port.get_key_count(true), 8192);
    // A port as built (the start-up then stores the table's keys on the synthesizer's port).
    const MIDIPort built(&rig.midi(), 0);
    EXPECT_EQ(built.get_last_values().installed_pages(), 16) << "the first page of each channel block";

    PortEvents events;
    port.add_listener(&events);
    // Drops the status that add_listener reported, so that the two channel events can be compared
    // alone.
    events.events.clear();
    EXPECT_TRUE(port.set_midi_channel(0, 1, true));
    EXPECT_TRUE(port.set_midi_channel(1, 2, true));
    EXPECT_EQ(port.get_channels_text(), "1;2;;;;;;;;;;;;;;;");
    EXPECT_EQ(events.events, juce::StringArray({"channel 0 1", "channel 1 2"}));
    EXPECT_TRUE(rig.monitor_texts().contains("Set MIDI Channel: 1: 2"));

    EXPECT_FALSE(port.set_midi_channel(16, 1, false)) << "parts are 0 to 15";
    EXPECT_FALSE(port.set_midi_channel(0, 99, false));
    EXPECT_TRUE(port.set_midi_channel(1, -1, false));
    EXPECT_EQ(port.get_channel_part(2), -1) << "a part set to none leaves its channel to nobody";
    EXPECT_EQ(port.get_channels_text(), "1;-1;;;;;;;;;;;;;;;");

    // Parts 0 and 1 are the ones set above, and they take 5 and 6 from the text. The 7 for part 2
    // is not taken over, so that part stays at -1.
    port.set_channels_from_text("5;6;7;");
    EXPECT_EQ(port.get_part_channel(0), 5);
    EXPECT_EQ(port.get_part_channel(1), 6);
    EXPECT_EQ(port.get_part_channel(2), -1) << "only parts up to the highest one given";
    port.remove_listener(&events);

    int token = 0;
    auto* control = tq_test::fake_control(token);
    // 8199 = 8192 + 7 is key 7 in the second channel block. The link works in both directions,
    // from key to control and back, and setting nullptr must clear both.
    port.set_controller_target(8199, control);
    EXPECT_EQ(port.get_control(8199), control);
    EXPECT_EQ(port.get_control_key(control), 8199);
    port.set_controller_target(8199, nullptr);
    EXPECT_EQ(port.get_control(8199), nullptr);
    EXPECT_EQ(port.get_control_key(control), -1);
    // 131072 is the first key past the end, one more than the highest valid key.
    port.set_controller_target(131072, control);
    EXPECT_EQ(port.get_control(131072), nullptr) << "keys past the table are ignored";
}

// Creates a processor with an empty device service and uses its port, note and audio calls. The
// refused calls are checked by their results; all_notes_off and processBlock pass by returning
// normally.
TEST(ZeroDevices, TheEngineStartsScansAndRunsWithNoDeviceAtAll)
{
    tq_test::TempDataRoot root;
    qvr_platform::InMemoryMidiDevices none;
    // Installed before the processor is created, so that its first scan already sees no devices.
    // Being declared earlier, it also outlives the processor.
    qvr_platform::ScopedMidiDeviceService scoped(none);
    juce::StringPairArray settings;
    settings.set("show_midi_monitor", "1");
    // The properties have to be in place before the processor is built. With the monitor on from
    // the start, the line about missing devices is kept.
    tq_test::preset_user_properties(settings);
    // JUCE reads this type in the AudioProcessor constructor, so it is set just before the
    // processor is built and reset right after, to keep it from reaching one created later.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    qvr_tq::Vire::AudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    processor.post_create();
    auto& midi = *processor.get_app()->get_midi_processor();

    juce::StringArray texts;
    for (const auto& e : midi.get_monitor_entries())
        texts.add(e.text);
    EXPECT_TRUE(texts.contains("MIDI devices: none found"));
    EXPECT_EQ(midi.get_port(0)->refresh_devices(true, true), 0);
    EXPECT_FALSE(midi.get_port(0)->open_input_by_name("Vire", true));
    EXPECT_FALSE(midi.get_port(0)->open_output_by_name("Vire", true));
    EXPECT_FALSE(midi.open_input_by_index(0, 1));
    EXPECT_FALSE(midi.send_note_on_port(0, juce::MidiMessage::noteOn(1, 60, (juce::uint8)1)));
    midi.all_notes_off();

    juce::AudioBuffer<float> audio(2, 64);
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage::controllerEvent(1, 7, 1), 0);
    processor.processBlock(audio, buffer);
}

// Uses the devices of the machine it runs on, so it checks relations and not fixed numbers: two
// scans agree, and a device with an unknown name does not open.
TEST(ZeroDevices, TheRealDeviceServiceOnThisMachineAlsoWorks)
{
    tq_test::TempDataRoot root;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    qvr_tq::Vire::AudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    processor.post_create();
    auto& midi = *processor.get_app()->get_midi_processor();
    auto& port = *midi.get_port(0);

    // Whatever devices this machine has, a second scan accepts the same ones and a device it does
    // not have opens nothing.
    const int accepted = port.refresh_devices(true, true);
    EXPECT_GE(accepted, 0);
    EXPECT_EQ(port.refresh_devices(true, false), accepted);
    EXPECT_FALSE(port.open_output_by_name("No Such Device 5e1d", true));
    // A failed open must leave no output behind, and all_notes_off then has to cope with a port
    // that has none.
    EXPECT_FALSE(port.holds_output());
    midi.all_notes_off();
}

// With JUCE's devices (ALSA): an instance whose synthesizer port is set to "[None]" opens no
// sequencer client while it is created, started and deleted, and the first use of its port lists
// the devices. libasound's messages go to the log: on a machine without a sequencer each attempt
// to open one writes a line there. (JUCE keeps its client for good once a virtual port failed to
// open, so a process that tried that earlier makes no more attempts: then the log cannot tell.)
TEST(ZeroDevices, WithTheRealDevicesAnInstanceWithoutASynthesizerPortLeavesTheSequencerAlone)
{
    tq_test::TempDataRoot root;
    const auto log = qvr_app::LogFile::file();
    // The count below reads the log file, and the new data root may not have its folder yet.
    ASSERT_TRUE(log.getParentDirectory().createDirectory());
    juce::StringPairArray settings;
    settings.set("midi_port_0", "[None]");
    tq_test::preset_user_properties(settings);
    // Reads the file again on each call, so two calls can be compared. A line counts when it holds
    // both "ALSA lib" and "seq", which leaves out ALSA messages about other things.
    const auto sequencer_lines = [&log]
    {
        int count = 0;
        for (const auto& line : juce::StringArray::fromLines(log.loadFileAsString()))
            count += line.contains("ALSA lib") && line.contains("seq") ? 1 : 0;
        return count;
    };
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    // Held by a pointer so that the test can delete the instance in the middle and look at the log
    // afterwards.
    auto processor = std::make_unique<qvr_tq::Vire::AudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    processor->post_create();
    auto* app = processor->get_app();
    // The engine starts through the message loop, so messages are pumped until it reports that it
    // is running. Counting earlier would miss what the start itself does.
    ASSERT_TRUE(tq_test::pump_messages_until([app] { return app->is_engine_started(); }));
    EXPECT_EQ(sequencer_lines(), 0) << log.loadFileAsString();

    // The first use lists the devices (an attempt to open the sequencer, where there is none).
    auto& port = *app->get_midi_processor()->get_port(0);
    // Not forced, but no scan has been made yet, so this call has to list the devices.
    EXPECT_GE(port.refresh_devices(false, false), 0);
    EXPECT_TRUE(port.get_device_names(true).contains("[None]"));
    const int first_use = sequencer_lines();
    // app and port belong to the processor and must not be used after this line.
    processor.reset();
    EXPECT_EQ(sequencer_lines(), first_use) << "deleting the instance opens nothing";
    // Where the sequencer exists, opening it succeeds and writes no line, so a count of 0 proves
    // nothing. The skip comes last so that the checks above still run and a failure in them still
    // counts.
    if (juce::File("/dev/snd/seq").exists() || first_use == 0)
        GTEST_SKIP() << "the log cannot show attempts to open the sequencer in this process";
}
