/*
 * Runs the update checker against an HTTP server on the loopback interface, with scripted dialogs,
 * a recording launcher and settings kept in a map. A test sets the server's replies with serve or
 * route, queues the answers the user would give, builds a checker and pumps messages until the
 * outcome or the expected dialogs arrive. The flow under test goes from version request to offer,
 * download link, installer transfer and launch, and a test can break it at each stage. Two further
 * groups check the rules for installer file names and links without a network. Dialogs, settings
 * and the log collect over a whole test, so tests with several rounds compare against a count
 * taken beforehand.
 */
#include "LoopbackHttpServer.h"
#include "TestSupport.h"

#include "platform/Folders.h"
#include "doubles/ScriptedDialogs.h"
#include "shell/update/DownloadPolicy.h"
#include "shell/update/UpdateChecker.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

// Under ThreadSanitizer: JUCE's curl stream reads its handle pointer without its lock in isError()
// while cancel() from another thread clears it under the lock. The race is inside JUCE and shows
// whenever a download is cancelled; nothing of ours is hidden by this.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:juce::WebInputStream::Pimpl::isError\n";
}

using qvr_app::UpdateChecker;
using qvr_platform::ScriptedDialogs;
using Request = tq_test::LoopbackHttpServer::Request;
using Response = tq_test::LoopbackHttpServer::Response;

namespace
{
// These must equal the built-in defaults. The first goes with the version request and the second
// with the download-link request, and TearDown searches the log and dialogs for both.
const juce::String version_key = "Hn4tGz8kRb2XwP6sLc9VyF1dMq7JuE3aTo5KiW0g";
const juce::String download_key = "Vq7mLw2PxT9cHd4KrZ8bNf3YsJ6gWu1EaQ5oMi0D";
const juce::String support =
    "Please try again later.\n\nIf this problem persists contact:\n\nsupport@quorlane.com";
// The number in brackets is the reply's str_version, not the numeric version.
const juce::String offer_2101 = "An updated version of Tonquill-Vire is available (2.1.1).\n\nDo you wish to "
                                "download?\n\n(SHIFT-cancel to skip this release)";

// Notes the file instead of starting it and reports success, so the path up to the quit can run.
struct RecordingLauncher : qvr_platform::ProcessLauncher
{
    bool start(const juce::File& file) override
    {
        started.push_back(file);
        return true;
    }
    std::vector<juce::File> started;
};

// The fixed seed makes the bytes depend on the size alone, so a saved file can be compared with
// what was served.
juce::MemoryBlock installer_bytes(size_t size)
{
    juce::MemoryBlock block(size);
    juce::Random rng(99);
    for (size_t i = 0; i < size; ++i)
        static_cast<juce::uint8*>(block.getData())[i] = (juce::uint8) rng.nextInt(256);
    return block;
}

class UpdateCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Port 0 would mean that the server is not listening; a fatal failure here keeps the test
        // body from running.
        ASSERT_NE(server.port(), 0);
        folder = qvr_platform::Folders::maker_folder();
        ASSERT_TRUE(folder.createDirectory());
        settings["update_base_url"] = server.base_url();
    }

    void TearDown() override
    {
        // The API keys never reach the log or a dialog.
        for (const auto& key : {version_key, download_key, settings["update_app_version_key"]})
        {
            // The lookup above yields an empty string when no override is set. Any text contains
            // the empty string, so the check would fail without this skip.
            if (key.isEmpty())
                continue;
            for (const auto& line : log)
                EXPECT_FALSE(line.contains(key)) << line;
            for (const auto& r : dialogs.get_records())
                EXPECT_FALSE(r.title.contains(key) || r.message.contains(key)) << r.message;
        }
    }

    // Wires a checker to the fixture's fakes. The functions capture this, so a checker must go
    // before the fixture does; the tests keep theirs in local variables. A new checker starts
    // without a stored reply but sees the same settings, much like a restart of the application.
    std::unique_ptr<UpdateChecker> make_checker(qvr_app::UpdateContext context = {})
    {
        qvr_app::UpdateServices services;
        // Asking count first matters: operator[] would insert the key, and several tests assert
        // that a setting was never stored.
        services.read_setting = [this](const juce::String& key, const juce::String& def)
        { return settings.count(key) != 0 ? settings[key] : def; };
        services.write_setting_now = [this](const juce::String& key, const juce::String& value)
        { settings[key] = value; };
        services.log = [this](const juce::String& line) { log.push_back(line); };
        services.http = std::make_shared<qvr_platform::JuceHttpClient>(); // the loopback server
        services.launcher = launcher;
        services.dialogs = [this]() -> qvr_platform::Dialogs& { return dialogs; };
        services.shift_down = [this] { return shift; };
        // Counts instead of quitting, as a real quit would end the test run.
        services.quit_application = [this] { ++quits; };
        return std::make_unique<UpdateChecker>(std::move(context), std::move(services));
    }

    /** Runs a check to its end (reply handled) and answers its outcome. */
    std::optional<bool> check(UpdateChecker& checker, bool force, bool installer_only = false)
    {
        // Stays empty if the callback does not arrive in time. An empty optional equals neither
        // true nor false, so a timeout fails the comparison in the tests.
        std::optional<bool> outcome;
        checker.check_for_update(force, installer_only, [&](bool r) { outcome = r; });
        tq_test::pump_messages_until([&] { return outcome.has_value(); }, 60000);
        return outcome;
    }

    /** Pumps messages until `n` dialogs have been shown and the checker is idle. */
    bool wait_for_dialogs(size_t n, UpdateChecker& checker, int timeout_ms = 60000)
    {
        // n is the total since the start of the test, not the number of new dialogs. Waiting for
        // the checker to be idle as well keeps a test from looking at the results too early.
        return tq_test::pump_messages_until([&] { return dialogs.count() >= n && !checker.is_busy(); },
                                            timeout_ms);
    }

    // at() throws on a missing record, so a dialog that was never shown is reported as a failure.
    ScriptedDialogs::Record record(size_t i) const { return dialogs.get_records().at(i); }

    static Response version_reply(const juce::String& fields) { return Response::json("{" + fields + "}"); }

    /** Serves the app version, the download link and the installer. */
    void serve(Response version, std::function<Response(const Request&)> link = {},
               std::function<Response(const Request&)> installer = {})
    {
        // Captures by copy, because the route is called long after serve has returned. A stage
        // without a handler falls through to the 404, so a request the test did not plan for gets
        // no usable reply.
        route = [=](const Request& r) -> Response
        {
            if (r.path == "/default/app_version")
                return version;
            if (r.path == "/default/download_installer" && link)
                return link(r);
            if (r.path.startsWith("/files/") && installer)
                return installer(r);
            return Response::json("", 404);
        };
    }

    std::function<Response(const Request&)> link_to(const juce::String& file)
    {
        // The base address is read at the time of the request; it holds the port the server was
        // given.
        return [this, file](const Request&)
        { return Response::json("{\"success\": 1, \"filename\": \"" + server.base_url() + file + "\"}"); };
    }

    static std::function<Response(const Request&)> installer_of(const juce::MemoryBlock& body)
    {
        return [body](const Request&)
        {
            Response r;
            r.body = body;
            return r;
        };
    }

    tq_test::TempDataRoot root;
    ScriptedDialogs dialogs;
    std::map<juce::String, juce::String> settings;
    std::vector<juce::String> log;
    // Shared with the checkers, so the list of started files can still be read after a checker is
    // gone.
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    bool shift = false;
    int quits = 0;
    std::function<Response(const Request&)> route;
    // Must stay declared after route, which its handler reads: members are destroyed in reverse
    // order, so the server goes first.
    tq_test::LoopbackHttpServer server{[this](const Request& r)
                                       { return route ? route(r) : Response::json("", 404); }};
    juce::File folder;
};
} // namespace

TEST_F(UpdateCheckTest, VersionRequestCarriesProductAndKeyHeaderAndReplyIsKeptOnce)
{
    // 2100 is the version these tests treat as installed, so the reply offers nothing and the
    // outcome is false.
    serve(version_reply("\"version\": 2100, \"str_version\": \"2.1.0\""));
    auto checker = make_checker();

    EXPECT_EQ(check(*checker, false), false);
    const auto sent = server.requests_for("/default/app_version");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].query, "app=Vire");
    EXPECT_TRUE(sent[0].header_lines.contains("X-API-Key:" + version_key))
        << sent[0].header_lines.joinIntoString("|");
    // Each key belongs to one request; the download key must not travel with the version check.
    EXPECT_EQ(sent[0].header_lines.joinIntoString("\n").indexOf(download_key), -1);
    EXPECT_TRUE(checker->has_reply());
    EXPECT_EQ(dialogs.count(), 0u); // 2100 offers nothing
    EXPECT_EQ(log, (std::vector<juce::String>{"version: app: Vire, update version: 2100, has_update: 0, "
                                              "upgrade_version: 0, has_upgrade: 0"}));

    // A later check without force does nothing; with force it asks again and says so.
    EXPECT_FALSE(checker->check_for_update(false, false));
    // Nothing was started: the reply kept from the first check is enough, so an unforced call
    // returns false without a second request.
    EXPECT_FALSE(checker->is_busy());
    EXPECT_EQ(check(*checker, true), false);
    // Only the forced check adds a request, which makes two. It also tells the user that nothing
    // newer exists, where the unforced check stayed silent.
    EXPECT_EQ(server.requests_for("/default/app_version").size(), 2u);
    ASSERT_EQ(dialogs.count(), 1u);
    EXPECT_EQ(record(0).kind, ScriptedDialogs::Kind::message);
    EXPECT_EQ(record(0).icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ(record(0).title, "Download Update");
    EXPECT_EQ(record(0).message, "You are running the latest version");
}

TEST_F(UpdateCheckTest, KeysAndHostAreSettings)
{
    settings["update_app_version_key"] = "OtherKey0123456789OtherKey0123456789abcd";
    serve(version_reply("\"version\": 2100"));
    auto checker = make_checker();
    check(*checker, false);
    const auto sent = server.requests_for("/default/app_version");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].header_lines.contains("X-API-Key:OtherKey0123456789OtherKey0123456789abcd"));

    // A reader that returns the default it is given exposes the built-in values.
    const auto defaults =
        qvr_app::UpdateSettings::read([](const juce::String&, const juce::String& def) { return def; });
    EXPECT_EQ(defaults.app_version_key, version_key);
    EXPECT_EQ(defaults.download_key, download_key);
    EXPECT_EQ(defaults.base_url, "https://api.quorlane.com");
    EXPECT_EQ(defaults.support_address, "support@quorlane.com");
    // A setting holding only blanks counts as unset, so the default is used.
    const auto blank =
        qvr_app::UpdateSettings::read([](const juce::String&, const juce::String&) { return "  "; });
    EXPECT_EQ(blank.download_key, download_key);
    // A trailing slash on the base address must not lead to a double slash in the joined endpoint.
    const auto slash = qvr_app::UpdateSettings::read(
        [](const juce::String& key, const juce::String& def)
        { return key == "update_base_url" ? juce::String("https://example.org/") : def; });
    EXPECT_EQ(slash.endpoint("/default/app_version").toString(true),
              "https://example.org/default/app_version");
}

TEST_F(UpdateCheckTest, NewerVersionIsOfferedAndShiftCancelSkipsThatRelease)
{
    // Three checkers run one after the other over the same settings, since one checker keeps its
    // reply and would not ask again unforced.
    serve(version_reply("\"version\": 2101, \"str_version\": \"2.1.1\""));
    {
        auto checker = make_checker();
        // Queued before the check because the dialog may open while check is still pumping
        // messages; false stands for Cancel.
        dialogs.queue_answer(false);
        // The outcome is false although the release is offered; the offer shows only in the dialog
        // records.
        EXPECT_EQ(check(*checker, false), false);
        ASSERT_TRUE(wait_for_dialogs(1, *checker));
        EXPECT_EQ(record(0).kind, ScriptedDialogs::Kind::question);
        EXPECT_EQ(record(0).title, "Download Update");
        EXPECT_EQ(record(0).message, offer_2101);
        EXPECT_EQ(record(0).buttons, juce::StringArray("Ok", "Cancel"));
        // Lets pending work run first, as a stored setting might otherwise appear just after the
        // assertion.
        tq_test::settle();
        EXPECT_EQ(settings.count("skip_download"), 0u); // Cancel without Shift stores nothing
        EXPECT_EQ(log.back(), "version: app: Vire, update version: 2101, has_update: 1, upgrade_version: 0, "
                              "has_upgrade: 0");
    }
    {
        auto checker = make_checker();
        shift = true;
        dialogs.queue_answer(false);
        check(*checker, false);
        ASSERT_TRUE(wait_for_dialogs(2, *checker));
        // The setting is written after the dialog is answered, so its arrival has to be waited
        // for.
        tq_test::wait_until([&] { return settings.count("skip_download") != 0; },
                            "Shift+Cancel storing the release to skip");
        EXPECT_EQ(settings["skip_download"], "2101");
        EXPECT_TRUE(server.requests_for("/default/download_installer").empty());
    }
    {
        auto checker = make_checker(); // the skipped release is not offered again...
        check(*checker, false);
        tq_test::settle();
        // Still the two dialogs of the earlier rounds, so the skipped release brought up no third
        // one.
        EXPECT_EQ(dialogs.count(), 2u);
        dialogs.queue_answer(false);
        check(*checker, true); // ...unless forced
        ASSERT_TRUE(wait_for_dialogs(3, *checker));
        EXPECT_EQ(record(2).message, offer_2101);
    }
}

TEST_F(UpdateCheckTest, TestReplyLogsAndAnswersTrueWithoutABox)
{
    // The version is the one offered in the previous test; the added test field alone holds the
    // offer back and turns the outcome to true.
    serve(version_reply("\"version\": 2101, \"str_version\": \"2.1.1\", \"test\": 1"));
    auto checker = make_checker();
    EXPECT_EQ(check(*checker, false), true);
    tq_test::settle();
    EXPECT_EQ(dialogs.count(), 0u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].startsWith("version: app: Vire, update version: 2101"));
}

TEST_F(UpdateCheckTest, FailedOrEmptyRepliesOfferNothingAndAForcedCheckSaysItCouldNotBeMade)
{
    struct Case
    {
        const char* what;
        Response reply;
        bool kept;
        const char* reason; ///< what a forced check tells the user
    };
    // The first body names a newer version, which must not be used because the status is 500. A
    // reply with status 200 is kept even if it names no version, while any other status here
    // leaves has_reply false.
    const Case cases[] = {
        {"server error", Response::json("{\"version\": 2101}", 500), false,
         "the update server answered with status 500"},
        {"redirect", Response::json("", 302), false, "the update server answered with status 302"},
        {"not JSON", Response::json("<html>busy</html>"), true, "the update server's reply names no version"},
        {"no version", Response::json("{\"str_version\": \"9.9\"}"), true,
         "the update server's reply names no version"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        serve(c.reply);
        auto checker = make_checker();
        // Doubles as the index of the next dialog, since the records of earlier cases stay in the
        // list.
        const auto shown = dialogs.count();
        EXPECT_EQ(check(*checker, false), false);
        tq_test::settle();
        EXPECT_EQ(dialogs.count(), shown);
        EXPECT_EQ(checker->has_reply(), c.kept);
        // The version line is logged only for a reply that names a version, so none of these cases
        // writes one.
        EXPECT_TRUE(log.empty());

        EXPECT_EQ(check(*checker, true), false);
        ASSERT_EQ(dialogs.count(), shown + 1);
        EXPECT_EQ(record(shown).icon, juce::MessageBoxIconType::InfoIcon);
        EXPECT_EQ(record(shown).title, "Check for Updates");
        EXPECT_EQ(record(shown).message, "The check for updates could not be made: " +
                                             juce::String(c.reason) + ".\n\nPlease try again later.");
    }

    // Nobody listening: nothing shown, and a forced check says it could not be made.
    settings["update_base_url"] = "http://127.0.0.1:1";
    auto checker = make_checker();
    // Taken after the loop, as its forced checks have already left dialogs behind.
    const auto shown = dialogs.count();
    EXPECT_EQ(check(*checker, false), false);
    EXPECT_FALSE(checker->has_reply());
    EXPECT_EQ(check(*checker, true), false);
    ASSERT_EQ(dialogs.count(), shown + 1);
    EXPECT_EQ(record(shown).message,
              "The check for updates could not be made: the update server could not be "
              "reached.\n\nPlease try again later.");
}

TEST_F(UpdateCheckTest, UpgradeNoticeAndBetaNotice)
{
    serve(version_reply(
        "\"version\": 2101, \"str_version\": \"2.1.1\", \"beta_version\": 5, \"has_upgrade\": 1, "
        "\"upgrade_version\": 3000, \"upgrade_str_version\": \"3.0.0\""));
    qvr_app::UpdateContext beta;
    // Beta 3 is older than the beta 5 in the reply, which brings up the beta notice.
    beta.prerelease_number = 3;
    auto checker = make_checker(beta);
    EXPECT_EQ(check(*checker, false), false); // an upgrade counts only below version 2000
    tq_test::settle();
    EXPECT_EQ(checker->get_upgrade_text(), "3.0.0");
    EXPECT_EQ(checker->get_latest_version(), 2101);
    ASSERT_EQ(dialogs.count(), 1u); // the upgrade holds the regular offer back
    EXPECT_EQ(record(0).title, "Beta Update");
    EXPECT_EQ(record(0).message, "A newer beta version is available.\n\nPlease check DurUrevoz to download.");

    qvr_app::UpdateContext old_release;
    // Below 2000 the upgrade counts, so the outcome turns to true with the same reply that gave
    // false above.
    old_release.installed_version = 1900;
    auto old_checker = make_checker(old_release);
    dialogs.queue_answer(false);
    EXPECT_EQ(check(*old_checker, true), true);
    ASSERT_TRUE(wait_for_dialogs(2, *old_checker));
    EXPECT_EQ(record(1).title, "Download Update"); // forced: offered despite the upgrade
}

TEST_F(UpdateCheckTest, InstallerOnlyAsksAtOnceWithoutAVersionRequest)
{
    serve(version_reply("\"version\": 2101"));
    auto checker = make_checker();
    dialogs.queue_answer(false);
    // False means that no version request was started; the question itself still appears once
    // messages are pumped.
    EXPECT_FALSE(checker->check_for_update(false, true));
    ASSERT_TRUE(wait_for_dialogs(1, *checker));
    EXPECT_EQ(record(0).title, "Download Update");
    EXPECT_EQ(record(0).message, "Do you wish to download the latest installer?");
    // Cancel may start no download: no request reaches the server within a while (a bounded wait).
    tq_test::settle();
    tq_test::pump_messages(50);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(settings.count("skip_download"), 0u);
}

TEST_F(UpdateCheckTest, DownloadSavesTheInstallerAndStartsItOnlyWhenConfirmed)
{
    // Just above the 1048576 bytes that a later test shows to be too few.
    const auto body = installer_bytes(1200000);
    serve(version_reply("\"version\": 2101, \"str_version\": \"2.1.1\""),
          link_to("/files/Tonquill-Vire-2.1.1.exe"), installer_of(body));
    const auto target = folder.getChildFile("Tonquill-Vire-2.1.1.exe");
    // An existing file of the same name must be replaced. The second round then replaces the
    // installer saved by the first.
    target.replaceWithText("an older installer");

    // The round without a launch comes first, so the launcher's list must be empty there and hold
    // exactly one file after the second.
    for (const bool launch : {false, true})
    {
        SCOPED_TRACE(launch ? "launch" : "keep");
        // Answers are used in the order queued and only by questions; the progress window between
        // the two takes none.
        dialogs.queue_answer(true);   // download
        dialogs.queue_answer(launch); // launch now?
        const auto before = dialogs.count();
        auto checker = make_checker();
        check(*checker, true);
        // The three dialogs are the offer, the progress window and the completion question.
        ASSERT_TRUE(tq_test::pump_messages_until([&] { return dialogs.count() >= before + 3; }, 60000));
        tq_test::settle();

        const auto records = dialogs.get_records();
        EXPECT_EQ(records[before + 1].kind, ScriptedDialogs::Kind::progress);
        EXPECT_EQ(records[before + 1].title, "Download Update");
        EXPECT_EQ(records[before + 2].title, "Download Complete");
        EXPECT_EQ(records[before + 2].message,
                  "Downloaded to:\n\n" + target.getFullPathName() + "\n\nLaunch now?");
        EXPECT_EQ(records[before + 2].buttons, juce::StringArray("Ok", "Cancel"));

        juce::MemoryBlock saved;
        ASSERT_TRUE(target.loadFileAsData(saved));
        EXPECT_TRUE(saved == body);
        EXPECT_EQ(settings["last_version_downloaded"], "2101");
        // Only the finished installer may remain, so partly written data must be gone from the
        // folder by now.
        EXPECT_EQ(folder.findChildFiles(juce::File::findFilesAndDirectories, false).size(),
                  1); // no leftovers

        // Starting the installer goes together with one request to quit; without confirmation
        // nothing is started.
        if (launch)
        {
            ASSERT_EQ(launcher->started.size(), 1u);
            EXPECT_EQ(launcher->started[0], target);
            EXPECT_EQ(quits, 1);
        }
        else
        {
            EXPECT_TRUE(launcher->started.empty());
        }
    }

    // Both rounds sent the same requests, so looking at the first of each is enough.
    const auto link_request = server.requests_for("/default/download_installer").at(0);
    EXPECT_EQ(link_request.query, "app=Vire&platform=win64");
    EXPECT_TRUE(link_request.header_lines.contains("X-API-Key:" + download_key));
    const auto installer_request = server.requests_for("/files/Tonquill-Vire-2.1.1.exe").at(0);
    EXPECT_EQ(installer_request.query, "app=Vire&win64=1");
    // The file request carries no key at all, in contrast to the two API requests before it.
    EXPECT_EQ(installer_request.header_lines.joinIntoString("\n").indexOf("X-API-Key"), -1);
}

TEST_F(UpdateCheckTest, DownloadLinkFailuresNameTheStatus)
{
    struct Case
    {
        const char* what;
        Response link;
        const char* title;
    };
    // The title gives the HTTP status of the link reply. It reads 200 when the transfer worked but
    // the content was refused, because success was missing or 0.
    const Case cases[] = {
        {"no success key", Response::json("{\"filename\": \"x.exe\"}"), "Download Failed (200)"},
        {"success 0", Response::json("{\"success\": 0, \"filename\": \"x.exe\"}"), "Download Failed (200)"},
        {"not found", Response::json("{}", 404), "Download Failed (404)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto before = dialogs.count();
        // The route keeps its own copy and does not depend on the loop variable.
        const auto link = c.link;
        serve(version_reply("\"version\": 2101"), [link](const Request&) { return link; });
        auto checker = make_checker();
        dialogs.queue_answer(true);
        check(*checker, false);
        // Two new dialogs: the offer, then the failure. The link is refused before a progress
        // window would open.
        ASSERT_TRUE(wait_for_dialogs(before + 2, *checker));
        EXPECT_EQ(record(before + 1).title, c.title);
        EXPECT_EQ(record(before + 1).message, support);
    }
}

TEST_F(UpdateCheckTest, InstallerLinksToOtherHostsOrNamesAreRefused)
{
    const auto port = juce::String(server.port());
    // Each entry breaks one rule: another host or port, another scheme, user information before
    // the host, a file type that is no installer, or a path that ends without a usable name.
    const juce::String links[] = {
        "http://127.0.0.2:" + port + "/files/setup.exe",                            // another host
        "http://127.0.0.1:" + juce::String(server.port() + 1) + "/files/setup.exe", // another port
        "https://downloads.example.com/setup.exe",
        "ftp://127.0.0.1:" + port + "/files/setup.exe",
        "file:///tmp/setup.exe",
        "http://user@127.0.0.1:" + port + "/files/setup.exe",
        server.base_url() + "/files/tonquill.txt", // one of our own files
        server.base_url() + "/files/",
        server.base_url() + "/files/..",
    };
    for (const auto& link : links)
    {
        SCOPED_TRACE(link);
        const auto before = dialogs.count();
        // The server would deliver a valid installer under /files/, so a link wrongly accepted
        // would show up as a request there and as a file in the folder.
        serve(
            version_reply("\"version\": 2101"),
            [link](const Request&)
            { return Response::json("{\"success\": 1, \"filename\": \"" + link + "\"}"); },
            installer_of(installer_bytes(1100000)));
        auto checker = make_checker();
        dialogs.queue_answer(true);
        check(*checker, false);
        ASSERT_TRUE(wait_for_dialogs(before + 2, *checker));
        EXPECT_EQ(record(before + 1).title, "Download Failed (200)");
    }
    // The loop ends once the dialogs are up; this lets late work finish before the request list is
    // taken as final.
    tq_test::settle();
    for (const auto& r : server.requests())
        EXPECT_FALSE(r.path.startsWith("/files/")) << r.path;
    EXPECT_TRUE(folder.findChildFiles(juce::File::findFilesAndDirectories, true).isEmpty());
}

TEST(DownloadPolicy, InstallerFileNames)
{
    struct Case
    {
        const char* link;
        const char* name;
    };
    // Query and fragment are dropped, then the name is what follows the last slash or backslash.
    // Percent sequences are not decoded: the "%" becomes "_" like the space does, and leading dots
    // are removed, so "..%2F..%2Fevil.exe" ends as "_2F.._2Fevil.exe". Only the final extension
    // counts and its case is kept; ".exe" alone loses its dot, has no extension left and gives an
    // empty name.
    const Case cases[] = {
        {"https://h/files/Tonquill-Vire-2.1.1.exe", "Tonquill-Vire-2.1.1.exe"},
        {"https://h/a/b/setup.msi?token=abc/def#frag", "setup.msi"},
        {"https://h/a/..%2F..%2Fevil.exe", "_2F.._2Fevil.exe"},
        {"https://h/dir/..\\..\\Windows\\evil.exe", "evil.exe"},
        {"https://h/files/.hidden.zip", "hidden.zip"},
        {"https://h/files/Tonquill Vire.EXE", "Tonquill_Vire.EXE"},
        {"https://h/files/setup.tar.gz", "setup.tar.gz"},
        {"https://h/files/", ""},
        {"https://h/files/..", ""},
        {"https://h/files/.exe", ""},
        {"https://h/tonquill.txt", ""},
        {"https://h/tonquill_crash.txt", ""},
        {"https://h/files/setup.exe.txt", ""},
        {"setup.exe", "setup.exe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qvr_app::installer_file_name(c.link), juce::String(c.name)) << c.link;
    // 125 letters plus ".exe" make 129 characters, one above the limit of 128. Such a name is
    // refused, not shortened.
    EXPECT_EQ(qvr_app::installer_file_name("https://h/" + juce::String::repeatedString("a", 125) + ".exe"),
              "");
    EXPECT_EQ(
        qvr_app::installer_file_name("https://h/" + juce::String::repeatedString("a", 124) + ".exe").length(),
        128);
}

TEST(DownloadPolicy, TrustedLinksComeFromTheConfiguredHostOverHttps)
{
    struct Case
    {
        const char* link;
        const char* base;
        bool trusted;
    };
    // The link must match the base in whole host name, without regard to case, and in port, where
    // 443 is implied for HTTPS. Plain HTTP passes only for loopback hosts, even if the base itself
    // uses it. Text before an "@" is user information, so the host of that entry is the one behind
    // it. A link without a scheme has nothing to compare and is refused.
    const Case cases[] = {
        {"https://api.quorlane.com/dl/setup.exe", "https://api.quorlane.com", true},
        {"https://API.Quorlane.com:443/dl/setup.exe", "https://api.quorlane.com", true},
        {"http://api.quorlane.com/dl/setup.exe", "https://api.quorlane.com", false},
        {"http://api.quorlane.com/dl/setup.exe", "http://api.quorlane.com",
         false}, // plain HTTP off this machine
        {"https://api.quorlane.com.evil.net/setup.exe", "https://api.quorlane.com", false},
        {"https://api.quorlane.com@evil.net/setup.exe", "https://api.quorlane.com", false},
        {"https://evil.net/api.quorlane.com/setup.exe", "https://api.quorlane.com", false},
        {"https://api.quorlane.com:8443/setup.exe", "https://api.quorlane.com", false},
        {"http://127.0.0.1:8080/setup.exe", "http://127.0.0.1:8080", true},
        {"http://localhost:8080/setup.exe", "http://localhost:8080", true},
        {"http://[::1]:8080/setup.exe", "http://[::1]:8080", true},
        {"http://127.0.0.1:8080/setup.exe", "http://127.0.0.1:8081", false},
        {"//api.quorlane.com/setup.exe", "https://api.quorlane.com", false},
        {"setup.exe", "https://api.quorlane.com", false},
        {"", "https://api.quorlane.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qvr_app::is_trusted_installer_link(c.link, c.base), c.trusted)
            << c.link << " from " << c.base;
}

TEST_F(UpdateCheckTest, ShortSmallOversizedOrFailedInstallersFailWithTheirStatus)
{
    struct Case
    {
        const char* what;
        std::function<Response(const Request&)> installer;
        const char* title;
    };
    const auto body = installer_bytes(1500000);
    // The size must exceed 1048576 bytes, so exactly that many fail. The second body is large
    // enough but stops at 1200000 of the 1500000 bytes announced, so only the length comparison
    // can catch it. The third announces 5 MiB against the cap of 4 MiB set below.
    const Case cases[] = {
        {"exactly the minimum", installer_of(installer_bytes(1048576)), "Download Failed (200)"},
        {"ends early",
         [body](const Request&)
         {
             Response r;
             r.body = body;
             r.body.setSize(1200000);
             r.announced_length = 1500000;
             return r;
         },
         "Download Failed (200)"},
        {"announced beyond the cap",
         [](const Request&)
         {
             Response r;
             r.announced_length = 5 * 1048576;
             return r;
         },
         "Download Failed (200)"},
        {"not found", [](const Request&) { return Response::json("gone", 404); }, "Download Failed (404)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto before = dialogs.count();
        serve(version_reply("\"version\": 2101"), link_to("/files/setup.exe"), c.installer);
        auto checker = make_checker();
        // Set before the check, so the limit is in force when the transfer starts; it also spares
        // the test a very large body.
        checker->set_max_installer_bytes(4 * 1048576);
        dialogs.queue_answer(true);
        check(*checker, false);
        // The link is accepted in these cases, so the progress window comes between offer and
        // failure, and the failure is the third new dialog.
        ASSERT_TRUE(tq_test::pump_messages_until([&] { return dialogs.count() >= before + 3; }, 60000));
        EXPECT_EQ(record(before + 2).title, c.title);
        EXPECT_EQ(record(before + 2).message, support);
        // A failed transfer must remove what it had already written, and the version must not be
        // noted as downloaded.
        EXPECT_TRUE(folder.findChildFiles(juce::File::findFilesAndDirectories, true).isEmpty());
        EXPECT_EQ(settings.count("last_version_downloaded"), 0u);
    }
    EXPECT_TRUE(launcher->started.empty());
}

TEST_F(UpdateCheckTest, CancelledDownloadKeepsTheOldFileAndShowsNothing)
{
    const auto body = installer_bytes(1500000);
    serve(version_reply("\"version\": 2101"), link_to("/files/setup.exe"),
          [body](const Request&)
          {
              Response r;
              r.body = body;
              // The server falls silent after 200000 of 1500000 bytes, about 0.13 of the whole.
              // That is enough to pass the 0.1 waited for below, and the download cannot finish
              // before it is cancelled.
              r.stall_after = 200000;
              return r;
          });
    const auto target = folder.getChildFile("setup.exe");
    target.replaceWithText("older");

    auto checker = make_checker();
    dialogs.queue_answer(true);
    check(*checker, false);
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return dialogs.last_progress() > 0.1; }, 60000));
    dialogs.cancel_progress();
    // Waits for the download task itself to end, since the files are only settled after that.
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return dialogs.completed_progress_tasks() == 1; }, 60000));
    tq_test::settle();

    EXPECT_EQ(dialogs.count(), 2u); // the offer and the progress window, nothing after
    EXPECT_EQ(target.loadFileAsString(), "older");
    // The one file is the older installer; the partial download is gone.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFilesAndDirectories, false).size(), 1);
    EXPECT_EQ(settings.count("last_version_downloaded"), 0u);
}

TEST_F(UpdateCheckTest, UnwritableFolderSaysCannotWrite)
{
    serve(version_reply("\"version\": 2101"), link_to("/files/setup.exe"),
          installer_of(installer_bytes(1100000)));
    // SetUp made this folder; without it the installer has no place to be written.
    folder.deleteRecursively();

    auto checker = make_checker();
    dialogs.queue_answer(true);
    check(*checker, false);
    // Four dialogs: the offer, the progress window, the message about the file and the general
    // failure. The last one shows 200 because the server's answer was fine and only the writing
    // failed.
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return dialogs.count() >= 4; }, 60000));
    EXPECT_EQ(record(2).title, "Download Failed");
    EXPECT_EQ(record(2).message, "Cannot write:\n" + folder.getChildFile("setup.exe").getFullPathName());
    EXPECT_EQ(record(3).title, "Download Failed (200)");
    // The checker must not create the missing folder on its own.
    EXPECT_FALSE(folder.exists());
}

TEST_F(UpdateCheckTest, CheckerGoingAwayMidRequestCallsNothing)
{
    route = [](const Request& r)
    {
        Response slow = Response::json("{\"version\": 2101}");
        slow.stall_after = 0; // headers only, then silence
        return r.path == "/default/app_version" ? slow : Response::json("", 404);
    };
    auto checker = make_checker();
    bool finished = false;
    checker->check_for_update(false, false, [&](bool) { finished = true; });
    // Waits until the request has reached the server, so the checker is really destroyed in the
    // middle of it and not before it began.
    ASSERT_TRUE(tq_test::pump_messages_until([&] { return !server.requests().empty(); }));
    const auto start = juce::Time::getMillisecondCounter();
    checker.reset(); // breaks the request off
    // The server never completes its reply, so a quick return shows that the destructor breaks the
    // request off instead of waiting for a timeout.
    EXPECT_LT(juce::Time::getMillisecondCounter() - start, 3000u);
    // Gives a late callback the chance to run, so that the flag below would reveal it.
    tq_test::settle();
    EXPECT_FALSE(finished);
    EXPECT_EQ(dialogs.count(), 0u);
}
