// The selector bar.
#include "pages/Selector_Base.h"

#include "controls/skins/Skin_Images.h"
#include "core/AppState.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "core/Skins.h"

namespace qvr_gui
{

namespace
{
// Runs the selector bar: a tree of flex boxes whose leaves are components owned elsewhere, plus a
// flat list of the text buttons it listens to. add_buttons descends into an item, connects its
// leaves and can append the item to the layout; select, is_selected and enable later search that
// tree depth first. Clicks arrive in buttonClicked, which routes them by component name. Buttons
// and selector can go in either order, so componentBeingDeleted and the destructor each undo the
// connection from their side.
bool walk(juce::FlexBox& box, const std::function<bool(juce::Component*)>& f)
{
    for (auto& item : box.items)
    {
        // An item's nested box is searched before its own component, and a true answer is passed
        // up through each level, which ends the whole walk.
        if (item.associatedFlexBox != nullptr && walk(*item.associatedFlexBox, f))
            return true;
        if (item.associatedComponent != nullptr && f(item.associatedComponent))
            return true;
    }
    return false;
}

/** Detaches `c` from every item of `box` and of the boxes nested in it. */
void forget(juce::FlexBox& box, const juce::Component* c)
{
    for (auto& item : box.items)
    {
        if (item.associatedFlexBox != nullptr)
            forget(*item.associatedFlexBox, c);
        if (item.associatedComponent == c)
            item.associatedComponent = nullptr;
    }
}
} // namespace

Selector_Base::Selector_Base(juce::Colour colour) : UIComponent_Base("Selector_Base"), background(colour)
{
    const bool phone = qvr_audio_app::Layout::phone.load();
    const bool tablet = qvr_audio_app::Layout::tablet.load();
    font_size = tablet ? 20 : 15;
    spacing = phone ? 3 : 5;
    // The phone is tested first here, so it decides the size if both flags are set.
    button_size = phone ? 30 : (tablet ? 45 : 40);
}

Selector_Base::~Selector_Base()
{
    // The buttons can outlive the selector and must not go on calling it. Those deleted earlier
    // have already left the list through componentBeingDeleted.
    for (auto* b : buttons)
    {
        b->removeListener(this);
        b->removeComponentListener(this);
    }
}

int Selector_Base::add_buttons(const juce::FlexItem& item, int radio_group, juce::Colour colour, int,
                               bool add_to_layout, bool, void*)
{
    int n = 0;
    // The inner items are attached without being added to the layout, because they come along with
    // the box that the outer item points to. An item holding a row of three text buttons therefore
    // answers 3 but adds one layout item.
    if (item.associatedFlexBox != nullptr)
        for (auto& inner : item.associatedFlexBox->items)
            n += add_buttons(inner, radio_group, colour, 0, false);
    if (auto* component = item.associatedComponent)
    {
        if (auto* button = dynamic_cast<MyTextButton*>(component))
        {
            // JUCE radio groups work among the children of one parent, so the button becomes a
            // child before it joins the group.
            addAndMakeVisible(*button);
            if (section_widgets::accepts_radio_group(*button) && button->getRadioGroupId() != radio_group)
                button->setRadioGroupId(radio_group);
            button->setClickingTogglesState(true);
            // A button added again is not registered or listed twice, though it is still counted
            // in n.
            if (!buttons.contains(button))
            {
                button->addListener(this);
                button->addComponentListener(this);
            }
            section_widgets::show_selected_frame(*button, true);
            auto* application = get_app();
            auto* state = application != nullptr ? application->get_app_state() : nullptr;
            if (!colour.isTransparent() || state == nullptr)
                section_widgets::set_colour(*button, colour, true, 0.8f);
            else
            {
                // White is darkened more than other colours for the off state: the divisor is 1 +
                // 4.0, which takes 255 to 51, where 1 + 0.8 would leave about 141.
                const juce::Colour c(state->button_colour);
                section_widgets::set_colour(*button, c, true, c.getARGB() == 0xffffffffu ? 4.0f : 0.8f);
            }
            const auto skin = qvr_app::get_current_skin();
            // Comes after set_colour, which chooses an on text colour of its own, so that the
            // skin's text colour wins.
            if (skin.has_button_image(0))
                button->setColour(juce::TextButton::textColourOnId, skin.get_button_image(0).text_colour);
            if (font_size != -1)
                section_widgets::set_font_size(*button, font_size);
            buttons.addIfNotAlreadyThere(button);
            ++n;
        }
        else if (dynamic_cast<MultiCombo*>(component) != nullptr)
        {
            addAndMakeVisible(*component);
            ++n;
        }
        else if (section_widgets::is_touch_select_button(component))
        {
            // Here only the font is set and the component counted; it is neither made a child nor
            // listed in buttons.
            if (font_size != -1)
                section_widgets::set_touch_select_font(*component, font_size);
            ++n;
        }
    }
    if (add_to_layout)
        layout.items.add(item);
    return n;
}

bool Selector_Base::for_each_component(const std::function<bool(juce::Component*)>& f)
{
    return walk(layout, f);
}

bool Selector_Base::select(const juce::String& name, bool notify, bool unselect)
{
    return for_each_component(
        [&](juce::Component* c)
        {
            auto* button = dynamic_cast<MyTextButton*>(c);
            if (button == nullptr || button->getButtonText() != name)
                return false;
            // With notify, the listeners, buttonClicked among them, run before select returns.
            button->setToggleState(!unselect, notify ? juce::sendNotificationSync : juce::dontSendNotification);
            return true;
        });
}

bool Selector_Base::is_selected(const juce::String& name)
{
    return for_each_component(
        [&](juce::Component* c)
        {
            auto* button = dynamic_cast<MyTextButton*>(c);
            // The toggle state is part of the match, so a button that is off does not end the
            // search and a later one with the same text can still answer true.
            return button != nullptr && button->getButtonText() == name && button->getToggleState();
        });
}

bool Selector_Base::enable(const juce::String& name, bool enabled)
{
    return for_each_component(
        [&](juce::Component* c)
        {
            auto* button = dynamic_cast<MyTextButton*>(c);
            if (button == nullptr || button->getButtonText() != name)
                return false;
            button->setEnabled(enabled);
            return true;
        });
}

bool Selector_Base::enable(juce::TextButton* target, bool enabled)
{
    return for_each_component(
        [&](juce::Component* c)
        {
            // A null target never matches, because the walk passes on only components that exist.
            if (c != target)
                return false;
            target->setEnabled(enabled);
            return true;
        });
}

void Selector_Base::clear()
{
    // The layout goes first, so that no flex item still points to a component being taken out. The
    // click listeners by name and the default one are kept, so a refilled selector routes as
    // before.
    clear_layout();
    for (auto* b : buttons)
    {
        b->removeListener(this);
        b->removeComponentListener(this);
    }
    removeAllChildren();
    buttons.clear();
}

void Selector_Base::buttonClicked(juce::Button* button)
{
    last_clicked = button;
    // Routing goes by the component's name, whereas select and enable match the button's text. A
    // name without a listener falls back to default_listener; with neither, the click is only
    // remembered in last_clicked.
    auto* listener = button_listeners.contains(button->getName()) ? button_listeners[button->getName()] : nullptr;
    if (listener == nullptr)
        listener = default_listener;
    if (listener != nullptr)
        listener->selector_button_clicked(button);
}

void Selector_Base::componentBeingDeleted(juce::Component& component)
{
    // Only the Component part of the button is left: compared as components, never cast down.
    for (int i = buttons.size(); --i >= 0;)
        if (static_cast<juce::Component*>(buttons.getUnchecked(i)) == &component)
        {
            buttons.remove(i);
            forget(layout, &component);
            // A row need not hang in the layout tree, so the rows are searched on their own as
            // well.
            for (auto& row : rows)
                forget(*row, &component);
            if (last_clicked == &component)
                last_clicked = nullptr;
        }
    // The base watches its colour pop-up through this same callback and must hear of the deletion
    // too.
    UIComponent_Base::componentBeingDeleted(component);
}

void Selector_Base::resized()
{
    if (!layout.items.isEmpty())
        layout.performLayout(juce::Rectangle<int>(0, 0, getWidth(), getHeight()));
}

void Selector_Base::paint(juce::Graphics& g)
{
    g.fillAll(background);
}

} // namespace qvr_gui
