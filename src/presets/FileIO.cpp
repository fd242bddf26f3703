// The file gateway's common steps: choosers, information boxes, safe writes and strict reads.
#include "presets/FileIO.h"

#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/SafeFile.h"
#include "core/LogFile.h"
#include "core/Xml.h"
#include "core/MessageThread.h"

#include <atomic>

namespace qvr_midi
{
namespace
{
/** The folder save choosers start in; empty until first used. Message thread only. */
juce::File& last_save_folder()
{
    // Built on the first call and kept for the program's run, so the choice of folder lasts from
    // one save to the next. Nothing locks it.
    static juce::File folder;
    return folder;
}

// Tells whether the folder holds a real choice yet. get_last_save_folder sets it when it falls
// back to Documents, a confirmed save sets it with the folder saved to, and reset_state clears it.
bool& last_save_folder_set()
{
    static bool set = false;
    return set;
}

// True from the moment show_alert opens its box until that box's callback runs. Atomic because
// reset_state writes it on whatever thread calls it.
std::atomic<bool> alert_open{false};

/** Runs `fn` on the message thread: now when already there, else posted. */
void on_message_thread_do(std::function<void()> fn)
{
    // On the message thread `fn` has finished before this returns; from another thread it runs
    // later, so callers may not count on its effects yet.
    if (qvr_app::on_message_thread())
        fn();
    else
        juce::MessageManager::callAsync(std::move(fn));
}
} // namespace

// "xml" gives "*.xml". A list such as "*.xml;*.syx" already starts with "*." and passes through
// whole.
juce::String FileIO::pattern_of(const juce::String& extension)
{
    return extension.startsWith("*.") ? extension : "*." + extension;
}

juce::File FileIO::get_last_save_folder()
{
    if (!last_save_folder_set())
    {
        last_save_folder() = qvr_platform::Folders::documents();
        last_save_folder_set() = true;
    }
    return last_save_folder();
}

void FileIO::reset_state()
{
    last_save_folder() = juce::File();
    last_save_folder_set() = false;
    alert_open = false;
}

void FileIO::show_box(const juce::String& title, const juce::String& message)
{
    // The strings are captured by copy, since a posted lambda can run after the caller's own
    // strings are gone.
    on_message_thread_do(
        [title, message] {
            qvr_platform::dialogs().show_message(juce::MessageBoxIconType::InfoIcon, title, message, "OK",
                                                 nullptr);
        });
}

void FileIO::show_warning(const juce::String& title, const juce::String& message)
{
    on_message_thread_do(
        [title, message]
        {
            qvr_platform::dialogs().show_message(juce::MessageBoxIconType::WarningIcon, title, message, "OK",
                                                 nullptr);
        });
}

void FileIO::ask(const juce::String& title, const juce::String& message, std::function<void(bool)> answer)
{
    qvr_platform::dialogs().ask_ok_cancel(juce::MessageBoxIconType::QuestionIcon, title, message, "Ok",
                                          "Cancel", std::move(answer));
}

// All or nothing: a stream of unknown length, one over `limit` or a short read gives nullopt,
// while an empty stream gives an empty vector.
FileIO::Bytes FileIO::read_all(juce::InputStream& stream, juce::int64 limit)
{
    const auto total = stream.getTotalLength();
    // Comes before the allocation, so a huge length never reserves memory. The cast to int in the
    // read below also relies on `limit` fitting an int.
    if (total < 0 || total > limit)
        return std::nullopt;
    std::vector<juce::uint8> bytes(static_cast<size_t>(total));
    if (total > 0 && stream.read(bytes.data(), (int)total) != (int)total)
        return std::nullopt;
    return bytes;
}

void FileIO::show_alert(const juce::String& title, const juce::String& message)
{
    on_message_thread_do(
        [title, message]
        {
            // Test and set in one step on the message thread. When several writes fail while a box
            // is up, only the first is shown; write_file and write_xml still log each one.
            if (alert_open.exchange(true))
                return;
            // Closing the box lets the next alert through; without this callback later alerts
            // would stay silent until reset_state.
            qvr_platform::dialogs().show_message(juce::MessageBoxIconType::InfoIcon, title, message, "OK",
                                                 [] { alert_open = false; });
        });
}

void FileIO::choose_file_to_save(const juce::String& title, const juce::String& path_or_extension,
                                 bool use_chooser, const juce::String& default_name, Completion completion,
                                 Writer writer)
{
    if (!use_chooser)
    {
        bool ok = false;
        // A relative path or a missing writer leaves `ok` false, so the completion still hears of
        // the failure. This branch leaves the last save folder alone.
        if (juce::File::isAbsolutePath(path_or_extension) && writer)
            ok = writer(juce::File(path_or_extension));
        if (completion)
            completion(ok);
        return;
    }

    const auto folder = get_last_save_folder();
    const auto start = default_name.isEmpty()
                           ? folder
                           : folder.getChildFile(qvr_platform::make_legal_file_name(default_name));
    const auto pattern = pattern_of(path_or_extension);
    qvr_platform::dialogs().choose_file_to_save(
        title, start, pattern,
        [pattern, completion = std::move(completion), writer = std::move(writer)](const juce::File& chosen) mutable
        {
            if (chosen == juce::File())
                return;
            // A name typed without the extension gets it: the matching load lists only files
            // that carry it.
            const auto target = with_extension(chosen, pattern);
            // Bundled so that the direct save and the one confirmed in the overwrite question run
            // the same steps. The callbacks are moved along from lambda to lambda, hence
            // `mutable`.
            auto write = [target, completion = std::move(completion), writer = std::move(writer)]
            {
                // Set before the writer runs, so the next chooser starts here even when this write
                // fails.
                last_save_folder() = target.getParentDirectory();
                last_save_folder_set() = true;
                const bool ok = writer ? writer(target) : false;
                if (completion)
                    completion(ok);
            };
            // The chooser warned about the file the user named, not about this one.
            if (target != chosen && target.exists())
                qvr_platform::dialogs().ask_ok_cancel(
                    juce::MessageBoxIconType::WarningIcon, "File already exists",
                    "There's already a file called: " + target.getFullPathName() +
                        "\n\nAre you sure you want to overwrite it?",
                    "Overwrite", "Cancel",
                    [write = std::move(write)](bool ok) mutable
                    {
                        // Declining ends like a cancelled chooser: neither the writer nor the
                        // completion is called.
                        if (ok)
                            write();
                    });
            else
                write();
        });
}

// With "*.xml;*.syx" the list becomes ".xml", ".syx": "Pad.SYX" matches the second and stays,
// while "Pad" matches neither and becomes "Pad.xml".
juce::File FileIO::with_extension(const juce::File& chosen, const juce::String& pattern)
{
    juce::StringArray extensions;
    for (const auto& wildcard : juce::StringArray::fromTokens(pattern, ";,", {}))
    {
        const auto w = wildcard.trim();
        // Skips wildcards that name no fixed ending, such as "*.*" or "*.x?l". The dot is kept in
        // the stored text, so a file called "Padxml" does not count as having the extension.
        if (w.startsWith("*.") && w.length() > 2 && !w.substring(2).containsAnyOf("*?"))
            extensions.add(w.substring(1));
    }
    if (extensions.isEmpty() || chosen == juce::File())
        return chosen;
    for (const auto& extension : extensions)
        if (chosen.getFileName().endsWithIgnoreCase(extension))
            return chosen;
    return chosen.getSiblingFile(chosen.getFileName() + extensions[0]);
}

void FileIO::choose_file_to_load(const juce::String& title, const juce::String& path_or_extension,
                                 bool use_chooser, Reader reader)
{
    if (!use_chooser)
    {
        if (!juce::File::isAbsolutePath(path_or_extension))
            return;
        // The stream lives only for this block, so the reader must finish with it before returning
        // and may not keep the pointer. A file that cannot be opened is passed over without a box.
        juce::FileInputStream stream{juce::File(path_or_extension)};
        if (stream.openedOk() && reader)
            reader(&stream, path_or_extension);
        return;
    }

    // The empty start file means the last save folder plays no part in loading.
    qvr_platform::dialogs().choose_file_to_load(title, {}, pattern_of(path_or_extension),
                                                [reader = std::move(reader)](const juce::File& chosen)
                                                {
                                                    if (chosen == juce::File())
                                                        return;
                                                    juce::FileInputStream stream(chosen);
                                                    if (!stream.openedOk())
                                                    {
                                                        show_box("Cannot open for reading",
                                                                 chosen.getFileName());
                                                        return;
                                                    }
                                                    if (reader)
                                                        reader(&stream, chosen.getFileName());
                                                });
}

bool FileIO::write_file(const juce::File& target, const void* bytes, size_t count)
{
    juce::String error;
    // `error` carries the reason to the log; the user's box shows only the path.
    if (qvr_platform::replace_file(target, bytes, count, &error))
        return true;
    qvr_app::LogFile::write("Cannot write " + target.getFullPathName() + ": " + error);
    show_alert("Cannot open for writing", target.getFullPathName());
    return false;
}

juce::String FileIO::document_text(const juce::XmlElement& root)
{
    // write_xml takes its text from here, so a change of format belongs in this one place.
    return root.toString();
}

bool FileIO::write_xml(const juce::File& target, const juce::XmlElement& root)
{
    juce::String error;
    if (qvr_platform::replace_file_with_text(target, document_text(root), &error))
        return true;
    qvr_app::LogFile::write("Cannot write " + target.getFullPathName() + ": " + error);
    show_alert("Cannot open for writing", target.getFullPathName());
    return false;
}

std::unique_ptr<juce::XmlElement> FileIO::parse_document(juce::InputStream& stream, juce::String& error)
{
    const auto total = stream.getTotalLength();
    // Also keeps the later cast to int in range: 16 MiB is 16777216 bytes. A negative length means
    // unknown and passes on to the other branch.
    if (total > max_xml_bytes)
    {
        error = "the file is too large (" + juce::String(total) + " bytes)";
        return nullptr;
    }
    juce::String text;
    if (total >= 0)
    {
        // One read of the whole file.
        juce::MemoryBlock bytes((size_t)total);
        const auto got = stream.read(bytes.getData(), (int)total);
        // A failed read can return a negative count; jmax turns it into 0, which ends as "the file
        // is empty". After a short read only the bytes received are parsed.
        text = juce::String::createStringFromData(bytes.getData(), juce::jmax(0, got));
    }
    else
        text = stream.readEntireStreamAsString();
    // Only this strict parse can yield a document; what follows merely finds words for a refusal.
    // On success `error` is left untouched, so callers should test the pointer.
    auto root = qvr_app::parse_xml_strict(text);
    if (root == nullptr)
    {
        // Asked before the second parse, so text that breaks a limit returns without reaching
        // XmlDocument.
        error = qvr_app::xml_limits_fault(text);
        if (error.isNotEmpty())
        {
            error = "the document is " + error;
            return nullptr;
        }
        // Parsed again just for its message: getLastParseError is filled by getDocumentElement,
        // whose result is dropped, and `root` stays null.
        juce::XmlDocument document(text);
        juce::ignoreUnused(document.getDocumentElement());
        error = document.getLastParseError();
        // XmlDocument may accept text the strict parser refused and then reports nothing, so a
        // reason is supplied here. Text of white space alone counts as empty.
        if (error.isEmpty())
            error = text.trim().isEmpty() ? "the file is empty" : "the document is incomplete or malformed";
    }
    return root;
}

} // namespace qvr_midi
