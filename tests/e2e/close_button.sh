#!/usr/bin/env bash
# End-to-end check under a real X server (Xvfb, no window manager):
# Korvatin's main window opens centred on the screen with the right size, and a
# real mouse click on "Zamknij" closes the program with exit code 0.
#
# Usage: close_button.sh /path/to/korvatin
set -uo pipefail

readonly SCREEN_W=1280 SCREEN_H=1024
# The main window's outer size and the frame the program accounts for when no
# window manager draws one: 4 pixels at the sides and bottom, 23 at the top.
readonly OUTER_W=680 OUTER_H=535 FRAME_SIDE=4 FRAME_TOP=23
readonly EXPECT_X=$(( (SCREEN_W - OUTER_W) / 2 + FRAME_SIDE ))
readonly EXPECT_Y=$(( (SCREEN_H - OUTER_H) / 2 + FRAME_TOP ))
readonly EXPECT_W=$(( OUTER_W - 2 * FRAME_SIDE ))
readonly EXPECT_H=$(( OUTER_H - FRAME_TOP - FRAME_SIDE ))
# Centre of the "Zamknij" button (left 584, top 472, 75 x 25) in client coordinates.
readonly CLOSE_X=$(( 584 + 37 )) CLOSE_Y=$(( 472 + 12 ))

readonly WINDOW_TIMEOUT=20 GEOMETRY_TIMEOUT=5 EXIT_TIMEOUT=10 XVFB_TIMEOUT=10

exe=${1:-}
workdir=
xvfb_pid=
app_pid=

fail() {
    echo "e2e_close_button: FAIL: $*" >&2
    if [[ -n "$workdir" && -s "$workdir/korvatin.log" ]]; then
        echo "---- korvatin output ----" >&2
        cat "$workdir/korvatin.log" >&2
        echo "-------------------------" >&2
    fi
    exit 1
}

# shellcheck disable=SC2317  # called through the EXIT trap
cleanup() {
    if [[ -n "$app_pid" ]] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
    fi
    if [[ -n "$xvfb_pid" ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    if [[ -n "$workdir" ]]; then
        rm -rf "$workdir"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Seconds since an arbitrary point, with fractions, for polling deadlines.
now() { date +%s.%N; }
before() { awk -v a="$(now)" -v b="$1" 'BEGIN { exit !(a < b) }'; }
deadline() { awk -v a="$(now)" -v s="$1" 'BEGIN { printf "%.3f", a + s }'; }

[[ -n "$exe" ]] || fail "usage: $0 /path/to/korvatin"
[[ -f "$exe" && -x "$exe" ]] || fail "executable not found: $exe"
exe=$(realpath "$exe") || fail "cannot resolve the path $exe"
for tool in Xvfb xdpyinfo xdotool; do
    command -v "$tool" >/dev/null 2>&1 ||
        fail "'$tool' is not installed; run scripts/setup.sh"
done

workdir=$(mktemp -d "${TMPDIR:-/tmp}/korvatin-e2e.XXXXXX") || fail "cannot make a temporary folder"

# ---- Start a private X server on a free display ----------------------------
display=
n=$(( 90 + $$ % 50 ))
for (( tries = 0; tries < 100; tries++, n++ )); do
    if [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; then
        continue
    fi
    Xvfb ":$n" -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -noreset -nolisten tcp \
        >"$workdir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    limit=$(deadline "$XVFB_TIMEOUT")
    while kill -0 "$xvfb_pid" 2>/dev/null && before "$limit"; do
        if xdpyinfo -display ":$n" >/dev/null 2>&1; then
            display=":$n"
            break
        fi
        sleep 0.05
    done
    [[ -n "$display" ]] && break
    # This number was taken meanwhile, or the server did not come up: try the next.
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
done
if [[ -z "$display" ]]; then
    cat "$workdir/xvfb.log" >&2 2>/dev/null
    fail "could not start Xvfb on any display from :$(( 90 + $$ % 50 ))"
fi
echo "e2e_close_button: Xvfb on $display"

# ---- Start Korvatin ---------------------------------------------------------
# The program takes no arguments: a file name and Qt's own options are
# ignored, so the same empty window must appear on this display.
mkdir -m 700 "$workdir/runtime" || fail "cannot make a runtime folder"
printf 'C:\\a.mp3\n' >"$workdir/ignored.m3u"
(
    cd "$workdir" || exit 1
    exec env -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM=xcb \
        XDG_RUNTIME_DIR="$workdir/runtime" "$exe" -platform offscreen "$workdir/ignored.m3u"
) >"$workdir/korvatin.log" 2>&1 &
app_pid=$!

# ---- Wait for the visible main window ---------------------------------------
wid=
limit=$(deadline "$WINDOW_TIMEOUT")
while before "$limit"; do
    if ! kill -0 "$app_pid" 2>/dev/null; then
        wait "$app_pid"
        code=$?
        app_pid=
        fail "korvatin exited (code $code) before showing its window"
    fi
    mapfile -t found < <(DISPLAY=$display xdotool search --onlyvisible --name '^Korvatin$' 2>/dev/null)
    if (( ${#found[@]} > 1 )); then
        fail "expected one visible window named 'Korvatin', found ${#found[@]}: ${found[*]}"
    fi
    if (( ${#found[@]} == 1 )); then
        wid=${found[0]}
        break
    fi
    sleep 0.1
done
[[ -n "$wid" ]] || fail "no visible window named exactly 'Korvatin' within ${WINDOW_TIMEOUT} s"
echo "e2e_close_button: main window $wid"

# ---- Check it is centred, with the right client size -------------------------
# The geometry is polled briefly, because a program may place its window right
# after mapping it; the test fails if it never settles where expected.
expected="x=$EXPECT_X y=$EXPECT_Y w=$EXPECT_W h=$EXPECT_H"
seen=
limit=$(deadline "$GEOMETRY_TIMEOUT")
while :; do
    geometry=$(DISPLAY=$display xdotool getwindowgeometry --shell "$wid" 2>/dev/null) ||
        fail "cannot read the geometry of window $wid"
    X='' Y='' WIDTH='' HEIGHT=''
    while IFS='=' read -r key value; do
        case "$key" in
            X) X=$value ;;
            Y) Y=$value ;;
            WIDTH) WIDTH=$value ;;
            HEIGHT) HEIGHT=$value ;;
        esac
    done <<<"$geometry"
    seen="x=$X y=$Y w=$WIDTH h=$HEIGHT"
    [[ "$seen" == "$expected" ]] && break
    before "$limit" || fail "main window client area is at $seen, expected $expected" \
        "(outer ${OUTER_W}x${OUTER_H} centred on ${SCREEN_W}x${SCREEN_H})"
    sleep 0.1
done
echo "e2e_close_button: geometry ok ($seen)"

# ---- Click "Zamknij" with a real pointer event --------------------------------
kill -0 "$app_pid" 2>/dev/null || fail "korvatin exited before the click"
# No --sync: it waits for pointer motion and hangs when the pointer is already there.
DISPLAY=$display xdotool mousemove --window "$wid" "$CLOSE_X" "$CLOSE_Y" ||
    fail "xdotool could not move the pointer"
pointer=$(DISPLAY=$display xdotool getmouselocation --shell 2>/dev/null)
want_root="X=$(( EXPECT_X + CLOSE_X ))"$'\n'"Y=$(( EXPECT_Y + CLOSE_Y ))"
[[ "$pointer" == "$want_root"* ]] ||
    fail "pointer is not over the button: got ${pointer//$'\n'/ }, want ${want_root//$'\n'/ }"
DISPLAY=$display xdotool click 1 || fail "xdotool could not click"
echo "e2e_close_button: clicked 'Zamknij' at client ($CLOSE_X, $CLOSE_Y)"

# ---- The program must end, with exit code 0 ----------------------------------
limit=$(deadline "$EXIT_TIMEOUT")
while kill -0 "$app_pid" 2>/dev/null && before "$limit"; do
    sleep 0.05
done
if kill -0 "$app_pid" 2>/dev/null; then
    fail "korvatin still runs ${EXIT_TIMEOUT} s after the click on 'Zamknij'"
fi
wait "$app_pid"
code=$?
app_pid=
(( code == 0 )) || fail "korvatin exited with code $code after 'Zamknij', expected 0"

echo "e2e_close_button: PASS"
exit 0
