# SPDX-License-Identifier: GPL-3.0-or-later
# Shared helpers of the end-to-end tests on a Wayland compositor, sourced
# after lib.sh. weston runs with its X11 back-end as a window of the test's
# own X server: that gives it a seat, the X server's pointer and keyboard,
# which xdotool drives (its headless back-end has none, and Qt 6.4 crashes
# there once a file dialog opens). Korvatin runs on Wayland itself, with the
# protocol written to its log (WAYLAND_DEBUG=1). Where its windows are is
# read from weston's own account of its scene (weston-debug scene-graph).
#
# A test sources lib.sh and this file and calls, in order:
#   e2e_setup NAME KORVATIN GRAB_WINDOW
#   e2e_start_display
#   e2e_start_weston                      weston inside the X server
#   e2e_start_bus
#   e2e_start_wayland_app                 Korvatin on weston, waits for it

# shellcheck shell=bash
# The tests use its constants and results; lib.sh sets what it reads.
# shellcheck disable=SC2034,SC2154
readonly E2E_WAYLAND_SOCKET=wayland-korvatin E2E_WESTON_MARGIN=16
# The X window that weston shows its screen in, and where it is.
weston_window=
weston_x=0
weston_y=0
# Results of the helpers below.
surface=
client_area=

e2e_start_weston() {
    local tool
    for tool in weston weston-debug; do
        command -v "$tool" >/dev/null 2>&1 ||
            e2e_fail "'$tool' is not installed; run scripts/setup.sh test"
    done
    # --debug offers the scene graph; --idle-time=0 keeps the screen from
    # locking while a test runs.
    # A margin of the X screen is left outside weston, for the pointer to
    # leave it and come back (see e2e_click_screen).
    weston --backend=x11-backend.so --socket="$E2E_WAYLAND_SOCKET" \
        --width=$((E2E_SCREEN_W - E2E_WESTON_MARGIN)) --height=$((E2E_SCREEN_H - E2E_WESTON_MARGIN)) \
        --idle-time=0 --no-config --debug >"$workdir/weston.log" 2>&1 &
    e2e_helper_pids+=($!)
    local limit
    limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
    until [[ -S "$XDG_RUNTIME_DIR/$E2E_WAYLAND_SOCKET" ]] &&
        e2e_weston_scene | grep -q 'panel for output'; do
        if ! e2e_before "$limit"; then
            cat "$workdir/weston.log" >&2
            e2e_fail "weston did not start within ${E2E_WINDOW_TIMEOUT} s"
        fi
        sleep 0.1
    done
    weston_window=$(xdo search --class '^Weston Compositor$' 2>/dev/null | head -n 1)
    [[ -n "$weston_window" ]] || e2e_fail "weston has no window on $DISPLAY"
    e2e_geometry "$weston_window"
    read -r weston_x weston_y _ _ <<<"$geometry"
    # Keys go to weston, which hands them to its active window.
    e2e_focus "$weston_window"
    e2e_log "weston on $E2E_WAYLAND_SOCKET, in window $weston_window"
}

e2e_weston_scene() {
    WAYLAND_DISPLAY=$E2E_WAYLAND_SOCKET timeout 10 weston-debug scene-graph 2>/dev/null
}

# The frame that Qt draws around a window where the compositor draws none:
# 3 pixels at the sides and bottom, a title bar of 30 at the top.
readonly E2E_QT_FRAME_SIDE=3 E2E_QT_FRAME_TOP=30

# The program's windows on weston's screen, one a line, topmost first:
# "SURFACE LEFT TOP RIGHT BOTTOM TITLE", the box being the whole surface,
# Qt's frame included.
e2e_wayland_windows() {
    e2e_weston_scene | awk -v pid="$app_pid" '
        /role xdg_toplevel, PID / {
            window = ""
            if (index($0, "PID " pid ",") == 0) next
            line = $0
            sub(/.*surface ID /, "", line); id = line; sub(/,.*/, "", id)
            title = $0
            sub(/.*top-level window \047/, "", title); sub(/\047 of [^\047]*$/, "", title)
            window = id
            next
        }
        window != "" && /position: \(/ {
            box = $0; gsub(/[^0-9]+/, " ", box)
            print window, box, title
            window = ""
        }' | sed 's/  */ /g; s/^ //'
}

# Waits for a window of the program titled TITLE, other than the surfaces
# listed after it, and sets surface and client_area ("X Y WIDTH HEIGHT" on
# the X screen).
e2e_wait_wayland_window() {
    local title=$1 limit id left top right bottom name
    shift
    limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
    while e2e_before "$limit"; do
        e2e_app_running "while the window '$title' was awaited"
        while read -r id left top right bottom name; do
            [[ "$name" == "$title" && " $* " != *" $id "* ]] || continue
            surface=$id
            client_area="$((weston_x + left + E2E_QT_FRAME_SIDE)) $((weston_y + top + E2E_QT_FRAME_TOP))"
            client_area+=" $((right - left - 2 * E2E_QT_FRAME_SIDE))"
            client_area+=" $((bottom - top - E2E_QT_FRAME_TOP - E2E_QT_FRAME_SIDE))"
            return 0
        done < <(e2e_wayland_windows)
        sleep 0.1
    done
    e2e_fail "no window titled '$title' on weston within ${E2E_WINDOW_TIMEOUT} s"
}

# Whether the surface is on weston's screen (not hidden nor minimised).
e2e_wayland_shown() {
    e2e_wayland_windows | grep -q "^$1 "
}

e2e_wait_wayland_gone() {
    local id=$1 what=$2 limit
    limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
    while e2e_wayland_shown "$id"; do
        e2e_before "$limit" || e2e_fail "$what is still on the screen ${E2E_WINDOW_TIMEOUT} s later"
        sleep 0.1
    done
}

# Clicks at X Y of the screen, which is LOCAL_X LOCAL_Y of one of the
# program's surfaces, once the program has been told that the pointer is
# there: weston can miss a motion while it starts, and a click then lands
# where it last saw the pointer.
e2e_click_screen() {
    local x=$1 y=$2 local_x=$3 local_y=$4 limit seen step=0
    limit=$(e2e_deadline "$E2E_SHORT_TIMEOUT")
    while :; do
        # Out of weston's window and back in: weston takes the pointer's
        # place afresh as it enters.
        if ((step > 0)); then
            xdo mousemove $((E2E_SCREEN_W - 1)) $((E2E_SCREEN_H - 1)) ||
                e2e_fail "xdotool could not move the pointer"
        fi
        xdo mousemove "$x" "$y" || e2e_fail "xdotool could not move the pointer"
        seen=$(grep -E 'wl_pointer@[0-9]+\.(enter|motion)\(' "$workdir/protocol.log" | tail -n 1)
        [[ "$seen" == *", $local_x.00000000, $local_y.00000000)" ]] && break
        e2e_before "$limit" ||
            e2e_fail "the program was not told of the pointer at ($x, $y): ${seen:-nothing}"
        sleep 0.1
        ((step++))
    done
    xdo click 1 || e2e_fail "xdotool could not click"
}

# Clicks the middle of the control NAME of the window titled TITLE, laid
# out by FORM.
e2e_wayland_click_control() {
    local title=$1 form=$2 name=$3 left top cx cy
    e2e_wait_wayland_window "$title"
    read -r left top _ _ <<<"$client_area"
    e2e_control_centre "$form" "$name"
    read -r cx cy <<<"$control_centre"
    e2e_click_screen $((left + cx)) $((top + cy)) $((E2E_QT_FRAME_SIDE + cx)) \
        $((E2E_QT_FRAME_TOP + cy))
}

# Presses keys in whichever window weston has made active.
e2e_wayland_key() {
    xdo key --delay 20 "$@" || e2e_fail "xdotool could not press $*"
}
e2e_wayland_type() {
    xdo type --delay 5 -- "$1" || e2e_fail "xdotool could not type"
}

# What the sanitizers' run adds to Korvatin's settings on Wayland. Mesa's
# EGL driver, which Qt's Wayland platform starts, keeps what it allocates
# to the end of the process, from a module it unloads before LeakSanitizer
# reports; only a full unwinding of the allocation reaches the frame of
# libEGL_mesa that tests/sanitizer/lsan.supp passes over.
e2e_wayland_sanitizer_options() {
    if [[ -n "${ASAN_OPTIONS:-}" ]]; then
        echo "ASAN_OPTIONS=$ASAN_OPTIONS:fast_unwind_on_malloc=0"
    fi
}

# Korvatin on the test's compositor, natively on Wayland; app_pid is its
# process. Its output, with the protocol, goes to protocol.log, kept for a
# look when a test fails.
e2e_launch_on_wayland() {
    (
        cd "$workdir" || exit 1
        # shellcheck disable=SC2046 # the options are words without spaces
        exec env QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$E2E_WAYLAND_SOCKET" WAYLAND_DEBUG=1 \
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 $(e2e_wayland_sanitizer_options) "$e2e_exe" "$@"
    ) >"$workdir/protocol.log" 2>&1 &
    app_pid=$!
}

# The same on weston, waiting for its main window.
e2e_start_wayland_app() {
    e2e_launch_on_wayland "$@"
    e2e_wait_wayland_window Korvatin
    MAIN=$surface
    e2e_log "main window: surface $MAIN"
}

# The xdg_toplevels that the program made, in order, one a line, from its
# protocol log: "NUMBER|TITLE|PARENT", PARENT being the number of its
# transient parent, or empty. The log's object ids are used again once
# freed, so each is read as the log goes.
e2e_toplevels_and_parents() {
    awk '
        function object(text, prefix) {
            sub(".*" prefix, "", text); sub(/[^0-9].*/, "", text)
            return text
        }
        / -> xdg_surface@[0-9]+\.get_toplevel\(new id xdg_toplevel@[0-9]+\)/ {
            count++
            current[object($0, "new id xdg_toplevel@")] = count
            next
        }
        / -> xdg_toplevel@[0-9]+\.set_parent\(xdg_toplevel@[0-9]+\)/ {
            parents[current[object($0, " -> xdg_toplevel@")]] = current[object($0, "set_parent\\(xdg_toplevel@")]
            next
        }
        / -> xdg_toplevel@[0-9]+\.set_title\(/ {
            title = $0; sub(/.*set_title\("/, "", title); sub(/"\)[^)]*$/, "", title)
            titles[current[object($0, " -> xdg_toplevel@")]] = title
        }
        END { for (i = 1; i <= count; i++) print i "|" titles[i] "|" parents[i] }
    ' "$workdir/protocol.log"
}

# ---- KWin -----------------------------------------------------------------------------
# KWin runs on a virtual screen, with no X server and no input devices: the
# program's buttons are pressed through the accessibility tree, and what a
# task bar would do is done by KWin's own scripting, which also reports
# KWin's view of the windows. It needs the test's session bus.

# KWin as Debian installs it carries a file capability; where the process may
# not take it (as in a container), the dynamic loader starts it, which
# leaves file capabilities aside, and KWin is told that its platform plugin
# is its own although its executable's name is not kwin_wayland then.
e2e_start_kwin() {
    local kwin loader=()
    kwin=$(command -v kwin_wayland) || e2e_fail "'kwin_wayland' is not installed; run scripts/setup.sh test"
    if ! "$kwin" --version >/dev/null 2>&1; then
        loader=("$(ldd "$kwin" | awk '/ld-linux/ { print $1 }')")
        [[ -x "${loader[0]}" ]] || e2e_fail "kwin_wayland cannot be started here"
    fi
    KWIN_FORCE_OWN_QPA=1 "${loader[@]}" "$kwin" --virtual --no-lockscreen \
        --socket "$E2E_WAYLAND_SOCKET" --width "$E2E_SCREEN_W" --height "$E2E_SCREEN_H" \
        >"$workdir/kwin.log" 2>&1 &
    e2e_helper_pids+=($!)
    local limit
    limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
    until [[ -S "$XDG_RUNTIME_DIR/$E2E_WAYLAND_SOCKET" ]] &&
        timeout 10 gdbus introspect --session --dest org.kde.KWin --object-path /Scripting \
            >/dev/null 2>&1; do
        if ! e2e_before "$limit"; then
            cat "$workdir/kwin.log" >&2
            e2e_fail "KWin did not start within ${E2E_WINDOW_TIMEOUT} s"
        fi
        sleep 0.1
    done
    e2e_log "KWin on $E2E_WAYLAND_SOCKET"
}

kwin_scripts=0
# Runs a KWin script, given as text, and sets kwin_output to what it
# printed, one line per print().
kwin_output=
e2e_kwin_script() {
    local name file marker limit
    kwin_scripts=$((kwin_scripts + 1))
    name=korvatin-test-$kwin_scripts
    marker="end of $name"
    file=$workdir/$name.js
    printf 'print("start of %s");\n%s\nprint("%s");\n' "$name" "$1" "$marker" >"$file"
    timeout 10 gdbus call --session --dest org.kde.KWin --object-path /Scripting \
        --method org.kde.kwin.Scripting.loadScript "$file" "$name" >/dev/null ||
        e2e_fail "KWin did not take the script $file"
    timeout 10 gdbus call --session --dest org.kde.KWin --object-path /Scripting \
        --method org.kde.kwin.Scripting.start >/dev/null || e2e_fail "KWin did not run $file"
    limit=$(e2e_deadline "$E2E_SHORT_TIMEOUT")
    until grep -q "^js: $marker\$" "$workdir/kwin.log"; do
        e2e_before "$limit" || e2e_fail "KWin's script $file did not finish"
        sleep 0.05
    done
    kwin_output=$(sed -n "/^js: start of $name\$/,/^js: $marker\$/p" "$workdir/kwin.log" |
        sed '1d;$d;s/^js: //')
    timeout 10 gdbus call --session --dest org.kde.KWin --object-path /Scripting \
        --method org.kde.kwin.Scripting.unloadScript "$name" >/dev/null
}

# Sets kwin_output to the program's windows as KWin has them, one a line:
# "TITLE|minimised|transient for|active", minimised and active being
# true or false, and "transient for" the title of the window it belongs to.
e2e_kwin_windows() {
    e2e_kwin_script "for (const w of workspace.clientList()) {
    if (w.pid != $app_pid) continue;
    print(w.caption + \"|\" + w.minimized + \"|\" + (w.transientFor ? w.transientFor.caption : \"\")
          + \"|\" + (workspace.activeClient === w));
}"
}

# Waits until KWin has the window titled TITLE in STATE, a line of
# e2e_kwin_windows without its title: e2e_wait_kwin_window TITLE STATE WHAT
e2e_wait_kwin_window() {
    local title=$1 state=$2 what=$3 limit
    limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
    while :; do
        e2e_kwin_windows
        grep -qxF -- "$title|$state" <<<"$kwin_output" && return 0
        e2e_before "$limit" ||
            e2e_fail "$what: KWin has not '$title|$state' but:"$'\n'"$kwin_output"
        sleep 0.2
    done
}

# Sets the minimised state of the window titled TITLE, as a task bar does.
e2e_kwin_minimise() {
    e2e_kwin_script "for (const w of workspace.clientList())
    if (w.pid == $app_pid && w.caption == \"$1\") w.minimized = $2;"
}

# Makes the window titled TITLE the active one, as a click on its task-bar
# entry does; a minimised window is restored.
e2e_kwin_activate() {
    e2e_kwin_script "for (const w of workspace.clientList())
    if (w.pid == $app_pid && w.caption == \"$1\") workspace.activeClient = w;"
}

# Presses the button named NAME in the window titled TITLE through the
# accessibility tree, as a screen reader's user can.
e2e_a11y_press() {
    local title=$1 name=$2 window control
    e2e_a11y_find_app
    for window in $(e2e_a11y_children /org/a11y/atspi/accessible/root); do
        [[ "$(e2e_a11y_name "$window")" == "$title" ]] || continue
        for control in $(e2e_a11y_children "$window"); do
            [[ "$(e2e_a11y_name "$control")" == "$name" ]] || continue
            e2e_a11y_call "$control" org.a11y.atspi.Action.DoAction 0 >/dev/null ||
                e2e_fail "'$name' in '$title' could not be pressed"
            return 0
        done
    done
    e2e_fail "no button '$name' in a window '$title'"
}

# Waits until the accessibility tree has a window of the program titled TITLE
# and sets a11y_window to its path.
a11y_window=
e2e_a11y_wait_window() {
    local title=$1 limit window
    e2e_a11y_find_app
    limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
    while e2e_before "$limit"; do
        for window in $(e2e_a11y_children /org/a11y/atspi/accessible/root); do
            if [[ "$(e2e_a11y_name "$window")" == "$title" ]]; then
                a11y_window=$window
                return 0
            fi
        done
        sleep 0.1
    done
    e2e_fail "no window titled '$title' in the accessibility tree within ${E2E_WINDOW_TIMEOUT} s"
}

# Checks where the window titled TITLE has the control named NAME, laid out
# by FORM as CONTROL: at its place in the client area, moved by LEFT TOP, the
# frame that the program draws around the client area where it draws one.
# Read from the accessibility tree, which counts from the window's corner:
#   e2e_expect_control_at TITLE NAME FORM CONTROL LEFT TOP
e2e_expect_control_at() {
    local title=$1 name=$2 form=$3 id=$4 left=$5 top=$6 control reply x y
    e2e_a11y_wait_window "$title"
    e2e_control_box "$form" "$id"
    read -r x y _ _ <<<"$control_box"
    for control in $(e2e_a11y_children "$a11y_window"); do
        [[ "$(e2e_a11y_name "$control")" == "$name" ]] || continue
        # Coordinates counted from the window (ATSPI_COORD_TYPE_WINDOW).
        reply=$(e2e_a11y_call "$control" org.a11y.atspi.Component.GetExtents 1) ||
            e2e_fail "the accessibility tree gives no place for '$name' in '$title'"
        read -r reply <<<"$(grep -oE -- '-?[0-9]+' <<<"$reply" | head -n 2 | tr '\n' ' ')"
        [[ "$reply" == "$((x + left)) $((y + top))" ]] ||
            e2e_fail "'$name' stands at ($reply) in '$title', not at ($((x + left)) $((y + top)))"
        return 0
    done
    e2e_fail "no control '$name' in a window '$title'"
}

# ---- mutter -----------------------------------------------------------------------------
# GNOME's compositor as Debian ships it, on a virtual screen, with no
# display and no input devices of its own: it starts XWayland, as a GNOME
# session does, and the program runs there on X11, its default on such a
# desktop. xdotool drives XWayland as it drives Xvfb. It needs the test's
# session bus.

# Starts mutter and sets DISPLAY and XAUTHORITY to its XWayland.
e2e_start_mutter() {
    command -v mutter >/dev/null 2>&1 || e2e_fail "'mutter' is not installed; run scripts/setup.sh test"
    mutter --headless --wayland --virtual-monitor "${E2E_SCREEN_W}x${E2E_SCREEN_H}" \
        --wayland-display="$E2E_WAYLAND_SOCKET" --sm-disable >"$workdir/mutter.log" 2>&1 &
    e2e_helper_pids+=($!)
    local limit number="" auth
    limit=$(e2e_deadline "$E2E_WINDOW_TIMEOUT")
    while :; do
        # mutter picks a free X display number itself and says which.
        number=$(sed -n 's/.*Using public X11 display :\([0-9][0-9]*\).*/\1/p' "$workdir/mutter.log")
        auth=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.mutter-Xwaylandauth.*' -print -quit)
        if [[ -n "$number" && -n "$auth" ]] &&
            DISPLAY=:$number XAUTHORITY=$auth xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null |
            grep -q 'window id'; then
            break
        fi
        if ! e2e_before "$limit"; then
            cat "$workdir/mutter.log" >&2
            e2e_fail "mutter did not start with XWayland within ${E2E_WINDOW_TIMEOUT} s"
        fi
        sleep 0.1
    done
    export DISPLAY=:$number XAUTHORITY=$auth
    e2e_log "mutter on $E2E_WAYLAND_SOCKET, XWayland on $DISPLAY"
}

# Whether the window manager has the window hidden (minimised, or with the
# window it belongs to); a compositing one keeps such windows mapped.
e2e_hidden() {
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_HIDDEN
}
