// The keyboard's notes, chords, pads and velocity latch.
#include "perform/KeyboardModel.h"

#include "perform/KeyboardTables.h"
#include "tuning/CustomScales.h"
#include "core/AppState.h"

namespace qvr_gui
{
namespace KT = KeyboardTables;

// Zero is a valid chord slot, so "none" has to be filled in as -1. The rhythm starts with its
// steps on.
KeyboardModel::Channel::Channel()
{
    chord_slot.fill(-1);
    rhythm.fill(true);
}

// Resets the voicing along with the type, so play_note(), which reads `voiced`, does not go on
// using the previous chord.
void KeyboardModel::Chord_Slot::set_type(int chord_type)
{
    type = juce::jlimit(0, KT::num_chords - 1, chord_type);
    intervals = KT::chord_intervals(type);
    voiced = intervals;
    inversion = 0;
}

void KeyboardModel::Chord_Slot::set_inversion(int k)
{
    // Starts again from the plain intervals so that inversions do not add up. Intervals 0, 4, 7
    // with k = 1 become 12, 4, 7, and a following k = 2 gives 12, 16, 7.
    voiced = intervals;
    if (k < 0 || k > (int)intervals.size())
        return;
    inversion = k;
    for (int i = 0; i < k; ++i)
        voiced[(size_t)i] += 12;
}

KeyboardModel::KeyboardModel(Mode m, qvr_midi::Keyboard_Listener* l, qvr_app::AppState* s)
    : mode(m), listener(l), settings(s), clock([] { return juce::Time::getMillisecondCounter(); })
{
    // Zero would be a real note and a real channel index, so both tables start at -1.
    pad_notes.fill(-1);
    key_channel.fill(-1);
    rhythm_toggles.fill(true);
    read_page_settings();
}

// `c` must hold a function: pad_pressed() calls it without a test.
void KeyboardModel::set_clock(Clock c)
{
    clock = std::move(c);
}

//==================================================================================================
// Settings

int KeyboardModel::read_int(const juce::String& key, int def, int lo, int hi) const
{
    if (settings == nullptr || !settings->has_property(key))
        return def;
    const int v = (int)settings->get_property(key);
    return v < lo || v > hi ? def : v; // a stored index outside its table is not used
}

bool KeyboardModel::read_bool(const juce::String& key) const
{
    // Goes through the text form, so a stored bool, number or digit string reads alike.
    return settings != nullptr && settings->get_property(key).toString().getIntValue() != 0;
}

void KeyboardModel::write(const juce::String& key, const juce::var& value)
{
    if (settings != nullptr)
        settings->set_property(key, value, true);
}

void KeyboardModel::read_page_settings()
{
    for (int n = 0; n < KT::num_chord_slots; ++n)
    {
        auto& slot = chord_slots[(size_t)n];
        slot.set_type(read_int("chord_" + juce::String(n) + "_index", n, 0, KT::num_chords - 1));
        // Has to follow set_type(), which puts the inversion back to 0.
        slot.set_inversion(read_int("chord_" + juce::String(n) + "_inversion", 0, 0, 3));
    }
    if (mode == drum_pads)
        return;
    ctl.view_mode = read_int("keyboard_view_mode", 0, 0, 3);
    ctl.vel_sens = read_bool("keyboard_vel_sens");
    ctl.chords = read_bool("keyboard_chords");
    custom_row = read_int("keyboard_custom_scale_0", 0, 0, 1 << 20);
}

//==================================================================================================
// Notes

KeyboardModel::Channel* KeyboardModel::current()
{
    return current_channel >= 0 && current_channel < (int)channels.size() ? &channels[(size_t)current_channel]
                                                                           : nullptr;
}

int KeyboardModel::channel_number() const
{
    return current_channel >= 0 && current_channel < (int)channels.size()
               ? channels[(size_t)current_channel].channel
               : -1;
}

// Flags the chord notes in `sounding` but not the struck note itself; key_on() and pad_pressed()
// do that.
void KeyboardModel::play_note(int note, int velocity)
{
    auto* c = current();
    if (c == nullptr || note < 0 || note > 127 || listener == nullptr)
        return;
    listener->note_on(c->channel, note, velocity);
    // Holds the index into `channels`, not the MIDI channel number, so that stop_note() finds the
    // channel after a switch.
    key_channel[(size_t)note] = current_channel;
    c->chord_offsets[(size_t)note].clear();
    if (current_slot < 0)
        return;
    c->chord_slot[(size_t)note] = current_slot;
    // Interval 0 is the struck note, which already sounds. Note 60 with voiced intervals 12, 4, 7
    // adds 72, 64 and 67.
    for (int x : chord_slots[(size_t)current_slot].voiced)
    {
        // Chord notes beyond the MIDI range are left out: they have no flag to release them.
        if (x == 0 || note + x < 0 || note + x > 127)
            continue;
        c->sounding[(size_t)(note + x)] = true;
        c->chord_offsets[(size_t)note].push_back(x);
        listener->note_on(c->channel, note + x, velocity);
    }
}

// Works from what play_note() recorded, so changing the channel or chord slot while a key is down
// does not leave notes hanging. A note with no record is ended on the current channel.
void KeyboardModel::stop_note(int note)
{
    if (note < 0 || note > 127 || listener == nullptr)
        return;
    // The note ends on the channel it started on, with the chord notes it started.
    const int index = key_channel[(size_t)note] != -1 ? key_channel[(size_t)note] : current_channel;
    if (index < 0 || index >= (int)channels.size())
        return;
    auto& c = channels[(size_t)index];
    key_channel[(size_t)note] = -1;
    c.sounding[(size_t)note] = false;
    listener->note_off(c.channel, note);
    if (c.chord_slot[(size_t)note] == -1)
        return;
    for (int x : c.chord_offsets[(size_t)note])
    {
        // No range test is needed, as play_note() stored just the offsets that stay within 0 to
        // 127.
        c.sounding[(size_t)(note + x)] = false;
        listener->note_off(c.channel, note + x);
    }
    c.chord_offsets[(size_t)note].clear();
    c.chord_slot[(size_t)note] = -1;
}

void KeyboardModel::release_all()
{
    if (auto* c = current(); c != nullptr && listener != nullptr)
        for (int n = 0; n < 128; ++n)
            if (c->sounding[(size_t)n])
            {
                listener->note_off(c->channel, n);
                c->sounding[(size_t)n] = false;
            }
    for (auto& p : pads)
    {
        p.on = false;
        // Without a note to release, a later pad_released() does not call stop_note() for this
        // pad.
        p.sounding_note = -1;
    }
    pads_changed();
}

// Ends the recorded notes first, with their chords, then sweeps the flags of the channels. The
// sweep matters when one note was started on two channels: key_channel remembers the later one,
// and the earlier still has its flag set.
void KeyboardModel::release_everything()
{
    if (listener == nullptr)
        return;
    for (int n = 0; n < 128; ++n)
        if (key_channel[(size_t)n] != -1)
            stop_note(n);
    for (auto& c : channels)
    {
        for (int n = 0; n < 128; ++n)
            if (c.sounding[(size_t)n])
            {
                listener->note_off(c.channel, n);
                c.sounding[(size_t)n] = false;
            }
        if (!c.held_notes.empty())
        {
            // Empty lists take the held notes away from the arpeggiator, which the note offs above
            // do not cover.
            listener->set_arp_notes(c.channel, {}, {}, 0);
            c.held_notes.clear();
            c.held_velocities.clear();
        }
    }
    // Has to run before the pads are reset below, since `on` tells which drum pads need a note
    // off.
    if (mode == drum_pads)
        for (int i = 0; i < num_pads; ++i)
            if (pads[(size_t)i].on)
            {
                const auto& p = pads[(size_t)i];
                listener->pad_note_off(p.channel, p.note != -1 ? p.note : pad_notes[(size_t)i]);
            }
    for (auto& p : pads)
    {
        p.on = false;
        p.sounding_note = -1;
        p.latched_velocity = -1;
    }
}

void KeyboardModel::key_on(int note, float velocity)
{
    // The fraction is cut off: 0.5 gives 63, 1.0 gives 127.
    const int v = ctl.fixed ? ctl.velocity : (int)(velocity * 127.0f);
    play_note(note, v);
    if (auto* c = current(); c != nullptr && note >= 0 && note < 128)
        c->sounding[(size_t)note] = true; // so that "Send Off" ends a key the mouse left held
}

void KeyboardModel::key_off(int note)
{
    stop_note(note);
    if (auto* c = current(); c != nullptr && note >= 0 && note < 128)
        c->sounding[(size_t)note] = false;
}

// For a pad 80 high, y = 20 is a quarter of the way down and gives 75. A pad without height gives
// 100 instead of dividing by zero.
int KeyboardModel::position_of(float y, float height) noexcept
{
    if (height <= 0.0f)
        return 100;
    // Outside the pad (a drag beyond its edges) the position stays within the pad's range.
    return juce::jlimit(1, 100, 100 - (int)(y / height * 100.0f));
}

// Position 75 gives 95 and 100 gives 127. The lowest position, 1, still gives 1; a note on with
// velocity 0 would count as a note off in MIDI.
int KeyboardModel::velocity_of(int position) noexcept
{
    return (int)(position / 100.0 * 127.0);
}

//==================================================================================================
// Pads

void KeyboardModel::light_pads_for_note(int note, bool on)
{
    for (int i = 0; i < num_pads; ++i)
        if (pad_notes[(size_t)i] == note)
            pads[(size_t)i].on = on;
}

// Turning a pad on reveals its slider just when hold and "Vel Sens" are both on; turning it off
// hides the slider in any case. The caller checks the index.
void KeyboardModel::set_lit(int index, bool on)
{
    auto& p = pads[(size_t)index];
    p.lit = on;
    if (!on)
        p.slider_shown = false;
    else if (ctl.hold && ctl.vel_sens)
        p.slider_shown = true;
}

int KeyboardModel::sounding_count(const Channel& c) const
{
    int n = 0;
    for (bool s : c.sounding)
        n += s ? 1 : 0;
    return n;
}

// Drum pads and the arpeggiator branch off first. Otherwise the pad's own note goes before the
// laid-out one, and the velocity comes from the position or the slider.
void KeyboardModel::pad_pressed(int index, int position)
{
    if (index < 0 || index >= num_pads)
        return;
    if (mode == drum_pads)
        return pad_pressed_drum(index, position);
    if (ctl.arp)
        return pad_pressed_arp(index, position);
    auto* c = current();
    auto& pad = pads[(size_t)index];
    const int n = pad.note != -1 ? pad.note : pad_notes[(size_t)index];
    if (c == nullptr || n < 0 || n > 127)
        return; // a blank pad has no note
    // With aftertouch on, releases are ignored and the pad stays on, so pressing it again sends
    // pressure instead of striking the note a second time.
    if (pad.on && ctl.aftertouch)
    {
        if (listener != nullptr)
            listener->poly_aftertouch(c->channel, n, velocity_of(position));
        return;
    }
    pad.on = true;
    pad.latched_velocity = -1;
    int velocity = get_pads_visible() && ctl.vel_sens && !ctl.fixed ? velocity_of(position) : ctl.velocity;
    const auto now = clock();
    // A pad struck at 1000 ms with 90 makes one struck at 1006 ms play 90 too; at 1010 ms the new
    // pad uses its own velocity. Followers leave latch_time alone, so the window does not stretch.
    // The unsigned difference stays right when the counter wraps.
    if (latched_velocity == -1 || now - latch_time >= velocity_latch_ms)
    {
        latched_velocity = velocity;
        latch_time = now;
    }
    else
        velocity = latched_velocity;
    light_pads_for_note(n, true);
    c->sounding[(size_t)n] = true;
    play_note(n, velocity);
    // Kept so that the release ends this note even if the pads were laid out anew in the meantime.
    pad.sounding_note = n;
    if (options.after_touch && ctl.vel_sens)
        after_touch_shown = true;
    pads_changed();
}

void KeyboardModel::latch_expired()
{
    latched_velocity = -1;
}

void KeyboardModel::pad_released(int index)
{
    // Hold and aftertouch keep pads on after the mouse is let go.
    if (index < 0 || index >= num_pads || ctl.hold || ctl.aftertouch)
        return;
    auto& pad = pads[(size_t)index];
    if (mode == drum_pads)
    {
        if (listener != nullptr)
            listener->pad_note_off(pad.channel, pad.note != -1 ? pad.note : pad_notes[(size_t)index]);
        pad.on = false;
        return;
    }
    // Counted before the flags are cleared below, so 1 means no other note is sounding.
    if (auto* c = current(); c != nullptr && sounding_count(*c) == 1)
        after_touch_shown = false;
    const int n = pad.note != -1 ? pad.note : pad_notes[(size_t)index];
    light_pads_for_note(n, false);
    pad.on = false;
    pad.latched_velocity = -1;
    if (ctl.arp)
    {
        set_lit(index, false);
        send_arp_notes(false);
        return;
    }
    if (pad.sounding_note != -1)
    {
        const int s = pad.sounding_note;
        // Read before stop_note(), which sets the entry back to -1.
        const int started_on = key_channel[(size_t)s];
        stop_note(s);
        pad.sounding_note = -1;
        if (started_on >= 0 && started_on < (int)channels.size())
            channels[(size_t)started_on].sounding[(size_t)s] = false;
    }
    pads_changed();
}

void KeyboardModel::pad_dragged(int index, int position)
{
    if (index < 0 || index >= num_pads || mode == drum_pads)
        return;
    auto* c = current();
    auto& pad = pads[(size_t)index];
    const int n = pad.note != -1 ? pad.note : pad_notes[(size_t)index];
    if (c == nullptr)
        return;
    // Pressure goes out for a sounding note. In arpeggiator mode without hold, a drag changes the
    // pad's velocity and hands the notes over again.
    if (ctl.aftertouch && n >= 0 && n < 128 && c->sounding[(size_t)n])
    {
        if (listener != nullptr)
            listener->poly_aftertouch(c->channel, n, velocity_of(position));
    }
    else if (ctl.arp && !ctl.hold && ctl.vel_sens && pad.on)
    {
        pad.latched_velocity = velocity_of(position);
        send_arp_notes(false);
    }
}

void KeyboardModel::pad_pressed_drum(int index, int position)
{
    auto& pad = pads[(size_t)index];
    const int v = ctl.fixed ? ctl.velocity : velocity_of(position);
    if (current_drum_pad >= 0 && current_drum_pad < num_pads)
        pads[(size_t)current_drum_pad].lit = false;
    const bool changed = current_drum_pad != index;
    current_drum_pad = index;
    pad.on = true;
    if (listener != nullptr)
        listener->pad_note_on(pad.channel, pad.note != -1 ? pad.note : pad_notes[(size_t)index], v);
    // Loads the stored velocity and "Fixed" when another pad is chosen; repeated strikes on the
    // same pad leave the controls as they are.
    if (changed && index < (int)pad_items.size())
    {
        ctl.velocity = pad_items[(size_t)index].velocity;
        ctl.fixed = pad_items[(size_t)index].fixed;
        if (on_controls_changed)
            on_controls_changed();
    }
    pad.lit = true;
    pads_changed();
}

// Each press toggles the pad, and the changed set then goes to the arpeggiator. Without "Vel Sens"
// the latched velocity stays -1, though the slider still gets a value.
void KeyboardModel::pad_pressed_arp(int index, int position)
{
    auto& pad = pads[(size_t)index];
    if (pad.on)
    {
        set_lit(index, false);
        pad.on = false;
        pad.latched_velocity = -1;
    }
    else
    {
        if (pad.note == -1)
            return; // a blank pad holds no note
        set_lit(index, true);
        pad.on = true;
        const int v = ctl.fixed ? ctl.velocity : velocity_of(position);
        pad.latched_velocity = ctl.vel_sens ? v : -1;
        pad.slider_value = v;
    }
    send_arp_notes(false);
}

void KeyboardModel::pad_slider_moved(int index, int value)
{
    if (index < 0 || index >= num_pads)
        return;
    pads[(size_t)index].on = true;
    pads[(size_t)index].latched_velocity = value;
    pads[(size_t)index].slider_value = value;
    // The set of notes stays the same here, so just the velocities are handed over.
    send_arp_notes(true);
}

void KeyboardModel::pads_changed()
{
    if (on_pads_changed)
        on_pads_changed();
}

//==================================================================================================
// Chords

void KeyboardModel::select_chord_slot(int slot)
{
    // An index out of range means no chord. Chords already sounding still end correctly, since
    // stop_note() uses their recorded offsets.
    current_slot = slot >= 0 && slot < KT::num_chord_slots ? slot : -1;
}

void KeyboardModel::choose_chord_type(int type)
{
    if (current_slot < 0 || type < 0 || type >= KT::num_chords)
        return;
    chord_slots[(size_t)current_slot].set_type(type);
    write("chord_" + juce::String(current_slot) + "_index", type);
    // set_type() put the inversion back to 0. Without this write, the old inversion would be
    // applied to the new type at the next start.
    write("chord_" + juce::String(current_slot) + "_inversion", 0);
}

void KeyboardModel::choose_inversion(int inversion)
{
    if (current_slot < 0)
        return;
    chord_slots[(size_t)current_slot].set_inversion(inversion);
    write("chord_" + juce::String(current_slot) + "_inversion", chord_slots[(size_t)current_slot].inversion);
}

void KeyboardModel::set_chords(bool on)
{
    if (ctl.arp)
        set_arp_mode(false);
    ctl.chords = on;
    write("keyboard_chords", on);
    // With no slot selected, play_note() strikes single notes.
    if (!on)
        current_slot = -1;
    refresh_pads();
}

} // namespace qvr_gui
