# Steps the real-window test scripts share; each script sources this file.
# A line per step that passes or fails (the script's exit status counts the
# faults), waiting on a condition, and ending a process it started.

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

# stop PID: ends a process this script started and reaps it; KILL if TERM
# has not ended it within 5 s.
stop() {
    local pid=$1
    [[ -n $pid ]] || return 0
    if ! has_exited "$pid"; then
        kill "$pid" 2>/dev/null
        wait_until 5 has_exited "$pid" || kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
}
