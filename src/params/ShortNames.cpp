// The naming rules that turn a parameter's display name ("envs-env1::delay") into its registered
// path ("/env1/delay") and its family of names. The same rules serve every synthesizer of the
// framework, so some table entries name other devices' sections.
#include "params/Parameters.h"

#include "core/AppState.h"

#include <cstring>
#include <utility>
#include <vector>

namespace qvr_midi
{

namespace
{
// clang-format off
/** Section forms and their prefix forms, tried in this order. */
const juce::StringArray& section_abbreviations()
{
    static const juce::StringArray table{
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
    return table;
}

/** Long forms and their short forms, tried in this order. */
const std::vector<std::pair<juce::String, juce::String>>& word_abbreviations()
{
    static const std::vector<std::pair<juce::String, juce::String>> table{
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
    return table;
}
// clang-format on

/** Whether `text` holds `part` (both plain ASCII names): the C library's search, as the table
    builder asks this some fifty times for each of the hundreds of parameters. */
bool holds(const juce::String& text, const juce::String& part)
{
    return std::strstr(text.toRawUTF8(), part.toRawUTF8()) != nullptr;
}

juce::String remove_first(const juce::String& text, const juce::String& part)
{
    const int at = text.indexOf(part);
    if (at < 0)
        return text;
    return text.substring(0, at) + text.substring(at + part.length());
}

juce::String replace_first(const juce::String& text, const juce::String& from, const juce::String& to)
{
    const int at = text.indexOf(from);
    if (at < 0)
        return text;
    return text.substring(0, at) + to + text.substring(at + from.length());
}

juce::String capitalise_first(const juce::String& word)
{
    if (word.isEmpty())
        return word;
    const auto first = word[0];
    if (first >= 'a' && first <= 'z')
        return juce::String::charToString(juce::CharacterFunctions::toUpperCase(first)) + word.substring(1);
    return word;
}

juce::String capitalise_word(const juce::String& word, bool acronyms)
{
    if (acronyms)
    {
        if (word.startsWith("lfo"))
            return word.replace("lfo", "LFO");
        if (word.startsWith("vco"))
            return word.replace("vco", "VCO");
        if (word.startsWith("fx"))
            return word.replace("fx", "FX");
    }
    return capitalise_first(word);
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
    const auto& table1 = section_abbreviations();
    const auto member = display.fromLastOccurrenceOf("::", false, false);
    juce::String w = display;

    for (const auto& e : table1)
        if (holds(w, e))
        {
            xml = e.removeCharacters("-") + "_" + member;
            w = remove_first(w, e);
        }

    w = w.replace("::", "/");
    w = w.removeCharacters("_");

    if (second_pass)
        for (const auto& e : table1)
            if (holds(w, e))
            {
                xml = e.substring(1) + "_" + member;
                w = remove_first(w, e);
            }

    for (const auto& [long_form, short_form] : word_abbreviations())
        if (holds(w, long_form))
            w = replace_first(w, long_form, short_form);

    juce::StringArray parts;
    parts.addTokens(w.replaceCharacter('/', ' '), " \t\r\n", "\"");

    const int flags = get_naming_flags();
    const bool acronyms = (flags & 2) != 0;
    const bool session_synth = (flags & 4) != 0;

    const int n = parts.size();
    for (int i = 0; i < n; ++i)
    {
        auto word = capitalise_word(parts[i], acronyms);
        if (word != "Ss" && word != "Mono" && word != "Zoduduv")
            words << word;
        if (i == 0 && session_synth)
        {
            if (word == "S1" || word == "S2")
                word = "Patch";
            else if (word == "Ss")
                word = "Session";
        }
        joined << word;
        if (i > 0)
            short_joined << word;
        if (i < n - 1)
        {
            if (words.isNotEmpty())
                words << " ";
            joined << "_";
            if (i > 0)
                short_joined << "_";
        }
    }

    joined = joined.replace(">_", "");
    short_joined = short_joined.replace(">_", "");
    return "/" + w;
}

juce::String Parameters::get_short_name(juce::String& path, const juce::String& display, juce::String& words,
                                        juce::String& joined, juce::String& short_joined, juce::String& title,
                                        juce::String& xml)
{
    path = get_short_name_table(display, words, joined, short_joined, xml);
    if (title.isNotEmpty())
    {
        juce::StringArray pieces;
        pieces.addTokens(title, "_", "");
        for (auto& piece : pieces)
            piece = capitalise_first(piece);
        title = pieces.joinIntoString(" ");
    }
    return path;
}

} // namespace qvr_midi
