// The Vire and Zurezu settings panel.
#include "window/VireSetup.h"

#include "device/VireAppState.h"

namespace qvr_tq::Vire
{

// Supplies the settings panel's options for this edition and adapts them to the running mode. The
// base class is constructed with the single-channel options from make_options(); the constructor
// then reads the mode once and, for Zurezu, widens them to three channels.
Setup::Options Setup::make_options()
{
    Options o;
    o.has_channel_combos = true;
    o.channel_combos_enabled = true;
    o.has_track_pc = true;
    o.has_track_pc_refresh = true;
    o.has_load_at_startup = true;
    o.unused_flag = false;
    o.has_auto_upload = true;
    o.has_auto_send = false;
    o.has_sync_editor_on_upload = true;
    o.num_channel_combos = 1;
    o.channel_combo_names = {"MIDI Ch"};
    o.mode_names = {"Vire", "Zurezu"};
    o.part_channel_lists.add({1});
    return o;
}

Setup::Setup(qvr_app::AudioApp_Interface* application) : qvr_gui::Setup(application, make_options())
{
    auto* state = application != nullptr ? dynamic_cast<AppState*>(application->get_app_state()) : nullptr;
    if (state != nullptr && state->zurezu_mode.load())
    {
        // The names and the count change together, so that combos 0, 1 and 2 each have a name, and
        // both are in place before the combos are created from them.
        options.channel_combo_names = {"Global", "Part A", "Part B"};
        options.has_channel_combos = true;
        options.channel_combos_enabled = true;
        options.num_channel_combos = 3;
        options.part_channel_lists.add({1});
        create_channel_combos();
    }
    track_pc.setButtonText("Track Prog Change");
    track_pc_refresh.setButtonText("Refresh after PC");
}

} // namespace qvr_tq::Vire
