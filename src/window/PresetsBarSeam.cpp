/*
 * Keeps one process-wide factory behind a mutex: set_presets_bar_factory replaces it, and
 * create_presets_bar copies it under the lock and runs the copy unlocked, so a factory may call
 * back in here.
 */
#include "window/PresetsBarSeam.h"

#include <mutex>

namespace qvr_gui
{
namespace
{
std::mutex factory_mutex;

Presets_Bar_Factory& registered_factory()
{
    static Presets_Bar_Factory factory;
    return factory;
}
} // namespace

void set_presets_bar_factory(Presets_Bar_Factory factory)
{
    std::lock_guard<std::mutex> lock(factory_mutex);
    registered_factory() = std::move(factory);
}

std::unique_ptr<juce::Component> create_presets_bar(MainGUI_Base& window)
{
    Presets_Bar_Factory factory;
    {
        std::lock_guard<std::mutex> lock(factory_mutex);
        factory = registered_factory();
    }
    return factory ? factory(window) : nullptr;
}

} // namespace qvr_gui
