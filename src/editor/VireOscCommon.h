#pragma once

#include "editor/VireSection.h"

namespace qvr_tq::Vire
{

/** The settings the three oscillators share: drift, noise filters and diverge in a tall row,
    key sync and tuning below. Message thread only. */
class OscCommon : public UIComponent_Section
{
public:
    explicit OscCommon(qvr_gui::SynthMain_Interface& page);
    ~OscCommon() override;
    void resized() override;
};

} // namespace qvr_tq::Vire
