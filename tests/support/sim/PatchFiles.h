#pragma once
// Readers of the files the program writes for the synthesizer's patches, written from the files'
// own formats: SysEx dumps exactly as they go over the wire (one patch, or a bank of them one after
// the other), and the XML files that hold one patch or a bank of them. Tests read what the program
// wrote with these and compare it with what they expect, never with what the program reads back.
// Also the synthesizer's own init patch, as the instrument documents it, for the images expected.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cctype>

#include <map>
#include <vector>

namespace tq_sim
{

/** One patch dump of a SysEx file. */
struct Patch_Dump
{
    int command = 0;                ///< 00 the edit buffer, 01 a memory slot
    int bank_byte = 0;              ///< 1 for bank A (0 in an edit-buffer dump)
    int slot_byte = 0;              ///< 0..127
    std::vector<juce::uint8> image; ///< the 510 bytes of the patch
    /** The memory index the dump is for (-1: the edit buffer). */
    int index() const { return bank_byte > 0 ? (bank_byte - 1) * 128 + slot_byte : -1; }
};

/** What a SysEx patch or bank file holds; `error` tells why it is not one (dumps then empty). */
struct Sysex_Patch_File
{
    std::vector<Patch_Dump> dumps;
    juce::String error;
};

/** Reads a file of Vire patch dumps (527 bytes each, nothing between them). */
Sysex_Patch_File read_sysex_patch_file(const juce::File& file);

/** The Vire's init patch template: the 510-byte image the instrument gives a new or initialised
    patch, named "Init Patch" (padded with spaces), bytes 368-509 00. */
const std::vector<juce::uint8>& vire_init_patch();

/** The patch name an image holds (bytes 0-15, without what trails the last letter or digit). */
juce::String name_in_image(const std::vector<juce::uint8>& image);

/** One "Patch" element of an XML patch file. */
struct Xml_Patch
{
    int index = -1;
    juce::String name;
    juce::String version;
    std::map<juce::String, juce::String> parameters; ///< the "Parameters" attributes
};

/** What an XML patch or bank file holds; `error` tells why it is not one (patches then empty). */
struct Xml_Patch_File
{
    juce::String root;
    std::vector<Xml_Patch> patches; ///< in document order
    juce::String error;
};

/** Reads a single-patch file (one "Patch" under the root) or a bank file ("Patch" elements
    under the root or under its one child element). */
Xml_Patch_File read_xml_patch_file(const juce::File& file);

} // namespace tq_sim

namespace tq_sim
{

/** How a parameter of an XML patch file sits in the patch image. */
enum class Xml_Kind
{
    byte, ///< one byte, the value itself
    pair, ///< two bytes: the value shifted right by one, then its low bit shifted left by six
    wave  ///< an oscillator's wave: the wave byte below 4, else the wavemore byte after it
};

/** A parameter of the Vire's patch as an XML patch file names it ("Parameters" attributes carry
    the full XML name: the words of the parameter's path, each capitalised, underscores inside a
    word dropped, joined by "_"), with its place in the image, its range and its default. */
struct Xml_Parameter
{
    const char* name; ///< "Osc0_Drift"
    int offset;       ///< its first byte in the image
    Xml_Kind kind;
    int lowest;
    int highest;
    int default_value; ///< what a file that leaves the attribute out stands for
};

/** The parameters of the Vire's patch whose values are their image bytes (ranges from 0, sent as
    they are), from the instrument's tables of oscillators, envelopes, filter, voice, mixer, LFOs,
    arpeggiator and animate. */
const std::vector<Xml_Parameter>& vire_xml_parameters();

/** The value `parameter` has in `image`. */
int xml_value_in_image(const Xml_Parameter& parameter, const std::vector<juce::uint8>& image);
/** Writes `value` of `parameter` into `image`. */
void set_xml_value_in_image(const Xml_Parameter& parameter, int value, std::vector<juce::uint8>& image);

/** The differences between what an XML patch's "Parameters" hold and the values of `image`, for
    every parameter of vire_xml_parameters() (a missing attribute holds the default): "Osc1_Vsync
    file 12, image 40" joined by "; ", at most `limit`; empty when they agree. */
juce::String xml_value_differences(const Xml_Patch& patch, const std::vector<juce::uint8>& image,
                                   int limit = 6);

/** A patch dump of `image` for memory index `index` (-1: the edit buffer), 527 bytes. */
std::vector<juce::uint8> vire_patch_dump(const std::vector<juce::uint8>& image, int index);

/** One patch as the test writes it into a file. */
struct Written_Patch
{
    juce::String name;                ///< as the file carries it
    std::vector<juce::uint8> image;   ///< the values (the name's bytes are written from `name`)
};

/** Writes dumps of `patches` one after the other: a single patch as an edit-buffer dump, a bank
    as memory dumps of bank A, slot by slot. Answers whether the file was written. */
bool write_sysex_patch_file(const juce::File& file, const std::vector<Written_Patch>& patches);

/** Writes an XML patch file (root "Tonquill-VirePatches", "Patch" elements with "index", "name",
    "version" 2 and "Parameters" holding each of vire_xml_parameters() whose value is not its
    default). A bank's patches stand under a "VirePatches" element. */
bool write_xml_patch_file(const juce::File& file, const std::vector<Written_Patch>& patches, bool bank);

} // namespace tq_sim
