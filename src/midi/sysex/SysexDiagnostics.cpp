// Debugging aids of the SysEx processor: the fetch file, the dump diff and the parameter sweep
// trace.
#include "midi/sysex/Sysex_Processor.h"

#include "midi/MIDIProcessor.h"
#include "params/Parameter.h"
#include "platform/Folders.h"
#include "platform/Modifiers.h"
#include "core/AppState.h"

namespace qvr_midi
{
namespace
{
/** Smallest file that can hold a SysEx message: F0, one data byte, F7. */
constexpr int smallest_message = 3;

// Checks the frame alone; the bytes between F0 and F7 are not looked at. The size test stands
// first because front() and back() must not run on an empty vector.
bool is_complete_message(const std::vector<juce::uint8>& bytes)
{
    return (int)bytes.size() >= smallest_message && bytes.front() == 0xF0 && bytes.back() == 0xF7;
}
} // namespace

juce::File Sysex_Processor::default_fetch_file()
{
    return qvr_platform::Folders::documents().getChildFile("patch_fetch.syx");
}

// An empty path means the default fetch file. A missing, unreadable or empty file gives an empty
// vector, so callers need just one test for every failure.
std::vector<juce::uint8> Sysex_Processor::read_file(const juce::String& path)
{
    const auto file = path.isEmpty() ? default_fetch_file() : juce::File(path);
    juce::MemoryBlock block;
    if (!file.existsAsFile() || !file.loadFileAsData(block))
        return {};
    const auto* bytes = static_cast<const juce::uint8*>(block.getData());
    return std::vector<juce::uint8>(bytes, bytes + block.getSize());
}

// --- The fetch file ------------------------------------------------------------------------------

void Sysex_Processor::write_fetch_bytes(const std::vector<juce::uint8>& bytes)
{
    // An empty fetch leaves the file of the previous one in place.
    if (bytes.empty())
        return;
    auto file = default_fetch_file();
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    file.replaceWithData(bytes.data(), bytes.size());
}

// Takes the file as a bare image, without header or F7, copies it into a format's own data and
// then runs the same completion step with that format's kind.
void Sysex_Processor::load_fetch_file(const juce::String& path)
{
    auto bytes = read_file(path);
    if (bytes.empty())
        return;
    if (qvr_platform::modifiers().ctrl_down())
    {
        raw_dump_hook(bytes.data(), (int)bytes.size());
        return;
    }
    // Declared outside the locked block so that fetch_complete below runs after this function has
    // released the formats lock.
    int kind = 1;
    {
        auto lock = lock_formats();
        // The kind whose image has the file's size, else the kind being edited.
        const Sysex_Buffer* target = nullptr;
        formats.for_each(
            [&](Sysex_Buffer& f)
            {
                if (target == nullptr && f.length == (int)bytes.size())
                    target = &f;
            });
        // The search keeps a const pointer, so the format is looked up again by key to get one
        // that can be written.
        auto* format = target != nullptr ? formats.find(target->key) : find_format(-1, -1);
        if (format == nullptr || format->get_data() == nullptr)
            return;
        kind = format->kind;
        // The shorter of file and format decides how much is copied: 200 bytes into a 256-byte
        // format replace bytes 0 to 199 and leave 200 to 255 as they were, while a longer file is
        // cut at the format's length.
        std::copy(bytes.begin(), bytes.begin() + juce::jmin((int)bytes.size(), format->length),
                  format->data.begin());
    }
    fetch_complete(nullptr, {}, kind);
}

void Sysex_Processor::replay_fetch_file(const juce::String& path)
{
    auto bytes = read_file(path);
    if (bytes.empty())
        return;
    if (!is_complete_message(bytes))
        bytes = dump_for_image(bytes); // the data-only form the scan writes
    // Tested again because the conversion above may not have produced a framed message; the scan
    // below relies on the frame being there.
    if (!is_complete_message(bytes))
        return;
    Scan_Result result;
    // The scan gets the message without its F0 and F7: for 10 bytes it starts at index 1 with a
    // length of 8.
    scan(result, 0, bytes.data() + 1, (int)bytes.size() - 2, true);
}

// Accepts a framed dump or a bare image, reduces both to the image, and finds the kind to upload
// by the image's size alone.
void Sysex_Processor::upload_fetch_file(const juce::String& path)
{
    auto bytes = read_file(path);
    if (bytes.empty())
        return;
    std::vector<juce::uint8> image = bytes;
    if (is_complete_message(bytes))
    {
        auto lock = lock_formats();
        const auto* patch = formats.find(0);
        const int header = patch != nullptr ? patch->header_length : 0;
        // Leaves at least one data byte after the header and the closing F7 are taken off. With a
        // header of 8, a 265-byte message gives an image of 256 bytes, and one of 9 bytes or fewer
        // is ignored. The header length counts from F0 and comes from format 0, whatever kind is
        // matched later.
        if ((int)bytes.size() <= header + 1)
            return;
        image.assign(bytes.begin() + header, bytes.end() - 1);
    }
    int kind = -1, length = 0;
    {
        auto lock = lock_formats();
        formats.for_each(
            [&](Sysex_Buffer& f)
            {
                // The test for -1 keeps the first format of this size, as the loop cannot stop
                // early.
                if (kind == -1 && f.length == (int)image.size())
                {
                    kind = f.kind;
                    length = f.length;
                }
            });
    }
    if (kind == -1 || length <= 0)
    {
        log_text("upload_fetch_file: no format of " + juce::String((int)image.size()) + " bytes", true);
        return;
    }
    upload(kind, 0, image.data(), -1);
}

// --- The dump diff -----------------------------------------------------------------------------

void Sysex_Processor::keep_sent_image(const juce::uint8* image, int length)
{
    // The image sent becomes the baseline that the next run_dump_diff compares with, in place of
    // the last fetch.
    if (image == nullptr || length <= 0)
        return;
    std::lock_guard<std::mutex> lock(fetch_mutex);
    previous_fetch.assign(image, image + length);
}

void Sysex_Processor::run_dump_diff()
{
    // The comparison works on copies, so fetch_mutex is not held while the formats lock is taken
    // or the monitor is called.
    std::vector<juce::uint8> current, previous;
    {
        std::lock_guard<std::mutex> lock(fetch_mutex);
        current = fetch_bytes;
        previous = previous_fetch;
    }
    if (current.empty())
    {
        auto* state = midi != nullptr ? midi->get_app_state() : nullptr;
        if (state == nullptr || state->get_app_name() != "Tonquill-Zeri")
            log_text("Sysex diff not enabled");
        return;
    }

    // A flat list of triples: new byte, old byte, index. A change from 10 to 12 at index 20 is
    // stored as 12, 10, 20.
    std::vector<int> entries;
    // Bytes beyond the shorter image are not compared, so without a baseline the list stays empty.
    const size_t n = std::min(current.size(), previous.size());
    for (size_t i = 0; i < n; ++i)
        if (current[i] != previous[i])
            entries.insert(entries.end(), {current[i], previous[i], (int)i});

    for (size_t t = 0; t + 2 < entries.size(); t += 3)
    {
        // Turns the index into the count that parameter offsets use: with a diff_offset of 8,
        // index 20 becomes 12.
        const int c = entries[t + 2] - diff_offset;
        juce::String path;
        {
            auto lock = lock_formats();
            const Parameter* at = nullptr;
            const Parameter* before = nullptr;
            if (const auto* patch = formats.find(0))
                for (const auto& [key, index] : patch->param_keys())
                {
                    auto* p = param_at(index);
                    if (p == nullptr)
                        continue;
                    // An exact offset wins. Failing that, the parameter one byte earlier is named,
                    // which covers a difference in the second byte of a two-byte value.
                    if (p->sysex_offset == c)
                        at = p;
                    else if (p->sysex_offset == c - 1)
                        before = p;
                }
            if (at == nullptr)
                at = before;
            if (at != nullptr)
                path = at->path;
        }
        juce::String text = "Differed at byte " + juce::String(c);
        if (path.isNotEmpty())
            text << " (" << path << ")";
        if (midi != nullptr)
        {
            MonitorEntry entry;
            entry.is_midi = true;
            entry.bytes = {(juce::uint8)entries[t], (juce::uint8)entries[t + 1]};
            entry.text = text;
            midi->queue_monitor_entry(entry, true);
        }
        else
            log_text(text, true);
    }
    if (entries.empty())
        log_text("No differences", true);

    // The fetch just compared becomes the next baseline, and clearing fetch_bytes means another
    // run needs a new fetch first.
    std::lock_guard<std::mutex> lock(fetch_mutex);
    diff_entries = std::move(entries);
    previous_fetch = current;
    fetch_bytes.clear();
}

std::vector<int> Sysex_Processor::get_diff_entries() const
{
    std::lock_guard<std::mutex> lock(fetch_mutex);
    return diff_entries;
}

// --- The parameter sweep trace ------------------------------------------------------------------

juce::File Sysex_Processor::trace_file_for(const juce::String& path)
{
    // A path such as "/osc0/drift" becomes one plain file name: no folders are implied.
    auto name = path.trimCharactersAtStart("/").replaceCharacter('/', '_').replaceCharacter('\\', '_');
    // "/osc0/drift" ends up as osc0_drift.txt, and a path of "/" alone as trace.txt. Paths that
    // differ just in "/" and "_" share one file.
    name = juce::File::createLegalFileName(name);
    if (name.isEmpty())
        name = "trace";
    return qvr_platform::Folders::documents().getChildFile(name + ".txt");
}

juce::String Sysex_Processor::get_trace_path() const
{
    std::lock_guard<std::mutex> lock(trace_mutex);
    return trace_path;
}

Parameter* Sysex_Processor::find_parameter_by_path(const juce::String& path)
{
    // The table registers paths without "_"; a path with them names the same parameter.
    const auto registered = path.removeCharacters("_");
    auto lock = lock_formats();
    for (auto* p : params_by_index)
        if (p != nullptr && (p->path == path || p->path == registered))
            return p;
    return nullptr;
}

// A path starts a sweep at step 0; an empty path moves a running sweep on by one step and does
// nothing when trace_step is negative, which marks that no sweep runs.
void Sysex_Processor::dump_to_text(const juce::String& path)
{
    if (path.isNotEmpty())
    {
        {
            std::lock_guard<std::mutex> lock(trace_mutex);
            trace_path = path;
        }
        trace_step = 0;
        const auto file = trace_file_for(path);
        file.getParentDirectory().createDirectory();
        // Each step appends to this file, so values of an earlier sweep must go first.
        file.deleteFile();
    }
    else if (trace_step.load() >= 0)
        ++trace_step;
    else
        return;

    // Steps 0 to 127 are sent; reaching 128 ends the sweep.
    if (trace_step.load() >= 128)
    {
        {
            std::lock_guard<std::mutex> lock(trace_mutex);
            trace_path.clear();
        }
        trace_step = -1;
        return;
    }
    start_trace_step();
}

void Sysex_Processor::start_trace_step()
{
    auto* parameter = find_parameter_by_path(get_trace_path());
    if (parameter == nullptr || midi == nullptr)
        return;
    midi->output_param_cc(parameter, trace_step.load(), -1, true);
    // The fetch follows after a pause, on a timer of the message thread: nothing waits here (this
    // step also runs on the MIDI input thread, inside a completed fetch).
    std::weak_ptr<int> token = alive;
    const int delay = trace_fetch_delay_ms.load();
    post(
        [this, token, delay]
        {
            juce::Timer::callAfterDelay(delay,
                                        [this, token]
                                        {
                                            // The token is tested first because the other
                                            // conditions read members, which are gone if the
                                            // processor was destroyed during the delay. The step
                                            // test drops the fetch when the sweep has ended
                                            // meanwhile.
                                            if (!token.expired() && midi != nullptr && trace_step.load() >= 0)
                                                midi->fetch_current(false);
                                        });
        });
}

// Records the parameter's value after a fetch and then advances the sweep, whose next step sends a
// value and schedules another fetch; this loop runs until dump_to_text ends it.
void Sysex_Processor::trace_step_after_fetch()
{
    const auto path = get_trace_path();
    auto* parameter = find_parameter_by_path(path);
    if (parameter != nullptr)
    {
        const int v = parameter->get_current_value();
        const int m = parameter->get_midi_val(v);
        log_text("fetch_complete: scan: " + juce::String(trace_step.load()) + ", val: " + juce::String(v) +
                 ", midi: " + juce::String(m));
        // Plain text: each value followed by a comma.
        trace_file_for(path).appendText(juce::String(v) + ",", false, false, nullptr);
    }
    dump_to_text({});
}

} // namespace qvr_midi
