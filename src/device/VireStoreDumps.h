#pragma once

#include <juce_core/juce_core.h>

namespace qvr_app
{
class AudioApp_Interface;
}

namespace qvr_tq::Vire
{
class Sysex_Processor;

/** Stores a received patch or multi image (the dispatcher's store hook, MIDI input thread).
    A memory dump (index 0 or more) goes into that entry of the application's store of its kind
    (the multi store for kind 2, else the current preset store, or the patch store when the
    current one holds another kind): the image is copied into the entry, decoded into its values,
    and the entry takes the name from the image. An edit-buffer dump (index -1) becomes the
    format's own data, from which the parameters take it. Answers false when there is no such
    entry or format. */
bool store_received_dump(qvr_app::AudioApp_Interface* app, Sysex_Processor& sysex, int kind, int index,
                         const juce::uint8* image, int length);

} // namespace qvr_tq::Vire
