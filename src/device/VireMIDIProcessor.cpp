#include "device/VireMIDIProcessor.h"

#include "device/VireApp.h"
#include "device/VireAppState.h"
#include "device/VireSysexProcessor.h"
#include "device/VireWavetables.h"
#include "device/VireWaveCoupling.h"
#include "midi/ParameterSeam.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "presets/Preset.h"
#include "core/AppState.h"
#include "core/StartupMode.h"

namespace qvr_tq::Vire
{
namespace
{
/** The tuning format: MIDI Tuning Standard requests and dumps carry no device header. */
constexpr int tuning_kind = 3;
constexpr int tuning_header_length = 7;
constexpr int tuning_length = 4;
} // namespace

const std::vector<juce::uint8> MIDIProcessor::vire_identity{0x7E, 0xFF, 0x06, 0x02, 0x00, 0x20, 0x29, 0x7E,
                                                            0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
const std::vector<juce::uint8> MIDIProcessor::zurezu_identity{0x7E, 0xFF, 0x06, 0x02, 0x00, 0x20, 0x29, 0x33,
                                                              0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};

MIDIProcessor::MIDIProcessor(qvr_app::AudioApp_Interface* application, qvr_app::Sequencer_Interface* seq,
                             qvr_midi::Parameters* table)
    : qvr_midi::MIDIProcessor(application, seq, table, new Sysex_Processor(nullptr))
{
    if (auto* port = get_port(0))
    {
        port->identity_pattern = vire_identity;
        port->channel = 1;
        port->set_midi_channel(0, 1, false);
    }
    if (application != nullptr)
        set_zurezu_mode(!qvr_audio_app::is_vire_mode(application->get_startup_property("startup", {})));

    if (table != nullptr)
    {
        table->get_sysex_formats().add_sysex_format(tuning_kind, "Tuning", tuning_header_length,
                                                    tuning_length, -1, -1, {}, {}, {}, {});
        copy_sysex_formats();
    }

    auto* settings = application != nullptr ? application->get_settings_record() : nullptr;
    init_tuning_tables(settings != nullptr && settings->num_tuning_tables > 0 ? settings->num_tuning_tables
                                                                              : 16);

    // Fetched edit-buffer dumps go into the format's own data and the store's working preset; the
    // base completes the fetch from the working preset.
    auto hooks = get_vire_sysex().get_hooks();
    // The image of a store entry (index −1: the store's current preset).
    hooks.preset_image = [this](int kind, int index, std::vector<juce::uint8>& image)
    {
        auto* owner = get_app();
        if (owner == nullptr)
            return false;
        auto* store = kind == 2 ? owner->get_multis() : owner->get_presets();
        if (store == nullptr)
            return false;
        auto* preset = index == -1 ? &store->get_current(false) : store->get_preset(index);
        return image_of(preset, kind, image);
    };
    hooks.store_live_image = [this](int kind, juce::uint8* image, int length)
    {
        auto& sysex = get_vire_sysex();
        auto lock = sysex.lock_formats();
        const auto* format = sysex.get_formats().get_sysex_format(kind, 0);
        if (format == nullptr || format->length > length)
            return false;
        return sysex.store_live_values(image, kind, 0, false) >= 0;
    };
    // Memory dumps go into the entries of the stores, edit-buffer dumps into the format's data.
    hooks.store_dump = [this](int kind, int index, const juce::uint8* image, int length)
    { return store_received_dump(kind, index, image, length); };
    get_vire_sysex().set_hooks(std::move(hooks));

    // The read-back fills the application's wavetable store and ends with the first patch fetch.
    if (auto* vire_app = dynamic_cast<App*>(application))
        get_vire_sysex().set_wavetables(dynamic_cast<Wavetables*>(vire_app->get_wavetables()));
    get_vire_sysex().on_wave_readback_end = [this](bool complete) { wave_readback_ended(complete); };
}

MIDIProcessor::~MIDIProcessor()
{
    stop_callbacks();
}

Sysex_Processor& MIDIProcessor::get_vire_sysex() const
{
    return static_cast<Sysex_Processor&>(*get_sysex_processor());
}

void MIDIProcessor::set_zurezu_mode(bool on) noexcept
{
    zurezu_mode = on;
    get_vire_sysex().set_zurezu_mode(on);
}

bool MIDIProcessor::check_identity(int, const std::vector<juce::uint8>& reply)
{
    bool result = false;
    if (qvr_midi::match_sysex_pattern(reply, vire_identity, true))
        result = !is_zurezu_mode();
    if (qvr_midi::match_sysex_pattern(reply, zurezu_identity, true))
        result = is_zurezu_mode();
    return result;
}

// --- Operation mode ----------------------------------------------------------------------------

void MIDIProcessor::select_operation_mode()
{
    const auto mode = get_app() != nullptr ? get_app()->get_startup_property("startup", {}) : juce::String();
    if (qvr_audio_app::is_vire_mode(mode))
        set_vire();
    else
        set_zurezu();
}

void MIDIProcessor::set_vire()
{
    set_zurezu_mode(false);
    if (auto* state = dynamic_cast<AppState*>(get_app_state()))
        state->zurezu_mode = false;
    if (parameters != nullptr)
        Sysex_Processor::register_formats(parameters->get_sysex_formats(), false,
                                          Sysex_Processor::Registrar::midi_processor);
    copy_sysex_formats();
    if (get_app() != nullptr)
        get_app()->set_startup_property("startup", "vire");
    log_text("Operation mode: Vire", true);
}

void MIDIProcessor::set_zurezu()
{
    set_zurezu_mode(true);
    if (auto* state = dynamic_cast<AppState*>(get_app_state()))
    {
        state->zurezu_mode = true;
        state->set_app_name("Tonquill-Zurezu");
        state->set_second_name("Zurezu");
        state->set_synth_name("Zurezu");
    }
    if (parameters != nullptr)
        Sysex_Processor::register_formats(parameters->get_sysex_formats(), true,
                                          Sysex_Processor::Registrar::midi_processor);
    copy_sysex_formats();
    if (get_app() != nullptr)
        get_app()->set_startup_property("startup", "zurezu");
    log_text("Operation mode: Zurezu", true);
}

// --- Fetches, sends and uploads ----------------------------------------------------------------

bool MIDIProcessor::fetch(int kind, int bank, int number)
{
    if (number < 0)
        return get_vire_sysex().fetch(kind, 0, false, -1);
    return get_vire_sysex().fetch(kind, 0, true, bank * 128 + number);
}

bool MIDIProcessor::image_of(qvr_midi::Preset* preset, int kind, std::vector<juce::uint8>& image) const
{
    // The preset's own image, rebuilt from its values: a working preset has no store index, so
    // looking it up by index would find another preset. It is rebuilt in a copy: the preset's
    // image keeps the dump it holds, which a SysEx bank saved later writes back whole.
    if (preset == nullptr)
        return false;
    {
        auto lock = preset->lock_values();
        if (kind != -1 && preset->get_sysex().kind != kind)
            return false;
    }
    image = preset->rebuilt_sysex();
    return !image.empty();
}

bool MIDIProcessor::send_current(qvr_midi::Preset* preset, int kind, int part)
{
    if (kind == -1)
        kind = get_current_device();
    std::vector<juce::uint8> image;
    if (!image_of(preset, kind, image))
        return false;
    reset_sent_values(0);
    return get_vire_sysex().send_current(kind, part, image.data());
}

bool MIDIProcessor::upload(qvr_midi::Preset* preset, int kind, int bank, int number)
{
    std::vector<juce::uint8> image;
    if (!image_of(preset, kind, image))
        return false;
    return get_vire_sysex().upload(kind, 0, image.data(), bank * 128 + number);
}

// --- Oscillator waves ---------------------------------------------------------------------------

bool MIDIProcessor::intercept_nrpn(int port, int channel, int index, int value)
{
    auto* wave = parameter_at(index);
    auto* seam = get_parameter_seam();
    if (wave == nullptr || seam == nullptr)
        return false;
    bool handled = false;
    const bool sent = Wave_Coupling::send_wave(*this, port, channel, *wave, seam->midi_to_val(*wave, value), handled);
    // A split that could not go out is not sent raw either: the synthesizer would take the
    // extended wave number as a basic wave.
    juce::ignoreUnused(sent);
    return handled;
}

bool MIDIProcessor::accept_controller(const juce::MidiMessage&, qvr_midi::Parameter* parameter, int& value)
{
    auto* seam = get_parameter_seam();
    if (parameter == nullptr || seam == nullptr)
        return true;
    const int model = seam->midi_to_val(*parameter, value);
    const int taken = Wave_Coupling::received(*seam, *parameter, model);
    if (taken != model)
        value = seam->get_midi_val(*parameter, taken);
    return true;
}

} // namespace qvr_tq::Vire
