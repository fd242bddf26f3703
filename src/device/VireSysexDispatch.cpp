// The dispatcher of received messages: classification by header and command, exact lengths,
// and the dumps that answer outstanding requests.
#include "device/VireSysexProcessor.h"

namespace qvr_tq::Vire
{
namespace
{
// Sorts received messages by port, header and command byte and passes dumps and wavetable messages
// to their handlers. The data comes without the framing F0 and F7, so offsets are one lower than
// in the whole message and lengths two shorter. For a patch or multi, take_dump checks the length,
// the format and the memory address, then claims the matching request, stores the image and
// finishes the claim with the outcome.
void ignored(qvr_midi::Scan_Result& result)
{
    result.log = true;
    result.complete = true;
    result.processed = false;
}

} // namespace

void Sysex_Processor::refuse(qvr_midi::Scan_Result& result, const juce::String& reason)
{
    refuse_reply(result, reason); // the scan reports it, once
}

void Sysex_Processor::process_sysex(qvr_midi::Scan_Result& result, int port, const juce::uint8* data,
                                    int length, bool flag)
{
    result.lines = -1;
    if (port != 0 && port != 5)
    {
        result = {};
        return;
    }

    // Bytes 1-8: the current mode's header without F0, and the command.
    const auto header = make_header(false);
    const int header_bytes = static_cast<int>(header.size());
    // The length test comes first because it guarantees that std::equal has enough bytes and that
    // the command byte at data[header_bytes] exists. A message with the other mode's header is
    // ignored here too.
    if (data == nullptr || length <= header_bytes || !std::equal(header.begin(), header.end(), data))
    {
        ignored(result);
        return;
    }

    switch (data[header_bytes])
    {
    case 0x00:
    case 0x01:
        take_dump(result, 1, data[header_bytes] == 0x01, data, length, flag);
        return;
    case 0x02:
    case 0x03:
        take_dump(result, 2, data[header_bytes] == 0x03, data, length, flag);
        return;
    case 0x07:
        take_wave_header(result, data, length);
        return;
    case 0x06:
        take_wave_block(result, data, length);
        return;
    default:
        ignored(result);
        return;
    }
}

bool Sysex_Processor::take_dump(qvr_midi::Scan_Result& result, int kind, bool memory, const juce::uint8* data,
                                int length, bool replay)
{
    // Sets the outcome for the early returns below: a dump counts as processed only once it has
    // been stored.
    ignored(result);
    const int image_length = kind == 2 ? multi_length : patch_length;
    // A whole dump is header, image and one closing byte; without F0 and F7 that leaves
    // header_length + image_length - 1. The report below adds the two back.
    if (length != header_length + image_length - 1)
    {
        refuse(result, juce::String(kind == 2 ? "multi" : "patch") + " dump of " + juce::String(length + 2) +
                           " bytes (a dump has " + juce::String(header_length + image_length + 1) + ")");
        return false;
    }

    // The name fields are copied while the lock is held, so the name can be read from the image
    // later without the lock.
    qvr_midi::Sysex_Buffer shape(nullptr, {});
    {
        auto lock = lock_formats();
        const auto* format = get_formats().get_sysex_format(kind, 0);
        if (format == nullptr || format->length != image_length)
            return false;
        shape.name_offset = format->name_offset;
        shape.name_length = format->name_length;
        shape.length = format->length;
        shape.default_name = format->default_name;
    }

    // Message bytes 12 and 13 (data bytes 11 and 12): bank byte and slot byte.
    const int index = memory ? (data[11] - 1) * 128 + data[12] : -1;
    // Bank byte 2 with slot byte 2 gives 130. A bank byte of 0 gives -128 to -1, which must stop
    // here because a negative index means the edit buffer further on.
    if (memory && index < 0)
        return false;
    // The claim comes before storing, so a dump nobody asked for can't overwrite an entry; a
    // replay may go on without one.
    auto claim = claim_request(kind, index, -1);
    if (!claim.valid && !replay)
    {
        // Not asked for: while a dump of this kind is awaited, the reply names another slot.
        if (outstanding_requests(kind) > 0)
            refuse(result, juce::String(kind == 2 ? "multi" : "patch") + " dump of " +
                               (index >= 0 ? "memory " + juce::String(index) : juce::String("the edit buffer")) +
                               ", which was not asked for");
        return false;
    }

    const juce::uint8* image = data + header_length - 1;
    bool stored = true;
    if (hooks.store_dump)
        stored = hooks.store_dump(kind, index, image, image_length);
    else
    {
        // The lock was released after the shape was copied, so the format is looked up and its
        // length checked again.
        auto lock = lock_formats();
        auto* format = get_formats().get_sysex_format(kind, 0);
        stored = format != nullptr && format->length == image_length;
        if (stored)
            std::copy(image, image + image_length, format->data.begin());
    }

    if (stored && !memory)
    {
        fetch_complete(nullptr, shape.get_name(image), kind);
        signal_reply_event();
    }
    // The claim is finished with the result of storing, so a failed store ends the request as
    // well.
    finish_request(claim, stored);
    result.processed = stored;
    return stored;
}

} // namespace qvr_tq::Vire
