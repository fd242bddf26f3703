#pragma once

#include <functional>

namespace qvr_platform
{

/** The state of the modifier keys at this moment (not as of the last event), as a dialog's
    answer handler reads it. */
struct Modifiers
{
    /** Whether a Shift key is held now. */
    static bool shift_down();

    /** Replaces the answer of shift_down() for the whole process (tests); an empty function
        restores the real keyboard state. */
    static void set_shift_override(std::function<bool()> source);

    /** Whether a Ctrl key is held now. */
    static bool ctrl_down();

    /** Replaces the answer of ctrl_down() for the whole process (tests); an empty function
        restores the real keyboard state. */
    static void set_ctrl_override(std::function<bool()> source);
};

} // namespace qvr_platform
