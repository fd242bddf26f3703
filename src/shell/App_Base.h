#pragma once

#include "core/Interfaces.h"
#include "core/PropertyStore.h"
#include "core/Skins.h"

#include <juce_data_structures/juce_data_structures.h>

namespace qvr_app
{

/** The application object's framework base: properties, platform facts, skins and the log. */
class App_Base : public App_Interface, public Storage_Interface
{
public:
    App_Base();
    ~App_Base() override;

    App_Base(const App_Base&) = delete;
    App_Base& operator=(const App_Base&) = delete;

    /** The value of `key` in the start-up store (the base's own store, which the audio
        application replaces by its ".startup" store). */
    virtual juce::String get_startup_property(const juce::String& key, const juce::String& def);

    /** Stores `text` under `key` in the start-up store and writes it at once. */
    virtual void set_startup_property(const juce::String& key, const juce::String& text);

    /** The platform name written into the log header ("linux64"). */
    virtual juce::String get_platform() const;

    /** The operating system's version text. */
    virtual juce::String get_os_version() const;

    /** Appends one time-stamped line to the log file; with `restart` the file starts anew (once
        per process). `flag` is accepted and ignored. Safe from any thread. */
    virtual void log(const juce::String& text, bool flag = false, bool restart = false);


    /** Appends a skin entry to the process-wide skin list. */
    virtual void add_skin(const Skin& skin);

    /** The first skin entry with `index`, or the empty entry { -1, 7, no renderer }. */
    virtual Skin find_skin(int index) const;

    /** The instance's application state. */
    virtual AppState* get_app_state() const = 0;

    /** The application state's text setting, or `def` when missing or empty. */
    virtual juce::String get_text_property(const juce::String& key, const juce::String& def) const;

    /** The application state's setting, or `def` when missing. */
    virtual juce::var get_property(const juce::String& key, const juce::var& def) const;

    /** The application state's setting (empty text when missing). */
    virtual juce::var get_property(const juce::String& key) const;

    /** The application state's feature flag (false when missing). */
    virtual bool get_flag(const juce::String& key) const;

    /** The base start-up store's options (3000 ms save delay, XML). */
    juce::PropertiesFile::Options& get_property_options() noexcept { return base_store.get_options(); }

private:
    PropertyStore base_store;
};

} // namespace qvr_app
