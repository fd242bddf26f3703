#pragma once
// The composition of the side-panel tests: the performance pages and the side panel registered,
// with stand-in pages for the places whose classes come with later folders (favourites, browser,
// XY pads, audition).

#include "WindowRig.h"

#include "perform/SubPanel.h"
#include "core/AppState.h"
#include "window/MainGUI_Base.h"

namespace tq_subpanel
{

/** Registers the pages for one test and removes every factory afterwards. */
struct Registered_Pages
{
    /** With `side_panel` false the window gets no side panel (its own places stay in use). */
    explicit Registered_Pages(bool side_panel = true);
    ~Registered_Pages();
};

/** The window's side panel as the panel class (null when none). */
qvr_gui::SubPanel* side_panel_of(qvr_gui::MainGUI_Base& w);

/** Sets a feature flag of `state` (the constructors' operation) for a test. */
void set_flag(qvr_app::AppState& state, const juce::String& name, bool value);

/** Whether `view` is a visible child of `parent`. */
bool shown_in(const juce::Component* view, const juce::Component* parent);

} // namespace tq_subpanel
