/*
 * Keeps feature flags and settings apart: flags sit in a named set that the constructors fill,
 * settings in a property set. Settings calls go through active_set, which picks the attached store
 * or the in-memory set, so attach_properties switches reads and writes at once. Values set before
 * that stay in memory and are not carried over.
 */
#include "shell/AppState.h"

#include "shell/ProcessWide.h"

namespace qvr_app
{

AppState::AppState(juce::String app, juce::String second, juce::String synth)
    : app_name(std::move(app)), second_name(std::move(second)), synth_name(std::move(synth))
{
    for (auto* name : {"has_xy", "has_perf", "has_rand", "has_morph"})
        set_flag(name, true);
    for (auto* name : {"ipad_sim", "iphone_sim", "android_pad_sim", "android_phone_sim", "has_osc"})
        set_flag(name, false);
}

AppState::~AppState() = default;

bool AppState::attach_properties(juce::PropertiesFile* store)
{
    properties = store;
    // False does not mean that attaching failed: a store whose file does not exist yet is in use
    // from here on. Passing null returns to the in-memory set.
    return store != nullptr && store->getFile().existsAsFile();
}

void AppState::save(bool flag)
{
    if (flag && properties != nullptr && properties->needsToBeSaved())
        properties->save();
}

bool AppState::get_flag(const juce::String& name) const
{
    if (auto* value = flags.getVarPointer(name))
        return static_cast<bool>(*value);
    return false;
}

juce::PropertySet& AppState::active_set() const
{
    if (properties != nullptr)
        return *properties;
    return in_memory;
}

bool AppState::has_property(const juce::String& name) const
{
    return active_set().containsKey(name);
}

juce::var AppState::get_property(const juce::String& name) const
{
    return active_set().getValue(name);
}

// The default comes back as text: a missing key with the number 5 as default gives "5", where
// get_property_or gives the number 5.
juce::var AppState::get_property_with_default(const juce::String& name, const juce::var& def) const
{
    return active_set().getValue(name, def.toString());
}

juce::var AppState::get_property_or(const juce::String& name, const juce::var& def) const
{
    // Tests for the key and not for its text, so a key stored with empty text gives that empty
    // text and not the default.
    if (!has_property(name))
        return def;
    return get_property(name);
}

juce::String AppState::get_text_property(const juce::String& name, const juce::String& def) const
{
    // A missing key reads as empty text, so one test covers both the missing and the empty case.
    auto text = active_set().getValue(name);
    return text.isNotEmpty() ? text : def;
}

void AppState::set_property(const juce::String& name, const juce::var& value, bool save_now)
{
    active_set().setValue(name, value);
    if (save_now)
        save(true);
}

void AppState::set_property_if_missing(const juce::String& name, const juce::var& value)
{
    // A key stored with empty text counts as present and is kept.
    if (has_property(name))
        return;
    active_set().setValue(name, value);
    save(true);
}

void AppState::remove_property(const juce::String& name)
{
    active_set().removeValue(name);
    save(true);
}

void AppState::set_flag(const juce::String& name, bool value)
{
    flags.set(name, value);
}

} // namespace qvr_app

namespace qvr_audio_app
{

AppState::AppState(AudioProcessor_Base* owner, juce::String app, juce::String second, juce::String synth,
                   const juce::StringArray& extra_auto_names)
    : qvr_app::AppState(std::move(app), std::move(second), std::move(synth))
{
    // Setting a name again replaces its value, so names that the base constructor has already set
    // do not appear twice.
    for (auto* name : {"has_favourites", "browser_has_rating", "browser_has_upload", "has_xy",
                       "has_main_selector", "has_user_mode", "has_perf", "has_rand", "has_morph",
                       "has_presets", "has_setup", "has_vmacro", "has_perf_controls", "has_performance_mode",
                       "has_tile_midi_options", "has_link_support", "preset_storage_use_full_xml_name",
                       "tablet_display_midi_presets_ui", "has_control_rhm"})
        set_flag(name, true);
    for (auto* name : {"ipad_sim", "iphone_sim", "android_pad_sim", "android_phone_sim", "has_osc"})
        set_flag(name, false);

    // No store is attached during construction, so these two go to the in-memory set. They are
    // read from there only until a store is attached, which then answers with its own content.
    memory_set().setValue("plugin_load_at_startup", false);
    memory_set().setValue("plugin_writes_auto_save", true);
    juce::ignoreUnused(extra_auto_names);

    ProcessWide::set_app_state_owner(owner);
}

AppState::~AppState() = default;

} // namespace qvr_audio_app
