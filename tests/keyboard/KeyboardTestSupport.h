/*
 * Lets keyboard tests check what a page model sends by comparing plain strings. Pad_Page builds a
 * model that reports to a Recorder and keeps its settings in a Memory_State, then clears the lines
 * written during set-up, so a test sees only the results of its own actions. The model reads the
 * time from the page's own counter, so time moves only when a test changes it. Tests act on the
 * model, then read the recorded lines or the stored properties.
 */
#pragma once
// A keyboard listener that records what the page sends, and a page model with one channel.

#include "core/AppState.h"
#include "midi/Keyboard_Listener.h"
#include "perform/KeyboardModel.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace tq_keys
{

/** Records every call as a line of text ("on 1 60 100", "off 1 60", "arp 1 [60,64] [] "). */
class Recorder : public qvr_midi::Keyboard_Listener
{
public:
    // Lines stay in the order of the calls, so a test can check sequence as well as content.
    juce::StringArray calls;
    // The canned answer of shift_arp_notes; it is empty until a test fills it.
    std::vector<int> shift_result;

    // Commas without spaces: {60, 64} gives "[60,64]" and an empty vector gives "[]". It is static
    // so that other listeners can format their lists the same way.
    static juce::String list(const std::vector<int>& v)
    {
        juce::StringArray s;
        for (int i : v)
            s.add(juce::String(i));
        return "[" + s.joinIntoString(",") + "]";
    }
    // Hands over the lines so far and empties the log, so the next call returns only what came
    // after this one.
    juce::StringArray take()
    {
        auto c = calls;
        calls.clear();
        return c;
    }
    void note_on(int c, int n, int v) override { calls.add("on " + juce::String(c) + " " + juce::String(n) + " " + juce::String(v)); }
    void note_off(int c, int n) override { calls.add("off " + juce::String(c) + " " + juce::String(n)); }
    void pad_note_on(int c, int n, int v) override { calls.add("padon " + juce::String(c) + " " + juce::String(n) + " " + juce::String(v)); }
    void pad_note_off(int c, int n) override { calls.add("padoff " + juce::String(c) + " " + juce::String(n)); }
    // The arguments are dropped here, as in the other one-word lines, so tests can see that the
    // call came but not its values.
    void controller(int, int, bool) override { calls.add("cc"); }
    void pitch_bend(int c, int v) override { calls.add("bend " + juce::String(c) + " " + juce::String(v)); }
    void expression(int c, int v) override { calls.add("expr " + juce::String(c) + " " + juce::String(v)); }
    void at_controller(int c, int v) override { calls.add("at " + juce::String(c) + " " + juce::String(v)); }
    void poly_aftertouch(int c, int n, int v) override { calls.add("pat " + juce::String(c) + " " + juce::String(n) + " " + juce::String(v)); }
    void set_arp_tempo(int t) override { calls.add("tempo " + juce::String(t)); }
    void set_arp_pending_rate(int, int) override { calls.add("pending"); }
    // The last argument is left out of the line.
    void set_arp_notes(int c, const std::vector<int>& n, const std::vector<int>& v, int) override
    {
        calls.add("arp " + juce::String(c) + " " + list(n) + " " + list(v));
    }
    void set_arp_type(int c, int p) override { calls.add("type " + juce::String(c) + " " + juce::String(p)); }
    // The flag adds " p" only when true: "rate 1 4 p" against "rate 1 4".
    void set_arp_rate(int c, int r, bool p) override { calls.add("rate " + juce::String(c) + " " + juce::String(r) + (p ? " p" : "")); }
    void set_arp_gate(int c, int g) override { calls.add("gate " + juce::String(c) + " " + juce::String(g)); }
    void set_arp_swing(int, int) override { calls.add("swing"); }
    void set_arp_velocity(int c, int v) override { calls.add("vel " + juce::String(c) + " " + juce::String(v)); }
    void set_arp_octaves(int c, int o) override { calls.add("oct " + juce::String(c) + " " + juce::String(o)); }
    void set_arp_boundary(int c, bool on) override { calls.add("boundary " + juce::String(c) + " " + juce::String((int)on)); }
    void set_arp_skip(int c, bool on) override { calls.add("skip " + juce::String(c) + " " + juce::String((int)on)); }
    // One digit per step: {true, false, true} on channel 1 gives "rhythm 1 101".
    void set_arp_rhythm(int c, const std::vector<bool>& s) override
    {
        juce::String t;
        for (bool b : s)
            t << (b ? "1" : "0");
        calls.add("rhythm " + juce::String(c) + " " + t);
    }
    void set_arp_reset(int c, int s) override { calls.add("reset " + juce::String(c) + " " + juce::String(s)); }
    // Nothing is shifted here: the caller gets shift_result back, whatever notes it asked for.
    std::vector<int> shift_arp_notes(int c, int root, int amount, const std::vector<int>& scale) override
    {
        calls.add("shift " + juce::String(c) + " " + juce::String(root) + " " + juce::String(amount) + " " + list(scale));
        return shift_result;
    }
    void set_repeat_start(int, int) override { calls.add("rstart"); }
    void set_repeat(int, int, int, int) override { calls.add("repeat"); }
    void set_repeat_rate(int, int, bool) override { calls.add("rrate"); }
    void set_repeat_gate(int p, int g) override { calls.add("rgate " + juce::String(p) + " " + juce::String(g)); }
    void set_repeat_swing(int, int) override { calls.add("rswing"); }
    void set_repeat_velocity(int p, int v) override { calls.add("rvel " + juce::String(p) + " " + juce::String(v)); }
    void send_arp_latch() override { calls.add("latch"); }
};

/** Settings kept in memory. */
struct Memory_State : public qvr_app::AppState
{
    Memory_State() : qvr_app::AppState("Tonquill-Test", "Test", "Test") {}
    using qvr_app::AppState::set_flag;
};

/** The synth window's options: one channel "Synth 1", colour index 0. */
inline qvr_gui::KeyboardModel::Keyboard_Options one_channel()
{
    // The three arrays are parallel: the same index in each describes one channel.
    qvr_gui::KeyboardModel::Keyboard_Options o;
    o.channels = {1};
    o.names = {"Synth 1"};
    o.colour_indices = {0};
    return o;
}

/** A note-pad page on one channel with a settable clock. */
struct Pad_Page
{
    explicit Pad_Page(int view_mode = 1, qvr_gui::KeyboardModel::Mode mode = qvr_gui::KeyboardModel::note_pads)
        : model(mode, &out, &state)
    {
        // The lambda reads `now` through `this` at each call, so setting page.now takes effect at
        // once.
        model.set_clock([this] { return now; });
        // Drum pads skip both the channel options and the view mode, so view_mode is ignored for
        // them.
        if (mode != qvr_gui::KeyboardModel::drum_pads)
        {
            model.restore_keyboard_state(one_channel());
            // Comes after the restore so that the constructor's argument decides the final view.
            model.view_mode_changed(view_mode);
        }
        out.calls.clear();
    }
    /** The pad showing `note` (the lowest-placed one). */
    int pad_of(int note) const
    {
        // Searches from the highest index down: when several pads show the same note the highest
        // index wins, and -1 means that no pad shows it.
        for (int i = qvr_gui::KeyboardModel::num_pads - 1; i >= 0; --i)
            if (model.get_pad_note(i) == note)
                return i;
        return -1;
    }

    // The model holds pointers to `out` and `state`, so it is declared after them: it is built
    // last and destroyed first.
    Recorder out;
    Memory_State state;
    juce::uint32 now = 1000;
    qvr_gui::KeyboardModel model;
};

} // namespace tq_keys
