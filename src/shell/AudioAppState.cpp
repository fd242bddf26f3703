/*
 * Gives a new application state its starting feature flags, in-memory defaults and automatic keys,
 * then ties the custom scales to it: they attach each time a properties store is attached and
 * detach when the state is destroyed.
 */
#include "core/AppState.h"

#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "tuning/CustomScales.h"

namespace qvr_audio_app
{

AppState::AppState(AudioProcessor_Base* owner, juce::String app, juce::String second, juce::String synth,
                   const juce::StringArray& extra_auto_names)
    : qvr_app::AppState(std::move(app), std::move(second), std::move(synth))
{
    for (auto* name :
         {"has_favourites", "browser_has_rating", "browser_has_upload", "has_xy", "has_main_selector",
          "has_user_mode", "has_perf", "has_rand", "has_morph", "has_presets", "has_setup", "has_vmacro",
          "has_perf_controls", "has_performance_mode", "has_tile_midi_options", "has_link_support",
          "preset_storage_use_full_xml_name", "tablet_display_midi_presets_ui", "has_control_rhm"})
        set_flag(name, true);
    for (auto* name : {"ipad_sim", "iphone_sim", "android_pad_sim", "android_phone_sim", "has_osc"})
        set_flag(name, false);

    // Skipped only when phone is set while tablet and phone_mode are both clear; the two flags
    // then stay as the base constructor left them.
    if (Layout::tablet || Layout::phone_mode || !Layout::phone)
    {
        set_flag("has_keyboard", true);
        set_flag("has_drumpad", true);
    }

    memory_set().setValue("plugin_load_at_startup", false);
    memory_set().setValue("plugin_writes_auto_save", true);

    add_auto_keys({"midi_thru", "midi_in", "midi_sets_dirty", "confirm_init_rand", "dc_mode", "show_val",
                   "show_vals", "track_pc", "track_pc_refresh"});
    add_auto_keys(extra_auto_names);

    ProcessWide::set_app_state_owner(owner);
}

AppState::~AppState()
{
    // The base part of the state still exists here, since its destructor runs after this body.
    CustomScales::detach(this);
}

bool AppState::attach_properties(juce::PropertiesFile* store, qvr_app::PropertyStore::LoadStatus status)
{
    const bool result = qvr_app::AppState::attach_properties(store, status);
    // Follows the base call, so the store has been handed over first, and runs whatever that call
    // answered.
    CustomScales::attach(this);
    return result;
}

} // namespace qvr_audio_app
