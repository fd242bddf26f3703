// The MIDI processor's side of the OSC link: the link itself, mirrored values, preset names, and
// the SysEx tap.
#include "midi/MIDIProcessor.h"

#include "midi/osc/OSCLink.h"
#include "midi/osc/OSCPresetNames.h"
#include "midi/PresetSeam.h"

namespace qvr_midi
{

// Gives the processor unique ownership of its OSC link, passes single parameter values and the
// preset list on to it, and swaps the SysEx callback under a mutex.
void MIDIProcessor::set_osc_link(std::unique_ptr<OSCLink> link)
{
    osc_link = std::move(link);
}

RemoteLink_Interface* MIDIProcessor::get_remote_link() const
{
    return osc_link.get();
}

bool MIDIProcessor::send_remote_value(int index)
{
    auto* parameter = parameter_at(index);
    if (parameter == nullptr || osc_link == nullptr || !osc_link->is_open())
        return false;
    return osc_link->send_param(parameter);
}

void MIDIProcessor::send_osc_names(bool send)
{
    if (!send)
        return;
    const auto* seam = preset_seam();
    // Without a seam the store is null as well, so the lambda can use both pointers unchecked.
    if (auto* store = seam != nullptr ? get_presets() : nullptr)
        send_osc_preset_names(this, seam->size(store),
                              [seam, store](int i) { return seam->name(seam->preset_at(store, i)); });
}

void MIDIProcessor::set_sysex_tap(SysexTap tap)
{
    // Built before the lock is taken, which keeps the allocation outside it. An empty function is
    // stored as null.
    auto shared = tap ? std::make_shared<const SysexTap>(std::move(tap)) : nullptr;
    std::lock_guard<std::mutex> lock(tap_mutex);
    sysex_tap = std::move(shared);
}

} // namespace qvr_midi
