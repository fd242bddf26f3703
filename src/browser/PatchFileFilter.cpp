/*
 * Decides which files a browser lists: dumps by exact byte size, XML files by the tag of their
 * outer element. The wanted format is set on one thread and read on the listing thread, so both go
 * through one lock. Answers are cached by path, and hold while the file's time and size stay the
 * same. A generation number ties each answer to the format it was judged by.
 */
#include "browser/PatchFileFilter.h"

#include "core/Xml.h"
#include "presets/FileIO.h"

namespace qvr_gui
{

namespace
{
/** How much of an XML file is read to find its outer element. */
constexpr int xml_head_bytes = 4096;
} // namespace

Patch_File_Filter::Patch_File_Filter() : juce::FileFilter("Patch files") {}

void Patch_File_Filter::expect(int dump_size, std::vector<juce::uint8> dump_header, const juce::StringArray& xml_roots)
{
    const juce::ScopedLock guard(lock);
    expected_size = dump_size;
    header_template = std::move(dump_header);
    roots = xml_roots;
    cache.clear();
    ++generation;
}

std::pair<int, std::vector<juce::uint8>> Patch_File_Filter::get_dump_format() const
{
    const juce::ScopedLock guard(lock);
    return {expected_size, header_template};
}

bool Patch_File_Filter::has_root(const juce::File& file, const juce::StringArray& wanted)
{
    juce::FileInputStream stream(file);
    if (!stream.openedOk())
        return false;
    // The head may break off in mid-document, which is enough because the parse below needs just
    // the outer tag.
    juce::MemoryBlock head;
    stream.readIntoMemoryBlock(head, xml_head_bytes);
    const auto text = head.toString();
    if (qvr_app::xml_limits_fault(text).isNotEmpty())
        return false;
    juce::XmlDocument document(text);
    const auto outer = document.getDocumentElement(true); // the outer element only
    return outer != nullptr && wanted.contains(outer->getTagName());
}

bool Patch_File_Filter::isFileSuitable(const juce::File& file) const
{
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension != ".xml" && extension != ".syx")
        return false;
    const auto modified = file.getLastModificationTime().toMilliseconds();
    const auto size = file.getSize();
    const auto path = file.getFullPathName();

    int size_wanted = -1;
    juce::StringArray roots_wanted;
    int asked_in = 0;
    {
        // The wanted format is copied out here so that the file is read without holding the lock.
        const juce::ScopedLock guard(lock);
        if (generation == 0)
            return false;
        if (const auto it = cache.find(path);
            it != cache.end() && it->second.modified == modified && it->second.size == size)
            return it->second.suitable;
        size_wanted = expected_size;
        roots_wanted = roots;
        asked_in = generation;
    }

    ++examined;
    bool suitable = false;
    // Size alone decides here; FileBrowserComponent checks the bytes when it previews the dump.
    if (extension == ".syx")
        suitable = size_wanted > 0 && size == size_wanted;
    else if (!roots_wanted.isEmpty() && size <= qvr_midi::FileIO::max_xml_bytes) // a larger one never loads
        suitable = has_root(file, roots_wanted);

    const juce::ScopedLock guard(lock);
    // If `expect` raised the generation from 3 to 4 during the check, the answer belongs to the
    // old format and stays out of the new cache.
    if (asked_in == generation)
        cache[path] = {modified, size, suitable};
    return suitable;
}

} // namespace qvr_gui
