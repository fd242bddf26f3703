#pragma once
// Writes a folder of generated patch files, preset XML files and single SysEx dumps mixed, for
// the browser database to scan (used by the browser tests and the browser benchmark).

#include "device/VireSysexProcessor.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"
#include "presets/FileIO.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"

#include <juce_core/juce_core.h>

namespace tq_browser
{

/** The name of generated sound i. */
inline juce::String generated_name(int i)
{
    return "Sound " + juce::String(i).paddedLeft('0', 5);
}

/** The category of generated sound i (0 to 17). */
inline int generated_category(int i)
{
    return (i * 7) % 18;
}

/** Writes `count` patch files into `folder` (created): sound i is named generated_name(i), has
    the category generated_category(i) and a few values of its own, and is written as a preset XML
    file for even i and as a single ".syx" dump for odd i. */
inline void write_preset_folder(qvr_audio_app::AudioApp_Base& app, const juce::File& folder, int count)
{
    folder.createDirectory();
    auto* engine = app.get_midi_processor();
    auto& sysex = dynamic_cast<qvr_tq::Vire::Sysex_Processor&>(*engine->get_sysex_processor());
    qvr_midi::Preset preset(engine, 0, "Sound", "Vire Patch");
    preset.install_format(1);
    preset.set_owner(app.get_presets());
    juce::Random random(17);
    const auto& table = app.get_parameters()->get_parameter_list();
    for (int i = 0; i < count; ++i)
    {
        preset.init(generated_name(i), false, false, false, -1, -1);
        preset.set_value("/patch/category", generated_category(i), false);
        for (int k = 0; k < 8; ++k)
        {
            auto* p = table[(size_t)random.nextInt((int)table.size())];
            if (p->type != 6 && p->path != "/patch/category" && p->sysex_offset >= 0)
                preset.set_value(p->path, p->min + random.nextInt(p->max - p->min + 1), false);
        }
        const auto base = folder.getChildFile(generated_name(i));
        if (i % 2 == 0)
        {
            qvr_midi::FileIO::save_single(base.withFileExtension("xml").getFullPathName(), preset, false, nullptr);
        }
        else
        {
            preset.write_sysex(false, false);
            const auto dump = sysex.build_dump(preset.get_sysex().get_data(), -1, 1).bytes;
            base.withFileExtension("syx").replaceWithData(dump.data(), dump.size());
        }
    }
}

} // namespace tq_browser
