// A bank fetch started from the presets bar behind its real progress window: the window shows
// the count, the message thread keeps running while the transfer waits, and "Cancel" ends the
// transfer well within one reply time.
#include "BarRig.h"

#include "presets/Preset.h"
#include "presets/gui/BulkPresetTask.h"

using tq_bar::Bar_Rig;

namespace
{
juce::Button* cancel_button(juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && button->getButtonText() == "Cancel")
            return button;
    return nullptr;
}

/** Counts its ticks: it only ticks while the message thread dispatches. */
struct Ticker : juce::Timer
{
    void timerCallback() override { ++ticks; }
    int ticks = 0;
};
} // namespace

TEST(PresetsBarProgress, AFetchWindowShowsItsCountNeverBlocksAndCancelsWithinOneReplyTime)
{
    Bar_Rig r;
    qvr_gui::register_bulk_task_window(); // the real progress window instead of the test's runner
    for (int i = 0; i < 512; ++i)
        r.store().get_preset(i)->set_name("Old " + juce::String(i), false);
    r.rig.sim->drop_replies_to(0x41, 4, 1000); // answers the first three requests only
    r.take_sysex();

    Ticker ticker;
    ticker.startTimer(10);
    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    r.bar().fetch_patch(false, 1);
    // The call returns at once; the transfer goes on behind its window.
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - t0, 1000.0);

    juce::AlertWindow* window = nullptr;
    ASSERT_TRUE(r.rig.settle_until(
        [&]
        {
            window = tq_test::modal_alert();
            return window != nullptr && r.rig.sim->count_received(0x41) >= 4;
        },
        5000));
    EXPECT_EQ(window->getName(), "Fetching Bank B (128)");

    // The fourth request waits for a reply that does not come; the message thread runs on.
    const int ticks_before = ticker.ticks;
    EXPECT_TRUE(r.rig.settle_until([&] { return ticker.ticks - ticks_before >= 5; }, 2000))
        << "the message thread stood still while the request waited";
    EXPECT_GE(ticker.ticks - ticks_before, 5);
    EXPECT_EQ(tq_test::modal_alert(), window);
    EXPECT_EQ(r.rig.sim->count_received(0x41), 4);

    auto* cancel = cancel_button(*window);
    ASSERT_NE(cancel, nullptr);
    const auto cancelled_at = juce::Time::getMillisecondCounterHiRes();
    cancel->triggerClick();
    const auto failed = [&]
    {
        for (const auto& record : r.records())
            if (record.title == "Fetch Patches")
                return true;
        return false;
    };
    ASSERT_TRUE(r.rig.settle_until(failed, qvr_gui::BulkPresetJob::reply_timeout_ms));
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - cancelled_at, (double) qvr_gui::BulkPresetJob::reply_timeout_ms);
    EXPECT_EQ(r.records().back().message, "Failed to fetch all Patches from Vire (3/128)");
    EXPECT_EQ(tq_test::modal_alert(), nullptr);
    ticker.stopTimer();

    // What arrived before the cancel is kept; nothing else changed.
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(r.store().get_preset(i)->get_name(),
                  i >= 128 && i < 131 ? "Sim " + juce::String(i + 1).paddedLeft('0', 3) : "Old " + juce::String(i))
            << i;
    qvr_gui::set_bulk_launcher({});
}
