#pragma once

namespace juce
{
class Component;
}

namespace qvr_midi
{
class Parameter;

/** One received control change after decoding: the controller key it addresses, its value and
    what is bound to the key on the port it came in on. */
struct DecodedController
{
    bool deliver = false; ///< the decode produced a value to apply
    int is_nrpn = 0;      ///< 1 when the value came through the NRPN data entry
    int key = -1;         ///< controller key, or -1
    int value = -1;       ///< received value (7-bit, or 14-bit NRPN); -1 when none
    int controller = -1;  ///< CC number of a plain controller, else -1
    int nrpn_msb = -1;    ///< NRPN number used, else -1
    int nrpn_lsb = -1;
    Parameter* parameter = nullptr;     ///< the parameter mapped to the key on the port
    juce::Component* control = nullptr; ///< the control bound to the key on the port
};

} // namespace qvr_midi
