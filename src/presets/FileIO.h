#pragma once

#include "midi/sysex/SysexBuffer.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

namespace qvr_midi
{
class MIDIProcessor;
class Preset;

/** The gateway between the user's files and the model: every load and save of a single preset
    (as preset XML or as one SysEx dump) goes through here. Operations take a chooser title, one
    string that is a file extension ("xml", "syx") when a chooser is shown or a full path when it
    is not, and report through a completion. Choosers are asynchronous (the dialog layer's), so
    the operations return at once and finish later on the message thread. Failures are told in
    information boxes.

    Files are the user's data: every write goes to a temporary file that replaces the old one only
    once it is complete, and nothing in the model changes until a file has passed every check.
    Everything runs on the message thread; boxes asked for on other threads are posted to it. */
class FileIO
{
public:
    FileIO() = delete;

    /** Told whether the operation succeeded; called at most once. */
    using Completion = std::function<void(bool success)>;
    /** Writes a chosen file; answers whether it did. */
    using Writer = std::function<bool(const juce::File& target)>;
    /** Reads an open stream of a chosen file; `name` is the file's name with its extension. */
    using Reader = std::function<void(juce::InputStream* stream, const juce::String& name)>;
    /** Receives the element sought in a chosen file, or null. */
    using Element_Reader = std::function<void(juce::XmlElement* element)>;
    /** Bytes read from a file, or nothing. */
    using Bytes = std::optional<std::vector<juce::uint8>>;

    /** The largest preset XML file read (larger ones are refused). */
    static constexpr juce::int64 max_xml_bytes = 16 * 1024 * 1024;
    /** The largest SysEx file read. */
    static constexpr juce::int64 max_sysex_bytes = 4 * 1024 * 1024;

    //==============================================================================================
    // Choosers

    /** Without a chooser writes `path_or_extension` (a full path) and tells the completion. With
        one, offers `default_name` in the last save folder with the extension's pattern; a
        confirmed file becomes the new last save folder's child and is written; a cancelled
        chooser calls nothing. */
    static void choose_file_to_save(const juce::String& title, const juce::String& path_or_extension,
                                    bool use_chooser, const juce::String& default_name, Completion completion,
                                    Writer writer);
    /** Without a chooser opens `path_or_extension` and hands the stream to the reader (nothing
        when it cannot be opened). With one, the user picks a file; one that cannot be opened
        gives "Cannot open for reading"; a cancelled chooser calls nothing. */
    static void choose_file_to_load(const juce::String& title, const juce::String& path_or_extension,
                                    bool use_chooser, Reader reader);

    /** Replaces `target` with the bytes (safely); "Cannot open for writing" when it fails. */
    static bool write_file(const juce::File& target, const void* bytes, size_t count);

    //==============================================================================================
    // Single preset XML files

    /** Writes the preset as a single preset XML file: root "Tonquill-" + its store's folder name,
        one child "Patch" with "index", "name", "version" and "type" (when set). */
    static void save_single(const juce::String& path_or_extension, Preset& preset, bool use_chooser,
                            Completion completion);
    /** Lets the user pick a single preset XML file and loads its first "Patch" into the preset. */
    static void load_single(const juce::String& extension, Preset& preset, Completion completion);
    /** Reads a single preset file (the accepted root with exactly one child, "Patch") into the
        preset; with `verbose` a file that cannot be opened is reported. Nothing else is shown. */
    static bool read_single_xml(const juce::File& file, Preset& preset, bool verbose);
    /** read_single_xml from a stream already open; nothing is shown. */
    static bool read_single_xml(juce::InputStream& stream, Preset& preset);
    /** Reads child `entry_index` of a store file (root "Tonquill-" + folder) into the preset. */
    static bool read_store_entry(const juce::File& file, Preset& preset, int entry_index);

    /** The single preset document of a preset (null when it belongs to no store). */
    static std::unique_ptr<juce::XmlElement> single_document(Preset& preset);
    /** The file name offered for a preset: number text, "-", name, made a legal file name. */
    static juce::String single_file_name(const Preset& preset);

    //==============================================================================================
    // Single SysEx patch files

    /** Writes the preset as one complete dump (its values encoded into its image first). */
    static void save_single_sysex(const juce::String& extension, MIDIProcessor* processor, Preset& preset,
                                  Completion completion);
    /** Lets the user pick a SysEx file holding one dump of the preset's kind; its data become the
        preset's image and values, the name taken from the image. */
    static void load_single_sysex(const juce::String& extension, Preset& preset, Completion completion);
    /** Reads a dump file of exactly the image's message length into the preset's image (and
        name), without decoding values. */
    static bool read_single_sysex(const juce::File& file, Preset& preset);
    /** The bytes of a file of exactly `expected_size` bytes that match `pattern` (and pass the
        decoder); with `verbose` a wrong size or unreadable file is reported. */
    static Bytes read_sysex_file(const juce::File& file, int expected_size,
                                 const std::vector<juce::uint8>& pattern, bool verbose,
                                 const Sysex_Decoder& decoder);
    /** Reads a whole stream and checks it: by the header pattern when there is one (a stream may
        then be longer), by the expected length otherwise; a decoder, when given, hands back the
        whole dump it accepts. Without a decoder the result is `expected_length` bytes from
        `offset` (-1: 0). Nothing on any mismatch; never reads past the stream or the block. */
    static Bytes read_sysex(juce::InputStream& stream, int expected_length,
                            const std::vector<juce::uint8>& pattern, int offset,
                            const Sysex_Decoder& decoder);

    //==============================================================================================
    // Shared state

    /** The folder save choosers start in: Documents at first, then the last folder saved to. */
    static juce::File get_last_save_folder();
    /** Forgets the last save folder and the open alert (tests). */
    static void reset_state();

    /** The document text every XML writer produces. */
    static juce::String document_text(const juce::XmlElement& root);
    /** Writes an XML document safely; answers false (and logs why) when it failed. */
    static bool write_xml(const juce::File& target, const juce::XmlElement& root);
    /** Reads and parses a document strictly; null with `error` set when it cannot. */
    static std::unique_ptr<juce::XmlElement> parse_document(juce::InputStream& stream, juce::String& error);

    /** Writes any XML document (chooser title "Save"); with the chooser a failure shows "Cannot
        open for writing" and a success "Save " + title word / "Saved <file> successfully". */
    static void save_single_xml(const juce::String& path_or_extension, const juce::String& title_word,
                                const juce::String& default_name, std::unique_ptr<juce::XmlElement> root,
                                bool use_chooser, Completion completion);
    /** Lets the user pick a file whose root is "Tonquill-" + root word + "-" + child name and
        hands its child of that name to the reader (null, with a box, for any other file). */
    static void load_single_xml(const juce::String& extension, const juce::String& root_word,
                                const juce::String& child_name, Element_Reader reader);

private:
    /** An information box, unless one this opened is still showing. */
    static void show_alert(const juce::String& title, const juce::String& message);
    /** An information box. */
    static void show_box(const juce::String& title, const juce::String& message);
    /** "*.ext" from "ext" or "*.ext". */
    static juce::String pattern_of(const juce::String& extension);
};

} // namespace qvr_midi
