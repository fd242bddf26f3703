#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace qvr_platform
{

/** One GET request. */
struct HttpRequest
{
    /** The address with its query parameters. */
    juce::URL url;
    /** Extra header lines, each ended by "\r\n" (such as "X-API-Key:..."). */
    juce::String headers;
    /** How long to wait for the connection, in milliseconds. */
    int connection_timeout_ms = 5000;
};

/** The status and body of a finished request; status 0 when no reply came. */
struct HttpResponse
{
    int status = 0;
    juce::String body;
};

/** A request whose reply is read piece by piece. Redirects are not followed: a redirect reply is
    an ordinary reply with its 3xx status. */
class HttpStream
{
public:
    virtual ~HttpStream() = default;

    /** Sends the request and waits for the reply's headers. Answers false when no reply came
        (no connection, time-out, cancelled). Blocks: never call it on the message thread. */
    virtual bool connect() = 0;

    /** The reply's status code after connect(); 0 when there was no reply. */
    virtual int get_status() const = 0;

    /** The length the reply announces, or -1 when it announces none. */
    virtual juce::int64 get_total_length() = 0;

    /** Reads up to `max_bytes` of the body; answers the bytes read, 0 or less at its end. */
    virtual int read(void* buffer, int max_bytes) = 0;

    /** Breaks off connect() or read() from any thread; they return at once. */
    virtual void cancel() = 0;
};

/** Makes requests. Thread-safe. */
class HttpClient
{
public:
    virtual ~HttpClient() = default;

    /** A request that is not sent yet. */
    virtual std::unique_ptr<HttpStream> create(const HttpRequest& request) = 0;
};

/** Connects `stream` and reads its body, keeping at most `max_body_bytes` (a longer body is cut
    there). Blocks. */
HttpResponse read_response(HttpStream& stream, int max_body_bytes);

/** Requests through JUCE's web streams (libcurl on Linux). */
class JuceHttpClient : public HttpClient
{
public:
    std::unique_ptr<HttpStream> create(const HttpRequest& request) override;
};

/** A client for programs that must stay off the network (tools, benchmarks): no request gets a
    reply. */
class OfflineHttpClient : public HttpClient
{
public:
    std::unique_ptr<HttpStream> create(const HttpRequest& request) override;
};

/** The client the application's own web requests use when they are given none: the one a
    ScopedHttpClient installed, else a JuceHttpClient. */
std::shared_ptr<HttpClient> default_http_client();

/** Installs a client as the default one for its lifetime (tests answer from a script). */
class ScopedHttpClient
{
public:
    explicit ScopedHttpClient(std::shared_ptr<HttpClient> replacement);
    ~ScopedHttpClient();
    ScopedHttpClient(const ScopedHttpClient&) = delete;
    ScopedHttpClient& operator=(const ScopedHttpClient&) = delete;

private:
    std::shared_ptr<HttpClient> previous;
};

} // namespace qvr_platform
