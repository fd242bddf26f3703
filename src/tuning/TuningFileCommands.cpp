/*
 * Carries tuning tables between files and the engine for the tuning page. A load parses the file
 * into cents per note, which go to the page's rows, to the live table or into stored presets. A
 * folder load has three steps: plan_folder assigns files to slots, scan_folder asks the user, and
 * load_folder_files carries out the agreed plan. The two write methods turn the current tuning
 * into Scala text or a sysex dump and replace the target file. Page hooks may be unset, so each
 * one is tested before it is called.
 */
#include "tuning/TuningFileCommands.h"

#include "midi/MIDIProcessor.h"
#include "platform/Dialogs.h"
#include "platform/SafeFile.h"
#include "presets/FileIO.h"
#include "presets/Presets.h"
#include "midi/mts/MtsDump.h"
#include "presets/Tuning.h"

#include <algorithm>

namespace qvr_midi
{
namespace
{
void alert(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)
{
    qvr_platform::dialogs().show_message(icon, title, text, {}, {});
}

bool is_table_file(const juce::File& file)
{
    const auto ext = file.getFileExtension();
    return ext.equalsIgnoreCase(".xml") || ext.equalsIgnoreCase(".scl") || ext.equalsIgnoreCase(".syx");
}

// Callers must handle null: it covers a missing store, an index outside it and a preset that isn't
// a Tuning.
Tuning* tuning_preset(MIDIProcessor& engine, int index)
{
    auto* store = engine.get_tuning_tables();
    if (store == nullptr || index < 0 || index >= store->size())
        return nullptr;
    return dynamic_cast<Tuning*>(store->get_preset(index));
}
} // namespace

// An empty juce::File marks a free slot.
int TuningFileCommands::FolderPlan::assigned() const
{
    return (int) std::count_if(slots.begin(), slots.end(), [](const juce::File& f) { return f != juce::File(); });
}

TuningFileCommands::TuningFileCommands(MIDIProcessor& midi, TuningFiles::Offsets fine, Page hooks)
    : engine(midi), offsets(fine), page(std::move(hooks))
{
}

int TuningFileCommands::current_index() const
{
    return page.current_index ? page.current_index() : -1;
}

juce::String TuningFileCommands::shown_name() const
{
    return page.shown_name ? page.shown_name() : engine.get_live_tuning().get_name();
}

bool TuningFileCommands::read_xml_table(const juce::File& file, TuningData::TuningTable& table)
{
    auto* store = engine.get_tuning_tables();
    auto* work = store != nullptr ? dynamic_cast<Tuning*>(store->get_work_preset(0)) : nullptr;
    if (work == nullptr || !FileIO::read_single_xml(file, *work, false))
        return false;
    // The importer looks for the name in the table, so the preset's name is copied there; if it is
    // empty, the file's base name is used instead.
    table = work->get_table();
    table.set_name(work->get_name());
    return true;
}

TuningFiles::ImportedTuning TuningFileCommands::read_tuning_file(const juce::File& file, const juce::File& mapping,
                                                                 juce::String& error)
{
    // The XML reader goes in as a callback, which keeps TuningFiles free of the engine. It is only
    // called during this call, so capturing `this` is enough.
    return TuningFiles::read_tuning_file(file, mapping, offsets, error,
                                         [this](const juce::File& f, TuningData::TuningTable& t)
                                         { return read_xml_table(f, t); });
}

void TuningFileCommands::load_table_files(const juce::Array<juce::File>& files)
{
    juce::File table_file, mapping_file;
    // Choosing b.kbm, a.scl and c.syx loads a.scl with the mapping b.kbm; c.syx is ignored.
    for (const auto& f : files)
    {
        if (f.getFileExtension().equalsIgnoreCase(".kbm"))
            mapping_file = f;
        else if (table_file == juce::File())
            table_file = f;
    }
    if (table_file != juce::File())
        load_table_file(table_file, mapping_file);
    else if (mapping_file != juce::File())
        alert(juce::MessageBoxIconType::WarningIcon, load_table_title,
              "Choose a .scl scale as well as the .kbm mapping.");
}

bool TuningFileCommands::load_table_file(const juce::File& table_file, const juce::File& mapping_file)
{
    juce::String error;
    const auto imported = read_tuning_file(table_file, mapping_file, error);
    // Nothing has been applied yet, so returning here leaves the rows and the shown name as they
    // were.
    if (error.isNotEmpty())
    {
        alert(juce::MessageBoxIconType::WarningIcon, load_table_title, error);
        return false;
    }

    if (page.apply_rows)
        page.apply_rows(imported);
    else
    {
        // The live table hears of every note whose tuning changes, as the note rows tell it.
        const auto live = engine.get_live_tuning();
        // Comparing with the copy taken before the loop limits tuning_changed to the notes whose
        // entry really differs.
        for (int k = 0; k < TuningData::TuningTable::num_notes; ++k)
        {
            const auto e = TuningFiles::cents_to_entry(k, imported.cents[(size_t) k], offsets);
            if (!(e == live.get_entry(k)))
                engine.tuning_changed(k, e.target, e.offset);
        }
    }
    if (page.set_shown_name)
        page.set_shown_name(imported.name);
    return true;
}

TuningFileCommands::FolderPlan TuningFileCommands::plan_folder(const juce::File& folder, int num_slots)
{
    FolderPlan plan;
    plan.slots.assign((size_t) juce::jmax(0, num_slots), juce::File());
    if (!folder.isDirectory())
        return plan;

    std::vector<juce::File> files;
    // Subfolders aren't searched.
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        if (is_table_file(entry.getFile()))
            files.push_back(entry.getFile());
    // The iterator promises no order, so sorting makes the plan repeatable. The comparison is
    // case-sensitive: "B.scl" comes before "a.scl".
    std::sort(files.begin(), files.end(), [](const juce::File& a, const juce::File& b)
              { return a.getFullPathName().compare(b.getFullPathName()) < 0; });

    // Files without a usable slot of their own wait here until every numbered file has been seen;
    // otherwise an unnumbered one could take a slot that a later file names.
    std::vector<juce::File> rest;
    for (const auto& f : files)
    {
        const auto name = f.getFileName();
        // Only a name beginning with a digit counts as numbered; 0 sends the file to the rest.
        const int m = name.isNotEmpty() && juce::CharacterFunctions::isDigit(name[0])
                          ? TuningData::leading_int(name)
                          : 0;
        if (m >= 1 && m <= num_slots && plan.slots[(size_t) (m - 1)] == juce::File())
            plan.slots[(size_t) (m - 1)] = f;
        else
            rest.push_back(f);
    }
    // With 4 slots, "02 b.scl" takes slot index 1. "2 c.scl" finds it taken and "9.syx" is out of
    // range, so these two and "a.xml" fill indexes 0, 2 and 3 in that order. A fifth file would be
    // counted as skipped.
    for (const auto& f : rest)
    {
        auto free_slot = std::find(plan.slots.begin(), plan.slots.end(), juce::File());
        if (free_slot == plan.slots.end())
            ++plan.skipped;
        else
            *free_slot = f;
    }
    return plan;
}

void TuningFileCommands::scan_folder(const juce::File& folder, std::function<void(int)> done)
{
    auto* store = engine.get_tuning_tables();
    if (!folder.isDirectory() || store == nullptr)
    {
        if (done)
            done(-1);
        return;
    }
    const int n = store->size();
    auto plan = plan_folder(folder, n);
    const int count = plan.assigned();
    if (count == 0)
    {
        alert(juce::MessageBoxIconType::WarningIcon, load_folder_title,
              "There are no tuning tables (.xml, .scl or .syx) in " + folder.getFullPathName());
        if (done)
            done(-1);
        return;
    }
    juce::String question = "Load " + juce::String(count) + " table" + (count == 1 ? "" : "s") +
                            " into the tuning slots, replacing what's there?";
    if (plan.skipped > 0)
        question << "\n\n" << plan.skipped << " more won't fit and will be skipped.";
    // The callback holds its own copies of the plan and `done`, so the files loaded are the ones
    // counted in the question. `this` is captured as a plain pointer: the object must still exist
    // when the answer comes.
    qvr_platform::dialogs().ask_ok_cancel(juce::MessageBoxIconType::QuestionIcon, load_folder_title, question,
                                          "Ok", "Cancel",
                                          [this, plan, done](bool ok)
                                          {
                                              // 0 means the user agreed but no file could be
                                              // loaded, unlike -1 for a cancelled question.
                                              const int loaded = ok ? load_folder_files(plan) : -1;
                                              if (done)
                                                  done(loaded);
                                          });
}

// Files succeed or fail one by one: an error is collected for the final message, its slot keeps
// its table and the loop goes on.
int TuningFileCommands::load_folder_files(const FolderPlan& plan)
{
    int loaded = 0;
    bool current_loaded = false;
    juce::StringArray failed;
    // Read once before the loop so that the comparison and the reselect use the same index; -1
    // matches no slot.
    const int current = current_index();
    for (int slot = 0; slot < (int) plan.slots.size(); ++slot)
    {
        const auto& file = plan.slots[(size_t) slot];
        if (file == juce::File())
            continue;
        juce::String error;
        const auto imported = read_tuning_file(file, {}, error);
        auto* preset = tuning_preset(engine, slot);
        if (error.isEmpty() && preset == nullptr)
            error = file.getFileName() + ": no tuning slot " + juce::String(slot + 1);
        if (error.isNotEmpty())
        {
            failed.add(error);
            continue;
        }
        // Works on a copy, so the preset changes only through set_table, once the table is
        // complete.
        auto table = preset->get_table();
        TuningFiles::apply_cents(table, imported, offsets);
        table.set_name(imported.name);
        preset->set_table(table); // stored
        // Naming the base class picks Preset's own set_name even if Tuning has one.
        preset->Preset::set_name(imported.name, false);
        ++loaded;
        current_loaded = current_loaded || slot == current;
    }

    if (page.names_changed)
        page.names_changed();
    // The live table would otherwise still hold the tuning that its slot had before the load.
    if (current_loaded && page.reselect)
        page.reselect(current);

    // A load without failures or skipped files ends without a message.
    if (!failed.isEmpty() || plan.skipped > 0)
    {
        juce::String text = "Loaded " + juce::String(loaded) + " table" + (loaded == 1 ? "." : "s.");
        if (plan.skipped > 0)
            text << "\n" << plan.skipped << " skipped - only " << (int) plan.slots.size() << " slots.";
        if (!failed.isEmpty())
            text << "\n\nNot loaded:\n" << failed.joinIntoString("\n");
        alert(juce::MessageBoxIconType::InfoIcon, load_folder_title, text);
    }
    return loaded;
}

bool TuningFileCommands::write_scala_file(const juce::File& chosen)
{
    if (chosen == juce::File())
        return false;
    // The extension is replaced, not appended: "Song.v2" becomes "Song.scl".
    const auto file = chosen.withFileExtension(".scl");
    auto description = page.shown_name ? page.shown_name() : juce::String();
    if (description.isEmpty())
        description = file.getFileNameWithoutExtension();
    const auto rows = page.rows ? page.rows() : engine.get_live_tuning();
    const auto text = TuningFiles::scala_text(rows, file.getFileName(), description, offsets);
    if (!qvr_platform::replace_file_with_text(file, text))
    {
        alert(juce::MessageBoxIconType::WarningIcon, save_scala_title, "Couldn't write " + file.getFullPathName());
        return false;
    }
    return true;
}

bool TuningFileCommands::write_sysex_file(const juce::File& chosen)
{
    if (chosen == juce::File())
        return false;
    const auto file = chosen.withFileExtension(".syx");
    // This is a copy, so giving it the shown name doesn't rename the live table.
    auto table = engine.get_live_tuning();
    table.set_name(shown_name());
    // Index -1, the working table, can't be a program number and is sent as 0.
    const auto dump = make_tuning_dump(table, juce::jmax(0, current_index()));
    // An empty dump is reported like a failed write and leaves the target file untouched.
    if (dump.empty() || !qvr_platform::replace_file(file, dump.data(), dump.size()))
    {
        alert(juce::MessageBoxIconType::WarningIcon, save_sysex_title, "Couldn't write " + file.getFullPathName());
        return false;
    }
    return true;
}

} // namespace qvr_midi
