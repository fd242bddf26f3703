// Requests, edit-buffer sends, uploads and dump messages of the dialect.
#include "device/VireSysexProcessor.h"

#include "midi/MIDIProcessor.h"
#include "platform/Folders.h"

namespace qvr_tq::Vire
{
namespace
{
/** Memory indexes whose bank byte stays a 7-bit data byte. */
bool valid_memory_index(int index)
{
    // The layout puts index / 128 + 1 in the bank byte, so the highest index allowed, 127 * 128 -
    // 1 = 16255, gives bank byte 127 and slot byte 127. One index more would need bank byte 128,
    // which has its top bit set.
    return index >= 0 && index < 127 * 128;
}

bool seven_bit(const juce::uint8* bytes, int length)
{
    // Inside a SysEx message a byte of 0x80 or above is a MIDI status byte, so an image holding
    // one would cut the dump short.
    for (int i = 0; i < length; ++i)
        if (bytes[i] >= 0x80)
            return false;
    return true;
}
} // namespace

Sysex_Processor::Sysex_Processor(qvr_midi::MIDIProcessor* m) : qvr_midi::Sysex_Processor(m) {}

Sysex_Processor::~Sysex_Processor() = default;

// Picks a command template by kind, patches its arguments and lets build_message frame it. The
// result is empty for an unknown kind or an argument out of range, and fetch turns that into a
// failed send.
std::vector<juce::uint8> Sysex_Processor::make_request(int kind, int value, bool from_memory, int index) const
{
    using namespace qvr_midi;
    std::vector<juce::uint8> body;
    switch (kind)
    {
    case 1:
    case 2:
        if (from_memory)
        {
            if (!valid_memory_index(index))
                return {};
            // The template is copied because the next two lines overwrite its argument bytes. For
            // index 300 the bank byte is 300 / 128 + 1 = 3 and the slot byte 300 % 128 = 44.
            body = (kind == 1 ? cmd_fetch_patch : cmd_fetch_multi).copy();
            body[4] = bank_byte_of(index);
            body[5] = slot_byte_of(index);
        }
        else
            body = (kind == 1 ? cmd_fetch_current_patch : cmd_fetch_current_multi).copy();
        break;
    case 4:
        if (index < 0 || index > 9)
            return {};
        // The flag, not an argument, selects the message: before the header has arrived value is
        // ignored, afterwards it must name one of the blocks 0 to 4.
        if (wave_header_received)
        {
            if (value < 0 || value > 4)
                return {};
            body = cmd_fetch_wavetable_block.copy();
            body[3] = static_cast<juce::uint8>(index);
            body[4] = static_cast<juce::uint8>(value);
        }
        else
        {
            // A header request names the wavetable with an offset of 64, so wavetable 9 goes out
            // as 73, while a block request carries the plain index.
            body = cmd_fetch_wavetable_header.copy();
            body[3] = static_cast<juce::uint8>(index + 64);
        }
        break;
    default:
        return {};
    }
    return build_message(body, true, true);
}

std::vector<juce::uint8> Sysex_Processor::make_dump(int kind, int index, const juce::uint8* image) const
{
    using namespace qvr_midi;
    // Index -1 is let through as the mark for the edit buffer; any other index has to fit the bank
    // and slot bytes.
    if ((kind != 1 && kind != 2) || image == nullptr || (index != -1 && !valid_memory_index(index)))
        return {};
    // The image arrives as a bare pointer, so the caller must guarantee this many readable bytes:
    // 510 for a patch, 1022 for a multi.
    const int length = kind == 2 ? multi_length : patch_length;
    if (!seven_bit(image, length))
        return {};
    std::vector<juce::uint8> body;
    if (index == -1)
        body = (kind == 2 ? cmd_current_multi_dump : cmd_current_patch_dump).copy();
    else
    {
        body = (kind == 2 ? cmd_multi_dump : cmd_patch_dump).copy();
        body[4] = bank_byte_of(index);
        body[5] = slot_byte_of(index);
    }
    // The image still has to follow the arguments, so the closing F7 is added by hand after it. A
    // patch dump comes to 16 + 510 + 1 = 527 bytes.
    auto message = build_message(body, true, false);
    message.insert(message.end(), image, image + length);
    message.push_back(0xF7);
    return message;
}

bool Sysex_Processor::fetch(int kind, int value, bool from_memory, int index, Event_Ptr event,
                            Request_Callback callback)
{
    if (kind != 4)
    {
        // Only a requester that waits on an event awaits the reply; it clears both when done.
        set_reply_event(event); // before sending: a fast reply must find it
        awaiting_reply = event != nullptr;
    }
    if (kind == 0)
        return true;

    const bool block = kind == 4 && wave_header_received;
    if (kind == 4)
    {
        // The read-back expects the answer to this request next; a request that stays unanswered
        // after its retries ends the read-back.
        juce::uint32 generation = 0;
        {
            std::lock_guard<std::mutex> lock(wave_mutex);
            wave_slot = index;
            // -1 stands for the header message; otherwise this is the number of the block being
            // requested.
            wave_next_block = block ? value : -1;
            generation = wave_generation;
        }
        std::weak_ptr<int> token = wave_token;
        // The wrapper takes over the caller's callback and runs it first, then reports to the
        // read-back. The generation, slot and block are captured by value, so the report describes
        // this request even if the shared state has moved on. The weak token is tested before the
        // member call because the processor may be gone by then.
        callback = [this, token, generation, index, value, block,
                    next = std::move(callback)](Request_Outcome outcome)
        {
            if (next)
                next(outcome);
            if (!token.expired())
                wave_request_failed(generation, index, block ? value : -1, outcome);
        };
    }
    auto message = make_request(kind, value, from_memory, index);
    juce::String label;
    if (kind == 1)
        label = from_memory ? "Fetch patch " + juce::String(index) : juce::String("Fetch current patch");
    else if (kind == 2)
        label = from_memory ? "Fetch multi patch " + juce::String(index)
                            : juce::String("Fetch current multi patch");
    else if (kind == 4)
        label = block ? "Fetch wavetable " + juce::String(index) + " block " + juce::String(value)
                      : "Fetch wavetable " + juce::String(index);
    if (message.empty())
    {
        log_text((label.isEmpty() ? juce::String("Fetch") : label) + ": invalid request");
        // For a wavetable request the callback is already the wrapper built above, so a refusal
        // here is reported to the read-back in the same way as a failed transmission.
        tell(callback, Request_Outcome::send_failed);
        return false;
    }
    if (kind == 4 && !block)
        wave_fetch_active = true;

    // A patch or multi request to the edit buffer is registered under index -1, whatever index was
    // passed; a wavetable request keeps its wavetable number.
    const int request_index = kind == 4 ? index : (from_memory ? index : -1);
    return send_request(kind, request_index, block ? value : -1, std::move(message), label, std::move(event),
                        std::move(callback));
}

// Builds the dump while the formats are locked, then sends the finished copy after the lock is
// released. A null image means the format's own data, which may only be read under that lock.
bool Sysex_Processor::send_current(int kind, int part, const juce::uint8* image)
{
    std::vector<juce::uint8> message;
    {
        auto lock = lock_formats();
        auto* format = find_format(kind, part);
        if (format == nullptr || format->get_data() == nullptr)
            return false;
        // From here on the format found decides the kind, so the dump length, the label, the file
        // name and the read-back all agree with it.
        kind = format->kind;
        message = make_dump(kind, -1, image != nullptr ? image : format->get_data());
    }
    const juce::String label = kind == 2 ? "Send current multi" : "Send current patch";
    if (message.empty())
    {
        log_text(label + ": not sent (the image holds bytes that are not SysEx data)", true);
        return false;
    }
    const bool sent = send_labelled(message, label);
    if (sent && save_sysex_files)
        write_sent_file(kind, message);
    // The dump comparison: the synthesizer's edit buffer is read back shortly after and compared
    // with what was sent (a timer, so the sending thread never waits).
    if (sent && midi != nullptr && midi->sysex_diff.load())
    {
        // Only the image is kept, without the 16 leading bytes and the final F7: 527 - 16 - 1 =
        // 510 bytes for a patch. This happens before the timer is started, so the image is in
        // place when the reply comes.
        keep_sent_image(message.data() + header_length, (int)message.size() - header_length - 1);
        std::weak_ptr<int> token = wave_token;
        // The timer's function runs later on the message thread, hence the token check before this
        // is used. The fetch asks for the edit buffer, where the dump was sent.
        juce::Timer::callAfterDelay(100,
                                    [this, token, kind, part]
                                    {
                                        if (!token.expired())
                                            fetch(kind, part, false, -1);
                                    });
    }
    return sent;
}

bool Sysex_Processor::upload(int kind, int part, const juce::uint8* image, int target, Event_Ptr done)
{
    std::vector<juce::uint8> message;
    {
        auto lock = lock_formats();
        auto* format = find_format(kind, part);
        if (format == nullptr || format->get_data() == nullptr)
            return false;
        kind = format->kind;
        message = make_dump(kind, target, image != nullptr ? image : format->get_data());
    }
    const juce::String label = (kind == 2 ? "Upload multi patch: " : "Upload patch: ") + juce::String(target);
    if (message.empty())
    {
        log_text(label + ": not sent (invalid slot or image)", true);
        return false;
    }
    const bool sent = send_labelled(message, label);
    // The event marks that the message was sent; nothing here waits for the synthesizer to confirm
    // the store.
    if (sent && done != nullptr)
        done->signal();
    return sent;
}

bool Sysex_Processor::upload_patch(int kind, int part, bool from_store, int source, int target, int,
                                   bool use_format_image, Event_Ptr done)
{
    // This comes before both branches, so a format image is also stored at the source index when
    // no target is given.
    if (target == -1)
        target = source;
    if (use_format_image)
        return upload(kind, part, nullptr, target, std::move(done));
    std::vector<juce::uint8> image;
    if (!hooks.preset_image || !hooks.preset_image(kind, from_store ? source : -1, image))
        return false;
    const int needed = kind == 2 ? multi_length : patch_length;
    // make_dump cannot see the vector's size, so a short image must be stopped here or it would
    // read past the end. Extra bytes are ignored.
    if (static_cast<int>(image.size()) < needed)
        return false;
    return upload(kind, part, image.data(), target, std::move(done));
}

Sysex_Processor::Dump_Message Sysex_Processor::build_dump(const juce::uint8* image, int index, int kind)
{
    // Any kind other than 2 is treated as a patch, so make_dump never refuses the kind here.
    kind = kind == 2 ? 2 : 1;
    const int length = kind == 2 ? multi_length : patch_length;
    // Declared outside the branch because image may point into it until make_dump has copied the
    // bytes.
    std::vector<juce::uint8> live;
    if (image == nullptr)
    {
        live.assign(static_cast<size_t>(length), 0);
        // The hook is the first source of the live values; the registered format's data is used
        // only when there is no hook or it declines.
        if (!hooks.store_live_image || !hooks.store_live_image(kind, live.data(), length))
        {
            auto lock = lock_formats();
            const auto* format = get_formats().get_sysex_format(kind, 0);
            if (format == nullptr || format->get_data() == nullptr)
                return {};
            std::copy(format->data.begin(), format->data.begin() + length, live.begin());
        }
        image = live.data();
    }
    Dump_Message out;
    out.bytes = make_dump(kind, index, image);
    if (out.bytes.empty())
        return {};
    out.status = 0;
    return out;
}

Sysex_Processor::Dump_Message Sysex_Processor::dump_message_for_index(int index)
{
    std::vector<juce::uint8> image;
    // Besides a missing hook or image, an image under 510 bytes is refused, since build_dump
    // receives only a pointer. The index also becomes the dump's address, with -1 giving an
    // edit-buffer dump.
    if (!hooks.preset_image || !hooks.preset_image(1, index, image) || image.size() < patch_length)
        return {};
    return build_dump(image.data(), index, 1);
}

void Sysex_Processor::write_sent_file(int kind, const std::vector<juce::uint8>& message)
{
    auto file =
        qvr_platform::Folders::documents().getChildFile(kind == 2 ? "multi_send.syx" : "patch_send.syx");
    file.getParentDirectory().createDirectory();
    // The contents are replaced on each send, so each of the two files holds just the latest dump
    // of its kind.
    file.replaceWithData(message.data(), message.size());
}

} // namespace qvr_tq::Vire
