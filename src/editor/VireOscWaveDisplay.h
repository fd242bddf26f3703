#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <complex>
#include <optional>
#include <vector>

namespace qvr_tq::Vire
{
class App;

/** The small waveform view of an oscillator section: one cycle of the oscillator's wave morphed
    by its shape amount. The four basic shapes are computed directly; the built-in extended waves
    (4 to 63) and the user's stored wavetables (64 and up) are rebuilt from five frames of 64
    harmonics each. Wave and shape may be set from any thread; the samples are computed and
    painted on the message thread. Mouse clicks go through to the section. */
class OscWaveDisplay : public juce::Component, private juce::AsyncUpdater
{
public:
    using Frame = std::array<std::complex<float>, 64>; ///< harmonics 1 to 64 as (re, im)
    using Frames = std::array<Frame, 5>;

    /** A display that finds stored wavetables through `app` (may be null: none). */
    explicit OscWaveDisplay(App* app = nullptr);
    ~OscWaveDisplay() override;

    /** The wave number (0-63 built in, 64 + n stored wavetable n); any thread. */
    void set_wave(int wave);
    /** The shape amount (-64 to 63); any thread. */
    void set_shape(int shape);
    int get_wave() const noexcept { return wave.load(); }
    int get_shape() const noexcept { return shape.load(); }
    /** The drawing colour. */
    void set_colour(juce::Colour c);
    juce::Colour get_colour() const noexcept { return colour; }

    /** Recomputes the samples from wave and shape and repaints (message thread). */
    void handleAsyncUpdate() override;
    /** The current cycle: 128 values in -1..1, empty when nothing can be drawn. */
    const std::vector<float>& get_samples() const noexcept { return samples; }
    void paint(juce::Graphics& g) override;

    /** The five frames of a wave: built-in spectra for 4-63, the stored wavetable for 64 and up;
        none for the basic shapes, a wavetable that is not stored or an image that is not whole. */
    std::optional<Frames> get_harmonics(int wave_number) const;
    /** The frames of stored wavetable `number` (none as above). */
    std::optional<Frames> get_wavetable_harmonics(int number) const;
    /** The coefficients between frame c and c + 1 for a shape amount. */
    static Frame morph_frames(const Frames& frames, int shape_amount);
    /** 128 samples of one cycle of the harmonics. */
    static std::vector<float> synthesise(const Frame& coefficients);
    /** Divides by the largest magnitude when it is above 0. */
    static void normalise(std::vector<float>& values);
    /** 128 samples of a basic shape (0 "Sin", 1 "Tri", 2 "Saw", 3 "Sq"). */
    static std::vector<float> basic_shape(int wave_number, int shape_amount);
    /** The pulse width of "Sq" for a shape amount: 0.02 to 0.98. */
    static float pulse_width(int shape_amount) noexcept;

private:
    App* app = nullptr;
    std::atomic<int> wave{2}, shape{0};
    std::vector<float> samples;
    juce::Colour colour{0xffffffff};
};

/** The built-in spectra of the extended waves. STAND-IN DATA: the synthesizer's factory spectra
    are not available, so these are deterministic additive spectra of the same shape (different
    roll-offs and phase patterns per wave and frame); replace them by the measured tables. */
namespace factory_waves
{
/** Waves 4-9: five frames of 64 complex coefficients (real, imaginary). */
const std::array<float, 5 * 64 * 2>& complex_table(int wave_number);
/** Waves 10-63: five frames of 64 unsigned 16-bit magnitudes. */
const std::array<juce::uint16, 5 * 64>& magnitude_table(int wave_number);
} // namespace factory_waves

} // namespace qvr_tq::Vire
