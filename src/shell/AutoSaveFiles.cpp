// The whole-state and sequencer documents of the auto-save.
#include "shell/AutoSave.h"

#include "midi/MIDIProcessor.h"
#include "presets/FileIO.h"
#include "shell/AudioApp_Base.h"
#include "core/LogFile.h"

namespace qvr_audio_app
{
namespace
{
/** Puts the MIDI processor's current kind and part back as they were before a state was
    written or read. */
class KeepLoadTarget
{
public:
    // A null processor leaves kind and part at -1, and the destructor then restores nothing.
    explicit KeepLoadTarget(qvr_midi::MIDIProcessor* processor) : mp(processor)
    {
        if (mp != nullptr)
        {
            kind = mp->current_kind.load();
            part = mp->current_part.load();
        }
    }
    ~KeepLoadTarget()
    {
        // Restores only a complete pair: if either saved value is -1, both fields stay as the save
        // or load left them.
        if (mp != nullptr && mp->get_sysex_processor() != nullptr && kind != -1 && part != -1)
        {
            mp->current_kind = kind;
            mp->current_part = part;
        }
    }
    KeepLoadTarget(const KeepLoadTarget&) = delete;
    KeepLoadTarget& operator=(const KeepLoadTarget&) = delete;

private:
    qvr_midi::MIDIProcessor* mp;
    int kind = -1, part = -1;
};

// Answers null both when the file cannot be opened, without a log entry, and when it does not
// parse, after logging the parser's error; the callers treat the two alike.
std::unique_ptr<juce::XmlElement> read_document(const juce::File& file)
{
    juce::FileInputStream stream(file);
    if (!stream.openedOk())
        return nullptr;
    juce::String error;
    auto root = qvr_midi::FileIO::parse_document(stream, error);
    if (root == nullptr)
        qvr_app::LogFile::write("Cannot read " + file.getFullPathName() + ": " + error);
    return root;
}
} // namespace

// Answers false without touching the file when the application has no state; otherwise the answer
// is that of the file write.
bool AutoSave::write_state_file(AudioApp_Base& app, const juce::File& file, bool with_settings)
{
    const auto* state = app.get_app_state();
    if (state == nullptr)
        return false;
    auto* mp = app.get_midi_processor();
    // Lives until the function returns, so kind and part are put back after save_xml and the file
    // write.
    KeepLoadTarget keep(mp);

    // The root tag is the application name, which read_state_file compares before it loads
    // anything.
    juce::XmlElement root(state->get_app_name());
    // The settings switches last this one write: a later host save must not carry settings.
    const bool previous_switch = mp != nullptr && mp->save_with_settings;
    if (mp != nullptr)
        mp->save_with_settings = with_settings;
    // The application has its own properties switch beside the processor's; both take
    // with_settings for the call and then get their former values back.
    const bool previous = app.include_properties_write;
    app.include_properties_write = with_settings;
    app.save_xml(root);
    app.include_properties_write = previous;
    if (mp != nullptr)
        mp->save_with_settings = previous_switch;
    return qvr_midi::FileIO::write_xml(file, root);
}

bool AutoSave::read_state_file(AudioApp_Base& app, const juce::File& file, bool with_settings)
{
    const auto* state = app.get_app_state();
    if (state == nullptr)
        return false;
    auto root = read_document(file);
    if (root == nullptr)
        return false;
    if (!root->hasTagName(state->get_app_name()))
    {
        // A state of the other operation mode: the application stays as it is.
        app.log("Cannot Load " + file.getFileName() + ": it holds " + root->getTagName());
        return false;
    }

    auto* mp = app.get_midi_processor();
    // Taken only after the file has parsed and its tag matched, so a rejected file changes neither
    // the switches nor the kind and part.
    KeepLoadTarget keep(mp);
    const bool previous_switch = mp != nullptr && mp->load_with_settings;
    if (mp != nullptr)
        mp->load_with_settings = with_settings;
    const bool previous = app.include_properties_read;
    app.include_properties_read = with_settings;
    app.load_xml(*root);
    app.include_properties_read = previous;
    if (mp != nullptr)
        mp->load_with_settings = previous_switch;
    return true;
}

bool AutoSave::write_seq_file(const juce::File& file, qvr_app::Sequencer_Interface* sequencer,
                              qvr_app::PatternSequencer_Interface* pattern)
{
    if (sequencer == nullptr && pattern == nullptr)
        return false;
    juce::XmlElement root("Sequencer");
    // A child is written only for an object that exists, so with a sequencer alone the root holds
    // just Seq.
    if (sequencer != nullptr)
        sequencer->save_xml(*root.createNewChildElement("Seq"));
    if (pattern != nullptr)
        pattern->save_xml(*root.createNewChildElement("PatternSeq"));
    return qvr_midi::FileIO::write_xml(file, root);
}

bool AutoSave::read_seq_file(const juce::File& file, qvr_app::Sequencer_Interface* sequencer,
                             qvr_app::PatternSequencer_Interface* pattern)
{
    auto root = read_document(file);
    if (root == nullptr || !root->hasTagName("Sequencer"))
        return false;
    // A child is loaded only when both it and its object are present; a file with just PatternSeq
    // leaves the sequencer untouched, and the answer is still true.
    if (const auto* seq = root->getChildByName("Seq"); seq != nullptr && sequencer != nullptr)
        sequencer->load_xml(*seq);
    if (const auto* seq = root->getChildByName("PatternSeq"); seq != nullptr && pattern != nullptr)
        pattern->load_xml(*seq);
    return true;
}

} // namespace qvr_audio_app
