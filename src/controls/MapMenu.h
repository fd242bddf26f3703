#pragma once

#include "controls/UIControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace qvr_midi
{
class MIDIPort;
class MIDIProcessor;
class Parameter;
} // namespace qvr_midi

namespace qvr_gui
{

/** The right-hand mapping menu of a control and its result handler: built from the main
    window's mapping record when it opens, and carrying out the chosen entry through the mapping
    services, the parameter model and the MIDI engine when it closes. Also the two route lists
    behind the macro and modulation marks. Message thread only; the MIDI-learn callback it
    installs hands the learned key to the message thread. */
class MapMenu
{
public:
    /** Item ids of the mapping menu. */
    enum Id
    {
        reset_default = 1,
        reset_patch = 2,
        map_global_xy = 16,
        map_patch_xy = 32,
        map_custom = 48,
        unmap_global_xy = 128,
        unmap_patch_xy = 144,
        unmap_custom = 160,
        map_macro = 1024,
        unmap_macro = 2048,
        map_mod = 3072,
        unmap_mod = 4096,
        midi_learn = 10000,
        midi_unlearn = 10001,
        unmap_all = 10002
    };

    /** The mapping menu of `control`; null without a parameter or a listener. */
    static std::shared_ptr<MapMenu> build(UIControl& control);
    /** The list of the macro (or modulation) routes that reach the control's parameter; null
        without a parameter or a listener, or when the parameter is no such destination. */
    static std::shared_ptr<MapMenu> build_route_list(UIControl& control, bool modulation);

    /** Carries out the chosen item (0: dismissed, nothing happens). */
    void handle(int id);

    juce::PopupMenu menu;                      ///< the built menu
    int controller_key = -1;                   ///< the key learned for the control on port 2
    std::vector<int> macro_unmaps, mod_unmaps; ///< routes offered as "Unmap from" entries

private:
    MapMenu(UIControl& control);
    void build_main();
    void build_list(bool modulation);
    void handle_main(int id);
    void reset(bool to_default);
    void start_learn();
    void forget_learned();

    juce::Component::SafePointer<juce::Component> component;
    UIControl* control;
    qvr_midi::Parameter* parameter;
    std::weak_ptr<int> parameter_alive;
    UIControl::Listener* listener;
    qvr_midi::MIDIProcessor* processor = nullptr;
    qvr_midi::MIDIPort* port = nullptr;
    bool route_list = false, modulation_list = false;
};

} // namespace qvr_gui
