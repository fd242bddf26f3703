#include "sequencer/gui/Motion.h"

#include "core/Interfaces.h"
#include "core/Layout.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"
#include "presets/FileIO.h"
#include "presets/Preset.h"
#include "presets/Presets.h"

namespace qvr_gui
{

Motion::Motion(qvr_app::AudioApp_Interface* application) : UIComponent_Base(application, "Motion")
{
    addAndMakeVisible(bank);
    for (auto* button : {&send_button, &copy_button, &paste_button, &load_button, &save_button})
    {
        addAndMakeVisible(*button);
        button->addListener(this);
    }
    paste_button.setEnabled(false);
    bank.add_listener(this);
}

Motion::~Motion()
{
    bank.remove_listener(this);
    for (auto* button : {&send_button, &copy_button, &paste_button, &load_button, &save_button})
        button->removeListener(this);
}

void Motion::configure(const qvr_midi::MotionConfig& record)
{
    if (record.steps == 0)
        return;
    bank.show_slot_switches = record.show_slot_switches;
    bank.switch_grid.setVisible(record.show_slot_switches);
    bank.global_steps = record.global_steps;
    bank.show_smooth = record.show_smooth;
    bank.smooth_button.setVisible(record.show_smooth);
    bank.global_button.setVisible(record.global_steps && record.show_step_switches);
    bank.lane.show_switches(record.show_step_switches);
    bank.resized();
    bank.configure(record.slots, record.steps, record.values_per_step, record.max_value);
    bank.lane.panel.background_colour = juce::Colour(record.background_colour);
    bank.lane.panel.bar_colour = juce::Colour(record.bar_colour);
    bank.lane.panel.changed = true;
    config = record;
    page_bits.resize((size_t)juce::jmax(0, record.steps), false);
}

void Motion::ui_post_create()
{
    std::vector<MultiSliderBank::ParamRange> list;
    auto* processor = get_midi_processor();
    auto* table = processor != nullptr ? processor->get_parameters() : nullptr;
    for (const auto& path : config.param_paths)
    {
        const auto* p = path.startsWith("/") && table != nullptr ? table->find(path) : nullptr;
        if (p != nullptr && p->path == path)
            list.push_back(
                {p->long_display_name, p->min, p->max, p->has_midi_range() ? p->midi_min : p->min});
        else
            list.push_back({path, 0, 127, 0});
    }
    bank.set_param_list(list);
}

qvr_midi::Preset* Motion::current_preset()
{
    auto* application = get_app();
    auto* store = application != nullptr ? application->get_current_presets() : nullptr;
    return store != nullptr ? store->get_work_preset(0) : nullptr;
}

void Motion::copy_from(const qvr_midi::MotionData& data)
{
    if (config.slots == 0)
        return;
    page_bits = data.steps_on;
    for (size_t i = 0; i < (size_t)config.slots && i < data.slots.size() && i < bank.slots.size(); ++i)
    {
        const auto& from = data.slots[i];
        auto& to = bank.slots[i];
        to.param = from.param;
        to.on = from.on;
        to.smooth = from.smooth;
        bank.set_slot_data(to, from.values, from.steps_on);
    }
    set_send_colour(sent_colour);
    if (isVisible())
        bank.refresh();
}

void Motion::copy_to(qvr_midi::MotionData& data) const
{
    if (config.slots == 0)
        return;
    if (&data.steps_on != &page_bits)
        data.steps_on = page_bits;
    for (size_t i = 0; i < (size_t)config.slots && i < data.slots.size() && i < bank.slots.size(); ++i)
    {
        const auto& from = bank.slots[i];
        auto& to = data.slots[i];
        to.param = from.param;
        to.on = from.on;
        to.smooth = from.smooth;
        to.set_data(from.values, from.steps_on);
    }
}

void Motion::set_send_colour(juce::uint32 colour)
{
    send_button.setColour(juce::TextButton::buttonColourId, juce::Colour(colour));
}

void Motion::edited()
{
    set_send_colour(unsent_colour);
    if (auto* processor = get_midi_processor())
        if (auto* table = processor->get_parameters())
            table->update_dirty_state(true, nullptr);
}

void Motion::buttonClicked(juce::Button* button)
{
    if (button == &send_button)
    {
        for (auto* l : std::vector<Listener*>(page_listeners))
            l->send();
        set_send_colour(sent_colour);
    }
    else if (button == &copy_button)
    {
        bank.clipboard = bank.slots;
        paste_button.setEnabled(true);
    }
    else if (button == &paste_button)
    {
        bank.slots = bank.clipboard;
        bank.refresh();
        edited();
    }
    else if (button == &load_button)
    {
        auto* preset = current_preset();
        if (preset == nullptr || preset->get_motion() == nullptr)
            return;
        juce::Component::SafePointer<Motion> self(this);
        qvr_midi::FileIO::load_single_motion("xml", *preset,
                                             [self, preset](bool success)
                                             {
                                                 if (!success || self == nullptr)
                                                     return;
                                                 for (auto* l : std::vector<Listener*>(self->page_listeners))
                                                     l->load_from_preset(*preset);
                                             });
    }
    else if (button == &save_button)
    {
        auto* preset = current_preset();
        if (preset == nullptr || preset->get_motion() == nullptr)
            return;
        for (auto* l : std::vector<Listener*>(page_listeners))
            l->store_to_preset(*preset);
        qvr_midi::FileIO::save_single_motion("xml", *preset, {});
    }
}

void Motion::value_changed(MultiSlider*, int, int)
{
    edited();
}

void Motion::step_switched(MultiSlider*, bool, int, bool)
{
    edited();
}

void Motion::param_chosen(int)
{
    edited();
}

void Motion::smooth_changed(bool)
{
    edited();
}

void Motion::slot_switched(int)
{
    edited();
}

void Motion::resized()
{
    const bool mobile = qvr_audio_app::is_mobile_layout();
    juce::FlexBox box, buttons;
    box.flexDirection = mobile ? juce::FlexBox::Direction::column : juce::FlexBox::Direction::row;
    buttons.flexDirection = mobile ? juce::FlexBox::Direction::row : juce::FlexBox::Direction::column;
    for (auto* button : {&send_button, &copy_button, &paste_button, &load_button, &save_button})
        buttons.items.add(juce::FlexItem(*button).withFlex(1.0f));
    if (mobile)
        box.items.add(juce::FlexItem(buttons).withFlex(1.0f).withMaxHeight(25.0f).withMargin({0, 0, 5, 0}));
    else
        box.items.add(juce::FlexItem(buttons).withFlex(1.0f).withMaxWidth(75.0f).withMargin({0, 5, 0, 0}));
    box.items.add(juce::FlexItem(bank).withFlex(1.0f));
    box.performLayout(getLocalBounds());
}

} // namespace qvr_gui
