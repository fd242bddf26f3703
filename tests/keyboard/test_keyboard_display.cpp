// The piano keys of the main window's keyboard page played with the mouse: the keys find the
// note under the mouse only in a window on the screen, so these tests need a display.
#include "WindowRig.h"

#include "TestSupport.h"
#include "midi/MIDIPort.h"
#include "midi/MIDIProcessor.h"
#include "perform/Keyboard.h"
#include "perform/KeyboardPages.h"
#include "window/MainGUI_Base.h"
#include "window/PageRegistry.h"

#include <gtest/gtest.h>

namespace
{
juce::MouseEvent mouse_event(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(source, at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, 1, false);
}
} // namespace

TEST(KeyboardDisplay, APianoKeyOfTheKeysViewPlaysOnTheSynthesizersChannel)
{
    qvr_gui::Page_Registry::clear();
    qvr_gui::register_keyboard_pages();
    tq_window::Window_Rig rig;
    rig.connect();
    auto& w = rig.base_window();
    auto* page = dynamic_cast<qvr_gui::Keyboard*>(w.get_place_page("Keyboard"));
    ASSERT_NE(page, nullptr);
    w.addToDesktop(0);
    w.setVisible(true);
    w.show_view(qvr_gui::View::keyboard);
    w.resized();
    auto& piano = page->get_piano();
    ASSERT_TRUE(piano.isShowing());

    // Middle C, low on its white part.
    juce::Point<float> at;
    for (int x = 0; x < piano.getWidth() && at.isOrigin(); ++x)
        if (piano.getNoteAndVelocityAtPosition({(float)x, piano.getHeight() - 4.0f}).note == 60)
            at = {x + 10.0f, piano.getHeight() - 4.0f};
    ASSERT_FALSE(at.isOrigin());

    const int channel = rig.app->get_midi_processor()->get_port(0)->get_part_channel(0);
    rig.sim->clear_received();
    piano.mouseDown(mouse_event(piano, at, juce::ModifierKeys::leftButtonModifier));
    rig.sim->drain();
    piano.mouseUp(mouse_event(piano, at, {}));
    rig.sim->drain();
    const auto received = rig.sim->received_midi();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_TRUE(received[0].isNoteOn());
    EXPECT_EQ(received[0].getChannel(), channel);
    EXPECT_EQ(received[0].getNoteNumber(), 60);
    EXPECT_GT(received[0].getVelocity(), 100); // low on the key: loud
    EXPECT_TRUE(received[1].isNoteOff());
    EXPECT_EQ(received[1].getNoteNumber(), 60);

    w.removeFromDesktop();
    qvr_gui::Page_Registry::clear();
}
