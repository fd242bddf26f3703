#pragma once

#include <juce_core/juce_core.h>

namespace qvr_app
{

/** The scheme, host and port of an address, read strictly (no user part, no back-slashes). */
struct UrlOrigin
{
    /** Lower-case scheme ("https"), host (without brackets for IPv6) and port (the scheme's
        default when none is given). */
    juce::String scheme, host;
    int port = 0;
    /** False when the address could not be read as http or https. */
    bool valid = false;

    /** Reads the origin of `address`. */
    static UrlOrigin parse(const juce::String& address);

    /** Whether the host is this machine ("localhost", 127.x.x.x or ::1). */
    bool is_loopback() const;

    /** Same scheme, host (ignoring case) and port. */
    bool same_as(const UrlOrigin& other) const;
};

/** Whether an installer at `link` may be fetched and later started: it must come from the
    configured update host (`configured_base`, same host and port) over HTTPS; plain HTTP is
    accepted only when that host is this machine. */
bool is_trusted_installer_link(const juce::String& link, const juce::String& configured_base);

/** The local file name for the installer at `link`: the last part of its path (after the last
    "/" or "\"), without query or fragment, every character other than letters, digits, ".", "_"
    and "-" replaced by "_", leading dots removed. Empty (refused) when nothing is left, when it is
    longer than 128 characters, or when it does not end with an installer extension (exe, msi, zip,
    dmg, pkg, deb, rpm, appimage, run, gz), so that a reply can never name one of the system's own
    files in the maker's folder. */
juce::String installer_file_name(const juce::String& link);

} // namespace qvr_app
