#pragma once

#include "editor/VireSection.h"
#include "pages/Envelope.h"

namespace qvr_tq::Vire
{

/** An envelope section (the amp envelope and the two modulation envelopes): the stage faders
    delay to release in six columns and velocity, trigger and repeats (and loop in Zurezu mode)
    stacked in a seventh, with the graphical envelope over the stage columns as the display
    settings "show_env" and "show_env_controls" ask. Message thread only. */
class Env : public UIComponent_Section
{
public:
    /** Envelope `index` (0 to 2, path "/env1" to "/env3") of `page`, coloured by colour-table
        entry `colour`, titled `name`. */
    Env(qvr_gui::SynthMain_Interface& page, int index, int colour, const juce::String& name);
    ~Env() override;

    void resized() override;
    /** The header's "1->3" button: the page shows the next envelope section. */
    void notify_owner(int page, bool on) override;
    /** The framework's compare; the envelope cannot be dragged while comparing. */
    void process_ab(bool on, bool silent) override;
    /** "1->3" on phone and tablet (unless the tablet sub-page is 2), else no page buttons. */
    void build_pages(bool relayout) override;

    /** The creation positions of the six stage controls, delay to release. */
    std::vector<int> stage_order() const;

    qvr_gui::Envelope envelope;
};

} // namespace qvr_tq::Vire
