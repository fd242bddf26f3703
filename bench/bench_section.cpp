// Painting a real section (header, background and 16 knobs laid out in rows) in the image skin
// beside the classic skin, at 1x and 2x display scale. After the first paint the knob frames are
// cached, so the measured paints resample nothing.
#include "BenchSkins.h"
#include "controls/MySlider.h"
#include "controls/TonquillLookAndFeel.h"
#include "controls/skins/Skin_Renderer.h"
#include "core/Skins.h"
#include "pages/UIComponent_Section.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int knob_count = 16;

/** A section "Knobs" of 16 sliders (every other one bipolar) in two rows of eight. */
std::unique_ptr<qvr_gui::UIComponent_Section> make_section()
{
    qvr_gui::UIComponent_Section::Options options;
    auto section = std::make_unique<qvr_gui::UIComponent_Section>(static_cast<qvr_app::AudioApp_Interface*>(nullptr),
                                                                  "/bench", "Knobs", 0, options);
    for (int i = 0; i < knob_count; ++i)
    {
        auto knob = std::make_unique<qvr_gui::MySlider>("Knob " + juce::String(i + 1), i % 2 == 1);
        knob->setSliderStyle(juce::Slider::RotaryVerticalDrag);
        knob->setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        knob->setRange(i % 2 == 1 ? -64 : 0, i % 2 == 1 ? 63 : 127, 1);
        knob->setValue(knob->getMinimum() + i * 8, juce::dontSendNotification);
        section->addAndMakeVisible(*knob);
        section->controls.push_back(std::move(knob));
    }
    section->setSize(8 * 60, 2 * 66 + 30);
    section->layout_rows(0, {std::vector<float>(8, 1.0f), std::vector<float>(8, 1.0f)});
    return section;
}

void paint_real_section(benchmark::State& state)
{
    const bool image = state.range(0) == 1;
    const float scale = (float)state.range(1);
    qvr_app::register_skin_builder();
    qvr_gui::TonquillLookAndFeel laf;
    auto skin = tq_bench::make_bench_skin(image);
    qvr_app::set_current_skin({image ? 4 : 0, 0, skin});
    auto section = make_section();
    section->setLookAndFeel(&laf);

    juce::Image canvas(juce::Image::ARGB, juce::roundToInt((float)section->getWidth() * scale),
                       juce::roundToInt((float)section->getHeight() * scale), true);
    auto paint = [&]
    {
        juce::Graphics g(canvas);
        g.addTransform(juce::AffineTransform::scale(scale));
        section->paintEntireComponent(g, true);
    };
    paint();
    const auto frames_after_first = tq_bench::cached_frames(*skin);
    for (auto _ : state)
    {
        canvas.clear(canvas.getBounds());
        paint();
        benchmark::ClobberMemory();
    }
    if (tq_bench::cached_frames(*skin) != frames_after_first)
        state.SkipWithError("a repeated paint resampled knob frames");
    state.counters["cached_frames"] = (double)frames_after_first;
    section->setLookAndFeel(nullptr);
    section.reset();
    qvr_app::set_current_skin({});
}
} // namespace

// Arguments: skin (1 image, 0 classic Orig_Skin), display scale.
BENCHMARK(paint_real_section)
    ->ArgNames({"image_skin", "scale"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Unit(benchmark::kMicrosecond);
