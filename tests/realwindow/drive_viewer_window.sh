#!/usr/bin/env bash
# Runs the viewer in a real X window and checks what only a window manager
# shows: Xvfb is the screen, openbox the window manager, xdotool presses
# real keys (XTEST). The keys' effects and the pictures are the widget
# tests' business; here it is the frame's position (also at scale 2), the
# size hints, refused resizing and maximising, the focus ring moving with a
# real Tab, and Alt+F4. Every screenshot stays in the artifacts folder.
#
#   drive_viewer_window.sh VIEWER CHECKER ARTIFACTS
#
# Exits 0 when every step passes, 1 when any fails, 77 when a tool it drives
# is missing. Steps go on after a failure where the next one does not depend
# on it, so one run shows every fault. BASISVIEW_TEST_DISPLAY (for example
# :112) names the display to use; by default Xvfb picks a free one.
set -uo pipefail

viewer=$1 checker=$2 artifacts=$3

readonly caption='Individual Daubechies Wavelets'
readonly client_size='618x538'
readonly designed_position='337,234'
# Generous limits for slow (sanitizer) builds on a busy machine; a passing
# step ends its wait as soon as it sees the expected state.
readonly start_limit=30 step_limit=10

for tool in Xvfb openbox xdotool wmctrl xprop xwininfo import; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed (scripts/install-deps installs it): skipping"
        exit 77
    fi
done

here=$(cd "${0%/*}" && pwd)
source "$here/script_steps.sh"

xvfb_pid='' openbox_pid='' viewer_pid='' win='' work=''
end_session() {
    stop "$viewer_pid"
    stop "$openbox_pid"
    stop "$xvfb_pid"
    viewer_pid='' openbox_pid='' xvfb_pid='' win=''
}
cleanup() {
    end_session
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

# start_session NAME SCREEN SCALE: a fresh screen of SCREEN pixels, openbox,
# and the viewer at Qt scale factor SCALE, found by its caption once the
# window manager frames it. Sets DISPLAY, win and viewer_pid; logs go to
# ARTIFACTS/NAME-*.log.
start_session() {
    local name=$1 screen=$2 scale=$3
    if [[ -n ${BASISVIEW_TEST_DISPLAY:-} ]]; then
        export DISPLAY=$BASISVIEW_TEST_DISPLAY
        Xvfb "$DISPLAY" -screen 0 "${screen}x24" -dpi 96 -nolisten tcp -noreset \
            >"$artifacts/$name-xvfb.log" 2>&1 &
        xvfb_pid=$!
        screen_up() { has_exited "$xvfb_pid" || xprop -root >/dev/null 2>&1; }
        if ! wait_until "$start_limit" screen_up || has_exited "$xvfb_pid"; then
            fault "$name: Xvfb did not start on $DISPLAY (see $artifacts/$name-xvfb.log)"
            return 1
        fi
    else
        # Xvfb picks a free display itself, so parallel runs never collide,
        # and writes its number when it accepts connections.
        : >"$work/display"
        exec {display_fd}>"$work/display"
        Xvfb -displayfd "$display_fd" -screen 0 "${screen}x24" -dpi 96 -nolisten tcp -noreset \
            >"$artifacts/$name-xvfb.log" 2>&1 &
        xvfb_pid=$!
        exec {display_fd}>&-
        display_known() { [[ $(wc -l <"$work/display") -ge 1 ]]; }
        if ! wait_until "$start_limit" display_known; then
            fault "$name: Xvfb did not start (see $artifacts/$name-xvfb.log)"
            return 1
        fi
        DISPLAY=":$(head -n 1 "$work/display")"
    fi
    export DISPLAY

    openbox --config-file "$here/openbox-rc.xml" --sm-disable >"$artifacts/$name-openbox.log" 2>&1 &
    openbox_pid=$!
    wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    if ! wait_until "$start_limit" wm_running; then
        fault "$name: openbox did not start (see $artifacts/$name-openbox.log)"
        return 1
    fi
    # Keep the pointer off the window so that nothing is drawn hovered.
    xdotool mousemove 0 0

    # In a sanitizer build the viewer's exit status also reports leaks;
    # those of system libraries are suppressed.
    QT_SCALE_FACTOR=$scale \
        LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan-suppressions.txt:print_suppressions=0" \
        "$viewer" >"$artifacts/$name-viewer.log" 2>&1 &
    viewer_pid=$!
    window_framed() {
        win=$(xdotool search --all --onlyvisible --pid "$viewer_pid" --name "^${caption}\$" 2>/dev/null | head -n 1)
        [[ -n $win ]] && xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
    }
    window_framed_or_viewer_gone() { has_exited "$viewer_pid" || window_framed; }
    if ! wait_until "$start_limit" window_framed_or_viewer_gone; then
        fault "$name: no framed window titled \"$caption\" within ${start_limit}s"
        return 1
    fi
    if has_exited "$viewer_pid"; then
        wait "$viewer_pid"
        fault "$name: the viewer ended (status $?) before its window appeared; its output:"
        cat "$artifacts/$name-viewer.log"
        return 1
    fi
    pass "$name: window \"$caption\" is mapped and framed on a $screen screen at scale $scale"
}

# --- what the window manager sees, in screen pixels.
client_geometry() {
    xwininfo -id "$win" | awk '
        /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF}
        END {print x, y, w, h}'
}
client_size_now() { client_geometry | awk '{print $3 "x" $4}'; }
# The frame's position and size: the client area grown by the frame extents.
frame_geometry() {
    local x y w h left right top bottom
    read -r x y w h < <(client_geometry)
    read -r left right top bottom < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}
frame_position_now() { frame_geometry | awk '{print $1 "," $2}'; }
frame_at() { [[ $(frame_position_now) == "$1" ]]; }

# shot NAME [root]: saves the client area (or the whole screen) as
# ARTIFACTS/NAME.png and prints the path.
shot() {
    local file="$artifacts/$1.png" target=$win
    [[ ${2:-} == root ]] && target=root
    timeout "$step_limit" import -window "$target" "png:$file" 2>>"$artifacts/import.log"
    echo "$file"
}

# ===== Scale 1 on a 1280 x 1024 screen: the designed window.
if start_session scale-1 1280x1024 1; then
    if wait_until "$step_limit" frame_at "$designed_position" && [[ $(client_size_now) == "$client_size" ]]; then
        pass "the frame opens at $designed_position with a $client_size client area"
    else
        fault "the frame opens at $(frame_position_now) with a $(client_size_now) client area," \
            "expected $designed_position and $client_size"
    fi

    hints=$(xprop -id "$win" WM_NORMAL_HINTS)
    if grep -q "minimum size: ${client_size/x/ by }" <<<"$hints" &&
        grep -q "maximum size: ${client_size/x/ by }" <<<"$hints"; then
        pass "WM_NORMAL_HINTS: minimum = maximum = $client_size"
    else
        fault "WM_NORMAL_HINTS do not fix the size at $client_size:"$'\n'"$hints"
    fi

    # What the window asks for, whatever the window manager makes of it:
    # functions (flag 0x1) close (0x20) and move (0x4), neither minimise
    # (0x8) nor maximise (0x10), and the same boxes missing from the
    # decorations (flag 0x2; minimise 0x20, maximise 0x40). "All" (0x1)
    # would turn either list into the ones left out. Qt adds the resize
    # function to every window that lists functions; the size hints above
    # keep the size fixed.
    motif=$(xprop -id "$win" _MOTIF_WM_HINTS)
    read -r motif_flags motif_functions motif_decorations _ < <(sed 's/.*= //; s/,/ /g' <<<"$motif")
    if (((motif_flags & 0x3) == 0x3 && (motif_functions & 0x24) == 0x24 &&
        !(motif_functions & (0x1 | 0x8 | 0x10)) && !(motif_decorations & (0x1 | 0x20 | 0x40)))); then
        pass "_MOTIF_WM_HINTS ask for close and move, no minimise or maximise ($motif_functions, $motif_decorations)"
    else
        fault "_MOTIF_WM_HINTS do not ask for close and move only:"$'\n'"$motif"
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

    # --- the focus ring follows a real Tab: it starts on SBarOrder, and Tab
    # moves it to SBarCoeff; nothing else in the window changes.
    if ! timeout "$step_limit" xdotool windowactivate --sync "$win"; then
        fault "could not activate the window"
    fi
    # The first picture once two screenshots in a row agree.
    previous=''
    settled() {
        local now
        now=$(shot 01-focus-on-order)
        if [[ -n $previous ]] && cmp -s "$previous" "$now"; then return 0; fi
        cp "$now" "$work/previous.png"
        previous="$work/previous.png"
        return 1
    }
    if ! wait_until "$step_limit" settled; then
        fault "the window's picture did not settle within ${step_limit}s"
    fi
    xdotool key --delay 50 Tab
    tab_shows() {
        "$checker" "$artifacts/01-focus-on-order.png" "$(shot 02-focus-on-coefficient)" \
            --differs order-bar --differs coeff-bar \
            --same chart --same order-label --same coeff-label --same exit >"$work/findings" 2>&1
    }
    if wait_until "$step_limit" tab_shows; then
        pass "Tab: the focus ring leaves the order bar for the coefficient bar, nothing else changes"
    else
        fault "after Tab the picture does not show the focus move; $artifacts/02-focus-on-coefficient.png:"
        sed 's/^/       /' "$work/findings"
    fi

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

    # --- Alt+F4, which openbox turns into a close request, ends the program.
    timeout "$step_limit" xdotool windowactivate --sync "$win"
    xdotool key alt+F4
    if wait_until "$step_limit" has_exited "$viewer_pid"; then
        wait "$viewer_pid"
        status=$?
        viewer_pid=''
        if ((status == 0)); then
            pass "Alt+F4 closes the window and the viewer ends with status 0"
        else
            fault "after Alt+F4 the viewer ended with status $status; its output:"
            cat "$artifacts/scale-1-viewer.log"
        fi
    else
        fault "the viewer still runs ${step_limit}s after Alt+F4"
    fi
fi
end_session

# ===== Scale 2: the position is not scaled, and the window is kept on the
# screen's available area. Each case keeps a screenshot of the whole screen.
# place_case NAME SCREEN EXPECTED-POSITION WHAT: EXPECTED-POSITION may use
# the frame's width W and height H, as in "$((1280 - W)),0".
place_case() {
    local name=$1 screen=$2 expected=$3 what=$4 W H
    if ! start_session "$name" "$screen" 2; then
        end_session
        return
    fi
    read -r _ _ W H < <(frame_geometry)
    expected=$(eval "echo \"$expected\"")
    if wait_until "$step_limit" frame_at "$expected"; then
        pass "$name: the ${W}x${H} frame is at $expected: $what"
    else
        fault "$name: the ${W}x${H} frame is at $(frame_position_now), expected $expected: $what"
    fi
    shot "$name" root >/dev/null
    end_session
}
place_case 03-scale-2-on-2560x1600 2560x1600 "$designed_position" "the designed position, unscaled"
place_case 04-scale-2-on-1280x1024 1280x1024 '$((1280 - W)),0' \
    "moved left just enough for the right edge to stay on the screen, and up to its top"

if ((faults > 0)); then
    echo "$faults step(s) failed; screenshots and logs in $artifacts"
    exit 1
fi
echo "all steps passed; screenshots in $artifacts"
