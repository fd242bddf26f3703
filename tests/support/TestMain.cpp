// Runs every test on a thread that owns JUCE's message manager, as the host's message thread
// does, so timers and asynchronous updates can be pumped with pump_messages(). No test reaches
// the network: web requests nobody scripted get no reply.
#include "TestSupport.h"

#include "controls/ControlUpdates_Widgets.h"
#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The tests' file writes skip the flushes to disk: thousands of them would dominate the suite's run
// time. Defined beside main, this is always part of a test program's link, and the product's
// definition (platform/DiskFlush.cpp) is not.
bool qvr_platform::flushes_to_disk()
{
    return false;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty())
        tq_test::ignore_x_errors(); // before the first window any test opens
    juce::ScopedJuceInitialiser_GUI juce_init;
    qvr_gui::register_control_updates(); // parameter values reach bound widgets, as in the plug-in
    qvr_platform::ScopedHttpClient offline(std::make_shared<tq_test::Scripted_Http_Client>());
    return RUN_ALL_TESTS();
}
