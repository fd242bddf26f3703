// Raw SysEx files: a stream of messages (a backup of the synthesizer) handed over as it is, once
// every message in it has been checked.
#include "presets/FileIO.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/SysexPattern.h"
#include "midi/sysex/Sysex_Processor.h"

namespace qvr_midi
{

// Returns offset and size pairs into the caller's bytes, not copies, so they are of use only while
// those bytes exist. F0 01 02 F7 F0 03 F7 gives (0, 4) and (4, 3).
FileIO::Raw_Messages FileIO::split_sysex_messages(const juce::uint8* bytes, size_t length,
                                                  const Sysex_Processor* rules)
{
    Raw_Messages out;
    if (bytes == nullptr || length == 0)
    {
        out.error = "the file is empty";
        return out;
    }
    size_t at = 0;
    while (at < length)
    {
        const auto number = juce::String((juce::int64)out.messages.size() + 1);
        // Nothing may stand between or after the messages: a single 00 behind a first message of
        // four bytes is reported as byte 4.
        if (bytes[at] != 0xF0)
        {
            out.error = "byte " + juce::String((juce::int64)at) + " is outside a SysEx message";
            break;
        }
        size_t end = at + 1;
        // Data bytes have the top bit clear, so the scan stops at the first status byte, whichever
        // it is. Anything but F7 there is an error, even a real-time byte.
        while (end < length && bytes[end] < 0x80)
            ++end;
        // The length is tested first, so a file cut off inside a message is not read past its end.
        if (end >= length || bytes[end] != 0xF7)
        {
            out.error = "message " + number + " does not end with F7";
            break;
        }
        // The size counts both F0 and F7.
        const auto size = end - at + 1;
        // Without rules only the framing is checked.
        if (rules != nullptr)
        {
            const auto problem = rules->check_raw_message(bytes + at, (int)size);
            if (problem.isNotEmpty())
            {
                out.error = "message " + number + ": " + problem;
                break;
            }
        }
        out.messages.emplace_back(at, size);
        at = end + 1;
    }
    // One bad message discards the list, so a caller gets the complete split or none of it.
    if (out.error.isNotEmpty())
        out.messages.clear();
    return out;
}

void FileIO::load_sysex_file(const juce::String& pattern, MIDIProcessor* processor, bool, Raw_Completion done)
{
    choose_file_to_load(
        "Load Sysex Bank", pattern, true,
        [processor, done = std::move(done)](juce::InputStream* stream, const juce::String& name)
        {
            auto* sysex = processor != nullptr ? processor->get_sysex_processor() : nullptr;
            std::vector<juce::uint8> start_pattern;
            if (sysex != nullptr)
            {
                // The header is copied while the formats are locked. The lock ends with this
                // block, before the file is read.
                auto lock = sysex->lock_formats();
                if (const auto* patch = sysex->get_formats().get_sysex_format(1, 0))
                    start_pattern = patch->match_header;
            }
            auto bytes = read_all(*stream, max_sysex_bytes);
            juce::String problem;
            if (!bytes)
                problem = "the file cannot be read";
            else if (!match_sysex_pattern(bytes->data(), (int)bytes->size(), start_pattern))
                problem = "it does not start like a dump of this synthesizer";
            else
                problem = split_sysex_messages(bytes->data(), bytes->size(), sysex).error;
            // Tested last, so a fault in the file itself is named first. Without a SysEx processor
            // no bytes are ever handed over.
            if (sysex == nullptr && problem.isEmpty())
                problem = "no synthesizer";
            if (problem.isNotEmpty())
            {
                show_box("Not a valid sysex file", name + "\n(" + problem + ")");
                // An empty result means failure. It cannot be mistaken for success, because
                // split_sysex_messages refuses an empty file.
                if (done)
                    done({});
                return;
            }
            // The file goes on whole and unchanged; the split served only as a check.
            if (done)
                done(std::move(*bytes));
        });
}

} // namespace qvr_midi
