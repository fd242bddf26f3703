// The wavetable editor offscreen on the real wavetable store: its areas, the wave selector,
// drawing by synthesized mouse strokes, the level and phase bars with remembered phases, the
// "Clear" buttons, and presses outside the editing areas.
#include "WaveGuiSupport.h"

#include "device/VireApp.h"
#include "device/VireWavetables.h"
#include "editor/VireWaveEditor.h"

#include <cmath>

using qvr_tq::Vire::WaveEditor;
using tq_window::Window_Rig;

namespace
{
struct Editor_Rig
{
    explicit Editor_Rig(int width = 40 + 128 * 4, int height = 70)
        : editor(dynamic_cast<qvr_tq::Vire::App*>(rig.app))
    {
        editor.setBounds(0, 0, width, height);
        editor.slot = 3;
        editor.on_change = [this](int slot, bool final) { changes.add(juce::String(slot) + (final ? "F" : "-")); };
        editor.load_waves();
    }
    qvr_tq::Vire::Wavetable& table()
    {
        auto& store = dynamic_cast<qvr_tq::Vire::Wavetables&>(*dynamic_cast<qvr_tq::Vire::App&>(*rig.app).get_wavetables());
        return *store.get_wavetable(editor.slot);
    }
    /** The point of sample i at value v in the waveform area. */
    juce::Point<float> sample_point(int i, float v) const
    {
        const auto r = editor.wave_area;
        return {(float)r.getX() + ((float)i + 0.5f) * (float)r.getWidth() / 256.0f,
                (float)(r.getY() + r.getHeight() / 2) - v * (float)r.getHeight() * 0.5f};
    }
    /** The point of harmonic k at fraction v in a bar strip. */
    static juce::Point<float> bar_point(juce::Rectangle<int> r, int k, float v)
    {
        return {(float)(r.getX() + 40) + ((float)k + 0.5f) * (float)(r.getWidth() - 40) / 128.0f,
                (float)r.getBottom() - v * (float)r.getHeight()};
    }
    std::vector<float> samples() const { return qvr_tq::Vire::harmonics_to_samples(editor.waves[(size_t)editor.current_wave]); }

    Window_Rig rig{false, tq_wave::no_help()};
    WaveEditor editor;
    juce::StringArray changes;
};
} // namespace

TEST(WaveEditor, AreasOfASeventyPixelEditor)
{
    Editor_Rig e(600, 70);
    EXPECT_EQ(e.editor.getName(), "WaveEditor");
    EXPECT_EQ(e.editor.selector_area, juce::Rectangle<int>(0, 0, 600, 10));
    EXPECT_EQ(e.editor.wave_area, juce::Rectangle<int>(0, 14, 600, 28));
    EXPECT_EQ(e.editor.level_area, juce::Rectangle<int>(0, 46, 600, 10));
    EXPECT_EQ(e.editor.phase_area, juce::Rectangle<int>(0, 60, 600, 10));
    EXPECT_EQ(e.editor.clear_levels_button.getBounds(), juce::Rectangle<int>(2, 46, 36, 10));
    EXPECT_EQ(e.editor.clear_phases_button.getBounds(), juce::Rectangle<int>(2, 60, 36, 10));
}

TEST(WaveEditor, TheSelectorPicksTheWaveUnderThePointer)
{
    Editor_Rig e(600, 70);
    tq_wave::stroke(e.editor, {599.0f, 5.0f});
    EXPECT_EQ(e.editor.current_wave, 4);
    tq_wave::stroke(e.editor, {0.0f, 5.0f});
    EXPECT_EQ(e.editor.current_wave, 0);
    tq_wave::stroke(e.editor, {300.0f, 5.0f});
    EXPECT_EQ(e.editor.current_wave, 2);
    EXPECT_TRUE(e.changes.isEmpty());
    EXPECT_FALSE(e.table().has_data.load()) << "the selector does not touch the slot";
}

TEST(WaveEditor, APressIntoAnEmptySlotMakesFiveSinesThenDraws)
{
    Editor_Rig e(552, 140);
    ASSERT_FALSE(e.table().has_data.load());
    e.editor.current_wave = 1;
    tq_wave::stroke(e.editor, e.sample_point(64, 0.25f));
    ASSERT_TRUE(e.table().has_data.load());
    const auto image = e.table().get_image();
    // The other waves are full-level sines: fundamental bytes 00 00 40 01 after the DC term.
    for (int w : {0, 2, 3, 4})
    {
        const size_t b = (size_t)(15 + 531 * w);
        EXPECT_EQ(std::vector<juce::uint8>(image.begin() + (long)b + 16, image.begin() + (long)b + 22),
                  (std::vector<juce::uint8>{0, 0, 0, 0, 0x40, 0x01}))
            << w;
    }
    EXPECT_EQ(qvr_tq::Vire::wavetable_image_name(image), "User 4");
    // The sample under the pointer took the drawn value, and the image holds the drawn wave.
    EXPECT_NEAR(e.samples()[64], 0.25f, 0.01f);
    EXPECT_NEAR(qvr_tq::Vire::harmonics_to_samples(qvr_tq::Vire::read_wave(image, 1))[64], 0.25f, 0.01f);
    EXPECT_EQ(e.changes.joinIntoString(" "), "3- 3F");
}

TEST(WaveEditor, FastStrokesFillEverySampleOnAStraightLine)
{
    Editor_Rig e(552, 140);
    ASSERT_TRUE(e.editor.ensure_wavetable());
    tq_wave::stroke(e.editor, e.sample_point(10, -0.5f), {e.sample_point(20, 0.5f)});
    auto s = e.samples();
    // The pointer's values are quantised to the pixel rows; the line between them is straight.
    const float v10 = s[10], v20 = s[20];
    EXPECT_NEAR(v10, -0.5f, 0.05f);
    EXPECT_NEAR(v20, 0.5f, 0.05f);
    for (int i = 10; i <= 20; ++i)
        EXPECT_NEAR(s[(size_t)i], v10 + (float)(i - 10) * (v20 - v10) / 10.0f, 1e-3f) << i;

    tq_wave::stroke(e.editor, e.sample_point(20, 0.8f), {e.sample_point(15, 0.3f)});
    s = e.samples();
    const float a = s[20], b = s[15];
    for (int i = 15; i <= 20; ++i)
        EXPECT_NEAR(s[(size_t)i], a + (float)(i - 20) * (b - a) / -5.0f, 1e-3f) << i;
    EXPECT_NEAR(s[14], v10 + 4.0f * (v20 - v10) / 10.0f, 1e-3f) << "left of the second stroke is kept";
    EXPECT_EQ(e.changes.joinIntoString(" "), "3- 3- 3F 3- 3- 3F");
}

TEST(WaveEditor, ASilencedHarmonicComesBackWithItsRememberedPhase)
{
    Editor_Rig e(40 + 128 * 4, 140);
    ASSERT_TRUE(e.editor.ensure_wavetable());
    const int k = 5;
    const auto level = e.editor.level_area, phase = e.editor.phase_area;
    // Level 0.5 for harmonic 6, phase a quarter turn, then silence it and raise it again.
    tq_wave::stroke(e.editor, Editor_Rig::bar_point(level, k, 0.5f));
    tq_wave::stroke(e.editor, Editor_Rig::bar_point(phase, k, 0.25f));
    const float remembered = e.editor.phases[0][(size_t)k];
    EXPECT_NEAR(remembered, juce::MathConstants<float>::halfPi, 0.2f);
    tq_wave::stroke(e.editor, Editor_Rig::bar_point(level, k, 0.5f), {Editor_Rig::bar_point(level, k, -0.5f)});
    EXPECT_EQ(std::abs(e.editor.waves[0].harmonics[(size_t)k]), 0.0f);
    tq_wave::stroke(e.editor, Editor_Rig::bar_point(level, k, 1.0f));
    const auto h = e.editor.waves[0].harmonics[(size_t)k];
    EXPECT_NEAR(std::abs(h), 8191.0f, 1.0f);
    const float shown = std::atan2(h.imag(), h.real()) - juce::MathConstants<float>::halfPi;
    EXPECT_NEAR(std::remainder(shown - remembered, juce::MathConstants<float>::twoPi), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(e.editor.phases[0][(size_t)k], remembered);

    // Reloading from the rounded image keeps a remembered phase that still fits.
    e.editor.load_waves();
    EXPECT_FLOAT_EQ(e.editor.phases[0][(size_t)k], remembered);
}

TEST(WaveEditor, ClearButtonsSilenceLevelsOrZeroPhases)
{
    Editor_Rig e(40 + 128 * 4, 140);
    ASSERT_TRUE(e.editor.ensure_wavetable());
    tq_wave::stroke(e.editor, Editor_Rig::bar_point(e.editor.phase_area, 0, 0.5f));
    e.changes.clear();
    tq_window::click(e.editor.clear_phases_button);
    EXPECT_EQ(e.editor.phases[0][0], 0.0f);
    EXPECT_NEAR(std::abs(e.editor.waves[0].harmonics[0]), 8191.0f, 0.5f) << "levels unchanged";
    tq_window::click(e.editor.clear_levels_button);
    for (const auto& h : e.editor.waves[0].harmonics)
        EXPECT_EQ(std::abs(h), 0.0f);
    for (auto v : e.samples())
        EXPECT_EQ(v, e.samples()[0]) << "a flat line";
    EXPECT_EQ(e.changes.joinIntoString(" "), "3F 3F");
    const auto image = e.table().get_image();
    EXPECT_EQ(qvr_tq::Vire::read_wave(image, 0).harmonics[0], std::complex<float>(0.0f, 0.0f));
    // Painting shows the (now silent) wave without trouble.
    EXPECT_GT(tq_window::lit_pixels(tq_window::snapshot(e.editor)), 0);
}

TEST(WaveEditor, PressesOutsideTheEditingAreasChangeNothing)
{
    Editor_Rig e(600, 70);
    tq_wave::stroke(e.editor, {300.0f, 12.0f}); // the gap under the selector
    EXPECT_FALSE(e.table().has_data.load());
    EXPECT_TRUE(e.changes.isEmpty());

    // A bar press in the 40-pixel label margin sets harmonic 1; a strip too narrow for bars too.
    ASSERT_TRUE(e.editor.ensure_wavetable());
    tq_wave::stroke(e.editor, {10.0f, 52.0f});
    EXPECT_NEAR(std::abs(e.editor.waves[0].harmonics[0]), 0.4f * 8191.0f, 8191.0f * 0.11f);

    Editor_Rig narrow(30, 70);
    ASSERT_TRUE(narrow.editor.ensure_wavetable());
    tq_wave::stroke(narrow.editor, {20.0f, 46.0f}, {{25.0f, 46.0f}});
    EXPECT_NEAR(std::abs(narrow.editor.waves[0].harmonics[0]), 8191.0f, 1.0f);
    EXPECT_EQ(std::abs(narrow.editor.waves[0].harmonics[1]), 0.0f);

    // An editor without size: every press addresses index 0 and nothing breaks.
    Editor_Rig empty(0, 0);
    tq_wave::stroke(empty.editor, {0.0f, 0.0f}, {{5.0f, 5.0f}});
    EXPECT_NO_THROW(tq_window::snapshot(empty.editor));
}

TEST(WaveEditor, WithoutAnApplicationItEditsNothing)
{
    WaveEditor editor(nullptr);
    editor.setBounds(0, 0, 600, 70);
    tq_wave::stroke(editor, {300.0f, 30.0f}, {{310.0f, 20.0f}});
    EXPECT_FALSE(editor.ensure_wavetable());
    EXPECT_EQ(editor.waves[0].harmonics[0], std::complex<float>(0.0f, 0.0f));
    tq_wave::stroke(editor, {599.0f, 5.0f});
    EXPECT_EQ(editor.current_wave, 4);
}
