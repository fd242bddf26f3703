// The engine's settings in the application state's properties.
#include "midi/MIDIProcessor.h"

#include "midi/osc/OSCLink.h"
#include "core/AppState.h"
#include "core/ProcessWide.h"
#include "core/Skins.h"

namespace qvr_midi
{
namespace
{
/** Reads stored keys; an absent key (empty text) leaves the member as it is. */
struct SettingsReader
{
    // Held by reference, so a reader must not outlive the state; the methods below create one
    // locally for the length of a call.
    qvr_app::AppState& store;

    juce::String text(const char* key) const { return store.get_property(key).toString(); }
    bool has(const char* key) const { return text(key).isNotEmpty(); }

    // Just the number 1 counts as true. JUCE turns a stored bool into the text 1 or 0, so what
    // save_settings writes reads back correctly, while the word "true" would read as false.
    void read(const char* key, std::atomic<bool>& member) const
    {
        if (has(key))
            member = text(key).getIntValue() == 1;
    }
    void read(const char* key, std::atomic<int>& member) const
    {
        if (has(key))
            member = text(key).getIntValue();
    }
};
} // namespace

// Writes the members under the same keys that load_settings reads; a key renamed on one side alone
// would silently lose its setting. Ports 0 and 2 have to exist before this is called.
void MIDIProcessor::save_settings(qvr_app::AppState& store)
{
    auto put = [&store](const char* key, const juce::var& value) { store.set_property(key, value); };
    auto* port0 = get_port(0);
    auto* port2 = get_port(2);

    put("midi_ch", midi_ch.load());
    put("midi_thru", midi_thru.load());
    put("midi_in", midi_in.load());
    put("midi_sets_dirty", midi_sets_dirty.load());
    put("midi_port_0", port0->selected_device_name);
    put("midi_ch_0", port0->channel.load());
    put("midi_filter_0", port0->filtered);
    put("midi_chs_0", port0->get_channels_text());
    auto entry2 = port2->get_current_entry();
    // The control surface is opened for its input alone: an open input names it as well.
    put("midi_port_2", entry2 != nullptr && (entry2->output_open || entry2->input_open) ? get_port_device_name(2)
                                                                                       : juce::String("[None]"));

    // The learned map becomes one text of key and path pairs, such as 74:a/b,75:a/c. The comma
    // separates items, so a parameter path must not contain one.
    juce::StringArray map;
    if (seam != nullptr)
        for (const auto& [key, parameter] : port2->get_bound_parameters())
            map.add(juce::String(key) + ":" + seam->get_midi_info(*parameter).path);
    put("midi_map_2", map.joinIntoString(","));
    if (osc_link != nullptr)
        osc_link->save_settings(store);

    put("send_pc_on_load", send_pc_on_load.load());
    put("send_state_on_pc", send_state_on_pc.load());
    put("local_off", local_off.load());
    put("remote_mode", remote_mode.load());
    put("pattern_play", pattern_play.load());
    put("vst_note_out", vst_note_out.load());
    put("vst_cc_out", vst_cc_out.load());
    put("dc_mode", dc_mode.load());
    put("show_vals", get_show_vals());
    put("show_vals_above", get_show_vals_above());
    put("show_val", get_show_val());
    put("session_preset", session_preset.load());
    put("ignore_session_patch", ignore_session_patch.load());
    put("bootloader_agreed", bootloader_agreed.load());
    put("skin", skin.load());
    put("track_pc", track_pc.load());
}

void MIDIProcessor::apply_skin_setting(qvr_app::AppState& store)
{
    // When the process-wide tqcontrol flag is set, neither the member nor the current skin is
    // touched.
    auto* process_state = qvr_audio_app::ProcessWide::get_app_state();
    if (process_state != nullptr && process_state->get_flag("tqcontrol"))
        return;
    const SettingsReader in{store};
    // The image skin until the user has chosen one.
    const bool default_skin_set = in.text("default_skin_set").getIntValue() == 1;
    // Three cases: without a default_skin_set of 1 the skin is 4, whatever is stored under "skin";
    // with it, a stored number is used; with it but no stored number, the present skin stays.
    skin = default_skin_set ? (in.has("skin") ? in.text("skin").getIntValue() : skin.load()) : 4;
    // The chosen skin becomes the one the interface draws with (a skin this build lacks leaves
    // the current one).
    const auto chosen = qvr_app::find_skin(skin.load());
    if (chosen.index != -1)
        qvr_app::set_current_skin(chosen);
}

// Reads the stored settings into the members; a missing key leaves its member alone. Port settings
// and the learned map follow the plain values, and listeners are notified last, when the new
// values are in place.
void MIDIProcessor::load_settings(qvr_app::AppState& store)
{
    auto* process_state = qvr_audio_app::ProcessWide::get_app_state();
    const bool tq = process_state != nullptr && process_state->get_flag("tqcontrol");
    const SettingsReader in{store};

    in.read("midi_ch", midi_ch);
    in.read("midi_thru", midi_thru);
    in.read("midi_in", midi_in);
    in.read("midi_sets_dirty", midi_sets_dirty);
    if (osc_link != nullptr)
        osc_link->load_settings(store);

    in.read("send_pc_on_load", send_pc_on_load);
    in.read("send_state_on_pc", send_state_on_pc);
    in.read("local_off", local_off);
    in.read("remote_mode", remote_mode);
    // The key is tested again so that a mode 2 the member already had does not trigger the
    // transfer; it has to come from the stored settings.
    if (in.has("remote_mode") && remote_mode.load() == 2 && seam != nullptr)
        seam->send_all_to_host();
    in.read("pattern_play", pattern_play);
    in.read("vst_note_out", vst_note_out);
    in.read("vst_cc_out", vst_cc_out);
    in.read("session_preset", session_preset);
    in.read("ignore_session_patch", ignore_session_patch);
    in.read("bootloader_agreed", bootloader_agreed);

    apply_skin_setting(store);
    in.read("track_pc", track_pc);
    // Under tqcontrol the four display settings keep their present values. Otherwise the reference
    // values are refreshed after the reads, once the loaded settings apply.
    if (!tq)
    {
        in.read("show_vals", show_vals);
        in.read("show_vals_above", show_vals_above);
        in.read("show_val", show_val);
        in.read("dc_mode", dc_mode);
        if (seam != nullptr)
            seam->show_reference_values();
    }

    auto* port0 = get_port(0);
    // The name is merely remembered here; this method does not open the device.
    if (in.has("midi_port_0"))
        port0->saved_device_name = in.text("midi_port_0");
    if (in.has("midi_filter_0"))
        port0->set_filtered(in.text("midi_filter_0").getIntValue() == 1, {}, {});
    if (in.has("midi_ch_0"))
    {
        // Unlike the plain reads above, the number is checked: a stored 0 or 17 leaves the port's
        // channel as it was.
        const int channel = in.text("midi_ch_0").getIntValue();
        if (channel >= 1 && channel <= 16)
            port0->channel = channel;
    }

    if (in.has("midi_map_2"))
        restore_learned_map(juce::StringArray::fromTokens(in.text("midi_map_2"), ",", ""));

    // The notification is handed to post instead of being made directly, and comes after the last
    // setting has been read.
    post([this] { listeners.call([this](Listener& l) { l.settings_changed(this); }); });
}

void MIDIProcessor::notify_settings_changed()
{
    call_listeners([this](Listener& l) { l.settings_changed(this); });
}

// Rebuilds the controller bindings from the saved items. The item is cut at its first colon, so
// 74:a/b:c gives key 74 and path a/b:c. Without port 2 or the parameter seam nothing is restored.
void MIDIProcessor::restore_learned_map(const juce::StringArray& items)
{
    auto* port2 = get_port(2);
    if (port2 == nullptr || seam == nullptr)
        return;
    for (const auto& item : items)
    {
        const int key = item.upToFirstOccurrenceOf(":", false, false).getIntValue();
        const auto path = item.fromFirstOccurrenceOf(":", false, false);
        // Keys come from a text file: only keys inside the port's table are used.
        if (key < 0 || key >= port2->get_key_count(false) || path.isEmpty())
            continue;
        // A path that matches no parameter is skipped, and the remaining items are still restored.
        auto* parameter = seam->find_parameter(path);
        if (parameter == nullptr)
            continue;
        // The mapping holds without a window too; a control bound now shows the values.
        if (auto* control = seam->get_control(*parameter))
            port2->set_controller_target(key, control);
        port2->set_parameter(key, parameter);
    }
}

} // namespace qvr_midi
