#pragma once

namespace qvr_gui
{
/** Installs the control updates over JUCE's widgets and registers the presets bar, the skin
    builder, the bulk task window and the pages of the higher GUI folders with the registries the
    main window builds them from, as the plug-in's entry point does before it creates a
    processor. Registering twice replaces the same entries. */
void register_plugin_pages();
} // namespace qvr_gui
