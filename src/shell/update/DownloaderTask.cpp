/*
 * Fetches an installer in three stages: run() opens the request and publishes its stream,
 * receive() copies the body to a temporary file, and threadComplete() moves that file over the
 * target and reports the outcome. The stages hand their results on through success, write_failed
 * and status. stop_requested() shares only the stopping flag and the stream pointer with run(),
 * both under stream_mutex, so that a stop reaches the stream in use.
 */
#include "shell/update/DownloaderTask.h"

namespace qvr_app
{

DownloaderTask::DownloaderTask(juce::URL url, juce::File target_file, juce::String product,
                               juce::String platform, std::shared_ptr<qvr_platform::HttpClient> client,
                               juce::int64 cap, qvr_platform::Dialogs& dialog_layer, Completion done)
    : installer_url(std::move(url)), target(std::move(target_file)), product_id(std::move(product)),
      platform_name(std::move(platform)), http(std::move(client)), max_bytes(cap), dialogs(dialog_layer),
      completion(std::move(done))
{
}

DownloaderTask::~DownloaderTask() = default;

juce::URL DownloaderTask::get_request_url() const
{
    return installer_url.withParameter("app", product_id).withParameter(platform_name, "1");
}

void DownloaderTask::run(qvr_platform::ProgressControl& control)
{
    if (http == nullptr)
        return;
    auto stream = http->create({get_request_url(), {}, timeout_ms});
    {
        // Testing stopping and publishing the stream under one lock leaves no gap: a stop is
        // either seen here or finds the stream to cancel.
        std::lock_guard<std::mutex> lock(stream_mutex);
        if (stopping)
            return;
        active_stream = stream.get();
    }

    if (stream->connect())
    {
        status = stream->get_status();
        receive(*stream, control);
    }

    // The pointer must be cleared before the local stream is destroyed, or a late stop would call
    // into a dead object.
    std::lock_guard<std::mutex> lock(stream_mutex);
    active_stream = nullptr;
}

void DownloaderTask::receive(qvr_platform::HttpStream& stream, qvr_platform::ProgressControl& control)
{
    const auto total = stream.get_total_length();
    if (status != 200 || total <= min_installer_bytes || total > max_bytes)
        return;

    temporary = std::make_unique<juce::TemporaryFile>(target);
    auto out = temporary->getFile().createOutputStream(16384);
    if (out == nullptr || out->failedToOpen())
    {
        write_failed = true;
        return;
    }

    char buffer[chunk_size];
    juce::int64 received = 0;
    while (received < total && !control.should_exit())
    {
        // The last read is cut to what is left: with 1048577 bytes announced and full reads before
        // it, it asks for 577.
        const int got = stream.read(buffer, (int) juce::jmin<juce::int64>(chunk_size, total - received));
        if (got <= 0)
            break; // the stream ended before the announced length: the download failed
        if (!out->write(buffer, (size_t) got))
        {
            write_failed = true;
            break;
        }
        received += got;
        control.set_progress((double) received / (double) total);
    }

    out->flush();
    // Output is buffered, so a full disk may show only at the flush. The stream is then closed
    // before threadComplete() moves the file.
    write_failed |= out->getStatus().failed();
    out.reset();
    success = received == total && !control.should_exit() && !write_failed;
}

void DownloaderTask::stop_requested()
{
    std::lock_guard<std::mutex> lock(stream_mutex);
    stopping = true;
    if (active_stream != nullptr)
        active_stream->cancel();
}

void DownloaderTask::threadComplete(bool cancelled)
{
    // success is set only after receive() has created temporary, so the pointer is valid here.
    if (!cancelled && success && !temporary->overwriteTargetFileWithTemporary())
    {
        success = false;
        write_failed = true;
    }
    if (!cancelled && write_failed)
        dialogs.show_message(juce::MessageBoxIconType::InfoIcon, "Download Failed",
                             "Cannot write:\n" + target.getFullPathName(), {}, {});
    temporary.reset(); // removes whatever was not moved into place

    if (completion)
        completion(success && !cancelled, cancelled, status);
}

} // namespace qvr_app
