#pragma once
// A Zurezu instance with its window and presets bar, connected to the simulated instrument in
// Zurezu mode; dialogs scripted (name prompts included) and bulk jobs run on the test thread.

#include "BarRig.h"

namespace tq_multi
{

/** Registers the main window's presets bar for the life of a rig. */
struct Bar_Registration
{
    Bar_Registration();
    ~Bar_Registration();
};

struct Multi_Rig
{
    /** Connected, the discard prompt switched off unless `settings` say otherwise. */
    explicit Multi_Rig(juce::StringPairArray settings = {});

    qvr_tq::Vire::MainGUI& window() { return rig.window(); }
    qvr_gui::Presets_UI& bar();
    qvr_midi::Presets& multis() const { return *rig.app->get_multis(); }
    qvr_midi::Parameters& table() const { return *rig.app->get_parameters(); }
    /** The instrument switches its own edit mode (its "/synth/menu" NRPN 62:0 on channel 1). */
    void synth_switches_to(bool multi);
    /** The user's "Multi" button: the window switches and tells the instrument. */
    void user_switches_to(bool multi);
    /** Delivers what the instrument sent and runs the posted messages until the exchange has
        come to rest (a failure of the running test when it never does). */
    void settle();
    /** Runs the message loop until the SysEx processor has no request left open. */
    void settle_requests();
    /** Chooses entry `entry` of the preset combo (or the bank combo) as a click in its grid would. */
    void choose_entry(int entry);
    void choose_bank(int bank);
    /** The window edits the multi and the bar shows the multi store. */
    bool in_multi_editing();

    tq_bar::Name_Dialogs dialogs;
    qvr_platform::ScopedDialogs scoped{dialogs};
    Bar_Registration registration;
    tq_window::Window_Rig rig;
    tq_bar::Sync_Jobs jobs{rig};
};

} // namespace tq_multi
