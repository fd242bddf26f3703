#pragma once

#include "editor/VireSection.h"

namespace qvr_tq::Vire
{

/** The delay: its time shown free or synchronised by "/sync" (the two controls share one
    place), filters, slew, level, and with the firmware 2.1 parameters type and output. Message
    thread only. */
class Delay : public UIComponent_Section
{
public:
    explicit Delay(qvr_gui::SynthMain_Interface& page);
    ~Delay() override;
    void resized() override;
};

} // namespace qvr_tq::Vire
