/*
 * Puts an editor on the X display for a test and takes it down again. SetUp builds the rig, the
 * editor from the rig's processor and the frame around the editor, in that order, and returns once
 * the editor is showing. TearDown goes backwards, as the frame refers to the editor.
 */
#include "AutomationDisplay.h"

#include "DisplayFrame.h"
#include "X11HostWindow.h"

namespace tq_winzoom
{
void Automation_Display::SetUp()
{
    if (const auto why = tq_test::display_missing(); why.isNotEmpty())
        GTEST_SKIP() << why;
    tq_host::prepare_xlib();
    rig = std::make_unique<tq_window::Window_Rig>();
    rig->base_window();
    editor.reset(dynamic_cast<qvr_audio_app::AudioProcessorEditor_Base*>(
        qvr_audio_app::create_editor_for(*rig->processor)));
    ASSERT_NE(editor, nullptr);
    frame = std::make_unique<tq_test::Editor_Frame>(*editor);
    frame->setVisible(true);
    tq_host::prepare_xlib();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return editor->isShowing(); }, 3000));
    tq_test::settle();
}

void Automation_Display::TearDown()
{
    // gtest runs TearDown after a skipped SetUp too, and then nothing has been built.
    if (rig == nullptr)
        return;
    frame.reset();
    editor.reset();
    tq_test::settle();
}

std::vector<juce::AudioProcessorParameter*> Automation_Display::host_parameters() const
{
    std::vector<juce::AudioProcessorParameter*> out;
    for (auto* p : rig->processor->getParameters())
        if (p->isAutomatable())
            out.push_back(p);
    return out;
}

} // namespace tq_winzoom
