/*
 * Reads the update settings through a caller's function, with a default for each value that is
 * missing or blank, and joins request paths to the base address.
 */
#include "shell/update/UpdateSettings.h"

namespace qvr_app
{

UpdateSettings UpdateSettings::read(
    const std::function<juce::String(const juce::String&, const juce::String&)>& read_setting)
{
    UpdateSettings settings;
    if (!read_setting)
        return settings;
    auto value = [&](const char* key, const juce::String& def)
    {
        const auto text = read_setting(key, def).trim();
        return text.isNotEmpty() ? text : def;
    };
    // Paths begin with "/", so slashes at the end of the base would be doubled in endpoint().
    settings.base_url = value(base_url_key, default_base_url).trimCharactersAtEnd("/");
    settings.app_version_key = value(app_version_key_key, default_app_version_key);
    settings.download_key = value(download_key_key, default_download_key);
    settings.support_address = value(support_address_key, default_support_address);
    return settings;
}

juce::URL UpdateSettings::endpoint(const juce::String& path) const
{
    return juce::URL(base_url + path);
}

} // namespace qvr_app
