/*
 * Gives the SysEx tests a processor that needs no MIDI device. The fixture puts the processor in
 * one of two modes and attaches a link that stores messages, ports and monitor texts under one
 * mutex for the test to inspect. The hex and data_of helpers build expected bytes and strip the
 * framing of complete messages.
 */
#pragma once

#include "TestSupport.h"
#include "device/VireSysexProcessor.h"

#include <gtest/gtest.h>

#include <mutex>

namespace tq_test
{

/** Bytes from hexadecimal text: "F0 00 20 29". */
inline std::vector<juce::uint8> hex(const char* text)
{
    std::vector<juce::uint8> out;
    juce::StringArray tokens;
    tokens.addTokens(text, " ", "");
    // Repeated spaces yield empty tokens, which are skipped. A token above FF keeps its low byte.
    for (const auto& t : tokens)
        if (t.isNotEmpty())
            out.push_back(static_cast<juce::uint8>(t.getHexValue32()));
    return out;
}

/** A MIDI engine stand-in that records what the processor sends and shows. */
class Capture_Link : public qvr_midi::Sysex_Link
{
public:
    bool send_sysex(int port, const juce::uint8* bytes, int length, int, int) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Clearing accept simulates a refused send: nothing is stored, so sent and ports stay
        // equal in length and share their indexes.
        if (!accept)
            return false;
        sent.emplace_back(bytes, bytes + length);
        ports.push_back(port);
        return true;
    }
    void monitor_text(const juce::String& text, bool force) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        texts.add(text);
        forced.push_back(force);
    }
    void monitor_sysex(bool incoming, const juce::uint8*, int, const juce::String& label, int) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        (incoming ? in_labels : out_labels).add(label);
    }
    int current_kind() const override { return kind; }
    int current_part() const override { return part; }

    int texts_containing(const juce::String& fragment) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        // Counts matching lines, not occurrences: a line holding the fragment twice adds 1.
        for (const auto& t : texts)
            n += t.contains(fragment) ? 1 : 0;
        return n;
    }

    mutable std::mutex mutex;
    bool accept = true;
    int kind = 1, part = 0;
    std::vector<std::vector<juce::uint8>> sent;
    std::vector<int> ports;
    juce::StringArray texts, in_labels, out_labels;
    std::vector<bool> forced;
};

/** A dialect processor in a mode, with its formats registered and a capture link. */
struct Vire_Fixture
{
    explicit Vire_Fixture(bool zurezu = false) : processor(nullptr)
    {
        if (zurezu)
            processor.set_zurezu();
        else
            processor.set_vire();
        processor.set_link(&link);
    }
    ~Vire_Fixture() { processor.set_link(nullptr); }

    // Declared before the processor and therefore destroyed after it, so the link outlives its
    // user.
    Capture_Link link;
    qvr_tq::Vire::Sysex_Processor processor;
};

/** The data part (between F0 and F7) of a complete message. */
inline std::vector<juce::uint8> data_of(const std::vector<juce::uint8>& message)
{
    // Too short to hold both F0 and F7. F0 01 02 F7 gives 01 02, and F0 F7 gives an empty result.
    if (message.size() < 2)
        return {};
    return std::vector<juce::uint8>(message.begin() + 1, message.end() - 1);
}

} // namespace tq_test
