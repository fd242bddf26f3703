// The table's bulk editing operations: reset to the current preset, copy and paste, the dirty
// count against the preset, sending values, and moving values between the table and a preset.
#include "params/Parameters.h"


namespace qvr_midi
{

// Part parameters drop their part number, so a value copied from one part can be pasted into
// another; with clipboard_by_path set, each path keeps its own entry. The + 2 skips one part
// character and the slash after it, which relies on part numbers being a single character.
juce::String Parameters::get_clipboard_key(const Parameter& p) const
{
    const auto& path = p.get_name();
    if (clipboard_by_path || !is_part_path(path))
        return path;
    // "/t1/osc0/drift" and "/t2/osc0/drift" share the key "/synth/osc0/drift".
    return "/synth/" + path.substring(part_prefix.length() + 2);
}

PresetValues* Parameters::get_current_preset() const
{
    return preset_source != nullptr ? preset_source->get_current_preset() : nullptr;
}

// Returns unset_value when there is no current preset. Callers must test for it before using the
// result: reset() falls back to the default value, get_num_dirty() skips the parameter.
int Parameters::get_preset_value(const Parameter& p) const
{
    auto* preset = get_current_preset();
    if (preset == nullptr)
        return unset_value;
    return preset->get_value(p.get_name(), -1, "t");
}

// Picks a target for each parameter, the preset's value or else the default. With send, the
// callback leaves the value alone and only reports whether the target differs from it; without
// send, set_val() stores the target here and its result is reported instead.
int Parameters::reset(bool send, bool update_controls, juce::NotificationType, int group,
                      const juce::String& filter)
{
    return for_each_parameter(
        "reset",
        [this, send](Parameter& p)
        {
            int s = get_preset_value(p);
            if (s == unset_value)
                s = p.get_default_midi_val();
            if (engine != nullptr)
                engine->forget_sent_value(p); // the next send must not be suppressed
            const bool apply = send ? s != p.get_value() : p.set_val(s, false, true);
            return VisitResult{true, s, apply};
        },
        0, send, update_controls, 0, group, filter);
}

// The change reported is against the clipboard, not the preset: copying 64 into a new entry
// reports true, copying 64 again reports false. A first copy of 0 also reports false, yet the
// entry now exists and paste() will find it. Where parts share a key, the part visited last wins.
int Parameters::copy(int group, const juce::String& filter, Clipboard* target)
{
    auto& board = target != nullptr ? *target : clipboard;
    return for_each_parameter(
        "copy",
        [this, &board](Parameter& p)
        {
            const int v = p.get_value();
            auto& entry = board[get_clipboard_key(p)]; // a new entry starts at 0
            const bool changed = entry != v;
            entry = v;
            return VisitResult{true, v, changed};
        },
        0, false, false, 0, group, filter);
}

int Parameters::paste(bool send, bool update_controls, juce::NotificationType, int group,
                      const juce::String& filter, Clipboard* source)
{
    const auto& board = source != nullptr ? *source : clipboard;
    const int count = for_each_parameter(
        "paste",
        [this, &board, send](Parameter& p)
        {
            // find() keeps a missing key distinct from a stored 0, so parameters that were never
            // copied keep their value.
            const auto found = board.find(get_clipboard_key(p));
            if (found == board.end())
                return VisitResult{true, p.get_value(), false};
            const int c = found->second;
            if (engine != nullptr)
                engine->forget_sent_value(p);
            const bool apply = send ? c != p.get_value() : p.set_val(c, true, true);
            return VisitResult{true, c, apply};
        },
        0, send, update_controls, 0, group, filter);
    // The dirty state is refreshed once after the whole pass, and only if the pass counted
    // something.
    if (count > 0)
        update_dirty_state(true, nullptr);
    return count;
}

// More than a query: it rewrites each compared parameter's dirty flag and, if the setting is on,
// its control's marking. With 64 in the preset and 70 in the table, the parameter is flagged and
// reported as differing.
int Parameters::get_num_dirty(int group, const juce::String& filter, bool)
{
    const bool show = get_bool_setting("param_show_dirty");
    return for_each_parameter("get_num_dirty",
                              [this, &filter, show](Parameter& p)
                              {
                                  // The filter is matched here as a path prefix, and
                                  // for_each_parameter() gets an empty one. Parameters skipped
                                  // here or for lack of a preset value keep their previous dirty
                                  // flag.
                                  if (filter.isNotEmpty() && !p.get_name().startsWith(filter))
                                      return VisitResult{true, -1, false};
                                  const int preset_value = get_preset_value(p);
                                  if (preset_value == unset_value)
                                      return VisitResult{true, -1, false};
                                  const bool differs = preset_value != p.get_value();
                                  if (show)
                                      if (auto* ci = p.get_control_interface())
                                          ci->show_dirty(differs);
                                  p.dirty = differs;
                                  return VisitResult{true, -1, differs};
                              },
                              0, false, false, 0, group, {});
}

void Parameters::send_all()
{
    if (engine == nullptr)
        return;
    // A parameter is sent if at least one of its three numbers is set; -1 marks an unset one.
    for (auto* p : parameter_view)
        if (p != nullptr && (p->cc != -1 || p->nrpn_msb != -1 || p->second_number != -1))
            engine->send_parameter(*p, false);
}

void Parameters::send_group(int group, bool flag)
{
    if (engine == nullptr)
        return;
    for (auto* p : parameter_view)
        if (p != nullptr && p->group == group && (p->cc != -1 || p->nrpn_msb != -1 || p->second_number != -1))
            engine->send_parameter(*p, flag);
}

void Parameters::load_from_preset(PresetValues* preset, int, int, bool send)
{
    if (send && preset != nullptr)
    {
        // The image is encoded before send_patch_image() runs, so that step comes after the
        // preset's image has been brought up to date.
        preset->encode_image();
        send_patch_image(true);
    }
    send_remote_values(false, false);
}

void Parameters::store_to_preset(PresetValues* preset)
{
    if (preset != nullptr)
    {
        // Every value, not only those the dirty display marks: values received from the
        // synthesizer need not raise the dirty flag, and they belong in the preset as well.
        for (auto* p : parameter_view)
        {
            // Entries skipped here keep their dirty flag and stored value, as do those whose value
            // is unset below.
            if (p == nullptr || p->index == -1 || !is_current_device(*p))
                continue;
            if (p->type == 19)
            {
                const auto text = p->get_text();
                preset->set_text_value(p->get_name(), text, false);
                p->stored_text = text;
            }
            else
            {
                const int v = p->get_value();
                if (v == unset_value)
                    continue;
                preset->set_value(p->get_name(), v, false);
                // The stored copy is updated together with the preset, and dirty is cleared only
                // after both.
                p->stored_value = v;
            }
            p->dirty = false;
        }
    }
    current_patch.set_edited(false);
}

} // namespace qvr_midi
