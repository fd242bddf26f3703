// The application's property stores, its settings XML and the start of its log.
#include "shell/AudioApp_Base.h"

#include "midi/MIDIProcessor.h"
#include "platform/Folders.h"
#include "platform/HostInfo.h"
#include "platform/SafeFile.h"
#include "presets/Presets.h"
#include "core/LogFile.h"
#include "core/Xml.h"

namespace qvr_audio_app
{
namespace
{
juce::PropertiesFile::Options store_options(const juce::String& app_name, const juce::String& suffix)
{
    juce::PropertiesFile::Options options;
    options.applicationName = app_name;
    options.filenameSuffix = suffix;
    options.folderName = {};
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

/** Consent flags are the user's own answer: an imported configuration never sets them. */
bool importable(const juce::String& key)
{
    return key.isNotEmpty() && key != "bootloader_agreed";
}
} // namespace

void AudioApp_Base::open_startup_store()
{
    if (!startup_store.is_open())
        startup_store.set_options(store_options(get_app_name(true), ".startup"));
    startup_store.get_user_settings();
}

void AudioApp_Base::open_properties_store()
{
    const auto name = external ? "Tonquill-ext-" + juce::String(external_number) : get_app_name(false);
    if (!properties_store.is_open() || properties_store.get_options().applicationName != name)
        properties_store.set_options(store_options(name, ".properties"));
    auto* file = properties_store.get_user_settings();
    if (app_state != nullptr)
        app_state->attach_properties(file, properties_store.get_opened_status());

    for (const auto& line : {properties_store.describe_load_status(), properties_store.describe_removed_leftovers()})
        if (line.isNotEmpty())
            log(line);

    // Temporary files of writes that a crash or a kill interrupted are never finished: the data
    // folders are cleared of them (the settings folder was when its store opened).
    const auto maker = qvr_platform::Folders::maker_folder();
    const auto data = maker.getChildFile(get_app_name(false));
    int removed = 0;
    for (const auto& folder : {maker, data, data.getChildFile("patches"), data.getChildFile("multis")})
        removed += qvr_platform::remove_interrupted_writes(folder);
    if (removed > 0)
        log(juce::String(removed) + " unfinished temporary file(s) of interrupted writes removed from " +
            data.getFullPathName());
}

void AudioApp_Base::restart_log()
{
    // A line of the time stamp alone, the header and the startup store's note: every instance
    // starts with them, written with one opening of the log. A start-up store that does not exist
    // yet is the usual state (it is written once an operation mode has been chosen) and needs no
    // note; an empty or broken one does.
    juce::StringArray lines{juce::String(),
                            qvr_app::LogFile::header(get_version_string(), juce::Time::getCurrentTime(),
                                                     get_platform(), get_os_version(),
                                                     qvr_platform::HostInfo::host_name())};
    if (startup_store.get_load_status() != qvr_app::PropertyStore::LoadStatus::missing)
    {
        const auto status = startup_store.describe_load_status();
        if (status.isNotEmpty())
            lines.add(status);
    }
    if (const auto removed = startup_store.describe_removed_leftovers(); removed.isNotEmpty())
        lines.add(removed);
    qvr_app::LogFile::write_lines(lines, true);
}

void AudioApp_Base::replace_display_mode()
{
    display_mode = std::make_unique<DisplayMode>(app_state.get(), layout_flag, external);
}

juce::String AudioApp_Base::get_startup_property(const juce::String& key, const juce::String& def)
{
    open_startup_store();
    if (auto* file = startup_store.get_user_settings())
        return file->getValue(key, def);
    return def;
}

void AudioApp_Base::set_startup_property(const juce::String& key, const juce::String& text)
{
    open_startup_store();
    if (auto* file = startup_store.get_user_settings())
    {
        file->setValue(key, text);
        file->saveIfNeeded();
    }
}

void AudioApp_Base::set_startup_property(const juce::String& key, int value)
{
    set_startup_property(key, juce::String(value));
}

void AudioApp_Base::save_xml(juce::XmlElement& element)
{
    auto* general = element.createNewChildElement("General");
    // The settings block: for the configuration export, or for a whole-state save that asks for it.
    if (include_properties_write || (midi_processor != nullptr && midi_processor->save_with_settings.load()))
    {
        auto* properties = general->createNewChildElement("Properties");
        if (auto* file = properties_store.get_user_settings())
        {
            const juce::ScopedLock lock(file->getLock());
            const auto& all = file->getAllProperties();
            for (int i = 0; i < all.size(); ++i)
            {
                auto* property = properties->createNewChildElement("Property");
                property->setAttribute("name", all.getAllKeys()[i]);
                property->setAttribute("val", all.getAllValues()[i]);
            }
        }
    }
    if (!external && patch_store != nullptr)
        patch_store->save_xml(element);
    if (main_gui != nullptr)
        main_gui->save_xml(element);
}

void AudioApp_Base::load_xml(const juce::XmlElement& element)
{
    if (const auto* general = element.getChildByName("General");
        general != nullptr &&
        (include_properties_read || (midi_processor != nullptr && midi_processor->load_with_settings.load())))
    {
        int stored = 0;
        if (const auto* properties = general->getChildByName("Properties"))
        {
            for (const auto* property : properties->getChildWithTagNameIterator("Property"))
            {
                const auto name = property->getStringAttribute("name");
                const auto value = property->getStringAttribute("val");
                // The property file parses a value that holds XML when it saves: one past the XML
                // limits is not taken.
                if (!importable(name) || app_state == nullptr || qvr_app::xml_limits_fault(value).isNotEmpty())
                    continue;
                app_state->set_property(name, value, false);
                ++stored;
            }
        }
        if (stored > 0 && app_state != nullptr)
            app_state->save(true);
    }
    if (!external && patch_store != nullptr)
        patch_store->load_xml(element);
    if (main_gui != nullptr)
        main_gui->load_xml(element);
}

} // namespace qvr_audio_app
