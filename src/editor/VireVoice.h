#pragma once

#include "editor/VireSection.h"

namespace qvr_tq::Vire
{

/** The voice settings: polyphony mode, unison, spread, octave, detune, pan, glide and, on the
    Zurezu, the audio input. Its header buttons open the modulation matrix ("Mod"), the FM view
    ("FM") and, on the Zurezu's first part, the multi ("Multi"). Message thread only. */
class Voice : public UIComponent_Section
{
public:
    explicit Voice(qvr_gui::SynthMain_Interface& page);
    ~Voice() override;
    /** Hands the page the view the button names: 0 "Mod", 1 "FM", 2 "Multi". */
    void notify_owner(int page, bool on) override;
    void resized() override;
};

} // namespace qvr_tq::Vire
