// The bulk task behind its progress window, started by the application, against the simulated
// instrument on its own delivery thread.
#include "IntegrationSupport.h"

#include "presets/Presets.h"
#include "presets/gui/BulkPresetTask.h"

using Cmd = qvr_gui::BulkPresetJob::Cmd;
using tq_test::Sim_Instance;

TEST(BulkWindow, TheApplicationsTaskFetchesBehindItsWindowAndCompletesOnce)
{
    qvr_gui::register_bulk_task_window();
    Sim_Instance s(qvr_tq::Vire::Mode::vire, Sim_Instance::Delivery::threaded);
    for (int i = 128; i < 136; ++i)
        s.sim->set_patch(i, tq_sim::Synth_Simulator::make_patch("W" + juce::String(i), i));
    s.connect();

    struct Owner : juce::Component
    {
        void handleCommandMessage(int id) override { commands.push_back(id); }
        std::vector<int> commands;
    } owner;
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
        nullptr, &owner));

    ASSERT_TRUE(tq_test::pump_messages_until([&] { return !owner.commands.empty(); }, 20000));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(success) << text;
    EXPECT_EQ(text, "Fetched 8 patches");
    EXPECT_EQ(owner.commands, std::vector<int>{0});
    for (int i = 128; i < 136; ++i)
        EXPECT_EQ(s.app->get_presets()->get(i, false, true, false).get_name(), "W" + juce::String(i));
    qvr_gui::set_bulk_launcher({});
}
