// Per-preset cache files: each preset is read from its own file the first time it is asked for
// under the store lock; a preset without a file gets one.
#include "presets/Presets.h"

#include "platform/SafeFile.h"
#include "presets/FileIO.h"
#include "core/LogFile.h"

namespace qvr_midi
{

juce::File Presets::get_cache_file(int index) const
{
    if (cache_folder == juce::File())
        return {};
    return cache_folder.getChildFile(get_cache_name() + "_" + juce::String(index) + ".xml");
}

void Presets::cache_step(Preset& preset, int index, bool alert)
{
    if (preset.is_loaded() || cache_folder == juce::File())
        return;
    const auto file = get_cache_file(index);
    bool unreadable = false;
    {
        juce::FileInputStream stream(file);
        if (stream.openedOk())
        {
            if (FileIO::read_single_xml(stream, preset))
                return;
            unreadable = true;
        }
        else if (file.exists())
        {
            unreadable = true;
            if (alert)
                FileIO::read_single_xml(file, preset, true); // reports that it cannot be opened
        }
    }
    if (unreadable)
    {
        // The file holds the user's patch but could not be read: it is never overwritten. It
        // moves aside and the preset, unchanged, gets a new file.
        const auto aside = file.isDirectory() ? juce::File() : qvr_platform::move_aside(file);
        if (aside == juce::File())
        {
            qvr_app::LogFile::write("Preset file " + file.getFullPathName() +
                                    " could not be read and is left as it is");
            preset.set_loaded(true);
            return;
        }
        qvr_app::LogFile::write("Preset file " + file.getFullPathName() + " could not be read; kept as " +
                                aside.getFileName());
    }

    cache_folder.createDirectory();
    bool written = false;
    FileIO::save_single(file.getFullPathName(), preset, false, [&written](bool ok) { written = ok; });
    if (!written)
        preset.set_loaded(true);
}

Preset* Presets::read_before_write(int index, const juce::File& target, bool& written)
{
    const bool had_file = target.exists();
    auto* preset = get_preset(index, false, true, false);
    written = preset != nullptr && !had_file && target.existsAsFile();
    return preset;
}

bool Presets::write_cache_file(int index)
{
    if (cache_folder == juce::File() || !cache_folder.createDirectory())
        return false;
    const int first = index == -1 ? 0 : index;
    const int end = index == -1 ? size() : index + 1;
    bool all = true;
    for (int i = first; i < end; ++i)
    {
        bool written = false;
        auto* preset = read_before_write(i, get_cache_file(i), written);
        if (preset == nullptr)
        {
            all = false;
            continue;
        }
        if (written)
            continue;
        bool ok = false;
        FileIO::save_single(get_cache_file(i).getFullPathName(), *preset, false,
                            [&ok](bool done) { ok = done; });
        all = all && ok;
    }
    return all;
}

} // namespace qvr_midi
