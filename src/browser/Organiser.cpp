// The organiser's user bank store and the writing of its drops.
#include "browser/Organiser.h"

#include "core/Interfaces.h"
#include "presets/Presets.h"
#include "shell/AudioApp_Base.h"

#include <algorithm>
#include <map>

namespace qvr_gui
{
namespace organiser
{

std::unique_ptr<qvr_midi::Presets> create_user_store(qvr_app::AudioApp_Interface* app)
{
    auto* base = dynamic_cast<qvr_audio_app::AudioApp_Base*>(app);
    auto* current = app != nullptr ? app->get_current_presets() : nullptr;
    if (base == nullptr || current == nullptr)
        return nullptr;
    const int count = current->get_per_bank();
    auto store = std::make_unique<qvr_midi::Presets>("UserBank", "Patch", "Patches", count, 1, 1, 0);
    // Each entry is made the first time it is shown or written: most sessions never open the
    // user bank. The application outlives the browser that owns the store.
    store->add_made_on_demand(
        count, [base](int i) { return base->create_preset(i, empty_name, false); }, true);
    auto* temp = base->create_preset(0, "Temp Patch 1", false);
    temp->set_working_copy(true);
    temp->set_owner(store.get());
    store->set_work_preset(temp, 0);
    store->share_attributes(current);
    return store;
}

void empty_entries(qvr_midi::Presets& store, const std::vector<int>& entries)
{
    auto empty = [&store](int index)
    {
        if (auto* p = store.get_preset(index))
            p->reset_values(empty_name);
    };
    if (entries.empty())
        for (int i = 0; i < store.size(); ++i)
            empty(i);
    else
        for (int index : entries)
            empty(index);
    store.names_changed(false);
}

namespace
{
/** Where the content of one entry comes from after the drop: a dragged preset (dragged >= 0) or
    the old content of an entry of the store. */
struct Source
{
    int dragged = -1;
    int old = -1;
};

/** The new content of every entry the drop touches, by index. */
using Layout = std::vector<std::pair<int, Source>>;

bool is_empty_entry(const qvr_midi::Preset* p)
{
    return p == nullptr || p->get_name().isEmpty() || p->get_name().contains(empty_name);
}

Layout lay_out(const Drop& drop, Plan& plan)
{
    Layout layout;
    auto* store = drop.target;
    if (store == nullptr || drop.dragged.empty() || drop.first < 0)
        return layout;
    const int capacity = juce::jmin(store->get_capacity(), store->size());
    const int n = (int)drop.dragged.size();
    const int first = drop.first;
    if (first >= capacity)
        return layout;
    const bool within = drop.from.size() == drop.dragged.size();

    if (drop.operation == Operation::swap && within)
    {
        const int placed = juce::jmin(n, capacity - first);
        for (int i = 0; i < placed; ++i)
            if (std::find(drop.from.begin(), drop.from.end(), first + i) != drop.from.end())
            {
                plan.refused = true; // overlapping ranges have no swap that keeps every entry
                return {};
            }
        for (int i = 0; i < placed; ++i)
        {
            layout.push_back({first + i, Source{i, -1}});
            layout.push_back({drop.from[(size_t)i], Source{-1, first + i}});
        }
        return layout;
    }

    if (drop.operation == Operation::insert && within)
    {
        // The dragged entries leave their places, the rest close up, and the dragged entries go
        // in at the target: a permutation of the range they span.
        const int lo = juce::jmin(first, drop.from.front());
        const int hi = juce::jmin(capacity, juce::jmax(drop.from.back() + 1, first + n));
        std::vector<Source> order;
        for (int k = lo; k < hi; ++k)
            if (std::find(drop.from.begin(), drop.from.end(), k) == drop.from.end())
                order.push_back(Source{-1, k});
        const int at = juce::jlimit(0, (int)order.size(), first - lo);
        for (int i = n - 1; i >= 0; --i)
            order.insert(order.begin() + at, Source{i, -1});
        for (int k = lo; k < hi; ++k)
            layout.push_back({k, order[(size_t)(k - lo)]});
        return layout;
    }

    if (drop.operation == Operation::insert)
    {
        // From elsewhere: the entries from the target to the end of the range move up by n.
        const int end = drop.insert_end > 0 ? juce::jmin(capacity, drop.insert_end) : capacity;
        for (int k = juce::jmax(first, end - n); k < end; ++k)
            if (!is_empty_entry(store->get_preset(k)))
                plan.pushed_off.add(store->get_preset(k)->get_name());
        for (int k = first; k < end; ++k)
            layout.push_back({k, k - first < n ? Source{k - first, -1} : Source{-1, k - n}});
        return layout;
    }

    // Copy (and a swap with presets from elsewhere, which can only be copied).
    for (int i = 0; i < n && first + i < capacity; ++i)
        layout.push_back({first + i, Source{i, -1}});
    return layout;
}
} // namespace

Plan plan(const Drop& drop)
{
    Plan result;
    for (const auto& [index, source] : lay_out(drop, result))
        if (source.old != index)
            result.changed.push_back(index);
    std::sort(result.changed.begin(), result.changed.end());
    result.changed.erase(std::unique(result.changed.begin(), result.changed.end()), result.changed.end());
    return result;
}

Plan apply(const Drop& drop, const std::function<void(int)>& saved)
{
    Plan result;
    const auto layout = lay_out(drop, result);
    if (layout.empty())
        return plan(drop);

    // Every old entry that moves is copied first, so that no write reads an entry already
    // overwritten.
    auto* store = drop.target;
    std::map<int, std::unique_ptr<qvr_midi::Preset>> old;
    for (const auto& [index, source] : layout)
        if (source.old >= 0 && source.old != index && old.count(source.old) == 0)
            if (auto* p = store->get_preset(source.old))
            {
                auto copy = std::make_unique<qvr_midi::Preset>(source.old, p->get_name());
                copy->copy_from(*p, true);
                copy->copy_editor_data(*p);
                old[source.old] = std::move(copy);
            }

    std::set<int> changed;
    for (const auto& [index, source] : layout)
    {
        if (source.old == index)
            continue;
        auto* target = store->get_preset(index);
        const qvr_midi::Preset* from =
            source.dragged >= 0 ? drop.dragged[(size_t)source.dragged] : old[source.old].get();
        if (target == nullptr || from == nullptr)
            continue;
        target->copy_from(*from, true);
        target->copy_editor_data(*from);
        target->set_index(index);
        target->set_loaded(true);
        target->encode_sysex(0, false);
        changed.insert(index);
    }
    store->names_changed(true);
    for (int index : changed)
        if (saved)
            saved(index);
    result.changed.assign(changed.begin(), changed.end());
    return result;
}

} // namespace organiser
} // namespace qvr_gui
