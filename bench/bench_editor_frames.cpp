// The editor's frames in every skin, with the skin pictures found as the installed plug-in finds
// them (the "assets" folder beside the binary, copied there by the build):
//
//   ./build/bench/tq_bench --benchmark_filter=EditorFrame_
//
// "Repaint": a full paint of the opened 1700 by 730 editor page into an image (the whole main
// window asked to repaint, so its kept frame is drawn again), with the help the
// first start shows turned off as the user turns it off (BM_Editor_RepaintTonquillVire paints the
// first start's dimmed page under the help). "KnobMove": one
// knob of the editor page moves as a drag moves it (its value set with a synchronous
// notification) and the region the editor was asked to repaint is painted. "ViewSwitch": a click
// on a main view button (alternately "Tuning" and "Synth") and the full paint that follows.
// "Reopen": the host closes the editor and opens it again on the same instance.
// "RepaintZoom125" and "RepaintScale2": the full repaint at the user's zoom 1.25 and on a display
// of scale 2 (twice the pixels each way), each beside the zoom-1 repaint in the same run. Skins by
// number (4 is the image skin, the default). Goals: repaint at most 8 ms, view switch at most 16 ms,
// a knob move at most 2 ms, re-open at most 10 ms; zoomed and scaled repaints at most 2x the
// zoom-1 repaint of the same skin, and the scale-2 repaint at most 12 ms in every skin (printed
// beside the figures: "goal_ratio_zoom1", "goal_ms", "meets_goal").
#include "BenchSupport.h"

#include "controls/skins/Image_Skin.h"
#include "core/Interfaces.h"
#include "core/Skins.h"
#include "shell/gui/AudioProcessorEditor_Base.h"
#include "window/Doors.h"
#include "window/MainGUI_Base.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

// A named namespace: the benchmarks are compiled in unity batches.
namespace editor_frames
{
constexpr int width = 1700, height = 730;

/** Records what the editor is asked to repaint (a component without a window passes no region
    on): the union since the last take. */
class Repaint_Recorder : public juce::CachedComponentImage
{
public:
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        all = true;
        return false;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        region = region.isEmpty() ? area : region.getUnion(area);
        return false;
    }
    void releaseResources() override {}

    /** The region asked for since the last call (`full` for the whole component). */
    juce::Rectangle<int> take(juce::Rectangle<int> full)
    {
        auto result = all ? full : region;
        all = false;
        region = {};
        return result;
    }

private:
    juce::Rectangle<int> region;
    bool all = false;
};

/** An opened editor of a plug-in instance, laid out at the benchmark's size, in skin `skin`. */
struct Open_Editor
{
    explicit Open_Editor(int skin)
    {
        processor = tq_bench::make_plugin_processor();
        open();
        // The first start shows the help over a dimmed page; the user turns it off for later starts.
        if (auto* skip = find<juce::Button>([](juce::Button& b) { return b.getButtonText() == "Don't show Help at startup"; }))
        {
            skip->triggerClick();
            tq_bench::dispatch_pending_messages();
        }
        use_skin(skin);
    }

    ~Open_Editor()
    {
        close();
        use_skin(4);
        processor.reset();
        tq_bench::dispatch_pending_messages();
    }

    void open()
    {
        editor.reset(processor->createEditorIfNeeded());
        tq_bench::dispatch_pending_messages();
        if (editor != nullptr)
            editor->setBounds(0, 0, width, height);
    }

    void close() { editor.reset(); }

    /** What the settings panel's skin list does when a skin is chosen. */
    void use_skin(int skin)
    {
        qvr_app::set_current_skin(qvr_app::find_skin(skin));
        if (editor != nullptr)
            editor->sendLookAndFeelChange();
    }

    /** The main window the editor shows (it keeps its last frame between paints). */
    juce::Component* main_window() const
    {
        auto* base = dynamic_cast<qvr_audio_app::AudioProcessorEditor_Base*>(editor.get());
        auto* gui = base != nullptr ? base->get_main_gui() : nullptr;
        return gui != nullptr ? gui->get_component() : nullptr;
    }

    /** A paint of `area` into the image (kept out of line: profiles count its calls and costs,
        `valgrind --tool=callgrind --toggle-collect='editor_frames::Open_Editor::paint*'`). */
    [[gnu::noinline]] void paint(juce::Rectangle<int> area = {0, 0, width, height})
    {
        juce::Graphics g(image);
        g.reduceClipRegion(area);
        editor->paintEntireComponent(g, true);
    }

    /** The user's zoom, as the settings' zoom control sets it; the editor follows its size. */
    void zoom(float factor)
    {
        if (auto* main = dynamic_cast<qvr_gui::MainGUI_Base*>(main_window()))
            main->set_zoom(factor, false);
        tq_bench::dispatch_pending_messages();
    }

    /** A full paint of the whole editor into `target` at `scale` pixels per point, as a window on a
        display of that scale paints it. */
    void paint_scaled(juce::Image& target, float scale)
    {
        juce::Graphics g(target);
        g.addTransform(juce::AffineTransform::scale(scale));
        editor->paintEntireComponent(g, true);
    }

    /** The first showing child of `kind` that `accept` takes, in paint order. */
    template <typename Kind, typename Accept> Kind* find(Accept accept)
    {
        std::function<Kind*(juce::Component&)> walk = [&](juce::Component& c) -> Kind*
        {
            for (auto* child : c.getChildren())
            {
                if (!child->isVisible())
                    continue;
                if (auto* k = dynamic_cast<Kind*>(child); k != nullptr && accept(*k))
                    return k;
                if (auto* found = walk(*child))
                    return found;
            }
            return nullptr;
        };
        return editor != nullptr ? walk(*editor) : nullptr;
    }

    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Image image{juce::Image::RGB, width, height, true};
};

/** Skin numbers, the default image skin first. */
void skins(benchmark::internal::Benchmark* b)
{
    b->ArgName("skin");
    for (int skin : {4, 0, 1, 2, 3, 5, 6})
        b->Arg(skin);
}

void BM_EditorFrame_Repaint(benchmark::State& state)
{
    Open_Editor e((int)state.range(0));
    if (e.editor == nullptr)
        return state.SkipWithError("no editor");
    auto* main = e.main_window();
    if (main == nullptr)
        return state.SkipWithError("no main window");
    e.paint_scaled(e.image, 1.0f); // the first frame, outside the paints timed (and profiled)
    for (auto _ : state)
    {
        // The whole window is painted again, as after a skin change, a resize or a zoom.
        main->repaint();
        e.paint();
        benchmark::DoNotOptimize(e.image.getPixelAt(width / 2, height / 2));
    }
    // TQ_BENCH_FRAMES=<folder> keeps each skin's frame (editor_skin_<n>.png), so that the pictures
    // of two builds can be compared pixel by pixel.
    if (const char* folder = std::getenv("TQ_BENCH_FRAMES"))
    {
        const auto file = juce::File(folder).getChildFile("editor_skin_" + juce::String(state.range(0)) + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(e.image, out);
    }
}
BENCHMARK(BM_EditorFrame_Repaint)->Apply(skins)->Unit(benchmark::kMillisecond);

/** A full repaint at the user's zoom `zoom` on a display of scale `scale`, beside the full repaint of
    another editor at zoom 1 and scale 1 in the same skin, in turns: the iteration time is the
    zoomed one, "zoom1_ms" the other's median and "ratio_zoom1" the ratio of the medians. */
void repaint_zoomed(benchmark::State& state, float zoom, float scale)
{
    const int skin = (int)state.range(0);
    Open_Editor plain(skin), zoomed(skin);
    if (plain.editor == nullptr || zoomed.editor == nullptr)
        return state.SkipWithError("no editor");
    zoomed.zoom(zoom);
    auto* plain_main = plain.main_window();
    auto* zoomed_main = zoomed.main_window();
    if (plain_main == nullptr || zoomed_main == nullptr)
        return state.SkipWithError("no main window");
    juce::Image plain_image(juce::Image::RGB, width, height, true);
    const auto size = zoomed.editor->getLocalBounds().toFloat() * scale;
    juce::Image zoomed_image(juce::Image::RGB, juce::roundToInt(size.getWidth()),
                             juce::roundToInt(size.getHeight()), true);
    plain.paint_scaled(plain_image, 1.0f);
    zoomed.paint_scaled(zoomed_image, scale);
    std::vector<double> plain_times, zoomed_times;
    for (auto _ : state)
    {
        plain_main->repaint();
        auto start = std::chrono::steady_clock::now();
        plain.paint_scaled(plain_image, 1.0f);
        plain_times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        zoomed_main->repaint();
        start = std::chrono::steady_clock::now();
        zoomed.paint_scaled(zoomed_image, scale);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        zoomed_times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        benchmark::DoNotOptimize(
            zoomed_image.getPixelAt(zoomed_image.getWidth() / 2, zoomed_image.getHeight() / 2));
    }
    const double plain_ms = tq_bench::median(plain_times), zoomed_ms = tq_bench::median(zoomed_times);
    state.counters["zoom1_ms"] = plain_ms;
    state.counters["zoomed_ms"] = zoomed_ms;
    state.counters["ratio_zoom1"] = plain_ms > 0.0 ? zoomed_ms / plain_ms : 0.0;
    // The goals beside the figures they are for.
    state.counters["goal_ratio_zoom1"] = tq_bench::scaled_paint_goal_ratio;
    const bool timed_goal = scale > 1.0f; // the display scale's paint has a time goal as well
    if (timed_goal)
        state.counters["goal_ms"] = tq_bench::scaled_paint_goal_ms;
    state.counters["meets_goal"] = state.counters["ratio_zoom1"] <= tq_bench::scaled_paint_goal_ratio &&
                                           (!timed_goal || zoomed_ms <= tq_bench::scaled_paint_goal_ms)
                                       ? 1.0
                                       : 0.0;
    state.counters["image_width"] = zoomed_image.getWidth();
    if (const char* folder = std::getenv("TQ_BENCH_FRAMES"))
    {
        const auto file =
            juce::File(folder).getChildFile("editor_skin_" + juce::String(skin) + "_zoom_" +
                                            juce::String(zoom) + "_scale_" + juce::String(scale) + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(zoomed_image, out);
    }
}

void BM_EditorFrame_RepaintZoom125(benchmark::State& state)
{
    repaint_zoomed(state, 1.25f, 1.0f);
}
BENCHMARK(BM_EditorFrame_RepaintZoom125)->Apply(skins)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EditorFrame_RepaintScale2(benchmark::State& state)
{
    repaint_zoomed(state, 1.0f, 2.0f);
}
BENCHMARK(BM_EditorFrame_RepaintScale2)->Apply(skins)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EditorFrame_KnobMove(benchmark::State& state)
{
    Open_Editor e((int)state.range(0));
    if (e.editor == nullptr)
        return state.SkipWithError("no editor");
    auto* knob = e.find<juce::Slider>([](juce::Slider& s) {
        return s.getWidth() > 20 && (s.getSliderStyle() == juce::Slider::RotaryHorizontalVerticalDrag ||
                                                      s.getSliderStyle() == juce::Slider::RotaryVerticalDrag ||
                                                      s.getSliderStyle() == juce::Slider::Rotary);
    });
    if (knob == nullptr)
        return state.SkipWithError("no knob on the editor page");
    e.paint();
    auto* recorder = new Repaint_Recorder;
    e.editor->setCachedComponentImage(recorder); // owned by the editor
    const double lo = knob->getMinimum(), hi = knob->getMaximum();
    double area = 0.0;
    int step = 0;
    for (auto _ : state)
    {
        knob->setValue(lo + (hi - lo) * (0.25 + 0.5 * (step++ % 2)), juce::sendNotificationSync);
        const auto region = recorder->take(e.editor->getLocalBounds());
        e.paint(region);
        area = (double)region.getWidth() * region.getHeight();
    }
    e.editor->setCachedComponentImage(nullptr);
    state.counters["region_px"] = area;
}
BENCHMARK(BM_EditorFrame_KnobMove)->Apply(skins)->Unit(benchmark::kMillisecond);

void BM_EditorFrame_ViewSwitch(benchmark::State& state)
{
    Open_Editor e((int)state.range(0));
    if (e.editor == nullptr)
        return state.SkipWithError("no editor");
    auto button_for = [&](qvr_gui::Door_Id door)
    {
        const auto caption = qvr_gui::caption_of(door);
        return e.find<juce::Button>([&](juce::Button& b) { return b.getButtonText() == caption; });
    };
    juce::Button* buttons[] = {button_for(qvr_gui::Door_Id::tuning), button_for(qvr_gui::Door_Id::synth)};
    if (buttons[0] == nullptr || buttons[1] == nullptr)
        return state.SkipWithError("no Tuning or Synth view button");
    e.paint();
    int step = 0;
    for (auto _ : state)
    {
        buttons[step++ % 2]->triggerClick();
        tq_bench::dispatch_pending_messages();
        e.paint();
        benchmark::DoNotOptimize(e.image.getPixelAt(width / 2, height / 2));
    }
}
BENCHMARK(BM_EditorFrame_ViewSwitch)->Arg(4)->Arg(0)->ArgName("skin")->Unit(benchmark::kMillisecond);

void BM_EditorFrame_Reopen(benchmark::State& state)
{
    Open_Editor e((int)state.range(0));
    if (e.editor == nullptr)
        return state.SkipWithError("no editor");
    e.paint();
    for (auto _ : state)
    {
        state.PauseTiming();
        e.close();
        tq_bench::dispatch_pending_messages();
        state.ResumeTiming();
        e.open();
        e.paint();
        benchmark::DoNotOptimize(e.image.getPixelAt(width / 2, height / 2));
    }
}
BENCHMARK(BM_EditorFrame_Reopen)->Arg(4)->ArgName("skin")->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace editor_frames
