#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <map>
#include <utility>
#include <vector>

namespace qvr_gui
{

/** The patch files a file browser lists: SysEx dumps of exactly the store's dump size, and XML
    files whose outer element is one of the store's roots. JUCE asks it from its folder-scanning
    thread as well as from the message thread: what it reads is guarded by a lock, files are
    examined outside it, and answers are cached by path, modification time and size until the
    next `expect`. Before the first `expect` it lists nothing. */
class Patch_File_Filter : public juce::FileFilter
{
public:
    Patch_File_Filter();

    /** Takes the dump size (-1: no dumps), the header a dump starts with and the outer elements
        of the XML files listed (none: no XML files), and empties the cache. */
    void expect(int dump_size, std::vector<juce::uint8> dump_header, const juce::StringArray& xml_roots);
    /** The expected size of one dump (-1: none) and its header. */
    std::pair<int, std::vector<juce::uint8>> get_dump_format() const;
    /** How many times a file was examined rather than answered from the cache. */
    int get_examined_count() const noexcept { return examined.load(); }

    bool isFileSuitable(const juce::File& file) const override;
    bool isDirectorySuitable(const juce::File&) const override { return true; }

private:
    struct Cached
    {
        juce::int64 modified = 0;
        juce::int64 size = 0;
        bool suitable = false;
    };

    /** Whether the outer element of an XML file is one of `roots`. */
    static bool has_root(const juce::File& file, const juce::StringArray& roots);

    juce::CriticalSection lock;
    std::vector<juce::uint8> header_template;
    int expected_size = -1;
    juce::StringArray roots;
    int generation = 0; ///< counts the `expect` calls: an answer for older expectations is not kept
    mutable std::map<juce::String, Cached> cache;
    mutable std::atomic<int> examined{0};
};

namespace detail
{
/** Holds a browser's filter in a base built before JUCE's browser and deleted after it: JUCE
    starts listing the folder on its own thread while its browser is being built, and asks the
    filter from there until the browser is gone. */
struct Patch_File_Filter_Holder
{
    Patch_File_Filter patch_files;
};
} // namespace detail

} // namespace qvr_gui
