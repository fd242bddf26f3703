/*
 * Answers HTTP requests on the loopback address from a thread of its own and keeps a record of
 * them. The constructor opens the socket and starts serve(), which passes one connection at a time
 * to handle(); that reads the request head, records it, asks the handler for a response and sends
 * it. The handler therefore runs on the server's thread. The record is shared with the test's
 * thread under `mutex`, and the waiting loops look at `stopping` about every 50 ms so that the
 * destructor can join.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tq_test
{
namespace
{
const char* reason_for(int status)
{
    switch (status)
    {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

bool send_all(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the client into an error return in place of a SIGPIPE that would end the
        // process.
        const auto sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= (size_t) sent;
    }
    return true;
}
} // namespace

LoopbackHttpServer::Response LoopbackHttpServer::Response::json(const juce::String& text, int status)
{
    Response r;
    r.status = status;
    r.body.append(text.toRawUTF8(), text.getNumBytesAsUTF8());
    return r;
}

LoopbackHttpServer::LoopbackHttpServer(Handler h) : handler(std::move(h))
{
    listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd < 0)
        return;
    int yes = 1;
    ::setsockopt(listen_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname() below reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listen_fd, 8) != 0 ||
        ::getsockname(listen_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        ::close(listen_fd);
        // Marks the failure for the destructor, which then has neither a thread to join nor a
        // socket to close.
        listen_fd = -1;
        return;
    }
    listen_port = ntohs(address.sin_port);
    thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stopping = true;
    // The thread is joined before the socket is closed, since serve() polls that descriptor until
    // it ends.
    if (thread.joinable())
        thread.join();
    if (listen_fd >= 0)
        ::close(listen_fd);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests_for(const juce::String& path) const
{
    std::vector<Request> found;
    // Loops over a copy, so the lock is not held here. The path is compared without its query.
    for (const auto& r : requests())
        if (r.path == path)
            found.push_back(r);
    return found;
}

void LoopbackHttpServer::serve()
{
    while (!stopping)
    {
        pollfd p{listen_fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int connection = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // Until this returns, further clients wait in the listen queue, also while a response
        // stalls.
        handle(connection);
        ::shutdown(connection, SHUT_RDWR);
        ::close(connection);
    }
}

void LoopbackHttpServer::handle(int connection)
{
    // Read the request head (no request here has a body), for at most two seconds.
    std::string head;
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536)
    {
        if (stopping || juce::Time::getMillisecondCounter() > deadline)
            return;
        pollfd p{connection, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char buffer[4096];
        const auto got = ::recv(connection, buffer, sizeof(buffer), 0);
        if (got <= 0)
            return;
        head.append(buffer, (size_t) got);
    }

    juce::StringArray lines;
    // Each character of the separator breaks on its own, so "\r\n" leaves an empty string between
    // two lines, which the next call removes.
    lines.addTokens(juce::String(head.substr(0, head.find("\r\n\r\n"))), "\r\n", "");
    lines.removeEmptyStrings();
    if (lines.isEmpty())
        return;

    Request request;
    juce::StringArray request_line;
    request_line.addTokens(lines[0], " ", "");
    request.method = request_line[0];
    // An index past the end gives an empty string, so a request line without a target yields an
    // empty path.
    const auto target = request_line[1];
    // "/a?x=1" gives the path "/a" and the query "x=1"; without a "?" the path is the whole target
    // and the query is empty.
    request.path = target.upToFirstOccurrenceOf("?", false, false);
    request.query = target.fromFirstOccurrenceOf("?", false, false);
    for (int i = 1; i < lines.size(); ++i)
        request.header_lines.add(lines[i]);
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Recorded before the answer goes out, so a client that has its response finds the request
        // in the list.
        received.push_back(request);
    }

    const auto response = handler ? handler(request) : Response::json("", 404);
    // An announced length of 0 or more replaces the true one, so a response can promise more or
    // less than it sends.
    const auto length =
        response.announced_length >= 0 ? response.announced_length : (juce::int64) response.body.getSize();
    const juce::String status_line =
        "HTTP/1.1 " + juce::String(response.status) + " " + reason_for(response.status) +
        "\r\nContent-Length: " + juce::String(length) +
        "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    if (!send_all(connection, status_line.toRawUTF8(), status_line.getNumBytesAsUTF8()))
        return;

    auto to_send = (juce::int64) response.body.getSize();
    // With a body of 1000 bytes and stall_after 400, the header still says 1000 but only 400 are
    // sent.
    if (response.stall_after >= 0)
        to_send = juce::jmin(to_send, response.stall_after);
    if (!send_all(connection, static_cast<const char*>(response.body.getData()), (size_t) to_send))
        return;

    if (response.stall_after >= 0)
    {
        // Hold the connection until the client gives up or the server stops.
        const auto stall_end = juce::Time::getMillisecondCounter() + 10000;
        while (!stopping && juce::Time::getMillisecondCounter() < stall_end)
        {
            pollfd p{connection, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0)
            {
                char scratch[256];
                // Further data from the client is dropped; 0 or less means it has closed the
                // connection or failed.
                if (::recv(connection, scratch, sizeof(scratch), 0) <= 0)
                    return;
            }
        }
    }
}

} // namespace tq_test
