/*
 * Packs a controller's channel, number and NRPN bytes into one integer key, and turns keys and raw
 * messages into display text. Each channel block holds the 128 CCs first, then one run of keys per
 * NRPN MSB. A key can only be read back with the layout that built it.
 */
#include "midi/ControllerKeys.h"

namespace qvr_midi
{

int controller_key(const KeyLayout& layout, int channel, int number, int nrpn_msb, int data_msb) noexcept
{
    if (number < 0 || number > 127 || nrpn_msb > layout.highest_nrpn_msb || nrpn_msb < -1)
        return -1;
    if (channel != -1 && (channel < 1 || channel > 16))
        return -1;
    const int base = channel == -1 ? 0 : (channel - 1) * layout.channel_block();
    if (nrpn_msb == -1)
        return base + number;
    if (!layout.wide)
        return base + 128 + 128 * nrpn_msb + number;
    // The first 128 keys of a wide run belong to NRPNs without a data MSB; data MSB 0 starts 128
    // keys later.
    if (data_msb < 0)
        return base + 16512 * nrpn_msb + 128 + number;
    if (data_msb > 127)
        return -1;
    return base + 16512 * nrpn_msb + 256 + 128 * data_msb + number;
}

juce::String describe_controller_key(const KeyLayout& layout, int key, int channel)
{
    const int block = layout.channel_block();
    const int width = layout.run_width();
    const int ch = key / block;
    int r = key - ch * block;
    int m = -1, d = -1;
    if (r >= 128)
    {
        m = (r - 128) / width;
        r -= m * width + 128;
        if (layout.wide)
        {
            // Wide key 645 arrives here with r = 517, so d = 517 / 128 - 1 = 3 and r becomes 5; an
            // r below 128 gives d = -1, no data MSB.
            d = r / 128 - 1;
            r %= 128;
        }
    }
    if (channel == -1)
        channel = ch;
    if (m == -1)
        return "CC " + juce::String(channel + 1) + "-" + juce::String(r);
    if (layout.wide && d != -1)
        return "NRPN " + juce::String(channel + 1) + "-" + juce::String(m) + "/" + juce::String(r) + "-" +
               juce::String(d);
    return "NRPN " + juce::String(channel + 1) + "-" + juce::String(m) + "/" + juce::String(r);
}

juce::String describe_message(const juce::MidiMessage& message)
{
    const auto* raw = message.getRawData();
    const int size = message.getRawDataSize();
    const int status = size > 0 ? raw[0] : 0;
    const int channel = status < 0xF0 ? (status & 0x0F) + 1 : 0;
    return "CC " + juce::String(channel) + "-" + juce::String(size > 1 ? raw[1] : 0);
}

} // namespace qvr_midi
