#pragma once
// A plug-in instance of either mode (optionally connected to the simulated instrument) seen as
// the edition's application.
#include "IntegrationSupport.h"

#include "device/VireApp.h"
#include "device/VireAppState.h"
#include "device/VirePreset.h"
#include "platform/Folders.h"
#include "presets/Presets.h"

#include <juce_cryptography/juce_cryptography.h>

namespace tq_test
{

struct Vire_App_Instance : public Sim_Instance
{
    explicit Vire_App_Instance(qvr_tq::Vire::Mode mode) : Sim_Instance(mode) {}

    qvr_tq::Vire::App& vire() const { return dynamic_cast<qvr_tq::Vire::App&>(*app); }
    qvr_tq::Vire::AppState& state() const { return *vire().get_vire_state(); }
    qvr_midi::Presets& patches() const { return *app->get_presets(); }
    qvr_midi::Presets& multis() const { return *app->get_multis(); }
    qvr_midi::Presets& waves() const { return *vire().get_wavetables(); }

    /** The SysEx messages the instrument received with command byte `command`. */
    std::vector<std::vector<juce::uint8>> received(juce::uint8 command) const;
};

/** Writes a well-formed 2678-byte wavetable file (Vire header, name, block numbers) whose data
    bytes follow `seed`; `length` other than 2678 gives a file of that size. */
juce::File write_wave_file(const juce::File& file, int seed, int length = 2678);

} // namespace tq_test
