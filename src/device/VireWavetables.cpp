// The user wavetables: the wavetable record with its stored form, the file check, and the store.
#include "device/VireWavetables.h"

#include "midi/MIDIProcessor.h"
#include "midi/sysex/Sysex_Processor.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>

namespace qvr_tq::Vire
{
namespace
{
constexpr int wavetable_kind = 4;

/** F0 00 20 29 01, three bytes of either synthesizer's header, then the command. */
bool message_starts(const juce::uint8* m, juce::uint8 command)
{
    // Reads up to m[8] without a length check, so the caller must have made sure that at least
    // nine bytes are there. Bytes 5 to 7 are left uncompared, which lets both synthesizers' files
    // pass.
    return m[0] == 0xF0 && m[1] == 0x00 && m[2] == 0x20 && m[3] == 0x29 && m[4] == 0x01 && m[8] == command;
}
} // namespace

// --- Wavetable --------------------------------------------------------------------------------

Wavetable::Wavetable(qvr_midi::MIDIProcessor* midi, int index, const juce::String& name)
    : qvr_midi::Preset(midi, index, name, "Wavetable")
{
    // Gives the preset its image buffer; set_image and load_xml refuse to write when that buffer
    // is missing or has another size.
    install_format(wavetable_kind);
}

Wavetable::~Wavetable() = default;

bool Wavetable::set_image(const juce::uint8* image, int length)
{
    if (image == nullptr || length != image_length)
        return false;
    {
        auto lock = lock_values();
        auto& buffer = get_sysex();
        // Without this test the copy could write past a buffer that was not set up for a
        // wavetable.
        if (buffer.get_data() == nullptr || buffer.length != image_length)
            return false;
        std::copy(image, image + image_length, buffer.data.begin());
    }
    // Set after the copy, so code that sees the flag turn true finds the image already in place.
    has_data = true;
    return true;
}

std::vector<juce::uint8> Wavetable::get_image() const
{
    // Returns a copy made under the lock, so the caller can work on it while a read-back replaces
    // the image.
    auto lock = lock_values();
    return get_sysex().data;
}

std::vector<juce::uint8> Wavetable::get_file(const std::vector<juce::uint8>& header) const
{
    const auto image = get_image();
    // The header must be exactly 8 bytes, as the image starts at file byte 8: 8 + 2669 + 1 = 2678.
    // The header goes in front of the first message only; the five block messages keep the header
    // bytes held in the image.
    if (!has_data || header.size() != 8 || image.size() != static_cast<size_t>(image_length))
        return {};
    std::vector<juce::uint8> file(header.size() + image.size() + 1);
    std::copy(header.begin(), header.end(), file.begin());
    std::copy(image.begin(), image.end(), file.begin() + (std::ptrdiff_t)header.size());
    file.back() = 0xF7;
    return file;
}

void Wavetable::save_xml(juce::XmlElement& element)
{
    qvr_midi::Preset::save_xml(element);
    // Leaving the child out is what load_xml later reads as "no data", so the flag survives saving
    // and loading.
    if (!has_data)
        return;
    const auto image = get_image();
    if (image.size() != static_cast<size_t>(image_length))
        return;
    juce::MemoryBlock block(image.data(), image.size());
    element.createNewChildElement("Wave")->setAttribute("data", block.toBase64Encoding());
}

void Wavetable::load_xml(const juce::XmlElement& element)
{
    qvr_midi::Preset::load_xml(element);
    const auto* wave = element.getChildByName("Wave");
    if (wave == nullptr)
    {
        has_data = false;
        return;
    }
    juce::MemoryBlock block;
    if (!block.fromBase64Encoding(wave->getStringAttribute("data")))
        return; // text that does not decode leaves the image as it was
    // A whole image, or a whole wavetable file whose image is taken without its header and
    // final F7; anything else (a cut or foreign image) leaves the wavetable without data.
    const auto* bytes = static_cast<const juce::uint8*>(block.getData());
    size_t from = 0;
    // Told apart by length: 2678 bytes with the right message marks count as a file, 2669 as a
    // bare image.
    if (is_wavetable_file(bytes, block.getSize()))
        from = 8;
    else if (block.getSize() != static_cast<size_t>(image_length))
    {
        has_data = false;
        return;
    }
    {
        auto lock = lock_values();
        auto& buffer = get_sysex();
        // With no fitting buffer the method gives up and leaves has_data as it was.
        if (buffer.get_data() == nullptr || buffer.data.size() != static_cast<size_t>(image_length))
            return;
        std::copy_n(bytes + from, image_length, buffer.data.begin());
    }
    // Called once the block holding the lock has ended.
    read_sysex(true, false, wavetable_kind);
    has_data = true;
}

bool Wavetable::is_wavetable_file(const juce::uint8* bytes, size_t length)
{
    // The exact length is tested first, as every offset below relies on it. Block 4 starts at 23 +
    // 4 x 531 = 2147, has its number at 2162 and its F7 at 2677, the last byte.
    if (bytes == nullptr || length != static_cast<size_t>(file_length))
        return false;
    if (!message_starts(bytes, 0x07) || bytes[header_message - 1] != 0xF7)
        return false;
    // The blocks must stand in order, each carrying its own index; slot bytes, names and data
    // bytes are not examined.
    for (int k = 0; k < blocks; ++k)
    {
        const auto* block = bytes + header_message + block_message * k;
        if (!message_starts(block, 0x06) || block[15] != k || block[block_message - 1] != 0xF7)
            return false;
    }
    return true;
}

// Checks the stream and keeps nothing: the bytes go into a local block that is dropped on return.
// Reading starts at the current position, so a stream already partly read fails for lack of bytes.
bool Wavetable::load_wavetable_syx(juce::InputStream& stream)
{
    if (stream.getTotalLength() != file_length)
        return false;
    juce::MemoryBlock bytes;
    if (stream.readIntoMemoryBlock(bytes, file_length) != static_cast<size_t>(file_length))
        return false;
    return is_wavetable_file(static_cast<const juce::uint8*>(bytes.getData()), bytes.getSize());
}

// --- Wavetables -------------------------------------------------------------------------------

Wavetables::Wavetables()
    : qvr_midi::Presets("Wavetables", "Wavetable", "Wavetables", slots, wavetable_kind, 1, -1)
{
}

Wavetables::~Wavetables() = default;

// Empties the store first, so a second call starts afresh. The factory keeps the `midi` pointer
// and may run much later, so the processor has to outlive its use. Index 0 is named "User 1",
// index 9 "User 10".
void Wavetables::init_entries(qvr_midi::MIDIProcessor* midi)
{
    clear();
    set_work_preset(new Wavetable(midi, 0, "Temp Wavetable"), 0);
    // Each user slot's wavetable is made, at its defaults, when first asked for.
    add_made_on_demand(
        get_capacity(), [midi](int index) { return new Wavetable(midi, index, "User " + juce::String(index + 1)); },
        true);
    if (midi != nullptr)
        set_midi_processor(midi);
}

Wavetable* Wavetables::get_wavetable(int slot) const
{
    // Null both for a slot without a preset and for a preset of another type, so callers have to
    // test the result.
    return dynamic_cast<Wavetable*>(get_preset(slot));
}

void Wavetables::set_name_lookup(Name_Lookup lookup)
{
    std::lock_guard<std::mutex> guard(lookup_mutex);
    name_lookup = std::move(lookup);
}

juce::String Wavetables::lookup_name(const juce::String& id) const
{
    Name_Lookup lookup;
    {
        // Copied under the lock and called outside it: a slow lookup does not block
        // set_name_lookup, and a lookup that installs another does not lock twice. A replaced
        // lookup may still be running, so what it captures must stay valid until it returns.
        std::lock_guard<std::mutex> guard(lookup_mutex);
        lookup = name_lookup;
    }
    return lookup ? lookup(id) : juce::String();
}

juce::String Wavetables::digest_of(const juce::uint8* image, int length)
{
    // No image gives an empty id. Lower case keeps ids comparable as plain text.
    if (image == nullptr || length <= 0)
        return {};
    return juce::SHA256(image, static_cast<size_t>(length)).toHexString().toLowerCase();
}

} // namespace qvr_tq::Vire
