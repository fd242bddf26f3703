// The user bank files in the folder "user" of the user folder.
#include "browser/UserBanks.h"

#include "core/Interfaces.h"
#include "platform/Dialogs.h"
#include "platform/SafeFile.h"
#include "presets/FileIO.h"
#include "presets/Presets.h"

namespace qvr_gui
{

// Maps user bank names to XML files in one folder and passes those files to the bank reader and
// writer. Loading, saving and deleting each get their path from get_folder and then file_for, so
// the name check in file_for guards all three. An empty File is the common sign of refusal, and
// callers must test for it before touching the disk.
juce::File User_Banks::get_folder(qvr_app::AudioApp_Interface* app)
{
    if (app == nullptr)
        return {};
    const auto user = app->get_user_folder();
    if (user == juce::File())
        return {};
    const auto folder = user.getChildFile("user");
    if (!folder.isDirectory())
        folder.createDirectory();
    return folder;
}

juce::StringArray User_Banks::list(const juce::File& folder)
{
    juce::StringArray names;
    if (!folder.isDirectory())
        return names;
    // Only the last extension is dropped, so "A.b.xml" lists as "A.b", and file_for turns that
    // back into the same file.
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*.xml", juce::File::findFiles))
        names.add(entry.getFile().getFileNameWithoutExtension());
    return names;
}

juce::File User_Banks::file_for(const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || name.isEmpty())
        return {};
    // The name must already be a plain file name: it is never rewritten into another one.
    bool changed = false;
    const auto legal = qvr_platform::make_legal_file_name(name, &changed);
    if (changed || legal != name || name.containsAnyOf("/\\:") || name == "." || name == "..")
        return {};
    const auto file = folder.getChildFile(name + ".xml");
    // Confirms on the finished path that the file lies directly in the folder, whatever the name
    // looked like.
    if (file.getParentDirectory() != folder)
        return {};
    return file;
}

bool User_Banks::load(qvr_app::AudioApp_Interface* app, qvr_midi::Presets* store, const juce::String& name)
{
    const auto file = file_for(get_folder(app), name);
    // A refused name arrives as an empty File, which does not exist, so it ends here too.
    if (store == nullptr || !file.existsAsFile())
        return false;
    bool loaded = false;
    // The callback writes to a local variable, so it has to run before load_bank returns; without
    // a call the answer stays false.
    qvr_midi::FileIO::load_bank(file.getFullPathName(), app, store, false, false, -1,
                                [&loaded](bool ok) { loaded = ok; }, false);
    return loaded;
}

bool User_Banks::save(qvr_app::AudioApp_Interface* app, qvr_midi::Presets* store, const juce::String& name,
                      bool report)
{
    if (store == nullptr)
        return false;
    // The default is put in first because file_for refuses an empty name.
    const auto bank = name.isEmpty() ? juce::String(default_name) : name;
    const auto file = file_for(get_folder(app), bank);
    if (file == juce::File())
    {
        qvr_platform::dialogs().show_message(juce::MessageBoxIconType::WarningIcon, "Save Bank",
                                             "Not a valid bank name: " + bank, {}, {});
        return false;
    }
    bool written = false;
    qvr_midi::FileIO::save_bank(file.getFullPathName(), app, store, false, false, -1, -1,
                                [&written](bool ok) { written = ok; }, report);
    return written;
}

bool User_Banks::remove(qvr_app::AudioApp_Interface* app, const juce::String& name)
{
    const auto file = file_for(get_folder(app), name);
    // JUCE's deleteFile also answers true for a file that was not there, so existence is tested
    // first.
    return file.existsAsFile() && file.deleteFile();
}

} // namespace qvr_gui
