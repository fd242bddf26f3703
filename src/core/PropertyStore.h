#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace qvr_app
{

/** A persistent property store: a user file in XML form with the all-users file of the same
    name as its read fall-back, as juce::ApplicationProperties keeps them, but located through
    our folder layer (Folders::app_data and Folders::common_app_data, a sub-folder named after
    the application, the file named application name + suffix) and loaded defensively.

    A missing or empty file leaves the store empty; the file is then not rewritten until a value
    really changes. An unreadable or malformed user file (one beyond the XML limits included) is
    moved aside to "<name>.bad" (SafeFile's move_aside), the values that can still be read from it
    are kept and written at once to a new file, and describe_load_status tells what happened; when
    it cannot be moved it is left as it is and never written. Opening a user file also removes the
    temporary files that interrupted writes left in its folder. Writes go to the user file only,
    3000 ms after a change by default. Message thread only; each file guards its values with its
    own lock. */
class PropertyStore
{
public:
    /** What opening the user file found. */
    enum class LoadStatus
    {
        not_open,  ///< the store has not been opened
        loaded,    ///< a well-formed property file was read
        missing,   ///< no file yet: defaults apply
        empty,     ///< the file is empty: defaults apply
        malformed, ///< unreadable or not a well-formed property file: defaults apply
    };

    /** Options: save 3000 ms after a change, XML format. */
    PropertyStore();
    ~PropertyStore();

    PropertyStore(const PropertyStore&) = delete;
    PropertyStore& operator=(const PropertyStore&) = delete;

    /** The options the files are opened with; change them before the first use. */
    juce::PropertiesFile::Options& get_options() noexcept { return options; }

    /** Replaces the options; closes open files first. */
    void set_options(const juce::PropertiesFile::Options& new_options);

    /** The user file, opened on first use; null when the options carry no application name. */
    juce::PropertiesFile* get_user_settings();

    /** The all-users file (read-only fall-back of the user file), opened with the user file. */
    juce::PropertiesFile* get_common_settings();

    /** Whether the files are open. */
    bool is_open() const noexcept { return user_file != nullptr; }

    /** What opening the user file found. */
    LoadStatus get_load_status() const noexcept { return status; }

    /** What the user file held when it was opened, as it is now: get_load_status, but not_open
        (not known) once a damaged file was moved aside, as something may have been written in
        its place. */
    LoadStatus get_opened_status() const noexcept
    {
        return user_opened.aside != juce::File() ? LoadStatus::not_open : status;
    }

    /** A line for the log describing a user file that gave defaults or was moved aside; empty
        when it loaded. */
    juce::String describe_load_status() const;

    /** A line for the log telling how many leftovers of interrupted writes opening the user file
        removed from its folder; empty when there were none. */
    juce::String describe_removed_leftovers() const;

    /** Writes pending changes and closes both files. */
    void close_files();

    /** Where the user file of these options lies. */
    static juce::File user_file_for(const juce::PropertiesFile::Options& options);

    /** Where the all-users file of these options lies. */
    static juce::File common_file_for(const juce::PropertiesFile::Options& options);

    /** Checks a property file strictly; `loaded` when it is a well-formed property document. */
    static LoadStatus check_file(const juce::File& file);

    /** The values that can still be read from the text of a damaged property file: each "VALUE"
        element that parses on its own (within the XML limits), in file order. Nothing when the
        text has no "PROPERTIES" element at all. */
    static juce::StringPairArray readable_values(const juce::String& text);

private:
    /** What opening one file found and did. */
    struct Opened
    {
        LoadStatus status = LoadStatus::not_open;
        juce::File file;      ///< the file opened
        juce::File aside;     ///< where a damaged file was moved, or none
        int kept_values = 0;  ///< values read from a damaged file
        int removed_temp = 0; ///< leftovers of interrupted writes removed
    };

    /** Opens a file; a damaged one is moved aside and its readable values kept when `writable`
        (the user file), else only read around (the all-users file). */
    static std::unique_ptr<juce::PropertiesFile>
    open_file(const juce::File& file, const juce::PropertiesFile::Options& options, bool writable, Opened& opened);

    juce::PropertiesFile::Options options;
    std::unique_ptr<juce::PropertiesFile> user_file, common_file;
    Opened user_opened;
    LoadStatus status = LoadStatus::not_open;
};

} // namespace qvr_app
