#pragma once

#include "params/StringHash.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qvr_midi
{
class Parameter;
class Sysex_Processor;

/** A format's dump decoder, supplied by the device layer and called by the file loaders:
    (message from F0, its length, decode, out bank, out slot, out bytes consumed, out stop, out
    name) -> the decoded data (the whole message when `decode` is false), empty when the message
    is not a dump of the format. */
using Sysex_Decoder =
    std::function<std::vector<juce::uint8>(const juce::uint8* message, int length, bool decode, int& bank,
                                           int& slot, int& extra, bool& stop, juce::String& name)>;

/** One range of data bytes that no parameter describes. Positions count from the first data
    byte (header excluded). */
struct RawRange
{
    /** Fixed bytes are written into every outgoing dump; preserved bytes are copied from every
        received dump into the preset and written back into its outgoing dumps. */
    enum Mode
    {
        fixed = 0,
        preserved = 1
    };

    int mode = fixed;
    int position = 0;
    int length = 0;
    std::vector<juce::uint8> bytes; ///< the fixed bytes; empty for preserved ranges
};

/** One parameter's place in a format, as map_coverage needs it. */
struct Coverage_Entry
{
    int sysex_kind = -1;   ///< the format kind the parameter lives in
    int sysex_offset = -1; ///< first data byte; -1: not in a dump
    int byte_count = 1;    ///< data bytes it occupies (see Sysex_Buffer::bytes_for_type)
};

/** One kind of synthesizer dump (its lengths, name field, fixed bytes, header pattern, decoder and
    parameter maps) together with the data bytes of one dump of that kind: a registered format
    doubles as a scratch buffer, and every preset carries a buffer of the shape of its kind.

    Copying copies every field and gives the copy data of its own. Every access stays inside
    `data` (or a destination the caller sizes to at least `length` bytes). */
class Sysex_Buffer
{
public:
    /** An empty buffer: no format, no data. */
    Sysex_Buffer(Sysex_Processor* owner, const juce::String& name);
    Sysex_Buffer(const Sysex_Buffer& other);
    Sysex_Buffer& operator=(const Sysex_Buffer& other);
    ~Sysex_Buffer();

    /** Replaces the format and gives the buffer `length` zero bytes of data. */
    void set_format(int key, int kind, int sub_kind, int header_length, int length, int name_offset,
                    int name_length, const std::vector<juce::uint8>& match_header, Sysex_Decoder decoder,
                    const juce::String& default_name, const std::vector<juce::uint8>& init_data);

    /** Takes the shape of a registered format (its fields copied, the data zeroed, not copied). */
    void init_from_format(const Sysex_Buffer& format);

    /** Takes a format's shape and its ranges of raw bytes, with the format's default data as the
        buffer's data (zero bytes after it); the format's parameter maps and a copy of its default
        data stay with the format. */
    void take_shape_with_default_data(const Sysex_Buffer& format);

    /** Copies the data over `destination` (length bytes) when they differ; answers whether it did. */
    bool copy_data_to(juce::uint8* destination) const;

    /** A zeroed array of `length` bytes. */
    std::vector<juce::uint8> new_buffer() const;

    /** Data bytes a parameter of `type` occupies in this format (the name field's length for the
        name, the text length for a text). */
    int bytes_for_type(int type, int text_length = 0) const noexcept;

    /** Writes `name_length` bytes at `name_offset` of `destination` (this buffer's data when null):
        the name's characters as 7-bit bytes, then `pad`. An empty name writes the default name. */
    void write_name(const juce::String& name, juce::uint8* destination = nullptr, juce::uint8 pad = 32);

    /** The name in the name field of `source` (this buffer's data when null): a zero byte ends it,
        and trailing bytes other than letters, digits and '*' are dropped; the default name when
        nothing is left or the format has no name field. */
    juce::String get_name(const juce::uint8* source = nullptr) const;

    /** Copies a dump's data bytes into this buffer's data: from `source` + header length when the
        source starts with the header, else from its start. The caller guarantees that many
        bytes. */
    void set_from_dump(const juce::uint8* source, bool starts_with_header);

    /** Turns `data` into a coverage map: 1 at every fixed position and at every byte of a
        parameter of this format's kind, else 0. Positions outside the data are ignored. */
    void map_coverage(const std::vector<Coverage_Entry>& parameters, const std::vector<int>& fixed_positions);

    /** The data bytes (null when the buffer has no format yet). */
    juce::uint8* get_data() noexcept { return data.empty() ? nullptr : data.data(); }
    const juce::uint8* get_data() const noexcept { return data.empty() ? nullptr : data.data(); }

    /** Header length + data length + F7: the length of a complete dump message. */
    int message_length() const noexcept { return header_length + length + 1; }

    Sysex_Processor* owner;           ///< the processor the buffer belongs to; null in a registry
    std::vector<RawRange> raw_ranges; ///< bytes of this format that no parameter describes
    int key = 0;                      ///< kind x 16 - 16 + sub-kind
    juce::String name;                ///< "Patch", "Multi", "Wavetable", or "Unknown"
    int kind = -1, sub_kind = -1;
    int header_length = 0; ///< bytes in front of the data in a message, F0 included
    int length = 0;        ///< data bytes
    Sysex_Decoder decoder;
    int name_length = -1, name_offset = -1; ///< the name field; -1 when the format has none
    juce::String default_name;

    /** The format's parameters, looked up three ways. Made with the table; every copy of the
        format shares them. */
    struct ParamMaps
    {
        std::map<std::int64_t, int> param_keys;       ///< SysEx key -> parameter index, in key order
        std::map<int, Parameter*> params_by_position; ///< data position -> parameter
        std::unordered_map<juce::String, Parameter*, StringHash> params_by_name; ///< path -> parameter
    };
    /** SysEx key -> parameter index. */
    const std::map<std::int64_t, int>& param_keys() const noexcept { return maps->param_keys; }
    /** Data position -> parameter. */
    const std::map<int, Parameter*>& params_by_position() const noexcept { return maps->params_by_position; }
    /** Path -> parameter. */
    const std::unordered_map<juce::String, Parameter*, StringHash>& params_by_name() const noexcept
    {
        return maps->params_by_name;
    }
    /** Gives the format new maps (shared with the copies made from now on); null: empty maps. */
    void set_maps(std::shared_ptr<const ParamMaps> new_maps);
    std::vector<juce::uint8> match_header; ///< received headers are compared with it (FF: any byte)
    std::vector<juce::uint8> init_data;    ///< the format's default data (may be shorter than length)
    std::vector<juce::uint8> data;         ///< empty, or exactly `length` bytes

private:
    std::shared_ptr<const ParamMaps> maps;
};

/** The registry of SysEx formats: format key (kind x 16 - 16 + sub-kind) -> format.

    A lookup of an absent key answers null (the caller reports "invalid map<K, T> key"): nothing
    is thrown into a host or MIDI callback. */
class SysexFormats
{
public:
    /** The text of a failed lookup. */
    static constexpr const char* invalid_key_text = "invalid map<K, T> key";

    SysexFormats() = default;
    SysexFormats(const SysexFormats& other) { *this = other; }

    /** Empties the registry and clones every entry of `other`: the two share nothing. */
    SysexFormats& operator=(const SysexFormats& other);

    /** The key of a kind and sub-kind. */
    static constexpr int key_of(int kind, int sub_kind) noexcept { return kind * 16 - 16 + sub_kind; }

    /** Creates or replaces the format of `kind` (sub-kind 0) with zeroed data. Answers true. */
    bool add_sysex_format(int kind, const juce::String& name, int header_length, int length, int name_offset,
                          int name_length, const std::vector<juce::uint8>& match_header,
                          Sysex_Decoder decoder, const juce::String& default_name,
                          const std::vector<juce::uint8>& init_data);

    /** The format of a kind and sub-kind, or null when none is registered. */
    Sysex_Buffer* get_sysex_format(int kind, int sub_kind) noexcept;
    const Sysex_Buffer* get_sysex_format(int kind, int sub_kind) const noexcept;

    /** The format of a key, or null. */
    Sysex_Buffer* find(int key) noexcept;
    const Sysex_Buffer* find(int key) const noexcept;

    /** Whether the patch format (key 0) is registered. */
    bool has_patch_format() const noexcept { return find(0) != nullptr; }

    /** Number of registered formats. */
    int size() const noexcept { return static_cast<int>(entries.size()); }

    /** Calls `visit` for every format in key order. */
    void for_each(const std::function<void(Sysex_Buffer&)>& visit);

private:
    std::map<int, std::unique_ptr<Sysex_Buffer>> entries;
};

} // namespace qvr_midi
