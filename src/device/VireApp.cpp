#include "device/VireApp.h"

#include "device/VireAppState.h"
#include "device/VireMIDIProcessor.h"
#include "device/VireSysexProcessor.h"
#include "params/Parameters.h"
#include "presets/PresetLoaderTask.h"
#include "presets/Presets.h"
#include "shell/StartupMode.h"

namespace qvr_tq::Vire
{

App::App(qvr_audio_app::AudioProcessor_Base* processor, const juce::String& ver)
    : qvr_audio_app::AudioApp_Base(processor, ver,
                                   new qvr_midi::Presets("VirePatches", "Patch", "Patches", 512, 1, 4, -1),
                                   new AppState(processor))
{
    settings.tuning_on = true;
    settings.num_tuning_tables = 16;
    settings.highest_fine_tuning = 255;
    settings.seq_flag = true;

    // The patch store writes its values at format version 2.
    patch_store->set_version(2);
    wavetable_store =
        std::make_unique<qvr_midi::Presets>("Wavetables", "Wavetable", "Wavetables", 10, 4, 1, -1);
    multi_store = std::make_unique<qvr_midi::Presets>("Multis", "Multi", "Multis", 512, 2, 4, -1);
    multi_store->set_cache_name("Multis");
    loader2->set_store(multi_store.get());
    loader3 = std::make_unique<qvr_midi::PresetLoaderTask>(wavetable_store.get());
}

App::~App()
{
    if (auto* midi = get_midi_processor())
        midi->all_notes_off();
    if (loader3)
        loader3->stop();
    loader3.reset();
    wavetable_store.reset();
}

void App::setup(bool)
{
    parameters = std::make_unique<qvr_midi::Parameters>();
    new MIDIProcessor(this, get_clock_client(), parameters.get()); // registers itself with the application
    if (qvr_audio_app::is_vire_mode(startup_mode))
        set_vire();
    else
        set_zurezu();
    if (!open_midi_ports(false, false, true))
        init_data_once(true);
}

juce::String App::get_app_name(bool from_state) const
{
    if (from_state || get_midi_processor() != nullptr)
        return qvr_audio_app::AudioApp_Base::get_app_name(true);
    return qvr_audio_app::app_name_for_mode(startup_mode);
}

void App::set_vire()
{
    if (auto* state = dynamic_cast<AppState*>(get_app_state()))
        state->zurezu_mode = false;
    if (auto* midi = get_midi_processor())
        if (auto* sysex = dynamic_cast<Sysex_Processor*>(midi->get_sysex_processor()))
            sysex->set_vire();
}

void App::set_zurezu()
{
    if (auto* state = dynamic_cast<AppState*>(get_app_state()))
        state->zurezu_mode = true;
    if (auto* midi = get_midi_processor())
        if (auto* sysex = dynamic_cast<Sysex_Processor*>(midi->get_sysex_processor()))
            sysex->set_zurezu();
}

void App::load_presets_in_bg(bool notify)
{
    qvr_audio_app::AudioApp_Base::load_presets_in_bg(notify);
    auto* state = dynamic_cast<AppState*>(get_app_state());
    if (state != nullptr && state->zurezu_mode && loader2 != nullptr)
        loader2->start(loader_completion(notify));
    if (loader3 != nullptr)
        loader3->start(loader_completion(false));
}

void App::create_gui(bool) {}

juce::LookAndFeel* App::new_look_and_feel()
{
    return new juce::LookAndFeel_V4();
}

qvr_midi::Preset* App::create_preset(int index, const juce::String& name, bool)
{
    // An index of 512 or more makes a multi whose own index is 512 less.
    const bool multi = index >= 512;
    auto* preset = new qvr_midi::Preset(get_midi_processor(), multi ? index - 512 : index, name,
                                        multi ? "Zurezu Multi" : "Vire Patch");
    preset->install_format(multi ? 2 : 1);
    return preset;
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
