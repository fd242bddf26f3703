/*
 * Holds the records that plug-in instances in one process share: the application state and its
 * owner, the instance counter, the traced name and the default look-and-feel. The state and its
 * owner are two separate atomics; release_app_state compares the owner first and then clears both,
 * so a processor that is not the recorded owner deletes nothing. The look-and-feel functions share
 * the installed flag: make_default_look_and_feel sets it, and reset_default_look_and_feel acts
 * only when it finds it set.
 */
#include "core/ProcessWide.h"

#include "core/DefaultLookAndFeel.h"
#include "core/ProcessFlag.h"
#include "core/AppState.h"

namespace qvr_audio_app
{
namespace
{
std::mutex trace_mutex;
juce::String trace_name;
std::atomic<qvr_app::AppState*> process_state{nullptr};
std::atomic<AudioProcessor_Base*> process_state_owner{nullptr};
std::atomic<int> instance_counter{0};
} // namespace

std::atomic<bool> ProcessWide::is_standalone{false};
std::atomic<bool> ProcessWide::is_vst2{false};
std::atomic<bool> ProcessWide::is_vst3{false};
std::atomic<bool> ProcessWide::is_au{false};
std::atomic<int> ProcessWide::tempo{120};
std::atomic<int> ProcessWide::prerelease_number{0};
std::atomic<bool> ProcessWide::table_built{false};
std::atomic<bool> ProcessWide::default_look_and_feel_installed{false};

std::recursive_mutex& ProcessWide::parameter_mutex()
{
    // Recursive, so a thread already holding it can lock it again.
    static std::recursive_mutex mutex;
    return mutex;
}

qvr_app::AppState* ProcessWide::get_app_state() noexcept
{
    return process_state.load(std::memory_order_acquire);
}

bool process_flag(const char* key)
{
    const auto* state = ProcessWide::get_app_state();
    return state != nullptr && state->get_flag(key);
}

void ProcessWide::replace_app_state(qvr_app::AppState* state)
{
    // The new pointer is swapped in before the old state is deleted, so get_app_state already
    // returns the new one while the old destructor runs. Pointers fetched earlier dangle
    // afterwards, and `state` must not be the one already installed.
    delete process_state.exchange(state, std::memory_order_acq_rel);
}

AudioProcessor_Base* ProcessWide::get_app_state_owner() noexcept
{
    return process_state_owner.load(std::memory_order_acquire);
}

void ProcessWide::set_app_state_owner(AudioProcessor_Base* owner) noexcept
{
    process_state_owner.store(owner, std::memory_order_release);
}

bool ProcessWide::release_app_state(AudioProcessor_Base* processor)
{
    // Without the null test, a null processor would match an empty owner.
    if (processor == nullptr || get_app_state_owner() != processor)
        return false;
    replace_app_state(nullptr);
    set_app_state_owner(nullptr);
    return true;
}

juce::String ProcessWide::get_trace_name()
{
    std::lock_guard<std::mutex> lock(trace_mutex);
    return trace_name;
}

void ProcessWide::set_trace_name(const juce::String& name)
{
    std::lock_guard<std::mutex> lock(trace_mutex);
    trace_name = name;
}

int ProcessWide::next_instance_number() noexcept
{
    // fetch_add returns the value before the addition, so the first call gives 0 + 1 = 1.
    return instance_counter.fetch_add(1, std::memory_order_acq_rel) + 1;
}

} // namespace qvr_audio_app

namespace qvr_app
{
namespace
{
std::atomic<const Default_Look_And_Feel*> default_look_and_feel{nullptr};
} // namespace

void install_default_look_and_feel(const Default_Look_And_Feel* implementation)
{
    // Only the pointer is kept, so the implementation must outlive its use here.
    default_look_and_feel = implementation;
}

void make_default_look_and_feel(juce::LookAndFeel& look)
{
    const auto* implementation = default_look_and_feel.load();
    if (implementation == nullptr)
        return;
    qvr_audio_app::ProcessWide::default_look_and_feel_installed = true;
    implementation->make_default(look);
}

void reset_default_look_and_feel()
{
    const auto* implementation = default_look_and_feel.load();
    // Once reset, JUCE's own look is the default until an application installs its own again:
    // resetting it again would only build JUCE's desktop anew when JUCE has taken it down (after
    // the last instance of a plug-in went), which starts a system-theme query program.
    if (implementation != nullptr &&
        qvr_audio_app::ProcessWide::default_look_and_feel_installed.exchange(false))
        implementation->reset();
}
} // namespace qvr_app
