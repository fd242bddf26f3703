/*
 * Builds the display-mode record, working out its mode once, in the constructor.
 */
#include "shell/DisplayMode.h"

#include "core/Layout.h"
#include "core/ProcessWide.h"

namespace qvr_audio_app
{

// The class declares display_mode before default_display_mode, so the mode is already computed
// when it is copied into the default.
DisplayMode::DisplayMode(qvr_app::AppState* s, bool layout, bool external)
    : state(s != nullptr ? s : ProcessWide::get_app_state()),
      display_mode(compute_display_mode(layout, external)), default_display_mode(display_mode),
      layout_flag(layout)
{
}

int DisplayMode::compute_display_mode(bool layout, bool external)
{
    if (layout)
        return 1;
    const int first = external ? 16 : 3;
    const int second = external ? 17 : 4;
    if (!Layout::get_switch(first))
        return 1;
    return Layout::get_switch(second) ? 2 : 6;
}

} // namespace qvr_audio_app
