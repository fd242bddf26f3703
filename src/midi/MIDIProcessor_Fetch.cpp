// The completion of a fetched patch or multi, and the tuning tables that fetches bring in and the
// property store keeps.
#include "midi/MIDIProcessor.h"

#include "midi/sysex/Sysex_Processor.h"
#include "midi/PresetSeam.h"
#include "params/Parameters.h"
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
    const auto* seam = preset_seam();
    if (auto* current = app->get_current_presets(); current != nullptr && seam != nullptr && seam->kind(current) == kind)
        return current;
    return app->get_presets();
}

void MIDIProcessor::complete_fetch(Preset* preset, int kind, const juce::String& name)
{
    // MIDI input thread (the message thread for a replayed fetch file).
    const auto* seam = preset_seam();
    if (seam == nullptr)
        return;
    auto* store = preset != nullptr ? seam->owner(preset) : store_of_kind(kind);
    if (preset == nullptr && store != nullptr)
    {
        // The edit buffer: the working preset takes the image the format's own data hold (a
        // received dump or a loaded fetch file).
        preset = seam->work_preset(store, 0);
        if (preset != nullptr && sysex_processor != nullptr)
        {
            auto formats_lock = sysex_processor->lock_formats();
            if (const auto* format = sysex_processor->get_formats().get_sysex_format(kind, 0))
                seam->copy_format_data(preset, *format);
        }
    }
    if (preset == nullptr)
        return;

    seam->take_fetched(preset, store, kind, name);
    if (sysex_processor != nullptr && sysex_processor->get_trace_step() >= 0)
    {
        // A trace's own fetch: the values only, for the trace to read; nothing is announced.
        seam->load_gui(preset, get_current_part(), nullptr);
        return;
    }

    // The editor's part runs on the message thread: the main window and the pages are touched
    // there only, never under the MIDI input lock.
    const int host_kind = seam->kind(store);
    std::weak_ptr<int> token = alive;
    auto apply = [this, token, seam, preset, host_kind]
    {
        if (token.expired())
            return;
        auto* gui = app != nullptr ? app->get_main_gui() : nullptr;
        const auto shown = seam->name(preset);
        if (gui != nullptr)
            gui->before_fetch_applied();
        if (app != nullptr)
            app->restored_knobs_into_fetch(preset);
        seam->load_gui(preset, get_current_part(), gui);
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
