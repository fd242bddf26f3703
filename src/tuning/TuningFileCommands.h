#pragma once

#include "tuning/TuningFiles.h"

#include <functional>
#include <vector>

namespace qvr_midi
{
class MIDIProcessor;

/** The tuning page's file commands without the page: the handlers that its file choosers call
    with the chosen paths. Every problem is reported in an alert of the dialog layer
    (qvr_platform::dialogs()); a failed load changes nothing. The page plugs in through `Page`;
    without it the commands work on the engine's live table and tuning store alone.

    Message thread. */
class TuningFileCommands
{
public:
    /** Alert titles. */
    static constexpr const char* load_table_title = "Load Table";
    static constexpr const char* load_folder_title = "Load Folder";
    static constexpr const char* save_scala_title = "Save Scala";
    static constexpr const char* save_sysex_title = "Save Sysex Tuning Table";

    /** What the tuning page supplies; every hook is optional. */
    struct Page
    {
        /** The presets bar's current table (-1 while the working table is current). */
        std::function<int()> current_index;
        /** The name the presets bar shows for the current table, and its replacement. */
        std::function<juce::String()> shown_name;
        std::function<void(const juce::String&)> set_shown_name;
        /** Puts an imported table into the note rows (which tell the live table of each change);
            without it the live table is changed directly, note by note. */
        std::function<void(const TuningFiles::ImportedTuning&)> apply_rows;
        /** The note rows as a table (for the Scala export); without it the live table. */
        std::function<TuningData::TuningTable()> rows;
        /** The store's names changed (the presets bar rebuilds its list). */
        std::function<void()> names_changed;
        /** Selects table `index` again without sending (it becomes the live table). */
        std::function<void(int index)> reselect;
    };

    /** Where the files of a folder go: one file (or none) per table slot, and the files left
        over. */
    struct FolderPlan
    {
        std::vector<juce::File> slots;
        int skipped = 0;
        /** The number of slots that receive a file. */
        int assigned() const;
    };

    TuningFileCommands(MIDIProcessor& engine, TuningFiles::Offsets offsets, Page page = {});

    TuningFileCommands(const TuningFileCommands&) = delete;
    TuningFileCommands& operator=(const TuningFileCommands&) = delete;

    /** The chooser's files, in its order: the last ".kbm" is the mapping, the first other file
        the table; a ".kbm" alone gives an alert. */
    void load_table_files(const juce::Array<juce::File>& files);

    /** Reads one table file (with an optional mapping for a ".scl") into the rows and names the
        current table after it; answers whether it loaded. */
    bool load_table_file(const juce::File& table_file, const juce::File& mapping_file);

    /** Which file of `folder` goes to which of `num_slots` slots: ".xml", ".scl" and ".syx" files
        in code-point order of their paths, a leading number m (1 to num_slots) taking slot m - 1,
        the others the lowest free slots. */
    static FolderPlan plan_folder(const juce::File& folder, int num_slots);

    /** Plans a folder and asks before loading it into the stored tables; `done` (optional) gets
        the number loaded once the question is answered (-1 when nothing was asked or it was
        cancelled). */
    void scan_folder(const juce::File& folder, std::function<void(int loaded)> done = {});

    /** Loads the planned files into their stored tables, renames and stores them, and reports
        failures and skipped files; answers the number loaded. */
    int load_folder_files(const FolderPlan& plan);

    /** Writes the rows 60 to 72 as a ".scl" file (extension added); answers whether it was
        written. */
    bool write_scala_file(const juce::File& chosen);

    /** Writes the live table under the shown name as a 408-byte ".syx" bulk dump for the current
        table (program 1 while the working table is current); answers whether it was written. */
    bool write_sysex_file(const juce::File& chosen);

    /** Reads an XML tuning-table file through the store's working table ("Temp Tuning"). */
    bool read_xml_table(const juce::File& file, TuningData::TuningTable& table);

    /** read_tuning_file with this engine's XML reader and offsets. */
    TuningFiles::ImportedTuning read_tuning_file(const juce::File& file, const juce::File& mapping,
                                                 juce::String& error);

private:
    int current_index() const;
    juce::String shown_name() const;

    MIDIProcessor& engine;
    TuningFiles::Offsets offsets;
    Page page;
};

} // namespace qvr_midi
