/*
 * Supplies what the tests share: dialogs that answer at once, page registration tied to an
 * object's lifetime, a connected instance, and readers for received messages. Keys_Rig declares
 * its pages and dialog scope before the window rig, so both exist when that rig is constructed and
 * outlive it. A dialog's callback runs inside the call that would have shown it, so a test needs
 * no user input and sees the result on return.
 */
#include "KeysRig.h"

#include "browser/PresetsBarFactory.h"
#include "perform/SubPanel.h"
#include "perform/KeyboardPages.h"
#include "perform/PerformPages.h"
#include "window/PageRegistry.h"
#include "window/PresetsBarSeam.h"

namespace tq_winkeys
{

void Recording_Dialogs::show_message(juce::MessageBoxIconType, const juce::String& title,
                                     const juce::String& message, const juce::String&,
                                     std::function<void()> on_close)
{
    shown.add(title + "|" + message);
    if (on_close)
        on_close();
}

void Recording_Dialogs::ask_ok_cancel(juce::MessageBoxIconType, const juce::String& title, const juce::String& message,
                                      const juce::String&, const juce::String&, std::function<void(bool)> on_answer)
{
    shown.add(title + "|" + message);
    if (on_answer)
        on_answer(true);
}

void Recording_Dialogs::ask_text(const juce::String& title, const juce::String& message, const juce::String&,
                                 const juce::String& initial, const juce::String&, const juce::String&,
                                 std::function<void(int, juce::String)> on_answer)
{
    shown.add(title + "|" + message);
    // The proposed text comes back unchanged with result 1, as if the user had accepted it without
    // typing.
    if (on_answer)
        on_answer(1, initial);
}

Plugin_Pages::Plugin_Pages()
{
    // Clearing first keeps pages left by an earlier test from mixing with the ones registered
    // below.
    qvr_gui::Page_Registry::clear();
    qvr_gui::register_presets_bar();
    qvr_gui::register_keyboard_pages();
    qvr_gui::register_perform_pages();
    qvr_gui::register_sub_panel();
}

Plugin_Pages::~Plugin_Pages()
{
    // The presets bar factory is held apart from the page registry, so clear() needs this call
    // beside it.
    qvr_gui::set_presets_bar_factory({});
    qvr_gui::Page_Registry::clear();
}

Keys_Rig::Keys_Rig(bool zurezu, juce::StringPairArray settings) : rig(zurezu, std::move(settings))
{
    rig.connect();
    window();
    rig.sim->drain();
}

juce::String hex(const juce::MidiMessage& m)
{
    // The limit keeps the read inside messages shorter than three bytes: a two-byte program change
    // gives "c0 05".
    return juce::String::toHexString(m.getRawData(), juce::jmin(3, m.getRawDataSize()));
}

juce::StringArray short_messages(const std::vector<juce::MidiMessage>& messages)
{
    juce::StringArray out;
    for (const auto& m : messages)
        if (!m.isSysEx())
            out.add(hex(m));
    return out;
}

juce::MouseEvent mouse_event(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // Position and time serve as their own mouse-down values, so the event reads as a single click
    // without a drag.
    return juce::MouseEvent(source, at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, 1, false);
}

} // namespace tq_winkeys
