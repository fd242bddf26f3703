/*
 * Plays the instrument's end of a MIDI link: messages reach it through the endpoint's receive
 * callback, read or change patches, multis, wavetables and tunings held in memory, and are
 * answered with SysEx on the same endpoint. on_message() parts SysEx from channel messages;
 * on_sysex() handles the universal messages and passes those with the mode's header to
 * on_dialect(). Answers to requests go through reply(), where silence, drops, cuts and delays act;
 * delayed ones wait in a list until drain() or release_due() sends them. Locking methods call one
 * another, so the mutex is recursive.
 */
#include "SynthSimulator.h"

#include "SimControllerMap.h"

#include "platform/Clock.h"

namespace tq_sim
{
namespace
{
// Fills exactly `length` bytes, padding a short name with spaces and cutting a long one, so no old
// byte of the field remains. "Sim 001" in a field of 16 gives 7 characters and 9 spaces. The image
// must already reach offset + length.
void write_name(std::vector<juce::uint8>& image, int offset, const juce::String& name, int length)
{
    for (int i = 0; i < length; ++i)
        image[static_cast<size_t>(offset + i)] =
            i < name.length() ? static_cast<juce::uint8>(name[i] & 0x7F) : 0x20;
}

std::vector<juce::uint8> pseudo_random(int count, int seed)
{
    std::vector<juce::uint8> out(static_cast<size_t>(count));
    // The product is unsigned and wraps, so a negative or large seed is well defined. Seed 0
    // leaves the constant itself, which matters because a xorshift state of zero would stay zero.
    juce::uint32 x = 2463534242u ^ static_cast<juce::uint32>(seed * 2654435761u);
    for (auto& b : out)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // SysEx data bytes must stay below 0x80, so just the low seven bits are kept and the
        // images can go into a dump unchanged.
        b = static_cast<juce::uint8>(x & 0x7F);
    }
    return out;
}
} // namespace

Synth_Simulator::Synth_Simulator(qvr_platform::InMemoryMidiDevices& d, const juce::String& device_name,
                                 Mode m)
    : devices(d), mode(m)
{
    // Tests may have registered the device already; reusing it puts the simulator on the same
    // endpoint as the code under test.
    endpoint = devices.find(device_name);
    if (endpoint == nullptr)
        endpoint = &devices.add_device(device_name);

    // The seeds lie in separate ranges: patches 0 to 511, multis 10000 to 10511, wavetables 20000
    // to 20009. No two images share a seed, and each run yields the same contents.
    for (int i = 0; i < memory_slots; ++i)
    {
        patches.push_back(make_patch("Sim " + juce::String(i + 1).paddedLeft('0', 3), i));
        auto multi_image = pseudo_random(multi_length, 10000 + i);
        // The multi's name field is bytes 395 to 410 of its image, not the start as in a patch.
        write_name(multi_image, 395, "Sim Multi " + juce::String(i + 1), 16);
        multis.push_back(std::move(multi_image));
    }
    edit = patches[0];
    edit_multi_image = multis[0];
    // A name such as "Wave 3 " is exactly the seven characters of a wavetable header; the trailing
    // space fills the field, so the name is unchanged by a trip through a header message.
    for (int w = 0; w < wavetables; ++w)
        waves.push_back({"Wave " + juce::String(w) + " ", pseudo_random(5 * wave_block_bytes, 20000 + w)});
    for (int t = 0; t < tuning_tables; ++t)
    {
        Tuning table;
        table.name = "Tuning " + juce::String(t + 1);
        for (int n = 0; n < 128; ++n)
        {
            table.note[static_cast<size_t>(n)] = n;
            // Offsets stay within 0 to 255, the eight bits the dump can carry, and differ between
            // neighbouring notes and tables. Note 40 of the first table gets 280 % 256 = 24.
            table.offset[static_cast<size_t>(n)] = (n * 7 + t) % 256;
        }
        tunings.push_back(table);
    }

    // Registered last, because from here on a message may arrive and index the tables filled
    // above.
    endpoint->set_on_receive([this](const juce::MidiMessage& message) { on_message(message); });
}

Synth_Simulator::~Synth_Simulator()
{
    // The flag must be set before the join, since the release loop ends only when it sees it. The
    // thread uses the endpoint and the held replies, so it has to be gone before they are.
    quit = true;
    if (release_thread.joinable())
        release_thread.join();
    // The callback captures this object; left in place, it would be called on a destroyed
    // simulator.
    endpoint->set_on_receive(nullptr);
}

// Both headers are eight bytes long, so the command byte is at index 8 in either mode.
// on_dialect() and count_received() rely on that, and the fixed positions they read would shift
// with a header of another length.
std::vector<juce::uint8> Synth_Simulator::header_of(Mode m)
{
    if (m == Mode::zurezu)
        return {0xF0, 0x00, 0x20, 0x29, 0x01, 0x11, 0x01, 0x33};
    return {0xF0, 0x00, 0x20, 0x29, 0x01, 0x10, 0x00, 0x7E};
}

std::vector<juce::uint8> Synth_Simulator::make_patch(const juce::String& name, int seed)
{
    auto image = pseudo_random(patch_length, seed);
    write_name(image, 0, name, 16);
    return image;
}

// The length is 6 lead bytes, 16 name bytes, 128 x 3 note bytes, checksum and F7, which makes 408.
// on_sysex() recognises a tuning upload by that same length.
std::vector<juce::uint8> Synth_Simulator::make_tuning_dump(const Tuning& table, int program)
{
    std::vector<juce::uint8> out{0xF0, 0x7E, 0x00, 0x08, 0x01, static_cast<juce::uint8>(program & 0x7F)};
    for (int i = 0; i < 16; ++i)
        out.push_back(i < table.name.length() ? static_cast<juce::uint8>(table.name[i] & 0x7F) : 0x20);
    for (int n = 0; n < 128; ++n)
    {
        // The 8-bit offset travels as the top of a 14-bit fraction: its upper seven bits in one
        // byte, its lowest bit as bit 6 of the next. Offset 201 becomes 100 and 64, and on_sysex()
        // turns them back with (100 x 128 + 64) / 64 = 201.
        const int offset = table.offset[static_cast<size_t>(n)];
        out.push_back(static_cast<juce::uint8>(table.note[static_cast<size_t>(n)] & 0x7F));
        out.push_back(static_cast<juce::uint8>((offset >> 1) & 0x7F));
        out.push_back(static_cast<juce::uint8>((offset << 6) & 0x7F));
    }
    // The checksum is the XOR of the bytes after F0 up to the last note byte, so it has to be
    // computed before it and F7 are appended.
    juce::uint8 sum = 0;
    for (size_t i = 1; i < out.size(); ++i)
        sum ^= out[i];
    out.push_back(sum & 0x7F);
    out.push_back(0xF7);
    return out;
}

// --- Memory ------------------------------------------------------------------------------------

std::vector<juce::uint8> Synth_Simulator::patch(int index) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // The caller gets a copy, which later uploads or controllers cannot change under it. An index
    // outside 0 to 511 gives an empty vector.
    return valid_index(index) ? patches[static_cast<size_t>(index)] : std::vector<juce::uint8>{};
}

void Synth_Simulator::set_patch(int index, const std::vector<juce::uint8>& image)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // A bad index or size is ignored without notice. Keeping stored images at exactly 510 bytes is
    // what allows dumps of fixed length and lets apply() check an offset against patch_length
    // alone.
    if (valid_index(index) && image.size() == patch_length)
        patches[static_cast<size_t>(index)] = image;
}

std::vector<juce::uint8> Synth_Simulator::edit_patch() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return edit;
}

void Synth_Simulator::set_edit_patch(const std::vector<juce::uint8>& image)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (image.size() == patch_length)
        edit = image;
}

std::vector<juce::uint8> Synth_Simulator::multi(int index) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return valid_index(index) ? multis[static_cast<size_t>(index)] : std::vector<juce::uint8>{};
}

void Synth_Simulator::set_multi(int index, const std::vector<juce::uint8>& image)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Same rule as for patches, with 1022 bytes; a multi of another size leaves the slot as it
    // was.
    if (valid_index(index) && image.size() == multi_length)
        multis[static_cast<size_t>(index)] = image;
}

std::vector<juce::uint8> Synth_Simulator::edit_multi() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return edit_multi_image;
}

void Synth_Simulator::set_edit_multi(const std::vector<juce::uint8>& image)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (image.size() == multi_length)
        edit_multi_image = image;
}

Synth_Simulator::Wavetable Synth_Simulator::wavetable(int slot) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // An unknown slot gives a table with an empty name and no data, not one of 2570 zero bytes.
    return slot >= 0 && slot < wavetables ? waves[static_cast<size_t>(slot)] : Wavetable{};
}

void Synth_Simulator::set_wavetable(int slot, const Wavetable& table)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // The data must be the full 5 x 514 = 2570 bytes, because block uploads and block messages
    // index into it without a further size check. The name may have any length; the header message
    // pads or cuts it to seven.
    if (slot >= 0 && slot < wavetables && table.data.size() == 5 * wave_block_bytes)
        waves[static_cast<size_t>(slot)] = table;
}

Synth_Simulator::Tuning Synth_Simulator::tuning(int index) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return index >= 0 && index < tuning_tables ? tunings[static_cast<size_t>(index)] : Tuning{};
}

void Synth_Simulator::set_tuning(int index, const Tuning& table)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (index >= 0 && index < tuning_tables)
        tunings[static_cast<size_t>(index)] = table;
}

// --- Behaviour ---------------------------------------------------------------------------------

void Synth_Simulator::set_silent(bool s)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Read in reply() alone, so replies already held when silence begins still go out, as do
    // messages the instrument sends unasked.
    silent = s;
}

void Synth_Simulator::delay_replies_by_drains(int drains)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // The two kinds of delay exclude each other: setting one clears the other, and 0 turns
    // delaying off. Replies already held keep the rule they were queued under.
    delay_drains = std::max(0, drains);
    delay_ms = 0;
}

void Synth_Simulator::delay_replies_by_ms(int ms)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    delay_ms = std::max(0, ms);
    delay_drains = 0;
}

void Synth_Simulator::drop_next_replies(int n)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Replaces the count still open instead of adding to it; 0 cancels it.
    drop_count = std::max(0, n);
}

void Synth_Simulator::truncate_next_replies(int n, int keep)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    truncate_count = std::max(0, n);
    // At least one byte is kept so that the F0 survives and the cut reply is still a SysEx
    // message.
    truncate_keep = std::max(1, keep);
}

void Synth_Simulator::set_identity(Identity id)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    identity = id;
}

void Synth_Simulator::set_echo_controllers(bool e)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    echo = e;
}

// Works in two steps: due replies are moved out of the list under the lock, then sent after it is
// released, so this method does not hold the mutex while the endpoint runs. Replies held by drain
// count are left for drain().
int Synth_Simulator::release_due()
{
    std::vector<std::vector<juce::uint8>> due;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        const auto now = qvr_platform::millis();
        for (auto it = held.begin(); it != held.end();)
        {
            // An elapsed value in the upper half of the 32-bit range counts as a time still ahead.
            // With a wrapping difference, a reply due in 5 ms reads as 0xFFFFFFFB and waits, and
            // the test still works when the millisecond counter rolls over.
            const bool ready = it->by_time && qvr_platform::elapsed_ms(now, it->due) < 0x80000000u;
            if (ready)
            {
                due.push_back(std::move(it->bytes));
                it = held.erase(it);
            }
            else
                ++it;
        }
        // reply() does not count a reply it holds, so it is counted here, when it leaves.
        replies += static_cast<int>(due.size());
    }
    for (const auto& bytes : due)
        endpoint->send(juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size())));
    return static_cast<int>(due.size());
}

// The order matters: replies whose drains have passed go out first, then those due by time, and
// only then is the queue delivered, so whatever is released in this call also arrives in this
// call.
int Synth_Simulator::drain()
{
    // A reply held for n drains lets n drains pass and goes out with the next one.
    std::vector<std::vector<juce::uint8>> due;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        for (auto it = held.begin(); it != held.end();)
        {
            if (!it->by_time && it->drains_left <= 0)
            {
                due.push_back(std::move(it->bytes));
                it = held.erase(it);
                continue;
            }
            // With a delay of 2, the first call leaves 1, the second leaves 0 and the third sends.
            if (!it->by_time)
                --it->drains_left;
            ++it;
        }
        replies += static_cast<int>(due.size());
    }
    for (const auto& bytes : due)
        endpoint->send(juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size())));
    release_due();
    int delivered = 0;
    // One pass may not be enough, since a delivered message can make its receiver send a request
    // whose answer is queued in turn. The loop ends when a pass delivers nothing.
    for (int n = devices.drain(); n > 0; n = devices.drain())
        delivered += n;
    return delivered;
}

void Synth_Simulator::start_release_thread()
{
    // Assigning to a std::thread that is still joinable ends the program, so a second call does
    // nothing.
    if (release_thread.joinable())
        return;
    release_thread = std::thread(
        [this]
        {
            while (!quit)
            {
                release_due();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
}

// The filters apply in a fixed order: silence, drop, cut, delay. A silenced reply uses up neither
// the drop nor the cut count, a dropped one does not use up a cut, and a cut reply can still be
// delayed.
void Synth_Simulator::reply(std::vector<juce::uint8> bytes)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (silent || bytes.empty())
        return;
    if (drop_count > 0)
    {
        --drop_count;
        return;
    }
    // A reply no longer than the limit passes whole and is not counted. Keeping 10 bytes of a
    // 527-byte dump sends 11, as the F7 is added to close the message.
    if (truncate_count > 0 && truncate_keep < static_cast<int>(bytes.size()))
    {
        --truncate_count;
        bytes.resize(static_cast<size_t>(truncate_keep));
        bytes.push_back(0xF7);
    }
    if (delay_drains > 0 || delay_ms > 0)
    {
        Held h;
        h.bytes = bytes;
        h.drains_left = delay_drains;
        h.by_time = delay_ms > 0;
        // The sum may wrap past 32 bits; the comparison in release_due() allows for it.
        h.due = qvr_platform::millis() + static_cast<juce::uint32>(delay_ms);
        held.push_back(std::move(h));
        return;
    }
    ++replies;
    endpoint->send(juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size())));
}

// Sends directly instead of through reply(), so silence, drops and delays do not touch it and
// replies_sent() does not count it. Patch 130 goes out as bank 2, slot 2; a negative index sends
// the edit buffer, and others must be below memory_slots.
void Synth_Simulator::send_patch_dump(int index)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    const auto bytes = index < 0
                           ? dump(0x00, 0, 0, edit)
                           : dump(0x01, index / 128 + 1, index % 128, patches[static_cast<size_t>(index)]);
    endpoint->send(juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size())));
}

// --- Receiving ---------------------------------------------------------------------------------

void Synth_Simulator::on_message(const juce::MidiMessage& message)
{
    if (message.isSysEx())
    {
        // JUCE's raw data includes F0 and F7, so the byte positions in the SysEx handlers count
        // from F0 at index 0.
        const auto* raw = message.getRawData();
        on_sysex(std::vector<juce::uint8>(raw, raw + message.getRawDataSize()));
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        midi_log.push_back(message);
    }
    if (message.isController())
    {
        on_controller(message.getChannel(), message.getControllerNumber(), message.getControllerValue());
        bool echo_it = false;
        {
            // The setting is copied under the lock and the echo sent after it, once the controller
            // has been applied to the edit buffer.
            std::lock_guard<std::recursive_mutex> lock(mutex);
            echo_it = echo;
        }
        if (echo_it)
            endpoint->send(message);
    }
    else if (message.isProgramChange())
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        // Without a bank select the channel is in bank 1; count() is asked first because
        // operator[] would insert bank 0. Bank 2 with program 5 loads index 133, while bank 0 or a
        // bank above 4 falls outside the memory and changes nothing.
        const int b = bank.count(message.getChannel()) ? bank[message.getChannel()] : 1;
        const int index = (b - 1) * 128 + message.getProgramChangeNumber();
        if (valid_index(index))
            edit = patches[static_cast<size_t>(index)];
    }
}

// Logs the message before looking at it, so tests also see those that go unanswered. Each kind is
// recognised by exact length first, which makes the byte accesses after it valid; whatever matches
// nothing is ignored.
void Synth_Simulator::on_sysex(const std::vector<juce::uint8>& bytes)
{
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        sysex_log.push_back(bytes);
    }
    const size_t n = bytes.size();

    // Universal identity request (any device ID).
    if (n == 6 && bytes[1] == 0x7E && bytes[3] == 0x06 && bytes[4] == 0x01)
    {
        Identity id;
        {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            id = identity;
        }
        if (id == Identity::none)
            return;
        // Resolved at the time of the request, so the branches below deal with a concrete family.
        if (id == Identity::own)
            id = mode == Mode::zurezu ? Identity::zurezu : Identity::vire;
        // This is the Vire answer as it stands; the branches patch it for the others. Bytes 5 to 7
        // hold the manufacturer ID and 8 and 9 the family, as in a universal identity reply.
        std::vector<juce::uint8> r{0xF0, 0x7E, 0x10, 0x06, 0x02, 0x00, 0x20, 0x29, 0x7E,
                                   0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0xF7};
        if (id == Identity::zurezu)
        {
            r[8] = 0x33;
            r[9] = 0x01;
        }
        else if (id == Identity::other_maker)
        {
            r[5] = 0x00;
            r[6] = 0x21;
            r[7] = 0x09;
        }
        reply(std::move(r));
        return;
    }

    // Tuning: dump request and bulk dump.
    if (n == 7 && bytes[1] == 0x7E && bytes[3] == 0x08 && bytes[4] == 0x00)
    {
        // Program numbers start at 1, so program 1 is table 0; program 0 and those above 16 get no
        // answer.
        const int table = bytes[5] - 1;
        if (table >= 0 && table < tuning_tables)
            reply(make_tuning_dump(tuning(table), bytes[5]));
        return;
    }
    if (n == 408 && bytes[1] == 0x7E && bytes[3] == 0x08 && bytes[4] == 0x01)
    {
        const int table = bytes[5] - 1;
        if (table < 0 || table >= tuning_tables)
            return;
        Tuning t;
        for (int i = 0; i < 16; ++i)
            t.name += static_cast<juce::juce_wchar>(bytes[static_cast<size_t>(6 + i)]);
        // Removes the spaces that pad the name to 16 characters, so an uploaded name compares
        // equal to the one it was made from.
        t.name = t.name.trimEnd();
        for (int k = 0; k < 128; ++k)
        {
            // Three bytes per note from index 22: note 127 occupies 403 to 405, just before the
            // checksum at 406 and F7 at 407.
            const auto at = static_cast<size_t>(22 + 3 * k);
            t.note[static_cast<size_t>(k)] = bytes[at];
            t.offset[static_cast<size_t>(k)] = ((bytes[at + 1] << 7) | bytes[at + 2]) >> 6;
        }
        set_tuning(table, t);
        return;
    }

    const auto header = header_of(mode);
    // The length test comes first so that the eight header bytes and the command byte exist before
    // they are read.
    if (n >= 10 && std::equal(header.begin(), header.end(), bytes.begin()))
        on_dialect(bytes);
}

// Commands 40 to 47 are requests, answered by a dump whose command is 0x40 lower; commands 00 to
// 07 are uploads, stored without an answer. A message with a wrong length, slot or mode is
// ignored.
void Synth_Simulator::on_dialect(const std::vector<juce::uint8>& b)
{
    const size_t n = b.size();
    const bool zurezu = mode == Mode::zurezu;
    // The bank byte counts from 1 and the slot byte follows it: bank 2, slot 5 is index 133. Call
    // it only after the length check, as the shortest message admitted here has ten bytes.
    auto index_of = [&](size_t bank_at) { return (b[bank_at] - 1) * 128 + b[bank_at + 1]; };
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Requests are counted before they are checked, so one with a bad length or slot also takes a
    // number. With first 2 and count 3, requests 2, 3 and 4 stay unanswered while 1 and 5 go on.
    if (b[8] >= 0x40 && b[8] <= 0x47)
        if (auto it = drop_windows.find(b[8]); it != drop_windows.end())
        {
            auto& w = it->second;
            ++w.seen;
            if (w.seen >= w.first && w.seen < w.first + w.count)
                return;
        }
    switch (b[8])
    {
    case 0x40:
        if (n == 15)
            reply(dump(0x00, 0, 0, edit));
        break;
    case 0x41:
        if (n == 15 && valid_index(index_of(12)))
            reply(dump(0x01, b[12], b[13], patches[static_cast<size_t>(index_of(12))]));
        break;
    case 0x42:
        if (n == 15 && zurezu)
            reply(dump(0x02, 0, 0, edit_multi_image));
        break;
    case 0x43:
        if (n == 15 && zurezu && valid_index(index_of(12)))
            reply(dump(0x03, b[12], b[13], multis[static_cast<size_t>(index_of(12))]));
        break;
    case 0x47:
        // A header request numbers the user slots from 64, so 64 to 73 mean slots 0 to 9. Block
        // requests use the plain slot number.
        if (n == 15 && b[11] >= 64 && b[11] < 64 + wavetables)
            reply(wave_header_message(b[11] - 64));
        break;
    case 0x46:
        if (n == 15 && b[11] < wavetables && b[12] < 5)
            reply(wave_block_message(b[11], b[12]));
        break;
    case 0x00:
        // A dump is 16 lead bytes, the image and F7: 527 bytes for a patch, 1039 for a multi. The
        // exact match keeps the stored image at its fixed size.
        if (n == 16 + patch_length + 1)
            edit.assign(b.begin() + 16, b.begin() + 16 + patch_length);
        break;
    case 0x01:
        if (n == 16 + patch_length + 1 && valid_index(index_of(12)))
            patches[static_cast<size_t>(index_of(12))].assign(b.begin() + 16, b.begin() + 16 + patch_length);
        break;
    case 0x02:
        if (n == 16 + multi_length + 1 && zurezu)
            edit_multi_image.assign(b.begin() + 16, b.begin() + 16 + multi_length);
        break;
    case 0x03:
        if (n == 16 + multi_length + 1 && zurezu && valid_index(index_of(12)))
            multis[static_cast<size_t>(index_of(12))].assign(b.begin() + 16, b.begin() + 16 + multi_length);
        break;
    case 0x07:
        if (n == 23 && b[14] < wavetables)
        {
            // Opens an upload: the blocks that follow are accepted for this slot until another
            // header names a different one. Uploads carry the plain slot at byte 14, whereas the
            // instrument's own header message carries slot + 64.
            upload_wave_slot = b[14];
            juce::String name;
            for (size_t i = 15; i < 22; ++i)
                name += static_cast<juce::juce_wchar>(b[i]);
            waves[static_cast<size_t>(upload_wave_slot)].name = name;
        }
        break;
    case 0x06:
        // Before the first header the upload slot is -1, which no byte equals, so stray blocks are
        // ignored. Blocks may come in any order or repeat; block 2 fills bytes 1028 to 1541 of the
        // table.
        if (n == 531 && b[14] < wavetables && b[14] == upload_wave_slot && b[15] < 5)
            std::copy(b.begin() + 16, b.begin() + 16 + wave_block_bytes,
                      waves[static_cast<size_t>(upload_wave_slot)].data.begin() + b[15] * wave_block_bytes);
        break;
    default:
        break;
    }
}

std::vector<juce::uint8> Synth_Simulator::dump(juce::uint8 command, int bank_byte, int slot_byte,
                                               const std::vector<juce::uint8>& image) const
{
    auto out = header_of(mode);
    // Places the bank at index 12 and the slot at 13, where on_dialect() reads them, so a memory
    // dump sent back lands in the slot it came from.
    const juce::uint8 rest[] = {
        command, 0x00, 0x00, 0x00, static_cast<juce::uint8>(bank_byte), static_cast<juce::uint8>(slot_byte),
        0x00,    0x00};
    out.insert(out.end(), std::begin(rest), std::end(rest));
    out.insert(out.end(), image.begin(), image.end());
    out.push_back(0xF7);
    return out;
}

std::vector<juce::uint8> Synth_Simulator::wave_header_message(int slot) const
{
    auto out = header_of(mode);
    // Eight header bytes, these seven, seven name characters and F7 make the 23 bytes of a header
    // message.
    const juce::uint8 rest[] = {0x07, 0x00, 0x00, 0x00, 0x00, 0x00, static_cast<juce::uint8>(slot + 64)};
    out.insert(out.end(), std::begin(rest), std::end(rest));
    const auto& name = waves[static_cast<size_t>(slot)].name;
    for (int i = 0; i < 7; ++i)
        out.push_back(i < name.length() ? static_cast<juce::uint8>(name[i] & 0x7F) : 0x20);
    out.push_back(0xF7);
    return out;
}

std::vector<juce::uint8> Synth_Simulator::wave_block_message(int slot, int block) const
{
    auto out = header_of(mode);
    const juce::uint8 rest[] = {
        0x06, 0x00, 0x00, 0x00, 0x00, 0x00, static_cast<juce::uint8>(slot), static_cast<juce::uint8>(block)};
    out.insert(out.end(), std::begin(rest), std::end(rest));
    const auto& data = waves[static_cast<size_t>(slot)].data;
    // The slot and block must be in range already; on_dialect() checks both before calling.
    out.insert(out.end(), data.begin() + block * wave_block_bytes,
               data.begin() + (block + 1) * wave_block_bytes);
    out.push_back(0xF7);
    return out;
}

// --- Controllers -------------------------------------------------------------------------------

void Synth_Simulator::apply(int channel, int offset, juce::uint8 byte)
{
    // Channel 1: the patch; in Zurezu mode channels 2 and 3: parts A and B of the multi.
    if (channel == 1 && offset < patch_length)
        edit[static_cast<size_t>(offset)] = byte;
    else if (mode == Mode::zurezu && (channel == 2 || channel == 3))
    {
        // Part B starts 512 bytes after part A. Offset 509 on channel 3 reaches byte 1021, the
        // last of the image; anything beyond is ignored.
        const int at = offset + (channel == 3 ? 512 : 0);
        if (at < multi_length)
            edit_multi_image[static_cast<size_t>(at)] = byte;
    }
}

void Synth_Simulator::on_controller(int channel, int cc, int value)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // The value is stored as received, without joining pairs: for a pair holding 201, CC n brings
    // 100 to its offset and CC n + 32 brings 64 to the byte after it.
    const auto v = static_cast<juce::uint8>(value & 0x7F);
    if (cc == 99)
        nrpn_msb[channel] = value;
    else if (cc == 98)
        nrpn_lsb[channel] = value;
    else if (cc == 6)
    {
        // Both halves must have arrived on this channel, in either order; 1 on CC 99 and 5 on CC
        // 98 select NRPN 133. The selection stays, so further CC 6 messages set the same parameter
        // again.
        if (nrpn_msb.count(channel) && nrpn_lsb.count(channel))
            if (const auto* c = find_nrpn(nrpn_msb[channel] * 128 + nrpn_lsb[channel]))
                apply(channel, c->offset, v);
    }
    else if (cc == 32)
        bank[channel] = value;
    else if (const auto* c = find_cc(cc))
        apply(channel, c->offset, v);
    else if (const auto* p = find_pair_lsb(cc))
        apply(channel, p->offset + 1, v);
}

void Synth_Simulator::drop_replies_to(juce::uint8 command, int first, int count)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Replaces an earlier window for the same command and starts its count afresh.
    drop_windows[command] = {0, first, count};
}

void Synth_Simulator::send_raw(const std::vector<juce::uint8>& bytes)
{
    if (!bytes.empty())
        endpoint->send(juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size())));
}

void Synth_Simulator::turn_controller(int channel, int cc, int value)
{
    // Called directly and not through on_message(), so the turn does not appear among the received
    // messages.
    on_controller(channel, cc, value);
    endpoint->send(juce::MidiMessage::controllerEvent(channel, cc, value & 0x7F));
}

void Synth_Simulator::select_program(int index, int channel)
{
    if (!valid_index(index))
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        edit = patches[static_cast<size_t>(index)];
    }
    // The bank select goes first because the program change is read against the bank in force.
    // Index 300 is sent as bank 3, program 44.
    endpoint->send(juce::MidiMessage::controllerEvent(channel, 32, index / 128 + 1));
    endpoint->send(juce::MidiMessage::programChange(channel, index % 128));
}

// --- Observation -------------------------------------------------------------------------------

std::vector<std::vector<juce::uint8>> Synth_Simulator::received_sysex() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return sysex_log;
}

int Synth_Simulator::count_received(juce::uint8 command) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    const auto header = header_of(mode);
    int count = 0;
    for (const auto& b : sysex_log)
        if (b.size() > 8 && std::equal(header.begin(), header.end(), b.begin()) && b[8] == command)
            ++count;
    return count;
}

std::vector<juce::MidiMessage> Synth_Simulator::received_midi() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return midi_log;
}

int Synth_Simulator::replies_sent() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return replies;
}

// Clears the two logs only; held replies, the reply count and the drop windows carry on.
void Synth_Simulator::clear_received()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    sysex_log.clear();
    midi_log.clear();
}

} // namespace tq_sim
