# The virtual desktop of the scripts that need a display: an X server (Xvfb) and, as a user's
# desktop has one, a window manager (openbox) on it. Sourced by test.sh, screenshots.sh and
# sanitizers.sh. Everything started here ends with stop_display (the scripts run it on exit).
display_pids=()

# start_display <display> [width x height]: an Xvfb on <display> (1920x1200 unless given), with
# room for the editor at its design size with the settings open and its frame. Returns once the
# server answers; fails, saying so, when it does not within five seconds.
start_display() {
    local display="$1" size="${2:-1920x1200}"
    Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    local pid=$!
    display_pids+=($pid)
    for _ in $(seq 50); do
        # The server that answers must be this one: an Xvfb that found the display taken (by
        # another run on the same machine) has ended, and the other run's server answers.
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "The X server for $display did not start: is the display taken?" >&2
            return 1
        fi
        # The display's lock file names the server that holds it.
        if [ "$(cat "/tmp/.X${display#:}-lock" 2>/dev/null | tr -d ' \n')" = "$pid" ] &&
            xdpyinfo -display "$display" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    echo "No X server answers on $display." >&2
    return 1
}

# start_window_manager <display>: openbox on <display>. Returns once it has taken the screen
# (the root window names it); fails, saying so, when it has not within five seconds.
start_window_manager() {
    local display="$1"
    DISPLAY="$display" openbox >/dev/null 2>&1 &
    display_pids+=($!)
    for _ in $(seq 50); do
        xprop -display "$display" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
        sleep 0.1
    done
    echo "No window manager took the screen of $display." >&2
    return 1
}

# free_display: a display number (":93") that no X server on this machine holds (no lock file).
free_display() {
    local n
    for n in $(shuf -i 90-139); do
        if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
            echo ":$n"
            return 0
        fi
    done
    echo ":$((90 + RANDOM % 50))"
}

# stop_display: ends what start_display and start_window_manager started.
stop_display() {
    if [ "${#display_pids[@]}" -gt 0 ]; then
        kill "${display_pids[@]}" 2>/dev/null || true
    fi
    display_pids=()
}
