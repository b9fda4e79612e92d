#!/usr/bin/env bash
# Runs the viewer under a real Wayland compositor, weston with its headless
# backend, and checks what only a compositor shows: the client area as it
# reaches the screen (the offscreen rendering, pixel for pixel, at scale 1
# and at weston's scale 2), the boxes of the frame that Qt draws, that a
# maximise or full-screen request leaves the window as it was, and that a
# kiosk shell, which keeps every window full screen, gets asked only once.
# Headless weston takes no keys or clicks: the keys are the widget tests'
# business, and the state requests come from inside the client
# (request_window_state), as Qt's frame sends them. Every screenshot stays in
# the artifacts folder.
#
#   drive_viewer_wayland.sh VIEWER PROBE RENDERER FRAME_CHECKER PICTURE_CHECKER QTPATHS ARTIFACTS
#
# Exits 0 when every step passes, 1 when any fails, 77 when weston, its
# screenshooter or Qt's Wayland platform plugin is missing. Steps go on after
# a failure where the next one does not depend on it.
set -uo pipefail

viewer=$1 probe=$2 renderer=$3 frame_checker=$4 picture_checker=$5 qtpaths=$6 artifacts=$7

for tool in weston weston-screenshooter; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed (scripts/install-deps installs weston): skipping"
        exit 77
    fi
done
plugins=$("$qtpaths" --plugin-dir)
if ! compgen -G "$plugins/platforms/libqwayland-*.so" >/dev/null; then
    echo "Qt's Wayland platform plugin is not in $plugins/platforms" \
        "(scripts/install-deps installs qt6-wayland): skipping"
    exit 77
fi
qt_version=$("$qtpaths" --qt-version)

here=$(cd "${0%/*}" && pwd)
source "$here/../realwindow/script_steps.sh"

# Generous limits for slow (sanitizer) builds on a busy machine; a passing
# step ends its wait as soon as it sees the expected state.
readonly start_limit=30 step_limit=10
# The output's size in logical pixels, roomy enough for the frame at scale 2.
readonly output_width=1024 output_height=768

weston_pid='' client_pid='' work='' runtime='' to_probe=''
end_client() {
    stop "$client_pid"
    client_pid=''
}
end_session() {
    end_client
    stop "$weston_pid"
    weston_pid=''
}
cleanup() {
    end_session
    [[ -n $to_probe ]] && exec {to_probe}>&-
    [[ -n $work ]] && rm -rf "$work"
    [[ -n $runtime ]] && rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

mkdir -p "$artifacts"
rm -f "$artifacts"/*.png "$artifacts"/*.log
work=$(mktemp -d)
mkdir "$work/shots"
# weston's socket lives in a runtime folder of the test's own, which only
# this user may enter.
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export WAYLAND_DISPLAY=basisview-test
# The viewer has no X server to fall back on, and nothing of the caller's
# session changes its scale or its frame.
unset DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI XAUTHORITY
unset QT_WAYLAND_DECORATION QT_WAYLAND_DISABLE_WINDOWDECORATION QT_WAYLAND_SHELL_INTEGRATION
# In a sanitizer build a program's exit status also reports leaks; those of
# system libraries are suppressed.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/../realwindow/lsan-suppressions.txt:print_suppressions=0"

# --- the offscreen renderings every screenshot is compared with.
for scale in 1 2; do
    if ! QT_SCALE_FACTOR=$scale "$renderer" "$artifacts/offscreen-scale-$scale.png" \
        >"$artifacts/offscreen-scale-$scale.log" 2>&1; then
        fault "the offscreen rendering at scale $scale failed:"
        cat "$artifacts/offscreen-scale-$scale.log"
        exit 1
    fi
done

# start_session NAME SCALE [SHELL]: weston on a fresh headless output at
# SCALE, with its desktop shell or SHELL.
start_session() {
    local name=$1 scale=$2 shell=${3:-desktop-shell.so}
    rm -f "$runtime/$WAYLAND_DISPLAY" "$runtime/$WAYLAND_DISPLAY.lock"
    weston --backend=headless-backend.so --use-pixman --width="$output_width" --height="$output_height" \
        --scale="$scale" --shell="$shell" --socket="$WAYLAND_DISPLAY" --idle-time=0 --debug \
        --config="$here/weston.ini" --log="$artifacts/$name-weston.log" >/dev/null 2>&1 &
    weston_pid=$!
    listening() { has_exited "$weston_pid" || [[ -S $runtime/$WAYLAND_DISPLAY ]]; }
    if ! wait_until "$start_limit" listening || has_exited "$weston_pid"; then
        fault "$name: weston did not start (see $artifacts/$name-weston.log)"
        return 1
    fi
}

# start_client NAME PROGRAM...: a Qt program on weston, its protocol traffic
# and messages in ARTIFACTS/NAME-client.log. It reads the caller's standard
# input, which a job in the background would otherwise not get.
start_client() {
    local name=$1
    shift
    QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$@" <&0 2>"$artifacts/$name-client.log" &
    client_pid=$!
}

# client_ended NAME: a fault if the client has ended, with the last of what
# it said besides its protocol traffic.
client_ended() {
    has_exited "$client_pid" || return 1
    fault "$1: the client ended on its own; the end of its messages:"
    grep -v '^\[' "$artifacts/$1-client.log" | tail -n 5 | sed 's/^/       /'
}

# The state-request client reads its requests from a named pipe, held open
# here for reading and writing so that neither end waits for the other to
# open it, and says what it did in a file, appended to, so that emptying the
# file before a request leaves no gap.
mkfifo "$work/to-probe"
exec {to_probe}<>"$work/to-probe"
start_probe() {
    : >"$work/probe-says"
    start_client "$1" "$probe" <"$work/to-probe" >>"$work/probe-says"
}
probe_says() { has_exited "$client_pid" || grep -qx "$1" "$work/probe-says"; }
ask_probe() {
    : >"$work/probe-says"
    echo "$1" >&"$to_probe"
    wait_until "$step_limit" probe_says "requested $1" && ! has_exited "$client_pid"
}

# shot NAME: the whole output as ARTIFACTS/NAME.png.
shot() {
    rm -f "$work"/shots/*
    (cd "$work/shots" && timeout "$step_limit" weston-screenshooter) >>"$artifacts/screenshooter.log" 2>&1 &&
        mv "$work"/shots/*.png "$artifacts/$1.png" 2>/dev/null
}

# settled_shot NAME: a screenshot once two in a row agree.
settled_shot() {
    local name=$1
    shot_agrees() {
        cp "$artifacts/$name.png" "$work/previous.png" 2>/dev/null
        shot "$name" && cmp -s "$work/previous.png" "$artifacts/$name.png"
    }
    rm -f "$artifacts/$name.png"
    wait_until "$step_limit" shot_agrees
}

# find_window NAME REFERENCE: finds the window on ARTIFACTS/NAME.png and sets
# frame, client and boxes as check_wayland_frame prints them; the client
# area as found is ARTIFACTS/NAME-client-area.png.
find_window() {
    local name=$1 reference=$2 found
    frame='' client='' boxes=''
    if ! found=$("$frame_checker" "$artifacts/$name.png" "$reference" "$artifacts/$name-client-area.png"); then
        fault "$name: no window found on $artifacts/$name.png: $found"
        return 1
    fi
    frame=$(sed -n 's/^frame //p' <<<"$found")
    client=$(sed -n 's/^client //p' <<<"$found")
    boxes=$(sed -n 's/^boxes *//p' <<<"$found")
}

# window_shown NAME REFERENCE: the client has ended, or a settled screenshot
# holds a window.
window_shown() {
    has_exited "$client_pid" && return 0
    settled_shot "$1" && "$frame_checker" "$artifacts/$1.png" "$2" "$work/found.png" >/dev/null
}

# same_pixels NAME SCALE WHAT: the client area found on NAME.png is the
# offscreen rendering at SCALE, pixel for pixel.
same_pixels() {
    local name=$1 scale=$2 what=$3 findings
    if findings=$("$picture_checker" "$artifacts/offscreen-scale-$scale.png" "$artifacts/$name-client-area.png" \
        --scale "$scale" --same client --same chart --same order-bar --same coeff-bar \
        --same order-label --same coeff-label --same exit 2>&1); then
        pass "$name: $what"
    else
        fault "$name: the client area differs from $artifacts/offscreen-scale-$scale.png:"
        sed 's/^/       /' <<<"$findings"
    fi
}

# check_boxes NAME: the frame's title bar holds the close box and no other.
check_boxes() {
    local name=$1
    if [[ $boxes == close ]]; then
        pass "$name: the frame has the close box and no other box"
    elif [[ $boxes == 'minimise maximise close' && $qt_version == 6.4.* ]]; then
        # Qt 6.4's own frame (the bradient decoration) draws all three
        # whatever the window's flags and size; only a decoration of the
        # program's own, on Qt's private API, could leave two out
        # (docs/platforms.md, "X11 and Wayland"). The state requests below
        # show them harmless.
        pass "$name: the frame ends in the close box; Qt $qt_version's frame also draws" \
            "minimise and maximise boxes, which no public setting removes"
    else
        fault "$name: the frame's boxes are \"$boxes\", expected the close box only"
    fi
}

# viewer_session NAME SCALE: the viewer as a user starts it, on weston at SCALE.
viewer_session() {
    local name=$1 scale=$2 reference="$artifacts/offscreen-scale-$2.png"
    start_session "$name" "$scale" || return 1
    start_client "$name" "$viewer"
    if ! wait_until "$start_limit" window_shown "$name" "$reference"; then
        fault "$name: no window appeared within ${start_limit}s (see $artifacts/$name-client.log)"
        return 1
    fi
    client_ended "$name" && return 1
    find_window "$name" "$reference" || return 1
    read -r _ _ frame_width frame_height <<<"$frame"
    read -r _ _ client_width client_height <<<"$client"
    pass "$name: a ${frame_width}x${frame_height} frame around a ${client_width}x${client_height} client area"
    same_pixels "$name" "$scale" "the client area shows the order-1, coefficient-2 curve, pixel for pixel as offscreen"
    check_boxes "$name"
    ! client_ended "$name"
}

# ===== Scale 1: the designed window.
scale_1_frame=''
if viewer_session 11-wayland-scale-1 1; then
    scale_1_frame=$frame
fi
end_client

# --- maximise and full screen, requested as Qt's frame requests them: the
# compositor grants either, the viewer leaves it again, and the window is as
# it was, also once it has drawn a new frame. The protocol log shows both
# sides of the exchange.
if [[ -n $weston_pid ]]; then
    name=12-wayland-state-requests
    log="$artifacts/$name-client.log" reference="$artifacts/offscreen-scale-1.png"
    start_probe "$name"
    if wait_until "$start_limit" probe_says shown && wait_until "$start_limit" window_shown "$name" "$reference" &&
        ! client_ended "$name" && find_window "$name" "$reference"; then
        before_frame=$frame before_boxes=$boxes
        for request in 'maximised set_maximized' 'full-screen set_fullscreen'; do
            read -r state asked <<<"$request"
            shot_name=13-wayland-after-$state
            from=$(($(wc -l <"$log") + 1))
            ask_probe "$state" || fault "$state: the request did not reach the client"
            # Granted: a configure of the whole output after the request;
            # left: a configure of no size (the client's own) after that.
            granted_and_left() {
                tail -n +"$from" "$log" |
                    awk -v asked="$asked" -v size="$output_width, $output_height" '
                        index($0, "." asked "(") {a = 1}
                        a && index($0, ".configure(" size ",") {g = 1}
                        g && index($0, "xdg_toplevel@") && index($0, ".configure(0, 0,") {l = 1}
                        END {exit !(a && g && l)}'
            }
            if wait_until "$step_limit" granted_and_left; then
                pass "$state: weston granted $asked with a ${output_width}x${output_height} configure," \
                    "and configured the window back to its own size once the viewer left the state"
            else
                fault "$state: the protocol log ($log) shows no $asked granted and then left"
            fi
            ask_probe repaint || fault "$state: the client did not draw a new frame"
            if settled_shot "$shot_name" && ! client_ended "$name" && find_window "$shot_name" "$reference"; then
                if [[ $frame == "$before_frame" && $boxes == "$before_boxes" ]]; then
                    pass "$state: the frame is back at $frame (x y width height) with the same boxes"
                else
                    fault "$state: the frame is at $frame with boxes \"$boxes\"," \
                        "expected $before_frame with \"$before_boxes\" as before the request"
                fi
                same_pixels "$shot_name" 1 "after the $state request and a new frame the client area is as designed"
            else
                fault "$state: no settled screenshot with the window after the request"
            fi
            client_ended "$name" && break
        done
    else
        fault "$name: the client did not show its window (see $log)"
    fi
fi
end_session

# ===== Scale 2: twice the size, drawn at the output's own pixels, so the
# pixels are those of the offscreen rendering at a device pixel ratio of 2.
if viewer_session 14-wayland-scale-2 2 && [[ -n $scale_1_frame ]]; then
    read -r _ _ w1 h1 <<<"$scale_1_frame"
    read -r _ _ w2 h2 <<<"$frame"
    if ((w2 == 2 * w1 && h2 == 2 * h1)); then
        pass "14-wayland-scale-2: the frame is ${w2}x${h2}, twice the ${w1}x${h1} of scale 1"
    else
        fault "14-wayland-scale-2: the frame is ${w2}x${h2}, expected twice the ${w1}x${h1} of scale 1"
    fi
fi
end_session

# ===== weston's kiosk shell keeps every window full screen and answers a
# request to leave with full screen again: the viewer asks once and then
# stays, rather than asking on and on. Nothing is shown on a screenshot
# there; the protocol log holds the exchange.
name=15-wayland-kiosk
log="$artifacts/$name-client.log"
if start_session "$name" 1 kiosk-shell.so; then
    start_probe "$name"
    asked() { grep -q 'unset_fullscreen()' "$log"; }
    # The kiosk's answer to the request: full screen once more.
    insisted() {
        awk '/unset_fullscreen\(\)/ {u = 1} u && /xdg_toplevel@[0-9]+\.configure\(/ {i = 1} END {exit !i}' "$log"
    }
    # Repaints make the viewer commit, which a kiosk that has not answered
    # yet may wait for (when its own configure crossed the request); after
    # the answer, two rounds of the client's event loop, in which a second
    # request would have gone out.
    if wait_until "$start_limit" probe_says shown && wait_until "$step_limit" asked &&
        ask_probe repaint && ask_probe repaint; then
        answer="answered by the kiosk"
        wait_until "$step_limit" insisted || answer="which the kiosk left unanswered in this run"
        if ask_probe repaint && ask_probe repaint && ! client_ended "$name"; then
            leaves=$(grep -c 'unset_fullscreen()' "$log")
            if ((leaves == 1)); then
                pass "$name: the viewer asked once to leave full screen ($answer) and then kept the kiosk's state"
            else
                fault "$name: the viewer asked $leaves times to leave full screen, expected once (see $log)"
            fi
        else
            fault "$name: the viewer stopped answering under the kiosk shell (see $log)"
        fi
    else
        fault "$name: the viewer never asked the kiosk shell to leave full screen (see $log)"
    fi
fi
end_session

if ((faults > 0)); then
    echo "$faults step(s) failed; screenshots and logs in $artifacts"
    exit 1
fi
echo "all steps passed; screenshots in $artifacts"
