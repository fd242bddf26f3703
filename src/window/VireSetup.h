#pragma once

#include "window/Setup.h"

namespace qvr_tq::Vire
{

/** The settings panel of the Vire and Zurezu edition: the framework panel with this edition's
    options (one channel combo "MIDI Ch"; in Zurezu mode three, "Global", "Part A" and "Part B",
    bound to port 0's channels 0, 1 and 2), the operation modes "Vire" and "Zurezu", and the
    program-change toggles named "Track Prog Change" and "Refresh after PC". Message thread. */
class Setup : public qvr_gui::Setup
{
public:
    /** The panel of `application`. */
    explicit Setup(qvr_app::AudioApp_Interface* application);

    /** The options this edition hands to the framework panel (Vire mode). */
    static Options make_options();
};

} // namespace qvr_tq::Vire
