// Bulk tasks started by the application.
#include "presets/BulkPresetLaunch.h"
#include "shell/AudioApp_Base.h"

namespace qvr_audio_app
{

// Fills in the preset store and MIDI processor that a bulk preset operation needs, packs them with
// the command and bank arguments into a job, and hands that job to the launcher with its title,
// owner and completion.
bool AudioApp_Base::start_bulk_task(qvr_gui::BulkPresetJob::Cmd command, int count, const juce::String& title,
                                    int kind, int source_bank, int target_bank,
                                    qvr_gui::BulkPresetJob::Completion completion, qvr_midi::Presets* store,
                                    std::shared_ptr<qvr_gui::Bulk_Owner> owner)
{
    if (store == nullptr)
        store = get_current_presets();
    // If either is missing, nothing is launched and the completion is not called, so callers must
    // handle false.
    if (get_midi_processor() == nullptr || store == nullptr)
        return false;
    qvr_gui::launch_bulk_job(std::make_unique<qvr_gui::BulkPresetJob>(this, get_midi_processor(), store,
                                                                      command, count, kind, source_bank,
                                                                      target_bank),
                             title, std::move(owner), std::move(completion));
    return true;
}

} // namespace qvr_audio_app
