#pragma once

namespace juce
{
class AudioProcessor;
}

namespace qvr_gui
{
/** Installs the control updates over JUCE's widgets and the reset of JUCE's default
    look-and-feel, and registers the presets bar, the skin builder, the bulk task window and the
    pages of the higher GUI folders with the registries the main window builds them from, as the
    plug-in's entry point does before it creates a processor. Registering twice replaces the same
    entries. */
void register_plugin_pages();

/** The plug-in's processor as every deliverable makes it: the edition's main window and the pages
    registered, the processor built with the editor factory, its start-up run. The caller owns it.
    Message thread. */
juce::AudioProcessor* create_plugin_processor();
} // namespace qvr_gui
