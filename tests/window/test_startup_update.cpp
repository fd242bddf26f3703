// The start-up's update check against a scripted web endpoint (no network): the request it
// makes, the offer, the update text and the status bar's notice, and no check in the touch
// layouts.
#include "WindowRig.h"

#include "platform/ScriptedDialogs.h"
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

using tq_window::Window_Rig;

namespace
{
/** The maker's endpoint announcing `version` ("str_version" `text`). */
std::shared_ptr<tq_test::Scripted_Http_Client> endpoint(int version, const juce::String& text)
{
    auto client = std::make_shared<tq_test::Scripted_Http_Client>();
    client->reply = [version, text](const qvr_platform::HttpRequest& r)
    {
        if (r.url.toString(false).endsWith("/default/app_version"))
            return qvr_platform::HttpResponse{
                200, "{\"version\": " + juce::String(version) + ", \"str_version\": \"" + text + "\"}"};
        return qvr_platform::HttpResponse{404, {}};
    };
    return client;
}

/** The window of a started rig once its update check has been answered. */
qvr_gui::MainGUI_Base& started(Window_Rig& rig, tq_test::Scripted_Http_Client& client)
{
    auto& w = rig.base_window();
    rig.settle_until([&] { return !client.requested().isEmpty() && w.get_update_text().isNotEmpty(); });
    rig.settle_until([] { return false; }, 50);
    return w;
}
} // namespace

TEST(StartUpUpdateCheck, ANewerReleaseGivesTheUpdateTextAndTheNoticeUnlessSkipped)
{
    auto client = endpoint(2101, "2.1.1");
    qvr_platform::ScopedHttpClient scripted(client);
    qvr_platform::ScriptedDialogs dialogs;
    dialogs.set_default_answer(false); // "Cancel" to the download offer
    qvr_platform::ScopedDialogs scoped(dialogs);
    Window_Rig rig;
    auto& w = started(rig, *client);

    ASSERT_EQ(client->requested().size(), 1);
    EXPECT_TRUE(client->requested()[0].contains("/default/app_version?app=Vire")) << client->requested()[0];
    EXPECT_EQ(w.get_update_text(), "2.1.1");
    EXPECT_TRUE(w.is_update_notice_raised()) << "the edition's status bar";
    EXPECT_EQ(rig.window().get_vire_status_bar().update_version, "2.1.1");
    EXPECT_TRUE(rig.window().get_vire_status_bar().isTimerRunning());
    ASSERT_GE(dialogs.count(), 1u);
    EXPECT_EQ(dialogs.get_records()[0].title, "Download Update");
    EXPECT_EQ(rig.app->get_latest_version(), 2101);
    // The settings panel's update button shows the release in red.
    bool shown = false;
    std::function<void(juce::Component&)> find = [&](juce::Component& c)
    {
        if (auto* b = dynamic_cast<juce::TextButton*>(&c))
            shown = shown || b->getButtonText() == "Update: 2.1.1";
        for (auto* child : c.getChildren())
            find(*child);
    };
    find(w);
    EXPECT_TRUE(shown);

    // With a status bar the notice follows, unless the user skipped that release.
    juce::Component bar;
    w.set_status_bar(&bar, 20);
    w.update_check_finished();
    EXPECT_TRUE(w.is_update_notice_raised());
    rig.state().set_property("skip_download", "2101");
    w.update_check_finished();
    EXPECT_FALSE(w.is_update_notice_raised());
    EXPECT_EQ(w.get_update_text(), "2.1.1");
    w.removeChildComponent(&bar);
    w.set_status_bar(nullptr, 20);
}

TEST(StartUpUpdateCheck, TheInstalledReleaseGivesNoText)
{
    auto client = endpoint(2100, "2.1.0");
    qvr_platform::ScopedHttpClient scripted(client);
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    Window_Rig rig;
    auto& w = rig.base_window();
    ASSERT_TRUE(rig.settle_until([&] { return !client->requested().isEmpty(); }));
    rig.settle_until([] { return false; }, 200);
    EXPECT_EQ(w.get_update_text(), "");
    EXPECT_FALSE(w.is_update_notice_raised());
    EXPECT_EQ(dialogs.count(), 0u) << "nothing to offer, nothing asked";
}

TEST(StartUpUpdateCheck, TheTouchLayoutsDoNotCheck)
{
    auto client = endpoint(2101, "2.1.1");
    qvr_platform::ScopedHttpClient scripted(client);
    tq_window::Layout_Scope phone(false, true);
    Window_Rig rig;
    auto& w = rig.base_window();
    rig.settle_until([] { return false; }, 200);
    EXPECT_TRUE(client->requested().isEmpty());
    EXPECT_EQ(w.get_update_text(), "");
}
