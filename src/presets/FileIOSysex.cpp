// Single SysEx patch files: one complete dump exactly as the synthesizer sends it.
#include "presets/FileIO.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/SysexPattern.h"
#include "midi/sysex/Sysex_Processor.h"
#include "presets/Presets.h"

namespace qvr_midi
{
namespace
{
/** How many leading bytes a header pattern compares (up to its first FE). */
size_t compared_length(const std::vector<juce::uint8>& pattern)
{
    // A pattern of F0 10 20 FE gives 3; one without FE gives its full size. read_sysex uses the
    // result to turn away a dump that is too short before match_sysex_pattern compares it.
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] == 0xFE)
            return i;
    return pattern.size();
}

/** Whether a dump holds the header and the data bytes of an image and, for a format with a
    header (a SysEx message), ends with F7 after them. */
bool holds_image(const std::vector<juce::uint8>& dump, const Sysex_Buffer& image)
{
    const auto needed = static_cast<size_t>(image.header_length + image.length);
    // An image without data bytes holds nothing to load, so it fails here whatever the dump's
    // size.
    if (image.length <= 0 || dump.size() < needed)
        return false;
    // With a header of 6 and 100 data bytes, needed is 106: the F7 must stand at index 106, so the
    // dump needs at least 107 bytes. Without a header pattern the size alone decides.
    return image.match_header.empty() || (dump.size() > needed && dump[needed] == 0xF7);
}
} // namespace

// Reads the whole stream into memory, checks it, then returns either the decoder's result or a
// slice of the raw bytes. A rejection gives nullopt and shows no box, so reporting is left to the
// callers.
FileIO::Bytes FileIO::read_sysex(juce::InputStream& stream, int expected_length,
                                 const std::vector<juce::uint8>& pattern, int offset,
                                 const Sysex_Decoder& decoder)
{
    const auto total = stream.getTotalLength();
    // A stream that reports no length (-1) or is empty is refused, and the upper bound limits the
    // allocation that follows.
    if (total <= 0 || total > max_sysex_bytes || expected_length <= 0)
        return std::nullopt;
    std::vector<juce::uint8> block(static_cast<size_t>(total));
    if (stream.read(block.data(), (int)total) != (int)total)
        return std::nullopt;
    const int length = (int)total;

    if (pattern.empty())
    {
        // Without a pattern the size is the only evidence of the format, so it must match exactly
        // unless a decoder is there to judge the bytes.
        if (length != expected_length && !decoder)
            return std::nullopt;
    }
    else if ((size_t)length < compared_length(pattern) || !match_sysex_pattern(block.data(), length, pattern))
        return std::nullopt;

    if (decoder)
    {
        // The decoder is asked for the whole dump, so that the data start at the header length
        // of the result as they do in a file.
        int bank = -1, slot = -1, consumed = -1;
        // These values are required by the decoder's signature but dropped here: a single dump
        // goes into the preset the caller chose, not into the slot it may name. store_sysex_bank
        // is where they count.
        bool stop = false;
        juce::String name;
        auto dump = decoder(block.data(), length, false, bank, slot, consumed, stop, name);
        if (dump.empty())
            return std::nullopt;
        return dump;
    }

    // An offset of -1 means the first byte, like 0. With offset 2 and an expected length of 10,
    // the stream needs at least 12 bytes; bytes after the slice are left out.
    const int from = offset == -1 ? 0 : offset;
    if (from < 0 || from + expected_length > length)
        return std::nullopt;
    return std::vector<juce::uint8>(block.begin() + from, block.begin() + from + expected_length);
}

// Adds an exact size test to read_sysex, so a longer file fails even if its header matches. The
// box under verbose covers opening and size; a wrong header or a failed decode returns nullopt
// without one.
FileIO::Bytes FileIO::read_sysex_file(const juce::File& file, int expected_size,
                                      const std::vector<juce::uint8>& pattern, bool verbose,
                                      const Sysex_Decoder& decoder)
{
    juce::FileInputStream stream(file);
    if (file.getSize() != expected_size || !stream.openedOk())
    {
        if (verbose)
            show_box("Cannot open for reading", file.getFullPathName());
        return std::nullopt;
    }
    return read_sysex(stream, expected_size, pattern, -1, decoder);
}

// Takes the dump into the preset's image without using a decoder. Unlike take_single_dump, it
// shows no box and does not call preset.read_sysex.
bool FileIO::read_single_sysex(const juce::File& file, Preset& preset)
{
    auto& image = preset.get_sysex();
    const int expected = image.message_length();
    juce::FileInputStream stream(file);
    if (!stream.openedOk() || image.length <= 0 || stream.getTotalLength() != expected)
        return false;
    auto dump = read_sysex(stream, expected, image.match_header, -1, {});
    if (!dump || !holds_image(*dump, image))
        return false;
    juce::String name;
    {
        // Filling the image and reading its name happen under one lock, so both belong to the same
        // dump. The scope ends before set_name is called.
        auto lock = preset.lock_values();
        image.set_from_dump(dump->data(), true);
        name = image.get_name();
    }
    // A dump that yields no name leaves the preset's present name in place.
    if (name.isNotEmpty())
        preset.set_name(name, false);
    return true;
}

void FileIO::take_single_dump(juce::InputStream& stream, const juce::String& name, Preset& preset,
                              const Completion& completion)
{
    auto& image = preset.get_sysex();
    const int expected = image.message_length();
    const auto actual = stream.getTotalLength();
    // One dump and nothing else: a shorter, longer or foreign file changes nothing.
    Bytes dump;
    // When this test fails, dump stays null, so a wrong size, a failed read and a wrong layout all
    // reach the same report below.
    if (image.length > 0 && actual == expected)
        dump = read_sysex(stream, expected, image.match_header, -1, image.decoder);
    if (!dump || !holds_image(*dump, image))
    {
        // The sizes are shown when they explain the refusal. If the size is right and the format
        // has a header, the file name stands alone.
        const bool size_wrong = actual != expected;
        show_box("Not a valid sysex patch file", image.match_header.empty() || size_wrong
                                                     ? name + "\n(required size: " + juce::String(expected) +
                                                           ", actual size: " + juce::String(actual) + ")"
                                                     : name);
        if (completion)
            completion(false);
        return;
    }
    {
        auto lock = preset.lock_values();
        image.set_from_dump(dump->data(), true);
    }
    auto* store = preset.get_owner();
    // The owning store's kind takes precedence; a preset without an owner falls back on its own.
    preset.read_sysex(true, false, store != nullptr ? store->get_kind() : preset.get_kind());
    show_box("Load Single Sysex", "Loaded " + name + " successfully");
    if (completion)
        completion(true);
}

void FileIO::load_single_sysex(const juce::String& extension, Preset& preset, Completion completion)
{
    // The callback keeps a plain pointer, so the preset has to live until the file dialog has been
    // answered.
    Preset* target = &preset;
    choose_file_to_load(
        "Load Sysex", extension, true,
        [target, completion = std::move(completion)](juce::InputStream* stream, const juce::String& name)
        { take_single_dump(*stream, name, *target, completion); });
}

void FileIO::save_single_sysex(const juce::String& extension, MIDIProcessor* processor, Preset& preset,
                               Completion completion)
{
    Preset* source = &preset;
    choose_file_to_save("Save Sysex", extension, true, single_file_name(preset), std::move(completion),
                        [source, processor](const juce::File& target)
                        {
                            // This comes before the image is copied, so that whatever it writes
                            // there is part of the saved dump.
                            source->write_sysex(false, false);
                            auto* sysex = processor != nullptr ? processor->get_sysex_processor() : nullptr;
                            Sysex_Processor::Dump_Message dump;
                            if (sysex != nullptr)
                            {
                                // The copy lets build_dump run after the lock has been released.
                                std::vector<juce::uint8> image;
                                {
                                    auto lock = source->lock_values();
                                    if (const auto* data = source->get_sysex().get_data())
                                        image.assign(data, data + source->get_sysex().length);
                                }
                                if (!image.empty())
                                    dump = sysex->build_dump(image.data(), -1, source->get_kind());
                            }
                            // A missing processor or an image without data leaves dump as it was
                            // constructed, so those cases end here together with a failed build.
                            if (dump.status != 0 || dump.bytes.empty())
                            {
                                show_box("Save Single Sysex", "Failed to save sysex file.");
                                return false;
                            }
                            if (!write_file(target, dump.bytes.data(), dump.bytes.size()))
                                return false;
                            show_box("Save Single Sysex", "Saved " + target.getFileName() + " successfully");
                            return true;
                        });
}

} // namespace qvr_midi
