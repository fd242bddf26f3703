// The switches of the features the edition ships switched off: the settings "has_motion",
// "has_synth_seq" and "has_vmod" (the V-Mod page with its software LFOs, envelopes and routes) turn
// on their feature flags (the first two with the desktop's "Motion" view button), and a sequencer
// flag that is on gives the settings record the edition's sizes for that page.
#include "device/VireApp.h"
#include "device/VireAppState.h"

namespace qvr_tq::Vire
{

bool AppState::attach_properties(juce::PropertiesFile* store, qvr_app::PropertyStore::LoadStatus status)
{
    const bool result = qvr_audio_app::AppState::attach_properties(store, status);
    for (auto* name : {"has_motion", "has_synth_seq", "has_vmod"})
        if (static_cast<bool>(get_property_or(name, false)))
            set_flag(name, true);
    // A motion or step-sequencer page switched on gets its door on the desktop too: the main
    // selector's "Motion" view button, which shows the pages over the whole content area.
    if (get_flag("has_motion") || get_flag("has_synth_seq"))
        set_flag("full_screen_motion_seq", true);
    return result;
}

void App::apply_sequencer_switches()
{
    const auto* state = get_app_state();
    if (state == nullptr)
        return;
    if (state->get_flag("has_motion") && settings.seq_ints[1] == 0)
    {
        // Four slots of sixteen steps with four values each, every switch shown.
        settings.tuning_on = true;
        const int sizes[5] = {4, 16, 127, 4, 4};
        std::copy(std::begin(sizes), std::end(sizes), std::begin(settings.seq_ints));
        for (int i = 0; i < 4; ++i)
            settings.seq_switches[i] = true;
        // Entry 0 stands for a slot without a parameter (such a slot is not stored).
        settings.seq_list = {"None", "/filter/frequency", "/filter/res", "/filter/overdrive", "/osc1/shapeamount",
                             "/osc1/fine", "/fx/chorus/feedback"};
    }
    if (state->get_flag("has_synth_seq") && settings.synth_sequence_setting == 0)
    {
        // Four tracks of sixteen steps, notes 0 to 127, 20 to 240 BPM, swing 50 to 75.
        settings.seq_flag = true;
        settings.synth_sequence_setting = 4;
        const int sizes[6] = {16, 0, 127, 0, 20, 240};
        std::copy(std::begin(sizes), std::end(sizes), std::begin(settings.further_seq_ints));
        settings.seq_factor = 1.0f;
        settings.second_list = {"1/4", "1/8", "1/16", "1/32"};
    }
}

} // namespace qvr_tq::Vire
