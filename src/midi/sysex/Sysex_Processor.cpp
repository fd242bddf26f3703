#include "midi/sysex/Sysex_Processor.h"
#include "platform/Border.h"

#include "core/MessageThread.h"
#include "midi/MIDIProcessor.h"

namespace qvr_midi
{

/** Checks the outstanding requests while any exist (message thread). */
class Sysex_Processor::Timeout_Timer : public juce::Timer
{
public:
    explicit Timeout_Timer(Sysex_Processor& p) : processor(p) {}

    void timerCallback() override
    {
        qvr_platform::at_border("SysEx time-out timer", [&]
        {
            processor.check_timeouts();
            if (processor.outstanding_requests() == 0)
                stopTimer();
        });
    }

private:
    Sysex_Processor& processor;
};

Sysex_Processor::Sysex_Processor(MIDIProcessor* m) : midi(m), timer(std::make_unique<Timeout_Timer>(*this)) {}

Sysex_Processor::~Sysex_Processor()
{
    timer->stopTimer();
    std::deque<Pending_Request> left;
    {
        std::lock_guard<std::mutex> lock(request_mutex);
        left.swap(requests);
    }
    for (auto& r : left)
        tell(r.callback, Request_Outcome::cancelled);
}

void Sysex_Processor::start_timeout_timer()
{
    // The timer is only ever started, checked and stopped on the message thread: requests are
    // also sent from bulk and loader threads, and a timer's running state is not thread-safe.
    qvr_app::call_on_message_thread(alive,
                                    [this]
                                    {
                                        if (!timer->isTimerRunning())
                                            timer->startTimer(50);
                                    });
}

// --- Monitor and sending -------------------------------------------------------------------

void Sysex_Processor::log_text(const juce::String& text, bool force)
{
    if (auto* l = link.load())
        l->monitor_text(text, force);
    else if (midi != nullptr)
        midi->log_text(text, force);
}

bool Sysex_Processor::send_on_port0(const std::vector<juce::uint8>& message)
{
    auto* l = link.load();
    if (l == nullptr || message.empty())
        return false;
    return l->send_sysex(0, message.data(), static_cast<int>(message.size()), 0, 0);
}

bool Sysex_Processor::send_labelled(const std::vector<juce::uint8>& message, const juce::String& label)
{
    if (auto* l = link.load())
        l->monitor_sysex(false, message.data(), static_cast<int>(message.size()), label, -1);
    else if (midi != nullptr && midi->monitor_enabled())
    {
        MonitorEntry entry;
        entry.is_midi = true;
        entry.is_sysex = true;
        entry.bytes = message;
        entry.text = label;
        midi->queue_monitor_entry(entry, false);
    }
    return send_on_port0(message);
}

bool Sysex_Processor::send_message(const juce::uint8* bytes, int length)
{
    // One whole SysEx message: F0, data bytes below 0x80, F7. Anything else (a cut file, a status
    // byte inside) would reach the instrument as other MIDI messages.
    bool framed = bytes != nullptr && length >= 2 && bytes[0] == 0xF0 && bytes[length - 1] == 0xF7;
    for (int i = 1; framed && i < length - 1; ++i)
        framed = bytes[i] < 0x80;
    if (!framed)
    {
        log_text("send_message: not a SysEx message; not sent", true);
        return false;
    }
    return send_on_port0(std::vector<juce::uint8>(bytes, bytes + length));
}

std::vector<juce::uint8> Sysex_Processor::build_message(const std::vector<juce::uint8>& body, bool with_f0,
                                                        bool terminate) const
{
    auto out = make_header(with_f0);
    out.insert(out.end(), body.begin(), body.end());
    if (terminate && (out.empty() || out.back() != 0xF7))
        out.push_back(0xF7);
    return out;
}

// --- Formats -------------------------------------------------------------------------------

bool Sysex_Processor::add_sysex_format(int kind, const juce::String& name, int header_length, int length,
                                       int name_offset, int name_length,
                                       const std::vector<juce::uint8>& match_header, Sysex_Decoder decoder,
                                       const juce::String& default_name,
                                       const std::vector<juce::uint8>& init_data)
{
    auto lock = lock_formats();
    coded_cache.erase(SysexFormats::key_of(kind, 0));
    return formats.add_sysex_format(kind, name, header_length, length, name_offset, name_length, match_header,
                                    std::move(decoder), default_name, init_data);
}

void Sysex_Processor::set_formats(const SysexFormats& table_formats,
                                  std::vector<Parameter*> by_index)
{
    auto lock = lock_formats();
    formats = table_formats;
    params_by_index = std::move(by_index);
    coded_cache.clear();
}

bool Sysex_Processor::has_patch_format() const
{
    auto lock = lock_formats();
    return formats.has_patch_format();
}

void Sysex_Processor::resolve_current(int& kind, int& part) const
{
    auto* l = link.load();
    if (kind == -1)
        kind = l != nullptr ? l->current_kind() : 1;
    if (part == -1)
        part = l != nullptr ? l->current_part() : 0;
}

Sysex_Buffer* Sysex_Processor::find_format(int kind, int part)
{
    resolve_current(kind, part);
    auto lock = lock_formats();
    auto* format = formats.get_sysex_format(kind, part);
    if (format == nullptr)
        log_text("find_format: " + juce::String(SysexFormats::invalid_key_text) + ": " +
                 juce::String(SysexFormats::key_of(kind, part)));
    return format;
}

void Sysex_Processor::check_format(const std::vector<Coverage_Entry>& parameters)
{
    std::vector<int> fixed;
    auto lock = lock_formats();
    for (const auto& r : raw_ranges)
        for (int i = 0; i < r.length; ++i)
            fixed.push_back(r.position + i);
    if (auto* patch = formats.find(0))
        patch->map_coverage(parameters, fixed);
}

int Sysex_Processor::reply_received(int kind)
{
    if (kind >= 1 && kind <= 3)
    {
        std::vector<Request_Callback> cancelled;
        {
            std::lock_guard<std::mutex> lock(request_mutex);
            for (auto it = requests.begin(); it != requests.end();)
            {
                if (it->kind >= 1 && it->kind <= 3)
                {
                    cancelled.push_back(std::move(it->callback));
                    it = requests.erase(it);
                }
                else
                    ++it;
            }
            pending_requests = 0;
        }
        for (auto& c : cancelled)
            tell(c, Request_Outcome::cancelled);
    }
    return kind - 1;
}

// --- Message-thread hand-over --------------------------------------------------------------

void Sysex_Processor::post(std::function<void()> fn)
{
    std::weak_ptr<int> token = alive;
    juce::MessageManager::callAsync(
        [token, fn = std::move(fn)]
        {
            if (!token.expired())
                fn();
        });
}

void Sysex_Processor::tell(const Request_Callback& callback, Request_Outcome outcome)
{
    if (callback)
        juce::MessageManager::callAsync([callback, outcome] { callback(outcome); });
}

} // namespace qvr_midi
