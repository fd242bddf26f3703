// Per-preset cache files: each preset is read from its own file the first time it is asked for
// under the store lock; a preset without a file gets one.
#include "presets/Presets.h"

#include "platform/SafeFile.h"
#include "presets/FileIO.h"
#include "presets/PresetLoaderTask.h"
#include "core/LogFile.h"

#include <optional>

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
    enum class Read
    {
        done,
        unreadable,
        not_opened
    };
    const auto read = [&]
    {
        juce::FileInputStream stream(file);
        if (!stream.openedOk())
            return Read::not_opened;
        return FileIO::read_single_xml(stream, preset) ? Read::done : Read::unreadable;
    };
    auto outcome = read();
    // A file that could not be opened but is there now was missing a moment ago and has just been
    // written (another instance's loader writes the same folder): it is read, never taken for
    // damaged. One that still cannot be opened is.
    if (outcome == Read::not_opened && file.exists())
    {
        outcome = read();
        if (outcome == Read::not_opened)
        {
            outcome = Read::unreadable;
            if (alert)
                FileIO::read_single_xml(file, preset, true); // reports that it cannot be opened
        }
    }
    if (outcome == Read::done)
        return;
    // The placeholders' files of a fresh folder are the loader's to write: another thread (the
    // browser of an editor opened meanwhile) takes the preset as the store made it, unread.
    if (outcome == Read::not_opened && has_fresh_cache_folder() &&
        dynamic_cast<PresetLoaderTask*>(juce::Thread::getCurrentThread()) == nullptr)
        return;
    if (outcome == Read::unreadable)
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
    // The loader writes a fresh folder's placeholders without a flush to disk (a lost one is made
    // again), each renamed into place for another instance reading the folder.
    std::optional<qvr_platform::ScopedUnflushedWrites> unflushed;
    if (outcome == Read::not_opened && has_fresh_cache_folder())
        unflushed.emplace(qvr_platform::ScopedUnflushedWrites::NewFiles::renamed);
    bool written = false;
    FileIO::save_single(file.getFullPathName(), preset, false, [&written](bool ok) { written = ok; });
    if (!written)
        preset.set_loaded(true);
}

Preset* Presets::read_before_write(int index, const juce::File& target, bool& written)
{
    const bool had_file = target.exists();
    auto* preset = get_preset(index, false, true, false);
    // In a fresh folder the read leaves a missing file to the loader: the caller writes it.
    written = preset != nullptr && !had_file && !has_fresh_cache_folder() && target.existsAsFile();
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
