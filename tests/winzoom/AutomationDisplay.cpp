#include "AutomationDisplay.h"

#include "X11HostWindow.h"

#include <cstdlib>

namespace tq_winzoom
{
namespace
{
/** A desktop window holding the plug-in's editor, as a host's window does. */
class Automation_Host_Frame : public juce::DocumentWindow
{
public:
    explicit Automation_Host_Frame(juce::Component& editor)
        : juce::DocumentWindow("Tonquill-Vire", juce::Colours::black, juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar(false);
        setContentNonOwned(&editor, true);
        setTopLeftPosition(60, 50);
    }
    void closeButtonPressed() override {}
};
} // namespace

void Automation_Display::SetUp()
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (scripts/test.sh runs this under Xvfb)";
    tq_host::prepare_xlib();
    rig = std::make_unique<tq_window::Window_Rig>();
    rig->base_window();
    editor.reset(dynamic_cast<qvr_audio_app::AudioProcessorEditor_Base*>(
        qvr_audio_app::create_editor_for(*rig->processor)));
    ASSERT_NE(editor, nullptr);
    frame = std::make_unique<Automation_Host_Frame>(*editor);
    frame->setVisible(true);
    tq_host::prepare_xlib();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return editor->isShowing(); }, 3000));
    tq_test::settle();
}

void Automation_Display::TearDown()
{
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
