#pragma once

#include "editor/VireSection.h"

namespace qvr_tq::Vire
{

/** One of the four LFOs of a patch (or part). LFOs 1 and 2 switch between the free rate and the
    tempo-synced rate by their "/range"; LFOs 3 and 4 by "/sync" on the Zurezu, while on the
    Vire their sync rate greys the free rate out. The header button swaps LFO 1 with 3 (2 with
    4) where the page has two LFO places, or steps through all four where it has one. Message
    thread only. */
class LFO : public UIComponent_Section
{
public:
    /** LFO `index` (0 to 3) of `page`, its header in colour-table entry `colour_index`. */
    LFO(qvr_gui::SynthMain_Interface& page, int index, int colour_index);
    ~LFO() override;

    /** The header button: "1/3" or "2/4" with two LFO places, "1->4" with one. */
    void build_pages(bool flag) override;
    /** The text the header button should read in the current layout. */
    juce::String page_text() const;
    void notify_owner(int page, bool on) override;
    void resized() override;

    int index;                                    ///< 0 to 3
    juce::Component* sync_rate_control = nullptr; ///< bound to "/syncrate" (null when missing)
    juce::Component* rate_control = nullptr;      ///< bound to "/rate" (null when missing)

private:
    bool one_place() const;
    void layout_full();
    void layout_short();
};

} // namespace qvr_tq::Vire
