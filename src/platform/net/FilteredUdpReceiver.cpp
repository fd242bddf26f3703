/*
 * Relays UDP datagrams from a public socket to a loopback one, dropping those whose sender is not
 * listed. open() sets both sockets and the address list before it starts the thread, and close()
 * joins the thread before it frees them, so filter() uses them without a lock. The loopback socket
 * is connected to the public socket's port, which is why filter() sends from the public socket
 * itself.
 */
#include "platform/net/FilteredUdpReceiver.h"
#include "platform/Border.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace qvr_platform
{
namespace
{
constexpr int max_datagram = 65535;
constexpr int poll_ms = 50;
const char* const loopback = "127.0.0.1";

/** Makes `socket` accept datagrams from 127.0.0.1:`port` only (a connected UDP socket). */
bool accept_only_from_loopback_port(const juce::DatagramSocket& socket, int port)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons((uint16_t)port);
    if (inet_pton(AF_INET, loopback, &peer.sin_addr) != 1)
        return false;
    // Connecting a UDP socket sends nothing; it makes the kernel discard datagrams from any other
    // address or port.
    return ::connect(socket.getRawSocketHandle(), reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) ==
           0;
}
} // namespace

FilteredUdpReceiver::FilteredUdpReceiver() : juce::Thread("OSC input filter") {}

FilteredUdpReceiver::~FilteredUdpReceiver()
{
    close();
}

bool FilteredUdpReceiver::open(int port, const juce::StringArray& allowed)
{
    close();
    if (allowed.isEmpty() || port < 0 || port > 65535)
        return false;

    auto in = std::make_unique<juce::DatagramSocket>(false);
    auto out = std::make_unique<juce::DatagramSocket>(false);
    if (!in->bindToPort(port) || !out->bindToPort(0, loopback))
        return false;
    // Uses the bound port, not `port`: for 0 the system has picked a number, and the peer must
    // match that one.
    if (!accept_only_from_loopback_port(*out, in->getBoundPort()))
        return false;

    allowed_addresses = allowed;
    input = std::move(in);
    output = std::move(out);
    startThread();
    return true;
}

void FilteredUdpReceiver::close()
{
    if (input == nullptr)
        return;
    signalThreadShouldExit();
    // Wakes a wait in filter() early. Both sockets must outlive the thread, so they are reset only
    // after stopThread(-1), which waits without a time limit.
    input->shutdown();
    stopThread(-1);
    input.reset();
    output.reset();
}

int FilteredUdpReceiver::get_bound_port() const noexcept
{
    return input != nullptr ? input->getBoundPort() : -1;
}

void FilteredUdpReceiver::run()
{
    at_border("OSC input filter thread", [this] { filter(); });
}

void FilteredUdpReceiver::filter()
{
    juce::HeapBlock<char> buffer(max_datagram);
    const int target = output->getBoundPort();
    while (!threadShouldExit())
    {
        const int ready = input->waitUntilReady(true, poll_ms);
        if (ready < 0 || threadShouldExit())
            return;
        if (ready == 0)
            continue;
        juce::String sender;
        int sender_port = 0;
        const int bytes = input->read(buffer.getData(), max_datagram, false, sender, sender_port);
        if (bytes <= 0)
            continue;
        // Compares text exactly, so the list needs dotted addresses as resolve_ipv4() returns
        // them; a host name would match nothing.
        if (!allowed_addresses.contains(sender))
        {
            ++dropped;
            continue;
        }
        input->write(loopback, target, buffer.getData(), bytes);
    }
}

juce::StringArray FilteredUdpReceiver::resolve_ipv4(const juce::String& host)
{
    juce::StringArray out;
    if (host.trim().isEmpty())
        return out;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Asking for one socket type keeps getaddrinfo from listing each address once per type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.trim().toRawUTF8(), nullptr, &hints, &found) != 0 || found == nullptr)
        return out;
    for (auto* a = found; a != nullptr; a = a->ai_next)
    {
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text)) != nullptr)
            out.addIfNotAlreadyThere(juce::String(text));
    }
    freeaddrinfo(found);
    return out;
}

} // namespace qvr_platform
