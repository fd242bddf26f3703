#pragma once

#include "midi/Keyboard_Listener.h"
#include "perform/CustomScale.h"
#include "perform/KeyboardModel.h"
#include "controls/MultiCombo.h"
#include "controls/MySlider.h"
#include "controls/MyTextButton.h"
#include "controls/MyToggleButton.h"
#include "controls/SelectionComponent.h"
#include "window/WindowPage.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <map>
#include <memory>

namespace qvr_app
{
class AppState;
}

namespace qvr_gui
{

/** The keyboard page: piano keys, 64 note pads or drum pads that play the synthesizer through
    a `Keyboard::Listener`, with the chords, velocities, hold and arpeggiator hand-off of its
    model. Every note it started is ended when the page leaves its window (the editor closes) or
    goes away. Message thread. */
class Keyboard : public juce::Component,
                 public Window_Page,
                 private juce::MidiKeyboardState::Listener,
                 private juce::Slider::Listener,
                 private juce::ComboBox::Listener,
                 private juce::Button::Listener,
                 private SelectionComponent::Listener,
                 private Touch_Base::Listener,
                 private juce::Timer
{
public:
    using Listener = qvr_midi::Keyboard_Listener;
    using Mode = KeyboardModel::Mode;
    using ArpRepeatListener = KeyboardModel::ArpRepeatListener;

    /** One pad: a page button (plain style) that reports its press position, drags and release
        to the page. */
    class Pad : public MyTextButton
    {
    public:
        Pad(Keyboard& owner, int index);
        void mouseDown(const juce::MouseEvent& e) override;
        void mouseDrag(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;
        /** The pad's index 0 to 63. */
        int get_index() const noexcept { return index; }

    private:
        Keyboard& page;
        const int index;
    };

    /** A page in `mode` ("Keyboard" for keys and note pads, "Drumpad" for drum pads) sending to
        `listener` (not owned; it must outlive the page), with its settings in `settings`. */
    Keyboard(Mode mode, Listener* listener, qvr_app::AppState* settings);
    ~Keyboard() override;

    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    /** The page's state and operations. */
    KeyboardModel& model() noexcept { return keys; }
    /** Pad `index` (0 to 63). */
    Pad& get_pad(int index) { return *pads.at((size_t)index); }
    /** The velocity slider beside pad `index` ("PadSlider" n, 0 to 127), shown while the pad is
        lit with hold and "Vel Sens" on. */
    MySlider& get_pad_slider(int index) { return *pad_sliders.at((size_t)index); }
    /** The custom-scale panel (shown with the note pads while the channel plays "Custom"). */
    CustomScale& get_scale_panel() noexcept { return *scale_panel; }
    /** The custom-scale panel's choices. */
    CustomScaleEditor& get_scale_editor() noexcept { return scale_panel->get_editor(); }
    /** The piano keys. */
    juce::MidiKeyboardComponent& get_piano() noexcept { return piano; }
    juce::MidiKeyboardState& get_piano_state() noexcept { return piano_state; }

    /** The grids: the eight chord slots, the chord types and inversions of the chosen slot, the
        octave cells and the channels. */
    SelectionComponent& get_chord_grid() noexcept { return chord_grid; }
    SelectionComponent& get_chord_config() noexcept { return chord_config; }
    SelectionComponent& get_chord_inversions() noexcept { return chord_inversions; }
    SelectionComponent& get_octave_grid() noexcept { return octave_grid; }
    SelectionComponent& get_channels_grid() noexcept { return channels_grid; }

    /** The lists "Root", "Scale", "ViewMode", "ArpType", "ArpRate", "ArpReset", "ArpShift". */
    MultiCombo& get_list(const juce::String& name);
    /** The sliders "KeyWidth", "Vel", "Bend", "Mod", "AT", "Gate", "Octaves", "Tempo". */
    MySlider& get_slider(const juce::String& name);

    /** The buttons and toggles by name ("Hold", "Send Off", "Chords", ...); null for another. */
    juce::Button* get_button(const juce::String& name);
    /** Rhythm step toggle `index` (0 to 15). */
    MyToggleButton& get_step(int index) { return *steps.at((size_t)index); }
    /** Copies the window's drum pads into the page. */
    void restore_drumpad_state(const KeyboardModel::Drumpad_Options& options);

    /** "Latch": a chosen chord stays after its cell is let go; off clears it. */
    void set_chord_latch(bool on);
    /** "Conf": choosing a chord slot opens its chord types (switches "Latch" off). */
    void set_chord_conf(bool on);
    /** Rebuilds the "Octave" grid for `count` cells (nothing without channels or when the count
        stays); selects `selection` (-1: the current channel's octave) limited to the count. */
    void set_octave_count(int count, int selection);
    /** Copies the window's channel list into the page and shows it. */
    void restore_keyboard_state(const KeyboardModel::Keyboard_Options& options);
    /** Whether the application is an external one: only then a long press on a "Channels" cell
        opens the channel dialog, and stored channel names and colours apply. Before the
        window's options arrive. */
    void set_external(bool on);
    /** The channel dialog ("Configure channel"): the current channel's name in a text field;
        "Ok" renames the channel and stores the names, "Cancel" changes nothing, and in an external
        application "Colour" opens the main window's colour pop-up for the channel's own colour.
        Returns at once; the answer arrives through the dialog layer. */
    void open_channel_dialog();
    /** Adds or removes a listener told whether arpeggios run (on every relabelling of the
        channels). */
    void add_arp_repeat_listener(ArpRepeatListener* l) { keys.add_arp_repeat_listener(l); }
    void remove_arp_repeat_listener(ArpRepeatListener* l) { keys.remove_arp_repeat_listener(l); }

    /** Fills "ArpRate" again with the rate names (its grid sized for the current layout) and
        keeps the rate it shows ("1/16" when it showed none). */
    void refill_arp_rates();
    /** The main window rebuilt its selector (the layout may have changed): refill_arp_rates. */
    void features_changed() override { refill_arp_rates(); }

    /** Lays the page out (shows and hides its controls, then one flex-box tree over the page). */
    void resized() override;
    /** The places kept for controls the page does not hold yet (buttons and toggles by name). */
    juce::Rectangle<int> get_place(const juce::String& name) const;
    void parentHierarchyChanged() override;
    /** Sets the "Tempo" value without sending it (a tempo from the host). */
    void handleCommandMessage(int id) override;

private:
    void handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void timerCallback() override;
    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void buttonClicked(juce::Button* button) override;
    /** Builds the buttons, toggles and rhythm steps. */
    void build_buttons();
    /** The buttons show the model's state (no notifications). */
    void show_button_states();
    /** "Hold" becomes the toggle "Latch" while the arpeggiator mode is on, and the momentary
        "Hold" (released) when it goes off; the page lays itself out again. */
    void show_hold_mode(bool arp_on);
    /** Builds the lists and sliders with their items, ranges and starting values. */
    void build_controls(Mode mode);
    /** The controls show the current channel's values (no notifications). */
    void show_channel_controls();
    void selection_clicked(juce::Component* grid, int index, const juce::String& text, int modifiers) override;
    void selection_released(juce::Component* grid, int index, const juce::String& text) override;
    /** A long press on a "Channels" cell opens the channel dialog. */
    bool long_press_clicked(juce::Component* control) override;
    void long_press_released(juce::Component*) override {}
    bool long_press_operation(juce::Component*, const juce::String&) override { return false; }
    /** The "Channels" grid shows the channels' labels. */
    void show_channel_labels();
    /** The main window's colour pop-up for the current channel's own colour: every change shows
        on the channel's cell and pads, and the colours are stored when the pop-up closes.
        Nothing without a main window. */
    void open_channel_colours();
    /** The chord grid shows the eight slots' chord names. */
    void show_chord_names();
    /** The chord-type grid over the pads for the selected slot cell. */
    void place_chord_config();
    /** Shows the model's pads on the buttons. */
    void show_pads();

    KeyboardModel keys;
    std::unique_ptr<CustomScale> scale_panel;
    juce::MidiKeyboardState piano_state;
    juce::MidiKeyboardComponent piano;
    std::array<std::unique_ptr<Pad>, KeyboardModel::num_pads> pads;
    std::array<std::unique_ptr<MySlider>, KeyboardModel::num_pads> pad_sliders;
    MySlider key_width{"KeyWidth", false}, velocity{"Vel", false}, bend{"Bend", true}, mod{"Mod", true},
        aftertouch{"AT", false}, gate{"Gate", false}, octaves{"Octaves", false}, tempo{"Tempo", false};
    MyTextButton fixed{"Fixed", "F"}, hold{"Hold"}, send_off{"Send Off"}, vel_sens{"Vel Sens"}, auto_bend{"Auto", "A"},
        latch{"Latch"}, conf{"Conf"}, after_touch{"After Touch"}, plus{"+"}, minus{"-"}, plus12{"+12"}, minus12{"-12"};
    MyToggleButton chords{"Chords"}, arp{"Arp"}, link{"Link"}, quant{"Quant"}, boundary{"Include Boundary Notes"},
        skip{"Skip Rhythm Notes"};
    std::array<std::unique_ptr<MyToggleButton>, KeyboardModel::num_rhythm_steps> steps;
    MultiCombo arp_shift{"ArpShift"}, root{"Root"}, scale{"Scale"}, arp_type{"ArpType"}, arp_rate{"ArpRate"},
        arp_reset{"ArpReset"}, view_mode{"ViewMode"};
    SelectionComponent channels_grid{"Channels"}, octave_grid{"Octave"}, chord_grid{"Chord"},
        chord_config{"ChordConfig"}, chord_inversions{"ChordInv"};
    int octave_cells = -1;
    std::map<juce::String, juce::Rectangle<int>> places;
    juce::Component* top_level = nullptr;
};

} // namespace qvr_gui
