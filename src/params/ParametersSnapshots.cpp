// Value snapshots: the undo of randomise, on a stack of bounded depth.
#include "params/Parameters.h"

namespace qvr_midi
{

int Parameters::push_snapshot(const std::vector<Parameter*>& params)
{
    std::map<juce::String, int> snapshot;
    if (params.empty())
    {
        for (const auto& [key, p] : key_map)
            if (p != nullptr)
                snapshot[p->get_name()] = p->get_current_value();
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
        const auto top = std::move(snapshots.back());
        snapshots.pop_back();
        for (const auto& [key, p] : key_map)
        {
            if (p == nullptr)
                continue;
            const auto found = top.find(p->get_name());
            if (found == top.end())
                continue;
            p->set_val(found->second, true, true);
            p->set_awaiting_update(true, false);
        }
    }
    refresh_controls(true);
    build_sysex_full(nullptr, 0, 0);
    if (engine != nullptr)
        engine->send_current_patch();
    return (int)snapshots.size();
}

} // namespace qvr_midi
