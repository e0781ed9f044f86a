# SPDX-License-Identifier: GPL-3.0-or-later
# Shared helpers of the end-to-end tests: each test starts its own X server
# (Xvfb, no window manager) and its own message bus, starts Korvatin as a
# separate process, drives it with real pointer and key events (xdotool) and
# reads back only what a person could see or get: window titles and places,
# pictures of the screen, the files it writes, and the accessibility tree
# that a screen reader would read.
#
# A test sources this file and calls, in order:
#   e2e_setup NAME KORVATIN GRAB_WINDOW   tools, temporary folder, traps
#   e2e_start_display                     Xvfb on a free display
#   e2e_start_bus                         session bus with the accessibility bus
#   e2e_start_app [ARGUMENT...]           Korvatin, waits for its main window
# and ends with e2e_pass. Every wait polls with a deadline; nothing sleeps a
# fixed time and hopes.
#
# KORVATIN_SCREENSHOTS=FOLDER puts the pictures that tests take into FOLDER
# (relative to the source tree) instead of the temporary folder, e.g.
#   KORVATIN_SCREENSHOTS=docs ctest --test-dir build -L e2e

# shellcheck shell=bash
# The tests that source this file use its constants and results.
# shellcheck disable=SC2034
set -uo pipefail

# A test may ask for a larger screen, for a scaled desktop, before it sources this.
readonly E2E_SCREEN_W=${E2E_SCREEN_W:-1280} E2E_SCREEN_H=${E2E_SCREEN_H:-1024}
# With no window manager there is no frame: the program puts the client area
# where a classic frame of 4 pixels at the sides and bottom and a 23 pixel
# caption would leave it.
readonly E2E_FRAME_SIDE=4 E2E_FRAME_TOP=23
readonly E2E_WINDOW_TIMEOUT=20 E2E_SHORT_TIMEOUT=5 E2E_XVFB_TIMEOUT=10
E2E_SOURCE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
readonly E2E_SOURCE_ROOT

e2e_name=e2e
e2e_exe=
e2e_grab=
workdir=
xvfb_pid=
bus_pid=
app_pid=
# Processes the session bus started for us: the accessibility bus launcher,
# its bus and the registry. Found by asking the buses, ended by id.
a11y_pids=()
# Other processes that a test starts for itself (a compositor, say), ended
# with the rest.
e2e_helper_pids=()
a11y_bus=
a11y_app=
shots=
# Results of the helpers below. They set these instead of printing, so that
# they run in the test's own shell, where a failure ends the test.
MAIN=
found_window=
geometry=
message_text=
dark_count=

e2e_log() { echo "$e2e_name: $*"; }

e2e_fail() {
    echo "$e2e_name: FAIL: $*" >&2
    if [[ -n "$workdir" && -d "$workdir" ]]; then
        if [[ -n "${DISPLAY:-}" && -n "$xvfb_pid" && -n "$e2e_grab" ]]; then
            "$e2e_grab" 0 "$workdir/failure-screen.png" >/dev/null 2>&1 &&
                echo "$e2e_name: the screen at the failure: $workdir/failure-screen.png" >&2
        fi
        if [[ -s "$workdir/korvatin.log" ]]; then
            echo "---- korvatin output ----" >&2
            cat "$workdir/korvatin.log" >&2
            echo "-------------------------" >&2
        fi
        # Kept for a look at what went wrong.
        echo "$e2e_name: files kept in $workdir" >&2
        workdir_keep=1
    fi
    exit 1
}

workdir_keep=

# shellcheck disable=SC2317  # called through the EXIT trap
e2e_cleanup() {
    local pid
    for pid in "$app_pid" "${e2e_helper_pids[@]}" "$wm_pid" "${a11y_pids[@]}" "$bus_pid" \
        "$xvfb_pid"; do
        if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null
        fi
    done
    # Our own children are reaped; the bus's are waited for by polling.
    for pid in "$app_pid" "${e2e_helper_pids[@]}" "$wm_pid" "$bus_pid" "$xvfb_pid"; do
        [[ -n "$pid" ]] && wait "$pid" 2>/dev/null
    done
    local limit
    limit=$(e2e_deadline "$E2E_SHORT_TIMEOUT")
    for pid in "${a11y_pids[@]}"; do
        while kill -0 "$pid" 2>/dev/null && e2e_before "$limit"; do
            sleep 0.05
        done
    done
    if [[ -n "$workdir" && -z "$workdir_keep" ]]; then
        rm -rf "$workdir"
    fi
}

# Seconds since an arbitrary point, with fractions, for polling deadlines.
e2e_now() { date +%s.%N; }
e2e_before() { awk -v a="$(e2e_now)" -v b="$1" 'BEGIN { exit !(a < b) }'; }
e2e_deadline() { awk -v a="$(e2e_now)" -v s="$1" 'BEGIN { printf "%.3f", a + s }'; }

# xdotool under a time limit, so that no call can hang a test (gdbus calls
# get theirs where they are made).
xdo() { timeout 10 xdotool "$@"; }

e2e_setup() {
    e2e_name=$1
    e2e_exe=${2:-}
    e2e_grab=${3:-}
    trap e2e_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    [[ -n "$e2e_exe" && -n "$e2e_grab" ]] ||
        e2e_fail "usage: $0 /path/to/korvatin /path/to/grab_window"
    [[ -f "$e2e_exe" && -x "$e2e_exe" ]] || e2e_fail "executable not found: $e2e_exe"
    [[ -f "$e2e_grab" && -x "$e2e_grab" ]] || e2e_fail "executable not found: $e2e_grab"
    e2e_exe=$(realpath "$e2e_exe") || e2e_fail "cannot resolve the path $e2e_exe"
    e2e_grab=$(realpath "$e2e_grab") || e2e_fail "cannot resolve the path $e2e_grab"
    local tool
    for tool in Xvfb xdotool xwininfo dbus-daemon gdbus cmp; do
        command -v "$tool" >/dev/null 2>&1 ||
            e2e_fail "'$tool' is not installed; run scripts/setup.sh test"
    done

    workdir=$(mktemp -d "${TMPDIR:-/tmp}/korvatin-$e2e_name.XXXXXX") ||
        e2e_fail "cannot make a temporary folder"
    # Every program the test starts keeps its settings, caches and sockets in
    # here: the file dialog's history of the user's own session must neither
    # steer the test nor be changed by it.
    mkdir -p "$workdir/home" "$workdir/config" "$workdir/cache" "$workdir/data" ||
        e2e_fail "cannot make folders in $workdir"
    mkdir -m 700 "$workdir/runtime" || e2e_fail "cannot make a runtime folder"
    export HOME=$workdir/home XDG_CONFIG_HOME=$workdir/config XDG_CACHE_HOME=$workdir/cache
    export XDG_DATA_HOME=$workdir/data XDG_RUNTIME_DIR=$workdir/runtime
    unset WAYLAND_DISPLAY SESSION_MANAGER AT_SPI_BUS_ADDRESS

    if [[ -n "${KORVATIN_SCREENSHOTS:-}" ]]; then
        shots=$KORVATIN_SCREENSHOTS
        [[ "$shots" == /* ]] || shots=$E2E_SOURCE_ROOT/$shots
        mkdir -p "$shots" || e2e_fail "cannot make the screenshot folder $shots"
    else
        shots=$workdir/screenshots
        mkdir -p "$shots" || e2e_fail "cannot make the screenshot folder $shots"
    fi
}

# ---- X server -----------------------------------------------------------------

# Xvfb picks a free display number itself and writes it once it accepts
# connections, so no number is guessed and none can clash.
e2e_start_display() {
    local limit number=
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN_W}x${E2E_SCREEN_H}x24" -noreset -nolisten tcp \
        3>"$workdir/display" >"$workdir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    limit=$(e2e_deadline "$E2E_XVFB_TIMEOUT")
    while kill -0 "$xvfb_pid" 2>/dev/null && e2e_before "$limit"; do
        number=$(sed -n '/^[0-9][0-9]*$/p' "$workdir/display" 2>/dev/null)
        [[ -n "$number" ]] && break
        sleep 0.05
    done
    if [[ -z "$number" ]]; then
        cat "$workdir/xvfb.log" >&2 2>/dev/null
        e2e_fail "Xvfb did not start within ${E2E_XVFB_TIMEOUT} s"
    fi
    export DISPLAY=:$number
    e2e_log "Xvfb on $DISPLAY"
}

# ---- Message bus and the accessibility tree ------------------------------------

# Our own session bus. It can start the accessibility bus launcher (from
# at-spi2-core) like a desktop session does; the launcher starts the
# accessibility bus and its registry, where Korvatin shows its windows.
e2e_start_bus() {
    cat >"$workdir/session-bus.conf" <<EOF || e2e_fail "cannot write the bus configuration"
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$workdir/runtime/bus</listen>
  <auth>EXTERNAL</auth>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    dbus-daemon --config-file="$workdir/session-bus.conf" --nofork --nopidfile \
        --print-address=1 >"$workdir/bus-address" 2>"$workdir/bus.log" &
    bus_pid=$!
    local limit address=
    limit=$(e2e_deadline "$E2E_SHORT_TIMEOUT")
    while kill -0 "$bus_pid" 2>/dev/null && e2e_before "$limit"; do
        address=$(head -n 1 "$workdir/bus-address" 2>/dev/null)
        [[ -n "$address" ]] && break
        sleep 0.05
    done
    [[ -n "$address" ]] || e2e_fail "the session bus did not start: $(cat "$workdir/bus.log")"
    export DBUS_SESSION_BUS_ADDRESS=$address

    # Asking for the accessibility bus starts it; Korvatin, started after,
    # finds it on the session bus.
    local reply
    reply=$(timeout 20 gdbus call --address "$address" --dest org.a11y.Bus \
        --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress 2>&1) ||
        e2e_fail "no accessibility bus (is at-spi2-core installed?): $reply"
    a11y_bus=$(e2e_gvariant_string "$reply")
    [[ "$a11y_bus" == unix:* ]] || e2e_fail "unexpected accessibility bus address: $reply"
    e2e_remember_bus_process "$address" org.a11y.Bus
    e2e_remember_bus_process "$a11y_bus" org.freedesktop.DBus
}

# The id of the process that owns NAME on the bus at ADDRESS, for the cleanup.
e2e_remember_bus_process() {
    local reply pid
    reply=$(timeout 10 gdbus call --address "$1" --dest org.freedesktop.DBus \
        --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID "$2" 2>/dev/null) || return 0
    pid=$(grep -o '[0-9][0-9]*' <<<"$reply" | tail -n 1)
    [[ -n "$pid" ]] && a11y_pids+=("$pid")
}

# The string inside gdbus's answer, e.g. (<'text'>,) or ('text',).
e2e_gvariant_string() {
    local s=$1 quote
    s=${s#\(}
    s=${s#<}
    quote=${s:0:1}
    s=${s:1}
    s=${s%"$quote"*}
    # gdbus escapes backslashes and the quote it used.
    s=${s//\\$quote/$quote}
    s=${s//\\\\/\\}
    printf '%s' "$s"
}

# One call to an object of the program on the accessibility bus.
e2e_a11y_call() {
    local path=$1
    shift
    timeout 10 gdbus call --address "$a11y_bus" --dest "$a11y_app" --object-path "$path" \
        --method "$@" 2>/dev/null
}
e2e_a11y_name() {
    local reply
    reply=$(e2e_a11y_call "$1" org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible Name) &&
        e2e_gvariant_string "$reply"
}
e2e_a11y_role() {
    local reply
    reply=$(e2e_a11y_call "$1" org.a11y.atspi.Accessible.GetRoleName) &&
        e2e_gvariant_string "$reply"
}
e2e_a11y_children() {
    e2e_a11y_call "$1" org.a11y.atspi.Accessible.GetChildren |
        grep -o "'/org/a11y/atspi/accessible/[^']*'" | tr -d "'"
}

# The applications that the registry knows, one a line: BUS NAME.
e2e_a11y_applications() {
    local reply bus name
    reply=$(timeout 10 gdbus call --address "$a11y_bus" --dest org.a11y.atspi.Registry \
        --object-path /org/a11y/atspi/accessible/root \
        --method org.a11y.atspi.Accessible.GetChildren 2>/dev/null)
    for bus in $(grep -o "':[0-9.]*'" <<<"$reply" | tr -d "'"); do
        name=$(timeout 10 gdbus call --address "$a11y_bus" --dest "$bus" \
            --object-path /org/a11y/atspi/accessible/root \
            --method org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible Name \
            2>/dev/null)
        echo "$bus $(e2e_gvariant_string "$name")"
    done
}

# Finds Korvatin among the applications that the registry knows.
e2e_a11y_find_app() {
    [[ -n "$a11y_app" ]] && return 0
    local limit bus name
    limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
    while e2e_before "$limit"; do
        while read -r bus name; do
            if [[ "$name" == korvatin ]]; then
                a11y_app=$bus
                # The registry runs by now, started on the first question.
                e2e_remember_bus_process "$a11y_bus" org.a11y.atspi.Registry
                return 0
            fi
        done < <(e2e_a11y_applications)
        sleep 0.1
    done
    e2e_fail "Korvatin did not show up in the accessibility tree within ${E2E_WINDOW_TIMEOUT} s"
}

# Sets message_text to the text of the message box titled TITLE that is on
# the screen: its labels' texts, one a line. Waits until there is one.
e2e_message_text() {
    local title=$1 limit window label text name
    e2e_a11y_find_app
    limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
    while e2e_before "$limit"; do
        for window in $(e2e_a11y_children /org/a11y/atspi/accessible/root); do
            [[ "$(e2e_a11y_role "$window")" == "alert message" ]] || continue
            [[ "$(e2e_a11y_name "$window")" == "$title" ]] || continue
            text=
            for label in $(e2e_a11y_children "$window"); do
                [[ "$(e2e_a11y_role "$label")" == label ]] || continue
                name=$(e2e_a11y_name "$label")
                [[ -n "$name" ]] && text+=${text:+$'\n'}$name
            done
            if [[ -n "$text" ]]; then
                message_text=$text
                return 0
            fi
        done
        sleep 0.1
    done
    e2e_fail "no message box titled '$title' in the accessibility tree within ${E2E_WINDOW_TIMEOUT} s"
}

# Presses the button named NAME in WINDOW (titled TITLE) from the keyboard,
# for a button that another window covers: Tab goes through the window's
# controls until the screen reader names that button, and Space presses it.
e2e_press_with_keyboard() {
    local wid=$1 title=$2 name=$3 tabs
    e2e_focus "$wid"
    for ((tabs = 0; ; tabs++)); do
        e2e_focused_control "$title"
        [[ "$focused_control" == "$name" ]] && break
        ((tabs < 12)) || e2e_fail "Tab never got to '$name' (last: '$focused_control')"
        e2e_key "$wid" Tab
    done
    e2e_key "$wid" space
}

# Sets focused_control to the name of the control that has the keyboard
# focus in the window titled TITLE, as a screen reader would say it; empty
# when none has.
focused_control=
e2e_focused_control() {
    local title=$1 window control state
    e2e_a11y_find_app
    focused_control=
    for window in $(e2e_a11y_children /org/a11y/atspi/accessible/root); do
        [[ "$(e2e_a11y_name "$window")" == "$title" ]] || continue
        for control in $(e2e_a11y_children "$window"); do
            state=$(e2e_a11y_call "$control" org.a11y.atspi.Accessible.GetState)
            state=$(grep -o '[0-9][0-9]*' <<<"${state//uint32/}" | head -n 1)
            # Bit 12 of the first word: focused.
            if [[ -n "$state" ]] && (((state >> 12) & 1)); then
                focused_control=$(e2e_a11y_name "$control")
                return 0
            fi
        done
    done
}

# Returns once the program has handled everything it was given before: its
# event loop answers the bus only between two handlers.
e2e_settle() {
    e2e_a11y_find_app
    e2e_a11y_name /org/a11y/atspi/accessible/root >/dev/null ||
        e2e_fail "Korvatin does not answer on the accessibility bus"
}

# ---- The program ----------------------------------------------------------------

# Arguments given to it go to the program's command line.
e2e_start_app() {
    (
        cd "$workdir" || exit 1
        # The accessibility bridge is on, as with a screen reader running.
        exec env QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$e2e_exe" "$@"
    ) >"$workdir/korvatin.log" 2>&1 &
    app_pid=$!
    e2e_wait_window '^Korvatin$'
    MAIN=$found_window
    e2e_log "main window $MAIN"
}

# Fails when the program has ended.
e2e_app_running() {
    if ! kill -0 "$app_pid" 2>/dev/null; then
        local code
        wait "$app_pid"
        code=$?
        app_pid=
        e2e_fail "korvatin ended (code $code) $*"
    fi
}

# Waits for the program to end and checks its exit code.
e2e_expect_exit() {
    local want=$1 limit code
    limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
    while kill -0 "$app_pid" 2>/dev/null && e2e_before "$limit"; do
        sleep 0.05
    done
    kill -0 "$app_pid" 2>/dev/null && e2e_fail "korvatin still runs ${E2E_WINDOW_TIMEOUT} s later"
    wait "$app_pid"
    code=$?
    app_pid=
    ((code == want)) || e2e_fail "korvatin ended with exit code $code, expected $want"
}

# ---- Windows ---------------------------------------------------------------------

# The visible windows whose title matches the extended regular expression.
e2e_windows() {
    xdo search --onlyvisible --name "$1" 2>/dev/null
}

# Waits for exactly one visible window whose title matches REGEX, other than
# the windows listed after it, and sets found_window to its id.
e2e_wait_window() {
    local regex=$1 limit wid found
    shift
    limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
    while e2e_before "$limit"; do
        e2e_app_running "while a window matching '$regex' was awaited"
        found=()
        for wid in $(e2e_windows "$regex"); do
            [[ " $* " == *" $wid "* ]] || found+=("$wid")
        done
        if ((${#found[@]} > 1)); then
            e2e_fail "more than one window matches '$regex': ${found[*]}"
        fi
        if ((${#found[@]} == 1)); then
            found_window=${found[0]}
            return 0
        fi
        sleep 0.05
    done
    e2e_fail "no window matching '$regex' within ${E2E_WINDOW_TIMEOUT} s"
}

e2e_visible() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Waits until the window is no longer on the screen (hidden or destroyed).
e2e_wait_gone() {
    local wid=$1 limit
    limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
    while e2e_visible "$wid"; do
        e2e_before "$limit" || e2e_fail "window $wid is still shown ${E2E_WINDOW_TIMEOUT} s later"
        sleep 0.05
    done
}

# Sets geometry to "X Y WIDTH HEIGHT" of the window on the screen.
e2e_geometry() {
    local info x y w h
    info=$(xwininfo -id "$1" 2>/dev/null) || e2e_fail "cannot read the geometry of window $1"
    x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    geometry="$x $y $w $h"
}

# Checks that the window settles at the given client area; a program may
# still place its window right after showing it.
e2e_expect_geometry() {
    local wid=$1 want="$2 $3 $4 $5" what=$6 seen limit
    limit=$(e2e_deadline "$E2E_SHORT_TIMEOUT")
    while :; do
        e2e_geometry "$wid"
        seen=$geometry
        [[ "$seen" == "$want" ]] && break
        e2e_before "$limit" || e2e_fail "$what: client area at x y w h = $seen, expected $want"
        sleep 0.05
    done
    e2e_log "$what at $seen"
}

# Fails unless the window, frame and all, is inside the screen; sets
# geometry to its client area.
e2e_expect_inside_screen() {
    local wid=$1 what=$2 x y w h left right top bottom
    e2e_geometry "$wid"
    read -r x y w h <<<"$geometry"
    IFS=', ' read -r left right top bottom < <(xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null |
        sed -n 's/.*= //p')
    left=${left:-0} right=${right:-0} top=${top:-0} bottom=${bottom:-0}
    if ((x - left < 0 || y - top < 0 || x + w + right > E2E_SCREEN_W ||
        y + h + bottom > E2E_SCREEN_H)); then
        e2e_fail "$what at x y w h = $geometry, frame $left $right $top $bottom, leaves the ${E2E_SCREEN_W}x$E2E_SCREEN_H screen"
    fi
}

# ---- Input -------------------------------------------------------------------------

# Moves the pointer to client coordinates of the window and clicks there,
# with the left button or the one given (3: the right one).
e2e_click() {
    local wid=$1 x=$2 y=$3 button=${4:-1} wx wy rest limit pointer
    # No --sync: it waits for a motion and hangs when the pointer is already there.
    xdo mousemove --window "$wid" "$x" "$y" || e2e_fail "xdotool could not move the pointer"
    limit=$(e2e_deadline "$E2E_SHORT_TIMEOUT")
    while :; do
        # Read each time: a window manager may still be placing a window
        # that it has just mapped again.
        e2e_geometry "$wid"
        read -r wx wy rest <<<"$geometry"
        pointer=$(xdo getmouselocation --shell 2>/dev/null)
        [[ "$pointer" == "X=$((wx + x))"$'\n'"Y=$((wy + y))"* ]] && break
        e2e_before "$limit" ||
            e2e_fail "the pointer did not get to ($x, $y) of window $wid: ${pointer//$'\n'/ }"
        sleep 0.02
        xdo mousemove --window "$wid" "$x" "$y" || e2e_fail "xdotool could not move the pointer"
    done
    xdo click "$button" || e2e_fail "xdotool could not click"
}

# Gives the window the keyboard focus, unless it has it. A window that opens
# gets it from Qt; after one closes the focus may be left on the root window.
e2e_focus() {
    local wid=$1 limit
    [[ "$(xdo getwindowfocus 2>/dev/null)" == "$wid" ]] && return 0
    xdo windowfocus "$wid" 2>/dev/null
    limit=$(e2e_deadline "$E2E_SHORT_TIMEOUT")
    until [[ "$(xdo getwindowfocus 2>/dev/null)" == "$wid" ]]; do
        e2e_before "$limit" || e2e_fail "window $wid did not get the keyboard focus"
        sleep 0.02
    done
}

# Types text into the window that has the focus, after focusing WID.
e2e_type() {
    e2e_focus "$1"
    xdo type --delay 5 -- "$2" || e2e_fail "xdotool could not type"
}

# Presses keys (xdotool names: Return, ctrl+a, ...) in the window.
e2e_key() {
    local wid=$1
    shift
    e2e_focus "$wid"
    xdo key --delay 20 "$@" || e2e_fail "xdotool could not press $*"
}

# ---- Pictures ------------------------------------------------------------------------

# Saves a picture of the window as NAME.png in the screenshot folder.
e2e_screenshot() {
    "$e2e_grab" "$1" "$shots/$2.png" 2>>"$workdir/grab.log" ||
        e2e_fail "cannot take a picture of window $1"
    e2e_log "picture $shots/$2.png"
}

# Sets dark_count to how many near-black pixels the part X Y W H (client
# coordinates) of window WID has: e2e_dark_pixels WID X Y W H
e2e_dark_pixels() {
    dark_count=$("$e2e_grab" "$1" --dark "${@:2}" 2>>"$workdir/grab.log") ||
        e2e_fail "cannot read the pixels of window $1"
}

# ---- Controls, placed as their windows' layouts say ----------------------------

readonly E2E_MAIN_FORM=$E2E_SOURCE_ROOT/program/List.form
readonly E2E_OPTIONS_FORM=$E2E_SOURCE_ROOT/program/Pytanko.form

# Sets control_box to "LEFT TOP WIDTH HEIGHT" of the control NAME in the
# layout FORM, in its window's client area: a control inside another one (a
# group box, say) is placed from that one's corner.
control_box=
e2e_control_box() {
    local form=$1 name=$2
    [[ -f "$form" ]] || e2e_fail "no layout $form"
    control_box=$(awk -v name="$name" '
        { line = $0; sub(/^[ \t]+/, "", line); sub(/[ \t\r]+$/, "", line) }
        line ~ /^(object|inherited|inline) / {
            depth++
            id = line; sub(/^[a-z]+ /, "", id); sub(/:.*/, "", id)
            names[depth] = id; left[depth] = top[depth] = width[depth] = height[depth] = 0
            next
        }
        line ~ /^(Left|Top|Width|Height) = -?[0-9]+$/ {
            split(line, part, " = ")
            if (part[1] == "Left") left[depth] = part[2]
            else if (part[1] == "Top") top[depth] = part[2]
            else if (part[1] == "Width") width[depth] = part[2]
            else height[depth] = part[2]
            next
        }
        line == "end" {
            # The window itself (depth 1) is left out: its Left and Top are
            # its place on the screen.
            if (depth > 1 && names[depth] == name) {
                x = left[depth]; y = top[depth]
                for (d = 2; d < depth; d++) { x += left[d]; y += top[d] }
                print x, y, width[depth], height[depth]
                exit
            }
            depth--
        }' "$form")
    [[ -n "$control_box" ]] || e2e_fail "no control $name in $form"
}

# Sets control_centre to "X Y", the middle of the control NAME of the layout
# FORM in its window's client area: e2e_control_centre FORM NAME
control_centre=
e2e_control_centre() {
    local left top width height
    e2e_control_box "$1" "$2"
    read -r left top width height <<<"$control_box"
    control_centre="$((left + width / 2)) $((top + height / 2))"
}

# Clicks the middle of the control NAME of window WID, laid out by FORM.
e2e_click_control() {
    local wid=$1 x y
    e2e_control_centre "$2" "$3"
    read -r x y <<<"$control_centre"
    e2e_click "$wid" "$x" "$y"
}

# Sets dark_count for the main window's button NAME: 3 pixels in from its
# edges the bevel stays out and only the caption is left, black when the
# button is enabled and grey when not.
e2e_caption_dark_pixels() {
    local left top width height
    e2e_control_box "$E2E_MAIN_FORM" "$1"
    read -r left top width height <<<"$control_box"
    e2e_dark_pixels "$MAIN" $((left + 3)) $((top + 3)) $((width - 6)) $((height - 6))
}

# ---- Korvatin's own steps ---------------------------------------------------------
# The main window's buttons by their names in its layout.
readonly E2E_LOAD=Button1 E2E_CONVERT=Button2 E2E_SAVE=Button3 E2E_ABOUT=Button4
readonly E2E_CLOSE=Button5

# Presses the main window's button NAME: e2e_press WID NAME
e2e_press() {
    e2e_click_control "$1" "$E2E_MAIN_FORM" "$2"
}

# Types a full path into the file dialog titled TITLE and accepts it with
# Enter. A COMMAND after the path runs, with the dialog's window id added,
# once the path is typed, before it is accepted:
# e2e_choose_file TITLE PATH [COMMAND...]
e2e_choose_file() {
    local title=$1 path=$2 dialog
    shift 2
    e2e_wait_window "^$title\$"
    dialog=$found_window
    # The file name field has the focus; whatever it holds is replaced.
    e2e_key "$dialog" ctrl+a
    e2e_type "$dialog" "$path"
    (($# == 0)) || "$@" "$dialog"
    e2e_key "$dialog" Return
    e2e_wait_gone "$dialog"
}

# The texts of the dialog titled TITLE as a screen reader reads them, one
# "role|name" a line: its labels and buttons, its file list left out, whose
# rows are the folder's files, not Qt's texts. Sets dialog_texts.
dialog_texts=
e2e_dialog_texts() {
    local title=$1 window
    e2e_a11y_find_app
    dialog_texts=
    for window in $(e2e_a11y_children /org/a11y/atspi/accessible/root); do
        [[ "$(e2e_a11y_name "$window")" == "$title" ]] && dialog_texts=$(e2e_describe "$window")
    done
    [[ -n "$dialog_texts" ]] || e2e_fail "no window named $title in the accessibility tree"
}
e2e_describe() {
    local object=$1 role child
    role=$(e2e_a11y_role "$object")
    printf '%s|%s\n' "$role" "$(e2e_a11y_name "$object")"
    [[ "$role" == @(table|tree table|list|tree|combo box) ]] && return 0
    for child in $(e2e_a11y_children "$object"); do
        e2e_describe "$child"
    done
}

# Fails unless the dialog titled TITLE has each "role|name" line given.
e2e_expect_dialog_texts() {
    local title=$1 line
    shift
    e2e_dialog_texts "$title"
    for line in "$@"; do
        grep -qxF -- "$line" <<<"$dialog_texts" ||
            e2e_fail "the dialog '$title' has no '$line'; it has: $(tr '\n' ';' <<<"$dialog_texts")"
    done
}

# The Polish texts that both file dialogs show, besides the accepting button.
readonly E2E_FILE_DIALOG_TEXTS=("label|Szukaj w:" "label|Nazwa pliku:" "label|Pliki rodzaju:"
    "push button|Anuluj")

# The file dialogs' titles, those of a Polish desktop's own dialogs.
readonly E2E_OPEN_TITLE="Otwórz" E2E_SAVE_TITLE="Zapisz jako"

# Wczytaj...: picks the playlist in the open dialog; a COMMAND runs as
# e2e_choose_file runs it: e2e_load PATH [COMMAND...]
e2e_load() {
    e2e_press "$MAIN" "$E2E_LOAD"
    e2e_choose_file "$E2E_OPEN_TITLE" "$@"
    # The rest of Load (the playlist read, Konwertuj enabled) runs after the
    # dialog has gone; a click before its end would find Konwertuj disabled.
    e2e_settle
}

# Zapisz  listę...: saves the list under the path typed into the save
# dialog; a COMMAND runs as e2e_choose_file runs it: e2e_save PATH [COMMAND...]
e2e_save() {
    e2e_press "$MAIN" "$E2E_SAVE"
    e2e_choose_file "$E2E_SAVE_TITLE" "$@"
    # Saving happens once the dialog has closed, before the next event.
    e2e_settle
}

# Zapisz  listę...: accepts the name that the save dialog proposes, with Enter.
e2e_save_proposed() {
    local dialog
    e2e_press "$MAIN" "$E2E_SAVE"
    e2e_wait_window "^$E2E_SAVE_TITLE\$"
    dialog=$found_window
    e2e_key "$dialog" Return
    e2e_wait_gone "$dialog"
    e2e_settle
}

# Konwertuj: opens the options window and sets found_window to it.
e2e_open_options() {
    e2e_press "$MAIN" "$E2E_CONVERT"
    e2e_wait_window '^Opcje konwertowania$'
}

# Replaces the start number in the options window's field: a click into it,
# then End and Backspace over what is there, as a person would.
e2e_enter_start_number() {
    local options=$1 number=$2
    e2e_click_control "$options" "$E2E_OPTIONS_FORM" CSpinEdit1
    e2e_key "$options" End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace \
        BackSpace BackSpace BackSpace BackSpace BackSpace
    e2e_type "$options" "$number"
}

# OK in the options window; the conversion ends with a message box titled
# Korvatin, which this checks and closes with Enter. A COMMAND runs, with
# the box's window id added, before it is closed:
# e2e_convert_ok OPTIONS [COMMAND...]
e2e_convert_ok() {
    local options=$1 box
    shift
    e2e_click_control "$options" "$E2E_OPTIONS_FORM" Button1
    e2e_wait_window '^Korvatin$' "$MAIN"
    box=$found_window
    e2e_message_text Korvatin
    [[ "$message_text" == ">> Skończyłem swoją robotę <<" ]] ||
        e2e_fail "the conversion ended with the message '$message_text'"
    (($# == 0)) || "$@" "$box"
    e2e_key "$box" Return
    e2e_wait_gone "$box"
    e2e_visible "$options" && e2e_fail "the options window is still shown after the conversion"
    return 0
}

# Waits for an error box titled Korvatin, checks its text and closes it.
e2e_expect_error() {
    local want=$1 box
    e2e_wait_window '^Korvatin$' "$MAIN"
    box=$found_window
    e2e_message_text Korvatin
    [[ "$message_text" == "$want" ]] ||
        e2e_fail "the message box says '$message_text', expected '$want'"
    e2e_log "message box: $message_text"
    e2e_key "$box" Return
    e2e_wait_gone "$box"
}

# ---- Under a window manager ----------------------------------------------------------

# Starts openbox on the test's display and waits until it manages windows.
e2e_start_window_manager() {
    command -v openbox >/dev/null || e2e_fail "openbox is not installed"
    openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
    wm_pid=$!
    local limit
    limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        e2e_before "$limit" || e2e_fail "openbox did not start"
        sleep 0.05
    done
}
wm_pid=

# The window's WM_STATE as the window manager keeps it: Normal, Iconic, or
# nothing for a window that was never shown.
e2e_wm_state() {
    xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p'
}

# Waits until the window's WM_STATE is STATE: e2e_wait_wm_state WID STATE WHAT
e2e_wait_wm_state() {
    local wid=$1 want=$2 what=$3 limit
    limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
    until [[ "$(e2e_wm_state "$wid")" == "$want" ]]; do
        e2e_before "$limit" || e2e_fail "$what is '$(e2e_wm_state "$wid")', not $want"
        sleep 0.05
    done
}

# Whether the window manager lets the window be maximised.
e2e_maximisable() {
    xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | grep -q _NET_WM_ACTION_MAXIMIZE
}

# Whether a task bar leaves the window out.
e2e_skips_task_bar() {
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_SKIP_TASKBAR
}

# Sets task_bar to the windows that a task bar lists, as decimal ids
# separated by spaces: those that the window manager manages
# (_NET_CLIENT_LIST), hidden ones included, less those kept off it.
task_bar=
e2e_task_bar() {
    local id listed=()
    for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr -d ','); do
        e2e_skips_task_bar "$id" || listed+=($((id)))
    done
    task_bar=${listed[*]}
}

# Fails unless the main window is the one window on the task bar, once the
# window manager has taken what was just shown: e2e_expect_one_entry WHAT
e2e_expect_one_entry() {
    local what=$1 limit id titles
    limit=$(e2e_deadline "$E2E_SHORT_TIMEOUT")
    while :; do
        e2e_task_bar
        [[ "$task_bar" == "$MAIN" ]] && break
        if ! e2e_before "$limit"; then
            titles=
            for id in $task_bar; do
                titles+=" '$(xdo getwindowname "$id" 2>/dev/null)'"
            done
            e2e_fail "$what: the task bar lists${titles:- nothing}, not the main window alone"
        fi
        sleep 0.05
    done
    e2e_log "$what: one task-bar entry, the main window's"
}

# The window that the window's WM_TRANSIENT_FOR names, as a decimal id.
e2e_transient_for() {
    local id
    id=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | grep -o '0x[0-9a-fA-F]*')
    [[ -n "$id" ]] && echo $((id))
}

# Fails unless the file dialog WID, titled TITLE, is transient for the main
# window, its frame inside the screen: e2e_expect_file_dialog TITLE WID
e2e_expect_file_dialog() {
    local title=$1 dialog=$2 transient
    [[ "$(xdo getwindowname "$dialog")" == "$title" ]] ||
        e2e_fail "window $dialog is not titled '$title'"
    transient=$(e2e_transient_for "$dialog")
    [[ "$transient" == "$MAIN" ]] ||
        e2e_fail "the dialog '$title' is transient for '${transient:-nothing}', not the main window"
    e2e_expect_inside_screen "$dialog" "the dialog '$title'"
    e2e_log "'$title' is transient for the main window, at $geometry inside the screen"
}

# Waits until the window is on the task bar (listed) or off it (skipped).
e2e_wait_task_bar() {
    local wid=$1 want=$2 what=$3 limit
    limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
    while :; do
        if e2e_skips_task_bar "$wid"; then
            [[ "$want" == skipped ]] && return 0
        else
            [[ "$want" == listed ]] && return 0
        fi
        e2e_before "$limit" || e2e_fail "$what is not $want on the task bar"
        sleep 0.05
    done
}

# Sets active_window to the window that the window manager says is active,
# as a decimal id like xdotool's.
active_window=
e2e_active_window() {
    local id
    id=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -o '0x[0-9a-fA-F]*')
    active_window=$((id))
}

# Waits until WID is the active window: e2e_wait_active WID WHAT
e2e_wait_active() {
    local wid=$1 what=$2 limit
    limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
    while :; do
        e2e_active_window
        [[ "$active_window" == "$wid" ]] && return 0
        e2e_before "$limit" || e2e_fail "$what is not the active window (window $active_window is)"
        sleep 0.05
    done
}

# ---- What a screen reader hears ------------------------------------------------------

# Starts a listener of the accessibility events of the types given, which
# writes them to FILE one a line (event_reader.py says how), and returns
# once the program knows of it: e2e_listen FILE TYPE...
e2e_listen() {
    local file=$1 limit
    shift
    AT_SPI_BUS_ADDRESS=$a11y_bus /usr/bin/python3 "$E2E_SOURCE_ROOT/tests/e2e/event_reader.py" \
        600 "$@" >"$file" 2>"$file.log" &
    e2e_helper_pids+=($!)
    limit=$(e2e_deadline "$E2E_SHORT_TIMEOUT")
    until grep -qx ready "$file"; do
        e2e_before "$limit" || e2e_fail "the event listener did not start: $(cat "$file.log")"
        sleep 0.05
    done
    # The program has heard of the listener once it answers a later question.
    e2e_settle
}

# Waits until FILE has a line that matches the extended regular expression,
# after the first SKIP lines, and sets heard_line to the first such line and
# heard_at to its number, for at most SECONDS (E2E_WINDOW_TIMEOUT unless
# given): e2e_wait_heard FILE SKIP REGEX WHAT [SECONDS]
heard_line=
heard_at=
e2e_wait_heard() {
    local file=$1 skip=$2 regex=$3 what=$4 seconds=${5:-$E2E_WINDOW_TIMEOUT} limit found
    limit=$(e2e_deadline "$seconds")
    while :; do
        found=$(awk -v skip="$skip" -v re="$regex" 'NR > skip && $0 ~ re { print NR "\t" $0; exit }' "$file")
        if [[ -n "$found" ]]; then
            heard_at=${found%%$'\t'*}
            heard_line=${found#*$'\t'}
            return 0
        fi
        e2e_before "$limit" ||
            e2e_fail "a screen reader heard no $what within $seconds s (events in $file)"
        sleep 0.05
    done
}

# The number of lines FILE holds now.
e2e_heard_count() { wc -l <"$1"; }

# Sets frame to "LEFT RIGHT TOP BOTTOM", the frame that the window manager
# draws around the window (_NET_FRAME_EXTENTS).
frame=
e2e_frame() {
    frame=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ',')
    [[ "$frame" =~ ^[0-9]+\ [0-9]+\ [0-9]+\ [0-9]+$ ]] ||
        e2e_fail "the window manager gives window $1 no frame: '$frame'"
}

# Checks that the window settles with the outer corner of the frame that
# the window manager draws at LEFT TOP: e2e_expect_frame_at WID LEFT TOP WHAT
e2e_expect_frame_at() {
    local wid=$1 left=$2 top=$3 what=$4 l t w h
    e2e_frame "$wid"
    read -r l _ t _ <<<"$frame"
    e2e_geometry "$wid"
    read -r _ _ w h <<<"$geometry"
    e2e_expect_geometry "$wid" $((left + l)) $((top + t)) "$w" "$h" "$what (frame $frame)"
}

# Checks that the window with its frame is centred on the screen.
e2e_expect_centred() {
    local wid=$1 what=$2 l r t b w h
    e2e_frame "$wid"
    read -r l r t b <<<"$frame"
    e2e_geometry "$wid"
    read -r _ _ w h <<<"$geometry"
    e2e_expect_frame_at "$wid" $(((E2E_SCREEN_W - w - l - r) / 2)) \
        $(((E2E_SCREEN_H - h - t - b) / 2)) "$what"
}

# ---- Results -------------------------------------------------------------------------

# Compares a file with the expected bytes, showing where they part.
e2e_expect_file() {
    local file=$1 expected=$2 what=$3
    [[ -f "$file" ]] || e2e_fail "$what: $file was not written"
    if ! cmp -s "$file" "$expected"; then
        echo "$e2e_name: $what: $file differs from what was expected:" >&2
        cmp "$file" "$expected" >&2
        diff <(od -c "$expected" | head -n 20) <(od -c "$file" | head -n 20) >&2
        e2e_fail "$what: wrong bytes in $file"
    fi
    e2e_log "$what: $(wc -c <"$file") bytes as expected"
}

e2e_pass() {
    e2e_app_running "before the test ended"
    e2e_log "PASS"
    exit 0
}
