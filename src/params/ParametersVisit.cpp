// Bulk visits of the table: the selection rules, the dirty state and the defaults.
#include "params/Parameters.h"
#include "core/MessageThread.h"

namespace qvr_midi
{

bool Parameters::is_current_device(const Parameter& p) const
{
    // Without an engine there is no current device: every parameter takes part.
    if (engine == nullptr)
        return true;
    return p.sysex_kind == engine->get_current_device() && p.sysex_part == engine->get_current_part();
}

bool Parameters::visits(const Parameter& p) const
{
    return p.index != -1 && (p.bulk_a || p.bulk_b) && is_current_device(p);
}

bool Parameters::takes_part_in_dirty_state(const Parameter& p) const
{
    // The parameters update_dirty_state's walk visits.
    static const SectionMask no_sections;
    return visits(p) && matches_filter(p, no_sections, -3, {}) && p.get_default_midi_val() != -1;
}

bool Parameters::is_part_path(const juce::String& path) const
{
    if (part_prefix.isEmpty() || !path.startsWith(part_prefix))
        return false;
    const int at = part_prefix.length();
    return path.length() > at + 1 && juce::CharacterFunctions::isDigit(path[at]) && path[at + 1] == '/';
}

bool Parameters::matches_filter(const Parameter& p, const SectionMask& sections, int group,
                                const juce::String& filter, bool) const
{
    if (p.group == -1)
        return group < 0;

    bool base;
    if (filter.isNotEmpty())
        base = p.get_name().contains(filter);
    else if (group >= 0)
        base = p.group == group;
    else
    {
        const int section = p.group % 100;
        base =
            sections.empty() || (section >= 0 && section < (int)sections.size() && sections[(size_t)section]);
    }

    if (group == -2)
        return base;

    const auto& path = p.get_name();
    if (group == -3 && current_part_path.isEmpty())
    {
        if (!base)
            return false;
        if (is_part_path(path))
            return !path.startsWith(part_prefix + "1/") && !path.startsWith(part_prefix + "2/");
        return base;
    }

    if (base && current_part_path.isNotEmpty() && is_part_path(path))
    {
        // "/t1" and "/t1/" name the same part, and neither matches "/t10/...".
        const auto prefix = current_part_path.endsWithChar('/') ? current_part_path : current_part_path + "/";
        return path.startsWith(prefix);
    }
    return base;
}

int Parameters::for_each_parameter(const juce::String&, const Visitor& visitor, int, bool send,
                                   bool update_controls, int, int group, const juce::String& filter)
{
    if (!visitor)
        return 0;
    static const SectionMask no_sections;
    int count = 0;
    for (size_t i = 0; i < parameter_view.size(); ++i)
    {
        auto* p = parameter_view[i];
        if (!visits(*p) || !matches_filter(*p, no_sections, group, filter))
            continue;
        if (update_controls && p->get_control() == nullptr)
            continue;
        if (p->get_default_midi_val() == -1)
            continue;

        const auto result = visitor(*p);
        if (result.apply)
        {
            if (update_controls)
            {
                p->set_awaiting_update(true, false);
                if (auto* ci = p->get_control_interface())
                    ci->xy_update(ci, result.value);
            }
            ++count;
            if (send && engine != nullptr)
            {
                engine->set_param_and_send(p->index, result.value, p->aux_number, get_send_channel(*p));
                const int delay = engine->get_inter_message_delay();
                if (delay > 0)
                {
                    auto* event = engine->get_send_event();
                    if (delay < 10 && event != nullptr)
                        event->wait(delay);
                    else
                        juce::Thread::sleep(delay);
                }
            }
        }
        if (!result.keep_going)
            break;
    }
    return count;
}

bool Parameters::update_dirty_state(bool notify, qvr_app::Parameter_Interface* changed)
{
    if (suppress_dirty.load())
        return current_patch.is_edited();

    if (!qvr_app::on_message_thread())
    {
        // The MIDI and host threads never walk the table: the message thread recomputes the
        // state in the asynchronous update (one walk for a burst of changes) and tells the
        // listeners there. Until then the last state is answered.
        if (notify)
        {
            dirty_notify_changed = changed;
            dirty_notify_pending = true;
        }
        dirty_recompute_pending = true;
        triggerAsyncUpdate();
        return current_patch.is_edited();
    }

    // A change that leaves its parameter edited leaves the patch edited: the walk below would stop
    // at the first edited parameter it meets anyway. A host automating with the editor open sets
    // hundreds of values a frame, each through here, and must not walk the table for each.
    if (auto* p = dynamic_cast<Parameter*>(changed); p != nullptr && p->owner == this && takes_part_in_dirty_state(*p) &&
                                                     p->is_dirty())
    {
        current_patch.set_edited(true);
        if (notify)
            call_listeners([changed](Listener& l) { l.dirty_state_changed(true, changed); });
        return true;
    }

    static const juce::String show_dirty_key("param_show_dirty"); // made once, not per change
    const bool show = get_bool_setting(show_dirty_key);
    bool dirty = false;
    // A multi is edited as a whole: an edit of the part not shown counts as much as one of the
    // part shown, for the mark, the Store alert and the question before another multi replaces
    // the edited one (every parameter of the multi, group -2, while a part is edited).
    const int group = current_part_path.isNotEmpty() ? -2 : -3;
    for_each_parameter("update_dirty_state",
                       [&dirty, show](Parameter& p)
                       {
                           const bool d = p.is_dirty();
                           if (d)
                               dirty = true;
                           if (show)
                               if (auto* ci = p.get_control_interface())
                                   ci->show_dirty(d);
                           return VisitResult{!dirty, -1, false};
                       },
                       0, false, false, 0, group, {});
    if (!dirty)
        dirty = probes_report_edits();
    current_patch.set_edited(dirty);

    if (notify)
        call_listeners([&](Listener& l) { l.dirty_state_changed(dirty, changed); });
    return dirty;
}

void Parameters::add_edit_probe(const std::shared_ptr<Edit_Probe>& probe)
{
    if (probe != nullptr)
        edit_probes.push_back(probe);
}

bool Parameters::probes_report_edits()
{
    // Probes whose owners went are dropped on the way.
    bool edited = false;
    for (auto it = edit_probes.begin(); it != edit_probes.end();)
    {
        if (const auto probe = it->lock())
        {
            edited = edited || (*probe && (*probe)());
            ++it;
        }
        else
            it = edit_probes.erase(it);
    }
    return edited;
}

int Parameters::set_defaults(bool send, bool update_controls, juce::NotificationType, int group,
                             const juce::String& filter)
{
    return for_each_parameter(
        "set_defaults",
        [](Parameter& p)
        {
            const int d = p.get_default_midi_val();
            p.stored_value = d;
            const bool changed = p.set_val(d, false, true);
            return VisitResult{true, d, changed};
        },
        0, send, update_controls, 0, group, filter);
}

void Parameters::start_at_defaults()
{
    for (auto* p : parameter_view)
    {
        if (p == nullptr)
            continue;
        const int d = p->get_default_midi_val();
        if (d == unset_value || d < p->min || d > p->max)
            continue;
        p->value = d;
        p->previous_value = d;
        p->stored_value = d;
        p->dirty = false;
    }
    note_value_change();
}

int Parameters::clear_dirty_flags(bool clear)
{
    if (!clear)
        return 0;
    for (auto* p : parameter_view)
        if (p->index != -1 && is_current_device(*p) && p->dirty.load())
            p->dirty = false;
    return 0;
}

} // namespace qvr_midi
