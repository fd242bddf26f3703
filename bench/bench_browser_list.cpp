// The preset browser's list over a browser database scanned from 10,000 generated patch files
// (preset XML files and single SysEx dumps mixed): the time from a filter change (category,
// rating, text, all three, none) to the rebuilt list with its counted combo entries.
// Goal: at most 5 ms per query.
//
//   ./build/bench/tq_bench --benchmark_filter=BrowserList
//
// "listed" is the number of entries the last query listed.
#include "../tests/browser/PresetFolder.h"
#include "BenchSupport.h"

#include "browser/PresetBrowser.h"
#include "device/VireAudioProcessor.h"
#include "presets/BrowserDB.h"
#include "shell/AudioApp_Base.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int listed_file_count = 10000;

/** The plug-in's application with its database scanned from the generated folder, and a side
    browser showing the "Storage" location. Built once for every benchmark of this file. */
struct List_World
{
    List_World()
    {
        processor = tq_bench::make_vire_processor();
        app = dynamic_cast<qvr_audio_app::AudioApp_Base*>(
            dynamic_cast<qvr_tq::Vire::AudioProcessor&>(*processor).get_app());
        const auto folder = tq_bench::bench_data_root().getChildFile("BrowserList").getChildFile("Pack");
        folder.deleteRecursively();
        tq_browser::write_preset_folder(*app, folder, listed_file_count);
        auto* db = app->get_browser_db();
        db->set_keeps_attributes(true, true);
        db->add_folder(folder.getFullPathName());
        db->scan_folders();
        int i = 0;
        for (const auto& [pack, entries] : db->get_packs())
            for (const auto& [id, entry] : entries)
            {
                db->set_category(id, tq_browser::generated_category(i), false);
                db->set_rating(id, i % 3 == 0 ? i % 5 : -1, false);
                ++i;
            }

        browser = std::make_unique<qvr_gui::PresetBrowser>("Browser", false);
        browser->set_application(app);
        browser->setBounds(0, 0, 900, 400);
        browser->ui_post_create();
        browser->set_shown(true);
        auto& location = browser->get_combo("Mode");
        for (int k = 0; k < location.getNumItems(); ++k)
            if (location.getItemText(k) == "Storage")
                location.setSelectedItemIndex(k, juce::sendNotificationSync);
    }

    ~List_World()
    {
        browser.reset();
        processor.reset();
    }

    std::unique_ptr<juce::AudioProcessor> processor;
    qvr_audio_app::AudioApp_Base* app = nullptr;
    std::unique_ptr<qvr_gui::PresetBrowser> browser;
};

List_World& world()
{
    static List_World instance;
    return instance;
}

/** Sets the filter controls for case `kind` and rebuilds through the browser's filter path. */
void apply(qvr_gui::PresetBrowser& browser, int kind, int step)
{
    auto& category = browser.get_combo("Category");
    auto& rating = browser.get_combo("Rating");
    const bool by_category = kind == 0 || kind == 3;
    const bool by_rating = kind == 1 || kind == 3;
    const bool by_text = kind == 2 || kind == 3;
    category.setSelectedItemIndex(by_category ? 1 + step % 18 : 0, juce::dontSendNotification);
    rating.setSelectedItemIndex(by_rating ? 1 + step % 7 : 0, juce::dontSendNotification);
    browser.get_filter_text().setText(by_text ? juce::String(step % 10) + juce::String((step / 10) % 10)
                                              : juce::String(),
                                      juce::dontSendNotification);
    browser.labelTextChanged(&browser.get_filter_text()); // the browser's own path: update_filters
}

void BM_BrowserList_Filter(benchmark::State& state)
{
    auto& w = world();
    if (w.app->get_browser_db()->get_count() != listed_file_count)
    {
        state.SkipWithError("not every file was indexed");
        return;
    }
    const int kind = (int)state.range(0);
    int step = 0;
    for (auto _ : state)
        apply(*w.browser, kind, step++);
    auto rows = w.browser->get_left_list().get_external_paths();
    state.counters["listed"] = (double)rows.size();
    const char* labels[] = {"category", "rating", "text", "category+rating+text", "none"};
    state.SetLabel(labels[kind]);
}
BENCHMARK(BM_BrowserList_Filter)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
