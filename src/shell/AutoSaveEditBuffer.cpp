// The edit buffer's auto-save: the live parameter values as one preset in the application's own
// "preset_auto_save.xml" (see AutoSave::edit_buffer_file), written by a timer whenever they changed.
#include "shell/AutoSave.h"

#include "params/Parameters.h"
#include "platform/SafeFile.h"
#include "presets/FileIO.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"

namespace qvr_audio_app
{

juce::String AutoSave::edit_buffer_text(bool may_create)
{
    auto* store = app.get_presets();
    auto* mp = app.get_midi_processor();
    if (store == nullptr || app.get_parameters() == nullptr || mp == nullptr)
        return {};
    if (scratch == nullptr || scratch->get_midi_processor() != mp)
        if (!may_create || !make_scratch())
            return {};
    // A copy of the live values: the edited marks and the dirty state stay as they are.
    if (scratch->capture_live_values(0) < 0)
        return {};
    const auto document = qvr_midi::FileIO::single_document(*scratch);
    return document != nullptr ? qvr_midi::FileIO::document_text(*document) : juce::String();
}

bool AutoSave::make_scratch()
{
    auto* store = app.get_presets();
    if (store == nullptr)
        return false;
    scratch.reset(app.create_preset(-1, "Edit Buffer", false));
    if (scratch == nullptr)
        return false;
    scratch->set_owner(store);
    scratch->set_working_copy(true);
    return true;
}

bool AutoSave::save_edit_buffer_on_close()
{
    closing = true;
    return save_edit_buffer(false);
}

bool AutoSave::save_edit_buffer(bool force)
{
    if (!is_started() || performance_locked() || app.get_user_folder() == juce::File())
        return false;
    const auto text = edit_buffer_text(!closing);
    if (text.isEmpty() || (!force && text == last_edit_buffer_text))
        return false;
    const auto folder = app.get_user_folder();
    if (!folder.createDirectory())
        return false;
    const auto file = edit_buffer_file();
    juce::String error;
    if (!qvr_platform::replace_file_with_text(file, text, &error))
    {
        app.log("Auto-save: cannot write " + file.getFullPathName() + ": " + error);
        return false;
    }
    last_edit_buffer_text = text;
    return true;
}

bool AutoSave::restore_edit_buffer()
{
    auto* store = app.get_presets();
    // An instance whose number has no edit buffer of its own yet (a second instance added to a
    // project) starts from the first one's, as every instance did before they kept their own.
    auto file = edit_buffer_file();
    if (file != juce::File() && !file.existsAsFile())
        file = file.getSiblingFile(edit_buffer_file_name);
    if (store == nullptr || app.get_user_folder() == juce::File() || !file.existsAsFile())
        return false;
    auto* edit_buffer = store->get_work_preset(0);
    if (edit_buffer == nullptr)
        return false;

    // Read into a copy first: a file that cannot be read leaves the edit buffer alone.
    std::unique_ptr<qvr_midi::Preset> loaded(app.create_preset(-1, edit_buffer->get_name(), false));
    if (loaded == nullptr)
        return false;
    loaded->set_owner(store);
    loaded->set_working_copy(true);
    // One read of the file: the preset is parsed from its bytes, and the next save compares with
    // their text.
    juce::MemoryBlock bytes;
    const bool read = file.getSize() <= qvr_midi::FileIO::max_xml_bytes && file.loadFileAsData(bytes);
    juce::MemoryInputStream stream(bytes, false);
    if (!read || !qvr_midi::FileIO::read_single_xml(stream, *loaded))
    {
        app.log("Auto-save: cannot read " + file.getFullPathName());
        return false;
    }
    edit_buffer->copy_from(*loaded, false);

    // The restored values are the patch the session starts from: they become the reference of
    // the edited marks, as after any load, so that the patch starts unedited and a later look at
    // the dirty state (a view shown, a part selected) finds it so. A plug-in's host parameters
    // take them too: an editor that attaches again reads the patch back from them.
    qvr_midi::Preset::LoadOptions options;
    options.part = 0;
    options.update_now = true;
    options.include_unpatched = true;
    options.reset_preset_val = true;
    edit_buffer->load_gui(options);
    app.restored_patch = true;
    if (auto* table = app.get_parameters())
    {
        table->send_all_to_host(false, -1);
        table->update_dirty_state(true, nullptr);
    }
    // The next save compares with the file's own text: an edit buffer restored from it and left
    // alone is not written again, and nothing is made of the live values until a save asks. The
    // scratch preset is made now, so that a close before the first timed save still saves.
    last_edit_buffer_text = juce::String::createStringFromData(bytes.getData(), (int)bytes.getSize());
    make_scratch();
    return true;
}

void AutoSave::timerCallback()
{
    save_edit_buffer(false);
}

} // namespace qvr_audio_app
