// The MIDI monitor's buttons as the main window carries them out on the MIDI engine.
#include "KeysRig.h"

#include "midi/MIDIProcessor.h"
#include "midi/MonitorQueue.h"
#include "midi/sysex/Sysex_Processor.h"
#include "perform/MIDI_Monitor.h"
#include "platform/Folders.h"
#include "window/MainGUI_Base.h"

#include <gtest/gtest.h>

#include <memory>

using tq_winkeys::Keys_Rig;

namespace
{
/** Clicks a monitor button and waits until the click has been handled: the click travels as a
    message, and a message posted after it is handled after it. */
void click(juce::Button& b)
{
    b.triggerClick();
    auto handled = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([handled] { *handled = true; });
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return *handled; }, 10000)) << b.getButtonText();
}
} // namespace

TEST(MonitorRequests, ClearSaveFetchAndDiffReachTheEngine)
{
    Keys_Rig r;
    auto& w = r.window();
    auto* monitor = dynamic_cast<qvr_gui::MIDI_Monitor*>(w.get_place_page("MIDI_Monitor"));
    ASSERT_NE(monitor, nullptr);
    auto& mp = *r.rig.app->get_midi_processor();
    auto& queue = mp.get_monitor();
    mp.log_text("one line", true);
    mp.log_text("another line", true);
    ASSERT_GE(queue.copy().size(), 2u);
    monitor->refresh();

    // "Save Output": the queue's text in "midi_mon.txt" in the user's Documents folder.
    const auto exported = qvr_platform::Folders::documents().getChildFile("midi_mon.txt");
    exported.deleteFile();
    click(monitor->save_output_button);
    ASSERT_TRUE(exported.existsAsFile());
    EXPECT_TRUE(exported.loadFileAsString().contains("another line"));

    // "Clear": the queue is empty, its generation and its change count advanced, and the shown
    // monitor's list is empty. The window's next tick has the shown monitor catch up with the
    // queue as it stands after the clear: a line logged since then, and none of the cleared ones.
    // The window's timer waits meanwhile, so that its tick is the one the test runs.
    w.show_view(qvr_gui::View::midi_monitor);
    const int interval = w.getTimerInterval();
    w.stopTimer();
    const int generation = queue.get_generation();
    click(monitor->clear_button);
    EXPECT_TRUE(queue.copy().empty());
    EXPECT_EQ(queue.get_generation(), generation + 1);
    EXPECT_EQ(monitor->lines.getNumRows(), 0);
    mp.log_text("after the clear", true);
    tq_test::pump_messages(30); // a bounded wait: no line may show before the window's tick
    EXPECT_EQ(monitor->lines.getNumRows(), 0) << "the monitor waits for the window's tick";
    w.timerCallback();
    EXPECT_TRUE(tq_test::pump_messages_until([&] { return monitor->lines.getNumRows() > 0; }, 10000));
    ASSERT_EQ(monitor->lines.getNumRows(), 1);
    EXPECT_TRUE(monitor->lines.get_row(0).text.contains("after the clear"));
    if (interval > 0)
        w.startTimer(interval);

    // "Fetch" asks the instrument for its current patch; with "Save Sysex" on, the dump that
    // answers is also written to "patch_fetch.syx".
    const auto fetch_file = qvr_midi::Sysex_Processor::default_fetch_file();
    fetch_file.deleteFile();
    click(monitor->save_sysex_button);
    EXPECT_TRUE(mp.get_sysex_processor()->write_fetch_file.load());
    const int requests = r.rig.sim->count_received(0x40);
    click(monitor->fetch_button);
    r.deliver();
    EXPECT_EQ(r.rig.sim->count_received(0x40), requests + 1);
    EXPECT_TRUE(r.rig.settle_until([&] { return fetch_file.existsAsFile(); }));
    EXPECT_GT(fetch_file.getSize(), 100);
    click(monitor->save_sysex_button);
    EXPECT_FALSE(mp.get_sysex_processor()->write_fetch_file.load());

    // "Diff Sysex" switches the engine's dump comparison with the button.
    click(monitor->diff_sysex_button);
    EXPECT_TRUE(mp.sysex_diff.load());
    click(monitor->diff_sysex_button);
    EXPECT_FALSE(mp.sysex_diff.load());
}
