// The light reader of single preset files: a strict reader of the plain form they are written in,
// which builds the preset element without JUCE's parser and string pool.
#include "presets/PresetFileReader.h"

#include "core/Xml.h"
#include "presets/FileIO.h"
#include "presets/Preset.h"
#include "presets/Presets.h"

#include <cstring>

namespace qvr_midi
{
namespace
{
/** The characters of XML names as JUCE's parser takes them, limited to ASCII. */
bool is_name_char(char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == ':' || c == '.';
}

/** Only the four usual white-space characters; any other control character sends the file to
    the full reader. */
bool is_space(char c) noexcept
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

void skip_space(const char*& p) noexcept
{
    while (is_space(*p))
        ++p;
}

/** Whether the text at p starts with `word`, ignoring ASCII case (as JUCE compares tag names
    and entities). */
bool starts_with_ignoring_case(const char* p, const char* word) noexcept
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; };
    for (; *word != 0; ++p, ++word)
        if (lower(*p) != lower(*word))
            return false;
    return true;
}

/** The character of a named entity at p (just after '&') and its length, or 0. */
char entity_at(const char* p, int& length) noexcept
{
    static constexpr struct
    {
        const char* name;
        char character;
    } entities[] = {{"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}, {"lt;", '<'}, {"gt;", '>'}};
    for (const auto& e : entities)
        if (starts_with_ignoring_case(p, e.name))
        {
            length = (int)std::strlen(e.name);
            return e.character;
        }
    return 0;
}

bool equal_ignoring_case(const char* begin, const char* end, const char* word) noexcept
{
    return (size_t)(end - begin) == std::strlen(word) && starts_with_ignoring_case(begin, word);
}

constexpr int max_depth = 64;
} // namespace

bool Preset_File_Reader::read(const juce::File& file, Preset& preset)
{
    juce::FileInputStream stream(file);
    const auto total = stream.openedOk() ? stream.getTotalLength() : -1;
    if (total < 0 || total > FileIO::max_xml_bytes)
        return false;
    bytes.resize((size_t)total + 1);
    if (stream.read(bytes.data(), (int)total) != (int)total)
        return false;
    bytes[(size_t)total] = 0;
    return parse(bytes.data(), (size_t)total) && build(preset);
}

bool Preset_File_Reader::read(const char* text, size_t size, Preset& preset)
{
    bytes.assign(text, text + size);
    bytes.push_back(0);
    return parse(bytes.data(), size) && build(preset);
}

bool Preset_File_Reader::parse(const char* text, size_t size)
{
    patch_attributes.clear();
    parameter_attributes.clear();
    children.clear();
    parameters_child = -1;

    // The text as the full reader makes it: a UTF-8 byte-order mark dropped; anything but valid
    // UTF-8 without NUL characters (UTF-16, Windows-1252, a cut string) is left to it.
    if (size < 3 || std::memchr(text, 0, size) != nullptr)
        return false;
    if ((unsigned char)text[0] == 0xef && (unsigned char)text[1] == 0xbb && (unsigned char)text[2] == 0xbf)
    {
        text += 3;
        size -= 3;
    }
    for (size_t i = 0; i < size; ++i)
        if ((unsigned char)text[i] >= 0x80)
        {
            if (!juce::CharPointer_UTF8::isValidString(text, (int)size))
                return false;
            break;
        }

    const char* p = text;
    const char* const end = text + size;
    skip_space(p);
    if (p[0] == '<' && p[1] == '?')
    {
        const char* close = std::strstr(p + 2, "?>");
        if (close == nullptr)
            return false;
        p = close + 2;
        skip_space(p);
    }

    bool empty = false;
    other_attributes.clear();
    if (!read_element_start(p, root_name, &other_attributes, empty) || empty)
        return false;

    // The root holds exactly one element, the preset element.
    bool has_patch = false;
    for (;;)
    {
        skip_space(p);
        if (p[0] == '<' && p[1] == '/')
            break;
        if (p[0] != '<' || has_patch)
            return false;
        has_patch = true;
        if (!read_element_start(p, patch_name, &patch_attributes, empty) ||
            !equal_ignoring_case(patch_name.begin, patch_name.end, "Patch"))
            return false;
        if (empty)
            continue;
        for (;;)
        {
            skip_space(p);
            if (p[0] == '<' && p[1] == '/')
                break;
            if (p[0] != '<')
                return false;
            Span child_name;
            // The first "Parameters" child is read here; the others go to JUCE's parser.
            other_attributes.clear();
            const char* const at = p;
            bool child_empty = false;
            if (!read_element_start(p, child_name, &other_attributes, child_empty))
                return false;
            if (parameters_child < 0 && equal_ignoring_case(child_name.begin, child_name.end, "Parameters"))
            {
                parameters_child = (int)children.size();
                parameters_name = child_name;
                parameter_attributes.swap(other_attributes);
            }
            if (!child_empty && !skip_children(p, child_name, 3))
                return false;
            children.push_back(Span{at, p});
        }
        if (!read_end(p, patch_name))
            return false;
    }
    if (!has_patch || !read_end(p, root_name))
        return false;
    skip_space(p);
    return p == end;
}

bool Preset_File_Reader::read_element_start(const char*& p, Span& name, std::vector<Attribute>* attributes,
                                            bool& empty)
{
    if (*p != '<')
        return false;
    ++p;
    name.begin = p;
    while (is_name_char(*p))
        ++p;
    name.end = p;
    if (name.size() == 0)
        return false;
    for (;;)
    {
        skip_space(p);
        if (p[0] == '/' && p[1] == '>')
        {
            p += 2;
            empty = true;
            return true;
        }
        if (*p == '>')
        {
            ++p;
            empty = false;
            return true;
        }
        Attribute attribute;
        attribute.name.begin = p;
        while (is_name_char(*p))
            ++p;
        attribute.name.end = p;
        if (attribute.name.size() == 0)
            return false;
        skip_space(p);
        if (*p != '=')
            return false;
        ++p;
        skip_space(p);
        const char quote = *p;
        if (quote != '"' && quote != '\'')
            return false;
        attribute.value.begin = ++p;
        for (; *p != quote; ++p)
        {
            if (*p == 0)
                return false;
            if (*p == '&')
            {
                int length = 0;
                if (entity_at(p + 1, length) == 0)
                    return false;
                attribute.has_entities = true;
                p += length;
            }
        }
        attribute.value.end = p++;
        if (attributes != nullptr)
            attributes->push_back(attribute);
    }
}

bool Preset_File_Reader::read_end(const char*& p, const Span& name)
{
    // "</name>" exactly: JUCE's parser takes any end tag, the file reader's check wants this one.
    if (p[0] != '<' || p[1] != '/' || std::strncmp(p + 2, name.begin, name.size()) != 0 ||
        p[2 + name.size()] != '>')
        return false;
    p += 3 + name.size();
    return true;
}

bool Preset_File_Reader::skip_children(const char*& p, const Span& name, int depth)
{
    if (depth > max_depth)
        return false;
    for (;;)
    {
        skip_space(p);
        if (p[0] == '<' && p[1] == '/')
            return read_end(p, name);
        Span child_name;
        bool empty = false;
        if (!read_element_start(p, child_name, nullptr, empty))
            return false;
        if (!empty && !skip_children(p, child_name, depth + 1))
            return false;
    }
}

bool Preset_File_Reader::build(Preset& preset)
{
    auto* store = preset.get_owner();
    if (store == nullptr || !FileIO::is_single_root(juce::String(juce::CharPointer_UTF8(root_name.begin),
                                                                   juce::CharPointer_UTF8(root_name.end)),
                                                    *store))
        return false;

    // The preset element as JUCE's parser would build it, made before the preset is touched;
    // its "Parameters" child is an empty stand-in, the attributes go to the preset apart.
    juce::XmlElement patch(identifier(patch_name));
    for (const auto& a : patch_attributes)
        patch.setAttribute(identifier(a.name), text_of(a));
    if (patch.getNumAttributes() != (int)patch_attributes.size())
        return false; // a repeated attribute: the parser keeps both
    for (int i = 0; i < (int)children.size(); ++i)
    {
        const auto& span = children[(size_t)i];
        if (i == parameters_child)
        {
            patch.createNewChildElement(identifier(parameters_name).toString());
            continue;
        }
        auto child = qvr_app::parse_xml_bounded(juce::String(juce::CharPointer_UTF8(span.begin), juce::CharPointer_UTF8(span.end)));
        if (child == nullptr)
            return false;
        patch.addChildElement(child.release());
    }
    given.clear();
    for (auto& a : parameter_attributes)
        given.push_back({identifier(a.name).toString(), terminate(a)});

    preset.set_name(Preset::kept_name(patch.getStringAttribute("name")), false);
    Preset::Disposable_Element disposable(patch, given);
    preset.load_xml(patch);
    return true;
}

const char* Preset_File_Reader::terminate(Attribute& attribute)
{
    // In place: an entity is longer than its character, and the closing quote takes the NUL.
    auto* out = const_cast<char*>(attribute.value.begin);
    const char* const start = out;
    for (const char* p = attribute.value.begin; p < attribute.value.end; ++p)
    {
        int length = 0;
        const char c = attribute.has_entities && *p == '&' ? entity_at(p + 1, length) : 0;
        *out++ = c != 0 ? c : *p;
        p += length;
    }
    *out = 0;
    return start;
}

const juce::Identifier& Preset_File_Reader::identifier(const Span& name)
{
    key.assign(name.begin, name.end);
    auto it = identifiers.find(key);
    if (it != identifiers.end())
        return it->second;
    if (identifiers.size() > 4096) // names of odd files must not pile up
        identifiers.clear();
    return identifiers
        .emplace(key, juce::Identifier(juce::String(juce::CharPointer_UTF8(name.begin), juce::CharPointer_UTF8(name.end))))
        .first->second;
}

juce::String Preset_File_Reader::text_of(const Attribute& attribute)
{
    const auto& v = attribute.value;
    if (!attribute.has_entities)
        return juce::String(juce::CharPointer_UTF8(v.begin), juce::CharPointer_UTF8(v.end));
    std::string text;
    text.reserve(v.size());
    for (const char* p = v.begin; p < v.end; ++p)
    {
        int length = 0;
        const char c = *p == '&' ? entity_at(p + 1, length) : 0;
        text += c != 0 ? c : *p;
        p += length;
    }
    return juce::String::fromUTF8(text.data(), (int)text.size());
}

} // namespace qvr_midi
