#include "platform/SafeFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <fcntl.h>
#include <unistd.h>

namespace qvr_platform
{
/** Counts a finished write in the test log, when one is open. */
void note_written(const juce::File& target);

namespace
{
std::atomic<WriteFault> injected_fault{WriteFault::none};
std::mutex write_log_mutex;
ScopedWriteLog* write_log = nullptr; // guarded by write_log_mutex

juce::String errno_text(const char* step)
{
    return juce::String(step) + ": " + juce::String(std::strerror(errno));
}

bool fail(juce::String* error, const juce::String& text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

/** Writes every byte, retrying interrupted and partial writes. */
bool write_all(int fd, const char* bytes, size_t size)
{
    while (size > 0)
    {
        const auto n = ::write(fd, bytes, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

/** Set on a thread while a ScopedUnflushedWrites exists there: the batch's files are not
    flushed; the swap stays atomic against a crashed process, only the guarantee against a power
    cut goes. */
thread_local bool unflushed_writes = false;
/** Set with unflushed_writes when the batch makes its new files in place. */
thread_local bool new_files_in_place = false;

bool flush_to_disk()
{
    static const bool flush = flushes_to_disk();
    return flush && !unflushed_writes;
}

/** Flushes a folder's entries, so that a rename inside it survives a power cut (best effort). */
void sync_folder(const juce::File& folder)
{
    if (!flush_to_disk())
        return;
    const int fd = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

ScopedUnflushedWrites::ScopedUnflushedWrites(NewFiles new_files) noexcept
    : previous(unflushed_writes), previous_in_place(new_files_in_place)
{
    unflushed_writes = true;
    new_files_in_place = new_files == NewFiles::in_place;
}

ScopedUnflushedWrites::~ScopedUnflushedWrites()
{
    unflushed_writes = previous;
    new_files_in_place = previous_in_place;
}

namespace
{
/** Writes the bytes to the newly opened `fd`, flushes them to disk unless this thread's writes go
    unflushed, and closes `fd` whatever happens. An injected `midway` fault stops after half of the
    bytes. On failure answers false with the first failing step in `reason`. */
bool write_whole(int fd, const void* data, size_t size, WriteFault fault, juce::String& reason)
{
    const auto* bytes = static_cast<const char*>(data);
    bool ok = true;
    if (fault == WriteFault::midway)
    {
        write_all(fd, bytes, size / 2);
        ok = false;
        reason = "write: injected failure";
    }
    else if (!write_all(fd, bytes, size))
    {
        ok = false;
        reason = errno_text("write");
    }
    if (ok && flush_to_disk() && ::fsync(fd) != 0)
    {
        ok = false;
        reason = errno_text("sync");
    }
    if (::close(fd) != 0 && ok)
    {
        ok = false;
        reason = errno_text("close");
    }
    return ok;
}

/** In a batch of unflushed writes: creates `target`, which must not exist yet, with the bytes.
    There is no old file to keep, so no temporary file and no rename: a failed write removes what
    it created. Answers nothing (std::nullopt) when the target exists or cannot be created this
    way, for the usual replacement to take over. */
std::optional<bool> create_new_file(const juce::File& target, const void* data, size_t size, WriteFault fault,
                                    juce::String* error)
{
    if (fault == WriteFault::open)
        return std::nullopt;
    const auto path = target.getFullPathName();
    const int fd = ::open(path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::nullopt;
    juce::String reason;
    if (!write_whole(fd, data, size, fault, reason))
    {
        ::unlink(path.toRawUTF8());
        return fail(error, reason);
    }
    note_written(target);
    return true;
}

/** How often replace_file looks for a free temporary name while other writers take them. */
constexpr int max_temp_attempts = 16;
} // namespace

bool replace_file(const juce::File& target, const void* data, size_t size, juce::String* error)
{
    const auto folder = target.getParentDirectory();
    if (!folder.isDirectory())
        return fail(error, "folder missing: " + folder.getFullPathName());

    const auto fault = injected_fault.load();
    // A batch of files made from defaults: a file that does not exist yet is written in place.
    if (unflushed_writes && new_files_in_place)
        if (const auto created = create_new_file(target, data, size, fault, error))
            return *created;

    if (target.isDirectory())
        return fail(error, "a folder has that name");
    // A batch's new file never replaces one another writer has made meanwhile (a user's patch
    // that another instance stored): it is linked into place only while there is none.
    const bool place_new = unflushed_writes && !new_files_in_place && !target.exists();
    // The temporary file is the first free one of ".<name>.tmp", ".<name>2.tmp", ...: a name
    // another writer of the same target (another instance) has just taken is passed over.
    juce::String temp_path;
    int fd = -1;
    for (int attempt = 0; fault != WriteFault::open && fd < 0 && attempt < max_temp_attempts; ++attempt)
    {
        temp_path =
            folder.getNonexistentChildFile("." + target.getFileName(), ".tmp", false).getFullPathName();
        fd = ::open(temp_path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(error,
                    fault == WriteFault::open ? juce::String("open: injected failure") : errno_text("open"));

    juce::String reason;
    bool ok = write_whole(fd, data, size, fault, reason);
    if (ok && fault == WriteFault::rename)
    {
        ok = false;
        reason = "rename: injected failure";
    }
    if (ok && place_new)
    {
        const bool linked = ::link(temp_path.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
        const bool kept = !linked && errno == EEXIST;
        if (linked || kept) // a kept file is the other writer's, whole
        {
            ::unlink(temp_path.toRawUTF8());
            if (linked)
                note_written(target);
            return true;
        }
        // A file system without links: the usual rename below.
    }
    if (ok && std::rename(temp_path.toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        ok = false;
        reason = errno_text("rename");
    }
    if (!ok)
    {
        ::unlink(temp_path.toRawUTF8());
        return fail(error, reason);
    }
    sync_folder(folder);
    note_written(target);
    return true;
}

bool replace_file_with_text(const juce::File& target, const juce::String& text, juce::String* error)
{
    const char* utf8 = text.toRawUTF8();
    return replace_file(target, utf8, std::strlen(utf8), error);
}

juce::File move_aside(const juce::File& file)
{
    if (!file.exists())
        return {};
    auto aside = file.getSiblingFile(file.getFileName() + ".bad");
    for (int n = 2; aside.exists() && n < 1000; ++n)
        aside = file.getSiblingFile(file.getFileName() + ".bad" + juce::String(n));
    if (aside.exists())
        return {};
    if (std::rename(file.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) != 0)
        return {};
    return aside;
}

int remove_interrupted_writes(const juce::File& folder, const juce::File& juce_target)
{
    if (!folder.isDirectory())
        return 0;
    const auto oldest = juce::Time::getCurrentTime() - juce::RelativeTime::seconds(abandoned_write_seconds);
    juce::Array<juce::File> leftovers;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, ".*.tmp", juce::File::findFiles, juce::File::FollowSymlinks::no))
        leftovers.add(entry.getFile());
    if (juce_target != juce::File())
    {
        const auto pattern = juce_target.getFileNameWithoutExtension() + "_temp*" + juce_target.getFileExtension();
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, pattern, juce::File::findFiles, juce::File::FollowSymlinks::no))
            leftovers.add(entry.getFile());
    }
    int removed = 0;
    for (const auto& file : leftovers)
        if (file.getLastModificationTime() < oldest && file.deleteFile())
            ++removed;
    return removed;
}

juce::String make_legal_file_name(const juce::String& name, bool* changed)
{
    static constexpr int max_length = 120;
    juce::String out;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        const bool refused = c < 32 || c == 127 || c == '/' || c == '\\' || c == ':' || c == '*' ||
                             c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
        out << (refused ? juce::juce_wchar('_') : c);
    }
    // Leading dots would hide the file or, as "..", name the parent folder; trailing dots and
    // spaces are dropped by some file systems.
    out = out.trimCharactersAtStart(". ").trimCharactersAtEnd(". ");
    if (out.length() > max_length)
        out = out.substring(0, max_length).trimCharactersAtEnd(". ");

    static const juce::StringArray reserved{"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                            "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                            "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    const auto stem = out.upToFirstOccurrenceOf(".", false, false).trimEnd();
    if (reserved.contains(stem, true))
        out = "_" + out;
    if (out.isEmpty())
        out = "Unnamed";
    if (changed != nullptr)
        *changed = out != name;
    return out;
}

ScopedWriteFault::ScopedWriteFault(WriteFault fault) : previous(injected_fault.exchange(fault)) {}

ScopedWriteFault::~ScopedWriteFault()
{
    injected_fault = previous;
}

void note_written(const juce::File& target)
{
    const std::lock_guard<std::mutex> lock(write_log_mutex);
    if (write_log != nullptr)
        ++write_log->written[target.getFullPathName()];
}

ScopedWriteLog::ScopedWriteLog()
{
    const std::lock_guard<std::mutex> lock(write_log_mutex);
    previous = write_log;
    write_log = this;
}

ScopedWriteLog::~ScopedWriteLog()
{
    const std::lock_guard<std::mutex> lock(write_log_mutex);
    write_log = previous;
}

int ScopedWriteLog::count(const juce::File& target) const
{
    const std::lock_guard<std::mutex> lock(write_log_mutex);
    const auto found = written.find(target.getFullPathName());
    return found != written.end() ? found->second : 0;
}

} // namespace qvr_platform
