#pragma once
// Tests switch feature flags that only the application states' constructors set otherwise.

#include "core/AppState.h"

namespace tq_winzoom
{
struct Flag_Access : qvr_app::AppState
{
    using qvr_app::AppState::set_flag;
};

/** Sets feature flag `name` of `state`. */
inline void set_flag(qvr_app::AppState& state, const juce::String& name, bool value)
{
    (state.*(&Flag_Access::set_flag))(name, value);
}
} // namespace tq_winzoom
