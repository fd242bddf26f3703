// Moving values between presets, and between a preset and the MIDI processor's D-Ozaras.
#include "presets/Preset.h"

#include "midi/MIDIProcessor.h"
#include "midi/VMacro.h"
#include "params/Parameters.h"
#include "presets/Presets.h"
#include "sequencer/EditorData.h"
#include "core/AppState.h"
#include "core/MessageThread.h"

namespace qvr_midi
{

void Preset::copy_from(const qvr_app::Preset_Interface& source, bool with_file_name)
{
    const auto* src = dynamic_cast<const Preset*>(&source);
    if (src == nullptr || src == this)
        return;
    Values copied;
    juce::String copied_name, copied_file;
    {
        auto lock = src->lock_values();
        copied = src->values;
        copied_name = src->name;
        copied_file = src->file_name;
    }
    {
        auto lock = lock_values();
        values = std::move(copied);
        name = copied_name;
        if (with_file_name)
            file_name = copied_file;
    }
    tell_names_changed();
}

void Preset::swap_with(qvr_app::Preset_Interface& other_interface)
{
    auto* other = dynamic_cast<Preset*>(&other_interface);
    if (other == nullptr || other == this)
        return;
    {
        // The whole patch moves: its values, XY slots, image, verbatim bytes, D-Ozara names and
        // motion and step-sequence data; each preset keeps its index (its place in the store).
        std::scoped_lock both(value_mutex, other->value_mutex);
        std::swap(values, other->values);
        std::swap(name, other->name);
        std::swap(sysex, other->sysex);
        std::swap(raw_chunks, other->raw_chunks);
        std::swap(vmacro_names, other->vmacro_names);
        std::swap(motion, other->motion);
        std::swap(synth_seq, other->synth_seq);
    }
    tell_names_changed();
    other->tell_names_changed();
}

void Preset::copy_editor_data(const Preset& src)
{
    if (&src == this)
        return;
    {
        const auto [xy, names] = [&src]
        {
            auto lock = src.lock_values();
            return std::pair{src.values.xy, src.vmacro_names};
        }();
        auto lock = lock_values();
        values.xy = xy;
        vmacro_names = names;
    }
    // Shared until either changes it.
    motion.share_from(src.motion);
    synth_seq.share_from(src.synth_seq);
}

void Preset::copy_part(Values& dst, const juce::String& prefix, const Values& src, bool clear_first,
                       const juce::String& new_prefix)
{
    if (clear_first)
        dst.erase_prefixed(prefix);

    auto target_of = [&](const juce::String& key) -> juce::String
    {
        if (new_prefix.isEmpty())
            return key;
        if (prefix.isEmpty())
            return new_prefix + key;
        return key.replaceFirstOccurrenceOf(prefix, new_prefix);
    };
    for (const auto& [key, value] : src.ints)
        if (prefix.isEmpty() || key.startsWith(prefix))
            dst.ints[target_of(key)] = value;
    for (const auto& [key, text] : src.texts)
        if (prefix.isEmpty() || key.startsWith(prefix))
            dst.texts[target_of(key)] = text;
}

void Preset::save_vmacro_names()
{
    if (midi_processor == nullptr || !app_flag("has_vmacro"))
        return;
    auto lock = lock_values();
    for (int i = 0; i < 8; ++i)
    {
        const auto* record = midi_processor->get_vmacro(i);
        vmacro_names[(size_t)i] = record != nullptr ? record->kept_name() : juce::String();
    }
}

void Preset::take_vmacro_names_as_stored()
{
    if (midi_processor == nullptr || !app_flag("has_vmacro") || !qvr_app::on_message_thread())
        return;
    const auto names = get_vmacro_names();
    for (int i = 0; i < 8 && i < names.size(); ++i)
        if (auto* record = midi_processor->get_vmacro(i))
            record->stored_name = names[i];
}

void Preset::load_vmacros()
{
    if (midi_processor == nullptr || !app_flag("has_vmacro"))
        return;
    // A destination number is a position in the D-Ozara destination list after "None": what the
    // destination chooser shows and writes, and what every stored preset holds.
    static const std::vector<Parameter*> none;
    const auto& list = parameters != nullptr ? parameters->get_macro_candidates() : none;
    static const char* letters[] = {"a", "b", "c", "d"};
    // Every key looked at is kept in the preset, with 0 when it was missing.
    auto take = [this](const juce::String& key)
    {
        const int v = get_value(key);
        if (v != unset)
            return v;
        set_value(key, 0, false);
        return 0;
    };
    for (int n = 1; n <= 8; ++n)
    {
        auto* record = midi_processor->get_vmacro(n - 1);
        if (record == nullptr)
            continue;
        for (int s = 0; s < 4; ++s)
        {
            const auto base = "/vm" + juce::String(n) + "/dest" + letters[s];
            auto& slot = record->slots[(size_t)s];
            const int dest = take(base + "/dest");
            // A destination number outside the list leaves the slot without a parameter.
            if (dest < 1 || dest > (int)list.size())
            {
                slot.parameter = nullptr;
                continue;
            }
            slot.parameter = list[(size_t)(dest - 1)];
            slot.start = take(base + "/start");
            slot.end = take(base + "/end");
            slot.depth = take(base + "/depth");
        }
        record->set_name(get_vmacro_names()[n - 1]); // empty: the automatic name
        // The destinations no patch keeps stand where the patch's position puts them.
        const int position = get_value("/vm" + juce::String(n) + "/pos");
        record->place_unkept_destinations(position != unset ? position : record->position);
    }
}

} // namespace qvr_midi
