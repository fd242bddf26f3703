#pragma once

#include "editor/VireSection.h"

namespace qvr_tq::Vire
{

/** The mixer: oscillator, gain, ring, noise, patch and effects levels, three columns of three,
    or one row of nine where the page is short (phone, tablet sub-pages 3 and 4). Message thread
    only. */
class Mixer : public UIComponent_Section
{
public:
    explicit Mixer(qvr_gui::SynthMain_Interface& page);
    ~Mixer() override;
    /** Whether the nine controls go into one row in the current layout. */
    bool one_row() const;
    void resized() override;
};

} // namespace qvr_tq::Vire
