// The wavetable wave codec against the byte layout of a wavetable image: 14-bit values in two
// 7-bit bytes, the imaginary part stored negated, rounding and clamping, the default image, the
// file image, samples and harmonics both ways, and images that are not whole.
#include "device/VireWavetables.h"
#include "editor/VireWaveCodec.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qvr_tq::Vire;

namespace
{
std::vector<juce::uint8> default_image(const juce::String& name = "Test")
{
    std::vector<juce::uint8> image;
    init_wavetable_image(image, name);
    return image;
}

/** Image offset of wave w's block. */
int block(int w)
{
    // A prefix of 15 bytes comes first and the blocks follow 531 bytes apart, so wave 0 starts at
    // 15, wave 2 at 1077 and wave 4 at 2139.
    return 15 + 531 * w;
}
} // namespace

TEST(WaveCodec, StoredPairsDecodeAsFourteenBitTwosComplement)
{
    struct Case
    {
        juce::uint8 high, low;
        float value;
    };
    // The value is high * 128 + low, less 16384 from 8192 upwards. 0x40 0x01 gives 8193 and so
    // -8191, while 0x3F 0x7F gives 8191, the largest value.
    const Case cases[] = {{0x40, 0x01, -8191}, {0x3F, 0x7F, 8191}, {0x40, 0x00, -8192}, {0x7F, 0x7F, -1},
                          {0x00, 0x00, 0},     {0x00, 0x01, 1}};
    for (const auto& c : cases)
    {
        auto image = default_image();
        // The constant term of wave 2, then harmonic 5's real part and (negated) imaginary part.
        image[(size_t)block(2) + 16] = c.high;
        // Within a block the constant term takes bytes 16 and 17. Harmonic k follows at 18 + 4k
        // with two bytes for the real part and two for the imaginary part, so harmonic 5 fills
        // bytes 38 to 41.
        image[(size_t)block(2) + 17] = c.low;
        image[(size_t)block(2) + 18 + 4 * 5] = c.high;
        image[(size_t)block(2) + 19 + 4 * 5] = c.low;
        image[(size_t)block(2) + 20 + 4 * 5] = c.high;
        image[(size_t)block(2) + 21 + 4 * 5] = c.low;
        const auto wave = read_wave(image, 2);
        EXPECT_EQ(wave.dc, c.value) << (int)c.high << " " << (int)c.low;
        EXPECT_EQ(wave.harmonics[5].real(), c.value);
        // The same bytes were stored for both parts, so the opposite sign shows that reading
        // undoes the stored negation.
        EXPECT_EQ(wave.harmonics[5].imag(), -c.value);
    }
}

TEST(WaveCodec, WrittenValuesAreRoundedHalfToEvenAndClamped)
{
    struct Case
    {
        float value;
        juce::uint8 high, low;
    };
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. 8191.5 would round to 8192 and
    // is held at 8191. The lower limit when writing is -8191, although -8192 can be read, so a
    // value and its negation both fit.
    const Case cases[] = {{8191.5f, 0x3F, 0x7F}, {-0.5f, 0x00, 0x00}, {2.5f, 0x00, 0x02},
                          {3.5f, 0x00, 0x04},    {-9000, 0x40, 0x01}, {-8191.6f, 0x40, 0x01}};
    for (const auto& c : cases)
    {
        auto image = default_image();
        Wave_Harmonics wave;
        wave.dc = c.value;
        wave.harmonics[127] = {c.value, -c.value}; // y is stored negated: both pairs are equal
        ASSERT_TRUE(write_wave(image, 4, wave));
        // The last harmonic of the last wave is the edge case: its final byte is 2139 + 529 =
        // 2668, the last index of the image.
        const size_t b = (size_t)block(4);
        EXPECT_EQ(image[b + 16], c.high) << c.value;
        EXPECT_EQ(image[b + 17], c.low) << c.value;
        EXPECT_EQ(image[b + 18 + 4 * 127], c.high);
        EXPECT_EQ(image[b + 19 + 4 * 127], c.low);
        EXPECT_EQ(image[b + 20 + 4 * 127], c.high);
        EXPECT_EQ(image[b + 21 + 4 * 127], c.low);
    }
}

TEST(WaveCodec, WritingOneWaveChangesNothingElseOfTheImage)
{
    auto image = default_image("Keep");
    const auto before = image;
    Wave_Harmonics wave;
    wave.harmonics[3] = {100.0f, -200.0f};
    ASSERT_TRUE(write_wave(image, 1, wave));
    // Only the 514 data bytes of wave 1 may differ, 2 for the constant term and 4 for each of 128
    // harmonics. With the block at 546 these are bytes 562 to 1075; its header and wave number
    // must stay.
    for (size_t i = 0; i < image.size(); ++i)
        if (i < (size_t)block(1) + 16 || i >= (size_t)block(1) + 16 + 2 + 4 * 128)
        {
            ASSERT_EQ(image[i], before[i]) << i;
        }
    EXPECT_EQ(read_wave(image, 1).harmonics[3], std::complex<float>(100.0f, -200.0f));
    EXPECT_EQ(read_wave(image, 0).harmonics[0], std::complex<float>(0.0f, 8191.0f));
}

TEST(WaveCodec, TheDefaultImageIsFiveFullLevelSinesUnderTheName)
{
    const struct
    {
        const char* name;
        const char* stored;
    } names[] = {{"Fifteen chars!!", "Fifteen"}, {"abc", "abc    "}};
    // The name field holds seven characters: longer names are cut, shorter ones are filled up with
    // spaces.
    for (const auto& n : names)
    {
        const auto image = default_image(n.name);
        // 15 bytes of prefix, four blocks of 531 and a last one of 530 make 2669.
        ASSERT_EQ(image.size(), 2669u);
        EXPECT_EQ(image[0], 0x07);
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(image[(size_t)i], 0);
        EXPECT_EQ(juce::String((const char*)image.data() + 7, 7), n.stored);
        EXPECT_EQ(image[14], 0xF7);
        for (int w = 0; w < 5; ++w)
        {
            const size_t b = (size_t)block(w);
            const std::vector<juce::uint8> header(image.begin() + (long)b, image.begin() + (long)b + 8);
            EXPECT_EQ(header, (std::vector<juce::uint8>{0xF0, 0x00, 0x20, 0x29, 0x01, 0x10, 0x00, 0x7E}));
            EXPECT_EQ(image[b + 8], 0x06);
            EXPECT_EQ(image[b + 15], w);
            const std::vector<juce::uint8> start(image.begin() + (long)b + 16, image.begin() + (long)b + 22);
            // The constant term and the real part of harmonic 0 are zero. The last pair is -8191,
            // which reads back as +8191 because of the negation, a full-level sine.
            EXPECT_EQ(start, (std::vector<juce::uint8>{0x00, 0x00, 0x00, 0x00, 0x40, 0x01})) << "wave " << w;
            // The last block has no closing F7 in the image: b + 530 would be index 2669, one past
            // the end. The file image adds that byte.
            if (w < 4)
            {
                EXPECT_EQ(image[b + 530], 0xF7);
            }
        }
    }
}

TEST(WaveCodec, TheFileImageIsTheHeaderTheImageAndF7AndPassesTheDeviceCheck)
{
    const auto image = default_image("Sines");
    const auto file = make_wavetable_file(image);
    // 8 header bytes, the 2669 bytes of the image and the closing F7 make 2678. The image starts
    // with 0x07, which is why that byte ends the comparison of nine below.
    ASSERT_EQ(file.getSize(), 2678u);
    const auto* bytes = static_cast<const juce::uint8*>(file.getData());
    EXPECT_EQ(std::vector<juce::uint8>(bytes, bytes + 9),
              (std::vector<juce::uint8>{0xF0, 0x00, 0x20, 0x29, 0x01, 0x10, 0x00, 0x7E, 0x07}));
    EXPECT_EQ(bytes[2677], 0xF7);
    EXPECT_TRUE(Wavetable::is_wavetable_file(bytes, file.getSize()));
    // The field holds "Sines" and two spaces, so the name is returned without its padding.
    EXPECT_EQ(wavetable_image_name(image), "Sines");
}

TEST(WaveCodec, SamplesOfKnownRecords)
{
    Wave_Harmonics nyquist;
    // Index k stands for k + 1 cycles, so index 127 is 128 cycles in 256 samples, a cosine that
    // changes sign at each sample. This frequency has no mirrored partner in the spectrum, so 8191
    // gives 0.5 here where another harmonic gives 1.
    nyquist.harmonics[127] = {8191.0f, 0.0f};
    const auto alternating = harmonics_to_samples(nyquist);
    ASSERT_EQ(alternating.size(), 256u);
    for (size_t j = 0; j < 256; ++j)
        EXPECT_NEAR(alternating[j], j % 2 == 0 ? 0.5f : -0.5f, 1e-5f) << j;

    Wave_Harmonics sine;
    sine.harmonics[0] = {0.0f, 8191.0f};
    const auto s = harmonics_to_samples(sine);
    for (size_t j = 0; j < 256; ++j)
        EXPECT_NEAR(s[j], std::sin(juce::MathConstants<double>::twoPi * (double)j / 256.0), 1e-5) << j;

    // 256 samples of 2.0: a constant term of 32764 before scaling, so 8191 and nothing else.
    const auto loud = samples_to_harmonics(std::vector<float>(256, 2.0f));
    EXPECT_NEAR(loud.dc, 8191.0f, 0.01f);
    for (const auto& h : loud.harmonics)
        EXPECT_NEAR(std::abs(h), 0.0f, 0.05f);
}

TEST(WaveCodec, EveryWaveOfAnImageSurvivesSamplesAndBackAndTheBytesStayTheSame)
{
    // Five waves of differing spectra, written as bytes; each goes bytes -> record -> samples ->
    // record -> bytes and must give the same bytes.
    auto image = default_image("Round");
    for (int w = 0; w < 5; ++w)
    {
        // The constant terms run from -600 to 600 and each part of a harmonic stays within -1000
        // to 1000, far from the clamping limits. Every third harmonic stays zero, at places that
        // shift with the wave.
        Wave_Harmonics wave;
        wave.dc = (float)(w * 300 - 600);
        for (int k = 0; k < 128; ++k)
            if ((k + w) % 3 != 0)
                wave.harmonics[(size_t)k] = {(float)((k * 37 + w * 11) % 2001 - 1000),
                                             (float)((k * 53 + w * 7) % 1601 - 800)};
        ASSERT_TRUE(write_wave(image, w, wave));
    }
    auto copy = image;
    for (int w = 0; w < 5; ++w)
    {
        const auto record = read_wave(image, w);
        // The record is passed along because the samples cannot carry the imaginary part of
        // harmonic 127. In wave 0 that part is -473 and would be lost without it.
        const auto back = samples_to_harmonics(harmonics_to_samples(record), &record);
        EXPECT_NEAR(back.dc, record.dc, 0.05f) << w;
        for (size_t k = 0; k < 128; ++k)
        {
            EXPECT_NEAR(back.harmonics[k].real(), record.harmonics[k].real(), 0.05f) << w << " " << k;
            EXPECT_NEAR(back.harmonics[k].imag(), record.harmonics[k].imag(), 0.05f) << w << " " << k;
        }
        // The tolerance of 0.05 is well below half a step, so rounding on writing gives the
        // original whole numbers again.
        ASSERT_TRUE(write_wave(copy, w, back));
    }
    EXPECT_EQ(copy, image);
}

TEST(WaveCodec, TheInvisibleNyquistSinePartIsKeptFromThePreviousRecord)
{
    Wave_Harmonics wave;
    wave.harmonics[127] = {100.0f, 2000.0f};
    wave.harmonics[1] = {0.0f, 4000.0f};
    const auto samples = harmonics_to_samples(wave);
    // The sine at 128 cycles crosses zero at each of the 256 samples, so its level leaves no trace
    // there.
    EXPECT_NEAR(samples_to_harmonics(samples).harmonics[127].imag(), 0.0f, 0.05f) << "not in the samples";
    const auto kept = samples_to_harmonics(samples, &wave);
    // Compared exactly because this part is taken over from the earlier record, while the real
    // part is computed from the samples and needs a tolerance.
    EXPECT_EQ(kept.harmonics[127].imag(), 2000.0f);
    EXPECT_NEAR(kept.harmonics[127].real(), 100.0f, 0.05f);
}

TEST(WaveCodec, ImagesThatAreNotWholeReadAsSilenceAndAreNeverWritten)
{
    Wave_Harmonics loud;
    loud.dc = 5000.0f;
    // Covers an empty image, the prefix alone, one byte too few and too many, and the length of a
    // whole file, which is not an image.
    for (size_t length : {0u, 15u, 2668u, 2670u, 2678u})
    {
        // Filled with 0x7F so that a pair decoded by mistake would read as -1; the zero below
        // therefore shows that the image was refused.
        std::vector<juce::uint8> image(length, 0x7F);
        const auto before = image;
        const auto wave = read_wave(image, 4);
        EXPECT_EQ(wave.dc, 0.0f) << length;
        EXPECT_EQ(std::abs(wave.harmonics[0]), 0.0f);
        EXPECT_FALSE(write_wave(image, 4, loud)) << length;
        EXPECT_EQ(image, before);
        EXPECT_EQ(make_wavetable_file(image).getSize(), 0u);
    }
    auto image = default_image();
    // Waves are numbered 0 to 4, so these lie just below, just above and far beyond the range.
    for (int w : {-1, 5, 1000})
    {
        EXPECT_FALSE(write_wave(image, w, loud));
        EXPECT_EQ(read_wave(image, w).dc, 0.0f);
    }
    // The conversion takes exactly 256 samples. One fewer gives an empty record, although samples
    // of 1.0 would otherwise have a constant term.
    EXPECT_TRUE(samples_to_harmonics(std::vector<float>(255, 1.0f)).dc == 0.0f) << "wrong sample count";
}
