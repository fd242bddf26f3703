// The start-up's update check against a scripted web endpoint (no network): the request it
// makes, the offer, the update text and the status bar's notice, and no check in the touch
// layouts.
#include "WindowRig.h"

#include "doubles/ScriptedDialogs.h"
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

/** The text of the settings panel's update button inside `root` ("Check for Updates", or
    "Update: " and the release once a newer one is known); empty without one. */
juce::String update_button_text(juce::Component& root)
{
    juce::String text;
    std::function<void(juce::Component&)> find = [&](juce::Component& c)
    {
        if (auto* b = dynamic_cast<juce::TextButton*>(&c);
            b != nullptr &&
            (b->getButtonText() == "Check for Updates" || b->getButtonText().startsWith("Update: ")))
            text = b->getButtonText();
        for (auto* child : c.getChildren())
            find(*child);
    };
    find(root);
    return text;
}

/** The notice the status bar blinks for a newer release. */
juce::String update_notice(const juce::String& release)
{
    return "Update available to: " + release + " (Go to Settings)";
}

/** What the status bar's notice shows at its next blink (the notice changes every 30 s: the
    test runs the bar's clock through one blink and back); empty when nothing blinks. */
juce::String notice_at_next_blink(qvr_gui::StatusBar& bar)
{
    if (!bar.isTimerRunning())
        return {};
    bar.timerCallback();
    const auto shown = bar.notice_label.getText();
    bar.timerCallback();
    return shown;
}

/** The window of a started rig once its update check has been answered. */
qvr_gui::MainGUI_Base& started(Window_Rig& rig, tq_test::Scripted_Http_Client& client)
{
    auto& w = rig.base_window();
    EXPECT_TRUE(rig.settle_until(
        [&] { return !client.requested().isEmpty() && update_button_text(w).startsWith("Update: "); }, 10000))
        << "no update was offered within 10 s";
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
    auto& status = rig.window().get_vire_status_bar();
    EXPECT_EQ(notice_at_next_blink(status), update_notice("2.1.1")) << "the edition's status bar";
    ASSERT_GE(dialogs.count(), 1u);
    EXPECT_EQ(dialogs.get_records()[0].title, "Download Update");
    EXPECT_EQ(rig.app->get_latest_version(), 2101);
    // The settings panel's update button shows the release.
    EXPECT_EQ(update_button_text(w), "Update: 2.1.1");

    // The notice follows each finished check, unless the user skipped that release.
    status.set_update_version({});
    ASSERT_EQ(status.notice_label.getText(), "");
    w.update_check_finished();
    EXPECT_EQ(notice_at_next_blink(status), update_notice("2.1.1"));
    status.set_update_version({});
    rig.state().set_property("skip_download", "2101");
    w.update_check_finished();
    EXPECT_EQ(notice_at_next_blink(status), "") << "the notice does not blink";
    EXPECT_EQ(update_button_text(w), "Update: 2.1.1") << "the settings panel still offers it";
}

TEST(StartUpUpdateCheck, TheInstalledReleaseGivesNoText)
{
    auto client = endpoint(2100, "2.1.0");
    qvr_platform::ScopedHttpClient scripted(client);
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped(dialogs);
    Window_Rig rig;
    auto& w = rig.base_window();
    ASSERT_TRUE(rig.settle_until([&] { return rig.app->get_latest_version() == 2100; }, 10000))
        << "the check was not answered within 10 s";
    // Whatever the answer set off has run once the message loop has nothing more to do.
    ASSERT_TRUE(tq_test::drain_messages());
    EXPECT_EQ(update_button_text(w), "Check for Updates");
    EXPECT_EQ(notice_at_next_blink(rig.window().get_vire_status_bar()), "");
    EXPECT_EQ(dialogs.count(), 0u) << "nothing to offer, nothing asked";
}

TEST(StartUpUpdateCheck, TheTouchLayoutsDoNotCheck)
{
    auto client = endpoint(2101, "2.1.1");
    qvr_platform::ScopedHttpClient scripted(client);
    tq_window::Layout_Scope phone(false, true);
    Window_Rig rig;
    auto& w = rig.base_window();
    ASSERT_TRUE(tq_test::drain_messages());
    EXPECT_TRUE(client->requested().isEmpty());
    EXPECT_FALSE(update_button_text(w).startsWith("Update: "));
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
        rig.settle();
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
