#pragma once

#include "controls/MyTextButton.h"
#include "controls/SelectionComponent.h"
#include "pages/UIComponent_Base.h"
#include "sequencer/gui/MultiSlider.h"

#include <vector>

namespace qvr_gui
{

/** The editing body of the motion page: a working copy and a clipboard copy of the motion slots,
    a grid to choose the slot, an optional grid of per-slot "On" switches, a parameter chooser,
    "Smooth" and "Global", and one lane showing the chosen slot. Edits change the working copy
    only. Message thread only. */
class MultiSliderBank : public UIComponent_Base,
                        public juce::Button::Listener,
                        public SelectionComponent::Listener,
                        public MultiSlider::Listener
{
public:
    /** One slot of the working or clipboard copy. */
    struct Slot
    {
        int index = 0;              ///< slot number
        int param = 0;              ///< position of the slot's parameter in param_list
        bool on = true;             ///< the slot's "On" switch
        bool smooth = true;         ///< one value per step is shown and edited
        int steps = 0;              ///< steps of the slot
        int values_per_step = 1;    ///< values per step
        std::vector<int> values;    ///< lane l of step s at l + s x values_per_step (stored scale)
        std::vector<bool> steps_on; ///< the slot's own step switches
    };

    /** One entry of the parameter list. */
    struct ParamRange
    {
        juce::String name; ///< shown in the slot grid and the chooser
        int min = 0;       ///< lowest value shown
        int max = 127;     ///< highest value shown
        int midi_min = 0;  ///< low end of the transmitted range
    };

    /** Told of the bank's own edits (the motion page). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The chosen slot was bound to parameter `index`. */
        virtual void param_chosen(int index) = 0;
        /** "Smooth" was toggled. */
        virtual void smooth_changed(bool state) = 0;
        /** Slot `slot`'s "On" switch changed. */
        virtual void slot_switched(int slot) = 0;
    };

    /** A bank without slots; `page_bits` links the page-wide step switches (may be null). */
    explicit MultiSliderBank(std::vector<bool>* page_bits);
    ~MultiSliderBank() override;

    /** Builds `slot_count` fresh slots of `steps` x `values_per_step` values and the grids. */
    void configure(int slot_count, int steps, int values_per_step, int max_value);
    /** Takes the parameter list and builds the chooser from it. */
    void set_param_list(const std::vector<ParamRange>& list);
    /** Gives `slot` the values and switches (empty `bits`: every step on). */
    void set_slot_data(Slot& slot, const std::vector<int>& new_values, const std::vector<bool>& bits);
    /** Slot grid texts from the slots' parameters; the chosen slot is shown afresh. */
    void update_slot_labels();
    /** update_slot_labels, then the lane shows the page-wide or the slot's switches. */
    void refresh();
    /** Shows the chosen slot in the lane. */
    void show_current_slot();
    /** Switches the chosen slot's smooth view. */
    void set_smooth(bool on);
    /** Opens the parameter chooser beside (desktop) or below (touch layouts) the slot grid. */
    void open_chooser();
    /** Hides the parameter chooser. */
    void close_chooser();
    /** The entry of param_list at `index`, or ("", 0, 127, 0) outside it. */
    ParamRange range_of(int index) const;
    /** Adds a listener (not owned). */
    void add_listener(Listener* l) { bank_listeners.push_back(l); }
    /** Removes a listener. */
    void remove_listener(Listener* l)
    {
        bank_listeners.erase(std::remove(bank_listeners.begin(), bank_listeners.end(), l),
                             bank_listeners.end());
    }

    using UIComponent_Base::value_changed;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void selection_clicked(juce::Component* grid, int index, const juce::String& text,
                           int modifiers) override;
    void selection_released(juce::Component*, int, const juce::String&) override {}
    bool long_press_clicked(juce::Component* component) override;
    void value_changed(MultiSlider* lane, int bar, int value) override;
    void step_switched(MultiSlider* lane, bool global, int step, bool state) override;

    MultiSlider lane;                              ///< shows the chosen slot
    std::vector<Slot> slots;                       ///< the working copy
    std::vector<Slot> clipboard;                   ///< the copy for Copy and Paste
    SelectionComponent slot_grid{"Banks"};         ///< chooses the slot
    SelectionComponent switch_grid{"EnableBanks"}; ///< per-slot "On" switches
    SelectionComponent chooser{"Params"};          ///< the parameter chooser
    MyTextButton smooth_button{"Smooth"};          ///< smoothed data view
    MyTextButton global_button{"Global"};          ///< page-wide or per-slot step switches
    std::vector<ParamRange> param_list;            ///< the parameters slots can be bound to
    int current = 0;                               ///< the chosen slot
    bool show_slot_switches = false;               ///< the per-slot "On" grid is shown
    bool show_smooth = false;                      ///< "Smooth" is shown
    bool global_steps = false;                     ///< "Global" is offered
    std::vector<bool>* page_bits = nullptr;        ///< page-wide step switches (not owned)

private:
    Slot* current_slot();
    void mark_edited();
    void choose_param(int index);
    MultiSlider::Listener* parent_listener() const;
    SelectionComponent::Options grid_options(int cell_width) const;
    std::vector<Listener*> bank_listeners;
};

} // namespace qvr_gui
