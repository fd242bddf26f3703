#pragma once

#include <juce_core/juce_core.h>

#include <utility>

namespace qvr_midi
{
class MIDIProcessor;
class Parameter;
class ParameterSeam;
} // namespace qvr_midi

namespace qvr_tq::Vire
{

/** The coupling of an oscillator's two wave parameters, in one place for every path that moves
    them: the image codec, the engine's controller sends (editor, host automation,
    set_param_and_send), received controllers and the oscillator section.

    The synthesizer keeps two values per oscillator: "/wave" (0-3 the basic waveforms, 4 meaning
    that "/wavemore" selects the waveform) and "/wavemore" (4 and above). The model keeps one
    value per oscillator under "/wave", in one numbering of the basic and the extended waves. */
class Wave_Coupling
{
public:
    /** What a parameter is to the coupling. */
    enum class Role
    {
        none,
        wave,    ///< an oscillator's "/wave" ("/osc1/wave", "/t2/osc3/wave", ...)
        wavemore ///< an oscillator's "/wavemore"
    };

    /** The role of a parameter path. */
    static Role role_of(const juce::String& path);

    /** The path of the other parameter of the pair ("/osc1/wave" <-> "/osc1/wavemore"). */
    static juce::String partner_of(const juce::String& path);

    /** The model value of a wave byte and a wavemore byte: the wave below 4, else the wavemore. */
    static int merge(int wave, int wavemore) noexcept { return wave < 4 ? wave : wavemore; }

    /** The wave byte (capped at 4) and the wavemore byte (at least 4) of a model value. */
    static std::pair<int, int> split(int value) noexcept
    {
        return {value < 4 ? value : 4, value > 4 ? value : 4};
    }

    /** Both engine operations reach the parameters through the engine's parameter seam.

        Sends a model value of a "/wave" parameter as the synthesizer takes it. A value of 4 or
        more goes out as "/wave" 4, then "/wavemore" with its wire value for the model value, both
        forced, on the port and channel given; answers whether both went out. A value below 4 is
        not handled here (answers false with `handled` false): the normal send follows. */
    static bool send_wave(qvr_midi::MIDIProcessor& engine, int port, int channel, qvr_midi::Parameter& wave,
                          int value, bool& handled);

    /** A controller received for a wave parameter: the model value `value` (already in value
        units) of `parameter`. For "/wave" 4 the model takes the oscillator's "/wavemore" (when it
        is 4 or more and in the wave's range): `value` is replaced by it. For "/wavemore" while the wave shows
        an extended wave (above 3), "/wave" takes the value too (when in its range; marked for the
        next control refresh). Answers the value the received parameter takes. */
    static int received(qvr_midi::ParameterSeam& seam, qvr_midi::Parameter& parameter, int value);
};

} // namespace qvr_tq::Vire
