// The plug-in state document: its three parts and their attributes, saving leaves the editor's
// edited marks alone, and a restore brings back the patch values, port 0's channel and
// favourites bank 2.
#include "BridgeRig.h"

#include "presets/Preset.h"
#include "presets/Presets.h"
#include "shell/AutoSave.h"
#include "core/Xml.h"

#include <chrono>
#include <mutex>
#include <thread>

using tq_bridge::BridgeRig;

namespace
{

std::unique_ptr<juce::XmlElement> saved_document(BridgeRig& rig)
{
    juce::MemoryBlock state;
    rig.processor->getStateInformation(state);
    return qvr_app::parse_xml_strict(state.toString());
}

} // namespace

TEST(PluginState, TheDocumentHoldsThePatchThePortAndTheFavouritesInThatOrder)
{
    BridgeRig rig;
    rig.connect();
    rig.param("/osc0/drift").set_val(5);
    rig.app->get_favourites2()->get_preset(3)->set_name("Fav Lead");

    auto document = saved_document(rig);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->getTagName(), "Tonquill-Vire");
    ASSERT_EQ(document->getNumChildElements(), 3);

    const auto* current = document->getChildElement(0);
    EXPECT_EQ(current->getTagName(), "current_state");
    for (auto* attribute : {"name", "current_preset", "version"})
        EXPECT_TRUE(current->hasAttribute(attribute)) << attribute;
    EXPECT_EQ(current->getIntAttribute("version"), rig.app->get_presets()->get_version());
    ASSERT_NE(current->getChildByName("Parameters"), nullptr);
    EXPECT_TRUE(current->getChildByName("Parameters")->toString().contains("=\"5\"")) << "the running value";

    const auto* instance = document->getChildElement(1);
    EXPECT_EQ(instance->getTagName(), "per_instance");
    EXPECT_EQ(instance->getIntAttribute("plugin_instance", -99), rig.app->get_auto_save().get_instance_id());
    EXPECT_EQ(instance->getIntAttribute("midi_ch_0"), rig.midi().get_port(0)->channel.load());
    EXPECT_TRUE(instance->hasAttribute("midi_port_0"));

    EXPECT_EQ(document->getChildElement(2)->getTagName(), "favourites");
    EXPECT_TRUE(document->getChildElement(2)->toString().contains("Fav Lead"));
}

TEST(PluginState, SavingLeavesTheEditedMarksAlone)
{
    BridgeRig rig;
    rig.connect();
    auto& drift = rig.param("/osc0/drift");
    const int stored = drift.get_stored_value();
    drift.set_val(stored == 5 ? 6 : 5);
    ASSERT_TRUE(drift.is_dirty());

    saved_document(rig);
    saved_document(rig);
    EXPECT_TRUE(drift.is_dirty()) << "a host saving its project is no store of the patch";
    EXPECT_EQ(drift.get_stored_value(), stored);
}

TEST(PluginState, ARestoreBringsBackThePatchThePortChannelAndTheFavourites)
{
    juce::MemoryBlock state;
    {
        BridgeRig a;
        a.connect();
        a.param("/osc0/drift").set_val(9);
        a.param("/filter/cutoff").set_val(33);
        a.midi().get_port(0)->channel = 7;
        a.app->get_favourites2()->get_preset(2)->set_name("Fav Pad");
        a.processor->getStateInformation(state);
    }

    BridgeRig b;
    b.connect();
    b.app->get_app_state()->set_property("plugin_load_at_startup", true);
    b.processor->setStateInformation(state.getData(), (int)state.getSize());

    EXPECT_EQ(b.param("/osc0/drift").get_value(), 9);
    EXPECT_EQ(b.param("/filter/cutoff").get_value(), 33);
    EXPECT_NEAR(b.host_of("/osc0/drift").getValue(), 9.0f / 127.0f, 1.0e-6f) << "the host is told";
    EXPECT_EQ(b.midi().get_port(0)->channel.load(), 7);
    EXPECT_EQ(b.app->get_favourites2()->get_preset(2)->get_name(), "Fav Pad");
    const auto sent = b.sent();
    EXPECT_EQ(sent.size(), 1) << "the patch goes as one dump: " << sent.joinIntoString(", ");
    EXPECT_TRUE(sent[0].startsWith("f0")) << sent[0];
}

TEST(PluginState, AHostThreadHoldingALockTheMessageThreadNeedsSavesAndRestoresWithoutHanging)
{
    juce::MemoryBlock restored;
    {
        BridgeRig a;
        a.connect();
        a.param("/osc0/drift").set_val(9);
        a.midi().get_port(0)->channel = 7;
        a.processor->getStateInformation(restored);
    }

    BridgeRig b;
    b.connect();
    b.app->get_app_state()->set_property("plugin_load_at_startup", true);
    b.param("/osc0/drift").set_val(21);

    // The host's own thread saves and restores while it holds its dispatch lock; the message
    // thread meanwhile calls into the host, which needs that lock.
    // A plain mutex polled with a deadline: ThreadSanitizer does not follow the timed waits of
    // std::timed_mutex.
    std::mutex host_lock;
    std::atomic<bool> locked{false}, done{false};
    juce::MemoryBlock saved, after_restore;
    std::thread host(
        [&]
        {
            std::lock_guard<std::mutex> guard(host_lock);
            locked = true;
            b.processor->getStateInformation(saved);
            b.processor->setStateInformation(restored.getData(), (int)restored.getSize());
            b.processor->getStateInformation(after_restore);
            done = true;
        });
    while (!locked.load())
        std::this_thread::yield();
    bool message_thread_got_the_lock = false;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!(message_thread_got_the_lock = host_lock.try_lock()) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the poll's step
    if (message_thread_got_the_lock)
        host_lock.unlock();
    tq_test::pump_messages_until([&] { return done.load(); }, 20000); // lets a waiting host go on
    host.join();
    ASSERT_TRUE(message_thread_got_the_lock) << "the host thread waited for the message thread";

    // The saved state is complete: it carries the value set last, and the rest of the document.
    auto saved_doc = qvr_app::parse_xml_strict(saved.toString());
    ASSERT_NE(saved_doc, nullptr);
    EXPECT_EQ(saved_doc->getNumChildElements(), 3);
    {
        BridgeRig c;
        c.connect();
        c.app->get_app_state()->set_property("plugin_load_at_startup", true);
        c.processor->setStateInformation(saved.getData(), (int)saved.getSize());
        EXPECT_EQ(c.param("/osc0/drift").get_value(), 21);
    }

    // Right after the restore the host reads the restored state; the message thread applies it.
    auto restored_doc = qvr_app::parse_xml_strict(after_restore.toString());
    ASSERT_NE(restored_doc, nullptr);
    EXPECT_EQ(restored_doc->getChildByName("per_instance")->getIntAttribute("midi_ch_0"), 7);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return b.param("/osc0/drift").get_value() == 9; }));
    EXPECT_EQ(b.midi().get_port(0)->channel.load(), 7);
    EXPECT_NEAR(b.host_of("/osc0/drift").getValue(), 9.0f / 127.0f, 1.0e-6f) << "the host is told";
}

TEST(PluginState, EachInstanceOfAReloadedProjectGetsItsOwnEditBufferWhateverOrderTheHostMakesThemIn)
{
    // Load at startup stays off: an instance with the synthesizer keeps the patch its edit buffer
    // holds (what the synthesizer holds), one without takes the project's.
    BridgeRig rig;
    rig.connect();
    auto start = [](qvr_tq::Vire::AudioProcessor& p)
    {
        p.get_app()->get_midi_processor()->set_fetch_on_first_update(false);
        p.get_app()->get_midi_processor()->start();
    };
    auto drift = [](qvr_tq::Vire::AudioProcessor& p) -> qvr_midi::Parameter&
    { return *p.get_app()->get_parameters()->find_parameter("/osc0/drift"); };
    auto state_of = [](qvr_tq::Vire::AudioProcessor& p)
    {
        juce::MemoryBlock state;
        p.getStateInformation(state);
        return state;
    };
    auto auto_save = [](qvr_tq::Vire::AudioProcessor& p) -> qvr_audio_app::AutoSave&
    { return p.get_app()->get_auto_save(); };
    auto holds_synth = [](qvr_tq::Vire::AudioProcessor& p)
    { return p.get_app()->get_midi_processor()->get_port(0)->holds_output(); };

    // The project is saved with two instances; each is edited further, and its edit buffer
    // auto-saved, after the project's last save.
    juce::MemoryBlock first_state, second_state;
    juce::File first_file, second_file;
    {
        auto second = rig.make_instance();
        start(*second);
        drift(*rig.processor).set_val(10);
        drift(*second).set_val(20);
        first_state = state_of(*rig.processor);
        second_state = state_of(*second);
        drift(*rig.processor).set_val(11);
        drift(*second).set_val(21);
        auto_save(*rig.processor).timerCallback();
        auto_save(*second).timerCallback();
        first_file = auto_save(*rig.processor).edit_buffer_file();
        second_file = auto_save(*second).edit_buffer_file();
        second->removeListener(&rig.host);
    }
    rig.processor->removeListener(&rig.host);
    rig.processor.reset();
    ASSERT_NE(first_file, second_file);

    // The host makes the instances again in the other order (the second track's first, which
    // takes the synthesizer) and restores the first one first.
    auto was_second = rig.make_instance();
    auto was_first = rig.make_instance();
    for (auto* p : {was_second.get(), was_first.get()})
    {
        start(*p);
        ASSERT_FALSE(p->get_app()->get_app_state()->get_property("plugin_load_at_startup"));
    }
    ASSERT_TRUE(holds_synth(*was_second));
    ASSERT_FALSE(holds_synth(*was_first));
    was_first->setStateInformation(first_state.getData(), (int)first_state.getSize());
    was_second->setStateInformation(second_state.getData(), (int)second_state.getSize());
    EXPECT_EQ(drift(*was_second).get_value(), 21) << "the second instance's own edit buffer";
    EXPECT_EQ(drift(*was_first).get_value(), 10) << "the project's patch";
    // Each keeps its own file, and its next state names it again.
    EXPECT_EQ(auto_save(*was_first).edit_buffer_file(), first_file);
    EXPECT_EQ(auto_save(*was_second).edit_buffer_file(), second_file);
    drift(*was_second).set_val(22);
    auto_save(*was_first).timerCallback();
    auto_save(*was_second).timerCallback();
    EXPECT_TRUE(first_file.loadFileAsString().contains("=\"10\"")) << first_file.getFullPathName();
    EXPECT_TRUE(second_file.loadFileAsString().contains("=\"22\"")) << second_file.getFullPathName();
    for (auto [instance, state] : {std::pair{was_first.get(), &first_state}, std::pair{was_second.get(), &second_state}})
    {
        auto saved = qvr_app::parse_xml_strict(state_of(*instance).toString());
        auto original = qvr_app::parse_xml_strict(state->toString());
        ASSERT_TRUE(saved != nullptr && original != nullptr);
        EXPECT_EQ(saved->getChildByName("per_instance")->getIntAttribute("plugin_instance"),
                  original->getChildByName("per_instance")->getIntAttribute("plugin_instance"));
    }

    // A copy of an instance (the host duplicates a track) keeps an id of its own: the two never
    // write one file.
    auto copy = rig.make_instance();
    start(*copy);
    copy->setStateInformation(second_state.getData(), (int)second_state.getSize());
    EXPECT_NE(auto_save(*copy).edit_buffer_file(), first_file);
    EXPECT_NE(auto_save(*copy).edit_buffer_file(), second_file);
    for (auto* p : {was_second.get(), was_first.get(), copy.get()})
        p->removeListener(&rig.host);
}
