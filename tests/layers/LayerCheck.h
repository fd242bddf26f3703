#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qvr_layers
{

/** One level of the layer order: the folders on it and whether GUI code may live there. */
struct Level
{
    std::vector<std::string> folders; ///< "midi", "presets/gui", ...
    bool core = true;                 ///< false for GUI levels and the plug-in on top
    bool gui_modules = false;         ///< may include the GUI modules (GUI levels, the OS layer)
};

/** A fault the order tolerates for now: a file and one include as written. */
struct Allowance
{
    std::string file;    ///< relative to the source root, "midi/MIDIProcessor.cpp"
    std::string include; ///< "\"presets/Presets.h\"" or "<juce_gui_basics/juce_gui_basics.h>"
};

/** The order of the levels and the faults it tolerates. */
struct LayerOrder
{
    std::vector<Level> levels;          ///< lowest first
    std::vector<Allowance> allowances;  ///< each must still match a fault
};

/** The layer order read from the "layers" block of a Markdown file, lowest level first.
    Each line of the block is `core|os|gui|top folder [folder ...]` (`os`: a core level
    that may use the GUI modules behind interfaces of its own) or `allow file include`; '#' starts a comment. An empty
    answer means the block is missing or malformed (`error` says why). */
LayerOrder read_layer_order(const std::filesystem::path& markdown, std::string& error);

/** Checks every .h/.cpp file below `src_root` against the order and answers one line per
    problem, naming the file, its line and the include:
    - a folder that has no place in the order;
    - an include of a folder on a higher level;
    - a file on a core level including GUI code (juce_gui_basics, juce_gui_extra,
      juce_audio_utils outside an `os` level, or a file of a GUI level);
    - a file on a core level outside an `os` level calling a GUI operation that core code
      reaches through an interface of its own (setLookAndFeel, setDefaultLookAndFeel), named
      with its line;
    - folders that include each other in a cycle (possible only within one level);
    - an allowance that no longer matches a fault (so the list of allowances only shrinks).
    A file belongs to its first folder below `src_root`, or to "<folder>/gui" when it lies in a
    "gui" sub-folder of it. */
std::vector<std::string> check_layers(const std::filesystem::path& src_root, const LayerOrder& order);

} // namespace qvr_layers
