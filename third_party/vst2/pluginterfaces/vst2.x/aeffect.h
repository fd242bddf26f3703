// Forwarding header: JUCE's VST2 wrapper looks for the VST2 API here. We build it
// against Debian's fst-dev, a free (GPL-3+) reimplementation of that API.
#pragma once
#include <pluginterfaces/fst/aeffect.h>
