#pragma once

#include "editor/VireSection.h"

namespace qvr_tq::Vire
{

/** Effects bypass over effects routing. Message thread only. */
class FX : public UIComponent_Section
{
public:
    explicit FX(qvr_gui::SynthMain_Interface& page);
    ~FX() override;
    void resized() override;
};

} // namespace qvr_tq::Vire
