// The process-wide page factories of the main window's places.
#include "window/PageRegistry.h"

#include <map>
#include <mutex>

namespace qvr_gui
{

namespace
{
// The map is read and changed only while the lock is held. An empty factory is not stored in it,
// because set_factory erases the name instead.
struct Factories
{
    std::mutex lock;
    std::map<juce::String, Page_Factory> by_name;
};

// A function-local static is built on the first call, and C++ makes that thread-safe, so a
// registration works however early it comes.
Factories& factories()
{
    static Factories instance;
    return instance;
}
} // namespace

void Page_Registry::set_factory(const juce::String& name, Page_Factory factory)
{
    auto& f = factories();
    const std::lock_guard<std::mutex> guard(f.lock);
    if (factory)
        f.by_name[name] = std::move(factory);
    else
        f.by_name.erase(name);
}

bool Page_Registry::has_factory(const juce::String& name)
{
    auto& f = factories();
    const std::lock_guard<std::mutex> guard(f.lock);
    return f.by_name.count(name) != 0;
}

std::unique_ptr<juce::Component> Page_Registry::create(const juce::String& name, MainGUI_Base& window)
{
    Page_Factory factory;
    {
        auto& f = factories();
        const std::lock_guard<std::mutex> guard(f.lock);
        const auto it = f.by_name.find(name);
        if (it == f.by_name.end())
            return nullptr;
        // The copy also keeps the callable alive if another thread replaces or clears the entry
        // while it runs.
        factory = it->second; // called outside the lock: a factory may ask the registry itself
    }
    return factory(window);
}

void Page_Registry::clear()
{
    auto& f = factories();
    const std::lock_guard<std::mutex> guard(f.lock);
    f.by_name.clear();
}

} // namespace qvr_gui
