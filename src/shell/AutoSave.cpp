// Auto-save of the settings, the whole state and the stores' preset files, and its restore.
#include "shell/AutoSave.h"

#include "midi/MIDIProcessor.h"
#include "platform/SafeFile.h"
#include "presets/FileIO.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"
#include "core/LogFile.h"
#include "core/ProcessWide.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace qvr_audio_app
{

namespace
{
/** The instance ids held by the living applications of the process. An id an application took
    when it was made is its own only until a restored state names one: the state's id then goes to
    the application the state belongs to, whoever took it first. */
class InstanceIds
{
public:
    int take()
    {
        const std::lock_guard<std::mutex> guard(lock);
        for (size_t i = 0; i < held.size(); ++i)
            if (!held[i].held)
            {
                held[i] = {true, false};
                return (int)i + 1;
            }
        held.push_back({true, false});
        return (int)held.size();
    }

    void give_back(int id)
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (id >= 1 && (size_t)id <= held.size())
            held[(size_t)id - 1] = {};
    }

    /** Moves `own` to `wanted` when no other application holds it or the one that holds it took
        it when it was made, which then holds `own` instead (`moved` tells it so). An id a restored
        state gave another living application (the host copied an instance) stays with it. */
    template <typename Moved>
    void claim(int& own, int wanted, Moved moved)
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (wanted < 1 || wanted > AutoSave::max_instance_id || own < 1 || (size_t)own > held.size())
            return;
        if (wanted == own)
        {
            held[(size_t)own - 1].from_state = true;
            return;
        }
        if ((size_t)wanted > held.size())
            held.resize((size_t)wanted);
        auto& target = held[(size_t)wanted - 1];
        if (target.held && target.from_state)
            return;
        if (target.held)
        {
            moved(wanted, own);
            held[(size_t)own - 1] = {true, false};
        }
        else
            held[(size_t)own - 1] = {};
        target = {true, true};
        own = wanted;
    }

private:
    struct Entry
    {
        bool held = false;
        bool from_state = false; ///< a restored state gave it
    };
    std::mutex lock;
    std::vector<Entry> held; // index id - 1
};

InstanceIds& instance_ids()
{
    static InstanceIds ids;
    return ids;
}

/** The living auto-saves, so that one whose id another takes learns its new one. Guarded by
    AutoSave::living_lock, under which ids are also taken back and moved. */
std::vector<AutoSave*>& living_auto_saves()
{
    static std::vector<AutoSave*> living;
    return living;
}
} // namespace

AutoSave::AutoSave(AudioApp_Base& owner) : app(owner)
{
    const std::lock_guard<std::mutex> guard(living_lock());
    instance_id = instance_ids().take();
    living_auto_saves().push_back(this);
}

AutoSave::~AutoSave()
{
    stopTimer();
    // Under the lock a restore moves ids under: this one's id is not moved while it goes.
    const std::lock_guard<std::mutex> guard(living_lock());
    auto& living = living_auto_saves();
    living.erase(std::remove(living.begin(), living.end(), this), living.end());
    instance_ids().give_back(instance_id.load());
}

std::mutex& AutoSave::living_lock()
{
    static std::mutex lock;
    return lock;
}

void AutoSave::take_instance_id(int wanted)
{
    {
        const std::lock_guard<std::mutex> guard(living_lock());
        int own = instance_id.load();
        instance_ids().claim(own, wanted,
                             [this](int taken, int given)
                             {
                                 for (auto* other : living_auto_saves())
                                     if (other != this && other->instance_id.load() == taken)
                                         other->instance_id = given;
                             });
        instance_id = own;
    }
    // The edit buffer read at the start is another instance's: this one's own comes back, when
    // it has one.
    if (edit_buffer_read_as != 0 && edit_buffer_read_as != instance_id.load())
        restore_edit_buffer(true);
}

juce::File AutoSave::edit_buffer_file() const
{
    const auto folder = app.get_user_folder();
    if (folder == juce::File())
        return {};
    const int id = instance_id.load();
    if (id <= 1)
        return folder.getChildFile(edit_buffer_file_name);
    return folder.getChildFile(juce::File(edit_buffer_file_name).getFileNameWithoutExtension() + "_" +
                               juce::String(id) + ".xml");
}

void AutoSave::tell_write_failure(const juce::File& target, const juce::String& what)
{
    app.log("Auto-save: cannot write " + what + " to " + target.getFullPathName());
    qvr_midi::FileIO::show_alert("Cannot open for writing", target.getFullPathName());
}

juce::File AutoSave::multi_edit_file() const
{
    const auto file = edit_buffer_file();
    if (file == juce::File())
        return {};
    return file.getSiblingFile(juce::String(multi_edit_file_name).upToFirstOccurrenceOf("_", false, false) + "_" +
                               file.getFileName().fromFirstOccurrenceOf("_", false, false));
}

bool AutoSave::is_started() const
{
    const auto* mp = app.get_midi_processor();
    return mp != nullptr && mp->is_started();
}

bool AutoSave::performance_locked() const
{
    const auto* process_state = ProcessWide::get_app_state();
    const auto* state = app.get_app_state();
    return process_state != nullptr && state != nullptr &&
           static_cast<bool>(process_state->get_property("tablet_perform")) &&
           state->get_flag("has_performance_mode");
}

qvr_midi::Presets* AutoSave::auto_save_store() const
{
    // The multi store when the application has one and the second of the state's two boolean
    // options is on.
    if (auto* multis = app.get_multis())
        if (const auto* state = dynamic_cast<const AppState*>(app.get_app_state());
            state != nullptr && state->exclude_morph_mode)
            return multis;
    return app.get_presets();
}

juce::File AutoSave::preset_file(const qvr_midi::Presets& store, int index) const
{
    // The same names as the store's own preset files, so that it reads what was saved here.
    return app.get_user_folder()
        .getChildFile(store.auto_save_folder)
        .getChildFile(store.get_cache_name() + "_" + juce::String(index) + ".xml");
}

bool AutoSave::save_auto_save(bool settings_only)
{
    if (!is_started())
        return false;
    if (performance_locked() && !settings_only)
        return false;

    if (settings_only)
    {
        auto& store = app.get_properties_store();
        auto* file = store.is_open() ? store.get_user_settings() : nullptr;
        if (file == nullptr)
            return false;
        if (auto* state = app.get_app_state())
            app.get_midi_processor()->save_settings(*state);
        if (auto* gui = app.get_main_gui())
            gui->save_state(file);
        if (!file->saveIfNeeded())
        {
            tell_write_failure(file->getFile(), "the settings");
            return false;
        }
        return true;
    }

    const auto folder = app.get_user_folder();
    if (folder == juce::File())
        return false;
    if (!folder.createDirectory())
    {
        tell_write_failure(folder, "the folder");
        return false;
    }
    return write_state_file(app, folder.getChildFile(state_file_name), false);
}

bool AutoSave::auto_save_presets(int index, bool classic, bool keep_settings_flag, bool force)
{
    const auto* state = app.get_app_state();
    if (classic || state == nullptr || !state->get_flag("new_auto_save"))
        return save_auto_save(classic);

    if (!is_started() || performance_locked())
        return false;
    if (keep_settings_flag && !force && !app.construction_complete)
        return save_auto_save(classic);

    auto* store = auto_save_store();
    if (store == nullptr || app.get_user_folder() == juce::File())
        return false;
    const auto folder = app.get_user_folder().getChildFile(store->auto_save_folder);
    if (!folder.isDirectory())
        return write_store_files(*store);
    if (index == -1)
        return write_presets(*store, 0, store->size());
    if (index < 0 || index >= store->size())
        return false;
    return write_presets(*store, index, index + 1);
}

bool AutoSave::save_seq_auto_save(bool gated)
{
    if (!is_started())
        return false;
    if (gated && !app.construction_complete)
        return false;
    const auto folder = app.get_user_folder();
    if (folder == juce::File())
        return false;
    if (!folder.createDirectory())
    {
        tell_write_failure(folder, "the folder");
        return false;
    }
    return write_seq_file(folder.getChildFile(seq_file_name), app.get_clock_client(),
                          app.get_pattern_sequencer());
}

juce::File AutoSave::make_store_folder(const qvr_midi::Presets& store)
{
    if (app.get_user_folder() == juce::File())
        return {};
    const auto folder = app.get_user_folder().getChildFile(store.auto_save_folder);
    if (!folder.createDirectory())
    {
        tell_write_failure(folder, "the folder");
        return {};
    }
    return folder;
}

bool AutoSave::write_store_files(qvr_midi::Presets& store)
{
    if (make_store_folder(store) == juce::File())
        return false;
    // A new folder's files hold the store's presets as data initialisation made them: a file a
    // power cut spoils is moved aside and written again when its preset is read. Flushing each of
    // them to disk would make a first start wait for hundreds of disk flushes.
    const qvr_platform::ScopedUnflushedWrites unflushed;
    return write_presets(store, 0, store.size());
}

bool AutoSave::start_store_files(qvr_midi::Presets& store)
{
    const auto folder = make_store_folder(store);
    if (folder == juce::File())
        return false;
    // The files would hold the placeholders init_data just made: the store writes each when its
    // loader or a caller first asks for its preset (a failure is logged and told there).
    store.set_cache_folder(folder);
    store.set_fresh_cache_folder(true);
    return true;
}

bool AutoSave::write_presets(qvr_midi::Presets& store, int first, int end)
{
    bool all = true;
    for (int i = first; i < end; ++i)
    {
        const auto file = preset_file(store, i);
        bool written = false;
        auto* preset = store.read_before_write(i, file, written);
        if (preset == nullptr)
        {
            all = false;
            continue;
        }
        if (written)
            continue;
        qvr_midi::FileIO::save_single(file.getFullPathName(), *preset, false,
                                      [&written](bool ok) { written = ok; });
        all = all && written;
    }
    if (!all)
        app.log("Auto-save: not every " + store.get_item_name() + " file could be written");
    return all;
}

bool AutoSave::restore_auto_save()
{
    if (const auto* process_state = ProcessWide::get_app_state();
        process_state != nullptr && process_state->get_flag("startup_skip_load_auto_save"))
    {
        app.init_data(true);
        return false;
    }

    bool restored = false;
    const auto folder = app.get_user_folder();
    auto* patches = app.get_presets();
    const auto* state = app.get_app_state();
    const auto preset_folder =
        patches != nullptr ? folder.getChildFile(patches->auto_save_folder) : juce::File();
    const auto state_file = folder.getChildFile(state_file_name);

    if (folder != juce::File() && patches != nullptr && state != nullptr &&
        state->get_flag("new_auto_save") && preset_folder.isDirectory())
    {
        read_preset_files(*patches, preset_folder);
        restored = true;
    }
    else if (folder != juce::File() && state_file.existsAsFile())
    {
        if (auto* mp = app.get_midi_processor(); mp != nullptr && mp->get_sysex_processor() != nullptr)
        {
            mp->current_kind = 1;
            mp->current_part = 0;
        }
        restored = read_state_file(app, state_file, false);
    }
    else
    {
        app.init_data(true);
    }

    const bool edit_buffer = restore_edit_buffer();
    const bool multi_edit = restore_multi_edit();
    if (!multi_edit)
        show_stored_multi();
    return restored || edit_buffer || multi_edit;
}

void AutoSave::read_preset_files(qvr_midi::Presets& store, const juce::File& folder)
{
    // A store that reads its presets from their own files when first asked only needs the folder.
    if (store.get_cache_folder() != juce::File())
    {
        store.set_cache_folder(folder);
        return;
    }

    const auto prefix = store.get_cache_name() + "_";
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*.xml", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        const auto name = file.getFileNameWithoutExtension();
        if (!name.startsWith(prefix))
            continue;
        const auto number = name.substring(prefix.length());
        if (number.isEmpty() || !number.containsOnly("0123456789") || number.length() > 9)
            continue;
        const int index = number.getIntValue();
        if (index < 0 || index >= store.size())
            continue;
        if (auto* preset = store.get_preset(index))
            qvr_midi::FileIO::read_single_xml(file, *preset, true);
    }
}

bool AutoSave::load_seq_auto_save()
{
    auto* sequencer = app.get_clock_client();
    auto* pattern = app.get_pattern_sequencer();
    const auto file = app.get_user_folder().getChildFile(seq_file_name);
    if ((sequencer == nullptr && pattern == nullptr) || app.get_user_folder() == juce::File() ||
        !file.existsAsFile())
        return false;
    return read_seq_file(file, sequencer, pattern);
}

} // namespace qvr_audio_app
