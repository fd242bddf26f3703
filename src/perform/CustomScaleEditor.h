#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <vector>

namespace qvr_audio_app
{
class CustomScales;
}

namespace qvr_gui
{

/** What the keyboard's custom-scale panel does, apart from its widgets: it shows one of the
    user's scales (a root and six further intervals in six lists of "N/A", "0" to "12"), and in
    edit mode changes the shown scale's intervals, adds a scale and removes one, in the
    process-wide custom-scale store, which it saves after every change. Message thread. */
class CustomScaleEditor
{
public:
    /** Told what the user did in the panel (the keyboard). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Another scale was chosen. */
        virtual void scale_selected(int index) = 0;
        /** "Edit" was toggled. */
        virtual void edit_mode_changed(bool edit_mode) = 0;
        /** An interval list changed the scale `index` to `intervals` (root first). */
        virtual void scale_edited(int index, const std::vector<int>& intervals) = 0;
        /** A scale was removed; `index` is the scale now shown. */
        virtual void scales_changed(int index) = 0;
    };

    /** Notes per scale the lists show, the root included. */
    static constexpr int scale_size = 7;
    static constexpr int num_interval_lists = scale_size - 1;

    /** "N/A", "0", ..., "12": item 0 no interval, item k + 1 k semitones above the root. */
    static const juce::StringArray& interval_items();

    /** Edits `store` (not owned); shows scale 0. */
    explicit CustomScaleEditor(qvr_audio_app::CustomScales& store);

    CustomScaleEditor(const CustomScaleEditor&) = delete;
    CustomScaleEditor& operator=(const CustomScaleEditor&) = delete;

    /** Shows scale `index` (an index beyond the store changes nothing); with `refill` the scale
        names are read again. */
    void show_scale(int index, bool refill);
    /** The intervals the lists show: 0, then up to the last list that is not "N/A" (earlier "N/A"
        lists as -1); degrees the shown scale holds beyond the lists follow unchanged. */
    std::vector<int> collect_intervals() const;

    /** The scale list chose a scale. */
    void scale_chosen(int index);
    /** Interval list `list` chose item `item`: the shown scale takes the intervals. */
    void interval_chosen(int list, int item);
    /** "+": a new scale "Custom " n with the shown intervals (nothing when the store is full). */
    void add_scale();
    /** "-": removes the shown scale (never the last one). */
    void remove_scale();
    /** "Edit". */
    void set_edit_mode(bool on);

    int get_current_scale() const noexcept { return current_scale; }
    bool is_edit_mode() const noexcept { return edit_mode; }
    /** The selected item of interval list `list`. */
    int get_interval_item(int list) const;
    /** The names the scale list shows. */
    const juce::StringArray& get_scale_names() const noexcept { return names; }
    /** "-" is enabled while more than one scale exists; "+" while the store can take one more. */
    bool can_remove() const;
    bool can_add() const;

    void add_listener(Listener* l);
    void remove_listener(Listener* l);
    /** Called whenever the panel must show its state again. */
    std::function<void()> on_changed;

private:
    void changed();
    /** Calls every listener (a copy of the list: a listener may leave while it is told). */
    template <typename Call>
    void tell(Call call)
    {
        const auto copy = listeners;
        for (auto* l : copy)
            call(*l);
    }

    qvr_audio_app::CustomScales& store;
    std::vector<Listener*> listeners;
    juce::StringArray names;
    std::array<int, num_interval_lists> items{};
    int current_scale = 0;
    bool edit_mode = false;
};

} // namespace qvr_gui
