// Opening the editor and repainting it, offscreen, against an empty editor of the same size:
//
//   ./build/bench/tq_bench --benchmark_filter=Editor_
//
// "Open": the host's createEditor (the first one builds the main window, its late creation and
// the editor page), the start-up command it posts, the first layout at 1700 by 730 and the first
// paint into an image. "Repaint":
// a full paint of the opened editor. Goals: open at most 150 ms, repaint at most 16 ms.
#include "BenchSupport.h"

#include "device/VireAudioProcessor.h"
#include "editor/VireMainGUI.h"
#include "shell/gui/AudioProcessorEditor_Base.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
constexpr int width = 1700, height = 730;

/** The test host's baseline: an editor with nothing in it. */
class Empty_Editor : public juce::AudioProcessorEditor
{
public:
    explicit Empty_Editor(juce::AudioProcessor& p) : juce::AudioProcessorEditor(p) { setSize(width, height); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
};

std::unique_ptr<juce::AudioProcessor> make_processor(bool vire)
{
    if (!vire)
        return tq_bench::make_empty_processor();
    tq_bench::bench_data_root();
    qvr_tq::Vire::register_main_gui();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    auto processor = std::make_unique<qvr_tq::Vire::AudioProcessor>(&qvr_audio_app::create_editor_for);
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    processor->post_create();
    return processor;
}

std::unique_ptr<juce::AudioProcessorEditor> make_editor(juce::AudioProcessor& processor, bool vire)
{
    if (!vire)
        return std::make_unique<Empty_Editor>(processor);
    return std::unique_ptr<juce::AudioProcessorEditor>(processor.createEditorIfNeeded());
}

/** Handles the messages the editor posted (the main window's start-up shows it). */
void dispatch_pending()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

/** A full paint (out of line: profiles count its calls, `--toggle-collect='paint_editor*'`). */
[[gnu::noinline]] void paint_editor(juce::Component& editor, juce::Image& image)
{
    juce::Graphics g(image);
    editor.paintEntireComponent(g, true);
}

void paint(juce::Component& editor, juce::Image& image)
{
    juce::Graphics g(image);
    editor.paintEntireComponent(g, true);
}

void open(benchmark::State& state, bool vire)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Image image(juce::Image::RGB, width, height, true);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = make_processor(vire);
        state.ResumeTiming();
        auto editor = make_editor(*processor, vire);
        if (editor == nullptr)
        {
            state.SkipWithError("no editor");
            return;
        }
        dispatch_pending();
        editor->setBounds(0, 0, width, height);
        paint(*editor, image);
        state.PauseTiming();
        editor.reset();
        processor.reset();
        state.ResumeTiming();
    }
}

void repaint(benchmark::State& state, bool vire)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto processor = make_processor(vire);
    auto editor = make_editor(*processor, vire);
    if (editor == nullptr)
    {
        state.SkipWithError("no editor");
        return;
    }
    dispatch_pending();
    editor->setBounds(0, 0, width, height);
    juce::Image image(juce::Image::RGB, width, height, true);
    paint(*editor, image);
    for (auto _ : state)
    {
        // Everything is painted again (a child that keeps its last frame is asked to repaint).
        for (auto* child : editor->getChildren())
            child->repaint();
        paint_editor(*editor, image);
        benchmark::DoNotOptimize(image.getPixelAt(width / 2, height / 2));
    }
    editor.reset();
    processor.reset();
}

void BM_Editor_OpenEmpty(benchmark::State& state) { open(state, false); }
void BM_Editor_OpenTonquillVire(benchmark::State& state) { open(state, true); }
void BM_Editor_RepaintEmpty(benchmark::State& state) { repaint(state, false); }
void BM_Editor_RepaintTonquillVire(benchmark::State& state) { repaint(state, true); }

} // namespace

BENCHMARK(BM_Editor_OpenEmpty)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Editor_OpenTonquillVire)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Editor_RepaintEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Editor_RepaintTonquillVire)->Unit(benchmark::kMillisecond);
