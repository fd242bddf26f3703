// The keyboard's hold, aftertouch, arpeggiator hand-off, arpeggiator settings and wheels.
#include "perform/KeyboardModel.h"

#include "perform/KeyboardTables.h"

#include <algorithm>

namespace qvr_gui
{
namespace KT = KeyboardTables;

// Turning hold on only records it. Turning it off also empties the arpeggiator when that mode is
// on, and drops the pads' latched state.
void KeyboardModel::set_hold(bool down)
{
    ctl.hold = down;
    // The channel keeps its own copy because select_channel loads ctl.hold from it and
    // is_arp_running reads it.
    if (auto* c = current())
        c->hold = down;
    if (down)
        return;
    if (ctl.arp)
    {
        // Empty note and velocity lists take every held note away from the arpeggiator.
        if (const int ch = channel_number(); ch != -1 && listener != nullptr)
            listener->set_arp_notes(ch, {}, {}, 0);
        // ctl.hold is already false here, so this call clears the lights and sliders but leaves
        // each pad's on flag to the loop below. It also empties held_notes, which has to happen
        // before relabel_channels reports whether the channel runs.
        show_arp_notes({}, {});
        relabel_channels();
    }
    // With aftertouch still on, the pads stay on after hold ends.
    if (!ctl.aftertouch)
        for (auto& p : pads)
        {
            p.on = false;
            p.latched_velocity = -1;
        }
    pads_changed();
}

// A release is ignored while hold is down: ctl.aftertouch stays true and no pad is let go. Without
// hold, the release ends all notes through release_all.
void KeyboardModel::set_aftertouch(bool down)
{
    if (down)
    {
        ctl.aftertouch = true;
        return;
    }
    if (ctl.hold)
        return;
    ctl.aftertouch = false;
    after_touch_shown = false;
    release_all();
}

void KeyboardModel::set_arp_mode(bool on)
{
    // Chords and the arpeggiator exclude each other, so switching this mode on switches chords
    // off, in the settings too, and deselects the slot.
    if (ctl.chords && on)
    {
        ctl.chords = false;
        write("keyboard_chords", false);
        current_slot = -1;
    }
    // "Latch" ends while the mode is still on, so that the arpeggiator is emptied and lets its
    // notes go before the pads stop being its input.
    if (!on && ctl.hold)
        set_hold(false);
    ctl.arp = on;
    write("keyboard_arp", on);
    refresh_pads();
}

// Collects the pads that are on and hands their notes to the arpeggiator. With velocities_only the
// note list goes out empty and the channel's held_notes stay as they were; only the velocities are
// renewed.
void KeyboardModel::send_arp_notes(bool velocities_only)
{
    auto* c = current();
    if (c == nullptr)
        return;
    // Both lists are filled in pad order, so entry i of one belongs to entry i of the other. Pads
    // on notes 60 and 64 with latched velocities 100 and -1 give {60, 64} and {100, -1}.
    std::vector<int> notes, velocities;
    for (const auto& p : pads)
        if (p.on && p.note != -1)
        {
            if (!velocities_only)
                notes.push_back(p.note);
            velocities.push_back(p.latched_velocity);
        }
    // Without velocity sensitivity the listener gets an empty velocity list, yet the channel still
    // keeps the collected values below.
    if (listener != nullptr)
        listener->set_arp_notes(c->channel, notes, ctl.vel_sens ? velocities : std::vector<int>{}, 0);
    if (!velocities_only)
        c->held_notes = notes;
    c->held_velocities = velocities;
    // Only a hand-off that really holds no note ends the notes: a velocity change keeps them.
    if (!velocities_only && notes.empty())
        release_all();
    // The running state is derived from held_notes, so this must follow their update.
    relabel_channels();
    pads_changed();
}

// Stores the notes on the current channel and redraws the pads to match, without telling the
// listener. Under hold the pads' on state is rebuilt from the list as well; otherwise only lights
// and sliders change.
void KeyboardModel::show_arp_notes(const std::vector<int>& notes, const std::vector<int>& velocities)
{
    auto* c = current();
    if (c == nullptr)
        return;
    c->held_notes = notes;
    c->held_velocities = velocities;
    for (auto& p : pads)
    {
        p.lit = false;
        p.slider_shown = false;
        if (ctl.hold)
        {
            p.on = false;
            p.latched_velocity = -1;
        }
    }
    // Each note lights one pad at most. The search runs from the last pad down, so where several
    // visible pads share a note the highest index wins. A note with no visible pad stays in
    // held_notes but lights nothing.
    for (size_t i = 0; i < notes.size(); ++i)
        for (int k = num_pads - 1; k >= 0; --k)
        {
            // Pads sit eight to a row, so k % 8 is the column. With 7 visible columns, pad 15 is
            // in column 7 and is skipped.
            auto& p = pads[(size_t)k];
            if (p.note != notes[i] || k % 8 >= visible_columns)
                continue;
            p.lit = true;
            p.slider_shown = ctl.hold && ctl.vel_sens;
            if (ctl.hold)
            {
                p.on = true;
                // The velocity list may be shorter than the note list. A missing entry becomes -1,
                // which leaves the slider at its previous value.
                p.latched_velocity = i < velocities.size() ? velocities[i] : -1;
                if (p.latched_velocity != -1)
                    p.slider_value = p.latched_velocity;
            }
            break;
        }
    pads_changed();
}

// Moves the held notes up or down, by an octave or by scale degrees, then shows what the listener
// returns.
void KeyboardModel::shift_button(int which)
{
    auto* c = current();
    if (c == nullptr || listener == nullptr)
        return;
    // A button of 12 or -12 is taken as it is. For others only the sign counts and arp_shift sets
    // the size: with arp_shift 2, a button of -1 gives -3.
    int amount = 0;
    if (which == 12 || which == -12)
        amount = which;
    else if (which != 0)
        amount = (which > 0 ? 1 : -1) * (ctl.arp_shift + 1);
    if (amount == 0)
        return;
    // The engine needs ascending degrees that end on the octave.
    const auto scale = KT::shift_intervals(intervals_of(c->scale));
    // Without scale intervals there are no degrees to step through, so only a shift of 12 either
    // way goes on.
    if (scale.empty() && std::abs(amount) != 12)
        return;
    // The shifted notes keep the velocities held before, matched by position. The list passed on
    // is the channel's own, so show_arp_notes assigns it to itself, which std::vector allows.
    const auto shifted = listener->shift_arp_notes(c->channel, c->root, amount, scale);
    show_arp_notes(shifted, c->held_velocities);
}

// A channel counts as running when it has hold on and at least one held note; ctl.arp is not
// consulted.
bool KeyboardModel::is_arp_running(int index) const
{
    if (index < 0 || index >= (int)channels.size())
        return false;
    const auto& c = channels[(size_t)index];
    return c.hold && !c.held_notes.empty();
}

// Only the current channel can carry the running mark: "Bass" becomes "[Bass]" while it runs. An
// index out of range gives an empty string.
juce::String KeyboardModel::channel_label(int index) const
{
    if (index < 0 || index >= (int)channels.size())
        return {};
    const auto& c = channels[(size_t)index];
    return index == current_channel && is_arp_running(index) ? "[" + c.name + "]" : c.name;
}

// Null and repeated listeners are ignored, so each one is told once per change. The list holds
// plain pointers it does not own: a listener must be removed before it is destroyed.
void KeyboardModel::add_arp_repeat_listener(ArpRepeatListener* l)
{
    if (l != nullptr && std::find(arp_repeat_listeners.begin(), arp_repeat_listeners.end(), l) ==
                            arp_repeat_listeners.end())
        arp_repeat_listeners.push_back(l);
}

void KeyboardModel::remove_arp_repeat_listener(ArpRepeatListener* l)
{
    arp_repeat_listeners.erase(std::remove(arp_repeat_listeners.begin(), arp_repeat_listeners.end(), l),
                               arp_repeat_listeners.end());
}

// Call this after held_notes or a channel's hold has changed. Listeners learn whether the current
// channel runs and whether any channel does.
void KeyboardModel::relabel_channels()
{
    if (on_controls_changed)
        on_controls_changed();
    bool any = false;
    for (int i = 0; i < (int)channels.size(); ++i)
        any = any || is_arp_running(i);
    const bool running = is_arp_running(current_channel);
    const auto copy = arp_repeat_listeners; // a listener may leave while it is told
    for (auto* l : copy)
        l->arp_running_changed(current_channel, running, any);
}

// The choice is kept on the channel even when no listener is set, as for rate, octaves and gate.
void KeyboardModel::arp_type_chosen(int pattern)
{
    if (auto* c = current())
    {
        c->arp_type = pattern;
        if (listener != nullptr)
            listener->set_arp_type(c->channel, pattern);
    }
}

void KeyboardModel::arp_rate_chosen(int rate)
{
    if (auto* c = current())
    {
        c->arp_rate = rate;
        if (listener != nullptr)
            listener->set_arp_rate(c->channel, rate, false);
    }
}

void KeyboardModel::arp_reset_chosen(const juce::String& item)
{
    if (const int ch = channel_number(); ch != -1 && listener != nullptr)
        listener->set_arp_reset(ch, KT::reset_steps(item));
    refresh_pads();
}

void KeyboardModel::octaves_changed(int octaves)
{
    if (auto* c = current())
    {
        c->octaves = octaves;
        if (listener != nullptr)
            listener->set_arp_octaves(c->channel, octaves);
    }
}

// In drum pad mode the gate belongs to the selected pad. If none is validly selected the value is
// dropped and does not fall through to the keyboard channel.
void KeyboardModel::gate_changed(int gate)
{
    if (mode == drum_pads)
    {
        if (current_drum_pad >= 0 && current_drum_pad < (int)pad_items.size())
        {
            pad_items[(size_t)current_drum_pad].gate = gate;
            if (listener != nullptr)
                listener->set_repeat_gate(current_drum_pad, gate);
        }
        return;
    }
    if (auto* c = current())
    {
        c->gate = gate;
        if (listener != nullptr)
            listener->set_arp_gate(c->channel, gate);
    }
}

// The tempo is shared: it goes out without a channel number.
void KeyboardModel::tempo_released(int tempo)
{
    ctl.tempo = tempo;
    if (listener != nullptr)
        listener->set_arp_tempo(tempo);
}

void KeyboardModel::velocity_changed(int value)
{
    ctl.velocity = value;
    if (mode == drum_pads)
    {
        if (current_drum_pad >= 0 && current_drum_pad < (int)pad_items.size())
        {
            pad_items[(size_t)current_drum_pad].velocity = value;
            // The pad's own repeat velocity: the arpeggiator rows belong to keyboard channels.
            if (listener != nullptr)
                listener->set_repeat_velocity(current_drum_pad, value);
        }
        return;
    }
    auto* c = current();
    if (c == nullptr)
        return;
    // One slider feeds two values. Visible pads make it the channel's fixed velocity, and
    // arpeggiator mode makes it the arpeggiator's velocity, so both can change at once. The latter
    // is sent only while pads are visible.
    if (get_pads_visible())
        c->fixed_velocity = value;
    if (ctl.arp)
    {
        c->arp_velocity = value;
        if (get_pads_visible() && listener != nullptr)
            listener->set_arp_velocity(c->channel, value);
    }
}

void KeyboardModel::boundary_clicked(bool on)
{
    if (const int ch = channel_number(); ch != -1 && listener != nullptr)
        listener->set_arp_boundary(ch, on);
}

void KeyboardModel::skip_clicked(bool on)
{
    if (const int ch = channel_number(); ch != -1 && listener != nullptr)
        listener->set_arp_skip(ch, on);
}

void KeyboardModel::rhythm_clicked(int step, bool on)
{
    auto* c = current();
    if (c == nullptr || step < 0 || step >= num_rhythm_steps)
        return;
    // The toggles' states go out; the channel keeps the steps it was given.
    rhythm_toggles[(size_t)step] = on;
    // The whole row of steps is sent, not only the one that changed.
    if (listener != nullptr)
        listener->set_arp_rhythm(c->channel, std::vector<bool>(rhythm_toggles.begin(), rhythm_toggles.end()));
}

void KeyboardModel::vel_sens_clicked(bool on)
{
    ctl.vel_sens = on;
    write("keyboard_vel_sens", on);
    refresh_pads();
}

void KeyboardModel::bend_changed(int value)
{
    // The wheel is centred on 0 while MIDI pitch bend is centred on 8192, so -8192 becomes 0 and
    // 8191 becomes 16383. Nothing is clamped here.
    if (const int ch = channel_number(); ch != -1 && listener != nullptr)
        listener->pitch_bend(ch, value + 8192);
}

// Returns true when the wheel sprang back to the centre, which is also sent out through
// bend_changed, and false when the bend stays where it was left.
bool KeyboardModel::bend_released()
{
    if (!ctl.auto_bend)
        return false;
    bend_changed(0);
    return true;
}

void KeyboardModel::mod_changed(int value)
{
    // The same kind of shift as for the bend: 0 goes out as 64 and -64 as 0.
    if (const int ch = channel_number(); ch != -1 && listener != nullptr)
        listener->expression(ch, value + 64);
}

void KeyboardModel::at_changed(int value)
{
    if (const int ch = channel_number(); ch != -1 && listener != nullptr)
        listener->at_controller(ch, value);
}

} // namespace qvr_gui
