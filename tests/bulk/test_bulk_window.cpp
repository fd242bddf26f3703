// The bulk task behind its progress window, started by the application, against the simulated
// instrument on its own delivery thread.
#include "IntegrationSupport.h"
#include "TestSupport.h"

#include "presets/Presets.h"
#include "presets/gui/BulkPresetTask.h"


using Cmd = qvr_gui::BulkPresetJob::Cmd;
using tq_test::Sim_Instance;

namespace
{
// Looks only at the window's direct children and matches the button by its text. Returns null
// while there is no such button, so a caller can poll with it until the window has been built.
juce::Button* cancel_button(juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::Button*>(child);
            button != nullptr && button->getButtonText() == "Cancel")
            return button;
    return nullptr;
}

// Stands in for the component that owns the task: each command message that reaches it is kept in
// order, so a test can check both the id and that it came once.
struct Owner : juce::Component
{
    void handleCommandMessage(int id) override { commands.push_back(id); }
    std::vector<int> commands;
};
} // namespace

TEST(BulkWindow, TheApplicationsTaskFetchesBehindItsWindowAndCompletesOnce)
{
    qvr_gui::register_bulk_task_window();
    Sim_Instance s(qvr_tq::Vire::Mode::vire, Sim_Instance::Delivery::threaded);
    // Every slot gets a name made from its own number, W128 to W135, so the check at the end also
    // catches a patch stored in the wrong slot.
    for (int i = 128; i < 136; ++i)
        s.sim->set_patch(i, tq_sim::Synth_Simulator::make_patch("W" + juce::String(i), i));
    s.connect();

    Owner owner;
    int calls = 0;
    bool success = false;
    juce::String text;
    ASSERT_TRUE(s.app->start_bulk_task(
        Cmd::fetch, 8, "Fetching", 1, 16, -1, // source bank 16 of 8 items: slots 128 to 135
        [&](bool ok, Cmd, const juce::String& message)
        {
            ++calls;
            success = ok;
            text = message;
        },
        nullptr, qvr_gui::bulk_owner_of(&owner)));

    // The wait is for the owner's command, not for the callback; the checks below then require
    // that the callback has run exactly once by that time.
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return !owner.commands.empty(); }, 20000));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(success) << text;
    EXPECT_EQ(text, "Fetched 8 patches");
    EXPECT_EQ(owner.commands, std::vector<int>{0});
    for (int i = 128; i < 136; ++i)
        EXPECT_EQ(s.app->get_presets()->get(i, false, true, false).get_name(), "W" + juce::String(i));
    qvr_gui::set_bulk_launcher({});
}

TEST(BulkWindow, CancelInTheWindowEndsTheTaskWellInsideOneReplyTime)
{
    qvr_gui::register_bulk_task_window();
    Sim_Instance s(qvr_tq::Vire::Mode::vire, Sim_Instance::Delivery::threaded);
    s.connect();
    // Silenced only after connect(), so the connection is made with a simulator that answers and
    // just the fetch is left without replies.
    s.sim->set_silent(true);

    Owner owner;
    int calls = 0;
    bool success = true;
    juce::String text;
    ASSERT_TRUE(s.app->start_bulk_task(
        Cmd::fetch, 8, "Fetching", 1, -1, -1,
        [&](bool ok, Cmd, const juce::String& message)
        {
            ++calls;
            success = ok;
            text = message;
        },
        nullptr, qvr_gui::bulk_owner_of(&owner)));

    juce::Button* cancel = nullptr;
    ASSERT_TRUE(tq_test::pump_messages_until(
        [&]
        {
            auto* window = tq_test::modal_alert();
            cancel = window != nullptr ? cancel_button(*window) : nullptr;
            return cancel != nullptr;
        },
        3000));
    // triggerClick() only posts the click; it is handled when the next wait pumps messages.
    cancel->triggerClick();
    // The reply would be awaited for 5000 ms; the cancel ends the wait at once.
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return calls > 0; }, 3000));
    EXPECT_FALSE(success);
    EXPECT_EQ(text, "Cancelled after 0 of 8 patches");
    // Gives a late second callback or command the chance to arrive before the counts are checked.
    tq_test::settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(owner.commands, std::vector<int>{0});
    EXPECT_EQ(s.sysex().outstanding_requests(), 0);
    qvr_gui::set_bulk_launcher({});
}
