// Whole stores, the whole application state, the sequencers, and a preset's motion and
// step-sequence data in files of their own.
#include "presets/FileIO.h"

#include "midi/MIDIProcessor.h"
#include "platform/Dialogs.h"
#include "platform/SafeFile.h"
#include "presets/Presets.h"
#include "sequencer/EditorData.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/LogFile.h"

namespace qvr_midi
{
namespace
{
/** Sets one of the MIDI processor's settings switches for the length of one state save or load. */
class Scoped_Switch
{
public:
    Scoped_Switch(std::atomic<bool>* flag, bool value) : flag(flag)
    {
        // exchange sets the new value and fetches the old one in a single atomic step. A null
        // flag, as when there is no MIDI processor, makes the object do nothing.
        if (flag != nullptr)
            previous = flag->exchange(value);
    }
    ~Scoped_Switch()
    {
        // The earlier value comes back, not simply false, so a switch that was already on stays
        // on. Being in the destructor, this also happens when the block is left early.
        if (flag != nullptr)
            flag->store(previous);
    }
    // A copy would write the old value back a second time, at some later moment, so copying is
    // ruled out.
    Scoped_Switch(const Scoped_Switch&) = delete;
    Scoped_Switch& operator=(const Scoped_Switch&) = delete;

private:
    std::atomic<bool>* flag;
    bool previous = false;
};

/** The MIDI processor's current kind and part, put back after the state's content has run. */
struct Current_Kind
{
    // Takes the values at construction; save_all and load_all construct it before the chooser
    // opens. Without a processor both are -1, which restore takes as nothing to put back.
    explicit Current_Kind(MIDIProcessor* mp)
        : processor(mp), kind(mp != nullptr ? mp->current_kind.load() : -1),
          part(mp != nullptr ? mp->current_part.load() : -1)
    {
    }
    void restore() const
    {
        // Nothing is written unless there is a SysEx processor and both noted values are real; a
        // noted -1 never overwrites the current state.
        if (processor != nullptr && processor->get_sysex_processor() != nullptr && kind != -1 && part != -1)
        {
            processor->current_kind = kind;
            processor->current_part = part;
        }
    }
    MIDIProcessor* processor;
    int kind, part;
};

/** Writes a document for the savers of this file (a failure is told by write_xml). */
bool write_document(const juce::File& target, const juce::XmlElement& root)
{
    return FileIO::write_xml(target, root);
}
} // namespace

//==================================================================================================
// Whole stores

void FileIO::save_presets(const juce::String& path_or_extension, const juce::String& store_word,
                          Presets* store, bool use_chooser, Completion completion)
{
    // The chooser gets no default name here, unlike in save_bank.
    choose_file_to_save("Save " + store_word, path_or_extension, use_chooser, {}, std::move(completion),
                        [store_word, store](const juce::File& target)
                        {
                            // A missing store is found only when writing and makes the save fail
                            // before the target is touched.
                            if (store == nullptr)
                                return false;
                            // The root is the bare store word, without the "Tonquill-" of bank and
                            // preset files, so load_bank and load_presets do not take each other's
                            // files unless store_word itself has that form.
                            juce::XmlElement root(store_word);
                            store->save_xml(root);
                            return write_document(target, root);
                        });
}

void FileIO::load_presets(const juce::String& path_or_extension, const juce::String& store_word,
                          Presets* store, bool use_chooser, Completion completion)
{
    choose_file_to_load("Load " + store_word, path_or_extension, use_chooser,
                        [store_word, store, completion = std::move(completion)](juce::InputStream* stream,
                                                                                const juce::String& name)
                        {
                            juce::String error;
                            auto root = parse_document(*stream, error);
                            // A file that cannot be parsed brings two boxes: this one with the
                            // parser's error, then the general one below.
                            if (root == nullptr)
                                show_box("Cannot parse XML", name + ": " + error);
                            // The null test on root must come first, since the tag is read from
                            // it. The tag must match in case as well.
                            if (root == nullptr || store == nullptr || root->getTagName() != store_word)
                            {
                                show_box("Cannot Load", name);
                                if (completion)
                                    completion(false);
                                return;
                            }
                            store->load_xml(*root);
                            // Called after the load, when the new names are in the store.
                            store->names_changed(true);
                            if (completion)
                                completion(true);
                        });
}

//==================================================================================================
// The whole state

void FileIO::save_all(const juce::String& path_or_extension, qvr_app::AudioApp_Interface* app,
                      bool with_settings, bool use_chooser, Completion completion)
{
    // Without an application there is nothing to save, and completion is not called.
    if (app == nullptr)
        return;
    auto* processor = app->get_midi_processor();
    // Noted now and copied into the lambda, so the values put back are those from before the
    // chooser was open, not those at the moment of writing.
    const Current_Kind noted(processor);
    choose_file_to_save(
        "Save All", path_or_extension, use_chooser, {}, std::move(completion),
        [app, processor, noted, with_settings](const juce::File& target)
        {
            auto* state = app->get_app_state();
            // The application's name is the root tag that load_all demands. Without a state object
            // "State" is written instead.
            juce::XmlElement root(state != nullptr ? state->get_app_name() : juce::String("State"));
            {
                // The settings block goes into this file only.
                Scoped_Switch settings(processor != nullptr ? &processor->save_with_settings : nullptr,
                                       with_settings);
                // The switch holds with_settings during this call only. The block closes before
                // the file is written, so the old value is back by then.
                app->save_xml(root);
            }
            const bool written = write_document(target, root);
            // Done after a failed write too; the result is kept in a local so that the restore can
            // come between writing and returning.
            noted.restore();
            return written;
        });
}

void FileIO::load_all(const juce::String& path_or_extension, qvr_app::AudioApp_Interface* app,
                      bool with_settings, bool use_chooser, Completion completion)
{
    if (app == nullptr)
        return;
    auto* processor = app->get_midi_processor();
    // The same snapshot as in save_all. It matters more here, because the loaded content may
    // change the current kind and part.
    const Current_Kind noted(processor);
    choose_file_to_load(
        "Load All", path_or_extension, use_chooser,
        [app, processor, noted, with_settings, completion = std::move(completion)](juce::InputStream* stream,
                                                                                   const juce::String& name)
        {
            juce::String error;
            auto root = parse_document(*stream, error);
            if (root == nullptr)
                show_box("Cannot parse XML", name + ": " + error);
            auto* state = app->get_app_state();
            // The order counts: root and state are tested before either is asked for a name.
            // Without a state object no file is accepted.
            if (root == nullptr || state == nullptr || root->getTagName() != state->get_app_name())
            {
                // Nothing has been loaded at this point, so there is no kind or part to put back.
                show_box("Cannot Load", name);
                if (completion)
                    completion(false);
                return;
            }
            {
                Scoped_Switch settings(processor != nullptr ? &processor->load_with_settings : nullptr,
                                       with_settings);
                // As in save_all, but with the switch for loading. It is back at its old value
                // before the kind and part are restored.
                app->load_xml(*root);
            }
            // The kind and part from before the load win over what the content has set, and
            // completion runs after that, so it already finds them in place.
            noted.restore();
            if (completion)
                completion(true);
        });
}

//==================================================================================================
// Sequencers

void FileIO::save_seq(const juce::String& path, qvr_app::Sequencer_Interface* sequencer,
                      qvr_app::PatternSequencer_Interface* pattern_sequencer, Completion completion)
{
    // With neither sequencer the call ends without writing and without calling completion. One of
    // them is enough to go on.
    if (sequencer == nullptr && pattern_sequencer == nullptr)
        return;
    // The chooser is off, so path is used as the file to write.
    choose_file_to_save("Save Seq", path, false, {}, std::move(completion),
                        [sequencer, pattern_sequencer](const juce::File& target)
                        {
                            juce::XmlElement root("Sequencer");
                            // A missing sequencer leaves its element out altogether; load_seq
                            // takes a missing element as nothing to load.
                            if (sequencer != nullptr)
                                sequencer->save_xml(*root.createNewChildElement("Seq"));
                            if (pattern_sequencer != nullptr)
                                pattern_sequencer->save_xml(*root.createNewChildElement("PatternSeq"));
                            return write_document(target, root);
                        });
}

void FileIO::load_seq(const juce::String& path, qvr_app::Sequencer_Interface* sequencer,
                      qvr_app::PatternSequencer_Interface* pattern_sequencer, Completion completion)
{
    choose_file_to_load("Load Seq", path, false,
                        [sequencer, pattern_sequencer, completion = std::move(completion)](
                            juce::InputStream* stream, const juce::String& name)
                        {
                            juce::String error;
                            auto root = parse_document(*stream, error);
                            if (root == nullptr)
                            {
                                show_box("Cannot parse XML", name + ": " + error);
                                return;
                            }
                            // A foreign root tag ends the load without a message and without
                            // calling completion.
                            if (root->getTagName() != "Sequencer")
                                return;
                            // The two parts load independently. A file with only "Seq" leaves the
                            // pattern sequencer as it was, and a part whose sequencer is null is
                            // passed over.
                            if (auto* seq = root->getChildByName("Seq");
                                seq != nullptr && sequencer != nullptr)
                                sequencer->load_xml(*seq);
                            if (auto* pattern = root->getChildByName("PatternSeq");
                                pattern != nullptr && pattern_sequencer != nullptr)
                                pattern_sequencer->load_xml(*pattern);
                            // True means that the document was a sequencer file; it is passed even
                            // when neither part was present.
                            if (completion)
                                completion(true);
                        });
}

//==================================================================================================
// Motion and step-sequence files of one preset

juce::String FileIO::editor_data_file_name(const Preset& preset, const juce::String& suffix)
{
    // The preset's name is outside input: it is made one legal file name (the chooser starts in
    // the last save folder, and the name must lead nowhere else).
    // A working copy is the edit of its store's current patch: the file is named after that slot.
    const auto* store = preset.get_owner();
    // For a working copy while slot 4 is current, the index is 4 and the name starts with "5-".
    // Without an owner the preset's own index is used even for a working copy.
    const int index =
        preset.is_working_copy() && store != nullptr ? store->get_current_index() : preset.get_index();
    // The suffix is part of what is made legal: slot 0 named "Bass" with "_motion" asks for
    // "1-Bass_motion". Slashes are not replaced beforehand here, so what becomes of them is up to
    // make_legal_file_name.
    const auto wanted = juce::String(index + 1) + "-" + preset.get_name() + suffix;
    const auto legal = qvr_platform::make_legal_file_name(wanted);
    if (legal != wanted)
        qvr_app::LogFile::write("File name \"" + wanted + "\" changed to \"" + legal + "\"");
    return legal;
}

namespace
{
/** Saves the preset's motion (or step-sequence) data under "Tonquill-<folder>-<word>". */
void save_editor_data(const juce::String& extension, Preset& preset, const juce::String& word,
                      qvr_app::Storage_Interface* data, const juce::String& suffix,
                      FileIO::Completion completion)
{
    auto* store = preset.get_owner();
    // Without a store there is no word for the root tag, and without data nothing to write; both
    // end in completion(false) and no chooser opens.
    if (store == nullptr || data == nullptr)
    {
        if (completion)
            completion(false);
        return;
    }
    auto root = std::make_unique<juce::XmlElement>("Tonquill-" + store->get_folder_name() + "-" + word);
    // The data is written into the document before the chooser opens, so later edits do not reach
    // the file. For a load to work, save_xml must add a child named like word, since
    // load_single_xml looks for that child.
    data->save_xml(*root);
    // The document's ownership passes on here. The chooser is always used, so extension serves as
    // its pattern and the name built here is the default.
    FileIO::save_single_xml(extension, word, FileIO::editor_data_file_name(preset, suffix), std::move(root),
                            true, std::move(completion));
}

/** Loads a "Tonquill-<folder>-<word>" file into the preset's motion (or step-sequence) data. The
    file replaces the data: what it leaves out (a motion slot without a parameter, a track without
    steps, which the save leaves out) is as a fresh page has it, not as the page had it before. */
template <typename Data>
void load_editor_data(const juce::String& extension, Preset& preset, const juce::String& word, Data* data,
                      FileIO::Completion completion)
{
    auto* store = preset.get_owner();
    if (store == nullptr || data == nullptr)
    {
        if (completion)
            completion(false);
        return;
    }
    // The lambda keeps the bare data pointer, so the preset's data must still be there when the
    // user has chosen.
    FileIO::load_single_xml(extension, store->get_folder_name(), word,
                            [data, completion = std::move(completion)](juce::XmlElement* element)
                            {
                                // A null element means that load_single_xml refused the file. The
                                // reset is skipped then, so a wrong file does not wipe the present
                                // data.
                                if (element != nullptr)
                                {
                                    // The reset must come before load_xml, or slots and tracks
                                    // that the file leaves out would keep their old content.
                                    data->reset();
                                    data->load_xml(*element);
                                }
                                // Called in both cases, with false for a refused file.
                                if (completion)
                                    completion(element != nullptr);
                            });
}
} // namespace

void FileIO::save_single_motion(const juce::String& extension, Preset& preset, Completion completion)
{
    // "Motion" goes into the root tag and must be the same word as in load_single_motion, or saved
    // files would be refused. The suffix affects only the suggested file name.
    save_editor_data(extension, preset, "Motion", preset.get_motion(), "_motion", std::move(completion));
}

void FileIO::save_single_synth_seq(const juce::String& extension, Preset& preset, Completion completion)
{
    // Pairs with load_single_synth_seq through "Seq". The root is "Tonquill-<folder>-Seq", so
    // load_seq, which wants "Sequencer", does not take these files.
    save_editor_data(extension, preset, "Seq", preset.get_synth_seq(), "_seq", std::move(completion));
}

void FileIO::load_single_motion(const juce::String& extension, Preset& preset, Completion completion)
{
    // A preset without motion data gives a null pointer, which load_editor_data answers with
    // completion(false) before any chooser opens.
    load_editor_data(extension, preset, "Motion", preset.get_motion(), std::move(completion));
}

void FileIO::load_single_synth_seq(const juce::String& extension, Preset& preset, Completion completion)
{
    // The word differs from the one for motion, so a motion file picked by mistake fails the tag
    // test and the step data stays as it is.
    load_editor_data(extension, preset, "Seq", preset.get_synth_seq(), std::move(completion));
}

} // namespace qvr_midi
