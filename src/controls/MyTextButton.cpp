// The text button of the pages: toggle and option modes, a held setting, modifier texts,
// flashing in step with the other flashing buttons, the pressed callback, drag sources and the
// mapping behaviour.
#include "controls/MyTextButton.h"
#include "platform/Border.h"

#include "core/AppState.h"
#include "core/Helpers.h"
#include "core/Interfaces.h"
#include "core/Layout.h"
#include "params/Parameters.h"

#include <algorithm>
#include <cmath>

namespace qvr_gui
{

namespace
{
/** The process-wide flashing state: the buttons in the order they started, the shared level
    and its direction, and whether a button's timer drives the level. */
struct Flash_State
{
    // Plain pointers to buttons owned elsewhere. set_flashing adds and removes them, and the
    // button destructor takes out its own entry.
    std::vector<MyTextButton*> buttons;
    // Stays between 0 and 1. It is not reset when the last button leaves, so the next flash starts
    // from where the level stopped.
    float level = 0.0f;
    bool rising = false;
    // True while exactly one button's timer is meant to advance the level. start_flashing sets it,
    // and set_flashing clears it when the driving button leaves.
    bool driven = false;
};

// A function-local static is built on first use, so a button created during static initialisation
// still finds a constructed list.
Flash_State& flash_state()
{
    static Flash_State state;
    return state;
}

bool desktop_layout()
{
    return !qvr_audio_app::is_mobile_layout();
}

/** Red, green and blue multiplied by `factor` and truncated; alpha kept. */
juce::Colour scaled(juce::Colour c, float factor)
{
    // The limit is applied before the cast to a byte, so a factor above 1 saturates instead of
    // wrapping: 200 times 2 gives 255. With a factor of 0.71428573, 200 becomes 142.
    const auto channel = [factor](juce::uint8 v)
    { return (juce::uint8)juce::jlimit(0, 255, (int)(v * factor)); };
    return juce::Colour(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()), c.getAlpha());
}
} // namespace

//==================================================================================================

MyTextButton::MyTextButton(const juce::String& name) : juce::TextButton(name)
{
    init();
}

// The short text is stored before init(), which only deals with the full text taken from the
// component name.
MyTextButton::MyTextButton(const juce::String& name, const juce::String& short_label) : juce::TextButton(name)
{
    short_text = short_label;
    init();
}

// Shared by both constructors. It reads getName(), so it relies on the TextButton base having been
// built with the name already.
void MyTextButton::init()
{
    text = getName();
    source_kind = 4;
    slots[6] = this;
}

MyTextButton::~MyTextButton()
{
    // The flashing list holds plain pointers: a button must not stay in it once it is gone.
    if (flashing || drives_flash_timer)
        set_flashing(false, own_colour);
    // Runs even if the button never flashed, so no flash tick can arrive while the object is being
    // torn down.
    stopTimer(flash_timer);
}

// Null when there is no application. The press and release code tests the result before writing a
// setting.
qvr_app::AppState* MyTextButton::app_state()
{
    auto* application = get_app();
    return application != nullptr ? application->get_app_state() : nullptr;
}

//==================================================================================================
// Texts, modes and colours

void MyTextButton::set_text(const juce::String& new_text)
{
    text = new_text;
    setButtonText(new_text);
}

// Option texts win over toggle texts for any state other than -1. State 3 shows option entry 3,
// but with toggle texts alone it shows entry 1, because every non-zero state counts as on. Without
// either list the current text stays.
void MyTextButton::update_text_for_state(int state)
{
    if (toggle_texts.isEmpty() && option_texts.isEmpty())
        return;
    // StringArray answers an empty string for an index beyond its end.
    if (state == -1)
        setButtonText(toggle_texts[getToggleState() ? 1 : 0]);
    else if (!option_texts.isEmpty())
        setButtonText(option_texts[state]);
    else
        setButtonText(toggle_texts[state != 0 ? 1 : 0]);
}

// This takes over onClick: a handler assigned earlier is lost, and one assigned afterwards
// replaces the text update. Without texts, or when switching off, onClick is cleared, which also
// ends the stepping installed by set_options.
void MyTextButton::set_toggle(bool on, const juce::StringArray& texts)
{
    is_toggle = on;
    setClickingTogglesState(on);
    toggle_texts = texts;
    if (on && !texts.isEmpty())
    {
        update_text_for_state(-1);
        onClick = [this] { update_text_for_state(-1); };
    }
    else
        onClick = nullptr;
}

void MyTextButton::set_options(const juce::StringArray& texts, std::function<void(int)> callback,
                               bool use_own_colour, std::function<bool(bool)> allow)
{
    is_toggle = false;
    setClickingTogglesState(false);
    // Done before the comparison of the texts, so a repeated call still refreshes the face. It
    // uses own_colour as it is now, so set_colour has to come first.
    if (use_own_colour)
    {
        setColour(juce::TextButton::buttonColourId, own_colour);
        setColour(juce::TextButton::textColourOffId, qvr_app::contrasting_text_colour(own_colour));
    }
    // Pages can call this again with the same list without losing the current option. The callback
    // and the allow test passed with such a repeat are dropped, and the earlier ones stay in
    // force.
    if (texts == option_texts)
        return;
    option_texts = texts;
    option_index = 0;
    on_option = std::move(callback);
    setButtonText(option_texts[0]);
    if (texts.isEmpty())
        onClick = nullptr;
    else
        onClick = [this, allow = std::move(allow)] { option_step(allow); };
}

// Runs as the click handler. A refusal leaves the index, the text and the callback untouched.
void MyTextButton::option_step(const std::function<bool(bool)>& allow)
{
    if (allow && !allow(getToggleState()))
        return;
    // Wraps past the last entry: with three texts the index goes 0, 1, 2, then 0 again.
    if (++option_index >= option_texts.size())
        option_index = 0;
    update_text_for_state(option_index);
    // Called last, so the callback finds the index and the text already updated.
    if (on_option)
        on_option(option_index);
}

void MyTextButton::set_colour(juce::Colour colour, bool darken, float amount)
{
    own_colour = colour;
    setColour(juce::TextButton::buttonOnColourId, colour);
    setColour(juce::TextButton::textColourOnId, qvr_app::contrasting_text_colour(colour));
    if (darken)
    {
        // The default amount of 1 gives a factor of 0.5, so a channel of 255 becomes 127. The
        // contrasting text is then chosen for the darkened colour, not for the full one.
        const auto off = scaled(colour, 1.0f / (amount + 1.0f));
        setColour(juce::TextButton::buttonColourId, off);
        setColour(juce::TextButton::textColourOffId, qvr_app::contrasting_text_colour(off));
    }
}

void MyTextButton::set_setting(qvr_app::AudioApp_Interface* application, const juce::String& key)
{
    auto* state = application != nullptr ? application->get_app_state() : nullptr;
    if (state == nullptr)
        return;
    // Writing 0 first makes the key exist before mouseDown and mouseUp use
    // set_existing_int_setting on it. The key is remembered only once this has been done, so
    // without a settings object presses leave settings alone.
    state->set_int_setting(key, 0);
    setting_key = key;
}

// The visible text does not change here. show_modifier_text picks the stored text up at the next
// key change or when the mouse enters.
void MyTextButton::set_lpo_text(const juce::String& t)
{
    lpo_text = t;
    if (desktop_layout())
        setColour(juce::TextButton::buttonColourId, juce::Colour(0xff404050u));
}

void MyTextButton::set_lpo_text2(const juce::String& t)
{
    lpo_text2 = t;
    if (desktop_layout())
        setColour(juce::TextButton::buttonColourId, juce::Colour(0xff404050u));
}

void MyTextButton::set_lpo_text3(const juce::String& t)
{
    lpo_text3 = t;
    if (desktop_layout())
        setColour(juce::TextButton::buttonColourId, juce::Colour(0xff404050u));
}

//==================================================================================================
// Flashing

float MyTextButton::flash_level()
{
    return flash_state().level;
}

const std::vector<MyTextButton*>& MyTextButton::flashing_buttons()
{
    return flash_state().buttons;
}

// Precondition: no other button is driving. Two running timers would both advance the one shared
// level and speed up every flash, so set_flashing calls this only when nothing drives or after the
// old driver has stopped.
void MyTextButton::start_flashing()
{
    startTimer(flash_timer, 100);
    flash_state().driven = true;
    drives_flash_timer = true;
}

void MyTextButton::set_flashing(bool on, juce::Colour colour, float scale, float alpha)
{
    auto& state = flash_state();
    auto& list = state.buttons;
    if (on)
    {
        // A button that is already flashing keeps its colour, scale and alpha. To change them it
        // has to leave and join again.
        if (std::find(list.begin(), list.end(), this) != list.end())
            return;
        if (!state.driven)
        {
            state.rising = true;
            start_flashing();
        }
        flash_alpha = alpha;
        flash_scale = scale;
        flashing = true;
        flash_colour = colour;
        list.push_back(this);
        return;
    }

    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Gives memory back after many buttons have left: 10 entries in a capacity of 32 move to a
    // vector reserved for 10. At least 8 places are reserved, and the order is kept.
    if (list.size() * 2 < list.capacity())
    {
        std::vector<MyTextButton*> kept;
        kept.reserve(std::max<size_t>(8, list.size()));
        kept.assign(list.begin(), list.end());
        list.swap(kept);
    }
    flashing = false;
    // The driver stops and clears both flags before the longest-flashing remaining button takes
    // over, because start_flashing sets driven again. This button is already off the list, so it
    // cannot be chosen itself.
    if (drives_flash_timer)
    {
        stopTimer(flash_timer);
        drives_flash_timer = false;
        state.driven = false;
        if (!list.empty())
            list.front()->start_flashing();
    }
    // Applied even when the button was not flashing, so switching off always resets the face. The
    // factor is 1 / 1.4.
    setColour(juce::TextButton::buttonColourId,
              colour == juce::Colour(0x00000000u) ? scaled(own_colour, 0.71428573f) : colour);
}

void MyTextButton::timerCallback(int id)
{
    qvr_platform::at_border("button flash timer", [&]
    {
        // Both timers of the button arrive here, and other ids, such as the long press, belong to
        // Touch_Base.
        if (id != flash_timer)
        {
            Touch_Base::timerCallback(id);
            return;
        }
        auto& state = flash_state();
        // The level climbs by 0.1 per tick, about ten ticks or one second from 0 to 1, then falls
        // 1, 0.65, 0.3, 0 in three ticks. Clamping at both ends keeps it in range while the
        // direction turns.
        if (state.rising)
        {
            state.level += 0.1f;
            if (state.level >= 1.0f)
            {
                state.level = 1.0f;
                state.rising = false;
            }
        }
        else
        {
            state.level -= 0.35f;
            if (state.level <= 0.0f)
            {
                state.level = 0.0f;
                state.rising = true;
            }
        }
        // The driver paints all flashing buttons in the same tick, which keeps them in step. The
        // loop walks the live list, so nothing called from setColour may add or remove a flashing
        // button.
        for (auto* b : state.buttons)
        {
            const float v = state.level * b->flash_scale;
            int a = 0;
            // Level 0.5 with flash_alpha 0.8 gives 102. A scale of zero or more does not alter the
            // result, as the level never exceeds 1; a negative scale keeps the face transparent.
            if (v >= 0.0f && v <= b->flash_scale)
                a = juce::jlimit(0, 255, juce::roundToInt(255.0f * state.level * b->flash_alpha));
            b->setColour(juce::TextButton::buttonColourId, b->flash_colour.withAlpha((juce::uint8)a));
        }
    });
}

//==================================================================================================
// Parameter side

void MyTextButton::set_map_state(bool state)
{
    UIControl::set_map_state(state);
    repaint();
}

void MyTextButton::set_value(int value, bool notify)
{
    // A notification is sent synchronously, so listeners have run before this returns.
    setToggleState(value != 0, notify ? juce::sendNotificationSync : juce::dontSendNotification);
}

void MyTextButton::set_mapping(juce::int64 target, int mode, bool state)
{
    // The number is only tested against zero; the mapping target itself is the owner of this
    // button's parameter. A button without a parameter therefore gets a null target.
    set_mapping(target != 0 && parameter != nullptr
                    ? static_cast<qvr_app::Mapping_Interface*>(parameter->owner)
                    : nullptr,
                mode, state);
}

void MyTextButton::xy_update(Control_Interface*, int value)
{
    follow_xy(*this, value);
}

//==================================================================================================
// Mouse

void MyTextButton::pass_to_parent(const juce::MouseEvent& e)
{
    // The event is converted to the parent's coordinates, and a button without a parent drops it.
    if (auto* parent = getParentComponent())
        parent->mouseDown(e.getEventRelativeTo(parent));
}

void MyTextButton::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
        mark_user_edit();

    // Checked before anything else about the press, so a menu press does not reach on_press, the
    // held setting or the long press. In a radio group the parent handles it instead of this
    // button.
    if (is_menu_press(app_state(), e.mods) && is_mappable())
    {
        if (getRadioGroupId() != 0)
            pass_to_parent(e);
        else
            show_map_rhm();
        // The press opened the menu: it neither presses the button nor clicks on release.
        swallow_mouse_up = true;
        return;
    }

    mouse_down_position = e.position;
    long_press_fired = false;
    if (desktop_layout() && has_modifier_texts())
        setButtonText(text);

    // Reported before the click changes the toggle state, hence the negation: a toggling button
    // that is off reports true.
    if (on_press)
        on_press(getClickingTogglesState() ? !getToggleState() : true);

    // While a mapping is active, a left press selects or marks the control and never clicks it.
    // Select mode reports -1, a radio button leaves the choice to its parent, and other buttons
    // flip their mark and report 1 or 0.
    if (e.mods.isLeftButtonDown() && mapping_target != nullptr)
    {
        if (mapping_mode == MappingMode::select)
            mapping_target->control_selected(this, -1, 0, 0);
        else if (getRadioGroupId() != 0)
            pass_to_parent(e);
        else
        {
            map_state = !map_state;
            mapping_target->control_selected(this, mapping_mode, map_state ? 1 : 0, 0);
            repaint();
        }
        swallow_mouse_up = true;
        return;
    }

    // Reached only by ordinary presses, since the menu and mapping branches have returned.
    long_press_down();

    bool click_now = false;
    if (setting_key.isNotEmpty())
    {
        // Set before the framework handles the press, so a click fired on press already reads 1.
        if (auto* state = app_state())
            state->set_existing_int_setting(setting_key, 1);
        click_now = (bool)getProperties().getWithDefault("trigger_up_and_down", false);
    }

    // A button that clicks on press and release clicks here through the framework's press.
    if (click_now)
    {
        // Turning the trigger on for this call makes the framework click now; turning it off again
        // lets mouseUp click a second time. The held setting reads 1 in the first click and 0 in
        // the second.
        setTriggeredOnMouseDown(true);
        juce::TextButton::mouseDown(e);
        setTriggeredOnMouseDown(false);
        return;
    }
    juce::TextButton::mouseDown(e);
}

void MyTextButton::mouseUp(const juce::MouseEvent& e)
{
    // Comes before the swallow test, so the press reported by a mapping click also gets its
    // release.
    if (on_press && !getClickingTogglesState())
        on_press(false);
    if (swallow_mouse_up)
    {
        swallow_mouse_up = false;
        return;
    }
    // Cleared before the framework's mouseUp, so a click on release already reads 0. Swallowed
    // presses return earlier and never set it to 1.
    if (setting_key.isNotEmpty())
        if (auto* state = app_state())
            state->set_existing_int_setting(setting_key, 0);
    if (is_armed())
    {
        // A release before the timer fires cancels the long press and goes on to a normal click.
        // Once it has fired, the listener hears of the release instead.
        stopTimer(long_press_timer);
        if (long_press_fired)
        {
            long_press_fired = false;
            if (Touch_Base::listener != nullptr)
                Touch_Base::listener->long_press_released(this);
            // The framework's press ends without a click.
            setState(juce::Button::buttonNormal);
            return;
        }
    }
    juce::TextButton::mouseUp(e);
}

void MyTextButton::mouseDrag(const juce::MouseEvent& e)
{
    // The test for an active drag keeps further mouse moves from starting a second one. With the
    // empty image JUCE drags a snapshot of the button.
    if (drag_description.isNotEmpty())
        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
            container != nullptr && !container->isDragAndDropActive())
        {
            if (beyond_drag_threshold(mouse_down_position, e.position))
                container->startDragging(drag_description, this, juce::ScaledImage(), false);
        }
    juce::TextButton::mouseDrag(e);
}

bool MyTextButton::beyond_drag_threshold(juce::Point<float> down, juce::Point<float> now)
{
    // Each distance is truncated before comparing, so 10.9 pixels is still a click and 11 starts a
    // drag. The axes are tested separately, so 10 in both directions is not enough.
    return (int)std::abs(now.x - down.x) > 10 || (int)std::abs(now.y - down.y) > 10;
}

// With both keys held the order is lpo_text3, lpo_text2, lpo_text, taking the first that is set.
// If the held keys have no text, the current one stays. The plain text returns only when no key is
// held and restore_plain is true.
void MyTextButton::show_modifier_text(const juce::ModifierKeys& mods, bool restore_plain)
{
    const bool shift = mods.isShiftDown(), ctrl = mods.isCtrlDown();
    if (shift)
    {
        if (ctrl && lpo_text3.isNotEmpty())
            setButtonText(lpo_text3);
        else if (lpo_text2.isNotEmpty())
            setButtonText(lpo_text2);
        else if (ctrl && lpo_text.isNotEmpty())
            setButtonText(lpo_text);
    }
    else if (ctrl)
    {
        if (lpo_text.isNotEmpty())
            setButtonText(lpo_text);
    }
    else if (restore_plain)
        setButtonText(text);
}

bool MyTextButton::has_modifier_texts() const
{
    return lpo_text.isNotEmpty() || lpo_text2.isNotEmpty() || lpo_text3.isNotEmpty();
}

void MyTextButton::mouseEnter(const juce::MouseEvent& e)
{
    // Keys may have been pressed before the mouse arrived, so the event's modifiers are checked
    // here. Without any held, the shown text is left alone.
    if (desktop_layout() && has_modifier_texts())
        show_modifier_text(e.mods, false);
    juce::TextButton::mouseEnter(e);
}

void MyTextButton::mouseExit(const juce::MouseEvent& e)
{
    if (desktop_layout() && has_modifier_texts())
        setButtonText(text);
    juce::TextButton::mouseExit(e);
}

void MyTextButton::modifierKeysChanged(const juce::ModifierKeys& mods)
{
    if (desktop_layout())
    {
        if (has_modifier_texts())
            show_modifier_text(mods, true);
        setColour(juce::Label::backgroundColourId, mods.isShiftDown() || mods.isCtrlDown()
                                                       ? juce::Colour(0xa08080ffu)
                                                       : juce::Colour(0x00000000u));
    }
    // Passed on in every layout, so overriding this method does not cut the parents off from key
    // changes.
    if (auto* parent = getParentComponent())
        parent->modifierKeysChanged(mods);
}

// Posted ids 0 and 1 switch both text colours between opaque white and a half-transparent colour.
// Of the remaining ids, just the one tested last reaches the base class.
void MyTextButton::handleCommandMessage(int id)
{
    if (id == 0)
    {
        setColour(juce::TextButton::textColourOnId, juce::Colour(0xffffffffu));
        setColour(juce::TextButton::textColourOffId, juce::Colour(0xffffffffu));
    }
    else if (id == 1)
    {
        setColour(juce::TextButton::textColourOnId, juce::Colour(0x80800080u));
        setColour(juce::TextButton::textColourOffId, juce::Colour(0x80800080u));
    }
    else if (id == 0x2f3f4f99)
        juce::TextButton::handleCommandMessage(id);
}

void MyTextButton::paint(juce::Graphics& g)
{
    juce::TextButton::paint(g);
    // The overlay goes on top of the finished button. Single mode draws none.
    if (mapping_target == nullptr || mapping_mode == MappingMode::single)
        return;
    // Only these three modes distinguish marked from unmarked buttons; the others use the on
    // colour whatever map_state is.
    const bool dim = (mapping_mode == MappingMode::macro || mapping_mode == MappingMode::modulation ||
                      mapping_mode == MappingMode::selection_b) &&
                     !map_state;
    g.setColour(dim ? map_off_colour : map_on_colour);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 5.0f);
}

//==================================================================================================

DraggableButton::DraggableButton(const juce::String& name, int value, std::function<void(int)> callback)
    : MyTextButton(name), drag_value(value), on_drag(std::move(callback))
{
}

// The base class is not called, so a drag_description has no effect on this button, and there is
// no distance threshold before the callback runs.
void DraggableButton::mouseDrag(const juce::MouseEvent&)
{
    if (on_drag)
        on_drag(drag_value);
}

} // namespace qvr_gui
