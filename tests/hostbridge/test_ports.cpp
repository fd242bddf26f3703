// Opening the synthesizer's ports at start-up: the saved device, the scan, the virtual ports, a
// missing saved device, an output that refuses to open (retried on a timer, never waited for),
// and no devices at all.
#include "BridgeRig.h"

#include "platform/Folders.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using tq_bridge::BridgeRig;
using tq_bridge::SettingsRig;
using PortsResult = qvr_audio_app::AudioApp_Base::PortsResult;

namespace
{

/** The monitor's texts since the last call. */
juce::StringArray monitor_texts(BridgeRig& rig)
{
    juce::StringArray texts;
    for (const auto& e : rig.midi().get_monitor().take())
        texts.add(e.text);
    return texts;
}

/** Settings a user's earlier session left: the monitor on and the port scan logged. */
juce::StringPairArray logged_settings(std::initializer_list<std::pair<const char*, const char*>> more = {})
{
    // The defaults go in first and `more` is applied over them, and StringPairArray::set replaces
    // the value of an existing key. Passing {"log_port_scan", "0"} therefore turns scan logging
    // off while the monitor stays on.
    juce::StringPairArray values;
    values.set("show_midi_monitor", "1");
    values.set("log_port_scan", "1");
    for (const auto& [key, value] : more)
        values.set(key, value);
    return values;
}

/** A rig whose instance starts with the given settings in its property store. */
int count(const juce::StringArray& texts, const juce::String& text)
{
    int n = 0;
    // Counts whole texts that are equal to the given one. A longer line that merely contains the
    // words adds nothing.
    for (const auto& t : texts)
        n += t == text ? 1 : 0;
    return n;
}

} // namespace

TEST(PortOpening, TheSavedDeviceOpensEvenWhenTheScanWouldFindAnother)
{
    // The saved name "Box" is not the full name of either device, yet both "Box In" and "Box Out"
    // have to open from it.
    SettingsRig s(logged_settings({{"midi_port_0", "Box"}}), true,
                  [](BridgeRig::Devices& d)
                  {
                      d.add_device("Box In", true, false);
                      d.add_device("Box Out", false, true);
                  });
    auto& rig = s.rig;
    EXPECT_EQ(rig.app->get_ports_result(), PortsResult::opened);
    EXPECT_TRUE(rig.devices->find("Box In")->input_open());
    EXPECT_TRUE(rig.devices->find("Box Out")->output_open());
    // This is the input the scan picks when nothing is saved, as the next test shows. Finding it
    // closed proves that the saved name took precedence.
    EXPECT_FALSE(rig.synth_in->input_open());
    EXPECT_TRUE(monitor_texts(rig).contains("Restored port: Box"));
}

TEST(PortOpening, TheScanFindsTheSynthesizerAndTheVirtualPortsOpen)
{
    SettingsRig s(logged_settings());
    auto& rig = s.rig;
    // The texts are read once and kept, because a second call would return only what was logged in
    // between, and the checks below need the whole start-up log.
    const auto texts = monitor_texts(rig);
    EXPECT_EQ(rig.app->get_ports_result(), PortsResult::opened);
    EXPECT_TRUE(rig.synth_in->input_open());
    EXPECT_TRUE(rig.synth_out->output_open());
    EXPECT_TRUE(texts.contains("Initialise MIDI: No saved port"));
    EXPECT_TRUE(texts.contains("Scanning for: Vire, dynamic: 0"));
    EXPECT_TRUE(texts.contains("Matches: 2, using port: Vire"));
    EXPECT_TRUE(texts.contains("Opened virtual output: TQVP_Vire_In"));
    EXPECT_TRUE(texts.contains("Opened virtual input: TQVP_Vire_Out"));
    EXPECT_TRUE(texts.contains("Opening MIDI ports completed"));

    // Other programs reach the synthesizer through the virtual input.
    auto* virtual_in = rig.devices->find("TQVP_Vire_Out");
    ASSERT_NE(virtual_in, nullptr);
    EXPECT_TRUE(virtual_in->input_open());
    ASSERT_NE(rig.devices->find("TQVP_Vire_In"), nullptr);
    EXPECT_TRUE(rig.devices->find("TQVP_Vire_In")->output_open());
    rig.connect();
    // A note on channel 1 with key 60 and velocity 100 is 90 3c 64 on the wire: status 0x90 with
    // channel nibble 0, then 0x3c and 0x64. Comparing the complete list also shows that the note
    // is sent exactly once.
    virtual_in->send(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100));
    rig.devices->drain();
    EXPECT_EQ(rig.sent(), juce::StringArray({"90 3c 64"}));

    // Opening again (after a restored state) keeps the same virtual ports.
    EXPECT_TRUE(rig.app->open_midi_ports(true, false, true));
    EXPECT_TRUE(rig.devices->find("TQVP_Vire_In")->output_open());
}

TEST(PortOpening, WithoutScanLoggingOnlyTheProgressLinesAreWritten)
{
    SettingsRig s(logged_settings({{"log_port_scan", "0"}}));
    const auto texts = monitor_texts(s.rig);
    EXPECT_TRUE(texts.contains("Initialise MIDI: No saved port"));
    EXPECT_TRUE(texts.contains("Attempting to open MIDI in: num_ports: 1"));
    EXPECT_TRUE(texts.contains("Attempting to open MIDI out: num_ports: 1"));
    // The scan lines carry names and counts that vary, so they are excluded by prefix over the
    // whole log. Only the fixed closing line is compared in full.
    for (const auto& text : texts)
        EXPECT_FALSE(text.startsWith("Scanning for: ") || text.startsWith("Matches: ") ||
                     text.startsWith("Selected: ") || text == "Opening MIDI ports completed")
            << text;
}

TEST(PortOpening, AMissingSavedDeviceIsUnavailableNotSuccess)
{
    SettingsRig s(logged_settings({{"midi_port_0", "Gone"}}));
    auto& rig = s.rig;
    // A saved device that is absent gives its own result, distinct from not_opened, which is what
    // a start with no devices at all reports.
    EXPECT_EQ(rig.app->get_ports_result(), PortsResult::unavailable);
    EXPECT_FALSE(rig.synth_in->input_open()) << "the choice stays in force: nothing else opens";
    EXPECT_TRUE(monitor_texts(rig).contains("Initialise MIDI: Specified port Gone not available"));
    EXPECT_GT(rig.processor->getParameters().size(), 0) << "the data was initialised all the same";

    // A reopening after a restored state does not load the state onto closed ports.
    struct Loads : qvr_audio_app::AudioProcessor_Base::Listener
    {
        void plugin_state_changed(bool) override { ++calls; }
        int calls = 0;
    } loads;
    // The listener is added after start-up, so it counts only loads caused by the two reopenings
    // below, one through the app and one through the processor.
    rig.processor->add_listener(&loads);
    EXPECT_FALSE(rig.app->open_midi_ports(true, false, true));
    rig.processor->reopen_midi_ports();
    EXPECT_EQ(loads.calls, 0);
    // `loads` is declared after the rig and so is destroyed before it. Removing it here keeps the
    // processor from holding a pointer to a dead listener.
    rig.processor->remove_listener(&loads);
}

TEST(PortOpening, AnOutputThatRefusesIsRetriedOnATimerWithoutWaiting)
{
    // Only the output refuses. The input is expected to open normally, so the retries concern the
    // output alone.
    SettingsRig s(logged_settings(), true,
                  [](BridgeRig::Devices& d) { d.set_open_fails("Vire MIDI Out", true); });
    auto& rig = s.rig;
    // Reading the monitor consumes its texts, so this count is kept and added to the later one
    // when the total is checked.
    const int at_start = count(monitor_texts(rig), "Retrying");
    EXPECT_EQ(at_start, 1) << "start-up makes one attempt and leaves the rest";
    EXPECT_EQ(rig.app->get_ports_result(), PortsResult::retrying);
    EXPECT_TRUE(rig.app->is_retrying_ports());
    EXPECT_TRUE(rig.synth_in->input_open());

    // The remaining attempts (the timer's work, run here without waiting a second each).
    for (int attempt = 2; attempt <= qvr_audio_app::AudioApp_Base::port_open_attempts; ++attempt)
        rig.app->retry_port_output();
    const auto texts = monitor_texts(rig);
    // The line logged at start-up was taken by the first read. Adding that 1 to the lines logged
    // by the loop, which begins at attempt 2, must give 5 in total.
    EXPECT_EQ(at_start + count(texts, "Retrying"), 5);
    EXPECT_EQ(rig.app->get_ports_result(), PortsResult::not_opened);
    EXPECT_FALSE(rig.app->is_retrying_ports());
    EXPECT_EQ(rig.midi().get_port(0)->get_status(), 1) << "one output to choose from";
}

TEST(PortOpening, AReopeningLoadsTheStateOnceALaterAttemptOpensTheOutput)
{
    SettingsRig s(logged_settings({{"midi_port_0", "Vire MIDI"}}), true,
                  [](BridgeRig::Devices& d) { d.set_open_fails("Vire MIDI Out", true); });
    auto& rig = s.rig;
    struct Loads : qvr_audio_app::AudioProcessor_Base::Listener
    {
        void plugin_state_changed(bool) override { ++calls; }
        int calls = 0;
    } loads;
    rig.processor->add_listener(&loads);

    // The output still refuses, so the reopening returns false and the load of the state stays
    // pending. The first retry fails as well and must not trigger it. Only the retry made after
    // the device accepts again does, and it does so once.
    EXPECT_FALSE(rig.app->open_midi_ports(true, false, true));
    rig.app->retry_port_output();
    EXPECT_EQ(loads.calls, 0);
    rig.devices->set_open_fails("Vire MIDI Out", false);
    rig.app->retry_port_output();
    EXPECT_EQ(rig.app->get_ports_result(), PortsResult::opened);
    EXPECT_TRUE(rig.synth_out->output_open());
    EXPECT_EQ(loads.calls, 1) << "the restored state loads once the ports are settled";
    rig.processor->remove_listener(&loads);
}

TEST(PortOpening, ThePlugInStartsAndRunsWithoutAnyDevice)
{
    SettingsRig s(logged_settings(), false);
    auto& rig = s.rig;
    EXPECT_EQ(rig.app->get_ports_result(), PortsResult::not_opened);
    EXPECT_TRUE(monitor_texts(rig).contains("Initialise MIDI: No applicable default MIDI ports"));
    EXPECT_GT(rig.processor->getParameters().size(), 0);

    juce::AudioBuffer<float> buffer(2, 256);
    // A new AudioBuffer has undefined contents. Clearing it first makes the silence check after
    // processBlock meaningful.
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), 0);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 20, 3), 10);
    rig.processor->prepareToPlay(44100.0, 256);
    rig.processor->processBlock(buffer, midi);
    EXPECT_EQ(buffer.getMagnitude(0, 256), 0.0f);
    rig.host_of("/osc0/drift").setValue(0.5f);
    // The host value 0.5 lies on a 0 to 127 scale: 0.5 * 127 = 63.5, which becomes 64.
    EXPECT_EQ(rig.param("/osc0/drift").get_value(), 64);
}

TEST(PortOpening, AScanThatFoundNothingLeavesEveryScanNameOpenForALaterDevice)
{
    SettingsRig s(logged_settings(), false);
    auto& rig = s.rig;
    auto* port0 = rig.midi().get_port(0);
    ASSERT_TRUE(port0->filtered);
    // Both names must survive the failed scan. If the list had been narrowed to one of them, a
    // later device of the other kind would be filtered out.
    EXPECT_EQ(port0->include_names, juce::StringArray({"Vire", "Zurezu"}));

    // A Vire plugged in after the start is found by the next scan and opens by name.
    rig.devices->add_device("Vire");
    // The refresh comes before the opens so that the port's device list includes the device just
    // added. That one device then serves as both input and output under the same name.
    EXPECT_GT(port0->refresh_devices(true, false), 0);
    EXPECT_TRUE(port0->open_input_by_name("Vire", true));
    EXPECT_TRUE(port0->open_output_by_name("Vire", true));
}

TEST(PortOpening, TheScanLooksForTheDevicesOfTheOperationMode)
{
    // Both synthesizers are plugged in; the Vire pair comes first in the device lists.
    struct Case
    {
        const char* startup;
        const char* opened;
        const char* other;
    };
    // The zurezu row is the telling one: a scan that simply took the first device in the list
    // would open the Vire input and fail it.
    const Case cases[] = {{"zurezu", "Zurezu MIDI In", "Vire MIDI In"}, {"vire", "Vire MIDI In", "Zurezu MIDI In"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.startup);
        const juce::String startup = c.startup;
        SettingsRig s(logged_settings(), true,
                      [startup](BridgeRig::Devices& d)
                      {
                          d.add_device("Zurezu MIDI In", true, false);
                          d.add_device("Zurezu MIDI Out", false, true);
                          // The startup file has to exist before the instance is made, so it is
                          // written in this device set-up callback rather than after the rig is
                          // built.
                          const auto file = qvr_platform::Folders::app_data()
                                                .getChildFile("Tonquill-Vire")
                                                .getChildFile("Tonquill-Vire.startup");
                          file.getParentDirectory().createDirectory();
                          file.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                               "  <VALUE name=\"startup\" val=\"" +
                                               startup + "\"/>\n</PROPERTIES>\n");
                      });
        auto& rig = s.rig;
        EXPECT_TRUE(rig.devices->find(c.opened)->input_open());
        EXPECT_FALSE(rig.devices->find(c.other)->input_open());
        const auto texts = monitor_texts(rig);
        // The name picked here is the one the mode must not look for. In the zurezu case the
        // forbidden line is "Scanning for: Vire, dynamic: 0".
        EXPECT_FALSE(texts.contains(juce::String("Scanning for: ") +
                                    (startup == "zurezu" ? "Vire" : "Zurezu") + ", dynamic: 0"));
    }
}

TEST(PortOpening, HostNotesNeverWaitForALongDumpOnTheOutput)
{
    BridgeRig rig;
    rig.connect();

    // The synthesizer's output is busy with a dump that takes as long as the test says.
    std::mutex gate;
    std::condition_variable opened;
    // Guarded by `gate`. The wait tests this flag, so a notification that arrives before the wait
    // begins is not lost.
    bool release = false;
    std::atomic<bool> writing_dump{false};
    rig.synth_out->set_on_receive(
        [&](const juce::MidiMessage& m)
        {
            // Only the dump is held up. The note passes straight through, so a late note can be
            // blamed on the dump alone.
            if (!m.isSysEx())
                return;
            // Set before the wait, so the test knows the sender is inside the output's write
            // before it starts the audio block.
            writing_dump = true;
            std::unique_lock<std::mutex> lock(gate);
            opened.wait(lock, [&] { return release; });
        });
    const juce::uint8 dump[] = {0xF0, 0x00, 0x20, 0x29, 0x01, 0x10, 0x00, 0x7E, 0x41, 0x00, 0xF7};
    std::thread sender([&] { rig.midi().send_sysex(0, dump, (int)sizeof(dump), 0, 0); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!writing_dump.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    ASSERT_TRUE(writing_dump.load());

    // The audio thread's block with a note returns while the dump is still being written.
    std::atomic<bool> block_done{false};
    // The block runs on its own thread so that, if it did wait for the dump, the test would reach
    // its deadline and report it instead of hanging.
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 64);
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), 0);
            rig.processor->processBlock(buffer, midi);
            block_done = true;
        });
    const auto block_until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!block_done.load() && std::chrono::steady_clock::now() < block_until)
        std::this_thread::yield();
    // Sampled before the gate opens. Once the dump is released, even a block that had waited would
    // finish, and the check would prove nothing.
    const bool returned_during_dump = block_done.load();
    {
        std::lock_guard<std::mutex> lock(gate);
        release = true;
    }
    opened.notify_all();
    // Both threads are joined before the result is checked, so nothing is still writing when the
    // sent messages are read.
    audio.join();
    sender.join();
    EXPECT_TRUE(returned_during_dump) << "the audio thread waited for the dump";

    // The note follows the dump on the wire.
    const auto sent = rig.sent();
    // The count is asserted because both entries are indexed next. The order matters too: the note
    // may be handed over during the dump but must not land in the middle of it.
    ASSERT_EQ(sent.size(), 2) << sent.joinIntoString(", ");
    EXPECT_TRUE(sent[0].startsWith("f0")) << sent[0];
    EXPECT_EQ(sent[1], "90 3c 64");
}
