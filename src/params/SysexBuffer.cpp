/*
 * Holds the layout of a synthesizer dump together with the bytes of one dump, and keeps a registry
 * of such layouts found by an integer key. A layout enters through add_sysex_format; other buffers
 * then take it over by assignment, init_from_format or take_shape_with_default_data, which differ
 * in what becomes of the data, the owner and the maps. The name and coverage methods stay inside
 * the bounds set by `length`, so `data` has to be sized again whenever `length` changes. Parameter
 * maps are immutable and shared by pointer, whereas the data bytes belong to one buffer.
 */
#include "params/SysexBuffer.h"

#include "params/SysexCodec.h"

#include <algorithm>

namespace qvr_midi
{

namespace
{
// The map accessors dereference `maps` without a check, so a buffer without parameters needs a
// real, empty object. One static instance serves them all, which spares an allocation per buffer.
const std::shared_ptr<const Sysex_Buffer::ParamMaps>& no_maps()
{
    static const auto empty = std::make_shared<const Sysex_Buffer::ParamMaps>();
    return empty;
}
} // namespace

Sysex_Buffer::Sysex_Buffer(Sysex_Processor* o, const juce::String& n) : owner(o), name(n), maps(no_maps()) {}

// `maps` is null until the assignment fills it. Since the copy relies on operator=, a field added
// to the class must be added there too, or copies silently lose it.
Sysex_Buffer::Sysex_Buffer(const Sysex_Buffer& other) : owner(nullptr)
{
    *this = other;
}

Sysex_Buffer& Sysex_Buffer::operator=(const Sysex_Buffer& other)
{
    if (this == &other)
        return *this;
    owner = other.owner;
    raw_ranges = other.raw_ranges;
    key = other.key;
    name = other.name;
    kind = other.kind;
    sub_kind = other.sub_kind;
    header_length = other.header_length;
    length = other.length;
    decoder = other.decoder;
    name_length = other.name_length;
    name_offset = other.name_offset;
    default_name = other.default_name;
    // Copies the pointer, so both buffers look up the same maps until one of them is given others.
    maps = other.maps;
    match_header = other.match_header;
    init_data = other.init_data;
    data = other.data;
    return *this;
}

Sysex_Buffer::~Sysex_Buffer() = default;

void Sysex_Buffer::set_maps(std::shared_ptr<const ParamMaps> new_maps)
{
    maps = new_maps != nullptr ? std::move(new_maps) : no_maps();
}

// Leaves `name`, `owner`, `raw_ranges` and the maps as they were; a caller that wants those
// replaced does it separately.
void Sysex_Buffer::set_format(int new_key, int new_kind, int new_sub_kind, int new_header_length,
                              int new_length, int new_name_offset, int new_name_length,
                              const std::vector<juce::uint8>& new_match_header, Sysex_Decoder new_decoder,
                              const juce::String& new_default_name,
                              const std::vector<juce::uint8>& new_init_data)
{
    key = new_key;
    kind = new_kind;
    sub_kind = new_sub_kind;
    header_length = std::max(0, new_header_length);
    // A negative length becomes 0, because the cast to size_t below would turn -1 into an enormous
    // size.
    length = std::max(0, new_length);
    name_offset = new_name_offset;
    name_length = new_name_length;
    match_header = new_match_header;
    decoder = std::move(new_decoder);
    default_name = new_default_name;
    init_data = new_init_data;
    // Drops the old contents; `init_data` is stored beside the data and not applied to it.
    data.assign(static_cast<size_t>(length), 0);
}

// Owner and maps stay those of this buffer.
void Sysex_Buffer::init_from_format(const Sysex_Buffer& format)
{
    raw_ranges = format.raw_ranges;
    name = format.name;
    set_format(format.key, format.kind, format.sub_kind, format.header_length, format.length,
               format.name_offset, format.name_length, format.match_header, format.decoder,
               format.default_name, format.init_data);
}

// `format` must be another buffer, because `init_data` is cleared before the default bytes are
// read from `format`. `name` and `owner` stay unchanged.
void Sysex_Buffer::take_shape_with_default_data(const Sysex_Buffer& format)
{
    key = format.key;
    kind = format.kind;
    sub_kind = format.sub_kind;
    header_length = format.header_length;
    length = format.length;
    name_offset = format.name_offset;
    name_length = format.name_length;
    match_header = format.match_header;
    decoder = format.decoder;
    default_name = format.default_name;
    raw_ranges = format.raw_ranges;
    init_data.clear();
    const auto size = static_cast<size_t>(length);
    // With length 8, five default bytes are followed by three zeros, and of ten default bytes the
    // first eight are used.
    const auto n = std::min(format.init_data.size(), size);
    data.assign(format.init_data.begin(), format.init_data.begin() + (std::ptrdiff_t)n);
    data.resize(size, 0);
}

bool Sysex_Buffer::copy_data_to(juce::uint8* destination) const
{
    if (destination == nullptr || data.empty())
        return false;
    // Comparing first reads the destination, so it must already hold valid bytes. False therefore
    // means that nothing was written, be it for equal, empty or null input.
    if (std::equal(data.begin(), data.end(), destination))
        return false;
    std::copy(data.begin(), data.end(), destination);
    return true;
}

std::vector<juce::uint8> Sysex_Buffer::new_buffer() const
{
    return std::vector<juce::uint8>(static_cast<size_t>(length), 0);
}

int Sysex_Buffer::bytes_for_type(int type, int text_length) const noexcept
{
    return sysex_bytes_for_type(type, name_length, text_length);
}

void Sysex_Buffer::write_name(const juce::String& new_name, juce::uint8* destination, juce::uint8 pad)
{
    if (destination == nullptr)
        destination = get_data();
    // The field is checked against `length`, not against the real size of `destination`. With
    // length 128 and a 16-byte name, offset 112 ends exactly at 128 and passes, while 113 is
    // refused.
    if (destination == nullptr || name_offset < 0 || name_length <= 0 || name_offset + name_length > length)
        return;
    write_sysex_text(new_name.isEmpty() ? default_name : new_name, destination + name_offset, name_length,
                     pad);
}

juce::String Sysex_Buffer::get_name(const juce::uint8* source) const
{
    if (source == nullptr)
        source = get_data();
    if (source == nullptr || name_offset < 0 || name_length <= 0 || name_offset + name_length > length)
        return default_name;

    const juce::uint8* field = source + name_offset;
    int end = 0;
    while (end < name_length && field[end] != 0)
        ++end;
    // The name the stores give a patch that has none (an XML bank's unnamed entry) comes back as
    // it went in: cut at its last letter it would read "<Empty", a name no store gave.
    static constexpr char unnamed[] = "<Empty>";
    constexpr int unnamed_length = (int)sizeof(unnamed) - 1;
    if (end >= unnamed_length && std::equal(unnamed, unnamed + unnamed_length, field) &&
        std::all_of(field + unnamed_length, field + end, [](juce::uint8 c) { return c == ' '; }))
        return unnamed;
    auto keeps = [](juce::uint8 c)
    { return c == '*' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // Only the tail is trimmed: "Bass 2 !" becomes "Bass 2", with its inner space kept.
    while (end > 0 && !keeps(field[end - 1]))
        --end;
    // A name shows its printable characters: a control character in a dump from a file or from
    // the synthesizer would otherwise break the lists and fields that show the name.
    std::vector<juce::uint8> shown;
    // Filtering comes after trimming, so a control byte inside the name vanishes and its
    // neighbours close up. No zero byte gets through, hence read_sysex_text below takes the whole
    // vector.
    for (int i = 0; i < end; ++i)
        if (field[i] >= 0x20 && field[i] < 0x7f)
            shown.push_back(field[i]);
    if (shown.empty())
        return default_name;
    return read_sysex_text(shown.data(), (int)shown.size());
}

// Overwrites the buffer's own data, so call it on a buffer whose dump bytes are no longer needed.
void Sysex_Buffer::map_coverage(const std::vector<Coverage_Entry>& parameters, const std::vector<int>& fixed)
{
    data.assign(static_cast<size_t>(length), 0);
    auto mark = [this](int position)
    {
        if (position >= 0 && position < length)
            data[static_cast<size_t>(position)] = 1;
    };
    for (int position : fixed)
        mark(position);
    for (const auto& p : parameters)
    {
        if (p.sysex_kind != kind || p.sysex_offset == -1)
            continue;
        // With length 128, a two-byte parameter at offset 127 marks 127, and mark ignores 128.
        for (int i = 0; i < p.byte_count; ++i)
            mark(p.sysex_offset + i);
    }
}

// --- SysexFormats ----------------------------------------------------------------------------

SysexFormats& SysexFormats::operator=(const SysexFormats& other)
{
    if (this == &other)
        return *this;
    // Destroys the old formats, so pointers obtained earlier from this registry must not be used
    // afterwards.
    entries.clear();
    for (const auto& [k, format] : other.entries)
    {
        // The constructor arguments are placeholders: the assignment that follows replaces owner
        // and name too. The clone gets its own data but points to the same immutable maps.
        auto copy = std::make_unique<Sysex_Buffer>(nullptr, "Unknown");
        *copy = *format;
        entries[k] = std::move(copy);
    }
    return *this;
}

bool SysexFormats::add_sysex_format(int kind, const juce::String& format_name, int header_length, int length,
                                    int name_offset, int name_length,
                                    const std::vector<juce::uint8>& match_header, Sysex_Decoder decoder,
                                    const juce::String& default_name,
                                    const std::vector<juce::uint8>& init_data)
{
    // Kind 1 gives key 0, kind 2 gives 16 and kind 3 gives 32, which leaves 16 keys per kind for
    // sub-kinds.
    const int k = key_of(kind, 0);
    // Assigning a fresh buffer clears the raw ranges and maps of a replaced format, which
    // set_format would leave in place. The existing object is reused, so pointers to it stay
    // valid.
    Sysex_Buffer fresh(nullptr, format_name);
    fresh.key = k;
    auto& slot = entries[k];
    if (slot == nullptr)
        slot = std::make_unique<Sysex_Buffer>(nullptr, format_name);
    *slot = fresh;
    slot->set_format(k, kind, 0, header_length, length, name_offset, name_length, match_header,
                     std::move(decoder), default_name, init_data);
    return true;
}

Sysex_Buffer* SysexFormats::get_sysex_format(int kind, int sub_kind) noexcept
{
    return find(key_of(kind, sub_kind));
}

const Sysex_Buffer* SysexFormats::get_sysex_format(int kind, int sub_kind) const noexcept
{
    return find(key_of(kind, sub_kind));
}

// The pointer stays owned by the registry. Adding other formats does not move it, since the map
// holds each buffer through a unique_ptr.
Sysex_Buffer* SysexFormats::find(int k) noexcept
{
    auto it = entries.find(k);
    return it == entries.end() ? nullptr : it->second.get();
}

const Sysex_Buffer* SysexFormats::find(int k) const noexcept
{
    auto it = entries.find(k);
    return it == entries.end() ? nullptr : it->second.get();
}

void SysexFormats::for_each(const std::function<void(Sysex_Buffer&)>& visit)
{
    for (auto& entry : entries)
        visit(*entry.second);
}

} // namespace qvr_midi
