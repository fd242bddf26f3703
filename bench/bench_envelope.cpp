// Painting an envelope display: a straight ADSR and a DAHDSR with its three curves (drawn point
// by point) at the size the envelope sections use.
#include "pages/EnvelopeDisplay.h"

#include <benchmark/benchmark.h>

namespace
{

void paint_envelope_display(benchmark::State& state)
{
    const bool curved = state.range(0) == 1;
    qvr_gui::EnvelopeDisplay display(nullptr);
    display.setBounds(0, 0, 304, 104);
    display.set_type(curved ? qvr_gui::EnvelopeDisplay::DAHDSR : qvr_gui::EnvelopeDisplay::ADSR);
    display.delay = 20, display.attack = 64, display.hold = 30, display.decay = 90;
    display.sustain = 80, display.release = 100;
    display.attack_curve = curved ? 0.5 : 0.0, display.decay_curve = curved ? -0.5 : 0.0;
    display.release_curve = curved ? 1.0 : 0.0;
    juce::Image image(juce::Image::ARGB, 304, 104, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        display.paint(g);
        benchmark::DoNotOptimize(image.getPixelAt(100, 50));
    }
    state.SetLabel(curved ? "DAHDSR with curves" : "ADSR");
}

} // namespace

BENCHMARK(paint_envelope_display)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
