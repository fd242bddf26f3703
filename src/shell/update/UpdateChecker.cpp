/*
 * Leads the user from the version check to the launch of the installer. request() runs each small
 * query on a one-thread pool and brings the reply back to the message thread, where the handlers
 * follow one another: version reply, offer, answer, link reply, download, launch question.
 * Callbacks that may come late hold a weak copy of alive and do nothing once the checker is gone,
 * while in_flight lets the destructor cancel a running query. A check for the installer only
 * enters this chain at the offer.
 */
#include "shell/update/UpdateChecker.h"

#include "platform/Folders.h"
#include "platform/Modifiers.h"
#include "shell/update/DownloadPolicy.h"
#include "shell/update/DownloaderTask.h"

#include <juce_events/juce_events.h>

namespace qvr_app
{
namespace
{
/** A key of a JSON reply as an integer; 0 when the reply is no object or lacks the key. */
int json_int(const juce::var& reply, const char* key)
{
    if (!reply.isObject())
        return 0;
    const auto& value = reply[key];
    // A version sent as text counts too: "2110" gives 2110, and text without a leading number
    // gives 0, the same as a missing key.
    if (value.isString())
        return value.toString().getIntValue();
    if (value.isDouble()) // a reply may hold any number: keep the conversion defined
        return static_cast<int>(juce::jlimit(-2147483648.0, 2147483647.0, static_cast<double>(value)));
    if (value.isInt() || value.isInt64() || value.isBool())
        return static_cast<int>(static_cast<juce::int64>(value));
    return 0;
}

/** A key of a JSON reply as text; empty when missing. */
juce::String json_text(const juce::var& reply, const char* key)
{
    if (!reply.isObject())
        return {};
    const auto& value = reply[key];
    // Numbers and booleans become their text, so a numeric 2110 reads as "2110"; objects and
    // arrays count as missing.
    return value.isVoid() || value.isUndefined() || value.isObject() || value.isArray() ? juce::String()
                                                                                        : value.toString();
}

const char* const support_prefix = "Please try again later.\n\nIf this problem persists contact:\n\n";
} // namespace

/** The request the worker is running, so that the checker can break it off when it goes. */
struct UpdateChecker::InFlight
{
    // Guards both fields below. The stream pointer is set only while the worker reads from it, and
    // the worker owns the stream.
    std::mutex mutex;
    qvr_platform::HttpStream* stream = nullptr;
    bool closing = false;
};

UpdateChecker::UpdateChecker(UpdateContext ctx, UpdateServices s)
    : context(std::move(ctx)), services(std::move(s)), in_flight(std::make_shared<InFlight>())
{
    // The services filled in here can be called without a test afterwards. read_setting,
    // write_setting_now and log get no default and must be tested before each use.
    if (!services.http)
        services.http = qvr_platform::default_http_client();
    if (!services.launcher)
        services.launcher = std::make_shared<qvr_platform::SystemProcessLauncher>();
    if (!services.dialogs)
        services.dialogs = []() -> qvr_platform::Dialogs& { return qvr_platform::dialogs(); };
    if (!services.shift_down)
        services.shift_down = [] { return qvr_platform::modifiers().shift_down(); };
    if (!services.quit_application)
        services.quit_application = []
        {
            if (juce::JUCEApplicationBase::isStandaloneApp())
                juce::JUCEApplicationBase::quit();
        };
    if (!services.download_folder)
        services.download_folder = [] { return qvr_platform::Folders::maker_folder(); };
}

UpdateChecker::~UpdateChecker()
{
    // Expiring the token first turns replies and dialog answers still to come into no-ops. Only
    // then is the running stream cancelled, so that the wait for the pool, at most ten seconds,
    // need not last until the network answers.
    alive.reset();
    {
        std::lock_guard<std::mutex> lock(in_flight->mutex);
        in_flight->closing = true;
        if (in_flight->stream != nullptr)
            in_flight->stream->cancel();
    }
    pool.removeAllJobs(true, 10000);
}

UpdateSettings UpdateChecker::settings() const
{
    return UpdateSettings::read(services.read_setting);
}

int UpdateChecker::read_int_setting(const juce::String& key) const
{
    // Without a reader, or with text that is no number, the result is 0, which matches no offered
    // version because 0 is never offered by a version reply.
    return services.read_setting ? services.read_setting(key, "0").getIntValue() : 0;
}

void UpdateChecker::info(const juce::String& title, const juce::String& message)
{
    services.dialogs().show_message(juce::MessageBoxIconType::InfoIcon, title, message, {}, {});
}

void UpdateChecker::show_failure(int status)
{
    info("Download Failed (" + juce::String(status) + ")", support_prefix + settings().support_address);
}

qvr_platform::HttpRequest UpdateChecker::api_request(const juce::String& path, const juce::String& key,
                                                     bool with_platform) const
{
    auto url = settings().endpoint(path).withParameter("app", context.product_id);
    if (with_platform)
        url = url.withParameter("platform", context.platform_name);
    // The key travels as a header line, which needs its closing line break, and not as a query
    // parameter. The last value is the time-out in milliseconds.
    return {url, "X-API-Key:" + key + "\r\n", 5000};
}

void UpdateChecker::request(const qvr_platform::HttpRequest& http_request,
                            std::function<void(qvr_platform::HttpResponse)> done)
{
    // busy is set and cleared on the message thread only, so it needs no lock.
    busy = true;
    std::weak_ptr<int> token = alive;
    auto wrapped = [this, token, done = std::move(done)](qvr_platform::HttpResponse reply)
    {
        if (token.lock() == nullptr)
            return;
        // Cleared before the handler runs, since a handler may lead on to another request, which
        // busy would turn away.
        busy = false;
        done(std::move(reply));
    };

    // The job holds its own shares of the client and of in_flight, so it does not depend on the
    // checker's members while it runs. The wrapped handler is called later, on the message thread,
    // where the token is tested.
    pool.addJob(
        [http = services.http, http_request, state = in_flight, wrapped]() mutable
        {
            auto stream = http->create(http_request);
            {
                // Under one lock the worker either sees closing and gives up, or publishes the
                // stream in time for the destructor to cancel it.
                std::lock_guard<std::mutex> lock(state->mutex);
                if (state->closing)
                    return;
                state->stream = stream.get();
            }
            auto reply = qvr_platform::read_response(*stream, max_reply_bytes);
            {
                // The pointer must be withdrawn while the stream still exists; it is destroyed
                // when the job ends.
                std::lock_guard<std::mutex> lock(state->mutex);
                state->stream = nullptr;
            }
            juce::MessageManager::callAsync([wrapped, reply]() mutable { wrapped(std::move(reply)); });
        });
}

bool UpdateChecker::check_for_update(bool force, bool installer_only, std::function<void(bool)> on_finished)
{
    // force overrides an earlier reply but not a request under way. In both refusals on_finished
    // is not called.
    if ((reply_received && !force) || busy)
        return false;

    if (installer_only)
    {
        // latest stays 0 in this offer, so neither a skipped release nor a downloaded version is
        // recorded for it later. on_finished is called before this method returns.
        Offer at_once;
        at_once.found = true;
        offer(at_once, force, true);
        if (on_finished)
            on_finished(false);
        return false;
    }

    const auto key = settings().app_version_key;
    request(api_request("/default/app_version", key, false),
            [this, force, on_finished](qvr_platform::HttpResponse reply)
            { on_app_version_reply(reply, force, on_finished); });
    return false;
}

void UpdateChecker::on_app_version_reply(const qvr_platform::HttpResponse& reply, bool force,
                                         std::function<void(bool)> on_finished)
{
    Offer result;
    bool upgrade_counts = false;
    // The reason kept in unchecked reaches the user only through a forced check; an unforced one
    // stays quiet.
    if (reply.status == 0)
        result.unchecked = "the update server could not be reached";
    else if (reply.status != 200)
        result.unchecked = "the update server answered with status " + juce::String(reply.status);

    if (reply.status == 200)
    {
        // Set for any reply with status 200, even one whose body names no version, so later checks
        // need force.
        reply_received = true;
        const auto json = juce::JSON::parse(reply.body);

        result.latest = json_int(json, "version");
        // A reply without a version leaves latest_version and both texts as an earlier reply set
        // them.
        if (result.latest == 0)
            result.unchecked = "the update server's reply names no version";
        else
        {
            latest_version = result.latest;
            result.str_version = json_text(json, "str_version");
            // With 2100 installed, a reply of 2110 and no "str_version" gives "2110"; a reply of
            // 2100 gives an empty text.
            update_text = context.installed_version < result.latest
                              ? (result.str_version.isNotEmpty() ? result.str_version : juce::String(result.latest))
                              : juce::String();
            result.beta = json_int(json, "beta_version");
            const int has_upgrade = json_int(json, "has_upgrade");
            int upgrade_version = 0;
            if (has_upgrade == 1)
            {
                upgrade_version = json_int(json, "upgrade_version");
                upgrade_text = json_text(json, "upgrade_str_version");
            }
            // An upgrade counts only when it is announced with exactly 1 and also names a non-zero
            // version.
            upgrade_counts = has_upgrade == 1 && upgrade_version != 0;

            if (services.log)
                services.log("version: app: " + context.product_id +
                             ", update version: " + juce::String(result.latest) + ", has_update: " +
                             juce::String(context.installed_version < result.latest ? 1 : 0) +
                             ", upgrade_version: " + juce::String(upgrade_version) +
                             ", has_upgrade: " + juce::String(has_upgrade == 1 ? 1 : 0));
        }

        // A non-zero "test" ends the handling before any dialog, whatever version the reply names.
        if (json_int(json, "test") != 0)
        {
            if (on_finished)
                on_finished(true);
            return;
        }

        // With 2100 installed, 2110 offered and "skip_download" at 2110, an unforced check finds
        // nothing and a forced one finds the release. A counting upgrade holds back an unforced
        // offer in the same way. With 2110 installed, force changes nothing.
        result.found = (result.latest != read_int_setting("skip_download") || force) && result.latest != 0 &&
                       (!upgrade_counts || force) && context.installed_version < result.latest;
    }

    offer(result, force, false);
    // With a counting upgrade, an installed 1900 reports true and 2100 reports false.
    if (on_finished)
        on_finished(upgrade_counts && context.installed_version < 2000);
}

void UpdateChecker::offer(const Offer& result, bool force, bool installer_only)
{
    // This notice depends on neither force nor the offer below, so both dialogs may be asked for.
    // Pre-release 3 is told of beta 4; a release build, with 0, is not told.
    if (context.prerelease_number != 0 && context.prerelease_number < result.beta)
        info("Beta Update", "A newer beta version is available.\n\nPlease check DurUrevoz to download.");

    if (result.found)
    {
        const auto message =
            installer_only
                ? juce::String("Do you wish to download the latest installer?")
                : "An updated version of " + context.app_name + " is available (" + result.str_version +
                      ").\n\nDo you wish to download?\n\n(SHIFT-cancel to skip this release)";
        // The version is copied into the callback because a later check may change latest_version
        // while the question is open.
        std::weak_ptr<int> token = alive;
        const int latest = result.latest;
        services.dialogs().ask_ok_cancel(juce::MessageBoxIconType::QuestionIcon, "Download Update", message,
                                         "Ok", "Cancel",
                                         [this, token, latest](bool ok)
                                         {
                                             if (token.lock() != nullptr)
                                                 on_offer_answer(ok, latest);
                                         });
    }
    else if (force && result.unchecked.isNotEmpty())
    {
        // Nothing is known about newer releases: saying there are none would be wrong.
        info("Check for Updates",
             "The check for updates could not be made: " + result.unchecked + ".\n\nPlease try again later.");
    }
    else if (force)
    {
        info("Download Update", "You are running the latest version");
    }
}

void UpdateChecker::on_offer_answer(bool ok, int latest)
{
    if (!ok)
    {
        // Shift is read when the answer arrives. The version stored here is the one that the next
        // unforced check compares with "skip_download".
        if (services.shift_down() && latest != 0 && services.write_setting_now)
            services.write_setting_now("skip_download", juce::String(latest));
        return;
    }

    // Another check may have started while the question was open; the answer is then dropped
    // without a message.
    if (busy)
        return;
    const auto key = settings().download_key;
    request(api_request("/default/download_installer", key, true),
            [this, latest](qvr_platform::HttpResponse reply) { on_link_reply(reply, latest); });
}

void UpdateChecker::on_link_reply(const qvr_platform::HttpResponse& reply, int latest)
{
    juce::String link;
    if (reply.status == 200)
    {
        const auto json = juce::JSON::parse(reply.body);
        if (json_int(json, "success") != 0)
            link = json_text(json, "filename");
    }
    // Covers a failed request, a reply without success and a missing file name. The number shown
    // is the status of this reply, so it can be 200.
    if (link.isEmpty())
    {
        show_failure(reply.status);
        return;
    }

    // The reply chooses what is fetched and later started: only our own host, only a plain name.
    const auto folder = services.download_folder();
    const auto name = installer_file_name(link);
    const auto target = folder.getChildFile(name);
    // The link must pass the host rule, leave a usable name, and give a target directly inside the
    // folder. The base address is read afresh, so a setting changed since the request counts here.
    // All three tests come before the task is created, so a refused link is not fetched.
    if (!is_trusted_installer_link(link, settings().base_url) || name.isEmpty() ||
        target.getParentDirectory() != folder)
    {
        if (services.log)
            services.log("Update: installer link refused: " + link);
        show_failure(reply.status);
        return;
    }

    // The download may end after the checker has gone, so the callback carries the token and its
    // own copies of target and latest.
    std::weak_ptr<int> token = alive;
    auto completion = [this, token, target, latest](bool success, bool cancelled, int status)
    {
        if (token.lock() != nullptr)
            on_download_complete(success, cancelled, status, target, latest);
    };
    auto& dialog_layer = services.dialogs();
    dialog_layer.run_with_progress(
        std::make_unique<DownloaderTask>(juce::URL(link), target, context.product_id, context.platform_name,
                                         services.http, max_installer_bytes, dialog_layer, completion));
}

void UpdateChecker::on_download_complete(bool success, bool cancelled, int status, const juce::File& target,
                                         int latest)
{
    // Tested before success, because a cancelled download also arrives as unsuccessful and would
    // otherwise be shown as a failure.
    if (cancelled)
        return;
    if (!success)
    {
        show_failure(status);
        return;
    }

    // Recorded before the question, so the version counts as downloaded even when the user
    // declines to launch it.
    if (latest != 0 && services.write_setting_now)
        services.write_setting_now("last_version_downloaded", juce::String(latest));

    std::weak_ptr<int> token = alive;
    services.dialogs().ask_ok_cancel(juce::MessageBoxIconType::QuestionIcon, "Download Complete",
                                     "Downloaded to:\n\n" + target.getFullPathName() + "\n\nLaunch now?",
                                     "Ok", "Cancel",
                                     [this, token, target](bool ok)
                                     {
                                         // The question can stay open for long, so both the
                                         // checker and the file are looked for again. The token
                                         // comes first because the lines after it use members.
                                         if (token.lock() == nullptr || !ok || !target.existsAsFile())
                                             return;
                                         // The application quits only when the launcher reports a
                                         // start; otherwise it keeps running.
                                         if (services.launcher->start(target))
                                             services.quit_application();
                                     });
}

} // namespace qvr_app
