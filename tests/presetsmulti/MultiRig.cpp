/*
 * Drives a window and its presets bar, connected to the simulated instrument, for tests that move
 * between single patches and multis. Construction connects, lets the traffic come to rest and
 * clears the simulator's received log, so a test starts from a quiet link. Every switch or choice
 * settles before it returns, so its outcome can be checked at once.
 */
#include "MultiRig.h"

#include "browser/PresetsBarFactory.h"
#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"
#include "window/PresetsBarSeam.h"

#include <gtest/gtest.h>

namespace tq_multi
{
namespace
{
juce::StringPairArray with_defaults(juce::StringPairArray settings)
{
    if (!settings.containsKey("ignore_discard_changes"))
        settings.set("ignore_discard_changes", "1");
    return settings;
}
} // namespace

// `registration` is declared before `rig`, so the factory is in place while the window is built
// and is removed only after the window is gone.
Bar_Registration::Bar_Registration()
{
    qvr_gui::register_presets_bar();
}

Bar_Registration::~Bar_Registration()
{
    qvr_gui::set_presets_bar_factory({});
}

Multi_Rig::Multi_Rig(juce::StringPairArray settings) : rig(true, with_defaults(settings))
{
    rig.base_window().setSize(1200, 800);
    rig.connect();
    settle();
    rig.sim->clear_received();
}

qvr_gui::Presets_UI& Multi_Rig::bar()
{
    return dynamic_cast<qvr_gui::Presets_UI&>(rig.base_window().get_presets_bar());
}

void Multi_Rig::synth_switches_to(bool multi)
{
    // Controllers 99 and 98 select NRPN 62:0 and controller 6 then carries its value, so the data
    // must come last.
    rig.sim->turn_controller(1, 99, 62);
    rig.sim->turn_controller(1, 98, 0);
    rig.sim->turn_controller(1, 6, multi ? 1 : 0);
    settle();
    settle_requests();
}

void Multi_Rig::user_switches_to(bool multi)
{
    window().set_edit_multi(multi, true);
    settle_requests();
}

void Multi_Rig::settle()
{
    rig.settle();
}

void Multi_Rig::settle_requests()
{
    if (!rig.settle_until(
            [&]
            { return rig.app->get_midi_processor()->get_sysex_processor()->outstanding_requests() == 0; }))
        ADD_FAILURE() << "the SysEx requests did not end";
    settle();
}

void Multi_Rig::choose_entry(int entry)
{
    bar().names_combo.setSelectedItemIndex(entry, juce::sendNotificationSync);
    settle();
}

void Multi_Rig::choose_bank(int bank)
{
    bar().banks_combo.setSelectedItemIndex(bank, juce::sendNotificationSync);
    settle();
}

bool Multi_Rig::in_multi_editing()
{
    // Window, shared state and bar must all agree; a half-finished switch counts as false.
    return window().multi_mode && rig.state().multi_view && bar().get_presets() == rig.app->get_multis();
}

} // namespace tq_multi
