#include "device/VireApp.h"

#include "shell/AutoSave.h"

#include "device/VireAppState.h"
#include "device/VireMIDIProcessor.h"
#include "device/VireParameters.h"
#include "device/VireSysexProcessor.h"
#include "device/VireWavetables.h"
#include "params/Parameters.h"
#include "presets/PresetLoaderTask.h"
#include "presets/Presets.h"
#include "core/Layout.h"
#include "core/StartupMode.h"

#include <mutex>

namespace qvr_tq::Vire
{
namespace
{
std::mutex factories_mutex;

App::TableFactory& table_factory()
{
    static App::TableFactory factory;
    return factory;
}

App::GuiFactory& gui_factory()
{
    static App::GuiFactory factory;
    return factory;
}

App::LookAndFeelFactory& look_and_feel_factory()
{
    static App::LookAndFeelFactory factory;
    return factory;
}
} // namespace

void App::set_table_factory(TableFactory factory)
{
    std::lock_guard<std::mutex> lock(factories_mutex);
    table_factory() = std::move(factory);
}

void App::set_gui_factory(GuiFactory factory)
{
    std::lock_guard<std::mutex> lock(factories_mutex);
    gui_factory() = std::move(factory);
}

void App::set_look_and_feel_factory(LookAndFeelFactory factory)
{
    std::lock_guard<std::mutex> lock(factories_mutex);
    look_and_feel_factory() = std::move(factory);
}

App::App(qvr_audio_app::AudioProcessor_Base* processor, const juce::String& ver)
    : qvr_audio_app::AudioApp_Base(processor, ver,
                                   new qvr_midi::Presets("VirePatches", "Patch", "Patches", 512, 1, 4, -1),
                                   new AppState(processor))
{
    // The motion options of the desktop layout.
    if (!qvr_audio_app::is_mobile_layout())
    {
        settings.tuning_on = true;
        settings.num_tuning_tables = 16;
        settings.tuning_base_value = -2;
        settings.lowest_fine_tuning = 0;
        settings.highest_fine_tuning = 255;
    }
    settings.seq_flag = true;

    // The patch store writes its values at format version 2.
    patch_store->set_version(2);
    // So do both favourites banks, which hold patches too: read back at version 1, a favourite's
    // chorus feedback would be taken for an old file's offset value and moved down by 64. What
    // they wrote at version 1 left out the values at their own defaults, and reads back so.
    for (auto* favourites : {get_favourites(), get_favourites2()})
        if (favourites != nullptr)
            favourites->set_version(2, 1);
    wavetable_store = std::make_unique<Wavetables>();
    multi_store = std::make_unique<qvr_midi::Presets>("Multis", "Multi", "Multis", 512, 2, 4, -1);
    multi_store->set_cache_name("Multis");
    // So does the multi store: read back, a version-1 file's chorus feedback is taken as the old
    // offset value and moved down by 64, which would change every multi this program writes.
    multi_store->set_version(2);
    loader2->set_store(multi_store.get());
}

App::~App()
{
    // The multi store goes with this part of the application: its unstored edit is kept first.
    get_auto_save().save_multi_edit();
    if (auto* midi = get_midi_processor())
        midi->all_notes_off();
    // The loaders and the store's placeholders call into this application while they run: they
    // end before any of it goes.
    end_background_work();
    wave_cache_key = {};
    wave_cache.reset();
    menu_entry = nullptr;
    wave_db.reset();
    multi_db.reset();
    if (loader2)
        loader2->set_store(nullptr);
    // The main window goes after this part of the application: it lets go of the stores first.
    if (auto* gui = get_main_gui())
    {
        gui->store_going(multi_store.get());
        gui->store_going(wavetable_store.get());
    }
    multi_store.reset();
    wavetable_store.reset();
}

AppState* App::get_vire_state() const
{
    return dynamic_cast<AppState*>(get_app_state());
}

bool App::is_zurezu() const
{
    const auto* state = get_vire_state();
    return state != nullptr && state->zurezu_mode;
}

bool App::is_multi_view() const
{
    const auto* state = get_vire_state();
    return state != nullptr && state->multi_view;
}

void App::setup(bool)
{
    // The table first, then the version, the MIDI processor (which adopts the table), the
    // operation mode, and the ports. Tests may build another table.
    TableFactory make_table;
    {
        std::lock_guard<std::mutex> lock(factories_mutex);
        make_table = table_factory();
    }
    parameters = make_table ? make_table() : std::make_unique<Parameters>();
    version = get_version_string();
    new MIDIProcessor(this, get_clock_client(), parameters.get()); // registers itself with the application
    if (qvr_audio_app::is_vire_mode(startup_mode))
        set_vire();
    else
        set_zurezu();
    static_cast<Wavetables*>(wavetable_store.get())->init_entries(get_midi_processor());
    if (!open_midi_ports(false, false, true))
        init_data_once(true);
}

juce::String App::get_app_name(bool from_state) const
{
    if (from_state || get_midi_processor() != nullptr)
        return qvr_audio_app::AudioApp_Base::get_app_name(true);
    return qvr_audio_app::app_name_for_mode(startup_mode);
}

void App::register_formats(bool zurezu)
{
    if (parameters != nullptr)
        Sysex_Processor::register_formats(parameters->get_sysex_formats(), zurezu,
                                          Sysex_Processor::Registrar::application);
    if (auto* midi = dynamic_cast<MIDIProcessor*>(get_midi_processor()))
    {
        midi->set_zurezu_mode(zurezu);
        midi->copy_sysex_formats();
    }
}

juce::StringArray App::get_scan_names() const
{
    if (auto* state = dynamic_cast<AppState*>(get_app_state()))
        return state->device_names;
    return qvr_audio_app::AudioApp_Base::get_scan_names();
}

void App::set_vire()
{
    if (auto* state = dynamic_cast<AppState*>(get_app_state()))
    {
        state->zurezu_mode = false;
        state->device_names = {"Vire"};
    }
    register_formats(false);
    if (auto* midi = get_midi_processor())
        midi->log_text("Operation mode: Vire", true);
}

void App::set_zurezu()
{
    if (auto* state = dynamic_cast<AppState*>(get_app_state()))
    {
        state->zurezu_mode = true;
        state->set_app_name("Tonquill-Zurezu");
        state->set_second_name("Zurezu");
        state->set_synth_name("Zurezu");
        state->device_names = {"Zurezu"};
    }
    register_formats(true);
    if (auto* midi = get_midi_processor())
    {
        midi->log_text("Operation mode: Zurezu", true);
        midi->set_midi_channel(0, 1, 2, true);
        midi->set_midi_channel(0, 2, 3, true);
    }
}

void App::load_presets_in_bg(bool notify)
{
    // The patch loader tells the window in Vire mode; in Zurezu mode the multi loader does.
    const bool zurezu = is_zurezu();
    if (patch_store != nullptr && loader1 != nullptr)
        loader1->start(loader_completion(!zurezu));
    if (zurezu && multi_store != nullptr && loader2 != nullptr)
        loader2->start(loader_completion(notify));
}

void App::create_gui(bool first)
{
    if (!first)
    {
        if (auto* gui = get_main_gui())
            gui->create_ui();
        return;
    }
    GuiFactory make_gui;
    {
        std::lock_guard<std::mutex> lock(factories_mutex);
        make_gui = gui_factory();
    }
    if (make_gui && get_main_gui() == nullptr)
        make_gui(*this); // the window registers itself as the application's main window
    if (get_main_gui() == nullptr)
        return;

    // In Zurezu mode the window follows the synth-menu choice (patch or multi): 10 and 11.
    if (is_zurezu() && parameters != nullptr)
        if (auto* menu = parameters->find("/synth/menu"))
        {
            std::weak_ptr<int> alive = gui_token;
            menu->add_value_listener(
                [this, alive](int value)
                {
                    if (!alive.expired() && value < 2)
                        post_to_main_gui(value == 0 ? 10 : 11);
                    return false;
                });
        }
}

void App::post_to_main_gui(int command)
{
    if (auto* gui = get_main_gui())
        if (auto* component = gui->get_component())
            component->postCommandMessage(command);
}

juce::LookAndFeel* App::new_look_and_feel()
{
    LookAndFeelFactory make;
    {
        std::lock_guard<std::mutex> lock(factories_mutex);
        make = look_and_feel_factory();
    }
    return make ? make() : nullptr;
}

qvr_midi::Preset* App::create_preset(int index, const juce::String& name, bool notify)
{
    return new Preset(get_midi_processor(), index, name, false, notify);
}

qvr_midi::Preset* App::create_multi_preset(int index, const juce::String& name, bool flag)
{
    return create_preset(index + 512, name, flag);
}

bool App::load_sysex_file(const juce::File&, qvr_midi::Presets*)
{
    return false;
}

} // namespace qvr_tq::Vire
