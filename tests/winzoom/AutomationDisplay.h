#pragma once
// What the automation display tests share: the plug-in's editor shown in a desktop window on a
// real (virtual) X display, as a host's window holds it, and the parameters the host automates.

#include "WindowRig.h"

#include "shell/gui/AudioProcessorEditor_Base.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tq_winzoom
{

/** A test with an instance's editor shown in a host's desktop window on the display; skipped when
    there is no display. The test's own changes to the window (cached images it installed) are its
    to undo before the window closes at the end. */
class Automation_Display : public ::testing::Test
{
protected:
    void SetUp() override;
    /** Closes the window and deletes the editor, then lets the message loop settle. */
    void TearDown() override;

    /** The parameters the host sees as automatable, as the plug-in's wrapper offers them. */
    std::vector<juce::AudioProcessorParameter*> host_parameters() const;

    std::unique_ptr<tq_window::Window_Rig> rig;
    std::unique_ptr<qvr_audio_app::AudioProcessorEditor_Base> editor;
    std::unique_ptr<juce::DocumentWindow> frame;
};

} // namespace tq_winzoom
