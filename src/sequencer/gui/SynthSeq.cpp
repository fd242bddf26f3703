/*
 * Holds one working sequence that the step bank edits in place through a pointer, so page and bank
 * share the same object. Loading and pasting overwrite it and hand it to the bank again, while
 * copying and storing read from it. A configuration with tracks has to be set first, or copy_from
 * and copy_to do nothing.
 */
#include "sequencer/gui/SynthSeq.h"

#include "core/Interfaces.h"
#include "core/Layout.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"
#include "presets/FileIO.h"
#include "presets/Preset.h"
#include "presets/Presets.h"

#include <algorithm>

namespace qvr_gui
{

SynthSeq::SynthSeq(qvr_app::AudioApp_Interface* application) : SequencePage_Base(application, "SynthSeq")
{
    set_body(bank);
    bank.add_listener(this);
}

SynthSeq::~SynthSeq()
{
    bank.remove_listener(this);
}

void SynthSeq::configure(const qvr_midi::SynthSeqConfig& configuration)
{
    bank.configure(configuration);
    config = bank.config;
    bank.set_data(&working);
}

void SynthSeq::copy_from(const qvr_midi::SynthSeqData& sequence)
{
    if (config.tracks == 0)
        return;
    working = sequence;
    bank.set_data(&working);
    set_send_colour(sent_colour);
}

void SynthSeq::copy_to(qvr_midi::SynthSeqData& sequence) const
{
    // Without tracks the target keeps its own sequence instead of being overwritten by an
    // unconfigured working copy.
    if (config.tracks == 0)
        return;
    sequence = working;
}

void SynthSeq::copy_to_clipboard()
{
    clipboard = working;
}

void SynthSeq::paste_from_clipboard()
{
    working = clipboard;
    bank.set_data(&working);
}

bool SynthSeq::has_data(qvr_midi::Preset& preset) const
{
    return preset.get_synth_seq() != nullptr;
}

void SynthSeq::load_file(qvr_midi::Preset& preset, std::function<void(bool)> done)
{
    qvr_midi::FileIO::load_single_synth_seq("xml", preset, std::move(done));
}

void SynthSeq::save_file(qvr_midi::Preset& preset)
{
    qvr_midi::FileIO::save_single_synth_seq("xml", preset, {});
}

} // namespace qvr_gui
