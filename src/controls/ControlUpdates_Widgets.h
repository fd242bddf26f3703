#pragma once

#include "params/ControlUpdates.h"

namespace qvr_gui
{

/** Installs the parameter model's control updates over JUCE's widgets (sliders, combo boxes,
    toggle and text buttons, labels, text editors and the controls' own interface) for the
    process. Every program that binds controls to parameters calls it before the first one is
    bound (the plug-in through register_plugin_pages); repeating it does no harm. */
void register_control_updates();

/** The control updates over JUCE's widgets (stateless; one serves every table). */
const qvr_midi::Control_Updates& widget_control_updates();

} // namespace qvr_gui
