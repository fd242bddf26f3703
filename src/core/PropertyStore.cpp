#include "core/PropertyStore.h"

#include "platform/Folders.h"
#include "core/Xml.h"

namespace qvr_app
{
namespace
{
juce::File store_file(const juce::File& root, const juce::PropertiesFile::Options& options)
{
    if (options.applicationName.isEmpty() || root == juce::File())
        return {};
    const auto folder =
        root.getChildFile(options.folderName.isNotEmpty() ? options.folderName : options.applicationName);
    return folder.getChildFile(options.applicationName + options.filenameSuffix);
}
} // namespace

PropertyStore::PropertyStore()
{
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
}

PropertyStore::~PropertyStore()
{
    close_files();
}

void PropertyStore::set_options(const juce::PropertiesFile::Options& new_options)
{
    close_files();
    options = new_options;
}

juce::File PropertyStore::user_file_for(const juce::PropertiesFile::Options& o)
{
    return store_file(qvr_platform::Folders::app_data(), o);
}

juce::File PropertyStore::common_file_for(const juce::PropertiesFile::Options& o)
{
    return store_file(qvr_platform::Folders::common_app_data(), o);
}

PropertyStore::LoadStatus PropertyStore::check_file(const juce::File& file)
{
    if (!file.exists())
        return LoadStatus::missing;
    if (file.isDirectory())
        return LoadStatus::malformed;
    if (file.getSize() == 0)
        return LoadStatus::empty;
    auto root = parse_xml_file_strict(file);
    if (root == nullptr || !root->hasTagName("PROPERTIES"))
        return LoadStatus::malformed;
    return LoadStatus::loaded;
}

std::unique_ptr<juce::PropertiesFile> PropertyStore::open_file(const juce::File& file,
                                                               const juce::PropertiesFile::Options& o,
                                                               LoadStatus& status_out)
{
    status_out = check_file(file);
    auto result = std::make_unique<juce::PropertiesFile>(file, o);

    // JUCE's reader accepts some broken documents and keeps what it parsed. Anything but a
    // well-formed file counts as empty. Clearing the values directly leaves the file unmarked,
    // so it is not rewritten until a value really changes.
    if (status_out != LoadStatus::loaded)
    {
        const juce::ScopedLock lock(result->getLock());
        result->getAllProperties().clear();
        result->setNeedsToBeSaved(false);
    }
    return result;
}

juce::PropertiesFile* PropertyStore::get_user_settings()
{
    if (user_file == nullptr)
    {
        const auto user_path = user_file_for(options);
        if (user_path == juce::File())
            return nullptr;

        auto user_options = options;
        user_options.commonToAllUsers = false;
        user_file = open_file(user_path, user_options, status);

        auto common_options = options;
        common_options.commonToAllUsers = true;
        LoadStatus common_status = LoadStatus::not_open;
        common_file = open_file(common_file_for(options), common_options, common_status);

        user_file->setFallbackPropertySet(common_file.get());
    }
    return user_file.get();
}

juce::PropertiesFile* PropertyStore::get_common_settings()
{
    get_user_settings();
    return common_file.get();
}

juce::String PropertyStore::describe_load_status() const
{
    const auto path = user_file != nullptr ? user_file->getFile().getFullPathName() : juce::String();
    switch (status)
    {
    case LoadStatus::missing:
        return "Settings file not found, using defaults: " + path;
    case LoadStatus::empty:
        return "Settings file empty, using defaults: " + path;
    case LoadStatus::malformed:
        return "Settings file unreadable or malformed, using defaults: " + path;
    case LoadStatus::not_open:
    case LoadStatus::loaded:
        break;
    }
    return {};
}

void PropertyStore::close_files()
{
    if (user_file != nullptr)
    {
        user_file->setFallbackPropertySet(nullptr);
        user_file->saveIfNeeded();
    }
    user_file.reset();
    // The all-users file is only read; it is never written back.
    if (common_file != nullptr)
        common_file->setNeedsToBeSaved(false);
    common_file.reset();
    status = LoadStatus::not_open;
}

} // namespace qvr_app
