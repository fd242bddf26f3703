#include "shell/AudioApp_Base.h"
#include "platform/Border.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "params/Parameters.h"
#include "platform/Folders.h"
#include "platform/midi/MidiDevices.h"
#include "core/LogFile.h"
#include "presets/BrowserDB.h"
#include "presets/FileIO.h"
#include "presets/PresetLoaderTask.h"
#include "presets/Presets.h"
#include "presets/StorePresetSeam.h"
#include "shell/AppPresetSource.h"
#include "shell/AudioProcessor_Base.h"
#include "core/DefaultLookAndFeel.h"
#include "core/Helpers.h"
#include "shell/AutoSave.h"
#include "core/Layout.h"
#include "core/MessageThread.h"
#include "core/ProcessWide.h"
#include "core/Skins.h"
#include "shell/CrashReport.h"
#include "core/Xml.h"
#include "shell/update/AppUpdateChecker.h"

#include <utility>

namespace qvr_audio_app
{

AudioApp_Base::AudioApp_Base(AudioProcessor_Base* proc, juce::String ver, qvr_midi::Presets* patches,
                             qvr_app::AppState* state)
    : qvr_app::Storage_Base("App_Base"), processor(proc), version(std::move(ver)), app_state(state),
      patch_store(patches)
{
    qvr_app::install_crash_handler_if_standalone();
    auto_save = std::make_unique<AutoSave>(*this);
    current_store = patch_store.get();
    loader1 = std::make_unique<qvr_midi::PresetLoaderTask>(patch_store.get());
    loader2 = std::make_unique<qvr_midi::PresetLoaderTask>(multi_store.get());

    set_wrapper_flags();
    instance_number = ProcessWide::next_instance_number();

    favourites1 = std::make_unique<qvr_midi::Presets>("Favourites", "Favourite", "Favourites", 16, 1, 1, 0);
    favourites2 = std::make_unique<qvr_midi::Presets>("Favourites", "Favourite", "Favourites", 16, 1, 1, 0);
}

AudioApp_Base::~AudioApp_Base()
{
    port_retry.stopTimer();
    stopTimer();
    // An orderly close keeps the edits made since the edit buffer's last timed save.
    auto_save->stop_timer();
    auto_save->save_edit_buffer_on_close();
    cancelPendingUpdate();
    update_checker.reset();

    // Loader threads poll for exit; wait until they have really stopped before any store goes.
    end_background_work();

    // The main window's controls are bound to parameters, it listens to the MIDI processor and
    // runs a timer, so it goes first (its destructor stops its timer); an editor still showing it
    // only loses its child. It goes before the look-and-feel it uses, so it keeps it to the end:
    // taking it away first would tell each of its thousands of controls of a new look only for
    // them to be deleted.
    if (main_gui != nullptr)
        if (auto* component = main_gui->get_component())
            if (auto* parent = component->getParentComponent())
                parent->removeChildComponent(component);
    main_gui.reset();

    clock_client.reset();
    pattern_sequencer.reset();
    if (processor != nullptr)
        processor->set_midi_engine(nullptr);
    if (parameters != nullptr)
        parameters->set_preset_source(nullptr);
    preset_source.reset();
    first_device_open.detach();
    midi_processor.reset();
    parameters.reset();
    patch_store.reset();
    multi_store.reset();
    favourites1.reset();
    favourites2.reset();
    current_store = nullptr;
    app_state.reset();

    if (holds_skin_list)
        qvr_app::release_skin_list();

    qvr_app::reset_default_look_and_feel();
    look_and_feel.reset();

    properties_store.close_files();
    startup_store.close_files();

    display_mode.reset();
    browser_db2.reset();
    browser_db1.reset();
    loader1.reset();
    loader2.reset();
    stopTimer();
}

void AudioApp_Base::set_wrapper_flags()
{
    if (processor != nullptr)
    {
        const auto type = processor->wrapperType;
        ProcessWide::is_standalone = type == juce::AudioProcessor::wrapperType_Standalone;
        ProcessWide::is_vst2 = type == juce::AudioProcessor::wrapperType_VST;
        ProcessWide::is_au = type == juce::AudioProcessor::wrapperType_AudioUnit;
        ProcessWide::is_vst3 = type == juce::AudioProcessor::wrapperType_VST3;
    }

    if (ProcessWide::is_standalone)
    {
        ProcessWide::tempo = 120;
        startTimer(TempoClock::standalone_period_ms);
    }

    construction_complete = true;

    // Simulated phone and tablet devices of the process-wide state choose the layout.
    apply_simulated_device(ProcessWide::get_app_state());
}

qvr_midi::Preset* AudioApp_Base::create_multi_preset(int index, const juce::String& name, bool flag)
{
    return create_preset(index, name, flag);
}

juce::String AudioApp_Base::get_app_name(bool) const
{
    return app_state != nullptr ? app_state->get_app_name() : juce::String("Tonquill-Vire");
}

void AudioApp_Base::update_host_display()
{
    if (processor == nullptr)
        return;
    if (host_display_holds > 0 && qvr_app::on_message_thread())
    {
        host_display_pending = true;
        return;
    }
    processor->updateHostDisplay(juce::AudioProcessorListener::ChangeDetails()
                                     .withLatencyChanged(true)
                                     .withParameterInfoChanged(true)
                                     .withProgramChanged(true));
}

AudioApp_Base::Host_Display_Hold::~Host_Display_Hold()
{
    if (--app.host_display_holds == 0 && std::exchange(app.host_display_pending, false))
        app.update_host_display();
}

void AudioApp_Base::add_host_parameter(juce::AudioProcessorParameter* parameter)
{
    if (processor != nullptr)
        processor->addParameter(parameter);
    else
        delete parameter;
}

const juce::Array<juce::AudioProcessorParameter*>& AudioApp_Base::get_host_parameters() const
{
    static const juce::Array<juce::AudioProcessorParameter*> none;
    return processor != nullptr ? processor->getParameters() : none;
}

int AudioApp_Base::get_num_host_parameters() const
{
    return processor != nullptr ? processor->getParameters().size() : 0;
}

void AudioApp_Base::set_midi_processor(qvr_midi::MIDIProcessor* mp)
{
    // The engine reaches the preset stores through the preset layer's seam.
    qvr_midi::install_preset_seam(&qvr_midi::store_preset_seam());
    if (midi_processor.get() == mp)
        return;
    // The engine calls this from its base constructor, before the device layer's part of it
    // exists: the audio thread only sees it once publish_midi_processor() runs after set-up.
    if (processor != nullptr)
        processor->set_midi_engine(nullptr);
    midi_processor.reset(mp);
}

void AudioApp_Base::publish_midi_processor()
{
    if (processor != nullptr)
        processor->set_midi_engine(midi_processor.get());
}

void AudioApp_Base::send_midi_to_host(const juce::MidiMessage& message)
{
    if (processor != nullptr)
        processor->get_host_midi_queue().append(message);
}

void AudioApp_Base::set_current_presets(qvr_midi::Presets* store)
{
    current_store = store != nullptr ? store : patch_store.get();
}

bool AudioApp_Base::save_auto_save(bool settings_only)
{
    return auto_save->save_auto_save(settings_only);
}

bool AudioApp_Base::auto_save_presets(int index, bool classic, bool keep_settings_flag, bool force)
{
    return auto_save->auto_save_presets(index, classic, keep_settings_flag, force);
}

bool AudioApp_Base::save_seq_auto_save(bool gated)
{
    return auto_save->save_seq_auto_save(gated);
}

bool AudioApp_Base::restore_auto_save()
{
    return auto_save->restore_auto_save();
}

bool AudioApp_Base::write_store_files(qvr_midi::Presets& store)
{
    return auto_save->write_store_files(store);
}

int AudioApp_Base::get_current_program() const
{
    return processor != nullptr ? processor->get_current_program_member() : 0;
}

void AudioApp_Base::set_current_program(int program)
{
    if (processor != nullptr)
        processor->set_current_program_member(program);
}

juce::AudioProcessorEditor* AudioApp_Base::get_active_editor() const
{
    return processor != nullptr ? processor->getActiveEditor() : nullptr;
}

void AudioApp_Base::set_main_gui(qvr_app::MainGUI_Interface* gui)
{
    // The application owns its main window; installing another one replaces it.
    if (main_gui.get() != gui)
        main_gui.reset(gui);
}

bool AudioApp_Base::check_for_update(bool force, bool installer_only)
{
    if (update_checker == nullptr)
        update_checker = qvr_app::create_update_checker(*this);
    return update_checker->check_for_update(force, installer_only);
}

void AudioApp_Base::check_for_update_then(bool force, bool installer_only, std::function<void()> on_finished)
{
    if (update_checker == nullptr)
        update_checker = qvr_app::create_update_checker(*this);
    auto called = std::make_shared<bool>(false);
    auto finish = [called, on_finished]
    {
        if (std::exchange(*called, true))
            return;
        if (on_finished)
            on_finished();
    };
    const bool was_busy = update_checker->is_busy();
    update_checker->check_for_update(force, installer_only, [finish](bool) { finish(); });
    // A check that sent no request (an earlier reply counts, or one is under way) is done.
    if (was_busy || !update_checker->is_busy())
        finish();
}

juce::String AudioApp_Base::get_update_text() const
{
    return update_checker != nullptr ? update_checker->get_update_text() : juce::String();
}

int AudioApp_Base::get_latest_version() const
{
    return update_checker != nullptr ? update_checker->get_latest_version() : 0;
}

void AudioApp_Base::trigger_processor_async_update()
{
    if (processor != nullptr)
        processor->triggerAsyncUpdate();
}

void AudioApp_Base::forward_to_main_gui(int a, int b, int c)
{
    if (main_gui != nullptr)
        main_gui->forwarded(a, b, c);
}

void AudioApp_Base::init_data(bool)
{
    if (patch_store == nullptr)
        return;
    const int count = app_state != nullptr && app_state->get_flag("debug_limit_init_patches")
                          ? 128
                          : patch_store->get_size();
    patch_store->clear();
    patch_store->set_work_preset(create_preset(-1, "Temp Patch 1", false), 0);
    patch_store->set_work_preset(create_preset(-1, "Temp Patch 2", false), 1);
    // Placeholders until the loader reads the store's files: each is made when first asked for.
    patch_store->add_made_on_demand(
        count, [this](int index) { return create_preset(index, qvr_app::numbered("Init P", index + 1), false); });

    // Each store reads its presets lazily from their own files in its auto-save sub-folder of
    // the user folder, and keeps its attributes file there.
    if (user_folder != juce::File())
    {
        patch_store->set_cache_folder(user_folder.getChildFile(patch_store->auto_save_folder));
        if (multi_store != nullptr)
        {
            multi_store->auto_save_folder = "multis";
            multi_store->set_cache_folder(user_folder.getChildFile(multi_store->auto_save_folder));
        }
    }
    if (auto* midi = get_midi_processor())
        for (auto* store : {patch_store.get(), multi_store.get()})
            if (store != nullptr)
                store->set_midi_processor(midi);
    // A first start makes the store's folder; the store's files are written in the background.
    if (user_folder == juce::File() || !user_folder.getChildFile("patches").isDirectory())
        if (auto_save != nullptr)
            auto_save->start_store_files(*patch_store);

    // The patch browser database; its scratch preset is the store's first working preset, which
    // the lines above have just replaced: a database that stays follows the new one. The edition
    // prepares it (its kept attributes) before the file is read.
    if (app_state != nullptr && app_state->get_flag("has_patch_browse"))
    {
        if (browser_db1 == nullptr)
        {
            browser_db1 =
                std::make_unique<BrowserDB>(this, patch_store->get_work_preset(0), "browserdb", "db");
            prepare_patch_browser_db(*browser_db1);
            browser_db1->load();
        }
        else
        {
            browser_db1->set_scratch_preset(patch_store->get_work_preset(0));
        }
    }

    // Favourites: every slot empty.
    if (is_mobile_layout())
        return;
    for (auto* bank : {favourites1.get(), favourites2.get()})
    {
        if (bank == nullptr)
            continue;
        bank->clear();
        for (int i = 0; i < bank->get_size(); ++i)
            bank->add(create_preset(i, "<Empty>", false));
    }
}

bool AudioApp_Base::has_parts() const
{
    if (parameters == nullptr)
        return false;
    for (auto* p : parameters->get_parameter_list())
        if (p != nullptr && p->part >= 1)
            return true;
    return false;
}

void AudioApp_Base::load_midi_channel_sets()
{
    if (channel_sets_loaded)
        return;
    init_user_folder();
    if (auto* state = dynamic_cast<AppState*>(app_state.get()))
        state->load_sections();

    // The channels of port 0's parts: "1;2;" and so on, an empty item leaves its part alone.
    auto* mp = midi_processor.get();
    auto* port0 = mp != nullptr ? mp->get_port(0) : nullptr;
    if (app_state != nullptr && port0 != nullptr && app_state->has_property("midi_chs_0"))
    {
        const auto items = qvr_app::split_keeping_empty(app_state->get_property("midi_chs_0").toString(), ';');
        for (int part = 0; part < juce::jmin(16, items.size()); ++part)
            if (items[part].isNotEmpty())
                port0->set_midi_channel(part, items[part].getIntValue(), true);
    }

    init_skins();

    if (!external && mp != nullptr && app_state != nullptr &&
        (int)app_state->get_property_or("midi_sets_dirty", -1) != -1)
    {
        mp->load_settings(*app_state);
        if (main_gui != nullptr)
            main_gui->restore_state(properties_store.get_user_settings());
    }
    else if (!external && mp != nullptr && app_state != nullptr)
    {
        // A first start has no engine settings yet, but draws with the skin they would choose.
        mp->apply_skin_setting(*app_state);
    }
    channel_sets_loaded = true;
}

void AudioApp_Base::init_user_folder()
{
    user_folder = qvr_platform::Folders::maker_folder().getChildFile(get_app_name(false));
}

void AudioApp_Base::init_skins()
{
    if (!holds_skin_list)
    {
        qvr_app::acquire_skin_list();
        holds_skin_list = true;
    }
    if (qvr_app::get_num_skins() > 0)
        return;
    if (const auto builder = qvr_app::get_skin_builder())
    {
        const int corner =
            app_state != nullptr ? app_state->get_property_or("button_corner_size", 0).toString().getIntValue()
                                 : 0;
        const bool plugin = ProcessWide::is_plugin();
        qvr_app::fill_skin_list([&](juce::Array<qvr_app::Skin>& list) { builder(list, plugin, corner); });
    }
    // Only the set-up that builds the list chooses the first entry; a later instance keeps the
    // skin the others show.
    qvr_app::set_current_skin(qvr_app::get_first_skin());
}

void AudioApp_Base::rebuild_parameter_table(bool build)
{
    std::lock_guard<std::recursive_mutex> lock(ProcessWide::parameter_mutex());
    if (build)
        ProcessWide::table_built = true;
    if (parameters == nullptr)
        return;
    // Randomise draws from the application's own stores and patch browser database.
    if (preset_source == nullptr)
        preset_source = std::make_unique<AppPresetSource>(*this);
    parameters->set_preset_source(preset_source.get());
    // The table tells the MIDI processor, which takes its formats and parameter map again.
    if (midi_processor == nullptr)
    {
        parameters->rebuild_table(build);
        return;
    }
    std::map<juce::String, juce::Component*> bound;
    midi_processor->rebuild_parameters([&] { bound = parameters->rebuild_table(build); });
    // Controllers from the synthesizer reach their parameters before any window binds controls.
    midi_processor->map_parameter_keys();
    for (const auto& [path, control] : bound)
        if (auto* p = parameters->find(path))
            midi_processor->map_param_to_cc(0, p->index, control, -1, false);
    // The host parameters stay; the map binds them to the new records again.
    if (build && ProcessWide::is_plugin())
    {
        const int reserved = parameters->reserved_host_slots;
        parameters->create_host_map(reserved == 0 ? 32 : reserved);
        // The patch starts as the host's parameters stand (their defaults when they are new),
        // window or no window; a restored state or the synthesizer's patch replaces it later.
        parameters->fetch_host_state(true);
    }
}

void AudioApp_Base::live_patch_set_up()
{
    auto_save->keep_edit_buffer_at_close();
}

void AudioApp_Base::data_init_completed()
{
    if (data_init_complete)
        return;
    restore_auto_save();
    auto_save->load_seq_auto_save();
    if (auto* mp = midi_processor.get(); mp != nullptr && app_state != nullptr)
        mp->clock_output_routing =
            static_cast<bool>(app_state->get_property_or("route_midi_clock_out", false));
    data_init_complete = true;
    auto_save->start_timer();
}

void AudioApp_Base::init_data_once(bool force)
{
    std::lock_guard<std::recursive_mutex> lock(data_init_mutex);
    if (data_initialised && !force)
        return;
    data_initialised = true;
    load_midi_channel_sets();
    rebuild_parameter_table(!external);
    init_data(false);
    data_init_completed();

    // The favourites file fills bank 1 (a missing file leaves it as init_data made it).
    const auto favourites_file = user_folder.getChildFile("favourites.xml");
    if (favourites1 != nullptr && favourites_file.existsAsFile())
        qvr_midi::FileIO::load_presets(favourites_file.getFullPathName(), "Favourites", favourites1.get(), false,
                                       {});

    trigger_processor_async_update();
    if (!external && midi_processor != nullptr)
        if (auto* sysex = midi_processor->get_sysex_processor())
            sysex->format_setup_hook();
}

bool AudioApp_Base::is_debug_enabled(bool check_setting) const
{
    if (check_setting && app_state != nullptr)
        return static_cast<bool>(app_state->get_property("show_midi_monitor"));
    return false;
}

bool AudioApp_Base::take_pending_flag(bool clear)
{
    const bool flag = pending_flag;
    if (clear)
        pending_flag = false;
    return flag;
}

juce::String AudioApp_Base::get_version_string() const
{
    juce::String text = "2.1.0";
    const auto* process_state = ProcessWide::get_app_state();
    if (process_state == nullptr || process_state->get_flag("do_screenshots"))
        return text;
    if (is_mobile_layout() && !process_state->get_flag("testflight"))
        return text;
    return text + process_state->get_version_tag();
}

void AudioApp_Base::end_background_work()
{
    loader_start.stopTimer();
    if (loader1)
        loader1->stop();
    if (loader2)
        loader2->stop();
    if (patch_store != nullptr)
        patch_store->stop_making_slots();
}

void AudioApp_Base::load_presets_in_bg(bool notify)
{
    if (patch_store == nullptr || loader1 == nullptr)
        return;
    loader1->start(loader_completion(notify));
}

std::function<void()> AudioApp_Base::loader_completion(bool notify)
{
    // Runs on the message thread, and only while the loader (and so the application) exists.
    return [this, notify]
    {
        if (notify && main_gui != nullptr)
            main_gui->loader_completed();
    };
}

void AudioApp_Base::hiResTimerCallback()
{
    qvr_platform::at_border("tempo clock", [&]
    {
        tempo_clock.on_timer();
    });
}

void startup(AudioApp_Base* app, bool full)
{
    if (app == nullptr)
        return;

    const auto* process_state = ProcessWide::get_app_state();
    const bool control = process_state != nullptr && process_state->get_flag("tqcontrol");

    if (full || !control)
    {
        app->open_startup_store();
        app->restart_log();
        // What the system's MIDI layer prints itself belongs in the log, not in a host's output.
        qvr_platform::MidiDeviceService::set_system_message_sink([](const juce::String& line)
                                                                 { qvr_app::LogFile::write(line); });
        if (!is_mobile_layout())
            Layout::apply_desktop_switches();
    }

    app->replace_display_mode();

    if (full)
    {
        app->startup_mode = app->get_startup_property("startup", {});
        if (auto* state = app->get_app_state())
            state->apply_layout_simulation();
        app->open_properties_store();
        app->setup(full);
        app->publish_midi_processor();
        app->init_data_once(false);
    }
    else
    {
        app->data_init_completed();
    }

    if (control && !full)
        if (auto* gui = app->get_main_gui())
            if (auto* component = gui->get_component())
                if (auto* laf = app->create_look_and_feel();
                    laf != nullptr && &component->getLookAndFeel() != laf)
                    gui->take_look_and_feel(laf);
}

} // namespace qvr_audio_app
