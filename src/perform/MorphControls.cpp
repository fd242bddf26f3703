/*
 * Moves the sound between two stored states from one position slider that the user, the host or a
 * learned MIDI controller can drive. User moves enter through sliderValueChanged, outside values
 * through the listener bound in ui_post_create. Both paths end in the callback's morph when a
 * receiver is set, and otherwise in this panel's own morph, which takes the two chosen presets
 * from the store and hands them to the parameter table. Host automation depends on ui_post_create
 * having found the remote parameter, and set_callback changes both the layout and the path. Work
 * that may run late holds a SafePointer, because the panel can be gone by then.
 */
#include "perform/MorphControls.h"

#include "controls/UIControl.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "core/ProcessWide.h"
#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "params/Parameters.h"
#include "presets/Preset.h"
#include "presets/Presets.h"

namespace qvr_gui
{

// The noise slider gets no listener here: its value is read when the position next moves. Start
// values are set without notification, so building the panel morphs nothing.
MorphControls::MorphControls() : Preset_Pair_Panel("MorphControls", Exclusion::morph, "Exclude Morph")
{
    noise_slider.setSliderStyle(juce::Slider::LinearHorizontal);
    noise_slider.setTextBoxStyle(juce::Slider::TextBoxLeft, false, 30, 20);
    noise_slider.setRange(-50.0, 50.0, 1.0);
    noise_slider.setValue(0.0, juce::dontSendNotification);
    noise_slider.setDoubleClickReturnValue(true, 0.0);
    noise_slider.setTooltip("Noise");

    morph_slider.setSliderStyle(juce::Slider::LinearHorizontal);
    morph_slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 30, 20);
    morph_slider.setRange(0.0, 127.0, 1.0);
    morph_slider.setValue(0.0, juce::dontSendNotification);
    morph_slider.setTooltip("Morph %age");
    morph_slider.addListener(this);
    morph_slider.menu_override = [this] { show_learn_menu(); };

    dials_only_toggle.setButtonText("Dials Only");
    dials_only_toggle.setToggleState(true, juce::dontSendNotification);
    dials_only_toggle.setColour(juce::ToggleButton::textColourId, juce::Colour(0xffffffffu));

    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &noise_slider, &morph_slider, &preset_1_box, &preset_2_box, &exclude_button, &dials_only_toggle})
        addAndMakeVisible(c);
    preset_1_box.addListener(this);
    preset_2_box.addListener(this);
    exclude_button.addListener(this);
    dials_only_toggle.addListener(this);
    // A change of size runs resized, so this comes after the children have been added.
    setBounds(0, 0, 400, 60);
}

// The remote parameter is released only while it still points at this slider, so a control that
// another panel bound later stays bound. The value listener added in ui_post_create stays behind;
// its SafePointer then reads null and it answers false.
MorphControls::~MorphControls()
{
    morph_slider.removeListener(this);
    exclude_button.removeListener(this);
    dials_only_toggle.removeListener(this);
    // The remote parameter outlives the panel: it must no longer call back into it.
    if (morph_parameter != nullptr && morph_parameter->get_control() == &morph_slider)
        morph_parameter->set_control(nullptr);
}

// The names must follow the order of the store, because morph uses the chosen item index directly
// as the preset index.
void MorphControls::set_preset_names(const juce::StringArray& names)
{
    entry_count = names.size();
    fill_choosers(names);
}

void MorphControls::fill_preset_combos()
{
    entry_count = 16;
    juce::StringArray numbers;
    for (int n = 1; n <= 16; ++n)
        numbers.add(juce::String(n));
    fill_choosers(numbers);
}

// The receiver is kept as a plain pointer and not owned, so it must stay alive while the panel can
// call it. The noise slider is hidden, but its value still goes to the receiver as `force`; that
// is 0 unless something moved it before.
void MorphControls::set_callback(Morph_Callback* receiver, const juce::String& name)
{
    callback = receiver;
    compact_layout = 1;
    entry_count = 16;
    callback_name = name;
    show_exclude = true;
    morph_slider.setSliderStyle(juce::Slider::LinearVertical);
    noise_slider.setVisible(false);
    dials_only_toggle.setVisible(false);
    exclude_button.setVisible(true);
    fill_preset_combos();
    // Comes last because resized reads compact_layout and show_exclude, which are set above.
    setSize(55, 535);
}

void MorphControls::sliderValueChanged(juce::Slider* slider)
{
    if (slider != &morph_slider)
    {
        UIComponent_Base::sliderValueChanged(slider);
        return;
    }
    const int position = (int)morph_slider.getValue();
    if (callback != nullptr)
        callback->morph(callback_name, position, (int)noise_slider.getValue());
    else
        morph(position);
    // Values that arrive through the parameter listener set the slider without notification, so
    // they do not pass here and are not reported back to the host.
    if (qvr_audio_app::ProcessWide::is_plugin() && morph_parameter != nullptr)
        if (auto* t = table())
            t->update_host(morph_parameter, position, false, 0, true);
}

// Leaves the sound as it is without a table or a store, or when a chooser has no valid entry.
void MorphControls::morph(int position)
{
    auto* t = table();
    if (t == nullptr)
        return;
    if (auto* p = t->find_parameter_for_control(&morph_slider))
        if (!p->is_host_changed())
            p->ignore_host_callback = true; // the host's echo of the position is dropped
    auto* s = store();
    // The item index counts from 0 and is -1 when nothing is selected. An index past the end of
    // the store is refused too, since the choosers may list more entries than the store holds.
    const int i1 = preset_1_box.getSelectedItemIndex(), i2 = preset_2_box.getSelectedItemIndex();
    if (s == nullptr || i1 < 0 || i2 < 0 || i1 >= s->size() || i2 >= s->size())
        return;
    auto& p1 = s->get(i1, false, true, true);
    auto& p2 = s->get(i2, false, true, true);
    t->morph(&p1, &p2, (float)position, (int)noise_slider.getValue(), dials_only_toggle.getToggleState() ? 1 : 0,
             true, 0);
}

// May be called again: `bound` stops a second listener from being added, while a call that found
// no table or parameter leaves it false, so a later call can still succeed.
void MorphControls::ui_post_create()
{
    auto* t = table();
    if (t == nullptr || bound)
        return;
    morph_parameter = t->find_parameter("/morph/");
    if (morph_parameter == nullptr)
        morph_parameter = t->find_parameter("/morph");
    // Without the remote parameter the panel works without host automation and learn.
    if (morph_parameter == nullptr)
        return;
    bound = true;
    morph_parameter->set_control(&morph_slider);
    juce::Component::SafePointer<MorphControls> self(this);
    // Values from MIDI, the host or the remote arrive on the message thread: the slider follows
    // without a second notification and the morph runs once.
    morph_parameter->add_value_listener(
        [self](int value)
        {
            // The host's echo of the panel's own report finds the slider there already.
            if (self == nullptr || value == (int)self->morph_slider.getValue())
                return self != nullptr;
            // The slider moves before the morph runs, which is what the test above relies on. With
            // the slider at 20, a value of 64 moves it and morphs once; a second 64 finds it there
            // and stops.
            self->morph_slider.setValue((double)value, juce::dontSendNotification);
            if (self->callback != nullptr)
                self->callback->morph(self->callback_name, value, (int)self->noise_slider.getValue());
            else
                self->morph(value);
            return true;
        });
}

void MorphControls::show_learn_menu()
{
    auto* engine = get_midi_processor();
    auto* port = engine != nullptr ? engine->get_port(qvr_midi::MIDIProcessor::learn_port) : nullptr;
    if (port == nullptr)
        return;
    // A negative key means that no controller drives the slider. The menu then offers learning,
    // otherwise unmapping, never both.
    const int key = port->get_control_key(&morph_slider);
    juce::PopupMenu menu;
    if (key < 0)
        menu.addItem(1, "MIDI Learn");
    else
        menu.addItem(2, "Unmap " + engine->describe_controller_key(key, -1));
    juce::Component::SafePointer<MorphControls> self(this);
    present_menu(menu,
                 [self, key](int result)
                 {
                     if (self == nullptr)
                         return;
                     // The engine and the port are looked up again because the choice may come
                     // after the menu's caller has returned.
                     auto* e = self->get_midi_processor();
                     auto* p = e != nullptr ? e->get_port(qvr_midi::MIDIProcessor::learn_port) : nullptr;
                     if (p == nullptr)
                         return;
                     if (result == 1)
                     {
                         // The key arrives on the MIDI input thread: only its capture happens
                         // there, the tables and the auto-save follow on the message thread.
                         p->set_learn_callback(
                             [self](int, int learned_key)
                             {
                                 juce::MessageManager::callAsync(
                                     [self, learned_key]
                                     {
                                         if (self != nullptr)
                                             self->learned(learned_key);
                                     });
                                 return true;
                             });
                     }
                     else if (result == 2 && key >= 0)
                     {
                         // Both ties made by `learned` are undone, the one to the slider and the
                         // one to the parameter.
                         p->set_controller_target(key, nullptr);
                         p->set_parameter(key, nullptr);
                         if (auto* application = self->get_app())
                             application->save_auto_save(true);
                     }
                 });
}

// Runs on the message thread. The slider is tied even without the remote parameter, but only a tie
// to the parameter is followed by an auto-save.
void MorphControls::learned(int key)
{
    auto* engine = get_midi_processor();
    auto* port = engine != nullptr ? engine->get_port(qvr_midi::MIDIProcessor::learn_port) : nullptr;
    if (port == nullptr)
        return;
    port->set_controller_target(key, &morph_slider);
    if (morph_parameter != nullptr)
    {
        port->set_parameter(key, morph_parameter);
        if (auto* application = get_app())
            application->save_auto_save(true);
    }
}

// A new choice does not run the morph here; the next move of the position reads both choosers.
void MorphControls::comboBoxChanged(juce::ComboBox* combo)
{
    // In callback mode the entries are snapshot slots, not presets: nothing is sent.
    if (callback == nullptr)
        send_chosen(*combo);
}

// The "Dials Only" toggle stops at the first test, because morph reads its state when it runs. In
// callback mode the exclusion goes to the receiver instead of exclude_clicked.
void MorphControls::buttonClicked(juce::Button* button)
{
    if (button != &exclude_button)
        return;
    if (show_exclude)
    {
        if (callback != nullptr)
            callback->set_exclude_mode(exclude_button.getToggleState());
        return;
    }
    exclude_clicked();
}

void MorphControls::resized()
{
    const int w = getWidth(), h = getHeight();
    if (compact_layout == 1)
    {
        preset_1_box.setBounds(0, 0, 50, 20);
        // The button's 22 pixels and a gap of 1. At a height of 535 the slider gets 535 - 23 - 35
        // = 477, the second chooser starts at 492 and the exclude button at 513.
        const int c = show_exclude ? 23 : 0;
        morph_slider.setBounds(0, 10, w, juce::jmax(0, h - c - 35));
        preset_2_box.setBounds(0, h - c - 20, 50, 20);
        if (show_exclude)
            exclude_button.setBounds(0, h - 22, 50, 22);
        return;
    }

    const bool touch = qvr_audio_app::is_mobile_layout();
    const juce::FlexItem::Margin chooser_margin = touch ? juce::FlexItem::Margin(10, 0, 10, 0)
                                                        : juce::FlexItem::Margin();
    juce::FlexBox row_a;
    row_a.items.add(juce::FlexItem(noise_slider).withFlex(1.5f).withMargin({0, 10, 0, 0}));
    row_a.items.add(juce::FlexItem(preset_1_box).withFlex(1.0f).withMaxWidth(100).withMaxHeight(25)
                        .withMargin(chooser_margin));
    row_a.items.add(juce::FlexItem(morph_slider)
                        .withFlex(qvr_audio_app::Layout::phone.load() ? 3.0f : 5.0f)
                        .withMargin({0, 10, 0, 10}));
    row_a.items.add(juce::FlexItem(preset_2_box).withFlex(1.0f).withMaxWidth(100).withMaxHeight(25)
                        .withMargin(chooser_margin));

    juce::FlexBox row_b;
    row_b.items.add(juce::FlexItem(dials_only_toggle).withFlex(1.5f));
    auto exclude_item = juce::FlexItem(exclude_button).withFlex(1.2f).withMaxHeight(25);
    exclude_item.margin = touch ? juce::FlexItem::Margin(10, 0, 10, 2) : juce::FlexItem::Margin(0, 0, 0, 2);
    row_b.items.add(exclude_item);

    // A FlexItem keeps only a pointer to the box inside it, so each nested box has to live until
    // performLayout. That is why this one is declared outside the phone branch.
    juce::FlexBox phone_column;
    phone_column.flexDirection = juce::FlexBox::Direction::column;
    juce::FlexBox outer;
    // Desktop stacks the two rows: at a height of 60 each takes its maximum of 25, with 5 between
    // them. Tablets put the rows side by side at 4 to 1. Phones leave row_b out of the layout and
    // stack its two buttons in a narrow column.
    if (!touch)
    {
        outer.flexDirection = juce::FlexBox::Direction::column;
        outer.items.add(juce::FlexItem(row_a).withFlex(1.0f).withMaxHeight(25).withMargin({0, 0, 5, 0}));
        outer.items.add(juce::FlexItem(row_b).withFlex(1.0f).withMaxHeight(25));
    }
    else if (!qvr_audio_app::Layout::phone.load())
    {
        outer.items.add(juce::FlexItem(row_a).withFlex(4.0f));
        outer.items.add(juce::FlexItem(row_b).withFlex(1.0f));
    }
    else
    {
        phone_column.items.add(juce::FlexItem(dials_only_toggle).withFlex(1.0f));
        phone_column.items.add(juce::FlexItem(exclude_button).withFlex(1.0f));
        outer.items.add(juce::FlexItem(row_a).withFlex(4.0f));
        outer.items.add(juce::FlexItem(phone_column).withFlex(1.0f).withMaxWidth(75).withMargin({0, 0, 0, 5}));
    }
    outer.performLayout(getLocalBounds());
}

} // namespace qvr_gui
