// The naming rules that turn a parameter's display name ("envs-env1::delay") into its registered
// path ("/env1/delay") and its family of names. The same rules serve every synthesizer of the
// framework, so some table entries name other devices' sections.
#include "params/Parameters.h"

#include "core/AppState.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvr_midi
{

namespace
{
// The rules work on the names' UTF-8 bytes: every text they look for, cut or change is plain ASCII,
// which UTF-8 never holds inside a longer character, so the bytes give the same names as the
// characters at a fraction of the cost of JUCE's string operations (the first table of a process
// runs the rules for every one of its hundreds of records).

// clang-format off
/** Section forms and their prefix forms, tried in this order. */
constexpr const char* section_abbreviations[] = {
    "/envs",       "envs-",
    "/lfos",       "lfos-",
    "/oscs",       "oscs-",
    "/ops",        "ops-",
    "/sidechains", "sidechains-",
    "/drums",      "drums-",
    "/fms",        "fms-",
    "/mutants",    "mutants-",
    "/filters",    "filters-",
};

/** Long forms and their short forms, tried in this order. */
constexpr std::pair<const char*, const char*> word_abbreviations[] = {
    {"sidechain", "sc"},
    {"patchglobal", "patch"},
    {"macro1", "m1"},
    {"macro2", "m2"},
    {"macro3", "m3"},
    {"macro4", "m4"},
    {"macro5", "m5"},
    {"macro6", "m6"},
    {"macro7", "m7"},
    {"macro8", "m8"},
    {"position", "pos"},
    {"synth1send", "s1send"},
    {"synth2send", "s2send"},
    {"drum1send", "d1send"},
    {"drum2send", "d2send"},
    {"drum3send", "d3send"},
    {"drum4send", "d4send"},
};
// clang-format on

std::string utf8_of(const juce::String& text)
{
    return std::string(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::String string_of(const std::string& bytes)
{
    return juce::String::fromUTF8(bytes.data(), (int)bytes.size());
}

/** Removes the first `part` of `text`; whether there was one. */
bool remove_first(std::string& text, std::string_view part)
{
    const auto at = text.find(part);
    if (at == std::string::npos)
        return false;
    text.erase(at, part.size());
    return true;
}

/** Replaces every `from` in `text` with `to`, left to right. */
void replace_all(std::string& text, std::string_view from, std::string_view to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void remove_all(std::string& text, char c)
{
    text.erase(std::remove(text.begin(), text.end(), c), text.end());
}

/** The words of `path` between slashes, spaces, tabs and line breaks, each slash read as a space
    (a double-quoted run is one word with its quotes); an empty word between two breaks counts. */
std::vector<std::string> words_of(std::string text)
{
    std::replace(text.begin(), text.end(), '/', ' ');
    std::vector<std::string> words;
    if (text.empty())
        return words;
    size_t begin = 0;
    for (;;)
    {
        size_t end = begin;
        bool quoted = false;
        for (; end < text.size(); ++end)
        {
            const char c = text[end];
            if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n'))
                break;
            if (c == '"')
                quoted = !quoted;
        }
        words.emplace_back(text, begin, end - begin);
        if (end >= text.size())
            break;
        begin = end + 1;
    }
    return words;
}

void capitalise_first(std::string& word)
{
    if (!word.empty() && word[0] >= 'a' && word[0] <= 'z')
        word[0] = (char)(word[0] - 'a' + 'A');
}

void capitalise_word(std::string& word, bool acronyms)
{
    if (acronyms)
    {
        for (const auto& [plain, acronym] : {std::pair{"lfo", "LFO"}, {"vco", "VCO"}, {"fx", "FX"}})
            if (word.rfind(plain, 0) == 0)
            {
                replace_all(word, plain, acronym);
                return;
            }
    }
    capitalise_first(word);
}
} // namespace

int Parameters::get_naming_flags() const
{
    if (build_naming_flags >= 0)
        return build_naming_flags;
    int flags = second_pass ? 1 : 0;
    if (const auto* state = get_app_state())
    {
        if (static_cast<bool>(state->get_property_or("capitalise_acronymns", false)))
            flags |= 2;
        const auto& synth = state->get_synth_name();
        if (synth == "Zoduduv" || synth == "Zodede")
            flags |= 4;
    }
    return flags;
}

juce::String Parameters::get_short_name_table(const juce::String& display, juce::String& words,
                                              juce::String& joined, juce::String& short_joined,
                                              juce::String& xml) const
{
    std::string w = utf8_of(display);
    const auto member_at = w.rfind("::");
    const std::string member = member_at == std::string::npos ? w : w.substr(member_at + 2);
    std::string xml_name;
    bool xml_changed = false;

    for (const std::string_view e : section_abbreviations)
        if (remove_first(w, e))
        {
            xml_name = std::string(e.substr(0, e.size() - (e.back() == '-' ? 1 : 0))) + "_" + member;
            xml_changed = true;
        }

    replace_all(w, "::", "/");
    remove_all(w, '_');

    if (second_pass)
        for (const std::string_view e : section_abbreviations)
            if (remove_first(w, e))
            {
                xml_name = std::string(e.substr(1)) + "_" + member;
                xml_changed = true;
            }

    for (const auto& [long_form, short_form] : word_abbreviations)
        if (const auto at = w.find(long_form); at != std::string::npos)
            w.replace(at, std::strlen(long_form), short_form);

    const int flags = get_naming_flags();
    const bool acronyms = (flags & 2) != 0;
    const bool session_synth = (flags & 4) != 0;

    std::string words_text = utf8_of(words), joined_text = utf8_of(joined),
                short_text = utf8_of(short_joined);
    auto parts = words_of(w);
    const size_t n = parts.size();
    for (size_t i = 0; i < n; ++i)
    {
        auto& word = parts[i];
        capitalise_word(word, acronyms);
        if (word != "Ss" && word != "Mono" && word != "Zoduduv")
            words_text += word;
        if (i == 0 && session_synth)
        {
            if (word == "S1" || word == "S2")
                word = "Patch";
            else if (word == "Ss")
                word = "Session";
        }
        joined_text += word;
        if (i > 0)
            short_text += word;
        if (i + 1 < n)
        {
            if (!words_text.empty())
                words_text += ' ';
            joined_text += '_';
            if (i > 0)
                short_text += '_';
        }
    }

    replace_all(joined_text, ">_", "");
    replace_all(short_text, ">_", "");
    words = string_of(words_text);
    joined = string_of(joined_text);
    short_joined = string_of(short_text);
    if (xml_changed)
        xml = string_of(xml_name);
    return string_of("/" + w);
}

juce::String Parameters::get_short_name(juce::String& path, const juce::String& display, juce::String& words,
                                        juce::String& joined, juce::String& short_joined, juce::String& title,
                                        juce::String& xml)
{
    path = get_short_name_table(display, words, joined, short_joined, xml);
    if (title.isNotEmpty())
    {
        auto pieces = utf8_of(title);
        bool at_start = true;
        for (auto& c : pieces)
        {
            if (c == '_')
            {
                c = ' ';
                at_start = true;
                continue;
            }
            if (at_start && c >= 'a' && c <= 'z')
                c = (char)(c - 'a' + 'A');
            at_start = false;
        }
        title = string_of(pieces);
    }
    return path;
}

} // namespace qvr_midi
