#pragma once

#include "editor/VireSection.h"

#include <array>

namespace qvr_midi
{
class Parameter;
}

namespace qvr_tq::Vire
{

/** One of the three FM routes between the oscillators (FM 1: oscillator 3 into 1, FM 2: 1 into
    2, FM 3: 2 into 3). On the Vire the synthesizer realises a route through three slots of its
    modulation matrix (3 x index + 8 to + 10): switching FM on claims them (asking before it
    overwrites slots in use) and makes the three amount knobs move with the slots' depths;
    switching it off clears them. Only the user's own switching acts: a patch load or a value
    from the synthesizer never rewrites the slots. On the Zurezu the FM amounts are plain
    parameters. Message thread only. */
class FM : public UIComponent_Section
{
public:
    /** FM `index` (0 to 2) of `page`. */
    FM(qvr_gui::SynthMain_Interface& page, int index);
    ~FM() override;

    /** The route names of the three sections, as the matrix's destination list names them. */
    static const char* route_name(int index);
    /** The first modulation-matrix slot (1-based) of a section: 3 x index + 8. */
    static int first_slot(int index) { return 3 * index + 8; }
    /** The question asked before slots in use are overwritten. */
    static juce::String overwrite_message(int index);

    /** The switch was moved by the user to `value`: claims or clears the slots. Answers false. */
    bool enable_changed(int value);
    /** The continuation of the question: with a non-zero result writes the slots and links the
        knobs to their depths; with 0 switches FM off again and leaves the slots as they are. */
    void claim_mod_slots(int result);

    /** After the user moved a control of the section: the enable switch claims or clears. */
    bool value_changed(int index, int value) override;
    void resized() override;

    int index;            ///< 0 to 2
    int part = -1;        ///< the page's part (-1 for the single patch)
    int route_value = -1; ///< the route's position in the destination names, -1 when absent
    qvr_midi::Parameter* enable_param = nullptr;  ///< "/enable" (Vire only)
    qvr_midi::Parameter* manual_param = nullptr;  ///< "/manual": the amount
    qvr_midi::Parameter* modenv2_param = nullptr; ///< "/modenv2": the amount by mod envelope 2
    qvr_midi::Parameter* lfo2_param = nullptr;    ///< "/lfo2": the amount by LFO 2

private:
    /** Source 1, source 2, destination and depth of slot `slot`; all null unless all exist. */
    std::array<qvr_midi::Parameter*, 4> slot_parameters(int slot) const;
    /** Sets a slot parameter, sends it when it changed. */
    void write(qvr_midi::Parameter* parameter, int value);
    /** The knob sliders get values of their own again. */
    void unlink_knobs();
};

} // namespace qvr_tq::Vire
