// Moving values between a preset and the parameter table: defaults, applying, storing, and the
// listener notifications that reach the message thread.
#include "presets/Preset.h"

#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"
#include "presets/Presets.h"
#include "sequencer/EditorData.h"
#include "core/MessageThread.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

namespace qvr_midi
{
namespace
{
/** The defaults last built for a preset of no store (a scratch copy a restore or a save reads a
    patch into), kept as a store keeps those of its presets. */
struct LooseDefaults
{
    std::mutex mutex;
    std::shared_ptr<const Preset::Defaults> latest;
};

LooseDefaults& loose_defaults()
{
    static LooseDefaults kept;
    return kept;
}
} // namespace

int Preset::get_default_for_version(const Parameter& p, int) const
{
    return p.get_default_midi_val();
}

int Preset::init(const juce::String& new_name, bool only_dirty, bool apply, bool report, int part,
                 int version)
{
    int count = 0;
    const int kind = get_kind();
    if (parameters != nullptr)
    {
        const auto table_prefix = parameters->get_part_prefix();
        const auto prefix = part != -1 ? table_prefix + juce::String(part + 1) : juce::String();
        const bool plain_defaults = version == -1 || has_plain_defaults(version);

        if (!only_dirty && !apply && !report && prefix.isEmpty())
            init_values_from_defaults(kind, plain_defaults, version);
        else
            for (auto* p : parameters->get_parameter_list())
            {
                if (p == nullptr || !p->bulk_a || !includes_parameter(*p))
                    continue;
                if (prefix.isNotEmpty())
                {
                    const auto& path = p->path;
                    if (!path.startsWith(table_prefix) || path.length() < 4 ||
                        !juce::CharacterFunctions::isDigit(path[2]) || path[3] != '/' ||
                        !path.startsWith(prefix))
                        continue;
                }
                if (!((kind == 1 && p->is_vmacro()) ||
                      (p->sysex_kind == kind && p->sysex_part == 0)))
                    continue;
                if (only_dirty)
                {
                    if (!p->is_dirty())
                        continue;
                    p->dirty = false;
                }
                if (p->type == 19)
                {
                    if (set_text_value(p->path, p->default_text, report))
                        ++count;
                    if (apply && p->set_val(p->default_text, true, false))
                        p->set_awaiting_update(true, false);
                    continue;
                }
                const int def =
                    plain_defaults ? p->get_default_midi_val() : get_default_for_version(*p, version);
                if (set_value(p->path, def, report))
                    ++count;
                if (apply && p->set_val(def, true, true))
                    p->set_awaiting_update(true, false);
            }
    }

    if (new_name.isNotEmpty())
        set_name(new_name, false);
    {
        auto lock = lock_values();
        for (auto& slot : values.xy)
            if (slot.id != -1)
            {
                slot.id = -1;
                ++count;
            }
    }
    motion.back_to_initial();
    synth_seq.back_to_initial();
    tell_names_changed();
    return count;
}

void Preset::init_values_from_defaults(int kind, bool plain_defaults, int version)
{
    auto covers = [&](const Parameter& p)
    {
        return p.bulk_a && includes_parameter(p) &&
               ((kind == 1 && p.is_vmacro()) || (p.sysex_kind == kind && p.sysex_part == 0));
    };
    auto default_of = [&](const Parameter& p)
    {
        return p.type == 19     ? 0
               : plain_defaults ? p.get_default_midi_val()
                                : get_default_for_version(p, version);
    };

    // A fingerprint of the covered parameters, their types and defaults. Paths count by the
    // address of their text: the cached defaults hold those texts, so while a set is kept no
    // other path can take an address it saw.
    juce::uint64 fingerprint = 0xcbf29ce484222325ull ^ (juce::uint64)kind;
    auto mix = [&fingerprint](juce::uint64 v) { fingerprint = (fingerprint ^ v) * 0x100000001b3ull; };
    for (auto* p : parameters->get_parameter_list())
    {
        if (p == nullptr || !covers(*p))
            continue;
        mix((juce::uint64) reinterpret_cast<std::uintptr_t>(p->path.getCharPointer().getAddress()));
        mix((juce::uint64)(juce::uint32)default_of(*p) | (juce::uint64)(juce::uint32)p->type << 32);
        if (p->type == 19)
            mix((juce::uint64)p->default_text.hash());
    }

    std::shared_ptr<const Defaults> defaults;
    if (owner != nullptr)
        defaults = owner->find_defaults(fingerprint);
    else
    {
        auto& loose = loose_defaults();
        std::lock_guard<std::mutex> guard(loose.mutex);
        if (loose.latest != nullptr && loose.latest->fingerprint == fingerprint)
            defaults = loose.latest;
    }
    if (defaults == nullptr)
    {
        auto built = std::make_shared<Defaults>();
        built->fingerprint = fingerprint;
        std::vector<std::pair<juce::String, int>> ints;
        ints.reserve(parameters->get_parameter_list().size());
        for (auto* p : parameters->get_parameter_list())
        {
            if (p == nullptr || !covers(*p))
                continue;
            if (p->type != 19)
                ints.emplace_back(p->path, default_of(*p));
            else if (p->default_text.isNotEmpty())
                built->texts[p->path] = p->default_text;
            else
                built->empty_texts.push_back(p->path);
        }
        // The table's order is not the paths' order: one sort instead of an insertion in the
        // middle of the array per key. Of equal paths the last one counts.
        const PathLess less;
        std::stable_sort(ints.begin(), ints.end(),
                         [&less](const auto& a, const auto& b) { return less(a.first, b.first); });
        built->ints.reserve(ints.size());
        for (size_t i = 0; i < ints.size(); ++i)
            if (i + 1 == ints.size() || less(ints[i].first, ints[i + 1].first))
                built->ints.append_in_order(ints[i].first, ints[i].second);
        if (owner != nullptr)
            owner->keep_defaults(built);
        else
        {
            auto& loose = loose_defaults();
            std::lock_guard<std::mutex> guard(loose.mutex);
            loose.latest = built;
        }
        defaults = built;
    }

    auto lock = lock_values();
    // Every covered key takes its default; keys init does not cover stay.
    // The store's presets at their defaults hold one array; so does a preset whose every key
    // init covers.
    if (values.ints.keys_within(defaults->ints))
        values.ints.share(defaults->ints);
    else
    {
        const PathLess less;
        IntMap merged;
        merged.reserve(defaults->ints.size() + values.ints.size());
        auto d = defaults->ints.begin();
        auto o = values.ints.begin();
        while (d != defaults->ints.end() || o != values.ints.end())
        {
            if (o == values.ints.end() || (d != defaults->ints.end() && less(d->first, o->first)))
            {
                merged.append_in_order(d->first, d->second);
                ++d;
            }
            else if (d == defaults->ints.end() || less(o->first, d->first))
            {
                merged.append_in_order(o->first, o->second);
                ++o;
            }
            else
            {
                merged.append_in_order(d->first, d->second); // the default replaces the value
                ++d;
                ++o;
            }
        }
        values.ints = std::move(merged);
    }
    for (const auto& [key, text] : defaults->texts)
        values.texts[key] = text;
    for (const auto& key : defaults->empty_texts)
        values.texts.erase(key);
}

void Preset::store_hinted(IntMap::iterator& hint, const juce::String& path, int value)
{
    // Values arrive mostly in key order: look a few entries ahead before searching.
    const char* wanted = path.toRawUTF8();
    auto at = hint;
    for (int step = 0; step < 8 && at != values.ints.end(); ++step, ++at)
    {
        const int order = std::strcmp(at->first.toRawUTF8(), wanted);
        if (order == 0)
        {
            at->second = value;
            hint = std::next(at);
            return;
        }
        if (order > 0)
            break;
    }
    hint = std::next(values.ints.insert_or_assign(at, path, value));
}

int Preset::load_gui(int part, qvr_app::Preset_Interface::Listener* listener, LoadOptions options)
{
    options.part = part;
    options.listener = listener;
    return load_gui(options);
}

bool Preset::loads_parameter(const Parameter& p, const LoadOptions& options) const
{
    if (p.sysex_kind != get_kind() || p.sysex_part != options.part || !includes_parameter(p))
        return false;
    return !(working_copy && !options.include_unpatched && p.not_in_patch);
}

int Preset::value_to_load(const Parameter& p) const
{
    auto lock = lock_values();
    return value_to_load_held(p);
}

int Preset::value_to_load_held(const Parameter& p) const
{
    const auto it = values.ints.find(p.path);
    int val = it != values.ints.end() ? it->second : unset;
    if (val == unset)
        val = p.get_default_midi_val();
    // A value outside the range loads as 0; where 0 itself lies outside the range the default
    // stands in, so the previous patch's value never lingers.
    if (val < p.min || val > p.max)
        val = (p.min <= 0 && p.max >= 0) ? 0 : juce::jlimit(p.min, p.max, p.get_default_midi_val());
    return val;
}

int Preset::load_gui(const LoadOptions& options)
{
    int count = 0;
    const int kind = get_kind();
    if (parameters != nullptr)
    {
        const Parameters::Applying_Preset applying(*parameters);
        bool takes_vmacros = false;
        for (auto* p : parameters->get_parameter_list())
        {
            if (p == nullptr || !loads_parameter(*p, options))
                continue;
            takes_vmacros = takes_vmacros || p->path.startsWith("/vm");
            auto* target = parameters->find(map_path(p->path, options.part));
            if (target == nullptr)
                continue;
            const int cur = target->get_current_value();

            if (p->type == 6)
            {
                target->set_val(get_name(false, true), false, false);
                continue;
            }
            if (p->type == 19)
            {
                juce::String text;
                if (has_attribute(p->path))
                    text = get_attribute(p->path, {});
                else if (auto lock = lock_values(); values.texts.count(p->path) != 0)
                    text = values.texts[p->path];
                target->stored_text = text;
                target->set_val(text, false, false);
                if (!options.update_now)
                    target->set_awaiting_update(true, false);
                continue;
            }

            const int val = value_to_load(*p);
            const bool changed = target->set_val(val, false, true);
            if (changed || options.force)
            {
                if (options.reset_preset_val)
                    target->stored_value = val;
                if (!options.update_now)
                    target->set_awaiting_update(true, false);
                ++count;
            }
            else if (options.reset_preset_val)
                target->stored_value = target->get_current_value();

            if (Parameters::trace_name.isNotEmpty() && target->path == Parameters::trace_name &&
                midi_processor)
                midi_processor->monitor_text(
                    "load_gui: i: " + juce::String(p->index) + ", cat: " + juce::String(kind) + "/" +
                        juce::String(options.part) + ", offs: " + juce::String(p->sysex_offset) + ", name: " +
                        p->path + ", curr_gui: " + juce::String(cur) + ", preset: " + juce::String(val) +
                        ", param_val: " + juce::String(target->get_value()) +
                        ", reset_preset_val: " + juce::String(options.reset_preset_val ? 1 : 0) +
                        ", update_now: " + juce::String(options.update_now ? 1 : 0),
                    false, false);
        }

        // The D-Ozaras' names the patch brings are the reference of their edited marks, as its
        // values are of the parameters'.
        if (options.reset_preset_val && takes_vmacros)
            take_vmacro_names_as_stored();

        const bool can_see_controls = qvr_app::on_message_thread();
        for (auto* p : parameters->get_parameter_list())
        {
            if (p == nullptr || (p->macro_dest_index == -1 && p->mod_dest_index == -1))
                continue;
            auto* control = can_see_controls ? p->get_control() : nullptr;
            if (!can_see_controls || (control != nullptr && control->isVisible()))
                p->repaint = true;
        }
        if (midi_processor != nullptr)
            midi_processor->request_control_refresh(true);
    }

    if (options.listener != nullptr)
        notify_listener(options.listener, kind, working_copy ? -1 : index.load(), get_name());

    if (midi_processor != nullptr)
        midi_processor->reset_sent_values(0);
    return count;
}

void Preset::notify_listener(qvr_app::Preset_Interface::Listener* listener, int kind, int notify_index,
                             const juce::String& notify_name)
{
    if (qvr_app::on_message_thread())
    {
        listener->preset_changed(kind, notify_index, notify_name, false, false);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(pending_mutex);
        pending.push_back({listener, notify_name, notify_index, kind});
    }
    // One message per notification: the message queue keeps the order of loads across presets.
    std::weak_ptr<int> token = alive;
    juce::MessageManager::callAsync(
        [this, token]
        {
            if (!token.expired())
                deliver_one();
        });
}

void Preset::deliver_one()
{
    PendingNotification next;
    {
        std::lock_guard<std::mutex> lock(pending_mutex);
        if (pending.empty())
            return;
        next = std::move(pending.front());
        pending.pop_front();
    }
    if (next.listener != nullptr)
        next.listener->preset_changed(next.kind, next.index, next.name, false, false);
}

int Preset::store_from_parameters(int part, bool only_dirty, bool update_dirty)
{
    if (parameters == nullptr)
        return -1;
    save_vmacro_names();
    take_vmacro_names_as_stored();
    const int kind = get_kind();
    int count = 0;
    // Without the dirty filter nothing this loop reads depends on the stored values it writes: the
    // integers are gathered and merged into the value map in one pass (stored one at a time, each
    // new path would be inserted at its own place in the sorted array).
    const bool gather = !only_dirty;
    std::vector<Taken_Value> taken;
    if (gather)
        taken.reserve(parameters->get_parameter_list().size());
    for (auto* p : parameters->get_parameter_list())
    {
        if (p == nullptr || p->sysex_kind != kind || p->sysex_part != part || !includes_parameter(*p))
            continue;
        if (only_dirty)
        {
            if (!p->is_dirty())
                continue;
            p->dirty = false;
        }
        // A path the preset does not map (the same text) names the record itself: no lookup of
        // its text per record (records sharing a path store under it in the table's order, so
        // the last one's value stays, as the table's lookup of that path gives).
        const auto mapped = map_path(p->path, part);
        auto* target = mapped.getCharPointer().getAddress() == p->path.getCharPointer().getAddress()
                           ? p
                           : parameters->find(mapped);
        if (target == nullptr)
            continue;
        if (p->type == 6)
        {
            const auto text = target->get_text();
            set_name(text.isNotEmpty() ? text : juce::String("<Empty>"), false);
            continue;
        }
        if (p->type == 19)
        {
            // Taken as the patch's, as the integers below: the text is no longer edited.
            const auto text = target->get_text();
            target->stored_text = text;
            if (set_text_value(p->path, text, true))
                ++count;
            continue;
        }
        const int v = target->get_current_value();
        if (gather)
        {
            taken.push_back({p, target, v});
            continue;
        }
        const int held = get_int_value(p->path, unset);
        if (held != unset)
        {
            p->stored_value = held;
            if (held == v)
                continue;
        }
        else
            p->stored_value = 0;
        target->stored_value = v;
        if (set_value(p->path, v, true))
            ++count;
    }
    if (!taken.empty())
        count += store_taken_values(taken);
    if (update_dirty)
        parameters->update_dirty_state(true, nullptr);
    return count;
}

int Preset::store_taken_values(const std::vector<Taken_Value>& taken)
{
    auto lock = lock_values();
    // The values in path order; values of one path keep the table's order, so each finds what the
    // one before it left, as when they are stored one by one. The same records as last time (the
    // edit buffer takes the whole table with every state save) take the order found then.
    auto& order = taken_order;
    bool same = order.records.size() == taken.size();
    for (size_t n = 0; same && n < taken.size(); ++n)
        same = order.records[n].first == taken[n].p &&
               order.records[n].second == taken[n].p->path.getCharPointer().getAddress();
    if (!same)
    {
        // The first eight bytes of a path, read as one number, order most pairs without looking
        // at the texts.
        struct Sort_Key
        {
            juce::uint64 head;
            const char* text;
            juce::uint32 index;
        };
        std::vector<Sort_Key> by_path;
        by_path.reserve(taken.size());
        order.records.clear();
        order.records.reserve(taken.size());
        for (size_t n = 0; n < taken.size(); ++n)
        {
            const char* text = taken[n].p->path.toRawUTF8();
            juce::uint64 head = 0;
            for (int b = 0; b < 8 && text[b] != 0; ++b)
                head |= (juce::uint64)(unsigned char)text[b] << (56 - 8 * b);
            by_path.push_back({head, text, (juce::uint32)n});
            order.records.emplace_back(taken[n].p, taken[n].p->path.getCharPointer().getAddress());
        }
        std::sort(by_path.begin(), by_path.end(),
                  [](const Sort_Key& a, const Sort_Key& b)
                  {
                      if (a.head != b.head)
                          return a.head < b.head;
                      const int order_of_texts = std::strcmp(a.text, b.text);
                      return order_of_texts != 0 ? order_of_texts < 0 : a.index < b.index;
                  });
        order.sorted.clear();
        order.sorted.reserve(by_path.size());
        for (const auto& key : by_path)
            order.sorted.push_back(key.index);
    }
    const auto& sorted = order.sorted;

    // What each finds under its path: the value then held (unset: none).
    std::vector<int> held_before(taken.size(), unset);
    int count = 0;
    bool changed = false;
    const auto& old = std::as_const(values.ints);
    IntMap merged;
    merged.reserve(old.size() + taken.size());
    auto from = old.begin();
    const PathLess less;
    for (size_t i = 0; i < sorted.size();)
    {
        const auto& path = taken[sorted[i]].p->path;
        for (; from != old.end() && less(from->first, path); ++from)
            merged.append_in_order(from->first, from->second);
        const bool had = from != old.end() && !less(path, from->first);
        int held = had ? from->second : unset;
        for (; i < sorted.size() && !less(path, taken[sorted[i]].p->path); ++i)
        {
            const auto& t = taken[sorted[i]];
            held_before[sorted[i]] = held;
            if (held == t.value)
                continue;
            // A new value, a changed one, or a held value taken away by the unset value.
            if (held != unset || t.value != unset)
                ++count;
            changed = true;
            held = t.value;
        }
        if (held != unset)
            merged.append_in_order(had ? from->first : path, held);
        if (had)
            ++from;
    }
    for (; from != old.end(); ++from)
        merged.append_in_order(from->first, from->second);
    // Unchanged values leave the map as it was (sharing its array, when it does).
    if (changed)
        values.ints = std::move(merged);

    // The stored values are written in the table's order.
    for (size_t n = 0; n < taken.size(); ++n)
    {
        const auto& t = taken[n];
        const int held = held_before[n];
        t.p->stored_value = held != unset ? held : 0;
        if (held != unset && held == t.value)
            continue;
        t.target->stored_value = t.value;
    }
    return count;
}

int Preset::capture_live_values(int part)
{
    if (parameters == nullptr)
        return -1;
    // What the patch was taken or stored with stays the reference of the edited marks: the
    // values, the texts and the D-Ozaras' names.
    const auto& list = parameters->get_parameter_list();
    std::vector<int> stored;
    std::vector<std::pair<Parameter*, juce::String>> stored_texts;
    stored.reserve(list.size());
    for (auto* p : list)
    {
        stored.push_back(p != nullptr ? p->get_stored_value() : 0);
        if (p != nullptr && p->type == 19)
            stored_texts.emplace_back(p, p->stored_text);
    }
    juce::StringArray stored_names;
    const bool names_kept = midi_processor != nullptr && qvr_app::on_message_thread();
    for (int i = 0; names_kept && i < 8; ++i)
        if (const auto* record = midi_processor->get_vmacro(i))
            stored_names.add(record->stored_name);
    const int count = store_from_parameters(part, false, false);
    for (size_t i = 0; i < list.size() && i < stored.size(); ++i)
        if (list[i] != nullptr)
            list[i]->stored_value = stored[i];
    for (auto& [p, text] : stored_texts)
        p->stored_text = text;
    for (int i = 0; i < stored_names.size(); ++i)
        if (auto* record = midi_processor->get_vmacro(i))
            record->stored_name = stored_names[i];
    return count;
}

} // namespace qvr_midi
