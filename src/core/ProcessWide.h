#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

namespace qvr_app
{
class AppState;
}

namespace qvr_audio_app
{
class AudioProcessor_Base;

/** Records shared by every instance in one loaded copy of the plug-in. Read and replaced on the
    message thread; the build flags are atomics because the audio thread reads them too. */
struct ProcessWide
{
    /** The newest processor's application state, or null. */
    static qvr_app::AppState* get_app_state() noexcept;

    /** Deletes the current process-wide state (if any) and installs `state` (owned). */
    static void replace_app_state(qvr_app::AppState* state);

    /** The processor recorded by the last audio application state constructor. */
    static AudioProcessor_Base* get_app_state_owner() noexcept;
    static void set_app_state_owner(AudioProcessor_Base* owner) noexcept;

    /** Deletes the process-wide state when `processor` is its recorded owner. Answers whether it
        did. */
    static bool release_app_state(AudioProcessor_Base* processor);

    /** Hands out the next instance number: 1 for the first instance, never reused. */
    static int next_instance_number() noexcept;

    /** The wrapper the process was built for (set by the first application object). */
    static std::atomic<bool> is_standalone, is_vst2, is_vst3, is_au;

    /** True in a VST2, VST3 or AU build. */
    static bool is_plugin() noexcept { return is_vst2 || is_vst3 || is_au; }

    /** The process-wide tempo in beats per minute (standalone tempo clock). */
    static std::atomic<int> tempo;

    /** The build's pre-release number (0 for a release), set by AppState::set_version. */
    static std::atomic<int> prerelease_number;

    /** Held for the whole rebuild of a parameter table, so that two instances initialising at
        the same time never rebuild at once. */
    static std::recursive_mutex& parameter_mutex();

    /** Set once a parameter table has been built in this process. */
    static std::atomic<bool> table_built;

    /** Set while the look-and-feel an application of this process installed is JUCE's default:
        from its installation until the next reset. Otherwise there is no default to reset, and
        resetting it would only create JUCE's desktop (which starts a system-theme query). */
    static std::atomic<bool> default_look_and_feel_installed;

    /** The auto-save file names in the user folder. */
    static constexpr const char* auto_save_file_name = "auto_save.xml";
    static constexpr const char* seq_auto_save_file_name = "seq_auto_save.xml";

    /** The name of the parameter being traced (empty: no trace). */
    static juce::String get_trace_name();
    static void set_trace_name(const juce::String& name);
};

} // namespace qvr_audio_app
