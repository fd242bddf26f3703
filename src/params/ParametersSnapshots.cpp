// Value snapshots (the undo of randomise) and the ordered view of the SysEx key map.
#include "params/Parameters.h"

#include <algorithm>

namespace qvr_midi
{

// Copies the pairs and sorts them by key, so callers walk the records in ascending key order. The
// pointers still refer to the table's own records.
std::vector<std::pair<juce::int64, Parameter*>> Parameters::get_key_map_in_order() const
{
    std::vector<std::pair<juce::int64, Parameter*>> ordered(key_map.begin(), key_map.end());
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return ordered;
}

// An empty list means every record of the key map, not none. Returns the number of snapshots now
// held, at most max_snapshots.
int Parameters::push_snapshot(const std::vector<Parameter*>& params)
{
    std::map<juce::String, int> snapshot;
    if (params.empty())
    {
        for (const auto& entry : get_key_map_in_order())
            snapshot[entry.second->get_name()] = entry.second->get_current_value();
    }
    else
    {
        for (auto* p : params)
            if (p != nullptr)
                snapshot[p->get_name()] = p->get_current_value();
    }
    snapshots.push_back(std::move(snapshot));
    // A bounded undo: the oldest snapshot goes once the stack is full.
    while ((int)snapshots.size() > max_snapshots)
        snapshots.erase(snapshots.begin());
    return (int)snapshots.size();
}

int Parameters::restore_snapshot()
{
    if (!snapshots.empty())
    {
        const auto& top = snapshots.back();
        // Values go back in key order. A record the snapshot does not name keeps its current
        // value, which lets a snapshot cover only a few parameters.
        for (const auto& entry : get_key_map_in_order())
        {
            auto* p = entry.second;
            const auto it = top.find(p->get_name());
            if (it == top.end())
                continue;
            p->set_val(it->second, true, true);
            p->set_awaiting_update(true, false);
        }
        // Removed only after the loop, since top refers to this element.
        snapshots.pop_back();
    }
    // These steps also run when there was no snapshot to restore. The SysEx is built once the
    // values are back and before the engine sends the patch.
    refresh_controls(true);
    build_sysex_full(nullptr, 0, 0);
    if (engine != nullptr)
        engine->send_current_patch();
    return (int)snapshots.size();
}

} // namespace qvr_midi
