// The operation modes of the dialect: headers, formats, init patches, decoders, identity, fixed
// bytes and the oscillator wave bytes.
#include "device/VireSysexProcessor.h"

#include "midi/sysex/SysexPattern.h"

namespace qvr_tq::Vire
{
namespace
{
using qvr_midi::Sysex_Buffer;

// Defines what differs between the Vire and Zurezu modes and builds the images and decoders their
// formats need. set_vire and set_zurezu set zurezu_mode and register the formats under the format
// lock; from then on the same flag chooses the header, the identity pattern, the fixed bytes and
// the extra multi check. Decoders turn a whole message into its bare image, while the wave
// functions work directly on such an image. The offsets here are shared by several functions, so a
// changed layout must be changed in all of them.
constexpr juce::uint8 header_vire[8] = {0xF0, 0x00, 0x20, 0x29, 0x01, 0x10, 0x00, 0x7E};
constexpr juce::uint8 header_zurezu[8] = {0xF0, 0x00, 0x20, 0x29, 0x01, 0x11, 0x01, 0x33};

// The init patches up to byte 367; the rest of the 510 bytes is 00. The modes share the rows up to
// byte 319 and differ in the rows from 320 on.
constexpr int init_rows = 23;
// 20 rows of 16 bytes are 320 bytes; the 23 - 20 = 3 rows left make each tail 48 bytes long,
// ending at byte 367.
constexpr int common_rows = 20;
// clang-format off
constexpr juce::uint8 init_patch_common_rows[common_rows * 16] = {
    0x49, 0x6E, 0x69, 0x74, 0x20, 0x50, 0x61, 0x74, 0x63, 0x68, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 0-15
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 16-31
    0x03, 0x00, 0x19, 0x00, 0x40, 0x3C, 0x40, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x00, 0x00, 0x40, 0x40,  // 32-47
    0x00, 0x40, 0x00, 0x40, 0x40, 0x00, 0x02, 0x04, 0x00, 0x40, 0x40, 0x40, 0x00, 0x00, 0x40, 0x00,  // 48-63
    0x4C, 0x00, 0x00, 0x40, 0x40, 0x00, 0x40, 0x00, 0x40, 0x40, 0x00, 0x02, 0x04, 0x00, 0x40, 0x40,  // 64-79
    0x40, 0x00, 0x00, 0x40, 0x00, 0x4C, 0x00, 0x00, 0x40, 0x40, 0x00, 0x40, 0x00, 0x40, 0x40, 0x00,  // 80-95
    0x02, 0x04, 0x00, 0x40, 0x40, 0x40, 0x00, 0x00, 0x40, 0x00, 0x4C, 0x00, 0x00, 0x7F, 0x40, 0x00,  // 96-111
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x7F, 0x7F, 0x7F, 0x00, 0x00, 0x01, 0x00, 0x7F,  // 112-127
    0x00, 0x7F, 0x40, 0x40, 0x00, 0x00, 0x01, 0x40, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00,  // 128-143
    0x02, 0x5A, 0x7F, 0x28, 0x40, 0x00, 0x00, 0x00, 0x00, 0x02, 0x4B, 0x23, 0x2D, 0x40, 0x01, 0x00,  // 144-159
    0x00, 0x02, 0x4B, 0x23, 0x2D, 0x40, 0x01, 0x00, 0x00, 0x00, 0x40, 0x00, 0x10, 0x00, 0x00, 0x00,  // 160-175
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00,  // 176-191
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x7F, 0x00, 0x07,  // 192-207
    0x40, 0x55, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x01, 0x5A, 0x32, 0x01, 0x40, 0x40, 0x04, 0x4A,  // 208-223
    0x00, 0x28, 0x00, 0x00, 0x01, 0x14, 0x40, 0x40, 0x5A, 0x02, 0x00, 0x3C, 0x00, 0x03, 0x00, 0x00,  // 224-239
    0x00, 0x40, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00,  // 240-255
    0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00,  // 256-271
    0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00,  // 272-287
    0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00,  // 288-303
    0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00,  // 304-319
};
constexpr juce::uint8 init_patch_vire_tail[(init_rows - common_rows) * 16] = {
    0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 320-335
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 336-351
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 352-367
};
constexpr juce::uint8 init_patch_zurezu_tail[(init_rows - common_rows) * 16] = {
    0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00,  // 320-335
    0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x10, 0x00, 0x40, 0x10,  // 336-351
    0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 352-367
};
// clang-format on

// Header patterns of the patch and multi formats (FF: any byte).
const std::vector<juce::uint8> match_header_application{0xF0, 0x00, 0x20, 0x29, 0x01, 0xFF, 0xFF, 0xFF, 0xFF};
// The sixth byte is fixed at 10 here and at 11 in the Zurezu pattern, so neither fits the other
// mode's dumps; the application's pattern leaves it open and fits both.
const std::vector<juce::uint8> match_header_vire{0xF0, 0x00, 0x20, 0x29, 0x01, 0x10, 0xFF, 0xFF, 0xFF};
const std::vector<juce::uint8> match_header_zurezu{0xF0, 0x00, 0x20, 0x29, 0x01, 0x11, 0xFF, 0xFF, 0xFF};

// Wave and wavemore bytes of oscillators 1 to 3 in a patch image; part B of a multi adds 512.
constexpr int wave_offsets[3][2] = {{54, 55}, {75, 76}, {96, 97}};
// A patch image has 510 bytes but the parts start 512 apart, so bytes 510 and 511 belong to
// neither part. Part B's first wave byte is at 512 + 54 = 566.
constexpr int part_b_offset = 512;
} // namespace

std::vector<juce::uint8> Sysex_Processor::init_patch(bool zurezu)
{
    const auto* tail = zurezu ? init_patch_zurezu_tail : init_patch_vire_tail;
    std::vector<juce::uint8> image(patch_length, 0);
    // std::copy returns the position after the last byte written, here 320, which is where the
    // mode's tail goes. Bytes 368 to 509 keep the zeros from the vector's construction.
    const auto at = std::copy(std::begin(init_patch_common_rows), std::end(init_patch_common_rows), image.begin());
    std::copy(tail, tail + (init_rows - common_rows) * 16, at);
    return image;
}

// The order matters: the multi's own bytes lie inside the range the two patch images cover, so the
// patches are copied first and the name and records written over them. Done the other way round,
// the patches would wipe them out.
std::vector<juce::uint8> Sysex_Processor::init_multi()
{
    // Both parts start as the Zurezu init patch named by the part names' default text; the multi's
    // own bytes hold its records' defaults: octave 0 (sent 64), level 127, mode 0, split 60,
    // active part 0, and the name "Init Multi".
    const auto patch = init_patch(true);
    std::vector<juce::uint8> image(multi_length, 0);
    const juce::String part_name = "Init Multi      ";
    for (int part = 0; part < 2; ++part)
    {
        const int base = part * 512;
        std::copy(patch.begin(), patch.end(), image.begin() + base);
        // The part name is padded to exactly 16 characters, so it replaces the whole "Init Patch"
        // name field of the copied image.
        for (int i = 0; i < 16; ++i)
            image[(size_t)(base + i)] = static_cast<juce::uint8>(part_name[i]);
    }
    const juce::String multi_name = "Init Multi";
    // The name takes bytes 395 to 410, filled up with spaces after its 10 characters, and ends
    // just before the first record byte at 411.
    for (int i = 0; i < 16; ++i)
        image[(size_t)(395 + i)] = static_cast<juce::uint8>(i < multi_name.length() ? multi_name[i] : ' ');
    // The values are 0x40 = 64, 0x7F = 127 and 0x3C = 60. Offsets 923 and 924 are 512 + 411 and
    // 512 + 412, the octave and level of Part B.
    const std::pair<int, juce::uint8> own[] = {{411, 0x40}, {412, 0x7F}, {413, 0x00}, {414, 0x3C},
                                               {415, 0x00}, {923, 0x40}, {924, 0x7F}};
    for (const auto& [offset, byte] : own)
        image[(size_t)offset] = byte;
    return image;
}

namespace
{
/** The shape a decoder reads a dump of `kind` with. */
std::unique_ptr<const Sysex_Buffer> make_decoder_shape(int kind)
{
    auto made = std::make_unique<Sysex_Buffer>(nullptr, kind == 2 ? "Multi" : "Patch");
    made->kind = kind;
    made->header_length = Sysex_Processor::header_length;
    made->length = kind == 2 ? Sysex_Processor::multi_length : Sysex_Processor::patch_length;
    // The name position and length must agree with those register_formats gives for the same kind,
    // or the decoder would read the name from other bytes than the format does.
    made->name_offset = kind == 2 ? 395 : 0;
    made->name_length = 16;
    made->default_name = "No Name";
    return made;
}
} // namespace

qvr_midi::Sysex_Decoder Sysex_Processor::make_decoder(int kind)
{
    // One shape per kind for the process. The decoder holds a plain pointer to it, so a copy of
    // the decoder (each preset's image carries one) allocates nothing.
    static const auto patch_shape = make_decoder_shape(1);
    // Both shapes are made on the first call, whichever kind is asked for, and live until the
    // process ends, so the pointer captured below stays valid for every copy of the decoder.
    static const auto multi_shape = make_decoder_shape(2);
    const Sysex_Buffer* shared = kind == 2 ? multi_shape.get() : patch_shape.get();

    return [shared](const juce::uint8* message, int length, bool decode, int& bank, int& slot, int&, bool&,
                    juce::String& name) -> std::vector<juce::uint8>
    {
        const auto& shape = *shared;
        const int dump_length = shape.header_length + shape.length + 1;
        // The closing F7 must sit exactly where a dump of this kind ends, though more bytes may
        // follow it. These tests also guarantee that bytes 12 and 13 can be read below.
        if (message == nullptr || length < dump_length || message[0] != 0xF0 ||
            message[dump_length - 1] != 0xF7)
            return {};
        // The bank byte counts from 1 and is returned counting from 0: byte 2 gives bank 1. Bank
        // and slot are set even when the caller doesn't want the image decoded.
        bank = message[12] - 1;
        slot = message[13];
        // Without decode the caller gets the message back whole, header and trailing bytes
        // included, and the name is left untouched.
        if (!decode)
            return std::vector<juce::uint8>(message, message + length);
        const juce::uint8* image = message + shape.header_length;
        name = shape.get_name(image);
        // Only the image is returned, without the header or the closing F7, so its offsets count
        // from 0 as in the init patches.
        return std::vector<juce::uint8>(image, image + shape.length);
    };
}

// Takes no lock itself: the caller must hold the format lock, as set_vire and set_zurezu do. The
// registrar changes only the header pattern and the wavetable's name length; lengths, decoders and
// init images depend on the kind and the mode.
void Sysex_Processor::register_formats(qvr_midi::SysexFormats& formats, bool zurezu, Registrar who)
{
    const bool app = who == Registrar::application;
    const auto& match = app ? match_header_application : (zurezu ? match_header_zurezu : match_header_vire);
    const auto init = init_patch(zurezu);
    formats.add_sysex_format(1, "Patch", header_length, patch_length, 0, 16, match, make_decoder(1),
                             "No Name", init);
    if (zurezu)
        formats.add_sysex_format(2, "Multi", header_length, multi_length, 395, 16, match, make_decoder(2),
                                 "No Name", init_multi());
    // The wavetable format has no header pattern, no decoder and no init image. Its name starts at
    // byte 6 and has 7 characters for the application, 8 for any other registrar.
    formats.add_sysex_format(4, "Wavetable", 8, wavetable_length, 6, app ? 7 : 8, {}, {}, "", {});
}

void Sysex_Processor::set_vire(Registrar who)
{
    zurezu_mode = false;
    auto lock = lock_formats();
    register_formats(get_formats(), false, who);
}

void Sysex_Processor::set_zurezu(Registrar who)
{
    zurezu_mode = true;
    auto lock = lock_formats();
    register_formats(get_formats(), true, who);
}

// Gives the header of the mode named by the caller, whatever the current mode; make_header follows
// zurezu_mode instead.
std::vector<juce::uint8> Sysex_Processor::header_of_mode(bool zurezu)
{
    const auto* h = zurezu ? header_zurezu : header_vire;
    return std::vector<juce::uint8>(h, h + 8);
}

std::vector<juce::uint8> Sysex_Processor::make_header(bool with_f0) const
{
    const auto* h = zurezu_mode ? header_zurezu : header_vire;
    // Without F0 the copy starts one byte later and has 7 bytes instead of 8. The dispatcher needs
    // this form because its data begins after F0.
    return std::vector<juce::uint8>(h + (with_f0 ? 0 : 1), h + 8);
}

bool Sysex_Processor::identity_accepted(const std::vector<juce::uint8>& reply) const
{
    const auto& pattern = zurezu_mode ? qvr_midi::identity_reply_zurezu : qvr_midi::identity_reply_vire;
    // The reply is compared with the pattern of the current mode only, so the mode must be set
    // before the identity is judged.
    return qvr_midi::match_sysex_pattern(reply, pattern.copy(), true);
}

void Sysex_Processor::format_setup_hook()
{
    add_fixed_bytes();
}

// Marks two bytes of the patch format as fixed, in Zurezu mode only. Calling it again is harmless,
// since a position that already has a fixed range is skipped.
void Sysex_Processor::add_fixed_bytes()
{
    if (!zurezu_mode)
        return;
    auto lock = lock_formats();
    auto* patch = get_formats().get_sysex_format(1, 0);
    if (patch == nullptr)
        return;
    auto add = [patch](int position, juce::uint8 byte)
    {
        for (const auto& r : patch->raw_ranges)
            if (r.mode == qvr_midi::RawRange::fixed && r.position == position)
                return;
        patch->raw_ranges.push_back({qvr_midi::RawRange::fixed, position, 1, {byte}});
    };
    // Bytes 412 and 414 carry the same values as the level 127 and the split 60 that init_multi
    // writes at these offsets.
    add(412, 0x7F);
    add(414, 0x3C);
}

void Sysex_Processor::check_format(const std::vector<qvr_midi::Coverage_Entry>& parameters)
{
    qvr_midi::Sysex_Processor::check_format(parameters);
    if (!zurezu_mode)
        return;
    auto lock = lock_formats();
    // The framework's check runs in both modes; the multi format is mapped in addition, and only
    // in Zurezu mode, where it is registered.
    if (auto* multi = get_formats().get_sysex_format(2, 0))
        multi->map_coverage(parameters, {});
}

// Returns one value per oscillator, three for a patch and six for a multi, with Part A's three
// first. No length is passed, so the image must be complete for its kind: a multi is read up to
// byte 512 + 97 = 609.
std::vector<int> Sysex_Processor::read_osc_waves(int kind, const juce::uint8* image)
{
    std::vector<int> values;
    if (image == nullptr)
        return values;
    const int parts = kind == 2 ? 2 : 1;
    for (int part = 0; part < parts; ++part)
        for (const auto& osc : wave_offsets)
        {
            const int base = part * part_b_offset;
            values.push_back(merge_osc_wave(image[base + osc[0]], image[base + osc[1]]));
        }
    return values;
}

// Takes the values in the order read_osc_waves returns them and answers how many were written. As
// there, the image must be complete for its kind.
int Sysex_Processor::write_osc_waves(int kind, juce::uint8* image, const std::vector<int>& values)
{
    if (image == nullptr)
        return 0;
    const int parts = kind == 2 ? 2 : 1;
    int written = 0;
    for (int part = 0; part < parts; ++part)
        for (int osc = 0; osc < 3; ++osc)
        {
            // Oscillator 2 of Part B is value 1 * 3 + 2 = 5. A missing value or one outside 0 to
            // 127 is skipped and its two bytes keep what they had, so a caller can pass -1 to
            // leave an oscillator alone.
            const auto n = static_cast<size_t>(part * 3 + osc);
            if (n >= values.size() || values[n] < 0 || values[n] > 127)
                continue;
            const auto [wave, wavemore] = split_osc_wave(values[n]);
            const int base = part * part_b_offset;
            image[base + wave_offsets[osc][0]] = static_cast<juce::uint8>(wave);
            image[base + wave_offsets[osc][1]] = static_cast<juce::uint8>(wavemore);
            ++written;
        }
    return written;
}

} // namespace qvr_tq::Vire
