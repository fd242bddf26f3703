#pragma once

#include "editor/VireSection.h"

namespace qvr_tq::Vire
{

/** The arpeggiator: on, gate, type, sync rate, swing, rhythm, octave, chance, key latch, key
    sync and, on the Zurezu, velocity. On the desktop its header buttons open the wavetable view
    ("Wave") and the Animate section ("Animate"). Message thread only. */
class Arp : public UIComponent_Section
{
public:
    explicit Arp(qvr_gui::SynthMain_Interface& page);
    ~Arp() override;
    void resized() override;
};

} // namespace qvr_tq::Vire
