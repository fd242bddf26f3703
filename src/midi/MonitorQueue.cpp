/*
 * Keeps a bounded, mutex-guarded history of MIDI monitor entries and turns a list of entries into
 * export text. Pushes add at the back and evict from the front, while copy, take and read work on
 * the same deque under the same mutex. The pending and generation counters are atomics raised
 * after the mutex is released, so a reader can poll them without locking. The formatter touches no
 * queue state and works on a plain vector such as copy returns.
 */
#include "midi/MonitorQueue.h"

namespace qvr_midi
{

// A capacity of 0 becomes 1; otherwise the first push would call pop_front on an empty deque.
MonitorQueue::MonitorQueue(size_t cap) : capacity(cap > 0 ? cap : 1) {}

void MonitorQueue::push(const MonitorEntry& entry, bool force)
{
    if (paused && !force)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (entries.size() >= capacity)
        {
            entries.pop_front();
            ++dropped;
        }
        entries.push_back(entry);
        ++pushed_total;
    }
    // Raised only after the append, so a count never announces an entry that is not yet in the
    // queue.
    ++pending;
}

std::vector<MonitorEntry> MonitorQueue::copy() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return {entries.begin(), entries.end()};
}

std::vector<MonitorEntry> MonitorQueue::take()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<MonitorEntry> out(std::make_move_iterator(entries.begin()),
                                  std::make_move_iterator(entries.end()));
    // Moving leaves hollow entries behind, so they are erased here. `pushed_total` stays, which
    // lets sequence numbers run on.
    entries.clear();
    return out;
}

void MonitorQueue::clear()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.clear();
        entries.shrink_to_fit();
    }
    ++generation;
    // Counts the clear as a change, so a poller of take_pending_count notices it though nothing
    // was queued.
    ++pending;
}

void MonitorQueue::read(const Reader& reader) const
{
    std::lock_guard<std::mutex> lock(mutex);
    // After 10 pushes with 4 entries left, the first one has number 6, counted from 0.
    reader(entries, pushed_total - entries.size());
}

namespace
{
juce::String hex_of(const std::vector<juce::uint8>& bytes, size_t from, size_t to)
{
    juce::String out;
    for (size_t i = from; i < to; ++i)
    {
        if (i > from)
            out << " ";
        out << juce::String::toHexString((int)bytes[i]).paddedLeft('0', 2);
    }
    return out;
}

juce::String ascii_of(const std::vector<juce::uint8>& bytes, size_t from, size_t to)
{
    juce::String out;
    for (size_t i = from; i < to; ++i)
        out << ((bytes[i] >= 0x20 && bytes[i] <= 0x7A)
                    ? juce::String::charToString((juce::juce_wchar)bytes[i])
                    : juce::String("."));
    return out;
}
} // namespace

juce::String format_monitor_export(const std::vector<MonitorEntry>& entries, int width)
{
    const size_t w = (size_t)(width > 0 ? width : 40);
    juce::String out;
    int n = 1;
    for (const auto& entry : entries)
    {
        const juce::String dir = !entry.is_midi ? "   " : (entry.incoming ? "in " : "out");
        const juce::String prefix = juce::String(n) + " " + dir;
        if (!entry.is_sysex)
        {
            out << prefix << "  ";
            if (!entry.bytes.empty())
                out << hex_of(entry.bytes, 0, std::min(w, entry.bytes.size())) << "  ";
            out << entry.text << "\n";
        }
        else if (entry.show && !entry.bytes.empty())
        {
            const size_t count = entry.bytes.size();
            const size_t lines = entry.lines >= 0 ? (size_t)entry.lines : count / w + 1;
            // Caps the bytes at what the lines can hold: 100 bytes with 2 lines of 40 export 80.
            // With 5 lines, the clamps below leave the surplus lines without bytes.
            const size_t last = std::min(count, lines * w);
            for (size_t l = 0; l < lines; ++l)
            {
                out << (l == 0 ? prefix : juce::String::repeatedString(" ", prefix.length())) << "  ";
                juce::String hex;
                if (lines > 1)
                    hex << (l < 10 ? "0" : "") << juce::String((int)l) << ": ";
                const size_t from = std::min(l * w, last);
                const size_t to = std::min(from + w, last);
                hex << hex_of(entry.bytes, from, to);
                out << hex.paddedRight(' ', (int)(3 * w - 1)) << "  ";
                out << ascii_of(entry.bytes, from, to).paddedRight(' ', (int)w) << "  ";
                if (l == 0)
                    out << entry.text;
                out << "\n";
            }
        }
        // Hidden SysEx entries use up a number too, so numbers match positions in the list.
        ++n;
    }
    return out;
}

} // namespace qvr_midi
