// Moving values between a preset and its SysEx image.
#include "presets/Preset.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "presets/PresetSysexValues.h"
#include "presets/Presets.h"

namespace qvr_midi
{

// Decodes the image into the values. Answers -1 without a processor, 0 without an image, otherwise
// the codec's result. Ints and texts are cleared before the image is checked, so a preset with no
// image ends up with neither.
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
    // Runs after both locks are released, on a copy taken under them; an empty image name keeps
    // the present one.
    if (take_name && image_name.isNotEmpty())
        set_name(image_name, false);
    return result;
}

// The shared frame of the encoding methods: `build` runs with both locks held, and `none` is
// returned when there is no processor or image. Formats are locked before values, as in
// read_sysex(); the opposite order could deadlock two threads.
template <typename Result, typename Build>
Result Preset::with_image(Result none, Build&& build)
{
    auto* processor = midi_processor != nullptr ? midi_processor->get_sysex_processor() : nullptr;
    if (processor == nullptr)
        return none;
    auto formats_lock = processor->lock_formats();
    auto lock = lock_values();
    if (sysex.get_data() == nullptr)
        return none;
    // Made under the value lock, because its constructor copies the preset's raw chunks.
    Preset_Values store(*this);
    return build(*processor, store);
}

// Encodes straight into the preset's own image buffer.
int Preset::write_sysex(bool, bool)
{
    return with_image(-1, [this](Sysex_Processor& processor, Preset_Values& store)
                      { return processor.build_outgoing_sysex(store, sysex.get_data(), get_kind(), false); });
}

// Encodes into a copy, so the stored image stays as it was. A negative codec result gives an empty
// vector, just as a missing image does.
std::vector<juce::uint8> Preset::rebuilt_sysex()
{
    return with_image(std::vector<juce::uint8>(),
                      [this](Sysex_Processor& processor, Preset_Values& store)
                      {
                          std::vector<juce::uint8> image(sysex.data);
                          if (processor.build_outgoing_sysex(store, image.data(), get_kind(), false) < 0)
                              image.clear();
                          return image;
                      });
}

int Preset::update_sysex()
{
    return with_image(-1, [this](Sysex_Processor& processor, Preset_Values& store)
                      { return processor.update_outgoing_sysex(store, sysex.get_data(), get_kind()); });
}

} // namespace qvr_midi
