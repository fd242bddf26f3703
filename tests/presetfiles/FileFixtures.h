#pragma once
// Small helpers for the file tests: menu listings, dump files made from the instrument's images,
// and a folder of the test's own.

#include "BarRig.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tq_files
{

/** One entry of a menu: its id (0 for a separator or sub-menu), its text, and its sub-menu's
    entries as "text=id". */
struct Entry
{
    int id = 0;
    juce::String text;
    bool separator = false;
    juce::StringArray sub;
};

/** The entries of a menu, top to bottom. */
std::vector<Entry> entries(const juce::PopupMenu& menu);

/** A memory dump (command 01) of `image` for store index `index`, as the instrument sends it. */
std::vector<juce::uint8> memory_dump(tq_sim::Synth_Simulator& sim, int index, const std::vector<juce::uint8>& image);

/** Writes bytes to `file`. */
void write_bytes(const juce::File& file, const std::vector<juce::uint8>& bytes);

/** The bytes of `file`. */
std::vector<juce::uint8> read_bytes(const juce::File& file);

/** The names of the files (and folders) in `folder`, recursively, relative to it, sorted. */
juce::StringArray tree(const juce::File& folder);

/** Runs the message loop and delivers the instrument's messages until `done` (or a timeout). */
bool settle_until(tq_bar::Bar_Rig& rig, const std::function<bool()>& done, int timeout_ms = 20000);

} // namespace tq_files
