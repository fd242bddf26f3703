#pragma once

#include "platform/Dialogs.h"
#include "platform/ProcessLauncher.h"
#include "platform/net/HttpClient.h"
#include "shell/update/UpdateSettings.h"

#include <functional>
#include <memory>

namespace qvr_app
{

/** What the update check knows of the installed application. */
struct UpdateContext
{
    /** The installed version as a number (2100 for 2.1.0). */
    int installed_version = 2100;
    /** The product identifier sent as "app". */
    juce::String product_id = "Vire";
    /** The application name shown in the offer ("Tonquill-Vire"). */
    juce::String app_name = "Tonquill-Vire";
    /** The pre-release number; 0 in a release build. */
    int prerelease_number = 0;
    /** The platform name sent with the installer requests. */
    juce::String platform_name = "win64";
};

/** The application services the update check uses; each has a default so that only what a
    caller wants to change needs setting. */
struct UpdateServices
{
    /** Reads a setting as text, `def` when missing. Default: every setting missing. */
    std::function<juce::String(const juce::String& key, const juce::String& def)> read_setting;
    /** Writes a setting and saves the store at once. Default: nothing. */
    std::function<void(const juce::String& key, const juce::String& value)> write_setting_now;
    /** Writes a line to the application's log. Default: nothing. */
    std::function<void(const juce::String& line)> log;
    /** Default: the process's default client (JUCE's web streams). */
    std::shared_ptr<qvr_platform::HttpClient> http;
    /** Default: the system's launcher. */
    std::shared_ptr<qvr_platform::ProcessLauncher> launcher;
    /** Default: the process's dialog layer. */
    std::function<qvr_platform::Dialogs&()> dialogs;
    /** Whether Shift is held now. Default: the real keyboard. */
    std::function<bool()> shift_down;
    /** Ends the application after the installer started. Default: quits a standalone
        application; a plug-in stays. */
    std::function<void()> quit_application;
    /** The folder the installer is saved in. Default: the maker's folder in Documents. */
    std::function<juce::File()> download_folder;
};

/** Asks the maker's app-version endpoint whether a newer release exists, offers the download,
    fetches the installer and, only after the user confirms, starts it.

    Both web requests run on a worker thread; their replies are handled on the message thread,
    so the message thread never waits for the network. Every other call is made on the message
    thread. The installer itself is fetched by a DownloaderTask under a progress window, only from
    the configured update host over HTTPS (plain HTTP only to this machine), and saved under a
    plain file name in the download folder. */
class UpdateChecker
{
public:
    /** Largest app-version or download-link reply read, in bytes. */
    static constexpr int max_reply_bytes = 1 << 20;
    /** Largest installer accepted by default, in bytes. */
    static constexpr juce::int64 default_max_installer_bytes = juce::int64(1) << 30;

    UpdateChecker(UpdateContext context, UpdateServices services);
    ~UpdateChecker();

    UpdateChecker(const UpdateChecker&) = delete;
    UpdateChecker& operator=(const UpdateChecker&) = delete;

    /** Starts a check. `force` checks again after an earlier successful check, ignores a skipped
        release and the upgrade notice, and reports "You are running the latest version" when the
        reply names no newer release, or that the check could not be made when no reply with a
        version arrived (no network, a failed request, a reply without a version); `installer_only` offers the
       installer at once without asking the app-version endpoint. Answers false at once unless the outcome is
       already known (it never is for a check that needs a reply); `on_finished`, when given, gets the outcome
       once the reply has been handled: true when the reply announces an upgrade counting for an installed
        version below 2000, or carried a non-zero "test". A call while a request is under way
        does nothing and answers false. */
    bool check_for_update(bool force, bool installer_only, std::function<void(bool)> on_finished = {});

    /** Whether an app-version reply with status 200 has arrived. */
    bool has_reply() const noexcept { return reply_received; }

    /** Whether a web request of this checker is under way. */
    bool is_busy() const noexcept { return busy; }

    /** The latest version number of the last reply (0 before one). */
    int get_latest_version() const noexcept { return latest_version; }

    /** The version text of the release the last reply offers when it is newer than the
        installed one ("str_version", else the version number); empty otherwise. */
    const juce::String& get_update_text() const noexcept { return update_text; }

    /** The upgrade text of the last reply announcing an upgrade. */
    const juce::String& get_upgrade_text() const noexcept { return upgrade_text; }

    /** Caps the installer size (tests). */
    void set_max_installer_bytes(juce::int64 bytes) noexcept { max_installer_bytes = bytes; }

private:
    struct InFlight;
    struct Offer
    {
        /** Why no version is known ("" when the reply named one): what the user is told when asked. */
        juce::String unchecked;
        bool found = false;
        int latest = 0;
        int beta = 0;
        juce::String str_version;
    };

    void on_app_version_reply(const qvr_platform::HttpResponse& reply, bool force,
                              std::function<void(bool)> on_finished);
    void offer(const Offer& offer, bool force, bool installer_only);
    void on_offer_answer(bool ok, int latest);
    void on_link_reply(const qvr_platform::HttpResponse& reply, int latest);
    void on_download_complete(bool success, bool cancelled, int status, const juce::File& target, int latest);
    void show_failure(int status);
    void info(const juce::String& title, const juce::String& message);
    void request(const qvr_platform::HttpRequest& request,
                 std::function<void(qvr_platform::HttpResponse)> done);
    qvr_platform::HttpRequest api_request(const juce::String& path, const juce::String& key,
                                          bool with_platform) const;
    UpdateSettings settings() const;
    int read_int_setting(const juce::String& key) const;

    UpdateContext context;
    UpdateServices services;
    juce::int64 max_installer_bytes = default_max_installer_bytes;

    bool reply_received = false;
    bool busy = false;
    int latest_version = 0;
    juce::String update_text;
    juce::String upgrade_text;

    juce::ThreadPool pool{1};
    std::shared_ptr<InFlight> in_flight;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace qvr_app
