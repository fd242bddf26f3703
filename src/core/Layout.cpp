/*
 * Keeps one layout record for the whole process: the tablet and phone flags, the numbered switches
 * and the screen area. The flags and switches are separate atomics, while the area and its pending
 * marker change together under one mutex. The area is either set directly or marked for reading,
 * in which case the next get_screen_area call fetches it from the display and stores it.
 * apply_simulated_device writes to the same state from the flags and properties of an AppState.
 */
#include "core/Layout.h"

#include "core/AppState.h"
#include "platform/Screen.h"

#include <mutex>

namespace qvr_audio_app
{
namespace
{
std::mutex area_mutex;
juce::Rectangle<int> screen_area;
bool area_from_display = false; // screen_area is still to be read from the main display
// One slot more than the count, so switch n sits at index n; get_switch and set_switch both refuse
// slot 0.
std::atomic<bool> switches[Layout::num_switches + 1]{};
} // namespace

std::atomic<bool> Layout::tablet{false};
std::atomic<bool> Layout::phone{false};
std::atomic<bool> Layout::phone_mode{false};

// clang-format off
const SimulatedDevice simulated_devices[4] = {
    //  flag                  tablet  width  height
    {"ipad_sim",              true,   1024,  768},
    {"iphone_sim",            false,  568,   320},
    {"android_pad_sim",       true,   900,   500},
    {"android_phone_sim",     false,  900,   495},
};
// clang-format on

juce::Rectangle<int> Layout::get_screen_area()
{
    {
        std::lock_guard<std::mutex> lock(area_mutex);
        if (!area_from_display)
            return screen_area;
    }
    // Read outside the lock: the display is asked through JUCE.
    const auto area = qvr_platform::screen().main_user_area();
    std::lock_guard<std::mutex> lock(area_mutex);
    // Tested again because set_screen_area may have run while the lock was free; its area then
    // wins over the one just read.
    if (area_from_display)
    {
        screen_area = area;
        area_from_display = false;
    }
    return screen_area;
}

void Layout::set_screen_area(const juce::Rectangle<int>& area)
{
    std::lock_guard<std::mutex> lock(area_mutex);
    screen_area = area;
    area_from_display = false;
}

void Layout::use_main_display_area()
{
    std::lock_guard<std::mutex> lock(area_mutex);
    area_from_display = true;
}

bool Layout::get_switch(int n) noexcept
{
    if (n < 1 || n > num_switches)
        return false;
    return switches[n].load();
}

void Layout::set_switch(int n, bool value) noexcept
{
    if (n < 1 || n > num_switches)
        return;
    switches[n].store(value);
}

void Layout::apply_desktop_switches() noexcept
{
    for (int n : {1, 2, 3, 8, 9})
        set_switch(n, true);
    set_switch(5, false);
}

void Layout::reset() noexcept
{
    tablet = false;
    phone = false;
    phone_mode = false;
    set_screen_area({});
    for (auto& s : switches)
        s = false;
}

const SimulatedDevice* find_simulated_device(const qvr_app::AppState& state)
{
    for (const auto& device : simulated_devices)
        if (state.get_flag(device.flag))
            return &device;
    return nullptr;
}

void apply_simulated_device(const qvr_app::AppState* process_state)
{
    if (process_state == nullptr)
        return;

    if (const auto* device = find_simulated_device(*process_state))
    {
        Layout::set_screen_area({0, 0, device->width, device->height});
        Layout::tablet = device->tablet;
        Layout::phone = !device->tablet;
        if (!device->tablet)
            return;
    }
    else if (!Layout::tablet)
    {
        return;
    }

    // Reached in tablet layout only. With android_pad_sim the first flag on and phone_mode set,
    // the area stays 900 by 500 while tablet ends false and phone true.
    if (static_cast<bool>(process_state->get_property("phone_mode")))
    {
        Layout::phone_mode = true;
        Layout::tablet = false;
        Layout::phone = true;
    }
}

} // namespace qvr_audio_app
