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

namespace
{
/** The first text button reading `text` inside `root` that is visible with all its parents. */
juce::Button* visible_button(juce::Component& root, const juce::String& text)
{
    juce::Button* found = nullptr;
    std::function<void(juce::Component&)> walk = [&](juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (found != nullptr || !child->isVisible())
                continue;
            if (auto* b = dynamic_cast<juce::TextButton*>(child); b != nullptr && b->getButtonText() == text)
                found = b;
            else
                walk(*child);
        }
    };
    walk(root);
    return found;
}
} // namespace

TEST(SettingsUpdateCheck, CheckForUpdatesSaysWhetherTheCheckCouldBeMade)
{
    struct Case
    {
        const char* what;
        int status;
        const char* body;
        const char* title;
        const char* message;
    };
    const Case cases[] = {
        {"no network", 0, "", "Check for Updates",
         "The check for updates could not be made: the update server could not be reached.\n\n"
         "Please try again later."},
        {"a server error", 503, "", "Check for Updates",
         "The check for updates could not be made: the update server answered with status 503.\n\n"
         "Please try again later."},
        {"a reply without a version", 200, "<html>busy</html>", "Check for Updates",
         "The check for updates could not be made: the update server's reply names no version.\n\n"
         "Please try again later."},
        {"the installed release", 200, "{\"version\": 2100, \"str_version\": \"2.1.0\"}", "Download Update",
         "You are running the latest version"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto client = std::make_shared<tq_test::Scripted_Http_Client>();
        client->reply = [c](const qvr_platform::HttpRequest&) {
            return qvr_platform::HttpResponse{c.status, c.body};
        };
        qvr_platform::ScopedHttpClient scripted(client);
        qvr_platform::ScriptedDialogs dialogs;
        qvr_platform::ScopedDialogs scoped(dialogs);
        Window_Rig rig;
        auto& w = rig.base_window();
        // The start-up's own check has asked and had its answer (it tells the user nothing).
        ASSERT_TRUE(rig.settle_until([&] { return client->requested().size() == 1; }));
        rig.settle_until([] { return false; }, 100);
        ASSERT_EQ(dialogs.count(), 0u);

        // The user opens the settings under the page and asks.
        juce::Button* expand = nullptr;
        for (auto* child : w.getChildren())
            if (child->getName() == "expand")
                expand = dynamic_cast<juce::Button*>(child);
        ASSERT_NE(expand, nullptr);
        expand->triggerClick();
        ASSERT_TRUE(rig.settle_until([&] { return visible_button(w, "Check for Updates") != nullptr; }));
        auto* check = visible_button(w, "Check for Updates");
        ASSERT_NE(check, nullptr) << "the settings panel shows the button";
        check->triggerClick();
        ASSERT_TRUE(rig.settle_until([&] { return dialogs.count() > 0; }));
        EXPECT_EQ(client->requested().size(), 2);
        const auto shown = dialogs.get_records()[0];
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.message, c.message);
    }
}
