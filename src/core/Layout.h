#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>

namespace qvr_app
{
class AppState;
}

namespace qvr_audio_app
{

/** The process-wide layout state every page consults: desktop unless a phone or tablet layout
    is active (real or simulated). The newest instance's start-up overwrites it for all
    instances in the process. The flags are atomics because other threads read them. */
struct Layout
{
    static std::atomic<bool> tablet, phone, phone_mode;

    /** Number of interaction switches (numbered 1 to 17). */
    static constexpr int num_switches = 17;

    /** The screen area page layouts size themselves to (all 0 at load). */
    static juce::Rectangle<int> get_screen_area();
    static void set_screen_area(const juce::Rectangle<int>& area);

    /** Makes the screen area the main display's user area, read when a page first asks for it:
        asking the display builds JUCE's desktop (which starts a system-theme query), and an
        instance a host creates without ever opening its editor never needs it. */
    static void use_main_display_area();

    /** Interaction switch n (1 to 17); false for any other n. */
    static bool get_switch(int n) noexcept;
    /** Sets interaction switch n (1 to 17); other numbers are ignored. */
    static void set_switch(int n, bool value) noexcept;

    /** The desktop values of the interaction switches: 1, 2, 3, 8 and 9 on, 5 off. */
    static void apply_desktop_switches() noexcept;

    /** Puts everything back to its load-time values (tests). */
    static void reset() noexcept;
};

/** One simulated device: the state flag that selects it, its layout and its screen. */
struct SimulatedDevice
{
    const char* flag;
    bool tablet; ///< tablet layout when true, phone layout otherwise
    int width, height;
};

/** The simulated devices, in the order their flags are tested. */
extern const SimulatedDevice simulated_devices[4];

/** The first simulated device whose flag is on in `state`, or null. */
const SimulatedDevice* find_simulated_device(const qvr_app::AppState& state);

/** True while the phone or the tablet layout is active. */
inline bool is_mobile_layout() noexcept
{
    return Layout::tablet.load() || Layout::phone.load();
}

/** Sets the layout flags from the simulated-device flags of `process_state` (construction of
    an application, after the build flags): the first device whose flag is on sets the simulated
    screen and its layout, and a phone device ends there; then, in tablet layout, the setting
    "phone_mode" switches the tablet to the phone layout. Without a state nothing changes. */
void apply_simulated_device(const qvr_app::AppState* process_state);

} // namespace qvr_audio_app
