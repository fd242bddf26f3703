// Events that the display connection has already read reach their windows without further input.
// An Xlib call that waits for a reply (the pointer's position, which an open menu asks for all the
// time) also reads every event that arrived before the reply into Xlib's queue, where a wait on
// the connection cannot see it; the toolkit's event loop must deliver it all the same. The event
// here is the display server's note to draw part of a window again, as it comes when a pop-up
// above the window closes.
#include "HostSupport.h"
#include "X11HostWindow.h"

namespace
{

/** A window that records the area of each paint. */
class Painted : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        areas.push_back(g.getClipBounds());
        g.fillAll(juce::Colours::darkslategrey);
    }

    std::vector<juce::Rectangle<int>> areas;
};

} // namespace

TEST(DisplayEvents, AnEventReadAlongWithAReplyReachesItsWindow)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (scripts/test.sh runs this under Xvfb)";
    tq_host::prepare_xlib();
    Painted window;
    window.setBounds(80, 80, 240, 160);
    window.setOpaque(true);
    window.addToDesktop(0);
    window.setVisible(true);
    tq_host::prepare_xlib();
    ASSERT_TRUE(tq_test::wait_until([&] { return !window.areas.empty(); }, "the first paint"));
    auto* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    const auto handle = (unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle();
    // Settled: a note to draw the whole window, read from the connection as usual, comes after the
    // server's own notes of the window's mapping, so once it is painted no earlier paint is due.
    window.areas.clear();
    ASSERT_TRUE(tq_host::send_expose(handle, 0, 0, window.getWidth(), window.getHeight()));
    ASSERT_TRUE(tq_test::wait_until(
        [&]
        {
            for (const auto& area : window.areas)
                if (area == window.getLocalBounds())
                    return true;
            return false;
        },
        "the paint of the whole window"));
    window.areas.clear();

    // Each round asks for a part of its own, smaller than any other paint of the window.
    const juce::Rectangle<int> parts[] = {{7, 9, 13, 11}, {101, 37, 17, 19}, {200, 120, 23, 29}};
    for (const auto& part : parts)
    {
        ASSERT_TRUE(
            tq_host::send_expose(handle, part.getX(), part.getY(), part.getWidth(), part.getHeight()));
        // A round trip on the toolkit's own connection reads the note along with its reply.
        juce::Desktop::getMousePosition();
        const auto painted_just_the_part = [&]
        {
            for (const auto& area : window.areas)
                if (!area.isEmpty() && part.contains(area))
                    return true;
            return false;
        };
        EXPECT_TRUE(tq_test::pump_messages_until(painted_just_the_part, 3000))
            << "the note to draw " << part.toString() << " was not delivered";
        window.areas.clear();
    }
    window.removeFromDesktop();
}
