// Painting a section of 16 knobs: the image skin (film strips, small knobs resampled once per
// size and frame) beside the code-drawn classic skin, at 1x and 2x display scale.
#include "BenchSkins.h"
#include "controls/TonquillLookAndFeel.h"
#include "controls/skins/Skin_Renderer.h"
#include "controls/skins/Skinned_Slider.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int columns = 4, rows = 4, knob_size = 48;

class Knob : public juce::Slider, public qvr_gui::Skinned_Slider
{
public:
    explicit Knob(bool bipolar_flag) : juce::Slider(RotaryHorizontalVerticalDrag, NoTextBox), bipolar(bipolar_flag)
    {
        setRange(bipolar ? -64 : 0, bipolar ? 63 : 127, 1);
    }
    bool is_bipolar() const override { return bipolar; }
    bool bipolar;
};

/** A section of 16 knobs (every other one bipolar) at distinct values. */
class Section : public juce::Component
{
public:
    Section()
    {
        for (int i = 0; i < columns * rows; ++i)
        {
            auto* knob = knobs.add(new Knob(i % 2 == 1));
            knob->setValue(knob->getMinimum() + i * 8, juce::dontSendNotification);
            knob->setBounds((i % columns) * (knob_size + 12), (i / columns) * (knob_size + 24), knob_size,
                            knob_size + 18);
            addAndMakeVisible(knob);
        }
        setSize(columns * (knob_size + 12), rows * (knob_size + 24));
    }
    juce::OwnedArray<Knob> knobs;
};

void paint_section(benchmark::State& state)
{
    const bool image = state.range(0) == 1;
    const float scale = (float)state.range(1);
    qvr_app::register_skin_builder();
    qvr_gui::TonquillLookAndFeel laf;
    Section section;
    section.setLookAndFeel(&laf);
    auto skin = tq_bench::make_bench_skin(image);
    qvr_app::set_current_skin({image ? 4 : 0, 0, skin});

    juce::Image canvas(juce::Image::ARGB, juce::roundToInt((float)section.getWidth() * scale),
                       juce::roundToInt((float)section.getHeight() * scale), true);
    auto paint = [&]
    {
        juce::Graphics g(canvas);
        g.addTransform(juce::AffineTransform::scale(scale));
        section.paintEntireComponent(g, true);
    };
    // The first paint loads the strips and resamples each knob's frame; later paints must not.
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
    state.counters["knobs"] = columns * rows;
    qvr_app::set_current_skin({});
    section.setLookAndFeel(nullptr);
}
} // namespace

// Arguments: skin (1 image, 0 classic Orig_Skin), display scale.
BENCHMARK(paint_section)
    ->ArgNames({"image_skin", "scale"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Unit(benchmark::kMicrosecond);
