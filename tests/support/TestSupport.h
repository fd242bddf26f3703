#pragma once

#include "platform/net/HttpClient.h"
#include "window/Views.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>
#include <ostream>
#include <vector>

namespace juce
{
class AlertWindow;
class Component;
}

namespace tq_test
{

/** A fresh directory under the system's temporary folder (under $TQ_TEST_TEMP when that is set)
    that every data root of the process points to for the lifetime of the object (Documents,
    AppData, ...). Deleted afterwards. */
class TempDataRoot
{
public:
    TempDataRoot();
    ~TempDataRoot();

    TempDataRoot(const TempDataRoot&) = delete;
    TempDataRoot& operator=(const TempDataRoot&) = delete;

    const juce::File& root() const noexcept { return dir; }

private:
    juce::File dir;
};

/** A folder name under the system's temporary folder that no other test, in this process or in
    one running beside it, picks: `prefix` and a UUID. The folder is not created. */
juce::File unique_temp_folder(const juce::String& prefix);

/** Writes settings into the ".properties" store of an application name (in the current data
    root) before an instance starts, as a user's earlier session would have left them. */
void preset_user_properties(const juce::StringPairArray& values, const juce::String& app_name = "Tonquill-Vire");

/** Dispatches queued messages on the calling (message) thread until `done` answers true or
    `timeout_ms` passes. Answers the last value of `done`. */
bool pump_messages_until(const std::function<bool()>& done, int timeout_ms = 2000);

/** As pump_messages_until(), and a failure of the running test saying that `what` did not happen
    within `timeout_ms` when it did not. Answers whether it happened. */
bool wait_until(const std::function<bool()>& done, const juce::String& what, int timeout_ms = 5000);

/** Dispatches queued messages for `ms` milliseconds: only for checks that something does NOT
    happen within a time, or for a delay a user takes (a double click's wait); every other test
    waits for what it then checks. */
void pump_messages(int ms);

/** Dispatches queued messages until none is waiting (what the messages handled posted in turn
    included); false when the queue never ran empty within `timeout_ms`. */
bool drain_messages(int timeout_ms = 5000);

/** Runs the messages posted so far and those they post in turn (a scripted dialog's answer, a
    value's listeners, a deferred update) until none waits, as drain_messages(); a failure of the
    running test when the queue never ran empty. Timers not yet due are not waited for: wait for
    their effect with wait_until(). Answers whether the queue ran empty. */
bool settle();

/** Alternates `deliver` (what a simulated device sent reaches the engine) with running the posted
    messages until a delivery leaves no message waiting: the exchange has come to rest. A failure
    of the running test when it did not within `timeout_ms`. Answers whether it came to rest. */
bool settle_exchange(const std::function<void()>& deliver, int timeout_ms = 5000);

/** JUCE installs its X error handler only in a standalone application; without one, a harmless
    error such as BadAtom on a bare X server (no window manager) ends the test process. Tests that
    open real windows call this once, before the first window (every test program's `main` does
    when a display is set). */
void ignore_x_errors();

/** Whether `c` shows inside `top` as a user sees it: visible with every component between it and
    `top`, and at least half of it inside `top` and each of those components (a collapsed panel
    cuts its pages off). */
bool shown_within(juce::Component& top, juce::Component* c);

/** The alert window currently shown modally, or null. */
juce::AlertWindow* modal_alert();

/** "F0 00 20 ..." upper-case hex of bytes, for readable failures. */
juce::String to_hex(const std::vector<juce::uint8>& bytes);

/** Web requests answered from a script instead of the network: `reply` gives each request its
    status and body (status 0, and the default without a script: no reply). Every test process
    installs one without a script as the default client, so that no test reaches the network. */
class Scripted_Http_Client : public qvr_platform::HttpClient
{
public:
    std::unique_ptr<qvr_platform::HttpStream> create(const qvr_platform::HttpRequest& request) override;
    /** The addresses requested so far, oldest first. */
    juce::StringArray requested() const;

    std::function<qvr_platform::HttpResponse(const qvr_platform::HttpRequest&)> reply;

private:
    mutable std::mutex mutex;
    juce::StringArray urls;
};

} // namespace tq_test

namespace qvr_gui
{
/** The main window's views and side-panel modes as a failed check names them ("tuning (13)"). */
void PrintTo(View view, std::ostream* out);
void PrintTo(Side_Mode mode, std::ostream* out);
} // namespace qvr_gui
