#pragma once

namespace qvr_gui
{

/** Hands out the display events that the toolkit's display connection has already read but not
    delivered, for the next `ms` milliseconds (a later call extends the time).

    On X11 the toolkit reads its connection when the connection has bytes waiting. A call that
    reads the connection for its own purpose (a check for a finished paint, a wait for a reply)
    also moves every other event that arrived into the client library's queue, where it waits
    unseen until more bytes come: the note that a closing pop-up uncovered part of a window then
    waits until the pointer next moves, and the pop-up's picture stays on the window. While
    watching, a look at the queue every few milliseconds (no round trip to the server) finds such
    an event, and a message the program sends itself wakes the toolkit to read it. Does nothing on
    other systems. Message thread only. */
void deliver_queued_display_events_for(int ms);

} // namespace qvr_gui
