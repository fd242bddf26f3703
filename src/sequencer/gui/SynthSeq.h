#pragma once

#include "sequencer/SynthSeqData.h"
#include "sequencer/gui/MultiStepBank.h"
#include "sequencer/gui/SequencePage_Base.h"

#include <optional>
#include <vector>

namespace qvr_midi
{
class Preset;
}

namespace qvr_gui
{

/** The step-sequencer page: "Send", "Copy", "Paste", "Load" and "Save" beside the step bank. The
    bank edits the page's working copy of the sequence in place; the page's listener (the main
    window) moves it into and out of the current preset and sends the preset. Unsent edits paint
    "Send" red. Message thread only. */
class SynthSeq : public SequencePage_Base, public MultiStepBank::Listener
{
public:
    /** What the main window does for the page. */
    using Listener = SequencePage_Base::Listener;

    /** An unconfigured page of `app` (may be null in tests that give no application). */
    explicit SynthSeq(qvr_app::AudioApp_Interface* app = nullptr);
    ~SynthSeq() override;

    /** Configures the bank with `configuration` and keeps a copy. */
    void configure(const qvr_midi::SynthSeqConfig& configuration);
    /** Copies `sequence` into the working copy, shows it and paints "Send" grey; nothing when
        the configuration has no tracks. The main window's load_from_preset. */
    void copy_from(const qvr_midi::SynthSeqData& sequence);
    /** Copies the working copy into `sequence`; nothing when the configuration has no tracks.
        The main window's store_to_preset. */
    void copy_to(qvr_midi::SynthSeqData& sequence) const;
    /** The working copy becomes the reference of the page's edited mark: the sequence of the
        patch as it was applied or stored. */
    void take_reference() { reference = working; }
    bool differs_from_reference() const override
    {
        return config.tracks != 0 && reference.has_value() && !(working == *reference);
    }
    void step_changed(int, int, int) override { edited(); }
    void setting_changed(int, int) override { edited(); }
    void step_on_changed(int, bool) override { edited(); }
    void step_active_changed(int, bool) override { edited(); }

    MultiStepBank bank;                 ///< the editing body
    qvr_midi::SynthSeqConfig config;    ///< the configuration given to configure
    qvr_midi::SynthSeqData working;     ///< the sequence being edited
    qvr_midi::SynthSeqData clipboard;   ///< the sequence held by "Copy"
    /** The patch's sequence the page compares with (take_reference); none before the first. */
    std::optional<qvr_midi::SynthSeqData> reference;

private:
    void copy_to_clipboard() override;
    void paste_from_clipboard() override;
    bool has_data(qvr_midi::Preset& preset) const override;
    void load_file(qvr_midi::Preset& preset, std::function<void(bool)> done) override;
    void save_file(qvr_midi::Preset& preset) override;
    /** A loaded file leaves the page marked edited until it is sent. */
    void file_loaded() override { edited(); }
};

} // namespace qvr_gui
