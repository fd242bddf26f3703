#pragma once

namespace qvr_gui
{

/** Keeps the display events that the toolkit's display connection has already read flowing to
    the windows, for as long as the program shows a window (the watch ends by itself when the last
    one goes; a later call starts it again).

    On X11 the toolkit reads its connection when the connection has bytes waiting. A call that
    reads the connection for its own purpose (the pointer's position, which an open menu asks for
    all the time, a check for a finished paint, a wait for a reply) also moves every event that
    arrived meanwhile into the client library's queue, where it waits unseen until more bytes
    come: a closing pop-up's note to draw the area it uncovered, the window manager's note that
    the window is active, a key. In a window nobody touches that can be for good, and the pop-up's
    picture stays on the window. The watch looks at the queue a few dozen times a second (no round
    trip to the server) and, when an event waits there, sends the program a message of no meaning
    whose arrival wakes the toolkit to deliver the whole queue. Does nothing on other systems.
    Message thread only. */
void watch_display_queue();

} // namespace qvr_gui
