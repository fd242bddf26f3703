// Data initialisation of an instance (once unless forced, channel sets, settings, stores) and
// instances deleted at awkward moments.
#include "BridgeRig.h"

#include "core/ProcessWide.h"
#include "device/VireApp.h"
#include "presets/PresetLoaderTask.h"
#include "platform/SafeFile.h"
#include "presets/Presets.h"

#include <thread>

using tq_bridge::BridgeRig;
using tq_bridge::SettingsRig;

namespace
{

juce::StringPairArray settings(std::initializer_list<std::pair<const char*, const char*>> values)
{
    juce::StringPairArray out;
    for (const auto& [key, value] : values)
        out.set(key, value);
    return out;
}

} // namespace

TEST(DataInit, RunsOnceUnlessForcedAndAForcedRunBindsTheSameHostParameters)
{
    BridgeRig rig;
    rig.connect();
    auto& processor = *rig.processor;
    const int host_parameters = processor.getParameters().size();
    const int calls = qvr_midi::Parameters::get_host_map_calls();

    rig.app->init_data_once(false);
    EXPECT_EQ(qvr_midi::Parameters::get_host_map_calls(), calls) << "already initialised";

    rig.app->init_data_once(true);
    EXPECT_EQ(qvr_midi::Parameters::get_host_map_calls(), calls + 1);
    EXPECT_EQ(processor.getParameters().size(), host_parameters) << "the host's parameters never change";
    // The rebuilt records took over the same host parameters.
    auto& drift = rig.param("/osc0/drift");
    ASSERT_NE(drift.host_parameter, nullptr);
    drift.host_parameter->setValue(100.0f / 127.0f);
    EXPECT_EQ(drift.get_value(), 100);
    EXPECT_EQ(rig.sent(), juce::StringArray({"b0 14 64"}));

    // The stores: 512 init patches, the working slots, empty favourites.
    auto* patches = rig.app->get_presets();
    EXPECT_EQ(patches->get_num_presets(), 512);
    EXPECT_EQ(patches->get_preset(511)->get_name(), "Init P512");
    EXPECT_EQ(patches->get_work_preset(1)->get_name(), "Temp Patch 2");
    EXPECT_EQ(rig.app->get_favourites()->get_num_presets(), 16);
    EXPECT_EQ(rig.app->get_favourites2()->get_preset(15)->get_name(), "<Empty>");
}

TEST(DataInit, AFirstStartWritesEachPatchFileOnce)
{
    const qvr_platform::ScopedWriteLog writes;
    BridgeRig rig; // a first start: no store folder yet
    auto* patches = rig.app->get_presets();
    ASSERT_EQ(patches->size(), 512);
    // The patch loader writes them behind the start-up, soon after the engine started.
    auto* loader = dynamic_cast<qvr_tq::Vire::App&>(*rig.app).get_patch_loader();
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(tq_test::wait_until(
        [&]
        {
            return !loader->isThreadRunning() && patches->get_cache_folder().getNumberOfChildFiles(
                                                     juce::File::findFiles, "Patch_*.xml") == 512;
        },
        "every patch file written", 30000));
    for (int i = 0; i < patches->size(); ++i)
    {
        const auto file = patches->get_cache_file(i);
        ASSERT_TRUE(file.existsAsFile()) << i;
        ASSERT_EQ(writes.count(file), 1) << file.getFileName();
    }
    EXPECT_TRUE(patches->get_cache_file(300).loadFileAsString().contains("Init P301"));
}

TEST(DataInit, ThePatchLoaderReadsTheStoreSoonAfterTheEngineStartsWithoutAWindow)
{
    BridgeRig rig; // a first start: it writes the store's files
    // A second instance finds them; its engine has started and no editor was ever opened.
    auto second = rig.make_instance();
    auto* patches = second->get_app()->get_presets();
    ASSERT_EQ(patches->size(), 512);
    EXPECT_LT(patches->made_count(), 512) << "the start-up itself makes only the patches it reads";

    // The loader begins on its own a little later and reads every patch of the store.
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return patches->made_count() == 512; }, 20000));
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return patches->get(511, false).is_loaded(); }, 20000));
    EXPECT_EQ(patches->get(0, false).get_name(), "Init P1");
}

TEST(DataInit, ChannelSetsAndTheEngineSettingsComeFromTheStore)
{
    {
        SettingsRig s(settings({{"midi_chs_0", "3;;5"}, {"midi_sets_dirty", "0"}, {"midi_thru", "0"}}));
        auto* port0 = s.rig.midi().get_port(0);
        EXPECT_EQ(port0->get_part_channel(0), 3);
        EXPECT_EQ(port0->get_part_channel(1), -1) << "an empty item leaves its part alone";
        EXPECT_EQ(port0->get_part_channel(2), 5);
        EXPECT_FALSE(s.rig.midi().midi_thru.load()) << "settings load when \"midi_sets_dirty\" is stored";
    }
    {
        SettingsRig s(settings({{"midi_thru", "0"}}));
        EXPECT_TRUE(s.rig.midi().midi_thru.load()) << "without \"midi_sets_dirty\" the settings are not read";
    }
}

TEST(Shutdown, AnInstanceDeletedRightAfterARestoreOrDuringPortRetriesLeavesNothingBehind)
{
    {
        // Notes still sounding are switched off on the way out.
        BridgeRig rig;
        rig.connect();
        rig.processor->removeListener(&rig.host);
        rig.processor.reset();
        const auto sent = rig.sent();
        EXPECT_TRUE(sent.contains("b0 7b 00") && sent.contains("bf 7b 00")) << sent.joinIntoString(", ");
    }
    {
        BridgeRig rig;
        juce::MemoryBlock state;
        rig.processor->getStateInformation(state);
        ASSERT_GT(state.getSize(), 0u);
        rig.processor->setStateInformation(state.getData(), (int)state.getSize());
        rig.processor->removeListener(&rig.host);
        rig.processor.reset();
        // Nothing may run once it is gone: a bounded wait past the port reopening, which was due
        // 100 ms after the restore.
        tq_test::pump_messages(250);
    }
    {
        BridgeRig rig(tq_bridge::small_table, true,
                      [](BridgeRig::Devices& d) { d.set_open_fails("Vire MIDI Out", true); });
        ASSERT_TRUE(rig.app->is_retrying_ports());
        rig.processor->removeListener(&rig.host);
        rig.processor.reset();
        // Nothing may run once it is gone: a bounded wait past the next attempt, which was due
        // after a second.
        tq_test::pump_messages(1200);
    }
    {
        // Host automation queued from another thread just before the instance goes.
        BridgeRig rig;
        auto& host = rig.host_of("/osc0/drift");
        std::thread([&host] { host.setValue(0.25f); }).join();
        rig.processor->removeListener(&rig.host);
        rig.processor.reset();
        tq_test::pump_messages(100); // nothing queued may run once it is gone: a bounded wait
    }
    // Nothing of the instances is left in the process; a late timer or posted call touching a
    // freed instance fails this test under AddressSanitizer (scripts/sanitizers.sh).
    EXPECT_EQ(qvr_audio_app::ProcessWide::get_app_state_owner(), nullptr);
}

TEST(StartUpWithoutEditor, TheControlSurfaceItsLearnedControllersAndTheRoutingWork)
{
    // No window exists in this program: the start-up alone opens the chosen control surface and
    // the routing ports, restores the learned map and starts the engine.
    SettingsRig s(settings({{"midi_port_2", "Keys"}, {"midi_map_2", "21:/osc0/drift"}, {"enable_midi_routing", "1"}}),
                  true, [](BridgeRig::Devices& d) { d.add_device("Keys"); });
    auto& rig = s.rig;
    ASSERT_EQ(rig.app->get_main_gui(), nullptr);
    EXPECT_TRUE(rig.midi().is_started());
    rig.devices->drain(); // the handshake completes
    ASSERT_TRUE(rig.midi().is_connected());
    rig.sent();

    // The learned controller (CC 21 on channel 1) moves its parameter.
    auto* keys = rig.devices->find("Keys");
    ASSERT_NE(keys, nullptr);
    ASSERT_TRUE(keys->input_open());
    keys->send(juce::MidiMessage::controllerEvent(1, 21, 100));
    rig.devices->drain();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return rig.param("/osc0/drift").get_value() == 100; }));
    rig.sent();

    // What another program writes to the plug-in's virtual input goes on to the synthesizer.
    auto* pass = rig.devices->find(rig.app->get_virtual_input_name());
    ASSERT_NE(pass, nullptr);
    pass->send(juce::MidiMessage::noteOn(1, 60, (juce::uint8)90));
    rig.devices->drain();
    EXPECT_EQ(rig.sent(), juce::StringArray({"90 3c 5a"}));

    // SysEx arriving on the routing input reaches the synthesizer too.
    auto* route_in = rig.devices->find("tonquillroutein");
    ASSERT_NE(route_in, nullptr);
    const juce::uint8 sysex[] = {0xF0, 0x00, 0x20, 0x29, 0x01, 0x02, 0xF7};
    route_in->send(juce::MidiMessage(sysex, (int)sizeof(sysex)));
    rig.devices->drain();
    EXPECT_EQ(rig.sent(), juce::StringArray({"f0 00 20 29 01 02 f7"}));
}

TEST(PortsOnFirstUse, AnInstanceWithoutASynthesizerPortLeavesTheMidiLayerClosedUntilAPortIsUsed)
{
    // The user set the synthesizer's port to "[None]": creating and deleting the instance lists,
    // opens and creates nothing (each would open the system's MIDI layer).
    {
        SettingsRig s(settings({{"midi_port_0", "[None]"}}));
        EXPECT_EQ(s.rig.devices->get_service_calls(), 0);
        EXPECT_EQ(s.rig.devices->find("TQVP_Vire_In"), nullptr) << "no virtual port yet";
        s.rig.processor->removeListener(&s.rig.host);
        s.rig.processor.reset();
        EXPECT_EQ(s.rig.devices->get_service_calls(), 0);
        EXPECT_FALSE(s.rig.synth_in->input_open());
    }
    // The first use lists the devices and opens the chosen one; the virtual ports follow.
    {
        SettingsRig s(settings({{"midi_port_0", "[None]"}, {"log_port_scan", "1"}, {"show_midi_monitor", "1"}}));
        auto& midi = s.rig.midi();
        auto* port0 = midi.get_port(0);
        EXPECT_TRUE(port0->get_device_names(true).contains("[None]"));
        EXPECT_TRUE(port0->open_input_by_name("Vire MIDI", true));
        EXPECT_TRUE(port0->open_output_by_name("Vire MIDI", true));
        EXPECT_TRUE(s.rig.synth_in->input_open());
        EXPECT_TRUE(s.rig.synth_out->output_open());
        EXPECT_GT(s.rig.devices->get_service_calls(), 0);
        auto* virtual_out = s.rig.devices->find("TQVP_Vire_In");
        auto* virtual_in = s.rig.devices->find("TQVP_Vire_Out");
        ASSERT_NE(virtual_out, nullptr);
        ASSERT_NE(virtual_in, nullptr);
        EXPECT_TRUE(virtual_out->output_open());
        EXPECT_TRUE(virtual_in->input_open());
        juce::StringArray texts;
        for (const auto& e : midi.get_monitor_entries())
            texts.add(e.text);
        EXPECT_TRUE(texts.contains("Opening virtual ports")) << texts.joinIntoString(" | ");
        EXPECT_TRUE(texts.contains("Opened virtual output: TQVP_Vire_In"));
        EXPECT_TRUE(texts.contains("Opened virtual input: TQVP_Vire_Out"));
    }
}

TEST(PortsOnFirstUse, WithoutASavedPortTheInstanceStillFindsTheSynthesizerAtCreation)
{
    BridgeRig rig;
    EXPECT_TRUE(rig.synth_in->input_open());
    EXPECT_TRUE(rig.synth_out->output_open());
    ASSERT_NE(rig.devices->find("TQVP_Vire_In"), nullptr);
    EXPECT_TRUE(rig.devices->find("TQVP_Vire_In")->output_open());
    EXPECT_TRUE(rig.devices->find("TQVP_Vire_Out")->input_open());
}
