#pragma once

#include "midi/Keyboard_Listener.h"
#include "perform/CustomScaleEditor.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <vector>

namespace qvr_app
{
class AppState;
}

namespace qvr_gui
{

/** What the on-screen keyboard does, apart from painting: its channels with their musical
    settings, the chord slots, the note bookkeeping that gives every note on its note off, the
    layouts of the note pads and drum pads, velocities from the pad position and the velocity
    latch, hold and aftertouch, the arpeggiator hand-off and the wheels, and the settings it
    keeps. The keyboard component shows this state and forwards its controls' events here.

    Settings are read from and written to one application state (the process-wide one in the
    plug-in); every write saves the store. Message thread only. */
class KeyboardModel : public CustomScaleEditor::Listener
{
public:
    /** Piano keys, note pads or drum pads, chosen when the page is built. */
    enum Mode
    {
        piano_keys = 0,
        note_pads = 1,
        drum_pads = 2
    };
    /** The pad views of note-pad mode ("ViewMode" item minus 1). */
    enum Pad_View
    {
        view_iso = 0,
        view_piano = 1,
        view_root = 2
    };

    static constexpr int num_pads = 64;
    static constexpr int num_rhythm_steps = 16;
    /** Pads struck within this time of the first one take its velocity. */
    static constexpr juce::uint32 velocity_latch_ms = 10;

    /** One keyboard channel. */
    struct Channel
    {
        int channel = 1;                ///< channel number 1 to 16
        int colour_index = -1;          ///< -1: the own colour
        juce::uint32 colour = 0xffffffff;
        juce::String name;
        int octave = 2; ///< cell of the "Octave" grid (0 reads -2)
        int root = 0;
        int scale = 1;
        int fixed_velocity = 100;
        bool fixed = false;
        std::array<bool, 128> sounding{};    ///< notes this channel must still release
        std::array<int, 128> chord_slot{};   ///< slot active when the note started, -1 none
        std::array<std::vector<int>, 128> chord_offsets; ///< the chord notes the note started
        int arp_type = 0, arp_rate = 3, arp_velocity = 0, octaves = 0, gate = 80, swing = 50;
        bool hold = false, quantise = true;
        std::vector<int> held_notes, held_velocities;
        std::array<bool, num_rhythm_steps> rhythm{};
        std::vector<int> lit_pads;

        Channel();
    };

    /** One chord slot of the "Chord" grid. */
    struct Chord_Slot
    {
        int type = 0;
        int inversion = 0;
        std::vector<int> intervals; ///< of the type
        std::vector<int> voiced;    ///< with the inversion applied

        /** Takes a chord type's intervals; the inversion goes back to 0. */
        void set_type(int chord_type);
        /** Raises the first `k` intervals by 12 (0 to the chord's size; others change nothing). */
        void set_inversion(int k);
    };

    /** One drum pad's settings. */
    struct Pad_Item
    {
        juce::String name;
        int channel = -1; ///< -1: the window's current channel
        int note = 0;
        int velocity = 100, gate = 80, swing = 50;
        bool fixed = false;
        bool quantise = true;
    };

    /** What one pad shows and holds. */
    struct Pad
    {
        int channel = -1;       ///< drum pads: their channel (-1 the window's)
        int note = -1;          ///< the pad's own note (-1: none)
        int sounding_note = -1; ///< the note to release on mouse up
        bool on = false;
        int latched_velocity = -1;
        bool lit = false;      ///< flashing in its colour
        bool slider_shown = false;
        int slider_value = 0;
        juce::String text;
        juce::uint32 colour = 0xff000000;
        float dim = 0.0f;      ///< on-colour = colour / (1 + dim)
        bool root = false;     ///< "own_colour" and "in_use"
    };

    /** The channel list the window gives a keyboard page. */
    struct Keyboard_Options
    {
        juce::Array<int> channels;
        juce::StringArray names;
        juce::Array<int> colour_indices;
        juce::Array<juce::uint32> colours;
        bool show_mod = true, show_bend = true, show_at = true, after_touch = true;
    };

    /** The drum pads the window gives a drum-pad page. */
    struct Drumpad_Options
    {
        juce::Array<int> channels;
        juce::Array<int> notes;
        juce::StringArray display_names, names;
        juce::Array<int> colour_indices;
        juce::Array<juce::uint32> colours;
        int flags = 0;
    };

    /** The controls' states the notes depend on (the component keeps them in step). */
    struct Controls
    {
        int velocity = 100; ///< "Vel"
        bool fixed = false;
        bool vel_sens = false;
        bool chords = true;
        bool arp = false;
        bool hold = false;
        bool aftertouch = false;
        bool auto_bend = true;
        int view_mode = 0; ///< "ViewMode": 0 piano keys, 1 Iso, 2 Piano, 3 Root
        int arp_shift = 0; ///< selected "ArpShift" item
        bool chord_latch = false; ///< "Latch": a chosen chord stays after the cell is let go
        bool chord_conf = false;  ///< "Conf": choosing a chord slot opens its chord types
        int tempo = 120;
    };

    /** Milliseconds of a monotonic clock (the velocity latch). */
    using Clock = std::function<juce::uint32()>;

    /** A page in `mode` sending to `listener` (may be null), keeping its settings in
        `settings` (may be null: nothing is read or stored). Reads the page-wide settings. */
    KeyboardModel(Mode mode, qvr_midi::Keyboard_Listener* listener, qvr_app::AppState* settings);
    ~KeyboardModel() override = default;

    KeyboardModel(const KeyboardModel&) = delete;
    KeyboardModel& operator=(const KeyboardModel&) = delete;

    /** Whether the application is an external one (the channel dialog, stored names and
        colours); the plug-in is not. */
    void set_external(bool on) noexcept { external = on; }
    bool is_external() const noexcept { return external; }
    /** Replaces the clock (tests). */
    void set_clock(Clock clock);
    /** Called after the pads' texts, colours or lit states changed. */
    std::function<void()> on_pads_changed;
    /** Called when the controls must show other values (channel switch, drum pad chosen). */
    std::function<void()> on_controls_changed;

    // Notes ---------------------------------------------------------------------------------------
    /** Plays a note and the current chord slot's notes on the current channel. */
    void play_note(int note, int velocity);
    /** Stops a note and the chord notes it started, on the channel it started on. */
    void stop_note(int note);
    /** Note off for every sounding note of the current channel; every pad off. */
    void release_all();
    /** Note off for every sounding note of every channel, arpeggios and repeats stopped: the
        page goes away or leaves the editor. */
    void release_everything();
    /** A piano key (velocity 0 to 1). */
    void key_on(int note, float velocity);
    void key_off(int note);

    /** The position velocity of a point `y` pixels down a pad `height` high: 100 at the top,
        down to 1 at the bottom and beyond. */
    static int position_of(float y, float height) noexcept;
    /** A position velocity as a MIDI velocity. */
    static int velocity_of(int position) noexcept;

    // Pads ----------------------------------------------------------------------------------------
    void pad_pressed(int index, int position);
    void pad_released(int index);
    void pad_dragged(int index, int position);
    /** A pad's "PadSlider" moved (arpeggiator velocities). */
    void pad_slider_moved(int index, int value);
    /** The page timer fired: the velocity latch is free again. */
    void latch_expired();
    /** Whether "After Touch" stands in place of "Send Off" (a note pad sounds with "Vel Sens"). */
    bool is_after_touch_shown() const noexcept { return after_touch_shown; }
    /** Whether the velocity latch is held. */
    bool is_latch_taken() const noexcept { return latched_velocity != -1; }

    /** Lays the pads out for the current channel, view, scale, root and octave. */
    void refresh_pads();

    // Chords --------------------------------------------------------------------------------------
    /** The current chord slot (-1: none). */
    void select_chord_slot(int slot);
    /** "ChordConfig": the current slot takes a chord type (stored). */
    void choose_chord_type(int type);
    /** "ChordInv": the current slot's inversion (stored). */
    void choose_inversion(int inversion);
    /** "Chords" toggled (stored); off clears the chord; on ends the arpeggiator mode. */
    void set_chords(bool on);

    // Hold, aftertouch, arpeggiator ---------------------------------------------------------------
    void set_hold(bool down);
    void set_aftertouch(bool down);
    /** "Arp" toggled: chords off, "Hold" becomes "Latch" (stored). */
    void set_arp_mode(bool on);
    /** Hands the lit pads to the arpeggiator. */
    void send_arp_notes(bool velocities_only);
    /** Takes a held-note list for the current channel and lights its pads. */
    void show_arp_notes(const std::vector<int>& notes, const std::vector<int>& velocities);
    /** "+" (1), "-" (-1), "+12" (12), "-12" (-12): shift by the "ArpShift" amount or an octave. */
    void shift_button(int which);
    void arp_type_chosen(int pattern);
    void arp_rate_chosen(int rate);
    void arp_reset_chosen(const juce::String& item);
    void octaves_changed(int octaves);
    void gate_changed(int gate);
    void tempo_released(int tempo);
    void velocity_changed(int value);
    void boundary_clicked(bool on);
    void skip_clicked(bool on);
    void rhythm_clicked(int step, bool on);
    void vel_sens_clicked(bool on);
    /** The wheels: values as the sliders show them. */
    void bend_changed(int value);
    /** Answers whether the slider returns to 0 (with "Auto"). */
    bool bend_released();
    void mod_changed(int value);
    void at_changed(int value);

    // Channels and settings -----------------------------------------------------------------------
    void restore_keyboard_state(const Keyboard_Options& options);
    void restore_drumpad_state(const Drumpad_Options& options);
    /** A "Channels" cell: the lit pads move with their channel. */
    void select_channel(int index);
    void octave_chosen(int cell);
    void root_changed(int root);
    void scale_changed(int scale);
    void view_mode_changed(int mode);
    void fixed_clicked(bool on);
    void link_clicked(bool on);
    void quant_clicked(bool on);
    /** The channel dialog's "Ok". */
    void rename_channel(const juce::String& name);
    /** The colour selector: the current channel's own colour. */
    void set_channel_colour(juce::uint32 argb);
    /** With `save`, "keyboard_channel_names" is written. Answers the names. */
    juce::StringArray set_channel_names(bool save);
    void save_channel_colours();
    /** The custom-scale panel chose a row (stored for the current channel). */
    void custom_scale_selected(int row);
    /** Whether the custom-scale panel shows: the current channel plays "Custom". */
    bool shows_custom_scales() const;
    /** Called when the page must lay itself out again (the custom-scale panel grew or shrank). */
    std::function<void()> on_layout_changed;

    // CustomScaleEditor::Listener: the pads follow the panel ----------------------------------------
    void scale_selected(int index) override { custom_scale_selected(index); }
    void edit_mode_changed(bool) override;
    void scale_edited(int, const std::vector<int>&) override { refresh_pads(); }
    /** A removal moved the scales down: the shown one is stored, so the key names the scale the
        pads play rather than the one that took the removed one's row. */
    void scales_changed(int index) override { custom_scale_selected(index); }
    /** The "Channels" cell text of a channel (bracketed while its arpeggio runs). */
    juce::String channel_label(int index) const;

    /** Told whether the arpeggiator or the note repeat runs (the channel labels show it). */
    class ArpRepeatListener
    {
    public:
        virtual ~ArpRepeatListener() = default;
        /** The arpeggio of channel `index` runs (`running`); `any_running`: of any channel. */
        virtual void arp_running_changed(int index, bool running, bool any_running) = 0;
        /** The note repeat of drum pad `index` runs (this page never starts one). */
        virtual void repeat_running_changed(int index, bool running, bool any_running) = 0;
    };
    /** Adds `l` (not owned; once) to the listeners told on every relabelling of the channels. */
    void add_arp_repeat_listener(ArpRepeatListener* l);
    void remove_arp_repeat_listener(ArpRepeatListener* l);
    /** Whether channel `index`'s arpeggio runs: its hold is on and it holds notes. */
    bool is_arp_running(int index) const;

    // State ---------------------------------------------------------------------------------------
    Mode get_mode() const noexcept { return mode; }
    /** The window's channel options as last restored. */
    const Keyboard_Options& get_options() const noexcept { return options; }
    Controls& controls() noexcept { return ctl; }
    const Controls& controls() const noexcept { return ctl; }
    int get_num_channels() const noexcept { return (int)channels.size(); }
    const Channel& get_channel(int index) const { return channels.at((size_t)index); }
    int get_current_channel() const noexcept { return current_channel; }
    const Chord_Slot& get_chord_slot(int slot) const { return chord_slots.at((size_t)slot); }
    int get_current_chord_slot() const noexcept { return current_slot; }
    const Pad& get_pad(int index) const { return pads.at((size_t)index); }
    /** The 16 rhythm toggles as shown. */
    const std::array<bool, num_rhythm_steps>& get_rhythm_toggles() const noexcept { return rhythm_toggles; }
    /** Pad notes as laid out (-1: no note). */
    int get_pad_note(int index) const { return pad_notes.at((size_t)index); }
    int get_visible_columns() const noexcept { return visible_columns; }
    int get_octave_count() const noexcept { return octave_count; }
    int get_shift_count() const noexcept { return shift_count; }
    /** Drum-pad grid shape. */
    int get_drum_columns() const noexcept { return drum_columns; }
    int get_drum_rows() const noexcept { return drum_rows; }
    const std::vector<Pad_Item>& get_pad_items() const noexcept { return pad_items; }
    int get_current_drum_pad() const noexcept { return current_drum_pad; }
    int get_custom_scale_row() const noexcept { return custom_row; }
    bool is_link_on() const noexcept { return link; }
    bool get_pads_visible() const noexcept { return ctl.view_mode != 0 || mode == drum_pads; }
    /** The pad view (Iso, Piano, Root). */
    int get_pad_view() const noexcept { return juce::jmax(0, ctl.view_mode - 1); }
    /** Whether the page is laid out for the left hand (the stored setting "left_hand"). */
    bool is_left_hand() const;
    /** Whether the application offers the arpeggiator (the feature flag "has_arp"). */
    bool has_arp() const;
    /** The current channel's colour as the "Octave" cells and mouse-over keys show it. */
    juce::uint32 channel_colour() const;
    /** The colour-table entry of channel `index`'s colour index (white without one). */
    juce::uint32 channel_colour_of(int index) const;
    /** The intervals of a scale (the chosen custom scale for "Custom"). */
    std::vector<int> intervals_of(int scale) const;

private:
    Channel* current();
    int channel_number() const;
    int read_int(const juce::String& key, int def, int lo, int hi) const;
    bool read_bool(const juce::String& key) const;
    void write(const juce::String& key, const juce::var& value);
    void read_page_settings();
    void pad_pressed_arp(int index, int position);
    void pad_pressed_drum(int index, int position);
    void set_lit(int index, bool on);
    void light_pads_for_note(int note, bool on);
    void relabel_channels();
    void layout_drum_pads();
    void layout_note_pads(const Channel& c);
    void blank_pad(int index);
    void pads_changed();
    int sounding_count(const Channel& c) const;

    const Mode mode;
    qvr_midi::Keyboard_Listener* listener;
    qvr_app::AppState* settings;
    Clock clock;

    Controls ctl;
    std::vector<Channel> channels;
    int current_channel = 0;
    std::array<Chord_Slot, 8> chord_slots;
    int current_slot = -1;
    std::array<Pad, num_pads> pads;
    std::array<int, num_pads> pad_notes{};
    std::array<int, 128> key_channel{}; ///< channel index each note started on, -1 none
    std::vector<Pad_Item> pad_items;
    Drumpad_Options drum_options;
    Keyboard_Options options;
    int current_drum_pad = 0;
    int visible_columns = 8, octave_count = 0, shift_count = 6, drum_columns = 4, drum_rows = 4;
    int custom_row = 0;
    bool link = false;
    bool external = false;
    std::vector<ArpRepeatListener*> arp_repeat_listeners;
    bool after_touch_shown = false;
    int latched_velocity = -1;
    juce::uint32 latch_time = 0;
    std::array<bool, num_rhythm_steps> rhythm_toggles{};
};

} // namespace qvr_gui
