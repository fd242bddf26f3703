#include "midi/MIDIProcessor.h"

#include "shell/AppState.h"

namespace qvr_midi
{

MIDIProcessor::MIDIProcessor(qvr_app::AudioApp_Interface* application, qvr_app::Sequencer_Interface* seq,
                             Parameters* table)
    : app(application), sequencer(seq), parameters(table)
{
    if (app != nullptr)
        app->set_midi_processor(this);
}

MIDIProcessor::~MIDIProcessor() = default;

void MIDIProcessor::handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage&) {}

bool MIDIProcessor::send_midi(int, const juce::MidiMessage&, bool, bool, const juce::String&)
{
    return false;
}

bool MIDIProcessor::forward(int, const juce::MidiMessage&)
{
    return false;
}

bool MIDIProcessor::send_note_on_port(int, const juce::MidiMessage&)
{
    return false;
}

bool MIDIProcessor::on_pc(int, int, bool, bool)
{
    return false;
}

void MIDIProcessor::all_notes_off(bool) {}

bool MIDIProcessor::monitor_enabled()
{
    if (monitor_setting < 0)
    {
        auto* state = app != nullptr ? app->get_app_state() : nullptr;
        monitor_setting = (state != nullptr && static_cast<bool>(state->get_property("show_midi_monitor"))) ? 1 : 0;
    }
    return monitor_setting == 1;
}

void MIDIProcessor::queue_monitor_entry(const MonitorEntry& entry, bool)
{
    std::lock_guard<std::recursive_mutex> lock(monitor_mutex);
    monitor_entries.push_back(entry);
}

void MIDIProcessor::log_text(const juce::String& text, bool force, bool)
{
    if (!force && !monitor_enabled())
        return;
    MonitorEntry entry;
    entry.text = text;
    queue_monitor_entry(entry, force);
}

void MIDIProcessor::log_midi(bool incoming, const std::vector<juce::uint8>& bytes,
                             const juce::String& controller_text, const juce::String& text, bool force)
{
    if (!force && !monitor_enabled())
        return;
    MonitorEntry entry;
    entry.incoming = incoming;
    entry.is_midi = true;
    entry.bytes = bytes;
    entry.controller_text = controller_text;
    entry.text = text;
    queue_monitor_entry(entry, force);
}

std::vector<MonitorEntry> MIDIProcessor::get_monitor_entries() const
{
    std::lock_guard<std::recursive_mutex> lock(monitor_mutex);
    return monitor_entries;
}

} // namespace qvr_midi
