#include "TestSupport.h"

#include "doubles/ScriptedDialogs.h"
#include "shell/MessageBox.h"
#include "shell/gui/TonquillDynamicAlertWindow.h"

#include <gtest/gtest.h>

using qvr_app::TonquillDynamicAlertWindow;

TEST(AlertWindow, TopIndentFollowsTheFontHeight)
{
    struct Case
    {
        float height;
        int indent;
    };
    // The values fit 10 less half the height, cut to a whole number and not below 0: 15 gives 2.5
    // and so 2, while 24 gives -2 and so 0.
    for (const auto& c :
         {Case{14, 3}, Case{24, 0}, Case{20, 0}, Case{21, 0}, Case{10, 5}, Case{15, 2}, Case{0, 10}})
        EXPECT_EQ(TonquillDynamicAlertWindow::top_indent_for(c.height), c.indent) << c.height;
}

TEST(AlertWindow, PlacementCentresThenRaises)
{
    struct Case
    {
        juce::Rectangle<int> area;
        int width, height;
        bool tablet;
        juce::Point<int> top_left;
    };
    // In the last row the area does not start at 0: x is 100 + (1601 - 401) / 2 = 700, and y is 40
    // + (999 - 301) / 2 = 389, raised by 60 to 329. The third row shows that y may become
    // negative.
    const Case cases[] = {
        {{0, 0, 1000, 1000}, 200, 200, false, {400, 340}}, // centred at 400, raised by 60
        {{0, 0, 1000, 300}, 200, 200, false, {400, 20}},   // centred at 50, raised by 30
        {{0, 0, 1000, 240}, 200, 200, false, {400, -10}},  // centred at 20
        {{0, 0, 1000, 1000}, 200, 200, true, {400, 50}},   // tablet layout
        {{100, 40, 1601, 999}, 401, 301, false, {700, 329}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TonquillDynamicAlertWindow::placement(c.area, c.width, c.height, c.tablet), c.top_left)
            << c.area.toString() << " " << c.width << "x" << c.height;
}

TEST(ScriptedDialogs, RecordsDialogsAndAnswersFromTheScript)
{
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs installed(dialogs);

    bool closed = false;
    qvr_app::show_message_box(juce::MessageBoxIconType::InfoIcon, "Title", "Message", {},
                              [&] { closed = true; });
    EXPECT_FALSE(closed); // closes later, on the message thread

    std::vector<bool> answers;
    // Only one answer is queued for two questions. The first takes it, and the second finds the
    // queue empty and is answered with true.
    dialogs.queue_answer(false);
    for (int i = 0; i < 2; ++i)
        qvr_platform::dialogs().ask_ok_cancel(juce::MessageBoxIconType::QuestionIcon, "Q", "Go?", "Ok",
                                              "Cancel", [&](bool ok) { answers.push_back(ok); });

    ASSERT_TRUE(tq_test::pump_messages_until([&] { return closed && answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));

    const auto records = dialogs.get_records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, qvr_platform::ScriptedDialogs::Kind::message);
    EXPECT_EQ(records[0].icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ(records[0].title, "Title");
    EXPECT_EQ(records[0].message, "Message");
    EXPECT_EQ(records[0].buttons, juce::StringArray("OK"));
    EXPECT_EQ(records[1].kind, qvr_platform::ScriptedDialogs::Kind::question);
    EXPECT_EQ(records[1].buttons, juce::StringArray("Ok", "Cancel"));
}

namespace
{
struct CountingTask : qvr_platform::ProgressTask
{
    explicit CountingTask(std::atomic<int>& done_flag, std::atomic<bool>& cancelled_flag)
        : done(done_flag), cancelled(cancelled_flag)
    {
    }
    juce::String get_title() const override { return "Counting"; }
    void run(qvr_platform::ProgressControl& control) override
    {
        // At least one second of work, so the cancel sent right after the start comes well before
        // the end.
        for (int i = 1; i <= 1000 && !control.should_exit(); ++i)
        {
            control.set_progress(i / 1000.0);
            juce::Thread::sleep(1); // the task's own work, not a wait of the test
        }
    }
    void stop_requested() override { stop_seen = true; }
    void threadComplete(bool was_cancelled) override
    {
        cancelled = was_cancelled && stop_seen;
        // Counted after `cancelled` is set, since the test reads that flag as soon as it sees the
        // count.
        ++done;
    }
    std::atomic<int>& done;
    std::atomic<bool>& cancelled;
    std::atomic<bool> stop_seen{false};
};
} // namespace

TEST(ScriptedDialogs, ProgressTasksRunOnTheirThreadAndCanBeCancelled)
{
    qvr_platform::ScriptedDialogs dialogs;
    std::atomic<int> done{0};
    std::atomic<bool> cancelled{false};

    dialogs.run_with_progress(std::make_unique<CountingTask>(done, cancelled));
    dialogs.cancel_progress();
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return done.load() == 1; }, 5000));
    EXPECT_TRUE(cancelled.load());
    EXPECT_EQ(dialogs.get_records()[0].title, "Counting");
    EXPECT_EQ(dialogs.get_records()[0].kind, qvr_platform::ScriptedDialogs::Kind::progress);
    // A cancelled task counts as completed too.
    EXPECT_EQ(dialogs.completed_progress_tasks(), 1);
}
