#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace qvr_audio_app
{
class AudioProcessor_Base;
}

namespace qvr_app
{

/** Settings and feature flags of the framework.

    Feature flags are fixed by the constructors; nothing changes them later. Settings are
    properties: they live in the attached ".properties" store once one is attached, and in an
    in-memory set before that (and for the process-wide state, which never gets a store). */
class AppState
{
public:
    /** Builds the state with the application name (also the plug-in state's root tag), a second
        name and the synthesizer name. */
    AppState(juce::String app_name, juce::String second_name, juce::String synth_name);
    virtual ~AppState();

    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    /** Attaches the property store that settings are read from and written to from now on.
        The store is not owned. Answers whether the store's file exists. */
    virtual bool attach_properties(juce::PropertiesFile* store);

    /** Writes the attached store now when `flag` is set and it has unsaved changes. */
    virtual void save(bool flag);

    /** The flag's value; false for a name that was never set. */
    bool get_flag(const juce::String& name) const;

    /** Whether the key is stored. */
    bool has_property(const juce::String& name) const;

    /** The stored text, or an empty text when missing. */
    juce::var get_property(const juce::String& name) const;

    /** The stored text, or `def` converted to text when missing. */
    juce::var get_property_with_default(const juce::String& name, const juce::var& def) const;

    /** `def` itself when missing, else get_property(name). */
    juce::var get_property_or(const juce::String& name, const juce::var& def) const;

    /** The stored text when it exists and is not empty, else `def`. */
    juce::String get_text_property(const juce::String& name, const juce::String& def) const;

    /** Stores `value` as text; with `save_now` writes the store at once if it changed. */
    void set_property(const juce::String& name, const juce::var& value, bool save_now = false);

    /** Stores `value` only when the key is absent, writing the store at once. */
    void set_property_if_missing(const juce::String& name, const juce::var& value);

    /** Removes the key and writes the store at once if it changed. */
    void remove_property(const juce::String& name);

    /** The attached store, or null. */
    juce::PropertiesFile* get_properties() const noexcept { return properties; }

    /** The application name ("Tonquill-Vire"): the plug-in state's root tag. */
    const juce::String& get_app_name() const noexcept { return app_name; }
    const juce::String& get_second_name() const noexcept { return second_name; }
    const juce::String& get_synth_name() const noexcept { return synth_name; }

    /** The flags, for diagnostics and tests. */
    const juce::NamedValueSet& get_flags() const noexcept { return flags; }

protected:
    /** Sets a feature flag; only constructors call this. */
    void set_flag(const juce::String& name, bool value);

    /** The set used while no store is attached. */
    juce::PropertySet& memory_set() noexcept { return in_memory; }

private:
    juce::PropertySet& active_set() const;

    juce::PropertiesFile* properties = nullptr;
    juce::NamedValueSet flags;
    mutable juce::PropertySet in_memory{false};
    juce::String app_name, second_name, synth_name;
};

} // namespace qvr_app

namespace qvr_audio_app
{

/** The audio framework's application state: adds its flags and records which processor owns the
    process-wide state. */
class AppState : public qvr_app::AppState
{
public:
    AppState(AudioProcessor_Base* owner, juce::String app_name, juce::String second_name,
             juce::String synth_name, const juce::StringArray& extra_auto_names);
    ~AppState() override;
};

} // namespace qvr_audio_app
