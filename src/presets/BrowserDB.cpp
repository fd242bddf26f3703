#include "presets/BrowserDB.h"

#include "presets/FileIO.h"
#include "presets/Preset.h"

namespace qvr_audio_app
{

const juce::String& BrowserDB::Entry::get_pack()
{
    if (pack.isEmpty())
    {
        // Paths may come from files written on Windows: both separators count.
        const int cut = juce::jmax(path.lastIndexOfChar('\\'), path.lastIndexOfChar('/'));
        if (type == 0)
        {
            const auto folder = cut > 0 ? path.substring(0, cut) : juce::String();
            const int up = juce::jmax(folder.lastIndexOfChar('\\'), folder.lastIndexOfChar('/'));
            pack = folder.substring(up + 1);
        }
        else
        {
            const auto file = path.substring(cut + 1);
            const int dot = file.lastIndexOfChar('.');
            pack = dot > 0 ? file.substring(0, dot) : file;
        }
    }
    return pack;
}

BrowserDB::BrowserDB(qvr_midi::Preset* p, juce::String n, juce::String f)
    : preset(p), name(std::move(n)), file_name(std::move(f))
{
}

BrowserDB::~BrowserDB() = default;

bool BrowserDB::load()
{
    return false;
}

int BrowserDB::get_count() const noexcept
{
    int count = 0;
    for (const auto& pack : packs)
        count += (int)pack.second.size();
    return count;
}

void BrowserDB::set_keeps_attributes(bool categories, bool genres) noexcept
{
    keep_categories = categories;
    keep_genres = genres;
}

void BrowserDB::set_locations(const juce::StringArray& names, const juce::String& current)
{
    locations = names;
    location = current.isNotEmpty() ? current : names[0];
}

void BrowserDB::set_scan_hook(Scan_Hook hook, const juce::String& pattern)
{
    scan_hook = std::move(hook);
    scan_pattern = pattern;
}

void BrowserDB::set_menu_hooks(Menu_Builder builder, Menu_Handler handler)
{
    menu_builder = std::move(builder);
    menu_handler = std::move(handler);
}

bool BrowserDB::add_entry(qvr_app::Preset_Interface*, int index, const juce::String& path,
                          const juce::String& entry_name, int offset, const juce::String& id)
{
    Entry entry;
    entry.index = index;
    entry.type = offset == -1 ? 0 : 1;
    entry.id = id;
    entry.path = path;
    entry.name = entry_name;
    entry.offset = offset;
    auto& pack = packs[entry.get_pack()];
    return pack.emplace(id, std::move(entry)).second;
}

BrowserDB::Entry* BrowserDB::find_entry(int pack, const juce::String& id)
{
    return const_cast<Entry*>(static_cast<const BrowserDB*>(this)->find_entry(pack, id));
}

const BrowserDB::Entry* BrowserDB::find_entry(int pack, const juce::String& id) const
{
    int n = 0;
    for (const auto& [pack_name, entries] : packs)
    {
        if (pack < 0 || n == pack)
            if (const auto it = entries.find(id); it != entries.end())
                return &it->second;
        ++n;
    }
    return nullptr;
}

juce::String BrowserDB::load_entry(const Entry* entry, bool)
{
    if (entry == nullptr || preset == nullptr)
        return {};
    if (entry_loader && entry_loader(entry, preset, entry->offset))
        return preset->get_name();
    const juce::File file(entry->path);
    const bool ok = file.hasFileExtension("syx") ? qvr_midi::FileIO::read_single_sysex(file, *preset)
                                                 : qvr_midi::FileIO::read_single_xml(file, *preset, false);
    return ok ? preset->get_name() : juce::String();
}

} // namespace qvr_audio_app
