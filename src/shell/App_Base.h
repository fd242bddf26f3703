#pragma once

#include "shell/Interfaces.h"

#include <juce_data_structures/juce_data_structures.h>

namespace qvr_app
{

/** The application object's framework base: properties, platform facts and the log. */
class App_Base : public App_Interface, public Storage_Interface
{
public:
    App_Base();
    ~App_Base() override;

    App_Base(const App_Base&) = delete;
    App_Base& operator=(const App_Base&) = delete;

    /** The value of `key` in the ".startup" store. */
    virtual juce::String get_startup_property(const juce::String& key, const juce::String& def) = 0;

    /** Stores `text` under `key` in the ".startup" store. */
    virtual void set_startup_property(const juce::String& key, const juce::String& text) = 0;

    /** The platform name written into the log header. */
    virtual juce::String get_platform() const;

    /** The operating system's version text. */
    virtual juce::String get_os_version() const;

    /** Writes a line to the log file; with `restart` the file starts anew. */
    virtual void log(const juce::String& text, bool flag = false, bool restart = false);

    /** The instance's application state. */
    virtual AppState* get_app_state() const = 0;

    /** The instance's property options (3000 ms save delay, XML). */
    juce::PropertiesFile::Options& get_property_options() noexcept { return property_options; }

private:
    juce::PropertiesFile::Options property_options;
};

} // namespace qvr_app
