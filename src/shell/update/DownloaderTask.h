#pragma once

#include "platform/Dialogs.h"
#include "platform/net/HttpClient.h"

#include <functional>
#include <mutex>

namespace qvr_app
{

/** Fetches the installer on its own thread under the progress window "Download Update".

    The body is streamed to a temporary file beside the target; the target is replaced only when
    the whole announced length arrived and nobody asked the task to stop. An announced length of
    min_installer_bytes or less, or above the task's cap, fails without reading. */
class DownloaderTask : public qvr_platform::ProgressTask
{
public:
    /** Told on the message thread: (success, cancelled, status code of the installer reply). */
    using Completion = std::function<void(bool success, bool cancelled, int status)>;

    /** Installers of this size or smaller count as failed downloads. */
    static constexpr juce::int64 min_installer_bytes = 1048576;
    /** Bytes read per step. */
    static constexpr int chunk_size = 1000;
    /** Connection time-out of the installer request. */
    static constexpr int timeout_ms = 30000;

    /** `installer_url` is the link the download endpoint gave; `product_id` and `platform_name`
        are added as the query parameters "app" = product_id and platform_name = "1". A file that
        cannot be written is reported through `dialogs`. */
    DownloaderTask(juce::URL installer_url, juce::File target, juce::String product_id,
                   juce::String platform_name, std::shared_ptr<qvr_platform::HttpClient> http,
                   juce::int64 max_bytes, qvr_platform::Dialogs& dialogs, Completion completion);
    ~DownloaderTask() override;

    juce::String get_title() const override { return "Download Update"; }
    void run(qvr_platform::ProgressControl& control) override;
    void stop_requested() override;
    void threadComplete(bool cancelled) override;

    /** The installer request as it is sent. */
    juce::URL get_request_url() const;

private:
    void receive(qvr_platform::HttpStream& stream, qvr_platform::ProgressControl& control);

    juce::URL installer_url;
    juce::File target;
    juce::String product_id, platform_name;
    std::shared_ptr<qvr_platform::HttpClient> http;
    juce::int64 max_bytes;
    qvr_platform::Dialogs& dialogs;
    Completion completion;

    std::unique_ptr<juce::TemporaryFile> temporary;
    bool success = false, write_failed = false;
    int status = 0;

    std::mutex stream_mutex;
    qvr_platform::HttpStream* active_stream = nullptr;
    bool stopping = false;
};

} // namespace qvr_app
