// The user wavetables on the wire: the read-back chain (header of wavetable n, its five blocks,
// then the next wavetable), its reassembly into wavetable files, and sending a file to a slot.
#include "device/VireSysexProcessor.h"

#include "device/VireWavetables.h"

namespace qvr_tq::Vire
{
namespace
{
/** A wavetable message of the chain: shown in the monitor, no follow-ups of the scan. */
void wave_result(qvr_midi::Scan_Result& result, bool processed)
{
    // Not complete, because more messages of the chain may follow; `processed` tells an accepted
    // message from one whose slot or block number is out of range.
    result.log = true;
    result.complete = false;
    result.processed = processed;
}

void ignored_wave(qvr_midi::Scan_Result& result)
{
    result.log = true;
    result.complete = true;
    result.processed = false;
}

/** F0, the message's data bytes with the slot byte (message byte 14) set to 00, F7. */
void append_message(std::vector<juce::uint8>& buffer, const juce::uint8* data, int length)
{
    // `data` comes without F0 and F7, so data[i] is message byte i + 1, and start + 13 is message
    // byte 14. Clearing the slot there makes the stored bytes the same whichever slot the
    // wavetable was read from.
    buffer.push_back(0xF0);
    const auto start = buffer.size();
    buffer.insert(buffer.end(), data, data + length);
    buffer[start + 13] = 0x00;
    buffer.push_back(0xF7);
}

// The name is in message bytes 15 to 21, which are data[14] to data[20]; trailing blanks are cut
// off.
juce::String header_name(const juce::uint8* data)
{
    juce::String name;
    for (int i = 0; i < Wavetable::name_length; ++i)
        name += static_cast<juce::juce_wchar>(data[14 + i] & 0x7F);
    return name.trimEnd();
}
} // namespace

// Starts the chain at the header of slot 0. From there each accepted message requests the next
// one, so a full run takes 10 x (1 + 5) = 60 replies. Raising the generation makes failure reports
// from an earlier run stale.
bool Sysex_Processor::start_wave_readback()
{
    {
        std::lock_guard<std::mutex> lock(wave_mutex);
        ++wave_generation;
        wave_buffer.clear();
    }
    wave_header_received = false;
    wave_fetch_active = true;
    return request_wave(0, -1);
}

bool Sysex_Processor::request_wave(int slot, int block)
{
    // Block -1 stands for the header. fetch gets block 0 for the header and for the first block
    // alike, so this flag, set before the request goes out, records which one is awaited and opens
    // or shuts take_wave_block.
    wave_header_received = block >= 0;
    return fetch(4, std::max(block, 0), false, slot);
}

void Sysex_Processor::wave_request_failed(juce::uint32 generation, int slot, int block,
                                          Request_Outcome outcome)
{
    // Other outcomes do not end the read-back.
    if (outcome != Request_Outcome::timed_out && outcome != Request_Outcome::send_failed)
        return;
    {
        // A report counts only for the run it was made in. The lock ends with this block because
        // end_wave_readback takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(wave_mutex);
        if (generation != wave_generation || !wave_fetch_active)
            return;
    }
    const juce::String what = block < 0 ? juce::String(" header") : " block " + juce::String(block);
    log_text("Wavetable " + juce::String(slot) + what +
                 (outcome == Request_Outcome::timed_out ? ": no reply from the synthesizer"
                                                        : ": request not sent") +
                 "; wavetable read-back abandoned",
             true);
    end_wave_readback(false);
}

void Sysex_Processor::end_wave_readback(bool complete)
{
    {
        std::lock_guard<std::mutex> lock(wave_mutex);
        // Requests of the run that ends here carry the old generation, so their late failure
        // reports are dropped.
        ++wave_generation;
        wave_slot = -1;
        wave_next_block = -1;
        wave_buffer.clear();
    }
    wave_header_received = false;
    wave_fetch_active = false;
    // Called after the state is reset and the mutex released, so the callback may itself call
    // methods that lock wave_mutex, such as get_wave_buffer.
    if (on_wave_readback_end)
        on_wave_readback_end(complete);
}

std::vector<juce::uint8> Sysex_Processor::get_wave_buffer() const
{
    std::lock_guard<std::mutex> lock(wave_mutex);
    return wave_buffer;
}

void Sysex_Processor::take_wave_header(qvr_midi::Scan_Result& result, const juce::uint8* data, int length)
{
    if (!wave_fetch_active)
    {
        ignored_wave(result);
        return;
    }
    // The expected length is less 2 because F0 and F7 are not in `data`.
    if (length != wave_header_length - 2)
    {
        refuse(result, "wavetable header of " + juce::String(length + 2) + " bytes");
        return;
    }
    // A received header carries its slot plus 64: 64 to 73 give slots 0 to 9.
    const int n = data[13] - 64;
    if (n < 0 || n > 9)
    {
        wave_result(result, false);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(wave_mutex);
        // -1 as the next block means that a header is due; a header arriving while a block is due
        // is refused without touching the buffer.
        if (n != wave_slot || wave_next_block != -1)
        {
            refuse(result, "wavetable header " + juce::String(n) + " out of order");
            return;
        }
    }
    // Claimed before anything is stored, so an answer without a valid claim leaves the name and
    // the buffer unchanged.
    auto claim = claim_request(4, n, -1);
    if (!claim.valid)
    {
        ignored_wave(result); // a repeated answer to a request already taken
        return;
    }

    const auto name = header_name(data);
    if (auto* store = wavetables.load())
        if (auto* wave = store->get_wavetable(n))
        {
            // A provisional name: finish_wavetable replaces it when the lookup knows the image.
            wave->set_name(name, false);
            store->names_changed(false);
            result.text = "Wavetable " + juce::String(n) + ": " + name;
        }
    {
        std::lock_guard<std::mutex> lock(wave_mutex);
        // The buffer holds one wavetable at a time, and the reserve fits all of it: 23 + 5 x 531 =
        // 2678 bytes.
        wave_buffer.clear();
        wave_buffer.reserve(Wavetable::file_length);
        append_message(wave_buffer, data, length);
    }
    finish_request(claim, true);
    request_wave(n, 0);
    wave_result(result, true);
}

void Sysex_Processor::take_wave_block(qvr_midi::Scan_Result& result, const juce::uint8* data, int length)
{
    // Shut while a header is awaited, so a stray block between two wavetables is ignored.
    if (!wave_header_received)
    {
        ignored_wave(result);
        return;
    }
    if (length != wave_block_length - 2)
    {
        refuse(result, "wavetable block of " + juce::String(length + 2) + " bytes");
        return;
    }
    // Unlike the header, a block carries its slot plain, without the 64; its block number follows
    // in message byte 15.
    const int w = data[13], k = data[14];
    if (w > 9 || k > 4)
    {
        wave_result(result, false);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(wave_mutex);
        if (w != wave_slot || k != wave_next_block)
        {
            refuse(result, "wavetable " + juce::String(w) + " block " + juce::String(k) + " out of order");
            return;
        }
    }
    auto claim = claim_request(4, w, k);
    if (!claim.valid)
    {
        ignored_wave(result);
        return;
    }

    std::vector<juce::uint8> file;
    {
        std::lock_guard<std::mutex> lock(wave_mutex);
        append_message(wave_buffer, data, length);
        // The last block completes the file. It is copied under the lock, so finish_wavetable can
        // work on it after the mutex is released.
        if (k == 4)
            file = wave_buffer;
    }
    finish_request(claim, true);
    wave_result(result, true);

    if (k < 4)
    {
        request_wave(w, k + 1);
        return;
    }
    wave_header_received = false;
    // The file is stored before the next header is requested. A file that fails its check is
    // logged and the chain still goes on to the next slot.
    finish_wavetable(w, file);
    if (w < 9)
        request_wave(w + 1, -1);
    else
        end_wave_readback(true);
}

void Sysex_Processor::finish_wavetable(int slot, const std::vector<juce::uint8>& file)
{
    if (!Wavetable::is_wavetable_file(file.data(), file.size()))
    {
        log_text("Wavetable " + juce::String(slot) + ": the received messages do not form a wavetable file",
                 true);
        return;
    }
    // Skips the 8 header bytes; the copies below stop before the final F7, since 2678 - 8 - 1 =
    // 2669.
    const auto* image = file.data() + 8;
    {
        // The format's own data gets the image too. The length test guards the fixed-size copy,
        // and this lock is released before set_image takes the wavetable's lock.
        auto lock = lock_formats();
        if (auto* format = get_formats().get_sysex_format(4, 0);
            format != nullptr && format->length == Wavetable::image_length)
            std::copy(image, image + Wavetable::image_length, format->data.begin());
    }
    auto* store = wavetables.load();
    auto* wave = store != nullptr ? store->get_wavetable(slot) : nullptr;
    if (wave == nullptr || !wave->set_image(image, Wavetable::image_length))
        return;
    // The digest covers the name bytes inside the image as well, so renaming a wavetable changes
    // its id, while the cleared slot bytes keep the slot out of it.
    const auto known = store->lookup_name(Wavetables::digest_of(image, Wavetable::image_length));
    if (known.isNotEmpty())
    {
        wave->set_name(known, false);
        store->names_changed(false);
    }
}

bool Sysex_Processor::send_wave(int slot, const juce::MemoryBlock& file)
{
    const auto* bytes = static_cast<const juce::uint8*>(file.getData());
    if (slot < 0 || slot > 9 || !Wavetable::is_wavetable_file(bytes, file.getSize()))
        return false;
    // Whatever synthesizer made the file, it goes out in the dialect of the current mode.
    const auto header = make_header(true);
    // Copies one message out of the file, puts the current mode's header over its start and writes
    // the slot plain, 0 to 9, into byte 14. The file itself is not changed.
    auto send_one = [&](int offset, int length, const juce::String& label)
    {
        std::vector<juce::uint8> message(bytes + offset, bytes + offset + length);
        std::copy(header.begin(), header.end(), message.begin());
        message[14] = static_cast<juce::uint8>(slot);
        return send_labelled(message, label);
    };
    // Used for the label only; the name reaches the synthesizer within the header message.
    juce::String name;
    for (int i = 15; i < 15 + Wavetable::name_length; ++i)
        name += static_cast<juce::juce_wchar>(bytes[i]);
    bool sent =
        send_one(0, Wavetable::header_message, "Send wave: " + juce::String(slot) + ": name: " + name);
    // Block k starts at 23 + 531 x k, so block 2 is at 1085. The first failed send stops the loop,
    // and the messages before it have already gone out.
    for (int k = 0; k < Wavetable::blocks && sent; ++k)
        sent = send_one(Wavetable::header_message + Wavetable::block_message * k, Wavetable::block_message,
                        "Send wave: " + juce::String(slot) + ": part " + juce::String(k + 1));
    return sent;
}

} // namespace qvr_tq::Vire
