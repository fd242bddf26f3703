/*
 * Exercises the in-memory MIDI devices from both ends: the program's side opens inputs and outputs
 * by identifier, while the device's side sends and records what reached it. Collector gathers what
 * an opened input delivers, and find_id turns a listed name into the identifier needed for
 * opening. With the default delivery, messages sent by a device wait until drain() hands them over
 * on the calling thread. The last test uses threaded delivery instead and has to wait for idle
 * before it checks the results.
 */
#include "doubles/InMemoryMidiDevices.h"

#include <gtest/gtest.h>

#include <mutex>

using qvr_platform::InMemoryMidiDevices;
using qvr_platform::MidiInputDevice;

namespace
{
struct Collector : qvr_platform::MidiInputReceiver
{
    void midi_received(MidiInputDevice& source, const juce::MidiMessage& m) override
    {
        // Threaded delivery calls this away from the test's thread, so the lists and the thread id
        // change under one lock. The id kept is that of the latest delivery.
        std::lock_guard<std::mutex> lock(mutex);
        sources.push_back(source.get_info().name);
        messages.push_back(m);
        thread = std::this_thread::get_id();
    }
    std::mutex mutex;
    std::vector<juce::String> sources;
    std::vector<juce::MidiMessage> messages;
    std::thread::id thread;
};

juce::String find_id(const juce::Array<qvr_platform::MidiDeviceInfo>& list, const juce::String& name, int nth = 0)
{
    // The count drops only on a name match, because && skips nth-- otherwise. With two "USB MIDI"
    // entries and nth = 1, the first compares 1 and leaves 0, and the second compares 0 and is
    // returned. Too few matches give an empty string.
    for (const auto& d : list)
        if (d.name == name && nth-- == 0)
            return d.identifier;
    return {};
}
} // namespace

TEST(InMemoryMidiDevices, ListsOpensAndCarriesMessagesBothWays)
{
    InMemoryMidiDevices devices;
    auto& synth = devices.add_device("Vire");
    devices.add_device("Keys", true, false);

    EXPECT_EQ(devices.get_inputs().size(), 2);
    EXPECT_EQ(devices.get_outputs().size(), 1);

    Collector collector;
    auto in = devices.open_input(find_id(devices.get_inputs(), "Vire"), collector);
    auto out = devices.open_output(find_id(devices.get_outputs(), "Vire"));
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(synth.input_open());
    EXPECT_EQ(devices.open_input(find_id(devices.get_inputs(), "Vire"), collector), nullptr) << "already open";

    std::vector<juce::MidiMessage> seen_by_synth;
    synth.set_on_receive([&](const juce::MidiMessage& m) {
        seen_by_synth.push_back(m);
        // The echo is sent from inside out->send(), yet reaches the collector only through a later
        // drain().
        synth.send(juce::MidiMessage::controllerEvent(1, 7, m.getControllerValue())); // echo
    });

    EXPECT_TRUE(out->send(juce::MidiMessage::controllerEvent(1, 7, 33)));
    ASSERT_EQ(seen_by_synth.size(), 1u);
    EXPECT_EQ(synth.take_received().size(), 1u);

    EXPECT_EQ(devices.drain(), 1) << "delivered even though nobody listens yet";
    EXPECT_TRUE(collector.messages.empty()) << "an input that is not started drops messages";

    // The 33 echoed before start() is gone for good, so the next drain yields 44 alone.
    in->start();
    out->send(juce::MidiMessage::controllerEvent(1, 7, 44));
    EXPECT_EQ(devices.drain(), 1);
    ASSERT_EQ(collector.messages.size(), 1u);
    EXPECT_EQ(collector.messages[0].getControllerValue(), 44);
    EXPECT_EQ(collector.sources[0], "Vire");
    EXPECT_EQ(collector.thread, std::this_thread::get_id()) << "manual delivery runs on the draining thread";
}

TEST(InMemoryMidiDevices, DuplicateNamesUnpluggingAndOpenFailures)
{
    InMemoryMidiDevices devices;
    devices.add_device("USB MIDI");
    devices.add_device("USB MIDI");
    const auto inputs = devices.get_inputs();
    ASSERT_EQ(inputs.size(), 2);
    EXPECT_NE(inputs[0].identifier, inputs[1].identifier);

    devices.set_open_fails("USB MIDI", true);
    EXPECT_EQ(devices.open_output(find_id(devices.get_outputs(), "USB MIDI")), nullptr);
    devices.set_open_fails("USB MIDI", false);
    // Index 1 picks the second of the two devices with the same name.
    auto out = devices.open_output(find_id(devices.get_outputs(), "USB MIDI", 1));
    ASSERT_NE(out, nullptr);

    // Removal goes by name and takes both devices, while out is still held open.
    devices.remove_device("USB MIDI");
    EXPECT_TRUE(devices.get_outputs().isEmpty());
    EXPECT_FALSE(out->send(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 1))) << "an unplugged device takes nothing";
}

TEST(InMemoryMidiDevices, VirtualPortsAreReachableByNameButNotListed)
{
    InMemoryMidiDevices devices;
    Collector collector;
    auto in = devices.create_virtual_input("tonquillroutein", collector);
    auto out = devices.create_virtual_output("tonquillrouteout");
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(devices.get_inputs().isEmpty());

    in->start();
    // find() gives the far end of the virtual port, so sending there arrives at in.
    auto* other_program = devices.find("tonquillroutein");
    ASSERT_NE(other_program, nullptr);
    other_program->send(juce::MidiMessage::programChange(1, 5));
    devices.drain();
    ASSERT_EQ(collector.messages.size(), 1u);

    out->send(juce::MidiMessage::noteOn(2, 61, (juce::uint8) 9));
    EXPECT_EQ(devices.find("tonquillrouteout")->take_received().size(), 1u);
}

TEST(InMemoryMidiDevices, ThreadedDeliveryKeepsOrderOnItsOwnThread)
{
    InMemoryMidiDevices devices(InMemoryMidiDevices::Delivery::threaded);
    auto& synth = devices.add_device("Vire");
    // Declared before the input, so the receiver is destroyed after it.
    Collector collector;
    auto in = devices.open_input(find_id(devices.get_inputs(), "Vire"), collector);
    in->start();
    for (int i = 0; i < 200; ++i)
        synth.send(juce::MidiMessage::controllerEvent(1, 1, i % 128));
    ASSERT_TRUE(devices.wait_until_idle());
    in->stop();
    std::lock_guard<std::mutex> lock(collector.mutex);
    ASSERT_EQ(collector.messages.size(), 200u);
    // Values wrap at 128 to stay within a controller's range: message 127 carries 127, message 128
    // carries 0 and message 199 carries 71.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(collector.messages[(size_t) i].getControllerValue(), i % 128);
    EXPECT_NE(collector.thread, std::this_thread::get_id());
}
