#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace qvr_platform
{

/** Replaces `target` with `size` bytes of `data` so that the old file survives every failure:
    the bytes go to a temporary file next to the target, are flushed to disk and only then renamed
    over the target in one step. On failure the temporary file is removed, the target is left as
    it was and, when `error` is given, it receives a short reason. The target's folder must
    exist. Any thread. */
bool replace_file(const juce::File& target, const void* data, size_t size, juce::String* error = nullptr);

/** Whether replace_file flushes the bytes and the folder to disk (asked once per process): the
    swap is atomic against a crashed process either way, the flushes keep it so against a power
    cut. The program's link decides: the product's definition (platform/DiskFlush.cpp, a file of
    its own) answers true; the test programs link one that answers false, since thousands of
    flushes would dominate the suite's run time. */
bool flushes_to_disk();

/** While one exists on a thread, replace_file on that thread does not flush each file and its
    folder to disk: for a batch of files whose loss to a power cut costs nothing (files made from
    defaults, made again when they are missing or cannot be read). The swap of an existing file
    stays atomic against a crashed process; a file that does not exist yet is made as `new_files`
    says. */
class ScopedUnflushedWrites
{
public:
    /** How the batch makes a file that does not exist yet. */
    enum class NewFiles
    {
        /** Created and written in place (no temporary file, no rename: there is nothing to keep),
            and removed again when its write fails, so that only a crash in the middle can leave
            it short, which its reader takes for a file that cannot be read. For a batch nothing
            else reads meanwhile. */
        in_place,
        /** Written beside its place and then linked into it, unless another writer has made the
            file meanwhile, whose file then stays: a reader on another thread (another instance's
            loader) never finds it half written, nor a file another instance stored replaced. */
        renamed
    };

    explicit ScopedUnflushedWrites(NewFiles new_files = NewFiles::in_place) noexcept;
    ~ScopedUnflushedWrites();
    ScopedUnflushedWrites(const ScopedUnflushedWrites&) = delete;
    ScopedUnflushedWrites& operator=(const ScopedUnflushedWrites&) = delete;

private:
    bool previous;
    bool previous_in_place;
};

/** replace_file with the UTF-8 bytes of `text`. */
bool replace_file_with_text(const juce::File& target, const juce::String& text,
                            juce::String* error = nullptr);

/** Moves a file that could not be used out of the way, to "<name>.bad" (or "<name>.bad2", ...)
    in the same folder, so that its bytes are kept. Answers the new file, or an empty File when it
    could not be moved. */
juce::File move_aside(const juce::File& file);

/** How old a temporary file of a write must be before remove_interrupted_writes takes it for
    abandoned: a write in progress (by this process or another instance) lasts far less. */
constexpr int abandoned_write_seconds = 60;

/** Removes from `folder` the temporary files that writes left behind when their process ended
    in the middle (replace_file's ".<name>.tmp", and with a non-empty `juce_target` the
    "<name>_temp<hex><extension>" files JUCE's own writes of that file use), when they are older
    than abandoned_write_seconds. Answers how many it removed. */
int remove_interrupted_writes(const juce::File& folder, const juce::File& juce_target = {});

/** A name that can be used as one file name inside a folder: path separators, control
    characters and characters that some file systems refuse become "_", leading and trailing dots
    and spaces go (so ".." cannot climb out of the folder), reserved device names (CON, NUL, COM1,
    ...) get a leading "_", the length is bounded, and an empty result becomes "Unnamed".
    `changed` tells whether anything was altered. */
juce::String make_legal_file_name(const juce::String& name, bool* changed = nullptr);

/** Where a replace_file can be made to fail, for tests. */
enum class WriteFault
{
    none,
    open,   ///< the temporary file cannot be created
    midway, ///< the write stops after half of the bytes, as on a full disk
    rename  ///< the finished temporary file cannot be moved over the target
};

/** Makes every replace_file in the process fail at `fault` while it exists (tests). */
class ScopedWriteFault
{
public:
    explicit ScopedWriteFault(WriteFault fault);
    ~ScopedWriteFault();
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;

private:
    WriteFault previous;
};

/** Counts, while it exists, the files every replace_file in the process has written (tests). */
class ScopedWriteLog
{
public:
    ScopedWriteLog();
    ~ScopedWriteLog();
    ScopedWriteLog(const ScopedWriteLog&) = delete;
    ScopedWriteLog& operator=(const ScopedWriteLog&) = delete;

    /** How many times `target` has been written since the log began. */
    int count(const juce::File& target) const;

private:
    friend void note_written(const juce::File& target);
    ScopedWriteLog* previous = nullptr;
    std::map<juce::String, int> written;
};

} // namespace qvr_platform
