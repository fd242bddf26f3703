#include "core/PropertyStore.h"

#include "platform/Folders.h"
#include "platform/SafeFile.h"
#include "core/Xml.h"

#include <string>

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

juce::StringPairArray PropertyStore::readable_values(const juce::String& text)
{
    juce::StringPairArray values;
    const auto s = text.toStdString();
    if (s.find("<PROPERTIES") == std::string::npos)
        return values;

    static const std::string open_tag = "<VALUE", close_tag = "</VALUE>";
    bool closes_left = true; // whether a "</VALUE>" may still follow
    for (size_t from = 0;;)
    {
        const auto start = s.find(open_tag, from);
        if (start == std::string::npos)
            break;
        from = start + open_tag.size();
        if (from < s.size() && s[from] != '/' && s[from] != '>' && !juce::CharacterFunctions::isWhitespace(s[from]))
            continue; // another tag that starts alike

        // The start tag's end, over quoted values. A '<' first, even in quotes (where the file's
        // writer escapes it), means the tag was cut off: each scan ends at the next tag, so the
        // whole search stays linear in the text.
        auto end = from;
        for (char quote = 0; end < s.size() && s[end] != '<'; ++end)
        {
            const char c = s[end];
            if (quote != 0)
                quote = c == quote ? 0 : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;
        }
        if (end >= s.size() || s[end] != '>')
            continue;
        ++end;
        if (s[end - 2] != '/')
        {
            // A value stored as an element inside it.
            const auto close = closes_left ? s.find(close_tag, end) : std::string::npos;
            if (close == std::string::npos)
            {
                closes_left = false;
                continue;
            }
            end = close + close_tag.size();
        }
        from = end;

        const auto element = parse_xml_strict(juce::String::fromUTF8(s.data() + start, (int)(end - start)));
        if (element == nullptr)
            continue;
        const auto name = element->getStringAttribute("name");
        if (name.isEmpty())
            continue;
        // As JUCE's reader takes a value: a child element as one line of XML, else "val".
        auto value = element->getFirstChildElement() != nullptr
                         ? element->getFirstChildElement()->toString(
                               juce::XmlElement::TextFormat().singleLine().withoutHeader())
                         : element->getStringAttribute("val");
        // JUCE parses every value again when it saves the store: one it could not take is dropped.
        if (xml_limits_fault(value).isEmpty())
            values.set(name, value);
    }
    return values;
}

std::unique_ptr<juce::PropertiesFile> PropertyStore::open_file(const juce::File& file,
                                                               const juce::PropertiesFile::Options& o,
                                                               bool writable, Opened& opened)
{
    opened = {};
    opened.file = file;
    if (writable)
        opened.removed_temp = qvr_platform::remove_interrupted_writes(file.getParentDirectory(), file);
    opened.status = check_file(file);

    // JUCE's reader parses the file itself, without limits: a damaged file is never handed to
    // it. The user's is moved aside with what can still be read from it; one that stays (the
    // all-users file, or a user file that cannot be moved) is opened under a name that does not
    // exist and is never written.
    auto open_as = file;
    auto file_options = o;
    juce::StringPairArray kept;
    if (opened.status == LoadStatus::malformed && file.existsAsFile())
    {
        if (writable)
        {
            if (file.getSize() <= max_xml_bytes)
                kept = readable_values(file.loadFileAsString());
            opened.aside = qvr_platform::move_aside(file);
        }
        if (opened.aside == juce::File())
        {
            open_as = file.getSiblingFile(file.getFileName() + ".unread");
            file_options.doNotSave = true;
            kept.clear();
        }
    }
    auto result = std::make_unique<juce::PropertiesFile>(open_as, file_options);

    // JUCE's reader accepts some broken documents and keeps what it parsed. Anything but a
    // well-formed file counts as empty. Clearing the values directly leaves the file unmarked,
    // so it is not rewritten until a value really changes.
    if (opened.status != LoadStatus::loaded)
    {
        const juce::ScopedLock lock(result->getLock());
        result->getAllProperties().clear();
        result->setNeedsToBeSaved(false);
    }
    // What could be read from a file moved aside is written at once to a new file in its place.
    if (opened.aside != juce::File())
    {
        opened.kept_values = kept.size();
        if (kept.size() > 0)
        {
            for (int i = 0; i < kept.size(); ++i)
                result->setValue(kept.getAllKeys()[i], kept.getAllValues()[i]);
            result->saveIfNeeded();
        }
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
        user_file = open_file(user_path, user_options, true, user_opened);
        status = user_opened.status;

        auto common_options = options;
        common_options.commonToAllUsers = true;
        Opened common_opened;
        common_file = open_file(common_file_for(options), common_options, false, common_opened);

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
    const auto path = user_opened.file.getFullPathName();
    juce::String text;
    switch (status)
    {
    case LoadStatus::missing:
        text = "Settings file not found, using defaults: " + path;
        break;
    case LoadStatus::empty:
        text = "Settings file empty, using defaults: " + path;
        break;
    case LoadStatus::malformed:
        if (user_opened.aside == juce::File())
            text = "Settings file unreadable or malformed, using defaults; it could not be moved aside and is "
                   "not written: " +
                   user_opened.file.getFullPathName();
        else
            text = "Settings file unreadable or malformed, " +
                   (user_opened.kept_values > 0 ? juce::String(user_opened.kept_values) + " readable settings kept"
                                                : juce::String("using defaults")) +
                   "; the damaged file is kept as " + user_opened.aside.getFileName() + ": " + path;
        break;
    case LoadStatus::not_open:
    case LoadStatus::loaded:
        break;
    }
    return text;
}

juce::String PropertyStore::describe_removed_leftovers() const
{
    if (user_opened.removed_temp == 0)
        return {};
    return juce::String(user_opened.removed_temp) + " unfinished temporary file(s) of interrupted writes removed from " +
           user_opened.file.getParentDirectory().getFullPathName();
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
    user_opened = {};
}

} // namespace qvr_app
