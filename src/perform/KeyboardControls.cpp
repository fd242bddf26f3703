// The keyboard page's lists and sliders: their items, ranges and starting values, and their
// events handed to the keyboard's model.
#include "perform/Keyboard.h"

#include "perform/KeyboardTables.h"

namespace qvr_gui
{
namespace KT = KeyboardTables;

// Sets up the page's sliders and lists and hands the user's choices to the keyboard model. Choices
// from the lists travel as item indices, except "ArpReset", which passes its text, so the order of
// the names must agree with the model's numbering. show_channel_controls goes the other way and
// writes the current channel's values into the controls without notifications, so showing a
// channel does not count as an edit. In sliderDragEnded the tempo is sent, and bend and aftertouch
// can return to rest.
void Keyboard::build_controls(Mode mode)
{
    struct Range
    {
        MySlider* slider;
        bool vertical;
        int lo, hi, start;
        bool text_box;
    };
    // Columns are slider, vertical, lowest, highest, start and text box. The "Gate" row, for
    // example, gives a horizontal slider from 10 to 150 that starts at 80 and has a text box.
    const Range ranges[] = {{&key_width, false, 20, 100, 80, false}, {&velocity, true, 0, 127, 100, false},
                            {&bend, true, -8192, 8191, 0, false},    {&mod, true, -64, 63, 0, false},
                            {&aftertouch, true, 0, 127, 0, false},  {&gate, false, 10, 150, 80, true},
                            {&octaves, false, 0, 8, 0, true},       {&tempo, false, 20, 240, 120, true}};
    for (const auto& r : ranges)
    {
        r.slider->setSliderStyle(r.vertical ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal);
        // Must come before setValue, which limits the value to the current range: with JUCE's
        // default of 0 to 10, a start of 80 would become 10. The interval of 1 keeps values whole.
        r.slider->setRange(r.lo, r.hi, 1.0);
        if (r.text_box)
            r.slider->setTextBoxStyle(juce::Slider::TextBoxRight, true, 30, 20);
        else
            r.slider->setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
        r.slider->setValue(r.start, juce::dontSendNotification);
        r.slider->attach_label(true);
        r.slider->addListener(this);
        addChildComponent(*r.slider);
    }
    bend.setDoubleClickReturnValue(true, 0.0);
    key_width.setVisible(true);
    // Repeats the "KeyWidth" start of 80, because that value was set without a notification that
    // could carry it to the piano.
    piano.setKeyWidth(80.0f);
    piano.setScrollButtonWidth(20);
    piano.setLowestVisibleKey(36);

    for (auto* list : {&arp_shift, &root, &scale, &arp_type, &arp_rate, &arp_reset, &view_mode})
    {
        list->addListener(this);
        addChildComponent(*list);
    }
    // For drum pads the lists exist and have their listener, but get no items here, and "ViewMode"
    // stays hidden.
    if (mode == KeyboardModel::drum_pads)
        return;

    // Inside this function the name hides the member button "Fixed".
    auto fixed = [](int w, int h)
    {
        SelectionComponent::Options o;
        o.cell_width = w;
        o.cell_height = h;
        o.auto_width = false;
        o.notify_on_build = false;
        return o;
    };
    root.set_popup(this, 4, 3, KT::note_names(), fixed(50, 40));
    auto scales = fixed(120, 25);
    scales.column_first = 1;
    scales.width_from_owner = true;
    scale.set_popup(this, 3, 7, KT::scale_names(), scales);
    auto views = fixed(100, 25);
    views.auto_width = true;
    view_mode.set_popup(this, 1, 4, KT::view_names(), views);
    arp_type.set_popup(this, 2, 8, KT::pattern_names(), fixed(150, 25));
    refill_arp_rates();
    arp_reset.set_popup(this, 3, 3, KT::reset_names(), fixed(100, 25));
    view_mode.setSelectedItemIndex(keys.controls().view_mode, juce::dontSendNotification);
    view_mode.setVisible(true);
}

void Keyboard::refill_arp_rates()
{
    // Read before the list is filled again, so the choice can be put back. An index of 3 is
    // selected again as 3, while -1, meaning nothing was selected, becomes the default rate.
    const int shown = arp_rate.getSelectedItemIndex();
    SelectionComponent::Options cells;
    cells.cell_width = 100;
    cells.cell_height = 25;
    cells.auto_width = false;
    cells.notify_on_build = false;
    arp_rate.set_popup(this, 2, 7, KT::rate_names(), cells);
    arp_rate.setSelectedItemIndex(shown >= 0 ? shown : KT::default_rate, juce::dontSendNotification);
}

MultiCombo& Keyboard::get_list(const juce::String& name)
{
    for (auto* list : {&arp_shift, &root, &scale, &arp_type, &arp_rate, &arp_reset, &view_mode})
        if (list->getName() == name)
            return *list;
    // A reference cannot be null, so an unknown name yields "ArpShift"; callers must pass an exact
    // name.
    return arp_shift;
}

MySlider& Keyboard::get_slider(const juce::String& name)
{
    for (auto* s : {&key_width, &velocity, &bend, &mod, &aftertouch, &gate, &octaves, &tempo})
        if (s->getName() == name)
            return *s;
    // As with the lists, an unknown name gets a fallback, here "KeyWidth".
    return key_width;
}

void Keyboard::show_channel_controls()
{
    const auto& m = keys;
    velocity.setValue(m.controls().velocity, juce::dontSendNotification);
    // Velocity belongs to the page and is shown regardless; the values below need a current
    // channel.
    if (m.get_num_channels() == 0)
        return;
    const auto& c = m.get_channel(m.get_current_channel());
    root.setSelectedItemIndex(c.root, juce::dontSendNotification);
    scale.setSelectedItemIndex(c.scale, juce::dontSendNotification);
    arp_type.setSelectedItemIndex(c.arp_type, juce::dontSendNotification);
    arp_rate.setSelectedItemIndex(c.arp_rate, juce::dontSendNotification);
    octaves.setValue(c.octaves, juce::dontSendNotification);
    gate.setValue(c.gate, juce::dontSendNotification);
}

void Keyboard::comboBoxChanged(juce::ComboBox* box)
{
    const int index = box->getSelectedItemIndex();
    // The index is -1 when no item is selected, and the model is never handed that.
    if (index < 0)
        return;
    if (box == &root)
        keys.root_changed(index);
    else if (box == &scale)
        keys.scale_changed(index);
    else if (box == &view_mode)
        keys.view_mode_changed(index);
    else if (box == &arp_type)
    {
        keys.arp_type_chosen(index);
        resized(); // "Include Boundary Notes" belongs to the turning patterns
    }
    else if (box == &arp_rate)
        keys.arp_rate_chosen(index);
    else if (box == &arp_reset)
        keys.arp_reset_chosen(box->getText());
    else if (box == &arp_shift)
        keys.controls().arp_shift = index;
}

// bend_released is called only for the bend slider, and its result decides whether the slider
// springs back to 0. That return is silent, whereas aftertouch goes to 0 with a synchronous
// notification, so listeners receive the 0 before this method returns.
void Keyboard::sliderDragEnded(juce::Slider* slider)
{
    // Sends one value per drag: moving from 120 to 140 gives a single call here with 140.
    if (slider == &tempo)
        keys.tempo_released((int)tempo.getValue());
    else if (slider == &bend && keys.bend_released())
        bend.setValue(0.0, juce::dontSendNotification);
    else if (slider == &aftertouch)
        aftertouch.setValue(0.0, juce::sendNotificationSync);
}

} // namespace qvr_gui
