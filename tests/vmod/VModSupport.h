#pragma once
// The main window of a running instance with the V-Mod page, the D-Ozaras and the performance
// view registered, its LFO clock driven by hand, connected to the simulated instrument.

#include "WindowRig.h"

#include "midi/MIDIProcessor.h"
#include "midi/ModulationSources.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

namespace tq_vmod
{

struct Modulation_Window : public ::testing::Test
{
    Modulation_Window();
    ~Modulation_Window() override;

    qvr_midi::MIDIProcessor& midi() const { return *rig.app->get_midi_processor(); }
    qvr_midi::Parameters& table() const { return *midi().get_parameters(); }
    qvr_midi::Parameter& param(const juce::String& path) const;
    qvr_midi::ModulationSources& sources() const { return midi().get_modulation(); }
    /** The page the registry built for the window's place `name`. */
    template <typename Page>
    Page* page(const char* name)
    {
        return dynamic_cast<Page*>(rig.base_window().get_place_page(name));
    }
    /** The controller values the instrument received on `cc` since the last clear. */
    std::vector<int> received_cc(int cc) const;
    /** Ticks the LFO clock every 10 ms for `ms` milliseconds, then delivers what was sent. */
    void run_clock(int ms);

    tq_window::Window_Rig rig;
    juce::uint32 clock_ms = 1000;
};

} // namespace tq_vmod
