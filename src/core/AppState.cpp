/*
 * Keeps the application's flags, settings, colours and names. Settings pass through active_set,
 * which picks the attached properties file or, before one is attached, a set in memory. Flags and
 * integer settings live in maps of their own and are not saved here. Functions that save at once
 * go through save, which writes only when a store is attached and has unsaved changes.
 */
#include "core/AppState.h"

#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "core/PropertyStore.h"
#include "core/Skins.h"

namespace qvr_app
{

AppState::AppState(juce::String app, juce::String second, juce::String synth)
    : app_name(std::move(app)), second_name(std::move(second)), synth_name(std::move(synth))
{
    for (auto* name : {"has_xy", "has_perf", "has_rand", "has_morph"})
        set_flag(name, true);
    // get_flag answers false for unknown names as well; these entries make the names appear in
    // get_flags.
    for (auto* name : {"ipad_sim", "iphone_sim", "android_pad_sim", "android_phone_sim", "has_osc"})
        set_flag(name, false);
}

AppState::~AppState()
{
    // The current skin is process-wide: only a state outliving every application resets it (the
    // last application to go releases the skin list and the current skin itself).
    if (get_skin_list_users() == 0)
        set_current_skin({});
}

bool AppState::attach_properties(juce::PropertiesFile* store, PropertyStore::LoadStatus status)
{
    // Only a file that holds a readable store counts as existing: a missing, empty or broken
    // file is left as it is until a setting really changes. The store's own opening has usually
    // looked at the file already.
    if (status == PropertyStore::LoadStatus::not_open && store != nullptr && store->getFile() != juce::File())
        status = PropertyStore::check_file(store->getFile());
    // A null store keeps the one attached before. Values already set in memory are not copied
    // across, so from here on reads see only the store and its fallback.
    if (store != nullptr)
        properties = store;
    if (properties == nullptr)
        return false;

    // Shared by both branches below, so a first start and a later one get the same values.
    static const std::pair<const char*, bool> defaults[] = {
        {"show_env", true}, {"show_env_controls", true}, {"animate_lfo", false}, {"show_macro_mod_map", true}};
    if (status == PropertyStore::LoadStatus::missing)
    {
        // A first start has the same defaults as every later one; the file takes them with its
        // first save.
        for (const auto& [name, value] : defaults)
            if (!has_property(name))
                active_set().setValue(name, value);
        return false;
    }
    // An empty or unreadable file gets no defaults at all, not even in memory, so readers see
    // these keys as missing unless the all-users file has them.
    if (status != PropertyStore::LoadStatus::loaded)
        return false;
    // Each default that is missing is saved at once; when all four are present, nothing is
    // written.
    for (const auto& [name, value] : defaults)
        set_property_if_missing(name, value);
    return true;
}

void AppState::save(bool flag)
{
    if (flag && properties != nullptr && properties->needsToBeSaved())
        properties->save();
}

bool AppState::get_flag(const juce::String& name) const
{
    const auto found = flags.find(name);
    return found != flags.end() && found->second;
}

int AppState::get_int_setting(const juce::String& name) const
{
    const auto found = int_settings.find(name);
    return found != int_settings.end() ? found->second : -1;
}

void AppState::set_int_setting(const juce::String& name, int value)
{
    int_settings[name] = value;
}

bool AppState::set_existing_int_setting(const juce::String& name, int value)
{
    const auto found = int_settings.find(name);
    if (found == int_settings.end())
        return false;
    found->second = value;
    return true;
}

// Const, yet it returns a set that can be changed: the store is held by pointer and `in_memory` is
// mutable, so const getters and setters can share this one choice.
juce::PropertySet& AppState::active_set() const
{
    if (properties != nullptr)
        return *properties;
    return in_memory;
}

bool AppState::has_property(const juce::String& name) const
{
    const auto& set = active_set();
    if (set.containsKey(name))
        return true;
    // A key of the all-users file reads as present, as its value does.
    const auto* fallback = set.getFallbackPropertySet();
    return fallback != nullptr && fallback->containsKey(name);
}

juce::var AppState::get_property(const juce::String& name) const
{
    return active_set().getValue(name);
}

juce::var AppState::get_property_with_default(const juce::String& name, const juce::var& def) const
{
    // The default is turned into text, so a missing key with default 5 gives "5". get_property_or
    // returns the var itself and keeps its type.
    return active_set().getValue(name, def.toString());
}

juce::var AppState::get_property_or(const juce::String& name, const juce::var& def) const
{
    if (!has_property(name))
        return def;
    return get_property(name);
}

juce::String AppState::get_text_property(const juce::String& name, const juce::String& def) const
{
    auto text = active_set().getValue(name);
    // A stored empty text counts as missing here, whereas get_property_with_default would return
    // it.
    return text.isNotEmpty() ? text : def;
}

void AppState::set_property(const juce::String& name, const juce::var& value, bool save_now)
{
    // PropertySet reports a change only when the text differs, so storing the same value again
    // leaves nothing for save to write.
    active_set().setValue(name, value);
    if (save_now)
        save(true);
}

void AppState::set_property_if_missing(const juce::String& name, const juce::var& value)
{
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

void AppState::add_colour_keys(const juce::Array<juce::uint32>& defaults)
{
    colours.addArray(defaults);
    // Runs over the whole table, not just the new entries, and key numbers are table positions:
    // two colours added to a table of three read "colour_3" and "colour_4".
    for (int i = 0; i < colours.size(); ++i)
    {
        const juce::String key = "colour_" + juce::String(i);
        // Parsed as 64 bits and then cut to 32, so both "-1" and "4294967295" give 0xFFFFFFFF.
        if (has_property(key))
            colours.set(i, static_cast<juce::uint32>(get_property(key).toString().getLargeIntValue()));
    }
}

void AppState::set_version(const juce::String& tag)
{
    version_tag = tag;
    if (tag.isEmpty())
        return;
    // "b3" gives 3 and "rc2" gives 102, which puts release candidates above betas numbered below
    // 100. A bare "b" fails the length test and changes nothing.
    if (tag.startsWith("b") && tag.length() > 1)
        qvr_audio_app::ProcessWide::prerelease_number = tag.substring(1).getIntValue();
    else if (tag.startsWith("rc"))
        qvr_audio_app::ProcessWide::prerelease_number = 100 + tag.substring(2).getIntValue();
}

int AppState::get_prerelease_number() noexcept
{
    return qvr_audio_app::ProcessWide::prerelease_number.load();
}

juce::String AppState::get_synth_family_name(bool map_names) const
{
    if (!map_names)
        return synth_name;
    static const std::pair<const char*, const char*> families[] = {
        {"Zurezu", "Vire"},
        {"Zolorin", "ZLR"},
        {"Zodede", "Zoduduv"},
    };
    for (const auto& [name, family] : families)
        if (synth_name == name)
            return family;
    return synth_name;
}

void AppState::add_auto_keys(const juce::StringArray& names)
{
    for (const auto& name : names)
        auto_keys.add("_auto_" + name);
}

void AppState::apply_layout_simulation() const
{
    using qvr_audio_app::Layout;
    // A simulated device takes precedence over the real display, so its size is set and the
    // function returns before the desktop case. On a mobile layout without simulation the screen
    // area is left as it is.
    if (const auto* device = qvr_audio_app::find_simulated_device(*this))
    {
        Layout::set_screen_area({0, 0, device->width, device->height});
        return;
    }
    if (!qvr_audio_app::is_mobile_layout())
        Layout::use_main_display_area();
}

void AppState::set_flag(const juce::String& name, bool value)
{
    flags[name] = value;
}

} // namespace qvr_app
