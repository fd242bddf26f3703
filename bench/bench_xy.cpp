// Painting the XY panel: four units with their pads, each pad with both axes bound (gradient,
// frame, dot and the two labels, the second one rotated), in one row as the performance view
// shows it.
#include "controls/MySlider.h"
#include "modulation/XYPanel.h"

#include <benchmark/benchmark.h>

namespace
{

void paint_xy_panel(benchmark::State& state)
{
    qvr_gui::XYPanel panel;
    panel.setBounds(0, 0, 600, 148);
    // Plain sliders stand in for the assigned controls: painting reads only labels and positions.
    std::vector<std::unique_ptr<qvr_gui::MySlider>> controls;
    for (int k = 0; k < 4; ++k)
    {
        auto& pad = panel.get_unit(k).get_pad();
        for (int axis = 0; axis < 2; ++axis)
        {
            controls.push_back(std::make_unique<qvr_gui::MySlider>("Source", false));
            pad.set_axis(axis, controls.back().get(), axis == 0 ? "Filter Cutoff" : "Filter Resonance", 0, 127, -1,
                         juce::Colour(0xff40c0ff), true);
        }
        pad.move_to(30 + 20 * k, 100 - 20 * k);
    }
    juce::Image image(juce::Image::ARGB, 600, 148, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        panel.paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelAt(70, 70));
    }
    state.SetLabel("4 pads, both axes bound");
}

} // namespace

BENCHMARK(paint_xy_panel)->Unit(benchmark::kMicrosecond);
