// The main window's shortcuts in the host's editor on a screen: a click in the window gives it
// the keyboard, and keys typed into the editor's window reach it.
#include "KeysRig.h"

#include "browser/Presets_UI.h"
#include "shell/gui/AudioProcessorEditor_Base.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

namespace
{
void mouse(juce::ComponentPeer& peer, juce::Point<float> at, juce::ModifierKeys mods)
{
    peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods, 0.0f, 0.0f,
                          juce::Time::currentTimeMillis());
}
} // namespace

TEST(WindowKeysDisplay, AClickInTheWindowGivesItTheKeysTypedIntoTheEditor)
{
    tq_winkeys::Keys_Rig r;
    std::unique_ptr<juce::AudioProcessorEditor> editor(qvr_audio_app::create_editor_for(*r.rig.processor));
    ASSERT_NE(editor, nullptr);
    auto& w = r.window();
    ASSERT_EQ(w.getParentComponent(), editor.get());
    editor->addToDesktop(0);
    editor->setVisible(true);
    ASSERT_TRUE(tq_test::wait_until([&] { return editor->isShowing(); }, "the editor showing"));
    // The X server maps the window a moment later, and a click before that cannot give it the
    // keyboard; the toolkit says nothing of the mapping: a pace.
    tq_test::pump_messages(50);
    tq_test::settle();
    auto* peer = editor->getPeer();
    ASSERT_NE(peer, nullptr);
    auto* bar = dynamic_cast<qvr_gui::Presets_UI*>(&w.get_presets_bar());
    ASSERT_NE(bar, nullptr);
    bar->select_preset(5, false, false, true);
    tq_test::settle();

    // A click on the status bar's name (a label, which takes no keyboard focus of its own).
    auto* status = w.get_status_bar();
    ASSERT_NE(status, nullptr);
    const auto at = editor->getLocalPoint(status, status->getLocalBounds().getCentre()).toFloat();
    mouse(*peer, at, juce::ModifierKeys::leftButtonModifier);
    mouse(*peer, at, {});
    EXPECT_TRUE(tq_test::wait_until([&] { return w.hasKeyboardFocus(true); },
                                    "the window taking the keyboard focus"));

    // '=' steps to the next preset; Ctrl+'0' clears the rating; a key the window does not use
    // goes on to the editor.
    EXPECT_TRUE(peer->handleKeyPress(juce::KeyPress('=', {}, '=')));
    tq_test::settle();
    EXPECT_EQ(bar->get_current_index(), 6);
    EXPECT_TRUE(peer->handleKeyPress(juce::KeyPress('0', juce::ModifierKeys::ctrlModifier, '0')));
    EXPECT_EQ(status->rating_combo.getText(), "None");
    EXPECT_FALSE(peer->handleKeyPress(juce::KeyPress('q', {}, 'q')));

    editor->removeFromDesktop();
}
