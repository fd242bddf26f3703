// The custom-scale panel's choices and edits of the custom-scale store.
#include "perform/CustomScaleEditor.h"

#include "tuning/CustomScales.h"

#include <algorithm>

namespace qvr_gui
{

const juce::StringArray& CustomScaleEditor::interval_items()
{
    static const juce::StringArray list{"N/A", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    return list;
}

CustomScaleEditor::CustomScaleEditor(qvr_audio_app::CustomScales& s) : store(s)
{
    show_scale(0, true);
}

void CustomScaleEditor::add_listener(Listener* l)
{
    // A null or already registered listener is ignored, so each one is told once per event.
    if (l != nullptr && std::find(listeners.begin(), listeners.end(), l) == listeners.end())
        listeners.push_back(l);
}

void CustomScaleEditor::remove_listener(Listener* l)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
}

void CustomScaleEditor::changed()
{
    if (on_changed)
        on_changed();
}

// Loads a scale into the six list items. An index outside the store keeps the current scale and
// items, but changed() still runs so that refilled names are shown.
void CustomScaleEditor::show_scale(int index, bool refill)
{
    if (refill)
    {
        names.clear();
        for (const auto& scale : store.get_scales())
            names.add(scale.name);
    }
    if (index >= 0 && index < store.get_num_scales())
    {
        const auto scale = store.get_entry(index);
        // Stored degree k + 1 belongs to list k, and the item is the interval plus one. For {0, 2,
        // 4} the items become 3, 5, 0, 0, 0, 0; a stored -1 also gives item 0, "N/A".
        for (int k = 0; k < num_interval_lists; ++k)
            items[(size_t)k] = k + 1 < scale.intervals.size() ? juce::jlimit(0, 13, scale.intervals[k + 1] + 1) : 0;
        current_scale = index;
    }
    changed();
}

// Reverses the mapping of show_scale(). Items 3, 5, 0, 8, 0, 0 give 0, 2, 4, -1, 7, -1, -1, and
// trimming the end leaves 0, 2, 4, -1, 7. The root is never trimmed.
std::vector<int> CustomScaleEditor::collect_intervals() const
{
    std::vector<int> values{0};
    for (int item : items)
        values.push_back(item - 1);
    while (values.size() > 1 && values.back() == -1)
        values.pop_back();
    // Degrees beyond the six lists (a scale stored with more) are kept, not cut off.
    const auto shown = store.get_entry(current_scale);
    if (shown.intervals.size() > scale_size)
    {
        // Trimmed places are filled with -1 again, so the degrees from index 7 on keep their
        // index.
        values.resize(scale_size, -1);
        for (int i = scale_size; i < shown.intervals.size(); ++i)
            values.push_back(shown.intervals[i]);
    }
    return values;
}

void CustomScaleEditor::scale_chosen(int index)
{
    show_scale(index, false);
    tell([index](Listener& l) { l.scale_selected(index); });
}

void CustomScaleEditor::interval_chosen(int list, int item)
{
    if (list < 0 || list >= num_interval_lists || item < 0 || item >= interval_items().size())
        return;
    items[(size_t)list] = item;
    // Must be collected before the stored intervals are cleared below, because collect_intervals()
    // reads the degrees beyond the lists from that same stored scale.
    const auto intervals = collect_intervals();
    if (current_scale >= 0 && current_scale < store.get_num_scales())
    {
        auto& scale = store.get_scales().getReference(current_scale);
        scale.intervals.clearQuick();
        for (int i : intervals)
            scale.intervals.add(i);
        store.save();
    }
    const int index = current_scale;
    tell([index, &intervals](Listener& l) { l.scale_edited(index, intervals); });
    changed();
}

void CustomScaleEditor::add_scale()
{
    const auto intervals = collect_intervals();
    qvr_audio_app::CustomScales::Scale scale;
    scale.name = "Custom " + juce::String(store.get_num_scales() + 1);
    for (int i : intervals)
        scale.intervals.add(i);
    const int index = store.add(scale); // refused (-1) when it could not be read back
    // The new scale is shown with the names read again; a refused one leaves the panel as it was.
    if (index >= 0)
        show_scale(index, true);
}

void CustomScaleEditor::remove_scale()
{
    if (!can_remove())
        return;
    store.remove(current_scale);
    // Removing the last of four scales (index 3) shows index 2; removing an earlier one shows the
    // scale that moved into its place.
    const int index = juce::jmin(current_scale, store.get_num_scales() - 1);
    show_scale(index, true);
    tell([index](Listener& l) { l.scales_changed(index); });
}

void CustomScaleEditor::set_edit_mode(bool on)
{
    edit_mode = on;
    tell([on](Listener& l) { l.edit_mode_changed(on); });
    changed();
}

int CustomScaleEditor::get_interval_item(int list) const
{
    return list >= 0 && list < num_interval_lists ? items[(size_t)list] : 0;
}

bool CustomScaleEditor::can_remove() const
{
    return store.get_num_scales() > 1;
}

bool CustomScaleEditor::can_add() const
{
    return !store.is_full();
}

} // namespace qvr_gui
