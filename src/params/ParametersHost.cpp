// The host automation bridge of the parameter table: the host map, writing values to the host
// (with change gestures for the editor's edits), taking automation from the host into the table
// and on to the synthesizer, and recognising the host's echoes of the table's own writes.
#include "params/Parameters.h"

#include "params/ControlUpdates.h"
#include "params/HostMap.h"
#include "platform/Clock.h"
#include "params/HostParameters.h"
#include "core/Interfaces.h"
#include "core/ProcessWide.h"
#include "core/MessageThread.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace qvr_midi
{
namespace
{
std::atomic<int> host_map_calls{0};

/** The innermost ReplacedHostWrites of this thread. */
thread_local Parameters::ReplacedHostWrites* replaced_writes = nullptr;

/** The parameter value of a normalised value: min + (max - min) x, rounded half to even. */
int value_of(const Parameter& p, double x)
{
    if (!std::isfinite(x))
        x = 0.0;
    return p.min + (int)round_half_even((double)(p.max - p.min) * juce::jlimit(0.0, 1.0, x));
}

/** The normalised value of parameter value v (unset: the current value; both unset: 0). */
double normalised_of(const Parameter& p, int v)
{
    if (v == unset_value)
        v = p.get_value();
    if (v == unset_value)
        return 0.0;
    return HostBinding::normalise(v, p.min, p.max);
}

/** Which host parameter a record gets. */
struct HostShape
{
    enum class Kind
    {
        none,
        integer,
        choice,
        boolean,
        placeholder
    };
    Kind kind = Kind::none;
    int min = 0, max = 1, default_value = 0;
    juce::StringArray names;
};

HostShape host_shape_of(const Parameter& p)
{
    HostShape shape;
    const int d = p.get_default_midi_val();
    const int k = p.control_kind;
    if (k == 3 || k == 4 || k == 6 || k == 7)
    {
        const auto& names = p.extras().value_names;
        if (names.size() == 2 && names[0] == "off" && names[1] == "on")
        {
            shape.kind = HostShape::Kind::boolean;
            shape.default_value = d == 1 ? 1 : 0;
            return shape;
        }
        if (names.size() >= 2)
        {
            // The host's "reset to default" must land on the parameter's own default.
            shape.kind = HostShape::Kind::choice;
            shape.names = names;
            shape.default_value = juce::jlimit(0, names.size() - 1, d);
            return shape;
        }
        if (names.isEmpty())
            return shape;
        // A single name has no second step to automate: an integer over the range.
    }
    shape.kind = HostShape::Kind::integer;
    shape.min = p.min;
    shape.max = juce::jmax(p.min + 1, p.max);
    shape.default_value = juce::jlimit(shape.min, shape.max, d);
    return shape;
}

/** Whether an existing host parameter can stand for a record of this shape. */
bool fits(juce::AudioProcessorParameter* existing, const HostShape& shape)
{
    switch (shape.kind)
    {
    case HostShape::Kind::placeholder:
        return dynamic_cast<TonquillHostPlaceholder*>(existing) != nullptr;
    case HostShape::Kind::integer:
        if (auto* hp = dynamic_cast<TonquillHostInt*>(existing);
            hp != nullptr && dynamic_cast<TonquillHostPlaceholder*>(existing) == nullptr)
        {
            const auto& r = hp->getNormalisableRange();
            return r.start == (float)shape.min && r.end == (float)shape.max;
        }
        return false;
    case HostShape::Kind::choice:
        if (auto* hp = dynamic_cast<TonquillHostChoice*>(existing))
            return hp->choices == shape.names;
        return false;
    case HostShape::Kind::boolean:
        return dynamic_cast<TonquillHostBool*>(existing) != nullptr;
    case HostShape::Kind::none:
        break;
    }
    return false;
}

/** A new host parameter and its binding (the same object). */
struct MadeHostParameter
{
    juce::AudioProcessorParameter* parameter = nullptr;
    HostBinding* binding = nullptr;
};

template <typename HostParameter> MadeHostParameter made(HostParameter* hp)
{
    return {hp, hp};
}

MadeHostParameter make_host_parameter(Parameter* record, const HostShape& shape, const juce::String& id,
                                      const juce::String& name)
{
    switch (shape.kind)
    {
    case HostShape::Kind::integer:
        return made(new TonquillHostInt(record, id, name, shape.min, shape.max, shape.default_value, {}));
    case HostShape::Kind::choice:
        return made(new TonquillHostChoice(record, id, name, shape.names, shape.default_value, {}));
    case HostShape::Kind::boolean:
        return made(new TonquillHostBool(record, id, name, shape.default_value == 1, {}));
    case HostShape::Kind::placeholder:
        return made(new TonquillHostPlaceholder(record, id, name));
    case HostShape::Kind::none:
        break;
    }
    return {};
}

/** The number a VST3 host knows an identifier by: its 31-bit hash, as JUCE's wrapper makes it. */
juce::uint32 vst3_number(const juce::String& id)
{
    return (juce::uint32)id.hashCode() & 0x7fffffffu;
}

/** Numbers JUCE's VST3 wrapper keeps for itself: the program and bypass parameters and the
    parameters that carry MIDI controllers (16 channels of 130). */
bool wrapper_number(juce::uint32 n)
{
    return n == 0x70727374u || n == 0x62797073u || (n >= 0x6d636d00u && n < 0x6d636d00u + 16u * 130u);
}

/** The VST3 numbers of the identifiers one build of the host map gave out. Equal identifiers
    have equal numbers, so an unused number is an unused identifier too. */
using UsedIds = std::unordered_set<juce::uint32>;

/** A unique identifier made from `base`: the base itself, else the base and "#2", "#3" ...; its
    VST3 number is unique too. */
juce::String unique_id(const juce::String& base, UsedIds& used)
{
    auto id = base;
    for (int n = 2;; ++n)
    {
        const auto number = vst3_number(id);
        if (!wrapper_number(number) && used.insert(number).second)
            return id;
        id = base + "#" + juce::String(n);
    }
}
} // namespace

Parameters::ReplacedHostWrites::ReplacedHostWrites(std::function<bool()> test)
    : replaced(std::move(test)), previous(replaced_writes)
{
    replaced_writes = this;
}

Parameters::ReplacedHostWrites::~ReplacedHostWrites()
{
    replaced_writes = previous;
}

bool Parameters::ReplacedHostWrites::replaced_now()
{
    return replaced_writes != nullptr && replaced_writes->replaced && replaced_writes->replaced();
}

int Parameters::get_host_map_calls() noexcept
{
    return host_map_calls.load();
}

const std::vector<Parameter*>& Parameters::get_host_list() const
{
    return host_map->list;
}

bool Parameters::is_host_map_built() const
{
    return host_map->built;
}

Host_Gestures& Parameters::get_host_gestures()
{
    return host_map->gestures;
}

//==================================================================================================
// Building the map

int Parameters::create_host_map(int reserved)
{
    if (!qvr_audio_app::ProcessWide::is_plugin())
        return -1;
    ++host_map_calls;
    auto& map = *host_map;
    map.forget_records();

    std::vector<Parameter*> automatable;
    for (auto* p : parameter_view)
        if (p != nullptr && p->automatable)
            automatable.push_back(p);
    const int count = (int)automatable.size();
    if (engine != nullptr)
        engine->log_text("create_host_map: " + juce::String(count) + " entries, " + juce::String(host_map_calls));

    // Slots given as fixed host indices.
    std::vector<bool> marked((size_t)max_host_slots, false);
    for (auto* p : automatable)
        if (p->host_index >= 0 && p->host_index < max_host_slots)
            marked[(size_t)p->host_index] = true;

    // The reserved range 0 .. n-1; its w unused slots become placeholders at its top.
    const int n = reserved == -1 ? 32 : reserved;
    int w = 0;
    if (reserved != 0 && reserved >= -1)
        for (int s = 0; s < juce::jmin(n, max_host_slots); ++s)
            w += marked[(size_t)s] ? 0 : 1;
    const int total = juce::jmin(count + w, max_host_slots);

    // Parameters without a fixed index take free slots from n on. Slots are only ever taken, so
    // every slot before the search's last stop stays taken.
    int free_slot = juce::jmax(0, n);
    for (auto* p : automatable)
    {
        if (p->host_index != -1)
            continue;
        while (free_slot < max_host_slots && marked[(size_t)free_slot])
            ++free_slot;
        if (free_slot == max_host_slots)
            break;
        marked[(size_t)free_slot] = true;
        if (free_slot < total)
            p->host_index = free_slot;
    }

    auto* app = engine != nullptr ? engine->get_app() : nullptr;
    const auto existing =
        app != nullptr ? app->get_host_parameters() : juce::Array<juce::AudioProcessorParameter*>();
    UsedIds used_ids;
    used_ids.reserve((size_t)total);
    map.list.assign((size_t)total, nullptr);
    map.placeholder.assign((size_t)total, false);
    map.bindings.assign((size_t)total, nullptr);

    // Binds slot s: an existing host parameter of the processor when it fits (a later build),
    // else a new one handed to the application.
    auto install = [&](int s, Parameter* record, const HostShape& shape, const juce::String& id,
                       const juce::String& name) -> bool
    {
        juce::AudioProcessorParameter* hp = nullptr;
        HostBinding* binding = nullptr;
        if (s < existing.size())
        {
            hp = existing[s];
            if (!fits(hp, shape))
                return false; // a host parameter keeps its kind for the life of the instance
            binding = dynamic_cast<HostBinding*>(hp);
            if (binding != nullptr)
                binding->bind(record);
        }
        else if (app != nullptr)
        {
            const auto fresh = make_host_parameter(record, shape, id, name);
            if (fresh.parameter == nullptr)
                return false;
            hp = fresh.parameter;
            binding = fresh.binding;
            app->add_host_parameter(hp);
        }
        // Without an application (a table on its own) the slots are still assigned.
        record->host_parameter = hp;
        map.list[(size_t)s] = record;
        map.bindings[(size_t)s] = binding;
        note_value_change();
        return true;
    };

    auto add_placeholder = [&](int s, const juce::String& name)
    {
        auto record = Parameter::make_placeholder(name, s);
        record->min = 0;
        record->max = 1;
        record->default_value = 0;
        record->owner = this;
        HostShape shape;
        shape.kind = HostShape::Kind::placeholder;
        if (install(s, record.get(), shape, unique_id(name, used_ids), name))
        {
            map.placeholder[(size_t)s] = true;
            map.placeholders.push_back(std::move(record));
        }
    };

    // The candidates of every slot, in table order: sorted by slot, those of one slot stay in
    // table order, and slot s's run starts at first[s].
    std::vector<Parameter*> candidates;
    candidates.reserve(automatable.size());
    for (auto* p : automatable)
        if (p->host_index >= 0 && p->host_index < total)
            candidates.push_back(p);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Parameter* a, const Parameter* b) { return a->host_index < b->host_index; });
    std::vector<size_t> first((size_t)total + 1, candidates.size());
    for (size_t i = candidates.size(); i-- > 0;)
        first[(size_t)candidates[i]->host_index] = i;
    for (int s = total - 1; s >= 0; --s)
        first[(size_t)s] = std::min(first[(size_t)s], first[(size_t)s + 1]);

    for (int s = 0; s < total; ++s)
    {
        if (n - w <= s && s < n)
        {
            add_placeholder(s, "Reserved" + juce::String(s + w - n + 1));
            continue;
        }
        bool filled = false;
        for (size_t i = first[(size_t)s]; i < first[(size_t)s + 1]; ++i)
        {
            auto* p = candidates[i];
            const auto shape = host_shape_of(*p);
            if (shape.kind == HostShape::Kind::none)
                continue;
            // The path is unique and stable across instances and versions; the display name is not.
            if (install(s, p, shape, unique_id(p->get_name(), used_ids), p->long_display_name))
            {
                filled = true;
                break;
            }
        }
        // A slot nothing fills keeps a placeholder, so that no later host index shifts.
        if (!filled && map.list[(size_t)s] == nullptr)
            add_placeholder(s, "Reserved_" + juce::String(s));
    }

    if (app != nullptr)
        app->update_host_display();
    map.built = true;
    map.start_applying();
    return (int)map.list.size();
}

//==================================================================================================
// Writing to the host

bool Parameters::update_host(Parameter* p, int value, bool force, int, bool with_gesture)
{
    if (p == nullptr || p->host_index == -1)
        return false;
    if (p->host_write_thread.load() != juce::Thread::getCurrentThreadId())
        p->clear_host_echoes();

    const int mode = engine != nullptr ? engine->get_remote_mode() : 1;
    if (p->part_ten && mode < 2)
        return false;
    if (p->performance_move.load() && (mode == 0 || mode == 2))
        return false;
    p->host_written = true;

    const double n = normalised_of(*p, value);
    auto* hp = p->host_parameter;
    if (!std::isfinite(n) || hp == nullptr)
        return false;
    if (!force && std::abs((double)hp->getValue() - n) < 1.0e-6)
        return false;
    if (p->host_write_guard.load())
        return true;

    if (engine != nullptr && trace_name.isNotEmpty() && p->get_name() == trace_name)
        engine->log_text("update_host: index: " + juce::String(p->index) +
                         ", host_index: " + juce::String(p->host_index) + ", " + p->get_name() +
                         ", val: " + juce::String(value) + ", normalised_val: " + juce::String(n) +
                         ", curr: " + juce::String(hp->getValue()));

    // Asked last, right before the write: a newer restore may have given the host its values
    // while this write was on its way.
    if (ReplacedHostWrites::replaced_now())
        return false;
    p->host_write_guard = true;
    if (with_gesture)
        host_map->gestures.set_value_with_gesture(hp, (float)n);
    else
        hp->setValueNotifyingHost((float)n);
    p->host_write_guard = false;
    return true;
}

bool Parameters::update_host_with_echo(Parameter* p, int value, bool force, int unused, bool with_gesture)
{
    if (p == nullptr)
        return false;
    const int now = (int)qvr_platform::millis();
    if (auto* hp = p->host_parameter)
    {
        const int h = value_of(*p, (double)hp->getValue());
        if (h != value)
            p->add_host_echo(h, now);
    }
    p->add_host_echo(value, now);
    p->host_write_value = value;
    const auto self = juce::Thread::getCurrentThreadId();
    p->host_write_thread = self;
    host_map->set_writer(p->host_index, self);

    const bool written = update_host(p, value, force, unused, with_gesture);

    host_map->set_writer(p->host_index, nullptr);
    p->host_write_thread = nullptr;
    if (!written)
        p->remove_last_host_echo(value);
    return written;
}

void Parameters::apply_synth_value(Parameter& p, int value, bool force)
{
    if (update_host_with_echo(&p, value, force, 0, false))
        return; // the host's echo applied it
    const bool sets_dirty = engine == nullptr || engine->midi_sets_dirty();
    p.set_val(value, sets_dirty, true);
}

void Parameters::fetch_host_state(bool as_reference)
{
    for (size_t i = 0; i < parameter_view.size(); ++i)
    {
        auto* p = parameter_view[i];
        auto* hp = p != nullptr ? p->host_parameter : nullptr;
        if (hp == nullptr)
            continue;
        if (engine != nullptr && trace_name.isNotEmpty() && p->get_name() == trace_name)
            engine->log_text("fetch_host_state: i: " + juce::String((int)i) + ", name: " + p->get_name() +
                             ", curr_val: " + juce::String(p->get_value()) +
                             ", normalised_val: " + juce::String(hp->getValue()));
        const int v = value_of(*p, (double)hp->getValue());
        if (v >= p->min && v <= p->max)
        {
            if (as_reference)
                p->stored_value = v; // stored below too, so the edited mark is cleared
            if (as_reference || v != p->get_value())
                p->store_val(v);
        }
        // Its control, once there is one, shows the value at the next refresh.
        p->set_awaiting_update(true, false);
    }
}

int Parameters::send_all_to_host(bool force, int device)
{
    if (qvr_audio_app::ProcessWide::is_standalone)
        return -1;
    const int mode = engine != nullptr ? engine->get_remote_mode() : 1;
    int written = 0;
    for (auto* p : parameter_view)
    {
        if (p == nullptr || p->host_index == -1)
            continue;
        if (p->part_ten && mode != 2)
            continue;
        if (device != -1 && p->sysex_kind != device)
            continue;
        if (update_host_with_echo(p, p->get_value(), force, 0, false))
            ++written;
    }
    return written;
}

std::vector<Parameters::HostValue>
Parameters::take_host_values(const std::vector<std::pair<Parameter*, int>>& values, bool remote_only_too)
{
    std::vector<HostValue> taken;
    // A restore a newer one has replaced leaves the host its newer values.
    if (qvr_audio_app::ProcessWide::is_standalone || ReplacedHostWrites::replaced_now())
        return taken;
    const int mode = engine != nullptr ? engine->get_remote_mode() : 1;
    const int now = (int)qvr_platform::millis();
    for (const auto& [p, value] : values)
    {
        // The records send_all_to_host writes, as update_host writes them.
        if (p == nullptr || p->host_index == -1 || p->host_parameter == nullptr)
            continue;
        if (p->part_ten && mode != 2 && !remote_only_too)
            continue;
        // A restore is no move of a performance control: whatever such a control is doing on the
        // message thread meanwhile, the host takes the restored value, or its own change stays.
        auto* hp = p->host_parameter;
        const double n = normalised_of(*p, value);
        if (!std::isfinite(n))
            continue;
        // A host change still waiting for the message thread is older than this value: it must
        // neither be saved in its place nor bring its value back when it is applied.
        if (host_map->supersede_change(hp->getParameterIndex(), (float)n, (uint32_t)now))
            p->add_host_echo(value, now);
        const double held = (double)hp->getValue();
        if (std::abs(held - n) < 1.0e-6)
            continue;
        const int h = value_of(*p, held);
        if (h != value)
            p->add_host_echo(h, now);
        p->add_host_echo(value, now);
        {
            const HostBinding::UnreportedScope unreported;
            hp->setValue((float)n);
        }
        taken.push_back({hp, (float)n});
    }
    return taken;
}

void Parameters::tell_host(const std::vector<HostValue>& values)
{
    for (const auto& told : values)
    {
        // Asked before each: a newer restore on the host's thread tells the host its own values,
        // and may hold the host's lock while it does. A change message sent meanwhile from here
        // would wait for that lock while holding the parameter the newer restore tells next.
        if (ReplacedHostWrites::replaced_now())
            return;
        told.parameter->sendValueChangedMessageToListeners(told.value);
    }
}

//==================================================================================================
// Taking automation from the host

void Parameters::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value)
{
    if (index < 0 || index >= max_host_slots)
        return;
    const auto now = qvr_platform::millis();
    // The message thread and a thread writing this very parameter to the host (its echo) handle
    // the change at once; the host's other threads only leave it for the message thread.
    if (qvr_app::on_message_thread() || host_map->get_writer(index) == juce::Thread::getCurrentThreadId())
        handle_host_change(index, value, now);
    else
        host_map->queue_change(index, value, now);
}

void Parameters::apply_queued_host_changes()
{
    auto& map = *host_map;
    if (!map.take_any_pending())
        return;
    const int slots = juce::jmin((int)map.list.size(), (int)HostMap::max_slots);
    for (int i = 0; i < slots; ++i)
    {
        QueuedHostChange change;
        if (take_queued_host_change(i, change))
            apply_queued_host_change(change);
    }
}

bool Parameters::take_queued_host_change(int slot, QueuedHostChange& change)
{
    change.slot = slot;
    return host_map->begin_change(slot, change.normalised, change.time, change.mark);
}

void Parameters::apply_queued_host_change(const QueuedHostChange& change)
{
    // Pending until applied: a save on another thread reads either this value or the
    // parameter's, never an old one in between.
    handle_host_change(change.slot, change.normalised, change.time);
    host_map->finish_change(change.slot, change.mark);
}

void Parameters::host_value_between_steps(int index) noexcept
{
    host_map->mark_between_steps(index);
}

void Parameters::tell_host_taken_steps()
{
    auto& map = *host_map;
    if (!map.take_any_between_steps())
        return;
    // While the host plays, its values come from its automation, and a host writing automation in
    // touch or latch mode would record what it is told: the steps are taken silently then (a host
    // reading the value back gets the step).
    const bool host_plays = engine != nullptr && engine->is_host_playing();
    const int slots = juce::jmin((int)map.list.size(), (int)HostMap::max_slots);
    for (int i = 0; i < slots; ++i)
    {
        if (!map.take_between_steps(i) || map.placeholder[(size_t)i] || host_plays)
            continue;
        auto* p = map.list[(size_t)i];
        auto* hp = p != nullptr ? p->host_parameter : nullptr;
        if (hp == nullptr)
            continue;
        // The host hears the step the parameter holds; the table already has it, so only the host's
        // side of a write is made. No gesture: each call back into the host holds the parameter's
        // listener lock, which a restore on the host's thread may be waiting for.
        hp->sendValueChangedMessageToListeners(hp->getValue());
    }
}

bool Parameters::get_queued_host_value(const Parameter& parameter, int& value) const
{
    auto* hp = parameter.host_parameter;
    float x = 0.0f;
    if (hp == nullptr || !host_map->peek_change(hp->getParameterIndex(), x))
        return false;
    const int v = value_of(parameter, (double)x);
    if (v < parameter.min || v > parameter.max)
        return false;
    value = v;
    return true;
}

void Parameters::handle_host_change(int index, float x, juce::uint32 time)
{
    auto& map = *host_map;
    if (index < 0 || index >= (int)map.list.size() || map.placeholder[(size_t)index])
        return;
    auto* p = map.list[(size_t)index];
    if (p == nullptr)
        return;
    if (p->ignore_host_callback.exchange(false))
        return;

    const int v = value_of(*p, (double)x);
    bool known = false;
    if (p->host_write_thread.load() == juce::Thread::getCurrentThreadId())
    {
        if (v != p->host_write_value.load())
        {
            p->insert_host_echo(v, (int)time); // an intermediate value while the table writes
            return;
        }
        known = true; // the echo of the value being written
    }
    else
    {
        switch (p->match_host_echo(v, (int)time, host_echo_window_ms))
        {
        case HostEchoList::Match::latest:
            known = true;
            break;
        case HostEchoList::Match::stale:
            return;
        case HostEchoList::Match::none:
            // The synthesizer may already have this value (it sent it, or it was sent to it).
            if ((p->cc != -1 || p->has_nrpn()) && engine != nullptr)
                known = p->get_midi_val(v) == engine->get_last_sent_value(*p);
            break;
        }
    }

    const bool sets_dirty = engine == nullptr || engine->midi_sets_dirty();
    const bool update_owner = !p->part_ten && !(known && !sets_dirty);
    if (!p->set_val((double)x, update_owner, true))
        return;

    if (p->part_ten)
    {
        const int mode = engine != nullptr ? engine->get_remote_mode() : 1;
        if (mode == 0)
            return;
        if (auto* control = p->get_control(); control != nullptr && control_updates().is_slider(*control))
        {
            p->set_awaiting_update(true, false);
            // The remote application shows the host's value: write the parameter value back.
            if (mode == 2 && !p->host_written.load())
                update_host(p, v, false, 0, true);
        }
        const auto& name = p->long_display_name;
        auto* target =
            name.length() > 3 ? find_parameter(name.substring(1, name.length() - 2), true) : nullptr;
        if (target == nullptr || !target->set_val((double)x, false, true))
        {
            if (engine != nullptr)
                engine->set_external_change();
            return;
        }
        p = target;
    }

    if (!known)
        p->host_changed = true;

    if (known)
        p->awaiting = false;
    else if (!(p->send_hook && p->send_hook(p->get_value())))
    {
        if (engine != nullptr && trace_name.isNotEmpty() && p->get_name() == trace_name)
            engine->log_text("audioProcessorParameterChanged: " + p->get_name() +
                             ", val: " + juce::String(x));
        if (engine == nullptr || !engine->send_parameter(*p, false))
            p->set_awaiting_update(true, false);
    }

    if (engine != nullptr)
        engine->set_external_change();
}

} // namespace qvr_midi
