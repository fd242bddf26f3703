#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace qvr_midi
{
class MIDIProcessor;
class Parameter;

/** One D-Ozara: a position knob (0 to 127) that moves up to four destination parameters, each
    between its own start and end value, scaled by a depth. The MIDI processor owns eight.
    Message thread only. */
class VMacro_Data
{
public:
    /** One destination of the D-Ozara. */
    struct Slot
    {
        /** The destination, or null. */
        Parameter* parameter = nullptr;
        /** The destination's value at position 0 (with full depth). */
        int start = 0;
        /** The destination's value at position 127 (with full depth). */
        int end = 127;
        /** The share of the way from start to end, 0 to 127. */
        int depth = 127;
    };

    static constexpr int num_slots = 4;

    /** D-Ozara `vmacro_index` (0 to 7) of `processor` (may be null: nothing is sent). */
    explicit VMacro_Data(int vmacro_index, MIDIProcessor* processor = nullptr);

    VMacro_Data(const VMacro_Data&) = delete;
    VMacro_Data& operator=(const VMacro_Data&) = delete;

    /** Moves every destination to `new_position` (clamped to 0..127); with `send` each changed
        value goes to the synthesizer. Stores the position; answers whether the last destination's
        value changed. A destination that is a D-Ozara's own position (its own, or one whose
        D-Ozara moves this one's) calls back while the destinations move: that call only stores
        the position the destination took, so that a D-Ozara aimed at itself settles there. */
    bool set_pos(int new_position, bool send);

    /** A non-empty text becomes the user's name; an empty one returns to the automatic name.
        Then update_name. */
    void set_name(const juce::String& text);

    /** Rebuilds the display name from the destinations and the user's name. */
    void update_name();

    /** The name a patch keeps for this D-Ozara: the user's, or empty for the automatic name. */
    juce::String kept_name() const { return user_named ? name : juce::String(); }

    /** Whether the shown name differs from the one the patch taken or stored last gives with the
        present destinations: a rename is an edit of the patch, as a moved value is. */
    bool name_edited() const;

    /** Puts each destination that no patch keeps (a knob of the window only) where `position`
        (0..127) puts it, without sending: no patch holds its value, so taking a patch or
        fetching one gives it back the D-Ozara's. Other destinations keep their values. */
    void place_unkept_destinations(int position);

    /** Empties every slot (before the parameters they name go away). */
    void clear_parameters();

    /** The value a slot gives at a position (0..127). */
    static int slot_value(const Slot& slot, int position);

    /** The D-Ozara's number, 0 to 7. */
    const int index;
    /** The last position applied. */
    int position = 0;
    /** The display name. */
    juce::String name;
    /** A name typed by the user is in force. */
    bool user_named = false;
    /** The user's name in the patch taken or stored last (empty: the automatic name). */
    juce::String stored_name;
    /** The destinations, in slot order. */
    std::array<Slot, num_slots> slots{};

private:
    /** The display name the destinations give with `user_name` (empty: the automatic one). */
    juce::String name_for(const juce::String& user_name) const;

    MIDIProcessor* owner;
    /** Set while set_pos moves the destinations. */
    bool moving = false;
};

} // namespace qvr_midi
