// Editing operations of the table: reset to the preset, copy and paste, loading a preset, and the
// colour and route names the device layer refines.
#include "params/Parameters.h"

#include "midi/MIDIProcessor.h"
#include "shell/AppState.h"

namespace qvr_midi
{

juce::String Parameters::get_clipboard_key(const Parameter& p) const
{
    const auto& path = p.get_name();
    if (part_prefix.isNotEmpty() && path.startsWith(part_prefix) &&
        path.length() > part_prefix.length() + 1 &&
        juce::CharacterFunctions::isDigit(path[part_prefix.length()]))
        return "/synth" + path.substring(part_prefix.length() + 1);
    return path;
}

int Parameters::reset(bool send, bool update_controls, juce::NotificationType, int group,
                      const juce::String& filter)
{
    auto* midi = midi_processor;
    return for_each_parameter(
        "reset",
        [this, send, midi](Parameter& p)
        {
            int s = get_preset_value(p);
            if (s == unset_value)
                s = p.get_default_midi_val();
            if (midi != nullptr)
                midi->reset_sent_value(&p);
            const bool apply = send ? s != p.get_value() : p.set_val(s, false, true);
            return VisitResult{true, s, apply};
        },
        0, send, update_controls, 0, group, filter);
}

int Parameters::copy(int group, const juce::String& filter, Clipboard* target)
{
    auto& board = target != nullptr ? *target : clipboard;
    return for_each_parameter(
        "copy",
        [this, &board](Parameter& p)
        {
            const int v = p.get_value();
            auto& entry = board[get_clipboard_key(p)];
            const bool changed = entry != v;
            entry = v;
            return VisitResult{true, v, changed};
        },
        0, false, false, 0, group, filter);
}

int Parameters::paste(bool send, bool update_controls, juce::NotificationType, int group,
                      const juce::String& filter, Clipboard* source)
{
    const auto& board = source != nullptr ? *source : clipboard;
    auto* midi = midi_processor;
    const int count = for_each_parameter(
        "paste",
        [this, &board, send, midi](Parameter& p)
        {
            const auto it = board.find(get_clipboard_key(p));
            if (it == board.end())
                return VisitResult{true, p.get_value(), false};
            const int c = it->second;
            if (midi != nullptr)
                midi->reset_sent_value(&p);
            const bool apply = send ? c != p.get_value() : p.set_val(c, true, true);
            return VisitResult{true, c, apply};
        },
        0, send, update_controls, 0, group, filter);
    if (count > 0)
        update_dirty_state(true, nullptr);
    return count;
}

void Parameters::load_from_preset(Preset* preset, int part, int, bool send)
{
    if (send && preset != nullptr && midi_processor != nullptr)
        midi_processor->send_preset(preset, -1, part);
    send_remote_values(false, false);
}

} // namespace qvr_midi
