// The keyboard page's buttons and toggles, and their events handed to the keyboard's model.
#include "perform/Keyboard.h"

namespace qvr_gui
{

// Wires up the page's buttons and turns their clicks into calls on the keyboard model. Most report
// through buttonClicked, which hands on the new toggle state, while "Hold" and "After Touch" use
// press callbacks because the model has to hear of the release as well. In the other direction,
// show_button_states and show_hold_mode copy state back to the buttons without notifications, so a
// refresh never returns as a click. The buttons are added hidden, and the layout pass decides
// which of them appear.
void Keyboard::build_buttons()
{
    // A JUCE text button does not toggle by itself; without this, buttonClicked would read an
    // unchanged state for these five.
    for (auto* b : std::initializer_list<MyTextButton*>{&fixed, &vel_sens, &auto_bend, &latch, &conf})
        b->setClickingTogglesState(true);
    auto_bend.setToggleState(true, juce::dontSendNotification);
    // The element type is spelled out because the list mixes text-button and toggle-button
    // pointers, from which none could be deduced.
    for (auto* b : std::initializer_list<juce::Button*>{&fixed, &send_off, &vel_sens, &auto_bend, &latch, &conf, &plus,
                                                         &minus, &plus12, &minus12, &chords, &arp, &link, &quant,
                                                         &boundary, &skip})
    {
        b->addListener(this);
        addChildComponent(*b);
    }
    for (auto* t : {&chords, &arp, &link, &quant, &boundary, &skip})
        t->setColour(juce::ToggleButton::textColourId, juce::Colours::white);
    chords.setToggleState(keys.controls().chords, juce::dontSendNotification);
    vel_sens.setToggleState(keys.controls().vel_sens, juce::dontSendNotification);
    addChildComponent(hold);
    addChildComponent(after_touch);
    hold.set_on_press([this](bool down) { keys.set_hold(down); });
    after_touch.set_on_press(
        [this](bool down)
        {
            keys.set_aftertouch(down);
            // A change in the model causes no layout pass by itself, so it is asked for here,
            // after the model has the new state.
            resized();
        });
    for (int i = 0; i < KeyboardModel::num_rhythm_steps; ++i)
    {
        steps[(size_t)i] = std::make_unique<MyToggleButton>("");
        // Starts every step on; show_button_states replaces this with the model's rhythm once
        // there is a channel.
        steps[(size_t)i]->setToggleState(true, juce::dontSendNotification);
        steps[(size_t)i]->addListener(this);
        addChildComponent(*steps[(size_t)i]);
    }
}

juce::Button* Keyboard::get_button(const juce::String& name)
{
    // The rhythm steps are not searched; get_step reaches them by index.
    for (auto* b : std::initializer_list<juce::Button*>{&fixed, &hold, &send_off, &vel_sens, &auto_bend, &latch, &conf,
                                                         &after_touch, &plus, &minus, &plus12, &minus12, &chords, &arp,
                                                         &link, &quant, &boundary, &skip})
        if (b->getName() == name)
            return b;
    return nullptr;
}

void Keyboard::show_button_states()
{
    const auto& ctl = keys.controls();
    fixed.setToggleState(ctl.fixed, juce::dontSendNotification);
    chords.setToggleState(ctl.chords, juce::dontSendNotification);
    latch.setToggleState(ctl.chord_latch, juce::dontSendNotification);
    // Without channels there is no current one to read, so "Quant" and the steps keep what they
    // show.
    if (keys.get_num_channels() > 0)
    {
        const auto& c = keys.get_channel(keys.get_current_channel());
        quant.setToggleState(c.quantise, juce::dontSendNotification);
        for (int i = 0; i < KeyboardModel::num_rhythm_steps; ++i)
            steps[(size_t)i]->setToggleState(keys.get_rhythm_toggles()[(size_t)i], juce::dontSendNotification);
    }
    link.setToggleState(keys.is_link_on(), juce::dontSendNotification);
}

void Keyboard::show_hold_mode(bool arp_on)
{
    // "Hold" becomes the toggle "Latch" of the arpeggiator, and back.
    hold.setButtonText(arp_on ? "Latch" : "Hold");
    hold.setClickingTogglesState(arp_on);
    // Ending click-toggling leaves the toggle state as it was, so a lit button would stay lit with
    // no click able to clear it.
    if (!arp_on)
        hold.setToggleState(false, juce::dontSendNotification);
    resized();
}

void Keyboard::restore_drumpad_state(const KeyboardModel::Drumpad_Options& options)
{
    // The model comes first, since show_button_states reads its values back.
    keys.restore_drumpad_state(options);
    fixed.setButtonText("Fixed Vel");
    show_button_states();
    resized();
}

// Buttons are told apart by address, so a new label such as "Fixed Vel" does not affect the
// dispatch. One that matches no named button is looked up among the steps, and its index goes to
// the model.
void Keyboard::buttonClicked(juce::Button* b)
{
    // JUCE flips the toggle before this call, so this is the state after the click.
    const bool on = b->getToggleState();
    if (b == &fixed)
        keys.fixed_clicked(on);
    else if (b == &send_off)
        keys.release_all();
    else if (b == &vel_sens)
        keys.vel_sens_clicked(on);
    else if (b == &auto_bend)
        keys.controls().auto_bend = on;
    else if (b == &latch)
        set_chord_latch(on);
    else if (b == &conf)
    {
        set_chord_conf(on);
        latch.setToggleState(false, juce::dontSendNotification);
    }
    else if (b == &plus || b == &minus || b == &plus12 || b == &minus12)
        keys.shift_button(b == &plus ? 1 : b == &minus ? -1 : b == &plus12 ? 12 : -12);
    else if (b == &chords)
    {
        // Read before set_chords, which can end the arpeggiator mode. If it was on and is now off,
        // the "Latch" button turns back into "Hold"; otherwise that reset and its layout pass are
        // skipped.
        const bool arp_was_on = keys.controls().arp;
        keys.set_chords(on); // ends the arpeggiator mode, "Latch" first
        arp.setToggleState(keys.controls().arp, juce::dontSendNotification);
        if (arp_was_on && !keys.controls().arp)
            show_hold_mode(false);
        if (!on)
        {
            // The silent toggle only changes the button's look, so the chord latch itself is
            // cleared by the explicit call after it.
            latch.setToggleState(false, juce::dontSendNotification);
            set_chord_latch(false);
        }
    }
    else if (b == &arp)
    {
        keys.set_arp_mode(on);
        // The mode switch may have changed the chords setting in the model, so the toggle is read
        // back from there.
        chords.setToggleState(keys.controls().chords, juce::dontSendNotification);
        show_hold_mode(on);
    }
    else if (b == &link)
        keys.link_clicked(on);
    else if (b == &quant)
        keys.quant_clicked(on);
    else if (b == &boundary)
        keys.boundary_clicked(on);
    else if (b == &skip)
        keys.skip_clicked(on);
    else
        for (int i = 0; i < KeyboardModel::num_rhythm_steps; ++i)
            if (b == steps[(size_t)i].get())
                keys.rhythm_clicked(i, on);
}

} // namespace qvr_gui
