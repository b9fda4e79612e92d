#!/usr/bin/env bash
# Runs the viewer in a real X window and drives it as a user would: Xvfb is
# the screen, openbox the window manager, xdotool presses real keys (XTEST).
# Every screenshot stays in the artifacts folder; check_window_picture
# judges them.
#
#   drive_viewer_window.sh VIEWER CHECKER GLYPH ARTIFACTS
#
# Exits 0 when every step passes, 1 when any fails, 77 when Xvfb is missing.
# Steps go on after a failure where the next one does not depend on it, so
# one run shows every fault.
set -uo pipefail

viewer=$1 checker=$2 glyph=$3 artifacts=$4
here=$(cd "${0%/*}" && pwd)

readonly caption='Individual Daubechies Wavelets'
readonly client_size='618x538'
readonly designed_position='337,234'
# Generous limits for slow (sanitizer) builds on a busy machine; a passing
# step ends its wait as soon as it sees the expected state.
readonly start_limit=30 step_limit=10

if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed: skipping"
    exit 77
fi
for tool in openbox xdotool wmctrl xprop xwininfo import; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL $tool is not installed (scripts/install-deps installs it)"
        exit 1
    fi
done

faults=0
pass() { echo "ok   $*"; }
fault() {
    echo "FAIL $*"
    faults=$((faults + 1))
}

# True when the process is gone or only waits to be reaped.
has_exited() {
    local stat
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 0
    stat=${stat##*) }
    [[ ${stat%% *} == Z ]]
}

# wait_until SECONDS COMMAND...: polls COMMAND until it succeeds.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

xvfb_pid='' openbox_pid='' viewer_pid='' work=''
stop() {
    local pid=$1
    [[ -n $pid ]] || return 0
    if ! has_exited "$pid"; then
        kill "$pid" 2>/dev/null
        wait_until 5 has_exited "$pid" || kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
}
cleanup() {
    stop "$viewer_pid"
    stop "$openbox_pid"
    stop "$xvfb_pid"
    [[ -n $work ]] && rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

mkdir -p "$artifacts"
rm -f "$artifacts"/*.png "$artifacts"/*.log
work=$(mktemp -d)

# Nothing the programs write lands in the user's home, and nothing there
# changes what they do.
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI XAUTHORITY

# --- the screen: Xvfb picks a free display itself, so parallel runs never
# collide, and writes its number when it accepts connections.
exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
    >"$artifacts/xvfb.log" 2>&1 &
xvfb_pid=$!
exec {display_fd}>&-
display_known() { [[ $(wc -l <"$work/display") -ge 1 ]]; }
if ! wait_until "$start_limit" display_known; then
    fault "Xvfb did not start (see $artifacts/xvfb.log)"
    exit 1
fi
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

# --- the window manager.
openbox --config-file "$here/openbox-rc.xml" --sm-disable >"$artifacts/openbox.log" 2>&1 &
openbox_pid=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
if ! wait_until "$start_limit" wm_running; then
    fault "openbox did not start (see $artifacts/openbox.log)"
    exit 1
fi
# Keep the pointer off the window so that nothing is drawn hovered.
xdotool mousemove 0 0

# --- the viewer, found by its caption once the window manager frames it.
# In a sanitizer build its exit status also reports leaks; those of system
# libraries are suppressed.
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan-suppressions.txt:print_suppressions=0" \
    "$viewer" >"$artifacts/viewer.log" 2>&1 &
viewer_pid=$!
win=''
window_framed() {
    win=$(xdotool search --all --onlyvisible --pid "$viewer_pid" --name "^${caption}\$" 2>/dev/null | head -n 1)
    [[ -n $win ]] && xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
}
window_framed_or_viewer_gone() { has_exited "$viewer_pid" || window_framed; }
if ! wait_until "$start_limit" window_framed_or_viewer_gone; then
    fault "no framed window titled \"$caption\" within ${start_limit}s"
    exit 1
fi
if has_exited "$viewer_pid"; then
    wait "$viewer_pid"
    fault "the viewer ended (status $?) before its window appeared; its output:"
    cat "$artifacts/viewer.log"
    exit 1
fi
pass "window \"$caption\" is mapped and framed (id $win, $DISPLAY)"

# --- what the window manager sees.
client_geometry() {
    xwininfo -id "$win" | awk '
        /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF}
        END {print x, y, w, h}'
}
client_size_now() { client_geometry | awk '{print $3 "x" $4}'; }

read -r client_x client_y _ _ < <(client_geometry)
read -r extent_left _ extent_top _ < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
frame_position="$((client_x - extent_left)),$((client_y - extent_top))"
if [[ $(client_size_now) == "$client_size" && $frame_position == "$designed_position" ]]; then
    pass "the window opens at $designed_position with a $client_size client area"
else
    fault "the window opens at $frame_position with a $(client_size_now) client area," \
        "expected $designed_position and $client_size"
fi

hints=$(xprop -id "$win" WM_NORMAL_HINTS)
if grep -q "minimum size: ${client_size/x/ by }" <<<"$hints" &&
    grep -q "maximum size: ${client_size/x/ by }" <<<"$hints"; then
    pass "WM_NORMAL_HINTS: minimum = maximum = $client_size"
else
    fault "WM_NORMAL_HINTS do not fix the size at $client_size:"$'\n'"$hints"
fi

actions=$(xprop -id "$win" _NET_WM_ALLOWED_ACTIONS)
# The iconify button is not checked: openbox offers it whatever the window asks.
for action in _NET_WM_ACTION_RESIZE _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT; do
    if grep -qw -- "$action" <<<"$actions"; then
        fault "the window manager allows $action"
    else
        pass "the window manager does not allow $action"
    fi
done
if grep -qw _NET_WM_ACTION_CLOSE <<<"$actions"; then
    pass "the window manager allows _NET_WM_ACTION_CLOSE (the close box)"
else
    fault "the window manager does not allow _NET_WM_ACTION_CLOSE"
fi

# expect_picture NAME WHAT CHECKER-OPTIONS...: screenshots the client area
# until the checker accepts it; on time-out reports the checker's findings
# for the last one, which stays as ARTIFACTS/NAME.png.
expect_picture() {
    local name=$1 what=$2
    shift 2
    local shot="$artifacts/$name.png"
    looks_right() {
        timeout "$step_limit" import -window "$win" "png:$shot" 2>>"$artifacts/import.log" &&
            "$checker" "$shot" --glyph "$glyph" "$@" >"$work/findings" 2>&1
    }
    if wait_until "$step_limit" looks_right "$@"; then
        pass "$what"
    else
        fault "$what; picture $shot:"
        sed 's/^/       /' "$work/findings"
    fi
}
saved() { echo "$artifacts/$1.png"; }

expect_picture 01-start "first picture: order 1, coefficient 2, a square step" --haar 2

# --- resizing and maximising are refused. The window manager handles
# requests in order, so once the move that follows an attempt shows, the
# attempt has been dealt with.
moved_from() { [[ $(client_geometry | awk '{print $1 "," $2}') != "$1" ]]; }
attempt_then_move() { # X Y COMMAND...: the attempt, then a move to X,Y
    local x=$1 y=$2 before
    shift 2
    before=$(client_geometry | awk '{print $1 "," $2}')
    "$@"
    xdotool windowmove "$win" "$x" "$y"
    wait_until "$step_limit" moved_from "$before"
}

if attempt_then_move 100 100 xdotool windowsize "$win" 800 700 && [[ $(client_size_now) == "$client_size" ]]; then
    pass "a resize request (xdotool windowsize 800 700) leaves the client area at $client_size"
else
    fault "after a resize request the client area is $(client_size_now), expected $client_size"
fi

if attempt_then_move 200 150 wmctrl -i -r "$win" -b add,maximized_vert,maximized_horz &&
    [[ $(client_size_now) == "$client_size" ]] &&
    ! xprop -id "$win" _NET_WM_STATE | grep -q MAXIMIZED; then
    pass "a maximise request (wmctrl -b add,maximized_vert,maximized_horz) leaves it at $client_size"
else
    fault "after a maximise request the client area is $(client_size_now)," \
        "state $(xprop -id "$win" _NET_WM_STATE), expected $client_size, not maximised"
fi

# --- real key presses into the active window. Focus starts on SBarOrder;
# Tab moves it SBarOrder -> SBarCoeff -> BButExit -> SBarOrder.
if ! timeout "$step_limit" xdotool windowactivate --sync "$win"; then
    fault "could not activate the window"
fi
press() { xdotool key --delay 50 "$@"; }

press Tab Right
expect_picture 02-coefficient-3 "Tab, Right: coefficient 3, step in the first half, zero after" \
    --haar 3 --same order-label "$(saved 01-start)" --differs coeff-label "$(saved 01-start)"

press Prior
expect_picture 03-coefficient-2 "Page Up: back to coefficient 2, the first picture again" \
    --haar 2 --same chart "$(saved 01-start)" --same coeff-label "$(saved 01-start)"

press End
expect_picture 04-coefficient-1024 "End: coefficient 1024, a spike at the right end, four digits" \
    --haar 1024 --same order-label "$(saved 01-start)" --wider coeff-label "$(saved 01-start)"

press Tab Tab End
expect_picture 05-order-30 "Tab, Tab (via Exit back to SBarOrder), End: order 30, two digits" \
    --same coeff-label "$(saved 04-coefficient-1024)" --wider order-label "$(saved 01-start)" \
    --differs chart "$(saved 04-coefficient-1024)"

press Left
expect_picture 06-order-29 "Left: order 29, curve and order label change" \
    --same coeff-label "$(saved 04-coefficient-1024)" --differs order-label "$(saved 05-order-30)" \
    --differs chart "$(saved 05-order-30)"

press Home
expect_picture 07-order-1 "Home: order 1 again, the coefficient-1024 picture again" \
    --haar 1024 --same chart "$(saved 04-coefficient-1024)" --same order-label "$(saved 01-start)"

# --- Alt+F4, which openbox turns into a close request, ends the program.
timeout "$step_limit" xdotool windowactivate --sync "$win"
press alt+F4
if wait_until "$step_limit" has_exited "$viewer_pid"; then
    wait "$viewer_pid"
    status=$?
    viewer_pid=''
    if ((status == 0)); then
        pass "Alt+F4 closes the window and the viewer ends with status 0"
    else
        fault "after Alt+F4 the viewer ended with status $status; its output:"
        cat "$artifacts/viewer.log"
    fi
else
    fault "the viewer still runs ${step_limit}s after Alt+F4"
fi

if ((faults > 0)); then
    echo "$faults step(s) failed; screenshots and logs in $artifacts"
    exit 1
fi
echo "all steps passed; screenshots in $artifacts"
