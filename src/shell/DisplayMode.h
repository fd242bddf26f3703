#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace qvr_app
{
class AppState;
}

namespace qvr_audio_app
{

/** The display-mode record the start-up routine makes for each start; the application owns it.
    The pages that use it fill its named entries and option bytes. */
class DisplayMode
{
public:
    /** One named entry: a name, a sub-object, an array and a list of named maps. */
    struct Entry
    {
        juce::String name;
        juce::var sub_object;
        juce::Array<juce::var> values;
        std::vector<std::pair<juce::String, juce::NamedValueSet>> maps;
    };

    /** Makes the record for `state` (the process-wide state when null); the display mode follows the layout
       flag, the external flag and the interaction switches (see compute_display_mode). */
    DisplayMode(qvr_app::AppState* state, bool layout_flag, bool external);

    DisplayMode(const DisplayMode&) = delete;
    DisplayMode& operator=(const DisplayMode&) = delete;

    /** 1 with the layout flag; otherwise, reading switches 16 and 17 for an external
        application and switches 3 and 4 else: 1 when the first is off, 2 when the second is
        on, else 6. A desktop start gives 6, a phone or tablet start 1. */
    static int compute_display_mode(bool layout_flag, bool external);

    /** The state the record was made for. */
    qvr_app::AppState* state;
    /** Named entries, empty at creation. */
    std::vector<Entry> entries;
    /** The display mode and the default display mode. */
    int display_mode, default_display_mode;
    /** A switch, false at creation. */
    bool flag = false;
    /** The application's layout flag. */
    bool layout_flag;
    /** Further options, all 0. */
    std::array<juce::uint8, 30> options{};
    /** A list, empty. */
    juce::Array<juce::var> list;
};

} // namespace qvr_audio_app
