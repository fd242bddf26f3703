// A user's move of one parameter, made on the model: what moving its control does, for the
// moves that come from elsewhere (a linked part, the XY pad). The control only shows the result.
#include "params/Parameter.h"
#include "params/Parameters.h"
#include "core/MessageThread.h"

namespace qvr_midi
{

bool Parameters::user_move(Parameter& p, int value)
{
    if (!qvr_app::on_message_thread())
        return false;
    // A control never leaves its range: a slider stops at its ends.
    value = juce::jlimit(p.min, juce::jmax(p.min, p.max), value);
    // A value never received nor sent counts as different, so that the first move always goes
    // out: the synthesizer may hold another value than the default.
    const bool unset = p.get_value() == unset_value;
    if (!unset && value == p.get_current_value())
        return false;
    // The parameter's control callback sees a user's move first; true means it took the move.
    if (p.control_callback && p.control_callback(value))
        return false;

    const bool sent =
        engine != nullptr && engine->set_param_and_send(p.index, value, p.aux_number, get_send_channel(p));
    p.set_val(value, true, true);
    // The control shows the value through its own path (an echo it sends back is expected and
    // skipped), then the page that shows the parameter takes the move as its own.
    update_ui(&p, p.get_current_value());
    if (p.move_follower)
    {
        const auto follower = p.move_follower; // the follower may rebind the parameter
        follower(value);
    }
    return sent;
}

} // namespace qvr_midi
