#pragma once

#include "editor/VireSection.h"

namespace qvr_tq::Vire
{

/** The Zurezu multi: mode, active part, split, and octave and level of parts A and B. Only the
    page of the multi's first part builds its controls; elsewhere the section stays empty.
    Message thread only. */
class Multi : public UIComponent_Section
{
public:
    explicit Multi(qvr_gui::SynthMain_Interface& page);
    ~Multi() override;
    void resized() override;
};

} // namespace qvr_tq::Vire
