/*
 * Decides whether an installer link may be used and what file name it gets. Links are reduced to
 * scheme, host and port and compared with the configured base, and the file name is rebuilt from a
 * small set of characters. Failure shows as an origin that is not valid, as false or as an empty
 * name.
 */
#include "shell/update/DownloadPolicy.h"

#include <cstring>

namespace qvr_app
{

// Each early return leaves the origin without valid set, though scheme, host or port may already
// be filled in, so test valid before using them.
UrlOrigin UrlOrigin::parse(const juce::String& address)
{
    UrlOrigin origin;
    const int scheme_end = address.indexOf("://");
    if (scheme_end <= 0)
        return origin;
    origin.scheme = address.substring(0, scheme_end).toLowerCase();
    if (origin.scheme != "https" && origin.scheme != "http")
        return origin;

    const auto rest = address.substring(scheme_end + 3);
    const int authority_end = rest.indexOfAnyOf("/?#");
    const auto authority = authority_end < 0 ? rest : rest.substring(0, authority_end);
    // If `@` were let through, the user part before it would be read as part of the host.
    if (authority.isEmpty() || authority.containsAnyOf("@\\ %"))
        return origin;

    juce::String port_text;
    // An IPv6 host contains colons itself, so the brackets mark its end: [::1]:8080 gives host ::1
    // and port 8080.
    if (authority.startsWithChar('['))
    {
        const int close = authority.indexOfChar(']');
        if (close < 0)
            return origin;
        origin.host = authority.substring(1, close);
        const auto after = authority.substring(close + 1);
        if (after.isNotEmpty())
        {
            if (!after.startsWithChar(':'))
                return origin;
            port_text = after.substring(1);
        }
    }
    else
    {
        const int colon = authority.lastIndexOfChar(':');
        origin.host = colon < 0 ? authority : authority.substring(0, colon);
        if (colon >= 0)
            port_text = authority.substring(colon + 1);
    }

    if (origin.host.isEmpty())
        return origin;
    if (port_text.isNotEmpty())
    {
        // Five digits at most keep the number well inside an int; 99999 gets this far and fails
        // the range test below.
        if (!port_text.containsOnly("0123456789") || port_text.length() > 5)
            return origin;
        origin.port = port_text.getIntValue();
        if (origin.port < 1 || origin.port > 65535)
            return origin;
    }
    else
    {
        // Filling in the default makes a host with :443 and the same host without a port equal
        // under https. A colon with nothing after it also lands here.
        origin.port = origin.scheme == "https" ? 443 : 80;
    }
    origin.host = origin.host.toLowerCase();
    origin.valid = true;
    return origin;
}

bool UrlOrigin::is_loopback() const
{
    if (host == "localhost" || host == "::1")
        return true;
    // Exactly four numeric parts are needed: 127.1 has only two and is not matched, and an empty
    // part between two dots fails below.
    juce::StringArray parts;
    parts.addTokens(host, ".", "");
    if (parts.size() != 4 || parts[0] != "127")
        return false;
    for (const auto& part : parts)
        if (part.isEmpty() || !part.containsOnly("0123456789") || part.getIntValue() > 255)
            return false;
    return true;
}

bool UrlOrigin::same_as(const UrlOrigin& other) const
{
    // Two addresses that both failed to parse are not the same origin.
    return valid && other.valid && scheme == other.scheme && host == other.host && port == other.port;
}

bool is_trusted_installer_link(const juce::String& link, const juce::String& configured_base)
{
    const auto origin = UrlOrigin::parse(link);
    const auto configured = UrlOrigin::parse(configured_base);
    if (!origin.same_as(configured))
        return false;
    // Plain http passes only when the host is this machine.
    return origin.scheme == "https" || origin.is_loopback();
}

juce::String installer_file_name(const juce::String& link)
{
    // A link ending in /My App.exe?x=1 gives My_App.exe: the query is cut, then the folders, then
    // the space is replaced.
    auto path = link;
    const int query = path.indexOfAnyOf("?#");
    if (query >= 0)
        path = path.substring(0, query);
    const int last_separator = juce::jmax(path.lastIndexOfChar('/'), path.lastIndexOfChar('\\'));
    auto name = path.substring(last_separator + 1);

    juce::String safe;
    for (auto c : name)
        safe += (c < 0x80 && juce::CharacterFunctions::isLetterOrDigit(c)) || c == '.' || c == '_' || c == '-'
                    ? juce::String::charToString(c)
                    : juce::String("_");
    // Removing leading dots prevents a hidden file name and turns a bare .exe into exe, which then
    // has no accepted extension.
    while (safe.startsWithChar('.'))
        safe = safe.substring(1);

    static const char* const extensions[] = {".exe", ".msi", ".zip",      ".dmg", ".pkg",
                                             ".deb", ".rpm", ".appimage", ".run", ".gz"};
    // Case is ignored, so Setup.EXE passes, and a .tar.gz passes through its .gz ending.
    bool installer = false;
    for (const auto* extension : extensions)
        installer |= safe.endsWithIgnoreCase(extension) && safe.length() > (int) std::strlen(extension);

    // The length is that of the cleaned name, and a longer one is refused rather than shortened.
    if (!installer || safe.length() > 128)
        return {};
    return safe;
}

} // namespace qvr_app
