#pragma once

#include "editor/VireSection.h"
#include "pages/Envelope.h"

namespace qvr_tq::Vire
{

/** The Animate section: the synthesizer's two animate buttons, each with its attack and release
    and a small attack-release envelope under the button. The "A/B" compare does nothing here.
    Message thread only. */
class Animate : public UIComponent_Section
{
public:
    explicit Animate(qvr_gui::SynthMain_Interface& page);
    ~Animate() override;

    void resized() override;
    /** Nothing to compare. */
    void process_ab(bool, bool) override {}

    qvr_gui::Envelope envelope1, envelope2;
};

} // namespace qvr_tq::Vire
