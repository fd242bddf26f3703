#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace qvr_app
{

/** Where the update check asks and what it shows, read from the application's settings. The API
    keys travel only in the "X-API-Key:" header: never log or show them. */
struct UpdateSettings
{
    /** Setting keys. */
    static constexpr const char* base_url_key = "update_base_url";
    static constexpr const char* app_version_key_key = "update_app_version_key";
    static constexpr const char* download_key_key = "update_download_key";
    static constexpr const char* support_address_key = "support_email";

    /** Built-in values, used when a setting is missing or empty. */
    static constexpr const char* default_base_url = "https://api.quorlane.com";
    static constexpr const char* default_app_version_key = "Hn4tGz8kRb2XwP6sLc9VyF1dMq7JuE3aTo5KiW0g";
    static constexpr const char* default_download_key = "Vq7mLw2PxT9cHd4KrZ8bNf3YsJ6gWu1EaQ5oMi0D";
    static constexpr const char* default_support_address = "support@quorlane.com";

    /** The endpoints' base address (scheme, host and optional port, no trailing "/"). */
    juce::String base_url = default_base_url;
    juce::String app_version_key = default_app_version_key;
    juce::String download_key = default_download_key;
    /** The maker's support e-mail address shown when a download fails. */
    juce::String support_address = default_support_address;

    /** Reads every value through `read_setting(key, default)`; an empty value keeps the default. */
    static UpdateSettings
    read(const std::function<juce::String(const juce::String&, const juce::String&)>& read_setting);

    /** The address of the endpoint at `path` ("/default/app_version"). */
    juce::URL endpoint(const juce::String& path) const;
};

} // namespace qvr_app
