#pragma once

#include "presets/Preset.h"

#include <juce_core/juce_core.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace qvr_midi
{

/** A light reader of single preset XML files, for reading many of them in a row (the browser
    database's scan). It reads what FileIO::read_single_xml reads and hands the preset the same
    content, but builds it itself: the file's bytes go into a buffer kept from file to file,
    attribute names are taken from a table of names met before instead of JUCE's string pool,
    and no tree is made of the document.

    It understands the plain form preset files are written in: an optional "<?xml ...?>"
    declaration, elements with quoted attributes, the five named entities, white space between
    elements, UTF-8. For anything else (comments, text, other entities, a damaged or foreign
    document, a bank of several presets, a preset element without its store's root) it reads
    nothing, leaves the preset alone and answers false, and the caller uses the full reader.
    Elements inside the preset element other than "Parameters" are rare and small: they are
    handed to JUCE's parser; the attributes of "Parameters" are handed to the preset as texts
    in the buffer, without an element. Not thread-safe: one reader per thread. */
class Preset_File_Reader
{
public:
    Preset_File_Reader() = default;
    Preset_File_Reader(const Preset_File_Reader&) = delete;
    Preset_File_Reader& operator=(const Preset_File_Reader&) = delete;

    /** Reads a single preset file into `preset` as FileIO::read_single_xml would (name, then the
        preset element); answers true when it did. False leaves the preset untouched: the file
        is not of the plain form, or read_single_xml would not read it either. */
    bool read(const juce::File& file, Preset& preset);

    /** The same for a document already in memory. */
    bool read(const char* text, size_t size, Preset& preset);

private:
    struct Span
    {
        const char* begin = nullptr;
        const char* end = nullptr;
        size_t size() const noexcept { return (size_t)(end - begin); }
    };
    struct Attribute
    {
        Span name, value;
        bool has_entities = false;
    };

    /** Checks the document at `text` (NUL after its end) and notes its parts; false for
        anything not of the plain form. */
    bool parse(const char* text, size_t size);
    /** Reads "<name attributes>" or "<name attributes/>", noting the attributes when asked. */
    bool read_element_start(const char*& p, Span& name, std::vector<Attribute>* attributes, bool& empty);
    /** Reads the end tag of the element `name`. */
    static bool read_end(const char*& p, const Span& name);
    /** Passes over the children and the end tag of an element whose start was read. */
    bool skip_children(const char*& p, const Span& name, int depth);
    /** Builds the preset element from the parsed parts and reads it into the preset. */
    bool build(Preset& preset);
    /** The identifier of a name, from the table of names met before. */
    const juce::Identifier& identifier(const Span& name);
    /** An attribute's value with its entities replaced. */
    static juce::String text_of(const Attribute& attribute);
    /** The same, written over the value in the buffer and ended with a NUL; its start. */
    static const char* terminate(Attribute& attribute);

    std::vector<char> bytes; // the file, NUL after its end
    std::vector<Attribute> patch_attributes, parameter_attributes, other_attributes;
    std::vector<Span> children; // the preset element's children, whole
    int parameters_child = -1;  // which of them is read here
    Span root_name, patch_name, parameters_name;
    std::vector<Preset::Disposable_Element::Parameter_Text> given; // handed to the preset

    std::unordered_map<std::string, juce::Identifier> identifiers;
    std::string key;
};

} // namespace qvr_midi
