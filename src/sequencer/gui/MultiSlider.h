#pragma once

#include "controls/MyLabel.h"
#include "controls/SelectionComponent.h"
#include "pages/UIComponent_Base.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace qvr_gui
{

/** The bar surface of a multi-slider lane: one vertical bar per value, drawn with the mouse.
    Values are shown on the min..max scale and reported on the stored scale
    (value + offset - min). Shift drags move a bar one step per pixel row. Message thread only. */
class MultiSliderPanel : public juce::Component
{
public:
    /** Told of every bar a drag sets. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A drag set bar `bar`; `value` is on the stored scale. */
        virtual void bar_changed(int bar, int value) = 0;
    };

    MultiSliderPanel();
    MultiSliderPanel(const MultiSliderPanel&) = delete;
    MultiSliderPanel& operator=(const MultiSliderPanel&) = delete;

    /** Takes the values (with `rebase`, stored-scale values that are shown as s + min - offset),
        recomputes the bar heights and repaints. */
    void set_values(const std::vector<int>& new_values, bool rebase);
    /** Pixel height of a bar showing `value` (min..max scale). */
    int value_to_height(int value) const;
    /** Recomputes every bar height from `values`. */
    void update_heights();
    /** Adds a listener (not owned). */
    void add_listener(Listener* l) { listeners.push_back(l); }
    /** Removes a listener. */
    void remove_listener(Listener* l)
    {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
    }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    int num_bars = 16;                                   ///< bars hit-tested and drawn
    int active_bars = 16;                                ///< bars painted; later ones show background
    int bar_width = 20;                                  ///< component width / num_bars after layout
    int height = 100;                                    ///< pixel height of the bar area
    int min = 0;                                         ///< lowest value
    int max = 127;                                       ///< highest value
    int range = 127;                                     ///< max - min
    int offset = 0;                                      ///< stored scale = value + offset - min
    int centre = -1;                                     ///< -1 unipolar; 0 bipolar (from the middle)
    bool changed = false;                                ///< values loaded or layout recomputed
    int drag_y = -1;                                     ///< last y of a fine drag; -1 none
    juce::Colour background_colour{0xff000000u};         ///< background
    juce::Colour bar_colour{0xffffffffu};                ///< bars
    std::vector<int> values = std::vector<int>(128, 0);  ///< bar values (min..max scale)
    std::vector<int> heights = std::vector<int>(128, 0); ///< bar heights in pixels
    std::vector<int> bar_left, bar_right;                ///< x range of each bar

private:
    void drag_to(const juce::MouseEvent& e);
    int bar_at(int x) const;
    std::vector<Listener*> listeners;
};

/** A lane of per-step values: the bar panel, an optional row of per-step "On" switches above it
    (the lane's own switches or the page-wide ones) and, for up to 16 steps, editable value
    labels below. Message thread only. */
class MultiSlider : public UIComponent_Base,
                    public juce::Label::Listener,
                    public SelectionComponent::Listener,
                    public MultiSliderPanel::Listener
{
public:
    /** Told of the user's edits. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The user set bar `bar` of `lane` to `value` (stored scale). */
        virtual void value_changed(MultiSlider* lane, int bar, int value) = 0;
        /** The user switched step `step` to `state`; `global` tells whether the row showed the
            page-wide switches. */
        virtual void step_switched(MultiSlider* lane, bool global, int step, bool state) = 0;
    };

    /** A lane of 16 bars; `page_bits` links the page-wide step switches (may be null). */
    explicit MultiSlider(std::vector<bool>* page_bits);
    ~MultiSlider() override;

    /** Number of bars; up to 16 steps get value labels "Val0", "Val1", ... */
    void set_steps(int n);
    /** Rebuilds the switch row with one "On" cell per step and shows it when `show`. */
    void show_switches(bool show);
    /** Shows stored-scale values and, when `bits` is not empty, the lane's own step switches
        (an empty list shows the page-wide switches when the lane has them). */
    void set_data(const std::vector<int>& new_values, const std::vector<bool>& bits);
    /** Edits the page-wide switches (on) or the lane's own (off). */
    void set_global(bool on);
    /** Sets switch cell i on exactly when bit i is set. */
    void show_step_bits(const std::vector<bool>& bits);
    /** Back to a 0..127 unipolar panel with `n` bars. */
    void reset_panel(int n);
    /** Adds a listener (not owned). */
    void add_listener(Listener* l) { lane_listeners.push_back(l); }
    /** Removes a listener. */
    void remove_listener(Listener* l)
    {
        lane_listeners.erase(std::remove(lane_listeners.begin(), lane_listeners.end(), l),
                             lane_listeners.end());
    }

    void resized() override;
    void paint(juce::Graphics& g) override;
    void bar_changed(int bar, int value) override;
    void labelTextChanged(juce::Label* label) override;
    void selection_clicked(juce::Component* grid, int index, const juce::String& text,
                           int modifiers) override;
    void selection_released(juce::Component*, int, const juce::String&) override {}

    MultiSliderPanel panel;                            ///< the bar surface
    int steps = 16;                                    ///< bars, labels and switches
    bool labels_shown = false;                         ///< value labels exist
    bool switches_shown = false;                       ///< the switch row is shown
    bool global = false;                               ///< the row edits the page-wide switches
    std::vector<int> values = std::vector<int>(64, 0); ///< the lane's values (stored scale)
    std::vector<bool> own_bits;                        ///< the lane's own step switches
    std::vector<bool>* global_bits = nullptr;          ///< page-wide switches (not owned; may be null)
    SelectionComponent switch_row{"Enable"};           ///< the step-switch row
    std::vector<std::unique_ptr<MyLabel>> labels;      ///< value labels

private:
    void show_value_label(int i, int stored);
    std::vector<Listener*> lane_listeners;
};

} // namespace qvr_gui
