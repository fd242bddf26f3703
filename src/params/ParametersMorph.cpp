// Morph: every morphable parameter moves between its values in two presets as the morph slider
// moves; each changed value is sent singly.
#include "params/Parameters.h"

#include "platform/Clock.h"

#include <cmath>
#include <cstdlib>

namespace qvr_midi
{

namespace
{
/** A morph pause longer than this rebuilds the list (the presets may have changed meanwhile). */
constexpr juce::uint32 morph_list_max_age_ms = 250;

/** The engine's pause after one single send. */
void wait_inter_message_delay(ParameterEngine& engine)
{
    const int delay = engine.get_inter_message_delay();
    if (delay <= 0)
        return;
    auto* event = engine.get_send_event();
    if (delay < 10 && event != nullptr)
        event->wait(delay);
    else
        juce::Thread::sleep(delay);
}
} // namespace

int Parameters::read_image_value(const PresetValues& preset, const Parameter& p) const
{
    int size = 0;
    const auto* data = preset.get_sysex_data(size);
    const int at = p.sysex_offset;
    if (data == nullptr || at < 0 || at >= size)
        return unset_value;

    int raw = data[at];
    if (p.type == 10 || p.type == 11 || p.type == 16 || p.type == 17)
    {
        if (at + 1 >= size)
            return unset_value; // the second byte lies past the image
        if (p.type == 10 || p.type == 11)
            raw = data[at] * 2 + (data[at + 1] != 0 ? 1 : 0);
        else
            raw = data[at] | data[at + 1] << 8;
    }
    return p.midi_to_val(raw, true);
}

void Parameters::build_morph_list(PresetValues* p1, PresetValues* p2)
{
    if (p1 != nullptr)
        p1->encode_image();
    if (p2 != nullptr)
        p2->encode_image();
    morph_list.clear();
    morph_pair[0] = p1;
    morph_pair[1] = p2;
    morph_list_built = true;
    if (p1 == nullptr || p2 == nullptr)
        return;

    const int device = p1->get_device();
    for (auto* p : parameter_view)
    {
        if (p->index == -1 || p->sysex_kind != device)
            continue;
        if (p->cc == -1 && !p->has_nrpn() && p->second_number == -1)
            continue;
        int x1 = p1->get_value(p->get_name(), -1, "t");
        int x2 = p2->get_value(p->get_name(), -1, "t");
        if (x1 == unset_value || x2 == unset_value)
        {
            x1 = read_image_value(*p1, *p);
            x2 = read_image_value(*p2, *p);
            if (x1 == unset_value || x2 == unset_value)
                continue; // neither the values nor the images know the parameter
        }
        morph_list.push_back({p, x1, x2});
    }
}

void Parameters::morph(PresetValues* p1, PresetValues* p2, float position, int noise, int dials_only,
                       bool send, int)
{
    if (p1 == nullptr || p2 == nullptr)
        return;
    const auto now = qvr_platform::millis();
    if (!morph_list_built || p1 != morph_pair[0] || p2 != morph_pair[1] ||
        qvr_platform::elapsed_ms(now, last_morph_ms) > morph_list_max_age_ms)
        build_morph_list(p1, p2);
    last_morph_ms = now;

    // Positions outside the slider's range would carry values past the second preset's.
    const double pos = std::isfinite(position) ? juce::jlimit(0.0, 127.0, (double)position) : 0.0;

    set_suppress_dirty(true);
    int count = 0;
    for (const auto& entry : morph_list)
    {
        auto* p = entry.parameter;
        const int x1 = entry.value1, x2 = entry.value2;
        if (x1 == x2 && noise == 0)
            continue;
        if (!p->morph_included || !p->listable || p->group == -1)
            continue;
        if (dials_only == 1 && !is_dial(p->control_kind))
            continue;
        if (!matches_filter(*p, morph_sections, -2, {}))
            continue;

        int t = x1 - (int)(pos / -127.0 * (double)(x2 - x1));
        if (noise != 0 && x1 != x2 && draw(100) < std::abs(noise))
        {
            const int lo = noise < 0 ? juce::jmin(x1, x2) : p->min;
            const int w = noise < 0 ? std::abs(x2 - x1) : p->max - p->min;
            if (w >= 1)
                t = lo + draw(w);
        }
        // A preset value outside the parameter's range never leaves it.
        t = juce::jlimit(p->min, juce::jmax(p->min, p->max), t);
        // A value on the way that the synthesizer holds nothing for (a user wave slot without a
        // wavetable) gives way to the nearer preset's own value.
        if (t != x1 && t != x2 && !holds_value(*p, t))
            t = std::abs(t - x1) <= std::abs(t - x2) ? x1 : x2;
        if (t == p->get_current_value())
            continue;

        if (send)
        {
            // The engine stores the value and sends its transmitted number. The value taken is
            // the patch's whether or not a synthesizer is there to take it: its control shows it
            // either way (Store saves what the controls show).
            if (engine != nullptr)
            {
                const bool sent =
                    engine->set_param_and_send(p->index, t, p->aux_number, get_send_channel(*p));
                if (sent || p->get_current_value() == t)
                    p->set_awaiting_update(true, false);
                if (sent)
                    wait_inter_message_delay(*engine);
            }
        }
        else
        {
            p->set_val(t, true, true);
            p->set_awaiting_update(true, false);
            p->dirty = true;
        }
        ++count;
    }
    set_suppress_dirty(false);

    if (count > 0)
    {
        update_dirty_state(true, nullptr);
        if (engine != nullptr)
            engine->set_external_change();
    }
}

} // namespace qvr_midi
