#pragma once

#include "params/SysexBuffer.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

namespace qvr_app
{
class AudioApp_Interface;
class Sequencer_Interface;
class PatternSequencer_Interface;
} // namespace qvr_app

namespace qvr_midi
{
class MIDIProcessor;
class Preset;
class Presets;
class Sysex_Processor;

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
    /** Told 1 when a SysEx bank or folder was loaded, 0 when not; called at most once. */
    using Int_Completion = std::function<void(int result)>;
    /** Receives the whole content of a raw SysEx file (empty when nothing was read). */
    using Raw_Completion = std::function<void(std::vector<juce::uint8> bytes)>;
    /** Receives the full path of a chosen folder, or "" when the user cancelled. */
    using Folder_Chosen = std::function<void(const juce::String& path)>;

    /** The largest preset XML file read (larger ones are refused). */
    static constexpr juce::int64 max_xml_bytes = 16 * 1024 * 1024;
    /** The largest SysEx file read. */
    static constexpr juce::int64 max_sysex_bytes = 4 * 1024 * 1024;

    //==============================================================================================
    // Choosers

    /** Without a chooser writes `path_or_extension` (a full path) and tells the completion. With
        one, offers `default_name` in the last save folder with the extension's pattern; a
        confirmed file gets the extension when it has none of the pattern's (an existing file of
        that name is replaced only after the user agreed), becomes the new last save folder's
        child and is written; a cancelled chooser calls nothing. */
    static void choose_file_to_save(const juce::String& title, const juce::String& path_or_extension,
                                    bool use_chooser, const juce::String& default_name, Completion completion,
                                    Writer writer);
    /** `chosen` when its name ends with one of the extensions of `pattern` ("*.xml", or several
        joined by ";"), else `chosen` with the first of them appended ("Pad" and "Pad.old" give
        "Pad.xml" and "Pad.old.xml"). A pattern without an extension leaves it as it is. */
    static juce::File with_extension(const juce::File& chosen, const juce::String& pattern);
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
    /** Lets the user pick a single preset XML file and loads its first "Patch" into the preset
        (a bank file's first; the success message says so). With `dump_completion` the chooser
        offers SysEx patch files too: a dump chosen is loaded as load_single_sysex loads one and
        reported to `dump_completion`. */
    static void load_single(const juce::String& extension, Preset& preset, Completion completion,
                            Completion dump_completion = {});
    /** Reads a single preset file (the accepted root with exactly one child, "Patch") into the
        preset; with `verbose` a file that cannot be opened is reported. Nothing else is shown. */
    static bool read_single_xml(const juce::File& file, Preset& preset, bool verbose);
    /** read_single_xml from a stream already open; nothing is shown. */
    static bool read_single_xml(juce::InputStream& stream, Preset& preset);
    /** Whether a root tag is that of a single preset file of the store ("Tonquill-" + folder,
        or that + "-" + item, ignoring case). */
    static bool is_single_root(const juce::String& tag, const Presets& store);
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
    // Bank folders and XML bank files (a range of a store's slots in one action)

    /** An asynchronous folder chooser; `chosen` gets the folder's full path, or "" on cancel. */
    static void choose_dir(const juce::String& title, const juce::String& pattern, Folder_Chosen chosen);

    /** Saves slots [first, first + count) of the store (-1, -1: all) as a folder of single preset
        files ("<slot + 1> - <name>.xml") or as one XML bank file. `ask` shows a chooser (else the
        first argument is the folder's or file's full path); `report` tells a bank file's success
        in a box. `done` gets false when any file could not be written. */
    static void save_bank(const juce::String& pattern_or_path, qvr_app::AudioApp_Interface* app,
                          Presets* store, bool as_folder, bool ask, int first, int count, Completion done,
                          bool report);
    /** Loads a folder of single preset files (by their leading numbers) or an XML bank file into
        the store; `target_bank` (-1: none) moves a bank file's presets into that bank; `confirm`
        asks before a bank file is applied and tells its success. */
    static void load_bank(const juce::String& pattern_or_path, qvr_app::AudioApp_Interface* app,
                          Presets* store, bool as_folder, bool ask, int target_bank, Completion done,
                          bool confirm);

    /** The file name of a slot in a bank folder: "<index + 1> - <name>.<extension>", the name
        made a legal file name of the folder (it can name no other folder); a change is logged. */
    static juce::String slot_file_name(int index, const juce::String& name, const juce::String& extension);
    /** The leading decimal number of a file name (white space, sign, digits); 0 without one. */
    static int leading_number(const juce::String& file_name);
    /** The text after the last path separator ("/" or "\\"), cut before its last "." unless that
        is its first character. */
    static juce::String base_name(const juce::String& path);
    /** The files (not folders) directly in `folder` matching `pattern`, sorted by name. */
    static juce::Array<juce::File> list_folder(const juce::File& folder, const juce::String& pattern);

    //==============================================================================================
    // SysEx banks, SysEx folders and raw SysEx files

    /** Saves slots [first, first + count) (-1, -1: all) as a folder of dumps ("<slot + 1> -
        <name>.syx") or as one SysEx bank file (the dumps back to back). `done` is called once:
        false when any dump could not be built or written. */
    static void save_sysex_bank(const juce::String& pattern, Presets* store, bool as_folder,
                                MIDIProcessor* processor, bool unused, int first, int count, Completion done);
    /** Loads a folder of dumps or a SysEx bank file into the store; each dump goes to the slot
        its own bank and slot bytes name, or into `target_bank` (-1: none). A bank file is
        checked whole (a whole number of dumps, each with the format's header and its F7) and
        the user is asked before it is applied. `done` is called once. */
    static void load_sysex_bank(const juce::String& pattern, Presets* store, bool as_folder,
                                MIDIProcessor* processor, bool unused, int target_bank, Int_Completion done);
    /** Lets the user pick a file of SysEx messages (a backup) and hands over its whole content
        once every message in it has passed the SysEx processor's check (framing, 7-bit data,
        the synthesizer's header and commands); otherwise "Not a valid sysex file" and nothing. */
    static void load_sysex_file(const juce::String& pattern, MIDIProcessor* processor, bool unused,
                                Raw_Completion done);

    /** The length of one dump of the store's kind (header + data + F7); 0 without a format. */
    static int dump_size_of(Presets& store);
    /** Why bytes are not a SysEx bank of `dump_size` dumps matching `pattern` ("" when they
        are): a whole, non-zero number of dumps, each starting like the pattern, holding only
        data bytes and ending with F7. */
    static juce::String check_sysex_bank(const std::vector<juce::uint8>& bytes, int dump_size,
                                         const std::vector<juce::uint8>& pattern);
    /** Stores a SysEx bank's dumps into the store's slots; answers false when a dump could not be
        decoded (those stored before stay). With a target bank at most one bank is loaded. */
    static bool store_sysex_bank(MIDIProcessor* processor, Presets& store, int target_bank,
                                 const juce::uint8* bytes, int length, int dump_size);

    /** The messages of a raw SysEx stream as (offset, length) pairs, or why it cannot be sent:
        every byte must belong to an F0 ... F7 message that `rules` accepts (any framed message
        when `rules` is null). An empty stream holds no message and is refused. */
    struct Raw_Messages
    {
        std::vector<std::pair<size_t, size_t>> messages;
        juce::String error; ///< "" when every message passed
    };
    static Raw_Messages split_sysex_messages(const juce::uint8* bytes, size_t length,
                                             const Sysex_Processor* rules);

    //==============================================================================================
    // Whole stores, the whole state, sequencers, motion and step-sequence files

    /** Writes the store under a root named `store_word` ("Favourites", "Wavetables"). */
    static void save_presets(const juce::String& path_or_extension, const juce::String& store_word,
                             Presets* store, bool use_chooser, Completion completion);
    /** Reads a store file whose root is exactly `store_word` into the store; another root gives
        "Cannot Load". */
    static void load_presets(const juce::String& path_or_extension, const juce::String& store_word,
                             Presets* store, bool use_chooser, Completion completion);
    /** Writes the application's state under its application name; the settings block only with
        `with_settings` (for this one save). */
    static void save_all(const juce::String& path_or_extension, qvr_app::AudioApp_Interface* app,
                         bool with_settings, bool use_chooser, Completion completion);
    /** Reads a whole-state file of the current application name; the settings block only with
        `with_settings` (for this one load). The MIDI processor's current kind and part stay. */
    static void load_all(const juce::String& path_or_extension, qvr_app::AudioApp_Interface* app,
                         bool with_settings, bool use_chooser, Completion completion);
    /** Writes "Sequencer" with "Seq" and "PatternSeq" for the sequencers present (nothing at all
        when neither is). */
    static void save_seq(const juce::String& path, qvr_app::Sequencer_Interface* sequencer,
                         qvr_app::PatternSequencer_Interface* pattern_sequencer, Completion completion);
    /** Reads a "Sequencer" file into the sequencers present. */
    static void load_seq(const juce::String& path, qvr_app::Sequencer_Interface* sequencer,
                         qvr_app::PatternSequencer_Interface* pattern_sequencer, Completion completion);
    /** The preset's motion data (or step-sequence data) in a file of its own. */
    static void save_single_motion(const juce::String& extension, Preset& preset, Completion completion);
    static void save_single_synth_seq(const juce::String& extension, Preset& preset, Completion completion);
    static void load_single_motion(const juce::String& extension, Preset& preset, Completion completion);
    static void load_single_synth_seq(const juce::String& extension, Preset& preset, Completion completion);
    /** The file name offered for a preset's motion or sequence file: index + 1, "-", the name
        and `suffix` ("_motion", "_seq"), made a legal file name. A working copy (the edit
        buffer) counts as its store's current slot. */
    static juce::String editor_data_file_name(const Preset& preset, const juce::String& suffix);

    //==============================================================================================
    // Shared state

    /** The folder save choosers start in: Documents at first, then the last folder saved to. */
    static juce::File get_last_save_folder();
    /** Forgets the last save folder and the open alert (tests). */
    static void reset_state();

    /** The document text every XML writer produces. */
    static juce::String document_text(const juce::XmlElement& root);
    /** Writes an XML document safely; when it fails, logs why, tells the user "Cannot open for
        writing" with the path and answers false. */
    static bool write_xml(const juce::File& target, const juce::XmlElement& root);
    /** An information box, unless one this opened is still showing (how a failed write is told).
        Any thread: the box opens on the message thread. */
    static void show_alert(const juce::String& title, const juce::String& message);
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
    /** The reader of load_single_sysex: one dump of the preset's kind from `stream` (file `name`)
        becomes the preset's image and values; the result is shown and handed to `completion`. */
    static void take_single_dump(juce::InputStream& stream, const juce::String& name, Preset& preset,
                                 const Completion& completion);
    static void save_bank_folder(const juce::String& folder, Presets* store, int first, int count,
                                 Completion done);
    static bool write_bank_file(const juce::File& file, Presets* store, int first, int count, bool report);
    static void load_bank_folder(const juce::String& folder, Presets* store, Completion done);
    static void read_bank_file(juce::InputStream* stream, const juce::String& name, Completion done,
                               int target_bank, Presets* store, bool confirm);
    static void apply_bank_file(bool ok, const juce::String& text, const juce::String& name, Completion done,
                                int target_bank, Presets* store, bool confirm);
    static void save_sysex_folder(const juce::String& folder, Presets* store, MIDIProcessor* processor,
                                  int first, int count, Completion done);
    static bool write_sysex_bank_file(const juce::File& file, int first, int count, Presets* store,
                                      MIDIProcessor* processor);
    static void load_sysex_folder(const juce::String& folder, Presets* store, Int_Completion done);
    static void read_sysex_bank_file(juce::InputStream* stream, const juce::String& name, Int_Completion done,
                                     Presets* store, int dump_size, int target_bank,
                                     MIDIProcessor* processor);
    /** The dump of a store slot for a file (its values encoded over its image first, which
        keeps the bytes no parameter covers); empty when none. */
    static std::vector<juce::uint8> slot_dump(Preset& preset, MIDIProcessor* processor, int& status);
    /** A box with a question; `answer` gets true for "Ok". */
    static void ask(const juce::String& title, const juce::String& message, std::function<void(bool)> answer);
    /** Reads a whole stream (at most `limit` bytes); nothing when it is longer or fails. */
    static Bytes read_all(juce::InputStream& stream, juce::int64 limit);

    /** An information box. */
    static void show_box(const juce::String& title, const juce::String& message);
    /** A warning box. */
    static void show_warning(const juce::String& title, const juce::String& message);
    /** "*.ext" from "ext" or "*.ext". */
    static juce::String pattern_of(const juce::String& extension);
};

} // namespace qvr_midi
