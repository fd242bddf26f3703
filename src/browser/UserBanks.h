#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace qvr_app
{
class AudioApp_Interface;
}

namespace qvr_midi
{
class Presets;
}

namespace qvr_gui
{

/** The files of the user banks: one XML document of the user bank store per bank, named by the
    bank ("<name>.xml"), directly inside the folder "user" of the application's user folder. A
    bank name is used as a file name only when it names a file of that folder: names with path
    separators, "..", control characters or other characters a file name cannot hold are
    refused, so nothing is read, written or deleted outside the folder. Message thread only. */
class User_Banks
{
public:
    User_Banks() = delete;

    /** The name saved under when none was typed. */
    static constexpr const char* default_name = "Bank 1";

    /** The user bank folder of `app` (created when missing); an empty File without an
        application or user folder. */
    static juce::File get_folder(qvr_app::AudioApp_Interface* app);
    /** The bank names in `folder`: every "*.xml" file directly inside it, in the order the file
        system lists them, each without its folder and last extension. */
    static juce::StringArray list(const juce::File& folder);
    /** The file of bank `name` in `folder`, or an empty File when the name does not name a file
        of that folder. */
    static juce::File file_for(const juce::File& folder, const juce::String& name);
    /** Reads bank `name` into `store` (the single-file form of the bank reader); false when the
        name is refused, the file is missing or the reader rejected it. */
    static bool load(qvr_app::AudioApp_Interface* app, qvr_midi::Presets* store, const juce::String& name);
    /** Writes `store` as bank `name` ("Bank 1" when empty); with `report` tells the user
        "Saved <file> successfully". A refused name is reported ("Save Bank") and writes nothing.
        Answers whether the file was written. */
    static bool save(qvr_app::AudioApp_Interface* app, qvr_midi::Presets* store, const juce::String& name,
                     bool report);
    /** Deletes bank `name`'s file; false when the name is refused or the file could not go. */
    static bool remove(qvr_app::AudioApp_Interface* app, const juce::String& name);
};

} // namespace qvr_gui
