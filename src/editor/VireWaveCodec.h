#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <complex>
#include <vector>

namespace qvr_tq::Vire
{

/** One wave of a wavetable: a constant term and 128 complex harmonics on a scale of +-8191
    (entry k is harmonic k + 1). A harmonic (0, L) is a sine of level L starting at zero; its
    phase as the editor shows it is atan2(y, x) - pi/2. */
struct Wave_Harmonics
{
    float dc = 0.0f;
    std::array<std::complex<float>, 128> harmonics{};
};

/** The wave codec of a wavetable's SysEx image: the 2669 bytes of a wavetable file from byte 8 up
    to, not including, its final F7 (a header message, then five 531-byte block messages).
    Values are 14-bit two's complement in two 7-bit bytes, high part first; the imaginary part of
    a harmonic is stored negated. Pure functions; the image is only touched when it is exactly
    2669 bytes long, so a short or foreign image reads as silence and is never written. */
namespace wave_codec
{
constexpr int image_length = 2669;  ///< bytes of a wavetable image
constexpr int file_length = 2678;   ///< bytes of a wavetable file
constexpr int waves = 5;            ///< waves per wavetable
constexpr int samples = 256;        ///< samples of one drawn cycle
constexpr int full_level = 8191;    ///< the largest stored magnitude
constexpr int first_block = 15;     ///< image offset of wave block 0
constexpr int block_stride = 531;   ///< bytes of one block message

/** The 8 header bytes in front of the image in a file. */
const std::array<juce::uint8, 8>& file_header();

/** Whether `image` is a whole wavetable image. */
bool is_whole_image(const std::vector<juce::uint8>& image) noexcept;

/** Image offset of wave `w`'s block message. */
constexpr int block_offset(int w) noexcept { return first_block + block_stride * w; }

/** The value of a stored pair of bytes. */
int decode(juce::uint8 high, juce::uint8 low) noexcept;
/** The two bytes of a value: rounded half to even, clamped to +-8191. */
std::pair<juce::uint8, juce::uint8> encode(float value) noexcept;
} // namespace wave_codec

/** Decodes wave `w` (0 to 4) of the image; silence for a w outside 0-4 or an image that is not
    whole. */
Wave_Harmonics read_wave(const std::vector<juce::uint8>& image, int w);

/** Encodes wave `w` into the image (the constant term, then per harmonic x and -y); nothing
    else of the image changes. Answers false (writing nothing) for a w outside 0-4 or an image
    that is not whole. */
bool write_wave(std::vector<juce::uint8>& image, int w, const Wave_Harmonics& wave);

/** One cycle of 256 samples, full level being 1.0; the 128th harmonic (at half the sample rate)
    counts half so that samples_to_harmonics inverts this. */
std::vector<float> harmonics_to_samples(const Wave_Harmonics& wave);

/** The harmonic record of one cycle of 256 samples (any other count gives silence). A result
    louder than the format allows is scaled down as a whole. The imaginary part of the 128th
    harmonic cannot be seen in 256 samples (its sine is 0 at every sample): it is taken from
    `previous` when one is given, so that redrawing a wave does not silently drop it. */
Wave_Harmonics samples_to_harmonics(const std::vector<float>& samples, const Wave_Harmonics* previous = nullptr);

/** Makes `image` a complete default wavetable image of 2669 bytes named `name` (first 7
    characters, padded with spaces, 7-bit): five full-level sines. */
void init_wavetable_image(std::vector<juce::uint8>& image, const juce::String& name);

/** The 2678-byte wavetable file of an image: the 8 header bytes, the image, F7. An image that is
    not whole gives an empty block. */
juce::MemoryBlock make_wavetable_file(const std::vector<juce::uint8>& image);

/** The name in a whole image (bytes 7 to 13, up to a zero byte, trailing white space removed). */
juce::String wavetable_image_name(const std::vector<juce::uint8>& image);

} // namespace qvr_tq::Vire
