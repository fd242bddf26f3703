/*
 * Starts a plug-in instance against a simulated instrument on in-memory MIDI devices and gives a
 * test the calls to drive and read their exchange. The constructor writes start-up value and
 * settings before the processor exists, then creates the simulator before or after it. open_port,
 * deliver and the settle calls move the messages, and connect runs them in the order a session
 * needs. Map_Values stands apart: a plain store keyed by parameter name. Reading the simulator's
 * log or the monitor empties it, so a second reading holds just what came since.
 */
#include "IntegrationSupport.h"

#include "params/Parameter.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>

namespace tq_test
{

juce::StringArray received_messages(Sim_Instance& s)
{
    s.deliver();
    juce::StringArray out;
    // Group size 1 puts a space between the bytes, and JUCE writes lower-case digits, hence the
    // upper-casing: 0x90 0x3C 0x7F gives "90 3C 7F".
    for (const auto& m : s.sim->received_midi())
        out.add(juce::String::toHexString(m.getRawData(), m.getRawDataSize(), 1).toUpperCase());
    s.sim->clear_received();
    return out;
}

juce::String received_hex(Sim_Instance& s)
{
    // Empties the simulator's log as well; with nothing received the result is an empty string.
    return received_messages(s).joinIntoString(", ");
}

// --- Map_Values --------------------------------------------------------------------------------

int Map_Values::get_value(const qvr_midi::Parameter& p) const
{
    const auto it = values.find(p.get_name());
    // A parameter without an entry answers unset_value, and the lookup adds no entry to the map.
    return it != values.end() ? it->second : qvr_midi::unset_value;
}

bool Map_Values::set_value(const qvr_midi::Parameter& p, int value)
{
    const auto it = values.find(p.get_name());
    // Compared before the write below. A first write counts as a change, even when the value
    // equals unset_value.
    const bool changed = it == values.end() || it->second != value;
    values[p.get_name()] = value;
    return changed;
}

juce::String Map_Values::get_text(const qvr_midi::Parameter& p) const
{
    const auto it = texts.find(p.get_name());
    return it != texts.end() ? it->second : juce::String();
}

bool Map_Values::set_text(const qvr_midi::Parameter& p, const juce::String& text)
{
    // A missing text counts as empty here: storing "" for a new parameter creates the entry but
    // answers false, unlike a first set_value.
    const bool changed = get_text(p) != text;
    texts[p.get_name()] = text;
    return changed;
}

juce::String Map_Values::get_name(const qvr_midi::Parameter& p) const
{
    const auto it = names.find(p.get_name());
    return it != names.end() ? it->second : juce::String();
}

void Map_Values::set_name(const qvr_midi::Parameter& p, const juce::String& name)
{
    names[p.get_name()] = name;
}

// --- Sim_Instance ---------------------------------------------------------------------------------

Sim_Instance::Sim_Instance(qvr_tq::Vire::Mode mode, tq_sim::Mode sim_mode, Delivery delivery, bool plugged_first,
                           const std::function<void(tq_sim::Synth_Simulator&)>& prepare)
    : devices(std::make_unique<qvr_platform::InMemoryMidiDevices>(delivery)),
      scoped(std::make_unique<qvr_platform::ScopedMidiDeviceService>(*devices)),
      threaded(delivery == Delivery::threaded)
{
    if (mode == qvr_tq::Vire::Mode::zurezu)
    {
        const auto file = qvr_platform::Folders::app_data()
                              .getChildFile("Tonquill-Vire")
                              .getChildFile("Tonquill-Vire.startup");
        // The folder has to exist before the file can be written into it.
        file.getParentDirectory().createDirectory();
        file.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                             "  <VALUE name=\"startup\" val=\"zurezu\"/>\n</PROPERTIES>\n");
    }
    // The monitor records from the start.
    juce::StringPairArray settings;
    settings.set("show_midi_monitor", "1");
    preset_user_properties(settings, mode == qvr_tq::Vire::Mode::zurezu ? "Tonquill-Zurezu" : "Tonquill-Vire");

    if (plugged_first)
    {
        sim = std::make_unique<tq_sim::Synth_Simulator>(*devices, "Vire", sim_mode);
        if (prepare)
            prepare(*sim);
    }
    // The processor's constructor reads this type, so it is set just before construction and put
    // back right after; otherwise the next processor made on this thread would take VST3 too.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    processor = std::make_unique<qvr_tq::Vire::AudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    app = processor->get_app();
    processor->post_create();
    if (plugged_first)
    {
        // Manual delivery has no release thread; there the messages move when deliver() drains the
        // simulator.
        if (threaded)
            sim->start_release_thread();
        return;
    }
    // The host's message loop runs the start-up's update before the instrument is plugged in.
    pump_messages_until([this] { return app->is_engine_started(); });

    // The instrument is plugged in after the instance started, so that each test opens the port
    // (and so starts the handshake) when it has set the instrument up.
    sim = std::make_unique<tq_sim::Synth_Simulator>(*devices, "Vire", sim_mode);
    if (threaded)
        sim->start_release_thread();
}

// After these two resets the remaining members go in reverse order of declaration: scoped before
// the devices it was built on, and data_root last.
Sim_Instance::~Sim_Instance()
{
    processor.reset(); // closes the ports before the devices go
    sim.reset();
}

qvr_tq::Vire::MIDIProcessor& Sim_Instance::midi() const
{
    // The cast to a reference throws std::bad_cast for another processor type, so callers need no
    // null check.
    return dynamic_cast<qvr_tq::Vire::MIDIProcessor&>(*app->get_midi_processor());
}

qvr_tq::Vire::Sysex_Processor& Sim_Instance::sysex() const
{
    return midi().get_vire_sysex();
}

qvr_tq::Vire::Parameters& Sim_Instance::table() const
{
    return dynamic_cast<qvr_tq::Vire::Parameters&>(*app->get_parameters());
}

qvr_midi::Parameter& Sim_Instance::param(const juce::String& path) const
{
    auto* p = table().find(path);
    // Throwing lets tests use the returned reference directly; the message names the path that was
    // not found.
    if (p == nullptr)
        throw std::runtime_error(("no parameter " + path).toStdString());
    return *p;
}

void Sim_Instance::open_port()
{
    midi().get_port(0)->refresh_devices(true, false); // the instrument was plugged in after the start
    midi().get_port(0)->open_input_by_name("Vire", true);
    midi().get_port(0)->open_output_by_name("Vire", true);
}

void Sim_Instance::deliver()
{
    if (threaded)
        devices->wait_until_idle();
    else
        sim->drain();
}

bool Sim_Instance::settle_until(const std::function<bool()>& done, int timeout_ms)
{
    // Delivers before each check of done, so a condition that waits for the instrument's answer
    // can come true.
    return pump_messages_until(
        [&]
        {
            deliver();
            return done();
        },
        timeout_ms);
}

bool Sim_Instance::settle()
{
    return settle_exchange([this] { deliver(); });
}

void Sim_Instance::connect()
{
    open_port();
    // The baseline for the second wait: with 3 such messages counted here, that wait needs at
    // least 4.
    const int fetches_before = sim->count_received(0x40) + sim->count_received(0x42);
    // ADD_FAILURE records the failure without leaving the function, so the steps below still run.
    if (!settle_until([&] { return midi().is_connected(); }))
        ADD_FAILURE() << "the instance did not connect to the simulated instrument";
    // Both conditions are needed: before the fetch is requested, no request is outstanding either,
    // and the wait would end too early.
    if (!settle_until(
            [&]
            {
                return sim->count_received(0x40) + sim->count_received(0x42) > fetches_before &&
                       sysex().outstanding_requests() == 0;
            }))
        ADD_FAILURE() << "the connection's fetch of the patch did not end";
    midi().start();
    settle();
    // Throws away the texts of the handshake and fetch, so a test's first call sees what happened
    // after connecting.
    monitor_texts();
}

juce::StringArray Sim_Instance::monitor_texts()
{
    juce::StringArray texts;
    for (const auto& e : midi().get_monitor().take())
        texts.add(e.text);
    return texts;
}

} // namespace tq_test
