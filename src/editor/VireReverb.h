#pragma once

#include "editor/VireSection.h"

namespace qvr_tq::Vire
{

/** The reverb: type, time, modulation, modulation rate and size, then damping, filters, pre-delay and level.
 * Message thread only. */
class Reverb : public UIComponent_Section
{
public:
    explicit Reverb(qvr_gui::SynthMain_Interface& page);
    ~Reverb() override;
    void resized() override;
};

} // namespace qvr_tq::Vire
