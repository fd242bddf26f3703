#pragma once

#include "editor/VireSection.h"

namespace qvr_tq::Vire
{

/** The filter section: frequency, resonance, shape, slope, drives, key tracking and the four
    modulation-depth shortcuts into the filter, in four rows of three. In Zurezu mode a fifth row
    holds the dual filter and its separation, which are usable only with the dual shape (3); the
    slope is usable only without it, and choosing the dual shape sets the slope to 0 first.
    Message thread only. */
class Filter : public UIComponent_Section
{
public:
    /** The filter section of `page`. */
    explicit Filter(qvr_gui::SynthMain_Interface& page);
    ~Filter() override;

    /** -101 refreshes the title; commands from -99 up are a filter shape value (Zurezu mode). */
    void handleCommandMessage(int command) override;
    void resized() override;

    /** The section's control bound to `p`, or null. */
    juce::Component* control_for(qvr_midi::Parameter* p);

    qvr_midi::Parameter* dual_param = nullptr;     ///< "/dual" (Zurezu mode)
    qvr_midi::Parameter* dual_sep_param = nullptr; ///< "/dual_sep" (Zurezu mode)
    qvr_midi::Parameter* slope_param = nullptr;    ///< "/slope" (Zurezu mode)

private:
    void shape_changed(int shape);
};

} // namespace qvr_tq::Vire
