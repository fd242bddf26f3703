// The oscillator wave display: basic shapes, lookup of the built-in and stored spectra, morphing
// between frames, normalisation, painting, and the display inside the oscillator section.
#include "WaveGuiSupport.h"

#include "device/VireApp.h"
#include "device/VireWavetables.h"
#include "editor/VireOsc.h"
#include "editor/VireOscWaveDisplay.h"
#include "editor/VireWaveCodec.h"
#include "params/Parameter.h"
#include "params/Parameters.h"

#include <cmath>

using qvr_tq::Vire::OscWaveDisplay;
using tq_window::Window_Rig;

namespace
{
qvr_tq::Vire::App& vire_app(Window_Rig& rig)
{
    return dynamic_cast<qvr_tq::Vire::App&>(*rig.app);
}

/** Stores a wavetable in `slot` whose wave w is harmonic `harmonic` alone at level `level`. */
void store_wavetable(Window_Rig& rig, int slot, int harmonic, float level)
{
    auto* table = dynamic_cast<qvr_tq::Vire::Wavetables&>(*vire_app(rig).get_wavetables()).get_wavetable(slot);
    std::vector<juce::uint8> image;
    qvr_tq::Vire::init_wavetable_image(image, "Stored");
    for (int w = 0; w < 5; ++w)
    {
        qvr_tq::Vire::Wave_Harmonics wave;
        wave.harmonics[(size_t)harmonic] = {0.0f, level * (float)(w + 1) / 5.0f};
        qvr_tq::Vire::write_wave(image, w, wave);
    }
    ASSERT_TRUE(table->set_image(image.data(), (int)image.size()));
}

float peak(const std::vector<float>& s)
{
    float p = 0;
    for (auto v : s)
        p = std::max(p, std::abs(v));
    return p;
}
} // namespace

TEST(OscWaveDisplay, BasicShapes)
{
    EXPECT_FLOAT_EQ(OscWaveDisplay::pulse_width(-64), 0.02f);
    EXPECT_FLOAT_EQ(OscWaveDisplay::pulse_width(63), 0.98f);
    EXPECT_FLOAT_EQ(OscWaveDisplay::pulse_width(0), 0.5f);

    OscWaveDisplay display;
    const struct
    {
        int wave, shape, index;
        float value;
    } cases[] = {
        {0, 0, 0, 0.0f},    {0, 0, 32, 1.0f},   {0, 0, 96, -1.0f},   // one sine cycle
        {1, 0, 32, 1.0f},   {1, 0, 96, -1.0f},  {1, 0, 64, 0.0f},    // one triangle
        {2, 0, 0, -1.0f},   {2, 0, 63, 0.96875f}, {2, 0, 64, -1.0f}, // two saw cycles
        {3, 0, 31, 1.0f},   {3, 0, 32, -1.0f},  {3, 0, 64, 1.0f},    // two square cycles
        {3, -64, 1, 1.0f},  {3, -64, 2, -1.0f},                      // pulse width 0.02: two samples high
    };
    for (const auto& c : cases)
    {
        display.set_wave(c.wave);
        display.set_shape(c.shape);
        display.handleAsyncUpdate();
        ASSERT_EQ(display.get_samples().size(), 128u);
        EXPECT_NEAR(display.get_samples()[(size_t)c.index], c.value, 1e-5f)
            << "wave " << c.wave << " shape " << c.shape << " sample " << c.index;
    }
}

TEST(OscWaveDisplay, SpectraAreLookedUpMorphedAndNormalised)
{
    Window_Rig rig(false, tq_wave::no_help());
    OscWaveDisplay display(&vire_app(rig));
    // Every extended wave has its five frames; the basic shapes and empty slots have none.
    for (int w = 4; w <= 63; ++w)
        EXPECT_TRUE(display.get_harmonics(w).has_value()) << w;
    for (int w : {0, 3, 64, 73, 74, 500, -1})
        EXPECT_FALSE(display.get_harmonics(w).has_value()) << w;

    // A stored wavetable in slot 2 (wave 66): frame w is harmonic 3 at level (w + 1) / 5.
    store_wavetable(rig, 2, 2, 8191.0f);
    const auto frames = display.get_harmonics(66);
    ASSERT_TRUE(frames.has_value());
    for (int w = 0; w < 5; ++w)
        EXPECT_NEAR((*frames)[(size_t)w][2].imag(), std::round(8191.0f * (float)(w + 1) / 5.0f), 0.5f);

    // Morphing: -64 is frame 0, 63 frame 4, 0 lies just past frame 2.
    const auto f = *frames;
    EXPECT_NEAR(OscWaveDisplay::morph_frames(f, -64)[2].imag(), f[0][2].imag(), 0.01f);
    EXPECT_NEAR(OscWaveDisplay::morph_frames(f, 63)[2].imag(), f[4][2].imag(), 0.01f);
    const float b = 64.0f / 127.0f * 4.0f, t = b - 2.0f;
    EXPECT_NEAR(OscWaveDisplay::morph_frames(f, 0)[2].imag(), (1 - t) * f[2][2].imag() + t * f[3][2].imag(), 0.01f);

    // The displayed cycle is three sine cycles normalised to a peak of 1.
    display.set_wave(66);
    display.set_shape(-64);
    display.handleAsyncUpdate();
    const auto& s = display.get_samples();
    ASSERT_EQ(s.size(), 128u);
    EXPECT_NEAR(peak(s), 1.0f, 1e-5f);
    for (size_t k = 0; k < 128; ++k)
        EXPECT_NEAR(s[k], std::sin(juce::MathConstants<double>::twoPi * 3.0 * (double)k / 128.0), 1e-4) << k;

    for (int w : {4, 9, 10, 63})
    {
        display.set_wave(w);
        display.handleAsyncUpdate();
        EXPECT_NEAR(peak(display.get_samples()), 1.0f, 1e-5f) << w;
    }
}

TEST(OscWaveDisplay, AWavetableThatIsNotStoredClearsTheDrawing)
{
    Window_Rig rig(false, tq_wave::no_help());
    OscWaveDisplay display(&vire_app(rig));
    display.setBounds(0, 0, 130, 40);
    display.set_colour(juce::Colours::white);
    display.set_wave(0);
    display.handleAsyncUpdate();
    EXPECT_GT(tq_window::lit_pixels(tq_window::snapshot(display)), 100);
    display.set_wave(64 + 7);
    display.handleAsyncUpdate();
    EXPECT_TRUE(display.get_samples().empty());
    EXPECT_EQ(tq_window::lit_pixels(tq_window::snapshot(display)), 0);
}

TEST(OscWaveDisplay, PaintsTheCycleOverAFaintCentreLine)
{
    OscWaveDisplay display;
    display.setBounds(0, 0, 130, 40);
    display.set_colour(juce::Colours::white);
    display.set_wave(0);
    display.handleAsyncUpdate();
    const auto image = tq_window::snapshot(display);
    // The sine's crest at sample 32 sits near the top (y0 - a = 2), its trough near the bottom,
    // and the centre line runs at y0 = 20 across the width.
    auto lit = [&](int x, int y) { return image.getPixelAt(x, y).getBrightness() > 0.05f; };
    const int crest_x = (int)std::lround(32.0 / 127.0 * 128.0 + 1.0);
    EXPECT_TRUE(lit(crest_x, 2) || lit(crest_x, 3));
    const int trough_x = (int)std::lround(96.0 / 127.0 * 128.0 + 1.0);
    EXPECT_TRUE(lit(trough_x, 37) || lit(trough_x, 38));
    EXPECT_TRUE(lit(20, 20) && lit(110, 20)) << "centre line";

    // Two pixels wide: no centre line, only the path's vertical stroke.
    OscWaveDisplay narrow;
    narrow.setBounds(0, 0, 2, 40);
    narrow.set_wave(2);
    narrow.handleAsyncUpdate();
    EXPECT_NO_THROW(tq_window::snapshot(narrow));
}

TEST(OscWaveDisplay, TheOscillatorSectionShowsItsWaveAndShape)
{
    Window_Rig rig(false, tq_wave::no_help());
    auto& w = rig.window();
    rig.connect();
    auto& osc = dynamic_cast<qvr_tq::Vire::Osc&>(tq_wave::page(rig).section(qvr_tq::Vire::Section::osc1));
    tq_test::settle();
    EXPECT_EQ(osc.display.getName(), "OscWave");
    // The instrument switches the oscillator to "Sin": the display follows.
    auto& wave = *rig.app->get_parameters()->find("/osc1/wave");
    wave.set_val(0, true, true);
    rig.settle_until([&]
                     {
                         // the samples follow the wave on the display's next update
                         const auto& samples = osc.display.get_samples();
                         return osc.display.get_wave() == 0 && samples.size() == 128 && samples[32] > 0.99f;
                     });
    ASSERT_EQ(osc.display.get_samples().size(), 128u);
    EXPECT_NEAR(osc.display.get_samples()[32], 1.0f, 1e-5f);
    EXPECT_EQ(osc.display.get_colour(), osc.colour);
    juce::ignoreUnused(w);
}

TEST(OscWaveDisplay, AWaveTheModelTookSilentlyShowsAtTheNextPaint)
{
    Window_Rig rig(false, tq_wave::no_help());
    auto& osc = dynamic_cast<qvr_tq::Vire::Osc&>(tq_wave::page(rig).section(qvr_tq::Vire::Section::osc1));
    osc.setBounds(0, 0, 600, 160);
    auto& wave = *osc.get_param("/wave");
    const int v = wave.get_current_value() == 0 ? 3 : 0;
    wave.store_val(v);
    tq_window::snapshot(osc);
    EXPECT_EQ(osc.display.get_wave(), v);
}
