/*
 * Gives the application object its default behaviour by forwarding. Start-up properties go to the
 * base's own settings file, settings and flags to the AppState that a derived class supplies, and
 * platform facts, skins and the log to shared helpers. Property and flag lookups fall back to a
 * default, empty text or false when their source is missing.
 */
#include "shell/App_Base.h"

#include "platform/SystemInfo.h"
#include "core/AppState.h"
#include "core/LogFile.h"

namespace qvr_app
{

App_Base::App_Base() = default;

App_Base::~App_Base()
{
    base_store.close_files();
}

juce::String App_Base::get_startup_property(const juce::String& key, const juce::String& def)
{
    if (auto* file = base_store.get_user_settings())
        return file->getValue(key, def);
    return def;
}

void App_Base::set_startup_property(const juce::String& key, const juce::String& text)
{
    if (auto* file = base_store.get_user_settings())
    {
        file->setValue(key, text);
        // Writes now instead of waiting for the store's save delay.
        file->saveIfNeeded();
    }
}

juce::String App_Base::get_platform() const
{
    return qvr_platform::SystemInfo::platform_name();
}

juce::String App_Base::get_os_version() const
{
    return qvr_platform::SystemInfo::os_version();
}

void App_Base::log(const juce::String& text, bool, bool restart)
{
    LogFile::write(text, restart);
}

void App_Base::add_skin(const Skin& skin)
{
    // The namespace is needed: a bare add_skin would find this member first and call itself
    // without end.
    qvr_app::add_skin(skin);
}

Skin App_Base::find_skin(int index) const
{
    return qvr_app::find_skin(index);
}

juce::String App_Base::get_text_property(const juce::String& key, const juce::String& def) const
{
    const auto* state = get_app_state();
    return state != nullptr ? state->get_text_property(key, def) : def;
}

juce::var App_Base::get_property(const juce::String& key, const juce::var& def) const
{
    const auto* state = get_app_state();
    return state != nullptr ? state->get_property_or(key, def) : def;
}

juce::var App_Base::get_property(const juce::String& key) const
{
    const auto* state = get_app_state();
    // Wraps an empty string so that the caller gets a text value here too, not a void var.
    return state != nullptr ? state->get_property(key) : juce::var(juce::String());
}

bool App_Base::get_flag(const juce::String& key) const
{
    const auto* state = get_app_state();
    return state != nullptr && state->get_flag(key);
}

} // namespace qvr_app
