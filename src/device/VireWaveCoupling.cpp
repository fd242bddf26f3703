/*
 * Converts between the model's one wave value per oscillator and the pair of parameters the
 * synthesizer keeps. Outgoing, send_wave splits a value of 4 or more into two forced NRPN sends;
 * incoming, received folds the pair back into one value. Both recognise a wave parameter by its
 * path alone and reach its partner through the parameter seam. A thread-local flag spans the first
 * of the two sends, so that a nested call on that thread does not split again.
 */
#include "device/VireWaveCoupling.h"

#include "midi/MIDIProcessor.h"
#include "midi/ParameterSeam.h"

namespace qvr_tq::Vire
{
namespace
{
/** "/oscN/" with N 1 to 3, optionally behind a part prefix "/t1" or "/t2". */
bool is_oscillator_member(const juce::String& path, const char* member)
{
    // For "/t2/osc3/wave" the last slash is at 8: the member is "wave" and the head "/t2/osc3",
    // which becomes "/osc3" once the three prefix characters are dropped.
    const int slash = path.lastIndexOfChar('/');
    if (slash < 0 || path.substring(slash + 1) != member)
        return false;
    auto head = path.substring(0, slash);
    if (head.startsWith("/t1/") || head.startsWith("/t2/"))
        head = head.substring(3);
    return head == "/osc1" || head == "/osc2" || head == "/osc3";
}

/** Re-entered sends of the wave itself (the "/wave" 4 of a split) take the normal path. */
thread_local bool splitting = false;
} // namespace

Wave_Coupling::Role Wave_Coupling::role_of(const juce::String& path)
{
    if (is_oscillator_member(path, "wave"))
        return Role::wave;
    if (is_oscillator_member(path, "wavemore"))
        return Role::wavemore;
    return Role::none;
}

juce::String Wave_Coupling::partner_of(const juce::String& path)
{
    switch (role_of(path))
    {
    case Role::wave:
        return path + "more";
    case Role::wavemore:
        return path.dropLastCharacters(4);
    case Role::none:
        break;
    }
    return {};
}

bool Wave_Coupling::send_wave(qvr_midi::MIDIProcessor& engine, int port, int channel, qvr_midi::Parameter& wave,
                              int value, bool& handled)
{
    handled = false;
    auto* seam = engine.get_parameter_seam();
    if (splitting || value < 4 || seam == nullptr)
        return false;
    const auto info = seam->get_midi_info(wave);
    if (role_of(info.path) != Role::wave)
        return false;
    auto* more = seam->find_parameter(partner_of(info.path));
    if (more == nullptr)
        return false;
    // From here on a false answer means that a send failed; before this point it leaves the value
    // to the normal send.
    handled = true;
    const auto [wave_value, more_value] = split(value);
    // The first half of a split is itself 4, which passes the value test above, so without the
    // flag a re-entered call would split it again.
    splitting = true;
    const bool first = engine.output_nrpn(port, channel, info.index, seam->get_midi_val(wave, wave_value), true);
    splitting = false;
    // Sent even when the first send failed.
    const bool second = engine.output_nrpn(port, channel, seam->get_midi_info(*more).index,
                                           seam->get_midi_val(*more, more_value), true);
    return first && second;
}

int Wave_Coupling::received(qvr_midi::ParameterSeam& seam, qvr_midi::Parameter& parameter, int value)
{
    const auto info = seam.get_midi_info(parameter);
    const auto role = role_of(info.path);
    if (role == Role::none)
        return value;
    auto* partner = seam.find_parameter(partner_of(info.path));
    if (partner == nullptr)
        return value;
    if (role == Role::wave)
    {
        // "/wave" 4: the waveform is the one "/wavemore" selects.
        const int more = seam.get_value(*partner);
        // With a partner value of 20 and a wave maximum of 60, a received 4 becomes 20; a partner
        // value of 3 leaves it at 4.
        return value == 4 && more >= 4 && more <= info.max ? more : value;
    }
    // "/wavemore" while the oscillator plays an extended wave: the model's wave follows.
    auto& wave = *partner;
    const auto wave_info = seam.get_midi_info(wave);
    if (seam.get_value(wave) > 3 && value >= wave_info.min && value <= wave_info.max &&
        seam.set_val(wave, value, false, true))
        seam.set_awaiting_update(wave, true, false);
    return value;
}

} // namespace qvr_tq::Vire
