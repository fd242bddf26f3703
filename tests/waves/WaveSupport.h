#pragma once
// Pieces shared by the wavetable, dump and program-change tests against the simulated instrument.

#include "IntegrationSupport.h"

#include "device/VireAppState.h"
#include "device/VireApp.h"
#include "device/VireWavetables.h"
#include "presets/Preset.h"
#include "presets/Presets.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tq_test
{

/** A main window that records the command messages posted to it. */
class Fake_Window : public qvr_app::MainGUI_Interface, public juce::Component
{
public:
    juce::Component* get_component() override { return this; }
    void handleCommandMessage(int id) override { commands.push_back(id); }
    void select_in_presets_bar(int index) override { bar_selections.push_back(index); }
    void set_scale(float, bool, bool, bool) override {}
    float get_scale() const override { return 1.0f; }
    void get_natural_size(int& w, int& h) const override { w = h = 100; }
    void load_xml(const juce::XmlElement&) override {}
    void save_xml(juce::XmlElement&) override {}

    std::vector<int> commands;
    std::vector<int> bar_selections; // presets the bar was asked to select
};

/** Records the presets the engine selects (message thread). */
struct Selections : qvr_midi::MIDIProcessor::Listener
{
    void select_preset(qvr_midi::Preset* preset, int, bool) override
    {
        indexes.push_back(preset != nullptr ? preset->get_index() : -1);
    }
    std::vector<int> indexes;
};

/** The Vire application state of an instance. */
qvr_tq::Vire::AppState& vire_state(Sim_Instance& s);

/** The wavetable store of an instance. */
qvr_tq::Vire::Wavetables& wave_store(Sim_Instance& s);

/** Installs a recording main window (owned by the application) and answers it. */
Fake_Window& install_window(Sim_Instance& s);

/** Writes bytes into an image from `offset`. */
void put(std::vector<juce::uint8>& image, int offset, std::initializer_list<int> bytes);

/** The wavetable file the instrument's messages for `slot` make (byte 14 of each set to 00). */
std::vector<juce::uint8> wave_file_of(const tq_sim::Synth_Simulator& sim, int slot);

} // namespace tq_test
