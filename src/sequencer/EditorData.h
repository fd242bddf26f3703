#pragma once
// The per-preset editor data: parameter motion and the note step sequence.

#include "sequencer/MotionData.h"
#include "sequencer/SynthSeqData.h"
