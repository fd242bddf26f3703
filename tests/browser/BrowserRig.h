/*
 * Lets a test drive a browser list on a live application and check what it reports as plain
 * strings. Browser_Rig supplies the application, its preset store and a scan of generated files,
 * and List_Under_Test builds a list over that application with one Recorder listening on both
 * interfaces. Reports collect in `calls` in the order they arrive, while the counts overwrite the
 * previous ones and are tallied apart. Tests declare the rig first, so it is destroyed after the
 * lists that use its application.
 */
#pragma once
// A connected Vire instance with its window and presets bar (see the presets-bar tests), a
// recorder of what the browser lists report, and a folder of generated patch files for the
// browser database.

#include "BarRig.h"
#include "PresetFolder.h"

#include "browser/PresetBrowserSelectionComponent.h"

#include <gtest/gtest.h>

namespace tq_browser
{

using List = qvr_gui::PresetBrowserSelectionComponent;

/** Records every report of a list to the main window and to the browser, one text per call. */
struct Recorder : List::Listener, List::BrowserListener
{
    void entry_selected(int index, bool load, bool b) override
    {
        // Flags are cast to int and print as 0 or 1: choosing entry 10 with load true and b false
        // records "entry_selected 10 1 0".
        calls.add("entry_selected " + juce::String(index) + " " + juce::String((int)load) + " " + juce::String((int)b));
    }
    void preset_selected(const qvr_app::BrowserDB_Interface::Entry* entry, bool load) override
    {
        // A null entry is recorded as "null" instead of being dereferenced.
        calls.add("preset_selected " + (entry != nullptr ? entry->name : juce::String("null")) + " " +
                  juce::String((int)load));
        // The hook runs after its call is recorded, so reports it triggers come later in `calls`.
        if (on_preset_selected)
            on_preset_selected(entry, load);
    }
    void user_preset_selected(qvr_midi::Preset* p) override { calls.add("user_preset_selected " + p->get_name()); }
    void store_to_favourite(int slot, bool plugin, qvr_midi::Preset* p) override
    {
        calls.add("store_to_favourite " + juce::String(slot) + " " + juce::String((int)plugin) + " " +
                  (p != nullptr ? p->get_name() : juce::String("null")));
    }
    void init_presets(bool all, int bank, const std::vector<int>& entries, std::function<void()> done) override
    {
        calls.add("init_presets " + juce::String((int)all) + " " + juce::String(bank) + " " + join(entries));
        // Completing at once lets the list carry on inside the same call. The check matters
        // because calling an empty std::function throws.
        if (done)
            done();
    }
    void upload_presets(bool all, int bank, const std::vector<int>& entries, bool, std::function<void()>) override
    {
        // Unlike init_presets, this neither calls the completion function nor records the unnamed
        // flag, so work left to the completion does not happen under this recorder.
        calls.add("upload_presets " + juce::String((int)all) + " " + juce::String(bank) + " " + join(entries));
    }
    void category_changed(int index, int value) override
    {
        calls.add("category_changed " + juce::String(index) + " " + juce::String(value));
    }
    void genre_changed(int index, int value) override
    {
        calls.add("genre_changed " + juce::String(index) + " " + juce::String(value));
    }
    void rating_changed(int index, int value) override
    {
        calls.add("rating_changed " + juce::String(index) + " " + juce::String(value));
    }
    void add_to_pack(int pack, const std::vector<int>& entries, std::function<void()>) override
    {
        calls.add("add_to_pack " + juce::String(pack) + " " + join(entries));
    }
    void preset_renamed(int index, const juce::String& name) override
    {
        calls.add("preset_renamed " + juce::String(index) + " " + name);
    }
    void organiser_shown(bool shown) override { calls.add("organiser_shown " + juce::String((int)shown)); }
    void location_changed(const juce::String& location) override { calls.add("location_changed " + location); }

    void source_changed(List*, int source) override { calls.add("source_changed " + juce::String(source)); }
    void counts_changed(List*, const std::vector<int>& c, const std::vector<int>& g, const std::vector<int>& r,
                        const std::vector<std::vector<int>>&) override
    {
        // The latest report replaces the one before and adds no text, so exact comparisons of
        // `calls` are not disturbed by counts. The nested vectors of the last argument are
        // dropped.
        categories = c;
        genres = g;
        ratings = r;
        ++count_reports;
    }
    void entry_chosen(List*, int index) override { calls.add("entry_chosen " + juce::String(index)); }
    void file_transferred(List*) override { calls.add("file_transferred"); }
    void init_user_entries(const std::vector<int>& entries) override { calls.add("init_user_entries " + join(entries)); }
    void list_changed(List*) override { calls.add("list_changed"); }

    static juce::String join(const std::vector<int>& v)
    {
        // {1, 2, 3} becomes "[1,2,3]" and an empty vector "[]".
        juce::StringArray s;
        for (int i : v)
            s.add(juce::String(i));
        return "[" + s.joinIntoString(",") + "]";
    }

    juce::StringArray calls;
    std::vector<int> categories, genres, ratings;
    int count_reports = 0;
    std::function<void(const qvr_app::BrowserDB_Interface::Entry*, bool)> on_preset_selected;
};

/** Settings that switch the named flags on. */
inline juce::StringPairArray flags_on(std::initializer_list<const char*> names)
{
    // Flags that are not named stay absent from the array rather than being set to "0".
    juce::StringPairArray settings;
    for (const auto* name : names)
        settings.set(name, "1");
    return settings;
}

/** The instance with a scratch folder "Sounds" for generated patch files. */
struct Browser_Rig : tq_bar::Bar_Rig
{
    explicit Browser_Rig(juce::StringPairArray settings = {}) : tq_bar::Bar_Rig(settings) {}

    qvr_audio_app::BrowserDB& db() { return *rig.app->get_browser_db(); }
    /** Writes `count` generated files into "Sounds/<pack>" and scans the database's folders. */
    void scan_generated(int count, const juce::String& pack = "Pack")
    {
        // Sound numbers start at 0 in each call, so packs share names: 20 files in one pack and 3
        // in another give 23 files with three names repeated. The files must be on disk before the
        // scan at the end.
        auto folder = sounds.getChildFile(pack);
        write_preset_folder(*rig.app, folder, count);
        // A second call for the same pack does not register its folder twice, but still scans.
        if (!db().get_folders().contains(folder.getFullPathName()))
            db().add_folder(folder.getFullPathName());
        db().scan_folders();
    }
    /** Names the store's presets "<prefix><index>" (applied without files). */
    void name_store(const juce::String& prefix)
    {
        for (int i = 0; i < store().size(); ++i)
            store().get_preset(i)->set_name(prefix + juce::String(i), false);
        // Announced once after the loop, when every preset has its new name.
        store().names_changed(true);
    }

    // Built after the base, which provides `rig`, so the data root exists by then. This forms the
    // path only; write_preset_folder creates the folder.
    juce::File sounds = rig.data_root.root().getChildFile("Sounds");
};

/** A list over the rig's application with the recorder as both listeners. */
struct List_Under_Test
{
    List_Under_Test(Browser_Rig& r, bool right = false, const juce::String& name = "Browser::left")
        : list(name, clipboard, category_colours, genre_colours, right)
    {
        list.set_application(r.rig.app);
        // One object for both interfaces keeps their reports in a single sequence, and it is
        // installed before ui_post_create so that reports made there would be recorded too.
        list.set_listeners(&recorder, &recorder);
        list.setBounds(0, 0, 800, 400);
        list.ui_post_create();
    }

    // The members handed to the list are declared before it, so they exist when it is constructed
    // and are destroyed after it. The list sees later changes to the colour arrays, so a test may
    // fill them after construction.
    juce::OwnedArray<qvr_midi::Preset> clipboard;
    juce::Array<juce::Colour> category_colours, genre_colours;
    Recorder recorder;
    List list;
};

} // namespace tq_browser
