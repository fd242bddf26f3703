#pragma once

#include "TestSupport.h"

#include "core/AppState.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "tuning/CustomScales.h"

#include <gtest/gtest.h>

#include <vector>

namespace tq_state_test
{

/** An audio application state whose constructor also sets the flags a test asks for, as an
    edition's constructor would. */
class FlaggedState : public qvr_audio_app::AppState
{
public:
    explicit FlaggedState(const std::vector<const char*>& on = {})
        : qvr_audio_app::AppState(nullptr, "Tonquill-Test", "Test", "Test", {})
    {
        for (auto* name : on)
            set_flag(name, true);
    }
};

/** Moves every data folder into a temporary directory and puts the process-wide records
    (layout, process-wide state, custom scales, pre-release number) back to load-time values
    before and after each test. */
struct StateTest : public ::testing::Test
{
    StateTest() { reset_process(); }
    ~StateTest() override { reset_process(); }

    static void reset_process()
    {
        qvr_audio_app::Layout::reset();
        qvr_audio_app::ProcessWide::replace_app_state(nullptr);
        qvr_audio_app::ProcessWide::set_app_state_owner(nullptr);
        qvr_audio_app::CustomScales::delete_instance();
        qvr_audio_app::ProcessWide::prerelease_number = 0;
    }

    /** Creates Documents/"Quorlane" so that the log can be written. */
    juce::File make_maker_folder() const
    {
        auto folder = data_root.root().getChildFile("Documents").getChildFile("Quorlane");
        folder.createDirectory();
        return folder;
    }

    /** A property file at `file` with JUCE's options for our stores. */
    static std::unique_ptr<juce::PropertiesFile> open_store(const juce::File& file)
    {
        juce::PropertiesFile::Options options;
        options.millisecondsBeforeSaving = 3000;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return std::make_unique<juce::PropertiesFile>(file, options);
    }

    tq_test::TempDataRoot data_root;
};

/** Writes `text` into `file` byte for byte (no line-ending conversion), creating its folder. */
inline void write_file(const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText(text, false, false, nullptr);
}

/** The text of a file with "\r\n" turned into "\n" (JUCE writes XML with "\r\n"). */
inline juce::String read_text(const juce::File& file)
{
    return file.loadFileAsString().replace("\r\n", "\n");
}

/** The lines of a text file split at line feeds; a final line feed ends the last line. */
inline juce::StringArray read_lines(const juce::File& file)
{
    auto text = file.loadFileAsString();
    juce::StringArray lines;
    while (text.isNotEmpty())
    {
        const int end = text.indexOfChar('\n');
        if (end < 0)
        {
            lines.add(text);
            break;
        }
        lines.add(text.substring(0, end));
        text = text.substring(end + 1);
    }
    return lines;
}

} // namespace tq_state_test
