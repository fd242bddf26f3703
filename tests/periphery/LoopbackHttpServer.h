#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tq_test
{

/** A tiny HTTP/1.1 server on 127.0.0.1 (a free port) for tests: one request per connection,
    answered by a handler. Every wait is bounded, and it stops when destroyed. */
class LoopbackHttpServer
{
public:
    struct Request
    {
        juce::String method, path, query;
        /** The header lines exactly as received, without their line ends. */
        juce::StringArray header_lines;
    };

    struct Response
    {
        int status = 200;
        juce::MemoryBlock body;
        /** The Content-Length announced; -1 announces the body's size. */
        juce::int64 announced_length = -1;
        /** After this many body bytes the server stops sending and holds the connection open
            until the client goes or the server stops (at most 10 s); -1 sends everything. */
        juce::int64 stall_after = -1;

        static Response json(const juce::String& text, int status = 200);
    };

    using Handler = std::function<Response(const Request&)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    /** The port it listens on; 0 when it could not start. */
    int port() const noexcept { return listen_port; }

    /** "http://127.0.0.1:<port>". */
    juce::String base_url() const { return "http://127.0.0.1:" + juce::String(listen_port); }

    /** The requests received so far. */
    std::vector<Request> requests() const;

    /** Requests received for `path`. */
    std::vector<Request> requests_for(const juce::String& path) const;

private:
    void serve();
    void handle(int connection);

    Handler handler;
    int listen_fd = -1;
    int listen_port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::vector<Request> received;
    std::thread thread;
};

} // namespace tq_test
