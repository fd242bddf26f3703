#pragma once
// A small stand-in of the parameter model behind the MIDI engine's seam: records with MIDI
// numbers, a range, a value and the marks the engine reads and writes, with the conversions
// of the parameter model for the types the tests use.

#include "midi/ParameterSeam.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tq_test
{

/** One fake parameter record. */
struct FakeParam
{
    qvr_midi::ParamMidi info;
    std::atomic<int> value{0};
    std::atomic<int> pending_pair{-1};
    std::atomic<bool> marks[5] = {};
    juce::Component* control = nullptr;
    std::vector<std::function<bool(int)>> change_callbacks;
    juce::StringArray value_names;
    bool notify_on_update = false;
    std::atomic<bool> notify_once{false};
    std::atomic<int> set_val_calls{0};
    std::atomic<int> awaiting_marks{0};
};

/** An opaque control handle for binding tests (never dereferenced). */
inline juce::Component* fake_control(int& token)
{
    return reinterpret_cast<juce::Component*>(&token);
}

/** The seam over a list of fake records. */
class FakeParameterSeam : public qvr_midi::ParameterSeam
{
public:
    /** Adds a record (its running index is its position) and answers it. */
    FakeParam& add(qvr_midi::ParamMidi info)
    {
        auto p = std::make_unique<FakeParam>();
        info.index = (int)params.size();
        if (info.path.isEmpty())
            info.path = "/p" + juce::String(info.index);
        p->info = info;
        p->value = info.min;
        params.push_back(std::move(p));
        return *params.back();
    }

    static qvr_midi::Parameter* handle(FakeParam& p) { return reinterpret_cast<qvr_midi::Parameter*>(&p); }
    static FakeParam& of(qvr_midi::Parameter& p) { return *reinterpret_cast<FakeParam*>(&p); }
    static const FakeParam& of(const qvr_midi::Parameter& p)
    {
        return *reinterpret_cast<const FakeParam*>(&p);
    }

    /** Whether the host takes values of host-routed parameters, and what it got. */
    std::atomic<bool> host_takes{true};
    std::mutex host_mutex;
    std::vector<std::pair<int, int>> host_values;      // (index, value) from update_host
    std::vector<std::pair<int, int>> host_echo_values; // (index, value) from update_host_with_echo
    std::vector<bool> host_echo_on_message_thread;
    std::atomic<int> send_all_calls{0}, send_all_to_host_calls{0}, reference_calls{0};

    int get_num_parameters() const override { return (int)params.size(); }
    qvr_midi::Parameter* get_parameter(int index) const override
    {
        return index >= 0 && index < (int)params.size() ? handle(*params[(size_t)index]) : nullptr;
    }
    qvr_midi::Parameter* find_parameter(const juce::String& path) const override
    {
        for (auto& p : params)
            if (p->info.path == path)
                return handle(*p);
        return nullptr;
    }

    qvr_midi::ParamMidi get_midi_info(const qvr_midi::Parameter& p) const override { return of(p).info; }
    int get_value(const qvr_midi::Parameter& p) const override { return of(p).value.load(); }

    int get_midi_val(const qvr_midi::Parameter& p, int v) const override
    {
        const auto& i = of(p).info;
        int n;
        if (i.type == 15 || i.type == 20)
            return v < 0 ? v + 256 : v;
        if (i.type == 21 || i.type == 22)
            return v < 0 ? v + 8192 : v;
        if (i.midi_min != -1 && i.midi_max != -1)
            n = (v < i.min || v > i.max)
                    ? 0
                    : (int)std::nearbyint(i.midi_min +
                                          (double)(v - i.min) / (i.max - i.min) * (i.midi_max - i.midi_min));
        else if (i.min < 0 && i.max > 0)
            n = v - i.min;
        else
            n = v;
        return juce::jlimit(0, get_midi_max(p), n);
    }

    int get_midi_max(const qvr_midi::Parameter& p) const override
    {
        const auto& i = of(p).info;
        if (i.nrpn_14bit)
            return 16383;
        if (i.type == 10 || i.cc_pair)
            return 255;
        if (i.type == 11 || i.type == 12)
            return 16383;
        return 127;
    }

    int midi_to_val(const qvr_midi::Parameter& p, int n) const override
    {
        const auto& i = of(p).info;
        int v;
        if (i.type == 15 || i.type == 20)
            v = n >= 128 ? n - 256 : n;
        else if (i.midi_min != -1 && i.midi_max != -1)
            v = (n < i.midi_min || n > i.midi_max)
                    ? 0
                    : (int)std::nearbyint(i.min + (double)(n - i.midi_min) / (i.midi_max - i.midi_min) *
                                                      (i.max - i.min));
        else if (i.min < 0 && i.max > 0)
            v = n + i.min;
        else
            v = n;
        return (v >= i.min && v <= i.max) ? v : i.min;
    }

    juce::String get_value_name(const qvr_midi::Parameter& p, int v) const override
    {
        const auto& names = of(p).value_names;
        return v >= 0 && v < names.size() ? names[v] : juce::String();
    }
    bool get_mark(const qvr_midi::Parameter& p, Mark m) const override { return of(p).marks[(int)m].load(); }
    int get_pending_pair_value(const qvr_midi::Parameter& p) const override
    {
        return of(p).pending_pair.load();
    }
    juce::Component* get_control(const qvr_midi::Parameter& p) const override { return of(p).control; }

    bool set_val(qvr_midi::Parameter& p, int v, bool, bool) override
    {
        auto& f = of(p);
        ++f.set_val_calls;
        if (v < f.info.min || v > f.info.max || v == f.value.load())
            return false;
        f.value = v;
        return true;
    }
    bool set_from_midi(qvr_midi::Parameter& p, int number, bool) override
    {
        auto& f = of(p);
        const int v = midi_to_val(p, number);
        if (v == f.value.load())
            return false;
        f.value = v;
        return true;
    }
    void set_awaiting_update(qvr_midi::Parameter& p, bool, bool awaiting) override
    {
        if (awaiting)
            ++of(p).awaiting_marks;
    }
    void set_mark(qvr_midi::Parameter& p, Mark m, bool on) override { of(p).marks[(int)m] = on; }
    void set_pending_pair_value(qvr_midi::Parameter& p, int v) override { of(p).pending_pair = v; }
    void set_control(qvr_midi::Parameter& p, juce::Component* c) override { of(p).control = c; }
    bool call_change_callbacks(qvr_midi::Parameter& p, int v) override
    {
        bool ok = true;
        for (auto& callback : of(p).change_callbacks)
            ok = callback(v) && ok;
        return ok;
    }
    void note_applied_from_midi(qvr_midi::Parameter& p) override
    {
        if (of(p).notify_on_update)
            of(p).notify_once = true;
    }
    bool update_host(qvr_midi::Parameter& p, int v) override
    {
        std::lock_guard<std::mutex> lock(host_mutex);
        host_values.emplace_back(of(p).info.index, v);
        return host_takes.load();
    }
    void update_host_with_echo(qvr_midi::Parameter& p, int v, bool) override
    {
        std::lock_guard<std::mutex> lock(host_mutex);
        host_echo_values.emplace_back(of(p).info.index, v);
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        host_echo_on_message_thread.push_back(mm != nullptr && mm->isThisTheMessageThread());
    }
    void send_all() override { ++send_all_calls; }
    void send_all_to_host() override { ++send_all_to_host_calls; }
    void show_reference_values() override { ++reference_calls; }

private:
    std::vector<std::unique_ptr<FakeParam>> params;
};

/** A CC parameter. */
inline qvr_midi::ParamMidi cc_param(int cc, int min = 0, int max = 127)
{
    qvr_midi::ParamMidi info;
    info.cc = cc;
    info.min = min;
    info.max = max;
    return info;
}

/** An NRPN parameter. */
inline qvr_midi::ParamMidi nrpn_param(int msb, int lsb, bool fourteen_bit, int min = 0, int max = 127)
{
    qvr_midi::ParamMidi info;
    info.nrpn_msb = msb;
    info.nrpn_lsb = lsb;
    info.nrpn_14bit = fourteen_bit;
    info.min = min;
    info.max = fourteen_bit && max == 127 ? 16383 : max;
    return info;
}

} // namespace tq_test
