#pragma once

#include "editor/VireSection.h"

namespace qvr_tq::Vire
{

/** The chorus: type over mode, rate over low-pass, depth over high-pass, feedback over level. Message thread
 * only. */
class Chorus : public UIComponent_Section
{
public:
    explicit Chorus(qvr_gui::SynthMain_Interface& page);
    ~Chorus() override;
    void resized() override;
};

} // namespace qvr_tq::Vire
