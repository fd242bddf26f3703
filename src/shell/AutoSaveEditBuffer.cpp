// The edit buffer's auto-save: the live parameter values as one preset in the application's own
// "preset_auto_save.xml" (see AutoSave::edit_buffer_file), written by a timer whenever they changed.
#include "shell/AutoSave.h"

#include "core/ProcessWide.h"
#include "core/Xml.h"
#include "midi/MIDIProcessor.h"
#include "midi/VMacro.h"
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "platform/SafeFile.h"
#include "presets/FileIO.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"

#include <algorithm>
#include <utility>

namespace qvr_audio_app
{

namespace
{
/** A knob of the window only: no patch holds it, the image has no byte of it and it sends
    nothing (the Vire's FM amounts). */
bool window_only(const qvr_midi::Parameter& p)
{
    return !p.bulk_a && !p.bulk_b && p.listable && p.sysex_offset < 0 && p.host_index == -1 && p.type != 6 &&
           p.type != 19;
}

/** The most "Knob" children an edit buffer file's window knobs are read from. */
constexpr int max_window_knobs = 256;
} // namespace

struct AutoSave::Edit_Inputs
{
    AudioApp_Base::RunningValues values;
    juce::StringArray names; ///< the patch's name, then the D-Ozara names the user gave
    int slot = -1;
    bool edited = false;
    bool synth_answers = false; ///< a synthesizer answered (the edit reached it)
    juce::File file;
};

std::shared_ptr<AutoSave::Edit_Inputs> AutoSave::edit_inputs(bool with_values) const
{
    auto* store = app.get_presets();
    auto* table = app.get_parameters();
    auto* mp = app.get_midi_processor();
    // The pages' data of the main window are read only by building the text.
    if (store == nullptr || table == nullptr || mp == nullptr || app.get_main_gui() != nullptr)
        return nullptr;
    auto inputs = std::make_shared<Edit_Inputs>();
    if (with_values)
        inputs->values = app.read_running_values();
    inputs->names.add(table->get_current_patch().get_name());
    for (int i = 0; i < 8; ++i)
    {
        const auto* vmacro = mp->get_vmacro(i);
        inputs->names.add(vmacro != nullptr && vmacro->user_named ? vmacro->name : juce::String());
    }
    inputs->slot = store->get_current_index();
    inputs->edited = table->update_dirty_state(false, nullptr);
    inputs->synth_answers = mp->is_connected();
    inputs->file = edit_buffer_file();
    return inputs;
}

void AutoSave::note_file_inputs()
{
    file_inputs = edit_inputs(true);
}

bool AutoSave::file_holds_inputs() const
{
    if (file_inputs == nullptr)
        return false;
    const auto now = edit_inputs(false);
    return now != nullptr && now->slot == file_inputs->slot && now->edited == file_inputs->edited &&
           now->synth_answers == file_inputs->synth_answers && now->file == file_inputs->file &&
           now->names == file_inputs->names && app.running_values_are(file_inputs->values);
}

juce::String AutoSave::edit_buffer_text(bool may_create)
{
    auto* store = app.get_presets();
    auto* mp = app.get_midi_processor();
    if (store == nullptr || app.get_parameters() == nullptr || mp == nullptr)
        return {};
    if (scratch == nullptr || scratch->get_midi_processor() != mp)
        if (!may_create || !make_scratch())
            return {};
    // A copy of the live values: the edited marks and the dirty state stay as they are. It carries
    // the store's current slot, the patch it is an edit of, and whether it differs from it.
    if (scratch->capture_live_values(0) < 0)
        return {};
    // The pages' data of the patch (motion, step sequence, XY assignments) are part of the edit.
    if (auto* gui = app.get_main_gui())
        gui->store_gui_data(scratch.get());
    // The patch's name is the current patch's (a store under a new name or a rename gives it,
    // while the live name value may still hold the one the synthesizer last had).
    if (const auto& name = app.get_parameters()->get_current_patch().get_name(); name.isNotEmpty())
        scratch->set_name(name, false);
    scratch->set_index(store->get_current_index());
    const auto document = qvr_midi::FileIO::single_document(*scratch);
    if (document == nullptr)
        return {};
    if (auto* patch = document->getChildByName("Patch"))
    {
        patch->setAttribute(edited_attribute,
                            app.get_parameters()->update_dirty_state(false, nullptr) ? 1 : 0);
        // Without a synthesizer answering, the edits never reached it: the next start gives it
        // this patch instead of taking its own.
        if (!mp->is_connected())
            patch->setAttribute(unsent_attribute, 1);
        // The knobs of the window only are no part of the patch; they come back with it.
        std::lock_guard<std::recursive_mutex> table_lock(ProcessWide::parameter_mutex());
        juce::XmlElement* knobs = nullptr;
        for (auto* p : app.get_parameters()->get_parameter_list())
        {
            if (p == nullptr || !window_only(*p))
                continue;
            const int value = p->get_current_value();
            if (value == p->get_default_midi_val())
                continue;
            if (knobs == nullptr)
                knobs = patch->createNewChildElement(window_knobs_element);
            auto* knob = knobs->createNewChildElement("Knob");
            knob->setAttribute("path", p->path);
            knob->setAttribute("value", value);
        }
    }
    return qvr_midi::FileIO::document_text(*document);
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
    // The multi's edit is gathered the same way, in a multi of its own.
    if (auto* multis = app.get_multis())
    {
        multi_scratch.reset(app.create_multi_preset(0, "Edit Multi", false));
        if (multi_scratch != nullptr)
        {
            multi_scratch->set_owner(multis);
            multi_scratch->set_working_copy(true);
        }
    }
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
    // The live tuning table's unstored edits are kept as the patch's are, for the next start.
    if (auto* mp = app.get_midi_processor())
        if (auto* tables = mp->get_tuning_tables())
            mp->keep_live_tuning(tables->get_current_index());
    // The multi's unstored edits are kept beside the edit buffer.
    save_multi_edit();
    // While the window edits the multi, the live name and edited state are the multi's: the
    // patch's file keeps what it held when the window left the patch.
    if (auto* mp = app.get_midi_processor(); mp != nullptr && app.get_presets() != nullptr &&
                                             mp->get_current_device() != app.get_presets()->get_kind())
        return false;
    // Nothing the text is made of changed since the file last held it: the text would be the
    // file's again, and is not built.
    if (!force && file_holds_inputs())
        return false;
    const auto text = edit_buffer_text(!closing);
    if (text.isEmpty() || (!force && text == last_edit_buffer_text))
    {
        if (!text.isEmpty())
            note_file_inputs();
        return false;
    }
    const auto folder = app.get_user_folder();
    const auto file = edit_buffer_file();
    juce::String error;
    if (!folder.createDirectory())
        error = "the folder cannot be made";
    else if (qvr_platform::replace_file_with_text(file, text, &error))
    {
        last_edit_buffer_text = text;
        note_file_inputs();
        edit_buffer_failure_told = false;
        return true;
    }
    // The timer tries again at each tick: the user hears of it once, until a write succeeds.
    app.log("Auto-save: cannot write " + file.getFullPathName() + ": " + error);
    if (!edit_buffer_failure_told && !closing)
        qvr_midi::FileIO::show_alert("Cannot open for writing", file.getFullPathName());
    edit_buffer_failure_told = true;
    return false;
}

AutoSave::Saved_Edit AutoSave::saved_state(const juce::MemoryBlock& bytes)
{
    const auto root =
        qvr_app::parse_xml_bounded(juce::String::createStringFromData(bytes.getData(), (int)bytes.getSize()));
    auto* patch = root != nullptr ? root->getChildByName("Patch") : nullptr;
    if (patch == nullptr)
        return {};
    Saved_Edit saved{patch->getIntAttribute("index", -1), patch->getIntAttribute(edited_attribute, 0) != 0,
                     patch->getIntAttribute(unsent_attribute, 0) != 0, {}, false};
    saved.unedited = patch->hasAttribute(edited_attribute) && !saved.edited;
    if (auto* knobs = patch->getChildByName(window_knobs_element))
        for (auto* knob : knobs->getChildWithTagNameIterator("Knob"))
        {
            if ((int)saved.window_knobs.size() >= max_window_knobs)
                break;
            if (knob->hasAttribute("path") && knob->hasAttribute("value"))
                saved.window_knobs.emplace_back(knob->getStringAttribute("path"), knob->getIntAttribute("value"));
        }
    return saved;
}

bool AutoSave::restore_edit_buffer(bool own_file_only)
{
    auto* store = app.get_presets();
    edit_buffer_read_as = instance_id.load();
    // An instance whose id has no edit buffer of its own yet (a second instance added to a
    // project) starts from the first one's, as every instance did before they kept their own.
    auto file = edit_buffer_file();
    if (file != juce::File() && !file.existsAsFile() && !own_file_only)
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
    edit_buffer->copy_editor_data(*loaded);

    // The restored values are the patch the session starts from, and the slot that was current
    // (kept in the file) is current again. An edited patch is an edit of that slot's stored
    // entry: the entry is the reference of the edited marks, as for any edit, so that an edit
    // left unstored shows as edited and is asked about before it is dropped. A plug-in's host
    // parameters take the values too: an editor that attaches again reads the patch back from them.
    qvr_midi::Preset::LoadOptions options;
    options.part = 0;
    options.update_now = true;
    options.include_unpatched = true;
    options.reset_preset_val = true;
    const auto saved = saved_state(bytes);
    // The knobs of the window only take the values the file kept beside the patch; those it
    // leaves out were at their defaults. The synthesizer's patch fetched at the start takes
    // them too (restored_knobs_into_fetch).
    restored_window_knobs.emplace();
    if (auto* table = app.get_parameters())
    {
        std::lock_guard<std::recursive_mutex> table_lock(ProcessWide::parameter_mutex());
        for (auto* p : table->get_parameter_list())
        {
            if (p == nullptr || !window_only(*p) || !edit_buffer->loads_parameter(*p, options))
                continue;
            int value = p->get_default_midi_val();
            for (const auto& [path, kept] : saved.window_knobs)
                if (path == p->path && kept >= p->min && kept <= p->max)
                    value = kept;
            edit_buffer->set_value(p->path, value, false);
            restored_window_knobs->emplace_back(p->path, value);
        }
    }
    edit_buffer->load_gui(options);
    if (saved.slot >= 0 && saved.slot < store->size())
        store->set_current_index(saved.slot);
    restored_window_knobs_slot = store->get_current_index();
    // A patch left unedited is its own reference: it starts clean, whatever it came from (the
    // synthesizer's own patch, a file).
    auto* entry = saved.edited ? store->get_preset(store->get_current_index(), false, true, false) : nullptr;
    if (entry != nullptr)
    {
        qvr_midi::Preset::LoadOptions reference;
        reference.part = 0;
        reference.update_now = true;
        reference.reset_preset_val = true;
        entry->load_gui(reference);
        options.reset_preset_val = false;
        edit_buffer->load_gui(options);
    }
    app.restored_patch = true;
    app.restored_edit = entry != nullptr;
    // Unstored edits the synthesizer never got go to it when it answers; a patch left as stored
    // gives way to the synthesizer's own, as before.
    app.restored_unsent = saved.unsent && app.restored_edit;
    if (auto* table = app.get_parameters())
    {
        table->send_all_to_host(false, -1);
        table->update_dirty_state(true, nullptr);
    }
    // The next save compares with the file's own text: an edit buffer restored from it and left
    // alone is not written again, and nothing is made of the live values until a save asks. The
    // scratch preset is made now, so that a close before the first timed save still saves.
    last_edit_buffer_text = juce::String::createStringFromData(bytes.getData(), (int)bytes.getSize());
    note_file_inputs();
    make_scratch();
    return true;
}

void AutoSave::restored_knobs_into_fetch(qvr_midi::Preset& fetched)
{
    // The first fetch after the restore only: a pick or a later fetch sets these knobs as the
    // patch it applies has them.
    const auto knobs = std::exchange(restored_window_knobs, std::nullopt);
    // Another slot chosen meanwhile (before a synthesizer that was away answered): the patch
    // restored is gone, and its knobs with it.
    auto* store = app.get_presets();
    if (!knobs.has_value() || store == nullptr || store->get_current_index() != restored_window_knobs_slot)
        return;
    for (const auto& [path, value] : *knobs)
        fetched.set_value(path, value, false);
}

bool AutoSave::save_multi_edit()
{
    auto* multis = app.get_multis();
    auto* mp = app.get_midi_processor();
    auto* table = app.get_parameters();
    const auto file = multi_edit_file();
    if (multis == nullptr || mp == nullptr || table == nullptr || file == juce::File())
        return false;
    // The multi's unstored edits: parameters of the multi that differ from the multi they are an
    // edit of (its stored values). None: a file an earlier edit left goes.
    const int kind = multis->get_kind();
    bool edited = false;
    for (auto* p : table->get_parameter_list())
        if (p != nullptr && p->sysex_kind == kind && p->is_dirty())
        {
            edited = true;
            break;
        }
    juce::String text;
    if (!edited)
    {
        // An unedited multi: the file names only the slot the user picked, so that the next start
        // shows it again. The first slot is what a start without the file shows.
        const int slot = multis->get_current_index();
        if (slot <= 0 || slot >= multis->size())
        {
            last_multi_text.clear();
            return file.existsAsFile() && file.deleteFile();
        }
        juce::XmlElement root("Tonquill-" + multis->get_folder_name());
        auto* patch = root.createNewChildElement("Patch");
        patch->setAttribute("index", slot);
        patch->setAttribute(edited_attribute, 0);
        text = qvr_midi::FileIO::document_text(root);
    }
    else
    {
        if (multi_scratch == nullptr || multi_scratch->get_midi_processor() != mp ||
            multi_scratch->capture_live_values(0) <= 0)
            return false;
        multi_scratch->set_index(multis->get_current_index());
        const auto document = qvr_midi::FileIO::single_document(*multi_scratch);
        auto* patch = document != nullptr ? document->getChildByName("Patch") : nullptr;
        if (patch == nullptr)
            return false;
        patch->setAttribute(edited_attribute, 1);
        text = qvr_midi::FileIO::document_text(*document);
    }
    if (text == last_multi_text)
        return false;
    juce::String error;
    if (!qvr_platform::replace_file_with_text(file, text, &error))
    {
        app.log("Auto-save: cannot write " + file.getFullPathName() + ": " + error);
        return false;
    }
    last_multi_text = text;
    return true;
}

bool AutoSave::restore_multi_edit()
{
    auto* multis = app.get_multis();
    auto* table = app.get_parameters();
    const auto file = multi_edit_file();
    if (multis == nullptr || table == nullptr || file == juce::File() || !file.existsAsFile())
        return false;
    std::unique_ptr<qvr_midi::Preset> loaded(app.create_multi_preset(0, "Edit Multi", false));
    if (loaded == nullptr)
        return false;
    loaded->set_owner(multis);
    loaded->set_working_copy(true);
    juce::MemoryBlock bytes;
    const bool read = file.getSize() <= qvr_midi::FileIO::max_xml_bytes && file.loadFileAsData(bytes);
    const auto saved = read ? saved_state(bytes) : Saved_Edit{};
    // A file that names the slot of an unedited multi only: that slot is current again, and no
    // edit lies over it (the caller shows what the slot holds).
    if (read && saved.unedited)
    {
        if (saved.slot >= 0 && saved.slot < multis->size())
            multis->set_current_index(saved.slot);
        last_multi_text = juce::String::createStringFromData(bytes.getData(), (int)bytes.getSize());
        return false;
    }
    juce::MemoryInputStream stream(bytes, false);
    if (!read || !qvr_midi::FileIO::read_single_xml(stream, *loaded))
    {
        app.log("Auto-save: cannot read " + file.getFullPathName());
        return false;
    }
    // The multi the edit was made of is the reference of the edited marks; the edit lies over it.
    if (saved.slot >= 0 && saved.slot < multis->size())
        multis->set_current_index(saved.slot);
    if (auto* entry = multis->get_preset(multis->get_current_index(), false, true, false))
    {
        qvr_midi::Preset::LoadOptions reference;
        reference.part = 0;
        reference.update_now = true;
        reference.reset_preset_val = true;
        entry->load_gui(reference);
    }
    qvr_midi::Preset::LoadOptions options;
    options.part = 0;
    options.update_now = true;
    options.include_unpatched = true;
    loaded->load_gui(options);
    last_multi_text = juce::String::createStringFromData(bytes.getData(), (int)bytes.getSize());
    return true;
}

void AutoSave::show_stored_multi()
{
    auto* multis = app.get_multis();
    auto* table = app.get_parameters();
    if (multis == nullptr || table == nullptr || multis->size() <= 0)
        return;
    const int kind = multis->get_kind();
    const auto& all = table->get_parameter_list();
    if (std::none_of(all.begin(), all.end(), [kind](const qvr_midi::Parameter* p)
                     { return p != nullptr && p->sysex_kind == kind; }))
        return;
    if (auto* entry = multis->get_preset(multis->get_current_index(), false, true, false))
    {
        qvr_midi::Preset::LoadOptions options;
        options.part = 0;
        options.update_now = true;
        options.reset_preset_val = true;
        entry->load_gui(options);
    }
}

void AutoSave::timerCallback()
{
    save_edit_buffer(false);
}

} // namespace qvr_audio_app
