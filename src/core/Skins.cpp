/*
 * Keeps one process-wide skin list, a current skin, a builder function and a user count, with one
 * mutex guarding them all. Lookups return copies, so a caller's skin keeps its renderer alive
 * after the list is cleared. Clearing the list leaves the current skin as it is; a release that
 * leaves no users resets both.
 */
#include "core/Skins.h"

#include <mutex>

namespace qvr_app
{
namespace
{
// Recursive because release_skin_list calls clear_skin_list with the lock held, and a fill
// callback may call add_skin on the same thread.
std::recursive_mutex skin_mutex;

juce::Array<Skin>& skin_list()
{
    static juce::Array<Skin> list;
    return list;
}

Skin& current_skin()
{
    static Skin entry;
    return entry;
}

int& users()
{
    static int count = 0;
    return count;
}

SkinBuilder& builder()
{
    static SkinBuilder function;
    return function;
}
} // namespace

void set_skin_builder(SkinBuilder function)
{
    std::lock_guard<std::recursive_mutex> lock(skin_mutex);
    builder() = std::move(function);
}

SkinBuilder get_skin_builder()
{
    std::lock_guard<std::recursive_mutex> lock(skin_mutex);
    return builder();
}

void add_skin(const Skin& entry)
{
    std::lock_guard<std::recursive_mutex> lock(skin_mutex);
    skin_list().add(entry);
}

Skin find_skin(int index)
{
    std::lock_guard<std::recursive_mutex> lock(skin_mutex);
    for (const auto& entry : skin_list())
        if (entry.index == index)
            return entry;
    return {};
}

Skin get_first_skin()
{
    std::lock_guard<std::recursive_mutex> lock(skin_mutex);
    if (skin_list().isEmpty())
        return {};
    return skin_list().getReference(0);
}

int get_num_skins()
{
    std::lock_guard<std::recursive_mutex> lock(skin_mutex);
    return skin_list().size();
}

void fill_skin_list(const std::function<void(juce::Array<Skin>&)>& fill)
{
    std::lock_guard<std::recursive_mutex> lock(skin_mutex);
    if (fill)
        fill(skin_list());
}

void clear_skin_list()
{
    std::lock_guard<std::recursive_mutex> lock(skin_mutex);
    skin_list().clear();
    skin_list().minimiseStorageOverheads();
}

void acquire_skin_list()
{
    std::lock_guard<std::recursive_mutex> lock(skin_mutex);
    ++users();
}

void release_skin_list()
{
    std::lock_guard<std::recursive_mutex> lock(skin_mutex);
    // With two users the count drops to 1 and the list stays; with one it drops to 0 and the reset
    // runs. At 0 the first test skips the decrement, so the count stays at 0, but the reset still
    // runs.
    if (users() > 0 && --users() > 0)
        return;
    clear_skin_list();
    current_skin() = {};
}

int get_skin_list_users()
{
    std::lock_guard<std::recursive_mutex> lock(skin_mutex);
    return users();
}

void set_current_skin(const Skin& entry)
{
    std::lock_guard<std::recursive_mutex> lock(skin_mutex);
    current_skin() = entry;
}

Skin get_current_skin()
{
    std::lock_guard<std::recursive_mutex> lock(skin_mutex);
    return current_skin();
}

} // namespace qvr_app
