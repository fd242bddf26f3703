#include "core/Skins.h"

#include <mutex>

namespace qvr_app
{
namespace
{
std::recursive_mutex skin_mutex;

juce::Array<SkinEntry>& skin_list()
{
    static juce::Array<SkinEntry> list;
    return list;
}

SkinEntry& current_skin()
{
    static SkinEntry entry;
    return entry;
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

void add_skin(const SkinEntry& entry)
{
    std::lock_guard<std::recursive_mutex> lock(skin_mutex);
    skin_list().add(entry);
}

SkinEntry find_skin(int identifier)
{
    std::lock_guard<std::recursive_mutex> lock(skin_mutex);
    for (const auto& entry : skin_list())
        if (entry.identifier == identifier)
            return entry;
    return {};
}

SkinEntry get_first_skin()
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

void fill_skin_list(const std::function<void(juce::Array<SkinEntry>&)>& fill)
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

void set_current_skin(const SkinEntry& entry)
{
    std::lock_guard<std::recursive_mutex> lock(skin_mutex);
    current_skin() = entry;
}

SkinEntry get_current_skin()
{
    std::lock_guard<std::recursive_mutex> lock(skin_mutex);
    return current_skin();
}

} // namespace qvr_app
