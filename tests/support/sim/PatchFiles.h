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
