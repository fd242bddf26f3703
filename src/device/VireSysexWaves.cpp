// The oscillator waves in the image codec: one model value per oscillator, two bytes in the image.
#include "device/VireSysexProcessor.h"

#include "device/VireWaveCoupling.h"
#include "params/Parameter.h"

namespace qvr_tq::Vire
{
namespace
{
/** The record roles of the image codec. */
enum Image_Role
{
    // device_role returns these values as plain integers, and the encode and decode functions get
    // them back in coded.role.
    no_role = 0,
    wave_role = 1,
    wavemore_role = 2
};
} // namespace

int Sysex_Processor::merge_osc_wave(int wave, int wavemore) noexcept
{
    return Wave_Coupling::merge(wave, wavemore);
}

std::pair<int, int> Sysex_Processor::split_osc_wave(int value) noexcept
{
    return Wave_Coupling::split(value);
}

std::vector<qvr_midi::Parameter*> Sysex_Processor::wave_parameters(int kind)
{
    std::vector<qvr_midi::Parameter*> out;
    auto lock = lock_formats();
    const auto* format = get_formats().get_sysex_format(kind, 0);
    // A multi holds two parts, so its paths look like "/t2/osc3/wave", while a patch path starts
    // directly at "/osc".
    const juce::StringArray prefixes = kind == 2 ? juce::StringArray{"/t1", "/t2"} : juce::StringArray{""};
    for (const auto& prefix : prefixes)
        for (int osc = 1; osc <= 3; ++osc)
        {
            qvr_midi::Parameter* p = nullptr;
            if (format != nullptr)
            {
                const auto it = format->params_by_name().find(prefix + "/osc" + juce::String(osc) + "/wave");
                if (it != format->params_by_name().end())
                    p = it->second;
            }
            // Null is pushed too, so the positions stay fixed: in a multi, part B's oscillator 1
            // is always entry 3, even if an earlier record is missing.
            out.push_back(p);
        }
    return out;
}

int Sysex_Processor::device_role(const qvr_midi::Sysex_Buffer& format, const qvr_midi::Parameter& p,
                                 int& partner_offset)
{
    const auto role = Wave_Coupling::role_of(p.path);
    if (role == Wave_Coupling::Role::none || p.sysex_offset < 0)
        return no_role;
    const auto it = format.params_by_name().find(Wave_Coupling::partner_of(p.path));
    if (it == format.params_by_name().end() || it->second == nullptr || it->second->sysex_offset < 0)
        return no_role; // a pair without its partner keeps the plain byte layout
    // Written only once both records are known to have an offset. For a wavemore record the
    // partner is the wave record, so the two offsets point at each other.
    partner_offset = it->second->sysex_offset;
    return role == Wave_Coupling::Role::wave ? wave_role : wavemore_role;
}

bool Sysex_Processor::encode_device_field(const Coded_Parameter& coded, int value, juce::uint8* data)
{
    // Reports success without touching the image, so the value the wave record wrote is not
    // overwritten.
    if (coded.role == wavemore_role)
        return true; // its byte is the wave record's second byte
    const int wave_at = coded.field.sysex_offset, more_at = coded.partner_offset;
    const int length = coded.field.sysex_kind == 2 ? multi_length : patch_length;
    // Checked before either byte is written, so a refused value leaves the image unchanged. The
    // limit is the image length of the record's own kind, 510 or 1022.
    if (value < 0 || value > 127 || wave_at >= length || more_at >= length)
        return false;
    // Following the rule given for split_osc_wave, model value 2 becomes the bytes 2 and 4, and
    // model value 10 becomes 4 and 10.
    const auto [wave, more] = Wave_Coupling::split(value);
    data[wave_at] = static_cast<juce::uint8>(wave);
    data[more_at] = static_cast<juce::uint8>(more);
    return true;
}

// Answers unset_value when an offset lies outside the image or the result falls outside the
// parameter's own range, so a bad byte never becomes a model value.
int Sysex_Processor::decode_device_field(const Coded_Parameter& coded, const juce::uint8* data)
{
    const auto& p = *coded.parameter;
    const int length = coded.field.sysex_kind == 2 ? multi_length : patch_length;
    const int wave_at = coded.field.sysex_offset, more_at = coded.partner_offset;
    if (wave_at >= length || more_at >= length)
        return qvr_midi::unset_value;
    if (coded.role == wavemore_role)
    {
        const int more = p.midi_to_val(data[wave_at], true); // the record's own byte
        return more >= p.min && more <= p.max ? more : qvr_midi::unset_value;
    }
    // Both bytes are needed, because the wave byte alone stops at 4 and the higher waves are told
    // apart by wavemore.
    const int value = Wave_Coupling::merge(data[wave_at], data[more_at]);
    // A wavemore outside the wave's range is no wave the model knows.
    return value >= p.min && value <= p.max ? value : qvr_midi::unset_value;
}

std::vector<juce::uint8> Sysex_Processor::dump_for_image(const std::vector<juce::uint8>& image)
{
    // The length alone identifies the image: 1022 bytes is a multi, 510 a patch, and any other
    // size gives an empty result. The exact match also guarantees make_dump the bytes it reads
    // through the pointer.
    const int kind = (int)image.size() == multi_length ? 2 : (int)image.size() == patch_length ? 1 : 0;
    if (kind == 0)
        return {};
    return make_dump(kind, -1, image.data());
}

} // namespace qvr_tq::Vire
