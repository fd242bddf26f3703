// Runs every test on a thread that owns JUCE's message manager, as the host's message thread
// does, so timers and asynchronous updates can be pumped with pump_messages(). No test reaches
// the network: web requests nobody scripted get no reply.
#include "TestSupport.h"

#include "controls/ControlUpdates_Widgets.h"
#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

// The tests' file writes skip the flushes to disk: thousands of them would dominate the suite's run
// time. Defined beside main, this is always part of a test program's link, and the product's
// definition (platform/DiskFlush.cpp) is not.
bool qvr_platform::flushes_to_disk()
{
    return false;
}

namespace
{
/** CTest's resource allocation may give a test an X server of its own (scripts/test.sh runs the
    journeys two at a time, each on a display of its own): the group's "displays" resource is
    "id:<n>,slots:1" for the display ":<n>", which then replaces DISPLAY. */
void take_display_given_by_ctest()
{
    const auto given = juce::SystemStats::getEnvironmentVariable("CTEST_RESOURCE_GROUP_0_DISPLAYS", {});
    if (given.isEmpty())
        return;
    const auto id = given.fromFirstOccurrenceOf("id:", false, false).upToFirstOccurrenceOf(",", false, false);
    if (id.isEmpty() || !id.containsOnly("0123456789"))
    {
        std::cerr << "CTest gave this test the display resource \"" << given
                  << "\", which names no display number: DISPLAY stays as it is" << std::endl;
        return;
    }
    setenv("DISPLAY", (":" + id).toRawUTF8(), 1);
}
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    take_display_given_by_ctest();
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty())
        tq_test::ignore_x_errors(); // before the first window any test opens
    juce::ScopedJuceInitialiser_GUI juce_init;
    qvr_gui::register_control_updates(); // parameter values reach bound widgets, as in the plug-in
    qvr_platform::ScopedHttpClient offline(std::make_shared<tq_test::Scripted_Http_Client>());
    return RUN_ALL_TESTS();
}
