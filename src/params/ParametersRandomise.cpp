// Randomise: new values drawn by one of four methods ("Abs", "Rel", "Preset", "Combi"), set in the
// table and sent as one patch image.
//
// Arguments by type:
//   "Abs"    b amount in percent, c affinity, value 1 clip / 0 reflect
//   "Rel"    b largest move in percent, c 1 clip / 0 reflect, value 0 up / 1 down / 2 up and down,
//            d noise in percent
//   "Preset" b and c positions of the two presets, value affinity, d noise in percent
//   "Combi"  b number of presets to choose from, c percentage taken from the preset, value noise
//            in percent, d source 0 current store / 1 browser database / 2 either
#include "params/Parameters.h"

#include "core/ProcessWide.h"

#include <cstdlib>
#include <set>

namespace qvr_midi
{

namespace
{
constexpr int type_abs = 0, type_rel = 1, type_preset = 2, type_combi = 3;

/** The arguments of the last call, repeated by type -1 (shared by every table). */
struct LastRandomise
{
    int type = -1, b = 0, c = 0, value = 0, d = 0;
    bool dials_only = false;
};

LastRandomise& last_randomise()
{
    static LastRandomise last;
    return last;
}


/** Restores the suppress-dirty flag when a randomise ends, and recomputes the dirty state when
    the flag was clear before. */
class DirtySuppression
{
public:
    explicit DirtySuppression(Parameters& t) : table(t), was_suppressed(t.is_dirty_suppressed())
    {
        table.set_suppress_dirty(true);
    }
    ~DirtySuppression()
    {
        table.set_suppress_dirty(was_suppressed);
        if (!was_suppressed)
            table.update_dirty_state(true, nullptr);
    }
    DirtySuppression(const DirtySuppression&) = delete;
    DirtySuppression& operator=(const DirtySuppression&) = delete;

private:
    Parameters& table;
    const bool was_suppressed;
};

/** A drawn result: a number in the parameter's transmitted units (before conversion) or a value. */
struct Draw
{
    bool valid = false;
    int result = 0;
    bool is_number = false;
    bool has_compare = false;
    int compare = 0;
};
} // namespace

int Parameters::draw(int n)
{
    // Every draw advances the generator, also a degenerate one.
    if (n <= 0)
    {
        random.nextInt();
        return 0;
    }
    return random.nextInt(n);
}

void Parameters::write_values_to_host()
{
    const int remote_mode = engine != nullptr ? engine->get_remote_mode() : 1;
    for (auto* p : parameter_view)
    {
        if (p->host_parameter == nullptr || (p->part_ten && remote_mode != 2))
            continue;
        // Not the user's edit of one control: no change gesture.
        update_host_with_echo(*p, p->get_current_value(), false, 0, false);
    }
}

void Parameters::randomise(int type, int b, int c, int value, int d, bool dials_only, int group,
                           const juce::String& filter, bool send, bool set_values, bool push)
{
    auto& last = last_randomise();
    if (type == -1)
    {
        type = last.type;
        b = last.b;
        c = last.c;
        value = last.value;
        d = last.d;
        dials_only = last.dials_only;
    }
    else
        last = {type, b, c, value, d, dials_only};
    if (type < type_abs || type > type_combi)
        return; // nothing to repeat yet

    const DirtySuppression suppression(*this);
    PresetValues *p1 = nullptr, *p2 = nullptr;
    if (type == type_preset && preset_source != nullptr)
    {
        p1 = preset_source->get_preset(b);
        p2 = preset_source->get_preset(c);
    }

    std::vector<Parameter*> candidates;
    for (const auto& entry : get_key_map_in_order())
    {
        auto* p = entry.second;
        if (!matches_filter(*p, randomise_sections, group == -1 ? -2 : group, filter))
            continue;
        if (dials_only && !is_dial(p->control_kind))
            continue;
        if (type != type_combi)
        {
            const int r = draw(1000); // about nine in ten parameters take part
            if (r < 50 || r > 950)
                continue;
        }
        if (!p->randomise_included || !p->listable)
            continue;
        candidates.push_back(p);
    }

    if (push)
        push_snapshot(candidates);

    if (type == type_combi && group == -1)
    {
        // Every group takes its values from a preset of its own.
        std::set<int> groups;
        for (auto* p : candidates)
            if (p->group != -1)
                groups.insert(p->group);
        for (int g : groups)
            randomise(type_combi, b, c, value, d, dials_only, g, filter, send, set_values, false);
        if (!qvr_audio_app::ProcessWide::is_standalone)
            write_values_to_host();
        return;
    }

    PresetValues* combi_source = nullptr;
    if (type == type_combi)
    {
        if (preset_source == nullptr)
            return;
        auto& source = *preset_source;
        const int count = source.get_browser_count();
        if (d == 1 && count != 0)
            combi_source = source.load_random_preset();
        else if (d == 2 && count != 0 && draw(100) > 50)
            combi_source = source.load_random_preset();
        else
            combi_source = source.get_preset(draw(b));
        if (combi_source == nullptr)
            return;
    }

    bool up_and_down = false; // a successful noise draw of "Rel" holds for the rest of the call
    for (auto* p : candidates)
    {
        const bool bipolar = p->bipolar;
        // The working range: transmitted units for a plain parameter, values for a bipolar one.
        const int lo = bipolar ? p->min : (p->midi_min != -1 ? p->midi_min : p->min);
        const int hi = bipolar ? p->max : (p->midi_max != -1 ? p->midi_max : p->max);
        const int span = juce::jmax(1, hi - lo + 1);
        const int cur = p->get_current_value();
        const auto& path = p->get_name();
        Draw drawn;

        switch (type)
        {
        case type_abs:
            if (!bipolar)
            {
                const double a = draw(span) * (double)b / 100.0;
                int u;
                if (c == 0)
                    u = lo + (int)a;
                else if (c < 0)
                    u = lo + (int)((70 - std::abs(c)) / 100.0 * a);
                else
                    u = lo + hi - (int)((70 - c) / 100.0 * a);
                if (u < lo || u > hi)
                {
                    const int bound = u > hi ? hi : lo;
                    u = value == 1 ? bound : 2 * bound - u;
                }
                drawn = {true, u, true};
            }
            else
            {
                const bool down = c < 0 || (c == 0 && draw(1000) > 500);
                const double a = draw((down ? std::abs(lo) : hi) + 1) * (double)b / 100.0;
                const int z = p->get_bipolar_centre();
                int g, z2, i;
                if (down)
                {
                    g = -(int)a;
                    z2 = z + g;
                    i = (int)((70 - std::abs(c)) * 2 * a / 100.0);
                }
                else
                {
                    g = (int)a;
                    z2 = z + (int)a;
                    i = hi + z - (int)((140 - 2 * c) / 100.0 * a);
                }
                if (p->has_midi_range())
                {
                    // A value of lo..hi mapped onto the transmitted range.
                    const int n = c != 0 ? i : g;
                    int mapped = 0;
                    if (hi == lo)
                        mapped = p->midi_min;
                    else if (n >= lo && n <= hi)
                        mapped =
                            (int)((double)(n - lo) / (double)(hi - lo) * (double)(p->midi_max - p->midi_min) +
                                  p->midi_min);
                    drawn = {true, mapped, true};
                }
                else
                    drawn = {true, c != 0 ? i : z2, false}; // a value of the bipolar range
            }
            break;

        case type_rel:
        {
            double j = b;
            if (d != 0 && draw(100) < std::abs(d))
            {
                j = d < 0 ? 50 : 100;
                up_and_down = true;
            }
            const int direction = up_and_down ? 2 : value;
            double step = juce::jmax(1.0, draw(span) * j / 100.0);
            if (direction == 1 || (direction == 2 && draw(1000) > 500))
                step = -step;
            // A plain parameter moves in its transmitted units (a value list moves by position).
            const int base =
                (!bipolar && p->has_midi_range() && p->midi_table.empty()) ? p->get_midi_val(cur) : cur;
            int u = base + (int)step;
            if (u >= lo)
            {
                if (u > hi)
                    u = c == 1 ? hi : 2 * hi - u;
            }
            else
                u = c == 1 ? lo : (bipolar ? 2 * lo - u : std::abs(u));
            drawn = {true, u, !bipolar, true, base};
            break;
        }

        case type_preset:
        {
            if (p1 == nullptr || p2 == nullptr)
                break;
            const int x1 = p1->get_value(path, -1, "t"), x2 = p2->get_value(path, -1, "t");
            if (x1 == unset_value || x2 == unset_value)
                break;
            const int top = juce::jmax(x1, x2);
            int bottom = juce::jmin(x1, x2);
            int w = top - bottom;
            int affinity = value;
            if (d != 0 && draw(100) < std::abs(d))
            {
                affinity = 0;
                if (d > 0)
                {
                    w = p->max - p->min;
                    bottom = p->min;
                }
            }
            else if (affinity != 0)
                w = (int)(w * (100 - std::abs(affinity)) / 100.0);
            if (w == 0)
                break;
            const int r = draw(w + 1);
            drawn = {true, affinity < 1 ? bottom + r : top - r, false};
            break;
        }

        case type_combi:
        {
            int v = cur;
            if (draw(100) < c)
            {
                const int from_preset = combi_source->has_value(path) ? combi_source->get_value(path, -1, "t")
                                                                      : read_image_value(*combi_source, *p);
                if (from_preset != unset_value)
                    v = from_preset;
            }
            if (value != 0)
            {
                const int base = value < 0 ? juce::jmin(v, cur) : p->min;
                const int w = value < 0 ? juce::jmax(v, cur) - base : p->max - p->min;
                if (w > 0 && draw(100) < std::abs(value))
                    v = base + draw(w);
            }
            drawn = {true, v, false, true, cur};
            break;
        }

        default:
            break;
        }

        if (!drawn.valid)
            continue;
        int result = drawn.result;
        if (drawn.is_number ? (result < 0 || result > p->get_midi_max())
                            : (result < p->min || result > p->max))
            continue;
        if (drawn.has_compare && result == drawn.compare)
            continue;
        if (drawn.is_number && !p->midi_table.empty())
            result = result < (int)p->midi_table.size() ? p->midi_table[(size_t)result] : 0;
        const bool accepted = accept_random_value(p, result);

        int new_value = result;
        if (drawn.is_number && accepted && p->type != 8 && p->type != 9)
        {
            new_value = p->midi_to_val(result, false);
            if (new_value == unset_value || new_value < p->min || new_value > p->max)
                new_value = p->min;
        }

        if (!holds_value(*p, new_value))
            continue;
        if (set_values && p->set_val(new_value, true, true))
        {
            p->set_awaiting_update(true, false);
            p->dirty = true;
        }
    }

    if (type != type_combi && !qvr_audio_app::ProcessWide::is_standalone)
        write_values_to_host();
    if (send)
        send_patch_image(true);
}

} // namespace qvr_midi
