#include "controls/skins/ImageResize.h"

#include <cmath>
#include <vector>

namespace qvr_gui
{
namespace
{
/** The source samples and weights that make up one target sample along one axis. */
struct Taps
{
    std::vector<int> first;      ///< per target: index of its first entry in index/weight
    std::vector<int> index;
    std::vector<float> weight;
};

Taps make_taps(int from, int to)
{
    Taps taps;
    taps.first.reserve((size_t)to + 1);
    const double ratio = (double)from / (double)to;
    for (int d = 0; d < to; ++d)
    {
        taps.first.push_back((int)taps.index.size());
        if (ratio >= 1.0)
        {
            // Reduction: the target pixel covers [d * ratio, (d + 1) * ratio) of the source.
            const double a = d * ratio, b = (d + 1) * ratio;
            for (int s = (int)std::floor(a); s < (int)std::ceil(b) && s < from; ++s)
            {
                const double cover = std::min(b, (double)s + 1.0) - std::max(a, (double)s);
                if (cover > 1e-9)
                {
                    taps.index.push_back(s);
                    taps.weight.push_back((float)(cover / ratio));
                }
            }
        }
        else
        {
            // Enlargement: linear interpolation between the two nearest source centres.
            const double centre = juce::jlimit(0.0, (double)(from - 1), (d + 0.5) * ratio - 0.5);
            const int s0 = (int)std::floor(centre);
            const int s1 = std::min(s0 + 1, from - 1);
            const float t = (float)(centre - s0);
            taps.index.push_back(s0);
            taps.weight.push_back(1.0f - t);
            if (s1 != s0 && t > 0.0f)
            {
                taps.index.push_back(s1);
                taps.weight.push_back(t);
            }
        }
    }
    taps.first.push_back((int)taps.index.size());
    return taps;
}
/** `value` rounded to the nearest whole number, halves away from zero: what std::lround gives for
    every float below 512 in magnitude (a channel's sums stay below 256), without its library call
    per channel, which took about 30% of a frame's resizing. */
inline int round_half_away(float value)
{
    const float whole = std::trunc(value);
    return (int)(std::abs(value - whole) >= 0.5f ? whole + std::copysign(1.0f, value) : whole);
}

/** Every source row reduced to the target width, `Channels` bytes a pixel, into `rows` (width *
    Channels floats a row). Each pixel's channel sums are kept in registers and stored once. */
template <int Channels>
void reduce_rows(const juce::Image::BitmapData& in, int source_height, int width, const Taps& taps,
                 float* rows)
{
    for (int y = 0; y < source_height; ++y)
    {
        const auto* line = in.getLinePointer(y);
        auto* row = rows + (size_t)y * (size_t)width * Channels;
        for (int x = 0; x < width; ++x)
        {
            float sums[Channels] = {};
            for (int k = taps.first[(size_t)x]; k < taps.first[(size_t)x + 1]; ++k)
            {
                const auto* pixel = line + taps.index[(size_t)k] * Channels;
                const float w = taps.weight[(size_t)k];
                for (int c = 0; c < Channels; ++c)
                    sums[c] += w * (float)pixel[c];
            }
            for (int c = 0; c < Channels; ++c)
                row[(size_t)(x * Channels + c)] = sums[c];
        }
    }
}
} // namespace

juce::Image resize_image(const juce::Image& source, int width, int height)
{
    std::vector<float> scratch;
    return resize_image(source, width, height, scratch);
}

juce::Image resize_image(const juce::Image& source, int width, int height, std::vector<float>& scratch)
{
    if (!source.isValid() || width <= 0 || height <= 0)
        return {};
    const auto format = source.getFormat();
    if (format != juce::Image::ARGB && format != juce::Image::RGB && format != juce::Image::SingleChannel)
        return {};

    juce::Image result(format, width, height, false); // every pixel is written below
    const int sw = source.getWidth(), sh = source.getHeight();
    const juce::Image::BitmapData in(source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out(result, juce::Image::BitmapData::writeOnly);
    const int channels = in.pixelStride;

    const auto horizontal = make_taps(sw, width);
    const auto vertical = make_taps(sh, height);

    // Pass 1: every source row reduced to the target width (every value of `rows` is written).
    auto& rows = scratch;
    rows.resize((size_t)sh * (size_t)width * (size_t)channels);
    if (channels == 4)
        reduce_rows<4>(in, sh, width, horizontal, rows.data());
    else if (channels == 3)
        reduce_rows<3>(in, sh, width, horizontal, rows.data());
    else if (channels == 1)
        reduce_rows<1>(in, sh, width, horizontal, rows.data());
    else
        return {};

    // Pass 2: columns reduced to the target height, rounded to the nearest byte.
    std::vector<float> sum((size_t)width * (size_t)channels);
    for (int y = 0; y < height; ++y)
    {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (int k = vertical.first[(size_t)y]; k < vertical.first[(size_t)y + 1]; ++k)
        {
            const auto* row = rows.data() + (size_t)vertical.index[(size_t)k] * (size_t)width * (size_t)channels;
            const float w = vertical.weight[(size_t)k];
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += w * row[i];
        }
        auto* line = out.getLinePointer(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                line[x * out.pixelStride + c] =
                    (juce::uint8)juce::jlimit(0, 255, round_half_away(sum[(size_t)(x * channels + c)]));
    }
    return result;
}

} // namespace qvr_gui
