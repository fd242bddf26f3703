// Bank folders (one single preset file per slot) and XML bank files (a range of slots in one file).
#include "presets/FileIO.h"

#include "platform/Dialogs.h"
#include "platform/SafeFile.h"
#include "presets/Presets.h"
#include "core/LogFile.h"

namespace qvr_midi
{
namespace
{
/** The slots a range argument names: first -1 is 0, count -1 the store's size. */
std::pair<int, int> slot_range(const Presets& store, int first, int count)
{
    // -1 stands for "not given" in both arguments: first 8 with count 4 gives {8, 12}, and first
    // -1 with count -1 gives the range from 0 to get_size().
    const int from = first == -1 ? 0 : first;
    const int n = count == -1 ? store.get_size() : count;
    // The second number is one past the last slot. A negative count other than -1 becomes an empty
    // range, so the end never lies before the start.
    return {from, from + juce::jmax(0, n)};
}
} // namespace

// The visible number is the index plus one, so slot 0 named "Bass" asks for "1 - Bass.xml".
// load_bank_folder finds the slot again through leading_number, so the number must stay at the
// front of the name.
juce::String FileIO::slot_file_name(int index, const juce::String& name, const juce::String& extension)
{
    // The name comes from a file or the synthesizer: it is made one legal file name of the folder,
    // so that nothing in it ("/", "\\", "..", control characters, device names) leads elsewhere.
    const auto wanted = juce::String(index + 1) + " - " + name + "." + extension;
    // Slashes become underscores before the legal-name step, so "A/B" keeps both halves as "A_B"
    // whatever that step does with a slash. The extension is added afterwards and does not go
    // through it.
    const auto legal =
        qvr_platform::make_legal_file_name(juce::String(index + 1) + " - " +
                                           name.replaceCharacter('/', '_').replaceCharacter('\\', '_')) +
        "." + extension;
    // The comparison is with the raw name, so a replaced slash is logged as a change too.
    if (legal != wanted)
        qvr_app::LogFile::write("File name \"" + wanted + "\" changed to \"" + legal + "\"");
    return legal;
}

// Reads optional blanks, a sign and digits, and stops at the first other character: "12 -
// Bass.xml" gives 12. A name without leading digits gives 0, which load_bank_folder drops because
// its slot numbers start at 1.
int FileIO::leading_number(const juce::String& file_name)
{
    auto p = file_name.getCharPointer();
    while (!p.isEmpty() && juce::CharacterFunctions::isWhitespace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    juce::int64 value = 0;
    while (!p.isEmpty() && juce::CharacterFunctions::isDigit(*p))
    {
        // The cap is applied after each digit, so value never exceeds 2147483647 before the next
        // multiplication by ten, and the 64-bit type holds that product. A name that starts with
        // 99999999999 therefore gives 2147483647 instead of wrapping round to some valid slot.
        value = juce::jmin<juce::int64>(value * 10 + (*p - '0'), std::numeric_limits<int>::max());
        ++p;
    }
    return static_cast<int>(negative ? -value : value);
}

juce::String FileIO::base_name(const juce::String& path)
{
    // Both separators count on every platform. With neither present the result is -1, and the
    // substring below then starts at 0 and takes the whole text.
    const int slash = juce::jmax(path.lastIndexOfChar('/'), path.lastIndexOfChar('\\'));
    const auto name = path.substring(slash + 1);
    const int dot = name.lastIndexOfChar('.');
    // Only the last extension goes: "sets/Live.v2.xml" gives "Live.v2". A dot at position 0 is
    // kept, so ".xml" does not become an empty name.
    return dot > 0 ? name.substring(0, dot) : name;
}

// Looks at the files directly in the folder, not in its subfolders. The order is by text, so "10 -
// A.xml" comes before "2 - A.xml"; that does no harm in load_bank_folder, which takes the slot
// from the number and not from the position.
juce::Array<juce::File> FileIO::list_folder(const juce::File& folder, const juce::String& pattern)
{
    auto files = folder.findChildFiles(juce::File::findFiles, false, pattern_of(pattern));
    // Listing order is the file system's; sorting makes "the last one wins" repeatable.
    std::sort(files.begin(), files.end(),
              [](const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
    return files;
}

void FileIO::choose_dir(const juce::String& title, const juce::String& pattern, Folder_Chosen chosen)
{
    // A default juce::File is handed on as an empty string, which save_bank and load_bank treat as
    // no folder chosen and answer with done(false).
    qvr_platform::dialogs().choose_folder(title, {}, pattern,
                                          [chosen = std::move(chosen)](const juce::File& folder)
                                          {
                                              if (chosen)
                                                  chosen(folder == juce::File() ? juce::String()
                                                                                : folder.getFullPathName());
                                          });
}

//==================================================================================================
// Saving

void FileIO::save_bank(const juce::String& pattern_or_path, qvr_app::AudioApp_Interface*, Presets* store,
                       bool as_folder, bool ask_user, int first, int count, Completion done, bool report)
{
    // Without a store the call ends here and done is not called.
    if (store == nullptr)
        return;
    if (as_folder)
    {
        // The first argument has two meanings: without a question it is the folder's path, with
        // one it is the pattern for the chooser.
        if (!ask_user)
        {
            save_bank_folder(pattern_or_path, store, first, count, std::move(done));
            return;
        }
        // The callback holds the bare store pointer, so the store must still exist when the user
        // answers. It is mutable because it moves done onward.
        choose_dir("Save Folder", pattern_of(pattern_or_path),
                   [store, first, count, done = std::move(done)](const juce::String& folder) mutable
                   {
                       if (folder.isEmpty())
                       {
                           if (done)
                               done(false);
                           return;
                       }
                       save_bank_folder(folder, store, first, count, std::move(done));
                   });
        return;
    }
    // The store's last bank file name is offered as the default. The lambda does the writing once
    // a file is known, and its result tells whether the write succeeded.
    choose_file_to_save("Save " + store->bank_word, pattern_or_path, ask_user, store->bank_file_name,
                        std::move(done),
                        [store, first, count, report](const juce::File& file)
                        { return write_bank_file(file, store, first, count, report); });
}

// A slot that cannot be written is logged and the loop goes on, so one bad file does not cost the
// rest. done hears true only when no write failed, which includes an empty range.
void FileIO::save_bank_folder(const juce::String& folder_path, Presets* store, int first, int count,
                              Completion done)
{
    const juce::File folder(folder_path);
    const auto [from, to] = slot_range(*store, first, count);
    bool all_written = true;
    for (int i = from; i < to; ++i)
    {
        // The range may reach past the store: first 8 with count -1 ends 8 slots beyond
        // get_size(). Such slots are skipped and do not count as failures.
        if (i < 0 || i >= store->size())
            continue;
        auto& preset = store->get(i, false, true, true);
        const auto file = folder.getChildFile(slot_file_name(preset.get_index(), preset.get_name(), "xml"));
        bool written = false;
        // The completion writes to a local through a reference, and that local is read straight
        // afterwards. This needs save_single to finish before it returns, so the chooser must stay
        // off here. As written starts false, a completion that was not called counts as a failure.
        save_single(file.getFullPathName(), preset, false, [&written](bool ok) { written = ok; });
        if (!written)
        {
            all_written = false;
            qvr_app::LogFile::write("Save folder: cannot write " + file.getFullPathName());
        }
    }
    if (done)
        done(all_written);
}

bool FileIO::write_bank_file(const juce::File& file, Presets* store, int first, int count, bool report)
{
    // apply_bank_file compares this tag exactly, so the two must change together.
    juce::XmlElement root("Tonquill-" + store->get_folder_name());
    const auto [from, to] = slot_range(*store, first, count);
    store->save_range_xml(root, from, juce::jmax(0, to - from));
    // The new default name is set before the write, so it stays even when write_xml fails.
    store->bank_file_name = base_name(file.getFullPathName());
    if (!write_xml(file, root))
        return false;
    if (report)
        show_box("Save " + store->bank_word, "Saved " + file.getFileName() + " successfully");
    return true;
}

//==================================================================================================
// Loading

void FileIO::load_bank(const juce::String& pattern_or_path, qvr_app::AudioApp_Interface*, Presets* store,
                       bool as_folder, bool ask_user, int target_bank, Completion done, bool confirm)
{
    if (store == nullptr)
        return;
    if (as_folder)
    {
        // In the folder form target_bank and confirm play no part: the number at the front of each
        // file name picks the slot.
        if (!ask_user)
        {
            load_bank_folder(pattern_or_path, store, std::move(done));
            return;
        }
        choose_dir("Load Folder", pattern_of(pattern_or_path),
                   [store, done = std::move(done)](const juce::String& folder) mutable
                   {
                       if (folder.isEmpty())
                       {
                           if (done)
                               done(false);
                           return;
                       }
                       load_bank_folder(folder, store, std::move(done));
                   });
        return;
    }
    // With a chooser the pattern is widened so that plain XML files can be picked as well. Without
    // one the text is a path and must stay as it is.
    const auto pattern = ask_user ? pattern_of(pattern_or_path) + ";*.xml" : pattern_or_path;
    // The lambda is not mutable, so done is const inside it and read_bank_file receives a copy.
    choose_file_to_load("Load " + store->bank_word, pattern, ask_user,
                        [done = std::move(done), target_bank, store, confirm](juce::InputStream* stream,
                                                                              const juce::String& name)
                        { read_bank_file(stream, name, done, target_bank, store, confirm); });
}

void FileIO::load_bank_folder(const juce::String& folder_path, Presets* store, Completion done)
{
    int loaded = 0;
    for (const auto& file : list_folder(juce::File(folder_path), "xml"))
    {
        const int n = leading_number(file.getFileName());
        // File numbers start at 1 and slots at 0, so "12 - Bass.xml" goes to slot 11. Names
        // without a number, with a negative one or with one above the store's size are passed
        // over.
        if (n < 1 || n > store->size())
            continue;
        // A file that fails is not counted and the others still load. Two files with the same
        // number both count, and the later one in the sorted list stays in the slot.
        if (read_single_xml(file, store->get(n - 1, false, true, true), true))
            ++loaded;
    }
    // One loaded file is enough for true; an empty folder gives false.
    if (done)
        done(loaded > 0);
}

void FileIO::read_bank_file(juce::InputStream* stream, const juce::String& name, Completion done,
                            int target_bank, Presets* store, bool confirm)
{
    // The whole content is read before the question is asked. The answer's callback carries the
    // text and not the stream, so it does not depend on how long the stream lives.
    auto bytes = read_all(*stream, max_xml_bytes);
    // When nothing could be read the text is empty and takes the same way as any other, leaving
    // the verdict to parse_document in apply_bank_file.
    const auto text =
        bytes ? juce::String::createStringFromData(bytes->data(), (int)bytes->size()) : juce::String();
    // Without confirmation the file is applied at once, and the false passed on also turns off
    // auto_save_on_load and the success message.
    if (!confirm)
    {
        apply_bank_file(true, text, name, std::move(done), target_bank, store, false);
        return;
    }
    const auto suffix =
        target_bank == -1 ? juce::String() : " into bank " + store->get_bank_name(target_bank);
    // A refusal goes through apply_bank_file as well, so done hears false from there.
    ask("Load " + store->bank_word, "Load " + name + suffix + "?",
        [text, name, done = std::move(done), target_bank, store](bool ok)
        { apply_bank_file(ok, text, name, done, target_bank, store, true); });
}

void FileIO::apply_bank_file(bool ok, const juce::String& text, const juce::String& name, Completion done,
                             int target_bank, Presets* store, bool confirm)
{
    // Holding done by reference works because finish is only called while this method runs.
    const auto finish = [&done](bool result)
    {
        if (done)
            done(result);
    };
    if (!ok)
    {
        finish(false);
        return;
    }
    // The last argument tells the stream not to copy, so it reads straight from text, which must
    // outlive it.
    juce::MemoryInputStream input(text.toRawUTF8(), text.getNumBytesAsUTF8(), false);
    juce::String error;
    auto root = parse_document(input, error);
    if (root == nullptr)
    {
        show_box("Cannot parse XML", name + ": " + error);
        finish(false);
        return;
    }
    // This comparison minds case, unlike is_single_root. A file from single_document has the same
    // tag and passes.
    if (root->getTagName() != "Tonquill-" + store->get_folder_name())
    {
        show_box("Invalid Patch File", name + " (" + store->get_folder_name() + ")");
        finish(false);
        return;
    }
    // These two fields carry the target bank and the save wish into load_xml. They must be set
    // before the call and put back to -1 and false after it, or a later load of the store would
    // still find them.
    store->load_bank = target_bank;
    store->auto_save_on_load = confirm;
    store->load_xml(*root);
    store->load_bank = -1;
    store->auto_save_on_load = false;
    store->names_changed(true);
    // Without a chooser the name is a full path: only the file's own name becomes the default.
    store->bank_file_name = base_name(name);
    if (confirm)
        show_box("Load " + store->bank_word, "Loaded " + name + " successfully");
    finish(true);
}

} // namespace qvr_midi
