// The wavetable wave codec: image bytes <-> harmonic records <-> samples, the default image and
// the file image.
#include "editor/VireWaveCodec.h"

#include <cmath>

namespace qvr_tq::Vire
{

namespace wave_codec
{
const std::array<juce::uint8, 8>& file_header()
{
    static const std::array<juce::uint8, 8> header{0xF0, 0x00, 0x20, 0x29, 0x01, 0x10, 0x00, 0x7E};
    return header;
}

bool is_whole_image(const std::vector<juce::uint8>& image) noexcept
{
    return image.size() == (size_t)image_length;
}

int decode(juce::uint8 high, juce::uint8 low) noexcept
{
    // The mask drops the top bit of each byte, so u stays within 0 to 16383 whatever the image
    // holds.
    const int u = ((high & 0x7F) << 7) | (low & 0x7F);
    // Codes from 8192 up are the negative half: the bytes 0x7F 0x7F give 16383 and so -1, and 0x40
    // 0x00 give 8192 and so -8192.
    return u < 8192 ? u : u - 16384;
}

// NaN and infinities become 0 here, because converting them to int below would be undefined.
std::pair<juce::uint8, juce::uint8> encode(float value) noexcept
{
    // Round half to even (the default rounding mode), then clamp: -8192 is never written.
    float r = std::isfinite(value) ? std::nearbyint(value) : 0.0f;
    r = juce::jlimit((float)-full_level, (float)full_level, r);
    const int v = (int)r;
    // Adding 16384 gives the 14-bit two's complement code: -1 becomes 16383 (0x7F 0x7F) and -8191
    // becomes 8193 (0x40 0x01).
    const int u = v >= 0 ? v : v + 16384;
    return {(juce::uint8)((u >> 7) & 0x7F), (juce::uint8)(u & 0x7F)};
}
} // namespace wave_codec

using namespace wave_codec;

namespace
{
/** cos and sin of 2 pi i / 256 for i = 0 to 255: every angle of one 256-sample cycle. */
struct Turn_Table
{
    Turn_Table()
    {
        for (int i = 0; i < samples; ++i)
        {
            const double a = juce::MathConstants<double>::twoPi * i / (double)samples;
            cos_of[(size_t)i] = (float)std::cos(a);
            sin_of[(size_t)i] = (float)std::sin(a);
        }
    }
    std::array<float, samples> cos_of{}, sin_of{};
};

const Turn_Table& turn()
{
    static const Turn_Table table;
    return table;
}

// Writes two bytes with no range check of its own; write_wave tests the wave number and the image
// length before it calls this.
void put(std::vector<juce::uint8>& image, int at, float value)
{
    const auto [high, low] = encode(value);
    image[(size_t)at] = high;
    image[(size_t)at + 1] = low;
}

float get(const std::vector<juce::uint8>& image, int at)
{
    return (float)decode(image[(size_t)at], image[(size_t)at + 1]);
}
} // namespace

Wave_Harmonics read_wave(const std::vector<juce::uint8>& image, int w)
{
    Wave_Harmonics wave;
    if (w < 0 || w >= waves || !is_whole_image(image))
        return wave;
    // The constant term sits at b + 16 and harmonic entry k at b + 18 + 4k. For wave 4, b is 2139
    // and the last byte read is b + 529 = 2668, the end of the image.
    const int b = block_offset(w);
    wave.dc = get(image, b + 16);
    for (int k = 0; k < 128; ++k)
        wave.harmonics[(size_t)k] = {get(image, b + 18 + 4 * k), -get(image, b + 20 + 4 * k)};
    return wave;
}

bool write_wave(std::vector<juce::uint8>& image, int w, const Wave_Harmonics& wave)
{
    if (w < 0 || w >= waves || !is_whole_image(image))
        return false;
    const int b = block_offset(w);
    put(image, b + 16, wave.dc);
    for (int k = 0; k < 128; ++k)
    {
        put(image, b + 18 + 4 * k, wave.harmonics[(size_t)k].real());
        put(image, b + 20 + 4 * k, -wave.harmonics[(size_t)k].imag());
    }
    return true;
}

std::vector<float> harmonics_to_samples(const Wave_Harmonics& wave)
{
    // The constant term is on twice the scale of the mean, since samples_to_harmonics multiplies
    // the sum of 256 samples by full_level / 128. Halving it here undoes that.
    std::vector<float> out((size_t)samples, wave.dc / 2.0f);
    const auto& t = turn();
    for (int k = 0; k < 128; ++k)
    {
        const auto h = wave.harmonics[(size_t)k];
        if (h.real() == 0.0f && h.imag() == 0.0f)
            continue;
        // At harmonic 128 the cosine alternates between 1 and -1, so its squares add up to 256
        // over the cycle instead of 128. The analysis therefore returns it doubled, and the half
        // weight balances that.
        const float g = k == 127 ? 0.5f : 1.0f;
        for (int j = 0; j < samples; ++j)
        {
            // The angle reduced to one turn keeps the high harmonics exact.
            const auto at = (size_t)(((k + 1) * j) % samples);
            out[(size_t)j] += g * (h.real() * t.cos_of[at] + h.imag() * t.sin_of[at]);
        }
    }
    for (auto& s : out)
        s /= (float)full_level;
    return out;
}

Wave_Harmonics samples_to_harmonics(const std::vector<float>& in, const Wave_Harmonics* previous)
{
    Wave_Harmonics wave;
    if (in.size() != (size_t)samples)
        return wave;
    // The squares of a sine add up to 128 over 256 samples, so a sine of amplitude 1.0 comes out
    // as exactly the full level, 8191.
    const float c = (float)full_level / 128.0f;
    const auto& t = turn();
    for (int j = 0; j < samples; ++j)
        wave.dc += in[(size_t)j] * c;
    for (int n = 1; n <= 128; ++n)
    {
        float x = 0.0f, y = 0.0f;
        for (int j = 0; j < samples; ++j)
        {
            const auto at = (size_t)((n * j) % samples);
            x += t.cos_of[at] * in[(size_t)j] * c;
            y += t.sin_of[at] * in[(size_t)j] * c;
        }
        wave.harmonics[(size_t)n - 1] = {x, y};
    }
    if (previous != nullptr) // invisible in the samples: keep what the wave had
        wave.harmonics[127] = {wave.harmonics[127].real(), previous->harmonics[127].imag()};
    // The peak is taken over single components, not magnitudes, because each component is stored
    // in its own 14-bit field. It comes after the restored imaginary part so that this value
    // counts too.
    float m = std::abs(wave.dc);
    for (const auto& h : wave.harmonics)
        m = juce::jmax(m, std::abs(h.real()), std::abs(h.imag()));
    if (m > (float)full_level)
    {
        // One factor for all values keeps the shape of the wave: a peak of 16382 halves
        // everything, the constant term included.
        const float scale = (float)full_level / m;
        wave.dc *= scale;
        for (auto& h : wave.harmonics)
            h *= scale;
    }
    return wave;
}

void init_wavetable_image(std::vector<juce::uint8>& image, const juce::String& name)
{
    image.assign((size_t)image_length, 0);
    image[0] = 0x07;
    // The name fills image bytes 7 to 13: "Pad" is followed by four spaces. Characters beyond 7
    // bits keep only their low 7 bits.
    const auto padded = name.substring(0, 7).paddedRight(' ', 7);
    for (int i = 0; i < 7; ++i)
        image[(size_t)7 + (size_t)i] = (juce::uint8)(padded[i] & 0x7F);
    image[14] = 0xF7;
    Wave_Harmonics sine;
    sine.harmonics[0] = {0.0f, (float)full_level};
    for (int w = 0; w < waves; ++w)
    {
        const int b = block_offset(w);
        std::copy(file_header().begin(), file_header().end(), image.begin() + b);
        image[(size_t)b + 8] = 0x06;
        image[(size_t)b + 15] = (juce::uint8)w;
        // Wave 4 gets no F7 here: its place would be 2139 + 530 = 2669, one past the end of the
        // image. make_wavetable_file appends that byte.
        if (w < waves - 1)
            image[(size_t)b + 530] = 0xF7;
        // This needs the image at its full length already, which the assign above provides;
        // otherwise write_wave would refuse.
        write_wave(image, w, sine);
    }
}

juce::MemoryBlock make_wavetable_file(const std::vector<juce::uint8>& image)
{
    juce::MemoryBlock file;
    if (!is_whole_image(image))
        return file;
    file.append(file_header().data(), file_header().size());
    file.append(image.data(), image.size());
    const juce::uint8 end = 0xF7;
    file.append(&end, 1);
    return file;
}

juce::String wavetable_image_name(const std::vector<juce::uint8>& image)
{
    if (!is_whole_image(image))
        return {};
    juce::String name;
    for (int i = 7; i <= 13 && image[(size_t)i] != 0; ++i)
        name += (juce::juce_wchar)(image[(size_t)i] & 0x7F);
    return name.trimEnd();
}

} // namespace qvr_tq::Vire
