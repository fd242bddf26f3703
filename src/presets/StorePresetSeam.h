#pragma once

#include "midi/PresetSeam.h"

namespace qvr_midi
{

/** The MIDI engine's preset seam over the real preset stores (`Presets`, `Preset`, and `Tuning`
    for the tuning tables). It keeps no state: one instance serves every engine. */
const PresetSeam& store_preset_seam();

} // namespace qvr_midi
