/*
 * Holds the one application state of the process, the processor that owns it, and the plug-in
 * format flags and tempo shared by all instances. The state is an owning raw pointer: replacing it
 * deletes the old one, and only the recorded owner can release it.
 */
#include "shell/ProcessWide.h"

#include "shell/AppState.h"

namespace qvr_audio_app
{
namespace
{
std::atomic<qvr_app::AppState*> process_state{nullptr};
std::atomic<AudioProcessor_Base*> process_state_owner{nullptr};
std::atomic<int> instance_counter{0};
} // namespace

std::atomic<bool> ProcessWide::is_standalone{false};
std::atomic<bool> ProcessWide::is_vst2{false};
std::atomic<bool> ProcessWide::is_vst3{false};
std::atomic<bool> ProcessWide::is_au{false};
std::atomic<int> ProcessWide::tempo{120};

qvr_app::AppState* ProcessWide::get_app_state() noexcept
{
    return process_state.load(std::memory_order_acquire);
}

void ProcessWide::replace_app_state(qvr_app::AppState* state)
{
    // The new pointer is in place before the old state is deleted, so its destructor already sees
    // the new value through get_app_state(). Never pass the state already installed: it would be
    // deleted and stay published.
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
    // Without the null test, a null processor would match an unset owner.
    if (processor == nullptr || get_app_state_owner() != processor)
        return false;
    replace_app_state(nullptr);
    set_app_state_owner(nullptr);
    return true;
}

int ProcessWide::next_instance_number() noexcept
{
    // fetch_add() returns the old value, so the first instance gets 1.
    return instance_counter.fetch_add(1, std::memory_order_acq_rel) + 1;
}

} // namespace qvr_audio_app
