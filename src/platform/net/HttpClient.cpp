/*
 * Runs GET requests through JUCE's web streams or a stub that gets no reply, and holds the
 * process-wide default client. read_response() drives any HttpStream in a fixed order: connect,
 * status, then reads until the end or the size limit. The installed client is shared under a
 * mutex, and callers receive shared ownership, so a request maker stays alive after its scope
 * ends.
 */
#include "platform/net/HttpClient.h"

#include <mutex>
#include <utility>

namespace qvr_platform
{
namespace
{
class JuceHttpStream : public HttpStream
{
public:
    explicit JuceHttpStream(const HttpRequest& request) : stream(request.url, false)
    {
        stream.withExtraHeaders(request.headers)
            .withConnectionTimeout(request.connection_timeout_ms)
            .withNumRedirectsToFollow(0);
    }

    bool connect() override
    {
        const bool connected = stream.connect(nullptr);
        status = connected ? stream.getStatusCode() : 0;
        // A status of 0 counts as no reply even when the connection succeeded. An error status
        // such as 404 still passes; judging it is left to the caller.
        return connected && status != 0;
    }

    int get_status() const override { return status; }

    juce::int64 get_total_length() override { return stream.getTotalLength(); }

    int read(void* buffer, int max_bytes) override
    {
        // read() itself answers 0 at the end; it is the only call here that is safe against a
        // concurrent cancel().
        return max_bytes > 0 ? stream.read(buffer, max_bytes) : 0;
    }

    void cancel() override { stream.cancel(); }

private:
    juce::WebInputStream stream;
    int status = 0;
};
} // namespace

HttpResponse read_response(HttpStream& stream, int max_body_bytes)
{
    HttpResponse response;
    if (!stream.connect())
        return response;
    response.status = stream.get_status();

    juce::MemoryOutputStream body;
    char buffer[4096];
    while ((int) body.getDataSize() < max_body_bytes)
    {
        // Never asks for more than the room left: with a limit of 5000 and a full first read of
        // 4096 bytes, the second asks for 904.
        const int wanted = juce::jmin((int) sizeof(buffer), max_body_bytes - (int) body.getDataSize());
        const int got = stream.read(buffer, wanted);
        if (got <= 0)
            break;
        body.write(buffer, (size_t) got);
    }
    // Decoded only once all pieces are joined, so a UTF-8 character split between two reads stays
    // whole.
    response.body = body.toUTF8();
    return response;
}

std::unique_ptr<HttpStream> JuceHttpClient::create(const HttpRequest& request)
{
    return std::make_unique<JuceHttpStream>(request);
}

namespace
{
class NoReplyStream : public HttpStream
{
public:
    bool connect() override { return false; }
    int get_status() const override { return 0; }
    juce::int64 get_total_length() override { return -1; }
    int read(void*, int) override { return 0; }
    void cancel() override {}
};
} // namespace

std::unique_ptr<HttpStream> OfflineHttpClient::create(const HttpRequest&)
{
    return std::make_unique<NoReplyStream>();
}

namespace
{
std::mutex default_client_mutex;
std::shared_ptr<HttpClient> installed_client;
} // namespace

std::shared_ptr<HttpClient> default_http_client()
{
    std::lock_guard<std::mutex> lock(default_client_mutex);
    if (installed_client != nullptr)
        return installed_client;
    return std::make_shared<JuceHttpClient>();
}

ScopedHttpClient::ScopedHttpClient(std::shared_ptr<HttpClient> replacement)
{
    std::lock_guard<std::mutex> lock(default_client_mutex);
    // Remembering the previous client lets scopes nest, provided they end in reverse order. A null
    // replacement brings back the JuceHttpClient fallback for the scope.
    previous = std::exchange(installed_client, std::move(replacement));
}

ScopedHttpClient::~ScopedHttpClient()
{
    std::lock_guard<std::mutex> lock(default_client_mutex);
    installed_client = std::move(previous);
}

} // namespace qvr_platform
