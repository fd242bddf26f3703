#pragma once

#include "core/AppState.h"

#include <atomic>

namespace qvr_tq::Vire
{

/** The edition's application state: the flags, names and lists that make the framework the
    Vire and Zurezu editor. The processor makes one for the process and each application one
    of its own; both hold the same values. */
class AppState : public qvr_audio_app::AppState
{
public:
    /** Records `processor` as the owner of the process-wide state. */
    explicit AppState(qvr_audio_app::AudioProcessor_Base* processor);
    ~AppState() override;

    /** Attaches the property store; the settings "has_motion" and "has_synth_seq" stored in it
        switch on the feature flags of the motion and step-sequencer pages. */
    bool attach_properties(juce::PropertiesFile* store,
                           qvr_app::PropertyStore::LoadStatus status = qvr_app::PropertyStore::LoadStatus::not_open) override;

    /** True while the application runs the Zurezu operation mode (read by the MIDI thread). */
    std::atomic<bool> zurezu_mode{false};
    /** True while the main window edits a multi (also set during a multi auto-save). */
    std::atomic<bool> multi_view{false};
    /** The MIDI device names the port scan looks for ("Vire" or "Zurezu" by mode). Message
        thread. */
    juce::StringArray device_names{"Vire"};
};

} // namespace qvr_tq::Vire
