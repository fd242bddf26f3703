#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qvr_gui
{
class MainGUI_Base;

/** Builds the main window's presets bar, attached to the window's patch store. The presets bar
    lives in a higher folder than the window: that folder registers the factory, the window only
    asks for the component. */
using Presets_Bar_Factory = std::function<std::unique_ptr<juce::Component>(MainGUI_Base& window)>;

/** Registers the factory for the whole process (an empty one: the window keeps its placeholder). */
void set_presets_bar_factory(Presets_Bar_Factory factory);

/** A presets bar for `window` from the registered factory, or null without one. */
std::unique_ptr<juce::Component> create_presets_bar(MainGUI_Base& window);

} // namespace qvr_gui
