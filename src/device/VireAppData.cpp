// The Vire application's data: initialisation of the multi and wavetable stores, multi files, the
// browser databases, the plug-in state's multis and the routing of browser and randomiser.
#include "device/VireApp.h"
#include "platform/Dialogs.h"

#include "device/VireWavetables.h"

#include "device/VireAppState.h"
#include "device/VireSysexProcessor.h"
#include "core/Helpers.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "presets/FileIO.h"
#include "presets/Presets.h"
#include "shell/AutoSave.h"

namespace qvr_tq::Vire
{
namespace
{
/** Sets the multi view for a scope and restores the previous value afterwards. */
class ScopedMultiView
{
public:
    // The exchange stores the new value and hands back the old one in a single atomic step, so no
    // other thread's write can fall between reading and setting. A null state is accepted: nothing
    // is set, and the destructor then restores nothing.
    ScopedMultiView(AppState* s, bool on) : state(s), previous(s != nullptr && s->multi_view.exchange(on)) {}
    ~ScopedMultiView()
    {
        if (state != nullptr)
            state->multi_view = previous;
    }
    // Copying is ruled out because each copy would write the previous value back at its own end of
    // scope, the first one too early.
    ScopedMultiView(const ScopedMultiView&) = delete;
    ScopedMultiView& operator=(const ScopedMultiView&) = delete;

private:
    AppState* state;
    bool previous;
};
} // namespace

juce::File App::get_multi_folder() const
{
    return get_user_folder().getChildFile("multis");
}

//==================================================================================================
// Data initialisation

void App::init_data(bool notify)
{
    apply_sequencer_switches();
    qvr_audio_app::AudioApp_Base::init_data(notify);

    // The store is filled with init multis on every start. Only when the multi folder does not
    // exist yet are they written out, so multis saved earlier are not replaced by init data.
    if (is_zurezu() && multi_store != nullptr)
    {
        const auto folder = get_multi_folder();
        multi_store->set_cache_folder(folder);
        multi_store->clear();
        // create_preset takes 512 and up as multi numbers, so 512 makes multi 0 for the work
        // preset. It belongs to no list position, which is why it is marked as a working copy and
        // given its owner by hand.
        auto* temp = create_preset(512, "Temp Multi", notify);
        multi_store->set_work_preset(temp, 0);
        temp->set_working_copy(true);
        temp->set_owner(multi_store.get());
        // The loop counts from 1 for the names, while the multi numbers start at 0: i = 1 asks for
        // 512, which is multi 0, and i = 512 asks for 1023, which is multi 511.
        for (int i = 1; i <= multi_store->get_size(); ++i)
            if (auto* multi = create_preset(511 + i, qvr_app::numbered("Init M", i), notify))
            {
                // These two paths are the ones the browser menus read for their Part A and Part B
                // labels.
                multi->set_text_value("/t1/patch/name", "Init", false);
                multi->set_text_value("/t2/patch/name", "Init", false);
                multi_store->add(multi, notify);
            }
        // A first start makes the folder; the multi loader writes the files in the background.
        if (!folder.isDirectory())
            auto_save->start_store_files(*multi_store);
    }

    if (wavetable_store == nullptr)
        return;
    // The cast is unchecked, so wavetable_store must have been created as a Wavetables object.
    static_cast<Wavetables*>(wavetable_store.get())->init_entries(get_midi_processor());
}

// The target follows the multi view, not an argument: a caller that wants multi files written has
// to have that view switched on, as load_xml does. The three flags matter only to the patch
// branch.
bool App::save_preset_auto_save(int index, bool flag, bool c, bool d)
{
    // The qualified call reaches the framework's own version. An unqualified auto_save_presets
    // would be this class's override, which calls straight back into this method without end.
    if (!is_multi_view())
        return qvr_audio_app::AudioApp_Base::auto_save_presets(index, flag, c, d);
    if (multi_store == nullptr || get_user_folder() == juce::File())
        return false;

    const auto folder = get_multi_folder();
    // Index -1 covers the whole store, for example first 0 and count 512 in a store of 512; index
    // 5 gives first 5 and count 1.
    int first = index == -1 ? 0 : index;
    int count = index == -1 ? multi_store->size() : 1;
    if (!folder.isDirectory())
    {
        if (!folder.createDirectory())
            return false;
        // A folder made just now holds no files at all, so a request for one multi is widened to
        // the whole store. Otherwise index 5 would leave a folder with a single file in it.
        first = 0;
        count = multi_store->size();
    }
    multi_store->set_cache_folder(folder);
    bool all = true;
    // The write stands before "&& all" so that it runs even after an earlier failure. One multi
    // that cannot be written makes the answer false but does not keep the later ones from being
    // saved.
    for (int i = first; i < first + count; ++i)
        all = multi_store->write_cache_file(i) && all;
    return all;
}

// Builds the edition's databases and hooks first, lets the framework complete, and only then sets
// the locations and loads the multi and wave databases. Needs init_data to have run, because the
// databases are constructed around work preset 0 of their stores.
void App::data_init_completed()
{
    // Once initialisation is marked complete, a further call must not replace databases that the
    // browser may already be using.
    if (data_init_complete)
        return;
    auto* state = get_vire_state();
    if (is_zurezu() && multi_store != nullptr)
    {
        multi_store->load_attributes(get_user_folder());
        if (browser_db1 != nullptr)
            browser_db1->set_menu_hooks([this](const juce::String& n, int i, const juce::String& t,
                                               const qvr_audio_app::BrowserDB::Entry* e, juce::PopupMenu& m)
                                        { build_patch_menu(n, i, t, e, m); },
                                        [this](int id) { handle_patch_menu(id); });
        multi_db = std::make_unique<qvr_audio_app::BrowserDB>(multi_store->get_work_preset(0), "multi_db",
                                                              "multi_browserdb");
        multi_db->set_menu_hooks([this](const juce::String& n, int i, const juce::String& t,
                                        const qvr_audio_app::BrowserDB::Entry* e, juce::PopupMenu& m)
                                 { build_multi_menu(n, i, t, e, m); },
                                 [this](int id) { handle_multi_menu(id); });
    }
    const bool wave_browse = state != nullptr && state->get_flag("has_wave_browse");
    if (wave_browse && wavetable_store != nullptr)
    {
        wave_db = std::make_unique<qvr_audio_app::BrowserDB>(wavetable_store->get_work_preset(0), "wave_db",
                                                             "wave_browserdb");
        wave_db->set_scan_hook([this](const juce::File& file, qvr_app::Preset_Interface* scratch, int folder)
                               { return scan_wave_file(file, scratch, folder); },
                               "*.syx");
        // Loading a wave entry only fills the wave cache; the preset passed in stays untouched,
        // and the answer is false whether or not the file could be read.
        wave_db->set_entry_loader(
            [this](const qvr_audio_app::BrowserDB::Entry* entry, qvr_app::Preset_Interface*, int)
            {
                load_wave_entry(entry);
                return false;
            });
        wave_db->set_entry_menu(
            [this](int, const juce::String& name, const qvr_audio_app::BrowserDB::Entry* entry)
            {
                // Read before the menu opens, so that the file's bytes are already cached when an
                // item is chosen.
                load_wave_entry(entry);
                // The menu's answer arrives through a callback, possibly after the application is
                // gone. The weak pointer expires with gui_token, and the entry is copied because
                // the database may have dropped the original by then; a null entry becomes a
                // default one.
                std::weak_ptr<int> alive = gui_token;
                const auto kept = entry != nullptr ? *entry : qvr_audio_app::BrowserDB::Entry();
                qvr_platform::dialogs().show_menu(build_wave_menu(entry),
                                                  [this, alive, kept, name](int id)
                                                  {
                                                      if (!alive.expired())
                                                          wave_menu_result(id, &kept, name);
                                                  });
            });
    }

    qvr_audio_app::AudioApp_Base::data_init_completed();

    // The patch database keeps genres but not categories; the database reads its file only in
    // load, so the flags are in force before the file is read.
    if (browser_db1 != nullptr)
    {
        browser_db1->set_keeps_attributes(false, true);
        browser_db1->set_locations({"Internal", "Storage", "Waves"}, {});
    }
    if (is_zurezu() && multi_db != nullptr)
    {
        // The words in these names steer the routing: get_browser_db and get_browser_presets look
        // for "Multi", "Single" and "Waves" in the location, so renaming one changes which
        // database or store is used.
        multi_db->set_locations(
            {"Internal Multi", "Storage Multi", "Internal Single", "Storage Single", "Waves"}, {});
        multi_db->load();
    }
    if (wave_db != nullptr)
    {
        wave_db->set_locations({"Internal", "Storage", "Waves"}, {});
        wave_db->load();
    }
}

//==================================================================================================
// The plug-in state

void App::save_xml(juce::XmlElement& element)
{
    qvr_audio_app::AudioApp_Base::save_xml(element);
    if (is_zurezu() && multi_store != nullptr)
        multi_store->save_xml(*element.createNewChildElement("Multis"));
}

void App::load_xml(const juce::XmlElement& element)
{
    qvr_audio_app::AudioApp_Base::load_xml(element);
    if (!is_zurezu() || multi_store == nullptr)
        return;
    // A state without this child, such as one saved in Vire mode, leaves the multi store as it is.
    if (const auto* multis = element.getChildByName("Multis"))
    {
        multi_store->load_xml(*multis);
        // save_preset_auto_save picks its target by the multi view. Without this scope, a state
        // loaded while the patch view is open would save the patches and leave the multi files
        // stale.
        ScopedMultiView view(get_vire_state(), true);
        save_preset_auto_save(-1, false, true, false);
    }
}

//==================================================================================================
// Routing

qvr_audio_app::BrowserDB* App::get_browser_db(bool strict) const
{
    const auto* state = get_vire_state();
    const auto location = state != nullptr ? state->browser_location : juce::String("Internal");
    if (location == "Waves")
        return wave_db.get();
    if (!is_multi_view())
        return browser_db1.get();
    // The two forms differ for a location that names neither kind: in the multi view, "Internal"
    // gives the patch database when strict and the multi database otherwise. "Storage Single"
    // gives the patch database both ways.
    if ((strict && !location.contains("Multi")) || location.contains("Single"))
        return browser_db1.get();
    return multi_db.get();
}

qvr_midi::Presets* App::get_browser_presets() const
{
    const auto* state = get_vire_state();
    // The location must name "Multi" outright, as in the strict form of get_browser_db; "Waves"
    // therefore ends at the patch store.
    if (is_multi_view() && state != nullptr && state->browser_location.contains("Multi"))
        return multi_store.get();
    return get_presets();
}

juce::StringArray App::get_section_names() const
{
    // pick_section_parameter compares against these exact strings, so both places have to change
    // together.
    if (is_multi_view())
        return {"Synth 1", "Mod Matrix 1", "FX 1", "Synth 2", "Mod Matrix 2", "FX 2"};
    return {"Synth", "Mod Matrix", "FX"};
}

qvr_midi::Parameter* App::pick_section_parameter(const juce::String& name, bool reseed)
{
    if (parameters == nullptr)
        return nullptr;
    if (name.isEmpty())
        return parameters->pick_random_parameter({}, reseed);
    if (name.startsWith("Mod Matrix"))
        return nullptr;
    // Parameter groups are numbered per part: from 0 for unnumbered sections, 100 for part 1 and
    // 200 for part 2. Synth takes offsets 0 to 18 and FX 19 to 23, so "Synth 1" covers groups 100
    // to 118 and "FX 2" covers 219 to 223.
    int base = 0;
    if (name == "Synth 1" || name == "Mod Matrix 1" || name == "FX 1")
        base = 100;
    else if (name == "Synth 2" || name == "Mod Matrix 2" || name == "FX 2")
        base = 200;
    const bool synth = name.startsWith("Synth");
    const int first = synth ? base : base + 19;
    const int last = synth ? base + 18 : base + 23;
    juce::StringArray names;
    for (auto* p : parameters->get_parameter_list())
        if (p != nullptr && p->group >= first && p->group <= last)
            names.add(p->path);
    // An empty list means no restriction to pick_random_parameter, as the call for an empty name
    // shows. Passing it on would pick from the whole table instead of from the section.
    if (names.isEmpty())
        return nullptr;
    return parameters->pick_random_parameter(names, true);
}

bool App::save_sysex_store(int, qvr_midi::Presets* store)
{
    // The whole store as one bank file of its own kind's dumps (a multi store gives multi dumps).
    if (store == nullptr)
        return false;
    // The callback drops the outcome of the save, so the true returned below says only that there
    // was a store to save.
    qvr_midi::FileIO::save_sysex_bank("syx", store, false, get_midi_processor(), false, -1, -1, [](bool) {});
    return true;
}

} // namespace qvr_tq::Vire
