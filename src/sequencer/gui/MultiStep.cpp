/*
 * Builds one control for each configured lane (a row of switches, a row of note sliders or a bar
 * panel) and ties them all to the steps of one track. lane_controls runs parallel to the
 * configured lanes, so a control's position tells which step field it edits. build_lanes creates
 * the controls and set_track then loads them, in that order. User edits arrive through three
 * callbacks that find the lane by its component and end in set_step_value, which writes the track
 * and tells the listeners.
 */
#include "sequencer/gui/MultiStep.h"

#include "core/Layout.h"
#include "sequencer/gui/MultiStepBank.h"

#include <algorithm>

namespace qvr_gui
{

namespace
{
using qvr_midi::SynthSeqData;

constexpr int steps_in_track = SynthSeqData::num_steps;

/** The note lanes' height at most, on every layout: the note's text box (30 high) over its - and +
    buttons, which keep a height a pointer can hit (with 40 on the desktop they were 6 pixels). */
constexpr float note_lane_height = 60.0f;

/** Options of a row of independent on/off switches (the switch lanes and the bank's step rows). */
SelectionComponent::Options switch_row_options()
{
    SelectionComponent::Options o;
    o.cell_width = 150;
    o.cell_height = 25;
    o.col_gap = 5;
    o.row_gap = 5;
    o.font_height = qvr_audio_app::is_mobile_layout() ? 15 : 14;
    o.auto_width = false;
    o.multi_select = true;
    o.notify_on_build = false;
    return o;
}
} // namespace

// Children share the width equally, in child order. The margin applies on both sides of each, so a
// margin of 2 leaves 4 pixels between neighbours.
void StepContainer::resized()
{
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    const auto m = (float)margin;
    for (auto* child : getChildren())
        box.items.add(juce::FlexItem(*child).withFlex(1.0f).withMargin({0.0f, m, 0.0f, m}));
    box.performLayout(getLocalBounds());
}

MultiStep::MultiStep(MultiStepBank* bank) : UIComponent_Base("MultiStep"), owner(bank) {}

MultiStep::~MultiStep()
{
    clear_lanes();
}

// Without an owner a static default config is returned, so the reference stays valid in both
// cases. With an owner it refers to the bank's live config, whose lanes may change; build_lanes
// must then run again to match.
const qvr_midi::SynthSeqConfig& MultiStep::config() const
{
    static const qvr_midi::SynthSeqConfig none;
    return owner != nullptr ? owner->config : none;
}

// The sliders of all note lanes are owned by note_sliders, not by their containers. They go first,
// and a JUCE component detaches itself from its parent when destroyed, so the containers are left
// without dangling children.
void MultiStep::clear_lanes()
{
    for (auto& slider : note_sliders)
        slider->removeListener(this);
    note_sliders.clear();
    for (auto& control : lane_controls)
        if (auto* lane = dynamic_cast<MultiSlider*>(control.get()))
            lane->remove_listener(this);
    lane_controls.clear();
}

// A listener added twice is kept once, so it hears of each change a single time.
void MultiStep::add_listener(Listener* l)
{
    if (std::find(listeners.begin(), listeners.end(), l) == listeners.end())
        listeners.push_back(l);
}

void MultiStep::remove_listener(Listener* l)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
}

// Switch fields become 1 or 0, the form set_track and set_step_value compare with 1. A new field
// needs a case here and in set_step_value.
int MultiStep::field_value(const SynthSeqData::Step& step, int field)
{
    switch (field)
    {
    case note_field:
        return step.note;
    case velocity_field:
        return step.velocity;
    case gate_field:
        return step.gate;
    case flag_field:
        return step.flag ? 1 : 0;
    case trig_field:
        return step.trig ? 1 : 0;
    default:
        return 0;
    }
}

void MultiStep::build_lanes()
{
    clear_lanes();
    const auto& c = config();
    // Steps beyond the track's capacity get no controls, and a negative count becomes 0.
    const int count = juce::jlimit(0, steps_in_track, steps);
    for (size_t i = 0; i < c.lanes.size(); ++i)
    {
        const auto& lane = c.lanes[i];
        std::unique_ptr<juce::Component> control;
        if (lane.kind == switch_lane)
        {
            auto row = std::make_unique<SelectionComponent>("Lane " + juce::String((int)i));
            juce::StringArray texts;
            for (int s = 0; s < count; ++s)
                texts.add(lane.label);
            row->set_options(juce::jmax(1, count), 1, texts, switch_row_options());
            row->selection_mask.assign((size_t)count, false);
            row->listener = this;
            row->quiet = false;
            control = std::move(row);
        }
        else if (lane.kind == note_lane)
        {
            auto container = std::make_unique<StepContainer>();
            container->setName("Lane " + juce::String((int)i));
            container->margin = 2;
            for (int s = 0; s < count; ++s)
            {
                // The base note moves the octave numbers of the note names by whole octaves.
                auto slider = std::make_unique<NoteSlider>(lane.label, s, c.note_base / 12);
                // The upper end is never below the lower one: a minimum of 36 with a maximum of 24
                // gives 36..36.
                slider->setRange(c.note_min, juce::jmax(c.note_min, c.note_max), 1.0);
                slider->setSliderStyle(juce::Slider::IncDecButtons);
                slider->setIncDecButtonsMode(juce::Slider::incDecButtonsDraggable_Vertical);
                slider->setTextBoxStyle(juce::Slider::TextBoxAbove, false, 60, 30);
                slider->setColour(juce::Slider::textBoxBackgroundColourId, juce::Colour(0xff000000u));
                slider->setColour(juce::Slider::textBoxTextColourId, juce::Colour(0xffffffffu));
                slider->addListener(this);
                // The 36 is shown only until set_track loads the real notes.
                slider->setValue(36.0, juce::dontSendNotification);
                container->addAndMakeVisible(*slider);
                note_sliders.push_back(std::move(slider));
            }
            control = std::move(container);
        }
        else if (lane.kind == slider_lane)
        {
            // The null pointer means that these lanes have no page-wide step switches.
            auto bars = std::make_unique<MultiSlider>(nullptr);
            bars->setName("Lane " + juce::String((int)i));
            bars->set_steps(count);
            auto& p = bars->panel;
            p.num_bars = p.active_bars = count;
            p.bar_width = 20;
            p.height = 100;
            p.min = 0;
            p.max = 127;
            p.range = 127;
            p.centre = -1;
            // The layout and the heights are derived from the fields set above, so they are
            // recomputed after them.
            p.resized();
            p.update_heights();
            bars->add_listener(this);
            control = std::move(bars);
        }
        if (control != nullptr)
            addAndMakeVisible(*control);
        // A lane of unknown kind stores a null control, so that later lanes keep the same index as
        // in the config. Code that walks this list has to allow for null.
        lane_controls.push_back(std::move(control));
    }
    resized();
}

// The track is not owned and must stay alive while it is shown. With null the controls keep their
// last display, but set_step_value ignores edits.
void MultiStep::set_track(SynthSeqData::Track* shown)
{
    track = shown;
    if (track == nullptr)
        return;
    const auto& c = config();
    for (size_t i = 0; i < c.lanes.size() && i < lane_controls.size(); ++i)
    {
        // A track with fewer steps than the full count leaves the remaining values at 0.
        std::vector<int> values((size_t)steps_in_track, 0);
        for (size_t p = 0; p < values.size() && p < track->steps.size(); ++p)
            values[p] = field_value(track->steps[p], c.lanes[i].field);
        auto* control = lane_controls[i].get();
        if (auto* row = dynamic_cast<SelectionComponent*>(control))
        {
            // The mask takes the size of the row, so track steps beyond the visible cells are not
            // shown.
            std::vector<bool> mask(row->selection_mask.size(), false);
            for (size_t p = 0; p < mask.size() && p < values.size(); ++p)
                mask[p] = values[p] == 1;
            row->set_selected_mask(mask);
            row->update_cells(false, false);
        }
        else if (auto* container = dynamic_cast<StepContainer*>(control))
        {
            // Child order equals step order. Values are loaded silently so that showing a track
            // does not count as an edit; a note outside the slider's range is displayed at the
            // nearest limit while the track keeps its own value.
            for (int p = 0; p < container->getNumChildComponents() && p < steps_in_track; ++p)
                if (auto* slider = dynamic_cast<juce::Slider*>(container->getChildComponent(p)))
                    slider->setValue(values[(size_t)p], juce::dontSendNotification);
        }
        else if (auto* bars = dynamic_cast<MultiSlider*>(control))
            bars->set_data(values, {});
    }
}

// Every edit of the three callbacks passes through here. Without a track, or with a step or lane
// out of range, nothing is written and nobody is told.
void MultiStep::set_step_value(int step, int lane, int value)
{
    const auto& c = config();
    if (track == nullptr || lane < 0 || lane >= (int)c.lanes.size() || step < 0 || step >= steps_in_track ||
        step >= (int)track->steps.size())
        return;
    const auto& l = c.lanes[(size_t)lane];
    // The filter may replace the value before it is stored, so the track and the listeners both
    // get the replacement; without a result the user's value stands.
    if (l.value_filter)
        if (const auto replaced = l.value_filter(step, value, lane_controls[(size_t)lane].get()))
            value = *replaced;
    auto& s = track->steps[(size_t)step];
    switch (l.field)
    {
    case note_field:
        s.note = value;
        break;
    case velocity_field:
        s.velocity = value;
        break;
    case gate_field:
        s.gate = value;
        break;
    case flag_field:
        s.flag = value == 1;
        break;
    case trig_field:
        s.trig = value == 1;
        break;
    // An unknown field returns before the listeners are told, since no step changed.
    default:
        return;
    }
    // Iterating over a copy lets a listener add or remove listeners while being told.
    for (auto* listener : std::vector<Listener*>(listeners))
        listener->step_changed(step, l.field, value);
}

void MultiStep::selection_clicked(juce::Component* grid, int index, const juce::String&, int)
{
    for (size_t i = 0; i < lane_controls.size(); ++i)
        if (lane_controls[i].get() == grid)
        {
            // The cast holds because build_lanes registers this object as listener on
            // SelectionComponent rows, and the pointer has just been matched to one of the lanes.
            auto* row = static_cast<SelectionComponent*>(grid);
            if (index < 0 || (size_t)index >= row->selection_mask.size())
                return;
            set_step_value(index, (int)i, row->selection_mask[(size_t)index] ? 1 : 0);
            return;
        }
}

void MultiStep::sliderValueChanged(juce::Slider* slider)
{
    for (size_t i = 0; i < lane_controls.size(); ++i)
        if (auto* container = dynamic_cast<StepContainer*>(lane_controls[i].get()))
        {
            // The child index is the step number because build_lanes adds the sliders in step
            // order; reordering children, for example with toFront, would break this. A slider of
            // another lane gives -1 and the search goes on.
            const int step = container->getIndexOfChildComponent(slider);
            if (step >= 0)
            {
                set_step_value(step, (int)i, (int)slider->getValue());
                return;
            }
        }
}

void MultiStep::value_changed(MultiSlider* lane, int bar, int value)
{
    for (size_t i = 0; i < lane_controls.size(); ++i)
        if (lane_controls[i].get() == lane)
        {
            // The bar's value needs no conversion: build_lanes sets the minimum to 0 and leaves
            // the offset at 0, so the stored and shown scales are equal.
            set_step_value(bar, (int)i, value);
            return;
        }
}

void MultiStep::resized()
{
    if (steps == 0)
        return;
    const auto& c = config();
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    for (size_t i = 0; i < c.lanes.size() && i < lane_controls.size(); ++i)
    {
        auto* control = lane_controls[i].get();
        if (control == nullptr)
            continue;
        // Lanes share the height equally up to their maximum, and slider lanes take what is left.
        // For 300 pixels with one lane of each kind, the margins use 15, the switches 25 and the
        // notes 60, which leaves 200 for the bars.
        auto item = juce::FlexItem(*control).withFlex(1.0f).withMargin({0.0f, 0.0f, 5.0f, 0.0f});
        if (c.lanes[i].kind == switch_lane)
            item = item.withMaxHeight(25.0f);
        else if (c.lanes[i].kind == note_lane)
            item = item.withMaxHeight(note_lane_height);
        box.items.add(item);
    }
    box.performLayout(getLocalBounds());
}

} // namespace qvr_gui
