// The completion of a fetched patch or multi, and the tuning tables that fetches bring in and the
// property store keeps.
#include "midi/MIDIProcessor.h"

#include "midi/sysex/Sysex_Processor.h"
#include "params/NamedItemState.h"
#include "params/Parameters.h"
#include "presets/Preset.h"
#include "presets/Presets.h"
#include "core/AppState.h"

namespace qvr_midi
{

// --- Fetched patches and multis -------------------------------------------------------------------

Presets* MIDIProcessor::store_of_kind(int kind) const
{
    if (app == nullptr)
        return kind == 1 ? get_presets() : nullptr;
    if (kind == 2)
        return app->get_multis();
    if (auto* current = app->get_current_presets(); current != nullptr && current->get_kind() == kind)
        return current;
    return app->get_presets();
}

void MIDIProcessor::complete_fetch(Preset* preset, int kind, const juce::String& name)
{
    // MIDI input thread (the message thread for a replayed fetch file).
    auto* store = preset != nullptr ? preset->get_owner() : store_of_kind(kind);
    if (preset == nullptr && store != nullptr)
    {
        // The edit buffer: the working preset takes the image the format's own data hold (a
        // received dump or a loaded fetch file).
        preset = store->get_work_preset(0);
        if (preset != nullptr && sysex_processor != nullptr)
        {
            auto formats_lock = sysex_processor->lock_formats();
            const auto* format = sysex_processor->get_formats().get_sysex_format(kind, 0);
            auto lock = preset->lock_values();
            auto& image = preset->get_sysex();
            if (format != nullptr && format->get_data() != nullptr && image.get_data() != nullptr &&
                image.length == format->length)
                std::copy(format->data.begin(), format->data.end(), image.data.begin());
        }
    }
    if (preset == nullptr)
        return;

    preset->read_sysex(true, false, kind);
    if (store != nullptr)
    {
        apply_named_item_state(*preset, store);
        if (store->keep_editor_data)
            if (const auto* current = store->get_preset(store->get_current_index()); current != nullptr && current != preset)
                preset->copy_editor_data(*current);
    }
    if (name.isNotEmpty())
        preset->set_name(name, false);
    if (sysex_processor != nullptr && sysex_processor->get_trace_step() >= 0)
    {
        // A trace's own fetch: the values only, for the trace to read; nothing is announced.
        Preset::LoadOptions options;
        options.part = get_current_part();
        preset->load_gui(options);
        return;
    }

    // The editor's part runs on the message thread: the main window and the pages are touched
    // there only, never under the MIDI input lock.
    const int host_kind = store != nullptr ? store->get_kind() : -1;
    std::weak_ptr<int> token = alive;
    auto apply = [this, token, preset, host_kind]
    {
        if (token.expired())
            return;
        auto* gui = app != nullptr ? app->get_main_gui() : nullptr;
        const auto shown = preset->get_name();
        if (gui != nullptr)
            gui->before_fetch_applied();
        Preset::LoadOptions options;
        options.part = get_current_part();
        options.listener = gui;
        preset->load_gui(options);
        if (gui != nullptr)
            gui->after_fetch_applied();
        if (sysex_processor != nullptr)
            sysex_processor->notify_sysex_received(shown);
        set_controller_applied(true);
        if (parameters != nullptr)
        {
            parameters->send_all_to_host(true, host_kind);
            parameters->refresh_controls(true);
            parameters->update_dirty_state(true, nullptr);
        }
        if (gui != nullptr)
        {
            if (auto* component = gui->get_component())
                component->postCommandMessage(-101);
            gui->do_post_fetch();
        }
    };
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
        apply();
    else
        juce::MessageManager::callAsync(std::move(apply));
}

} // namespace qvr_midi
