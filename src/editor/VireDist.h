#pragma once

#include "editor/VireSection.h"

namespace qvr_tq::Vire
{

/** The distortion level, a single knob (a vertical fader on phone and tablet). Message thread only. */
class Dist : public UIComponent_Section
{
public:
    explicit Dist(qvr_gui::SynthMain_Interface& page);
    ~Dist() override;
    void resized() override;
};

} // namespace qvr_tq::Vire
