#pragma once

#include "presets/Preset.h"
#include "presets/Presets.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace qvr_tq::Vire
{

/** One of the synthesizer's ten user wavetables: its 2669-byte image (the wavetable file from
    byte 8 up to, not including, its last F7) and whether it holds data.

    The wavetable file (2678 bytes) is a 23-byte header message (command 07, the name in bytes
    15-21) followed by five 531-byte block messages (command 06, block number in byte 15, 514 data
    bytes from byte 16). Byte 14 of each message, the slot, is 00 in a file.

    Threads: the read-back writes the image on the MIDI input thread under the preset's lock;
    everything else runs on the message thread. */
class Wavetable : public qvr_midi::Preset
{
public:
    static constexpr int file_length = 2678;  ///< header message and five blocks
    static constexpr int image_length = 2669; ///< file bytes 8 to 2676
    static constexpr int header_message = 23; ///< bytes of the header message
    static constexpr int block_message = 531; ///< bytes of one block message
    static constexpr int blocks = 5;          ///< block messages per wavetable
    static constexpr int block_data = 514;    ///< data bytes of a block
    static constexpr int name_length = 7;     ///< characters of the name in the header

    /** A wavetable of `midi` at store index `index`; its image takes the wavetable format. */
    Wavetable(qvr_midi::MIDIProcessor* midi, int index, const juce::String& name);
    ~Wavetable() override;

    /** Set once an image was received or loaded; cleared by a stored state without one. */
    std::atomic<bool> has_data{false};

    /** The preset's own element, then a child "Wave" whose "data" is the image as base-64
        memory-block text, written only when the wavetable holds data. */
    void save_xml(juce::XmlElement& element) override;
    /** The preset's own element; then the "Wave" child's image and has_data: a 2669-byte image,
        or the image inside a whole 2678-byte wavetable file; any other length, or no such child,
        clears has_data. */
    void load_xml(const juce::XmlElement& element) override;

    /** Replaces the image by `length` bytes (exactly 2669) and sets has_data; false otherwise. */
    bool set_image(const juce::uint8* image, int length);
    /** A copy of the image (empty when the wavetable format was not registered). */
    std::vector<juce::uint8> get_image() const;
    /** The wavetable file of the image: the mode's header in front, F7 at the end (byte 14 of
        every message 00); empty without data. */
    std::vector<juce::uint8> get_file(const std::vector<juce::uint8>& header) const;

    /** Whether `bytes` are a well-formed wavetable file: exactly 2678 bytes, a header message
        F0 00 20 29 01 xx xx xx 07, five block messages F0 00 20 29 01 xx xx xx 06 numbered 0 to
        4 in their byte 15, each ending in F7. Either synthesizer's header passes. */
    static bool is_wavetable_file(const juce::uint8* bytes, size_t length);
    /** is_wavetable_file of a whole stream (its total length must be 2678). */
    static bool load_wavetable_syx(juce::InputStream& stream);
};

/** The store of the ten user wavetables ("Wavetables", item "Wavetable", kind 4, one bank), with
    the lookup that names a received wavetable from the wave browser database. Wavetables have no
    category or genre. */
class Wavetables : public qvr_midi::Presets
{
public:
    static constexpr int slots = 10;

    Wavetables();
    ~Wavetables() override;

    juce::String get_category_path() const override { return {}; }
    juce::String get_genre_path() const override { return {}; }

    /** Fills the store once the wavetable format is registered: the working wavetable "Temp
        Wavetable" in slot 0 and the entries "User 1" to "User 10". Message thread. */
    void init_entries(qvr_midi::MIDIProcessor* midi);

    /** Entry `slot` as a wavetable, or null. */
    Wavetable* get_wavetable(int slot) const;

    /** The name the wave browser database gives an id (SHA-256 digest), empty when it knows
        none. Installed by whoever owns that database; called on the MIDI input thread. */
    using Name_Lookup = std::function<juce::String(const juce::String& id)>;
    void set_name_lookup(Name_Lookup lookup);
    juce::String lookup_name(const juce::String& id) const;

    /** The id of an image: its SHA-256 as 64 lower-case hexadecimal digits. */
    static juce::String digest_of(const juce::uint8* image, int length);

private:
    mutable std::mutex lookup_mutex;
    Name_Lookup name_lookup;
};

} // namespace qvr_tq::Vire
