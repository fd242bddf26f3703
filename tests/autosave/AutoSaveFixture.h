#pragma once
// The preset tests' small application with its auto-save, a started MIDI processor and helpers
// to read what the auto-save wrote.

#include "../presets/PresetFixture.h"

#include "midi/MIDIProcessor.h"
#include "platform/SafeFile.h"
#include "shell/AutoSave.h"
#include "core/ProcessWide.h"

namespace tq_test
{

/** Installs a process-wide state for one test and removes it afterwards. */
struct ScopedProcessState
{
    ScopedProcessState() : state(new Test_State()) { qvr_audio_app::ProcessWide::replace_app_state(state); }
    ~ScopedProcessState() { qvr_audio_app::ProcessWide::replace_app_state(nullptr); }
    ScopedProcessState(const ScopedProcessState&) = delete;
    ScopedProcessState& operator=(const ScopedProcessState&) = delete;
    Test_State* state;
};

struct AutoSaveFixture : public PresetFixture
{
    qvr_audio_app::AutoSave& auto_save() { return app->get_auto_save(); }
    juce::File user_folder() const { return app->get_user_folder(); }
    juce::File patches() const { return user_folder().getChildFile("patches"); }
    juce::File state_file() const { return user_folder().getChildFile("auto_save.xml"); }
    juce::File edit_buffer_file() const { return user_folder().getChildFile("preset_auto_save.xml"); }

    /** Data initialisation of a returning user, then the main window's start-up has finished. */
    void start()
    {
        filled_store();
        app->get_midi_processor()->start();
    }

    /** The file names in a folder, sorted; hidden files included. */
    static juce::StringArray names_in(const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, "*"))
            names.add(f.getFileName());
        names.sort(false);
        return names;
    }

    /** A value of a store preset, read as a restarted application would (from its file); a
        preset without the value has the parameter's default (`def`). */
    static int value_of(qvr_midi::Presets& store, int index, const char* path, int def = 64)
    {
        auto* preset = store.get_preset(index, false, true, false);
        return preset != nullptr ? preset->get_int_value(path, def) : -1000;
    }

    /** A new application in the same data folders, initialised as at a start. */
    std::unique_ptr<Preset_Test_App> restarted()
    {
        auto next = std::make_unique<Preset_Test_App>();
        next->init_data_once(false);
        return next;
    }
};

} // namespace tq_test
