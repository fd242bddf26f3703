#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace qvr_midi
{

/** How controller keys are laid out: the highest NRPN MSB that has keys and whether keys also
    carry a data MSB (the wide layout). Narrow with the defaults gives 8192 keys per channel. */
struct KeyLayout
{
    int highest_nrpn_msb = 62;
    bool wide = false;

    /** Keys per NRPN MSB: 128 narrow, 16512 (129 x 128) wide. */
    int run_width() const noexcept { return wide ? 16512 : 128; }

    /** Keys per channel: the 128 CCs and one run per NRPN MSB. */
    int channel_block() const noexcept { return (highest_nrpn_msb + 1) * run_width() + 128; }

    /** Keys of one port: 16 channel blocks. */
    int keys_per_port() const noexcept { return (highest_nrpn_msb + 1) * run_width() * 16 + 2048; }
};

/** The key of a controller: `number` is the CC number or the NRPN LSB, `nrpn_msb` -1 for a CC;
    `data_msb` counts only in the wide layout; `channel` 1 to 16, or -1 for the channel-less key.
    Answers -1 for an MSB above the layout's highest or any other invalid input. */
int controller_key(const KeyLayout& layout, int channel, int number, int nrpn_msb, int data_msb) noexcept;

/** The text of a key: "CC 2-7", "NRPN 1-0/0" or, wide with a data MSB, "NRPN 1-0/5-3".
    `channel` is 0-based; -1 takes it from the key. */
juce::String describe_controller_key(const KeyLayout& layout, int key, int channel);

/** "CC " + channel (1 to 16, 0 for a system message) + "-" + data byte 1. */
juce::String describe_message(const juce::MidiMessage& message);

} // namespace qvr_midi
