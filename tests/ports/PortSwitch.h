#pragma once
// Switching a logical port to another device the way the settings panel does it, and starting the
// instance again on the same data root and devices.
#include "BridgeRig.h"

namespace tq_ports
{

/** The index of the entry named `name` in the port's device list, or -1. */
inline int entry_index(const qvr_midi::MIDIPort& port, const juce::String& name)
{
    const auto list = port.get_device_list();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->name == name)
            return (int)i;
    return -1;
}

/** The settings panel's choice of a device entry: both sides of the port are closed, the entry's
    input opens (and its output unless `input_only`), and the port records the name. */
inline bool select_device(qvr_midi::MIDIProcessor& mp, int port, const juce::String& name, bool input_only)
{
    auto* p = mp.get_port(port);
    const int entry = entry_index(*p, name);
    if (entry < 1)
        return false;
    mp.close_input(port, true);
    mp.close_output(port, true);
    bool opened = mp.open_input_by_index(port, entry);
    if (!input_only && opened)
        opened = mp.open_output_by_index(port, entry);
    if (opened)
        p->set_wanted_device(name);
    return opened;
}

/** Ends the rig's instance and starts a new one on the same data root and devices (the next
    session of the same user). */
inline void restart(tq_bridge::BridgeRig& rig)
{
    rig.processor->removeListener(&rig.host);
    rig.processor.reset();
    rig.app = nullptr;
    rig.processor = rig.make_instance();
    rig.app = rig.processor->get_app();
}

} // namespace tq_ports
