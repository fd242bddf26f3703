// Moving values between a preset and its SysEx image.
#include "presets/Preset.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "presets/PresetSysexValues.h"
#include "presets/Presets.h"

namespace qvr_midi
{

int Preset::read_sysex(bool take_name, bool, int kind)
{
    auto* processor = midi_processor != nullptr ? midi_processor->get_sysex_processor() : nullptr;
    if (processor == nullptr)
        return -1;
    if (kind == -1)
        kind = owner != nullptr ? owner->get_kind() : get_kind();

    int result = 0;
    juce::String image_name;
    {
        // Formats first, then the preset: the order every codec operation takes them in.
        auto formats_lock = processor->lock_formats();
        auto lock = lock_values();
        values.ints.clear();
        values.texts.clear();
        if (sysex.get_data() == nullptr)
            return 0;
        Preset_Values store(*this);
        result = processor->set_preset_from_sysex(store, sysex.get_data(), kind, false);
        image_name = sysex.get_name();
    }
    if (take_name && image_name.isNotEmpty())
        set_name(image_name, false);
    return result;
}

int Preset::write_sysex(bool, bool)
{
    auto* processor = midi_processor != nullptr ? midi_processor->get_sysex_processor() : nullptr;
    if (processor == nullptr)
        return -1;
    auto formats_lock = processor->lock_formats();
    auto lock = lock_values();
    if (sysex.get_data() == nullptr)
        return -1;
    Preset_Values store(*this);
    return processor->build_outgoing_sysex(store, sysex.get_data(), get_kind(), false);
}

std::vector<juce::uint8> Preset::rebuilt_sysex()
{
    auto* processor = midi_processor != nullptr ? midi_processor->get_sysex_processor() : nullptr;
    if (processor == nullptr)
        return {};
    auto formats_lock = processor->lock_formats();
    auto lock = lock_values();
    if (sysex.get_data() == nullptr)
        return {};
    std::vector<juce::uint8> image(sysex.data);
    Preset_Values store(*this);
    if (processor->build_outgoing_sysex(store, image.data(), get_kind(), false) < 0)
        return {};
    return image;
}

int Preset::update_sysex()
{
    auto* processor = midi_processor != nullptr ? midi_processor->get_sysex_processor() : nullptr;
    if (processor == nullptr)
        return -1;
    auto formats_lock = processor->lock_formats();
    auto lock = lock_values();
    if (sysex.get_data() == nullptr)
        return -1;
    Preset_Values store(*this);
    return processor->update_outgoing_sysex(store, sysex.get_data(), get_kind());
}

} // namespace qvr_midi
