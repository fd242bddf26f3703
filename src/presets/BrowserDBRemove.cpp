// Dropping the entries of one file from the browser database (the file was deleted).
#include "presets/BrowserDB.h"

namespace qvr_audio_app
{

// Checks the entries of every pack by exact path, so all items of a bank file go in one call.
// Returns the number removed; 0 leaves the saved database untouched.
int BrowserDB::remove_file_entries(const juce::String& path)
{
    int removed = 0;
    for (auto pack = packs.begin(); pack != packs.end();)
    {
        auto& entries = pack->second;
        auto& names = names_by_pack[pack->first];
        for (auto it = entries.begin(); it != entries.end();)
        {
            if (it->second.path != path)
            {
                ++it;
                continue;
            }
            // The folder index may lie outside the current counts, and a count must not drop below
            // zero.
            const int folder = it->second.index;
            if (folder >= 0 && folder < (int)folder_counts.size() && folder_counts[(size_t)folder] > 0)
                --folder_counts[(size_t)folder];
            names.erase(it->second.name);
            it = entries.erase(it);
            --entry_count;
            ++removed;
        }
        if (entries.empty())
        {
            // The pack's name is the key inside the map node, so the node is erased last, after
            // both uses of the name.
            pack_names.removeString(pack->first);
            names_by_pack.erase(pack->first);
            pack = packs.erase(pack);
        }
        else
            ++pack;
    }
    if (removed > 0)
        save();
    return removed;
}

} // namespace qvr_audio_app
