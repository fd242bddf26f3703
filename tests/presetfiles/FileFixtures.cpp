/*
 * Turns menus, files and folders into plain values that a test can compare directly, and builds
 * dump files from patch images. The functions keep no state of their own: the simulated instrument
 * makes the dump, and the rig inside the one passed in does the waiting.
 */
#include "FileFixtures.h"

namespace tq_files
{

std::vector<Entry> entries(const juce::PopupMenu& menu)
{
    std::vector<Entry> out;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        Entry e;
        e.id = item.itemID;
        e.text = item.text;
        e.separator = item.isSeparator;
        if (item.subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator sub(*item.subMenu); sub.next();)
                e.sub.add(sub.getItem().text + "=" + juce::String(sub.getItem().itemID));
        out.push_back(e);
    }
    return out;
}

std::vector<juce::uint8> memory_dump(tq_sim::Synth_Simulator& sim, int index, const std::vector<juce::uint8>& image)
{
    // Banks count from 1 and slots within a bank from 0, so index 300 becomes bank 3, slot 44.
    return sim.dump_of(0x01, index / 128 + 1, index % 128, image);
}

void write_bytes(const juce::File& file, const std::vector<juce::uint8>& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData(bytes.data(), bytes.size());
}

std::vector<juce::uint8> read_bytes(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    const auto* p = static_cast<const juce::uint8*>(block.getData());
    return {p, p + block.getSize()};
}

juce::StringArray tree(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFilesAndDirectories))
        names.add(entry.getFile().getRelativePathFrom(folder));
    // Directory iteration promises no order, so sorting is what makes two listings comparable.
    names.sort(false);
    return names;
}

bool settle_until(tq_bar::Bar_Rig& rig, const std::function<bool()>& done, int timeout_ms)
{
    return rig.rig.settle_until(done, timeout_ms);
}

} // namespace tq_files
