/*
 * Supplies the values that turn the shared framework into this edition: feature flags, version,
 * mode names, colours and patch categories. All of it happens in the constructor, on top of what
 * the base class has set up from the names passed to it. Most flags are fixed, while two depend on
 * the layout, and one of these also on the process-wide state. init_table is called last, when the
 * other values are in place.
 */
#include "device/VireAppState.h"

#include "core/Layout.h"
#include "core/ProcessWide.h"

namespace qvr_tq::Vire
{

AppState::AppState(qvr_audio_app::AudioProcessor_Base* processor)
    : qvr_audio_app::AppState(processor, "Tonquill-Vire", "Vire", "Vire", {"track_pc_refresh"})
{
    // The feature flags, in this order.
    for (auto* name :
         {"app_has_controls", "app_has_keyboard", "combine_preset_buttons", "presets_single_xml"})
        set_flag(name, true);
    set_flag("tablet_display_midi_presets_ui", false);
    for (auto* name : {"new_auto_save", "has_patch_browse", "os_2.1", "has_extended_macro_mod_map",
                       "has_fixed_wave", "has_wave_browse"})
        set_flag(name, true);

    const bool mobile = qvr_audio_app::is_mobile_layout();
    if (!mobile)
        set_flag("has_multi_patch_browse", true);
    // The process-wide state may not exist yet, hence the null check. A mobile layout then goes
    // without "has_midi_learn", which a non-mobile one gets in any case.
    const auto* process_state = qvr_audio_app::ProcessWide::get_app_state();
    if (!mobile || (process_state != nullptr && process_state->get_flag("has_control_all")))
        set_flag("has_midi_learn", true);

    for (auto* name : {"seq_full_screen", "seq_with_sliders", "presets_xml_folder", "plugin_has_default_save",
                       "has_custom_layouts", "has_envelope"})
        set_flag(name, true);

    set_property("show_env", true, true);

    installed_version = 2100;
    set_version({});

    mode_names = {"Vire", "Zurezu"};
    texts[3] = {}; // default input device name
    texts[4] = {}; // default output device name

    // The first and fourth colours, and the third; the second keeps the base value.
    accent_colour = 0xFF9CDCF4u;
    highlight_colour = 0xFFFF8C00u;
    control_colour = 0xFF9CDCF4u;

    category_names = {"None",   "Arp", "Bass", "Bell", "Classic", "DrumPerc", "Keyboard", "Lead",
                      "Motion", "Pad", "Poly", "SFX",  "String",  "User 1",   "User 2"};

    init_table();
}

AppState::~AppState() = default;

} // namespace qvr_tq::Vire
