#pragma once
// The instance of these tests: the edition's window with the pages of the higher folders
// registered as the plug-in registers them.

#include "WindowRig.h"

namespace tq_modpanels
{

/** Registers the perform and modulation pages (as the plug-in's entry does) before the window is
    built, and removes them again when it goes. */
struct Pages_Scope
{
    Pages_Scope();
    ~Pages_Scope();
};

/** A rig whose window has the registered pages, sized 1400 × 900 and started. The desktop
    window offers its "Perform" view button with the setting "desktop_touch". */
struct Pages_Rig
{
    explicit Pages_Rig(juce::StringPairArray settings = {});
    Pages_Scope pages;
    tq_window::Window_Rig rig;
    qvr_gui::MainGUI_Base& window;
};

} // namespace tq_modpanels
