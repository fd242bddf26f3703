#pragma once

#include <juce_core/juce_core.h>
#include "platform/Border.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace qvr_platform
{

/** Receives UDP datagrams on a public port and keeps only those sent from allowed IPv4
    addresses. Kept datagrams are passed on, unchanged and in order, through a private loopback
    socket that accepts datagrams from this receiver alone; a reader of that socket (JUCE's OSC
    receiver) therefore never sees traffic from other hosts or from other local programs.

    open and close run on one thread (the message thread); the receiving runs on a thread of its
    own. */
class FilteredUdpReceiver : private juce::Thread
{
public:
    FilteredUdpReceiver();
    ~FilteredUdpReceiver() override;

    FilteredUdpReceiver(const FilteredUdpReceiver&) = delete;
    FilteredUdpReceiver& operator=(const FilteredUdpReceiver&) = delete;

    /** Closes, then binds the public socket to `port` on every interface (0: a free port) and
        starts receiving from the addresses in `allowed` (dotted IPv4). Answers false, leaving
        the receiver closed, when `allowed` is empty or a socket cannot be set up. */
    bool open(int port, const juce::StringArray& allowed);

    /** Stops receiving and closes both sockets. Close the reader of the output socket first. */
    void close();

    /** Whether the receiver is open. */
    bool is_open() const noexcept { return output != nullptr; }

    /** The socket that delivers the kept datagrams; null while closed. */
    juce::DatagramSocket* get_output_socket() const noexcept { return output.get(); }

    /** The public port (the bound one when 0 was asked for); -1 while closed. */
    int get_bound_port() const noexcept;

    /** Datagrams dropped because of their sender since the receiver was created. */
    int get_dropped() const noexcept { return dropped.load(); }

    /** The IPv4 addresses a host name or dotted address stands for; empty when it has none. */
    static juce::StringArray resolve_ipv4(const juce::String& host);

private:
    void run() override;
    /** The thread's work: passes datagrams from allowed senders on until it is told to stop. */
    void filter();

    std::unique_ptr<juce::DatagramSocket> input, output;
    juce::StringArray allowed_addresses;
    std::atomic<int> dropped{0};
};

} // namespace qvr_platform
