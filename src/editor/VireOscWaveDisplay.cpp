// The oscillator wave display: built-in and stored spectra, morphing, synthesis and painting.
#include "editor/VireOscWaveDisplay.h"

#include "device/VireApp.h"
#include "device/VireWavetables.h"
#include "editor/VireWaveCodec.h"

#include <cmath>

namespace qvr_tq::Vire
{

//==================================================================================================
// Stand-in factory spectra (see the header): generated once, deterministically.

namespace factory_waves
{
namespace
{
// With these bounds the complex tables cover waves 4 to 9 and the magnitude tables 10 to 63, 54
// waves in all.
constexpr int first_complex = 4, first_magnitude = 10, last_wave = 63;

/** A small deterministic hash for the per-wave variations. */
float vary(int wave_number, int frame, int harmonic)
{
    // Unsigned arithmetic wraps on overflow, so equal arguments give the same value on every run.
    // The result is the low 16 bits scaled to 0 to 1, both ends included.
    juce::uint32 h = (juce::uint32)wave_number * 73856093u ^ (juce::uint32)frame * 19349663u ^
                     (juce::uint32)harmonic * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (float)(h & 0xffff) / 65535.0f;
}
} // namespace

const std::array<float, 5 * 64 * 2>& complex_table(int wave_number)
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const auto tables = []
    {
        std::array<std::array<float, 5 * 64 * 2>, 6> t{};
        for (int w = 0; w < 6; ++w)
            for (int f = 0; f < 5; ++f)
                for (int j = 1; j <= 64; ++j)
                {
                    // The roll-off steepens from frame to frame; odd harmonics lead on even waves.
                    const float roll = 0.8f + 0.3f * (float)f + 0.15f * (float)w;
                    // For wave 4 (w = 0), frame 0, harmonic 2: the roll-off is 0.8, 1 / 2^0.8 is
                    // about 0.574, and the even-harmonic factor 0.3 leaves about 0.172.
                    float m = 1.0f / std::pow((float)j, roll);
                    if (w % 2 == 0 && j % 2 == 0)
                        m *= 0.3f;
                    const float phase = juce::MathConstants<float>::twoPi * vary(w + first_complex, f, j);
                    // Frames lie one after the other, each with 64 pairs: frame 1, harmonic 1
                    // starts at (64 + 0) * 2 = 128, with its imaginary part at 129.
                    const size_t at = ((size_t)f * 64 + (size_t)j - 1) * 2;
                    t[(size_t)w][at] = m * std::cos(phase);
                    t[(size_t)w][at + 1] = m * std::sin(phase);
                }
        return t;
    }();
    // A number outside 4 to 9 gets the nearest table instead of reading past the array.
    return tables[(size_t)juce::jlimit(0, 5, wave_number - first_complex)];
}

const std::array<juce::uint16, 5 * 64>& magnitude_table(int wave_number)
{
    static const auto tables = []
    {
        std::array<std::array<juce::uint16, 5 * 64>, last_wave - first_magnitude + 1> t{};
        for (int w = 0; w < (int)t.size(); ++w)
            for (int f = 0; f < 5; ++f)
                for (int j = 1; j <= 64; ++j)
                {
                    // A formant-like bump that moves with the frame over a per-wave roll-off.
                    const float roll = 0.6f + 0.05f * (float)(w % 12) + 0.2f * (float)f;
                    // The bump's centre is a harmonic number: for wave 13 (w = 3) in frame 2 it is
                    // 2 + 21 % 20 + 6 = 9.
                    const float centre = 2.0f + (float)((w * 7) % 20) + 3.0f * (float)f;
                    const float bump = 1.0f + 2.0f * std::exp(-std::pow(((float)j - centre) / 3.0f, 2.0f));
                    const float m = 30000.0f * bump / std::pow((float)j, roll) * (0.5f + 0.5f * vary(w, f, j));
                    // The clamp matters near the bump on low harmonics, where 30000 * 3 could
                    // exceed 16 bits before the cast.
                    t[(size_t)w][(size_t)f * 64 + (size_t)j - 1] = (juce::uint16)juce::jlimit(0.0f, 65535.0f, m);
                }
        return t;
    }();
    return tables[(size_t)juce::jlimit(0, last_wave - first_magnitude, wave_number - first_magnitude)];
}
} // namespace factory_waves

//==================================================================================================
// Display

OscWaveDisplay::OscWaveDisplay(App* application) : juce::Component("OscWave"), app(application)
{
    setInterceptsMouseClicks(false, false);
}

OscWaveDisplay::~OscWaveDisplay()
{
    // Drops an update still queued, so that none is pending when the AsyncUpdater base is
    // destroyed.
    cancelPendingUpdate();
}

void OscWaveDisplay::set_wave(int w)
{
    // The value is stored before the update is triggered, so the update that follows sees it.
    // Triggers arriving before that update runs are merged into one recomputation.
    wave = w;
    triggerAsyncUpdate();
}

void OscWaveDisplay::set_shape(int s)
{
    shape = s;
    triggerAsyncUpdate();
}

void OscWaveDisplay::set_colour(juce::Colour c)
{
    // The samples don't depend on the colour, so a repaint is enough.
    colour = c;
    repaint();
}

float OscWaveDisplay::pulse_width(int shape_amount) noexcept
{
    // Shape 0 gives 0.5, a symmetric square; -64 gives 0 and 63 about 0.992, which the limits turn
    // into 0.02 and 0.98, so neither level of the pulse vanishes.
    return juce::jlimit(0.02f, 0.98f, (float)shape_amount / 128.0f + 0.5f);
}

std::vector<float> OscWaveDisplay::basic_shape(int w, int shape_amount)
{
    std::vector<float> out(128);
    const float pw = pulse_width(shape_amount);
    const int step = (w == 2 || w == 3) ? 2 : 1; // two cycles of "Saw" and "Sq"
    for (int i = 0; i < 128; ++i)
    {
        const float counter = (float)(i * step);
        // The phase within the cycle, 0 up to but not including 1. With step 2, i = 64 gives
        // counter 128 and phase 0 again, the start of the second cycle.
        const float e = counter / 128.0f - std::floor(counter / 128.0f);
        float v = 0.0f;
        switch (w)
        {
        case 0: v = std::sin(juce::MathConstants<float>::twoPi * e); break;
        // Rises from 0 to 1 at a quarter, falls through 0 to -1 at three quarters, then returns to
        // 0.
        case 1: v = e < 0.25f ? 4.0f * e : e < 0.75f ? 2.0f - 4.0f * e : 4.0f * e - 4.0f; break;
        case 2: v = 2.0f * e - 1.0f; break;
        default: v = e < pw ? 1.0f : -1.0f; break;
        }
        out[(size_t)i] = v;
    }
    return out;
}

std::optional<OscWaveDisplay::Frames> OscWaveDisplay::get_wavetable_harmonics(int number) const
{
    // A missing app, a null store and a store of another type all end as null here, and so as "no
    // wavetable" below.
    auto* store = app != nullptr ? dynamic_cast<Wavetables*>(app->get_wavetables()) : nullptr;
    if (store == nullptr || number < 0 || number >= store->get_capacity())
        return std::nullopt;
    auto* table = store->get_wavetable(number);
    if (table == nullptr || !table->has_data)
        return std::nullopt;
    const auto image = table->get_image(); // a copy taken under the wavetable's lock
    // Checked before read_wave, so that only a whole image is decoded.
    if (!wave_codec::is_whole_image(image))
        return std::nullopt;
    Frames frames{};
    for (int w = 0; w < 5; ++w)
    {
        const auto wave_record = read_wave(image, w);
        for (int j = 0; j < 64; ++j)
            frames[(size_t)w][(size_t)j] = wave_record.harmonics[(size_t)j];
    }
    return frames;
}

std::optional<OscWaveDisplay::Frames> OscWaveDisplay::get_harmonics(int w) const
{
    Frames frames{};
    if (w >= 4 && w <= 9)
    {
        const auto& t = factory_waves::complex_table(w);
        for (size_t f = 0; f < 5; ++f)
            for (size_t j = 0; j < 64; ++j)
                frames[f][j] = {t[(f * 64 + j) * 2], t[(f * 64 + j) * 2 + 1]};
        return frames;
    }
    if (w >= 10 && w <= 63)
    {
        const auto& t = factory_waves::magnitude_table(w);
        for (size_t f = 0; f < 5; ++f)
            for (size_t j = 0; j < 64; ++j)
                frames[f][j] = {0.0f, -(float)t[f * 64 + j]};
        // The magnitudes become negative sine terms without a cosine part, so the harmonics share
        // one phase. Their large scale doesn't matter, since handleAsyncUpdate normalises the
        // synthesised samples.
        return frames;
    }
    // Wave 66, for instance, is stored wavetable 2.
    if (w >= 64)
        return get_wavetable_harmonics(w - 64);
    return std::nullopt;
}

OscWaveDisplay::Frame OscWaveDisplay::morph_frames(const Frames& frames, int shape_amount)
{
    // Maps -64 to 63 onto 0 to 4 across the five frames. Shape 0 gives about 2.016: frame 2 with a
    // 1.6 percent share of frame 3.
    const float b = (float)(shape_amount + 64) / 127.0f * 4.0f;
    // Limited to 3 because frame c + 1 is read too: shape 63 gives b = 4, hence c = 3 and f = 1,
    // exactly the last frame.
    const int c = juce::jlimit(0, 3, (int)b);
    const float f = b - (float)c;
    Frame out{};
    for (size_t j = 0; j < 64; ++j)
        out[j] = (1.0f - f) * frames[(size_t)c][j] + f * frames[(size_t)c + 1][j];
    return out;
}

namespace
{
/** cos and sin of 2 pi i / 128 for i = 0 to 127: every angle the synthesis needs. */
struct Turn_Table
{
    Turn_Table()
    {
        for (int i = 0; i < 128; ++i)
        {
            const double a = juce::MathConstants<double>::twoPi * i / 128.0;
            cos_of[(size_t)i] = (float)std::cos(a);
            sin_of[(size_t)i] = (float)std::sin(a);
        }
    }
    std::array<float, 128> cos_of{}, sin_of{};
};
} // namespace

std::vector<float> OscWaveDisplay::synthesise(const Frame& coefficients)
{
    static const Turn_Table turn;
    std::vector<float> out(128, 0.0f);
    for (int j = 1; j <= 64; ++j)
    {
        const auto h = coefficients[(size_t)j - 1];
        if (h.real() == 0.0f && h.imag() == 0.0f)
            continue;
        for (int k = 0; k < 128; ++k)
        {
            // The angle of harmonic j at sample k repeats every 128 steps, so the remainder finds
            // it in the table: j = 3, k = 50 gives 150 % 128 = 22.
            const auto at = (size_t)((j * k) % 128);
            out[(size_t)k] += h.real() * turn.cos_of[at] + h.imag() * turn.sin_of[at];
        }
    }
    return out;
}

void OscWaveDisplay::normalise(std::vector<float>& values)
{
    float peak = 0.0f;
    for (auto v : values)
        peak = juce::jmax(peak, std::abs(v));
    // Silence stays all zeros; dividing by a zero peak would produce NaNs.
    if (peak > 0.0f)
        for (auto& v : values)
            v /= peak;
}

void OscWaveDisplay::handleAsyncUpdate()
{
    // Each value is read once, so that a change from another thread can't switch the wave between
    // the range test and the computation; such a change triggers a further update.
    const int w = wave.load(), s = shape.load();
    if (w >= 0 && w <= 3)
        samples = basic_shape(w, s);
    else if (auto frames = get_harmonics(w))
    {
        samples = synthesise(morph_frames(*frames, s));
        normalise(samples);
    }
    else
        samples.clear();
    repaint();
}

void OscWaveDisplay::paint(juce::Graphics& g)
{
    if (samples.empty())
        return;
    // Half the height inside a 2 pixel margin: at height 44, a is 20 and y0 is 22, so sample 1
    // lands at y = 2 and -1 at y = 42.
    const float a = (float)juce::jmax(0, getHeight() - 4) * 0.5f;
    const float d = (float)juce::jmax(0, getWidth() - 2);
    const float y0 = a + 2.0f;
    if (d > 0.0f)
    {
        g.setColour(colour.withAlpha((juce::uint8)0x40));
        g.fillRect(juce::Rectangle<float>(1.0f, (float)juce::roundToInt(y0), d, 1.0f));
    }
    const auto n = samples.size();
    juce::Path path;
    for (size_t i = 0; i < n; ++i)
    {
        // The first sample sits at x = 1 and the last at d + 1; the test on n avoids dividing by
        // zero for a single sample.
        const float x = n > 1 ? (float)i / (float)(n - 1) * d + 1.0f : 1.0f;
        const float y = y0 - a * samples[i];
        if (i == 0)
            path.startNewSubPath(x, y);
        else
            path.lineTo(x, y);
    }
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace qvr_tq::Vire
